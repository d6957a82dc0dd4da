#include "app/system/MicrophoneMuteController.h"

#include <cmath>

namespace corvane {

using platform::AudioPropertyAddress;
using platform::AudioScope;
using platform::AudioSelector;

MicrophoneMuteController::MicrophoneMuteController(platform::Host& host)
    : audio_(host.audio()), logger_(host.logger("MicrophoneMute")) {}

std::optional<bool> MicrophoneMuteController::toggle() {
  if (!savedInputVolumes_.empty()) {
    // Backups of a device that has gone can never be written back; keeping them would make
    // every later toggle fail and the input could never be muted again.
    std::erase_if(savedInputVolumes_, [&](const auto& entry) { return !deviceExists(entry.first); });
    if (!savedInputVolumes_.empty()) {
      if (restoreSavedInputVolumes()) return true;
      return std::nullopt;
    }
    logger_.notice("Saved input volumes of a removed device were dropped");
  }
  auto device = audio_.defaultInputDevice();
  if (!device || *device == 0) {
    logger_.error("Default input device is unavailable");
    return std::nullopt;
  }
  if (auto handled = toggleInputMuteControl(*device)) return handled->result;
  if (zeroInputVolumes(*device)) return false;
  return std::nullopt;
}

bool MicrophoneMuteController::deviceExists(platform::AudioDeviceID device) const {
  return audio_.deviceName(device).has_value() || audio_.inputStreamChannelCounts(device).has_value();
}

std::vector<uint32_t> MicrophoneMuteController::inputAudioElements(platform::AudioDeviceID device) const {
  uint32_t channels = 0;
  if (auto counts = audio_.inputStreamChannelCounts(device)) {
    for (uint32_t c : *counts) channels += c;
  }
  std::vector<uint32_t> elements{0};
  for (uint32_t i = 1; i <= channels; ++i) elements.push_back(i);
  return elements;
}

std::vector<AudioPropertyAddress> MicrophoneMuteController::settableInputAddresses(platform::AudioDeviceID device,
                                                                                  AudioSelector selector) const {
  std::vector<AudioPropertyAddress> result;
  for (uint32_t element : inputAudioElements(device)) {
    const AudioPropertyAddress address{selector, AudioScope::input, element};
    if (!audio_.hasProperty(device, address)) continue;
    if (audio_.isPropertySettable(device, address) == std::optional<bool>(true)) result.push_back(address);
  }
  return result;
}

std::optional<MicrophoneMuteController::Handled> MicrophoneMuteController::toggleInputMuteControl(
    platform::AudioDeviceID device) {
  const auto addresses = settableInputAddresses(device, AudioSelector::mute);
  if (addresses.empty()) return std::nullopt;
  bool anyRead = false;
  bool muted = false;
  for (const auto& address : addresses) {
    if (auto value = audio_.readMute(device, address)) {
      anyRead = true;
      muted = muted || *value != 0;
    }
  }
  if (!anyRead) {
    logger_.error("Input mute control could not be read");
    return std::nullopt;
  }
  bool anyWritten = false;
  for (const auto& address : addresses) {
    if (audio_.writeMute(device, address, muted ? 0 : 1)) anyWritten = true;
  }
  if (!anyWritten) {
    logger_.error("Input mute control could not be written");
    return std::nullopt;
  }
  return Handled{muted};
}

bool MicrophoneMuteController::zeroInputVolumes(platform::AudioDeviceID device) {
  std::vector<VolumeBackup> backups;
  for (const auto& address : settableInputAddresses(device, AudioSelector::volumeScalar)) {
    auto value = audio_.readVolume(device, address);
    if (!value || !std::isfinite(*value) || !(*value > 0)) continue;
    if (audio_.writeVolume(device, address, 0.0f)) backups.push_back({address.element, *value});
  }
  if (backups.empty()) {
    logger_.error("Default input has no writable mute or positive input-volume control");
    return false;
  }
  savedInputVolumes_[device] = std::move(backups);
  return true;
}

bool MicrophoneMuteController::restoreSavedInputVolumes() {
  bool restoredAny = false;
  std::map<platform::AudioDeviceID, std::vector<VolumeBackup>> remaining;
  for (const auto& [device, backups] : savedInputVolumes_) {
    for (const auto& backup : backups) {
      const AudioPropertyAddress address{AudioSelector::volumeScalar, AudioScope::input, backup.element};
      if (audio_.hasProperty(device, address) && audio_.writeVolume(device, address, backup.value)) {
        restoredAny = true;
      } else {
        remaining[device].push_back(backup);
      }
    }
  }
  savedInputVolumes_ = std::move(remaining);
  return restoredAny && savedInputVolumes_.empty();
}

}  // namespace corvane
