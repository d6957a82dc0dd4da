#include "platform/sim/SimAudio.h"

namespace corvane::sim {

using platform::AudioDeviceID;
using platform::AudioPropertyAddress;
using platform::AudioScope;
using platform::AudioSelector;

SimAudio::SimAudio() {
  SimAudioDevice speakers;
  speakers.id = 2;
  speakers.name = "MacBook Pro Speakers";
  speakers.properties[{AudioSelector::volumeScalar, AudioScope::output, 0}] = {.value = 0.5};
  speakers.properties[{AudioSelector::mute, AudioScope::output, 0}] = {.value = 0};
  SimAudioDevice microphone;
  microphone.id = 3;
  microphone.name = "MacBook Pro Microphone";
  microphone.inputChannels = std::vector<uint32_t>{1};
  microphone.properties[{AudioSelector::volumeScalar, AudioScope::input, 0}] = {.value = 0.5};
  microphone.properties[{AudioSelector::mute, AudioScope::input, 0}] = {.value = 0};
  devices_[2] = speakers;
  devices_[3] = microphone;
  defaultOutput_ = 2;
  defaultInput_ = 3;
}

std::optional<AudioDeviceID> SimAudio::defaultInputDevice() const {
  std::scoped_lock guard(lock);
  return defaultInput_;
}

std::optional<AudioDeviceID> SimAudio::defaultOutputDevice() const {
  std::scoped_lock guard(lock);
  return defaultOutput_;
}

std::optional<std::string> SimAudio::deviceName(AudioDeviceID device) const {
  std::scoped_lock guard(lock);
  auto it = devices_.find(device);
  return it == devices_.end() ? std::nullopt : it->second.name;
}

std::optional<std::vector<uint32_t>> SimAudio::inputStreamChannelCounts(AudioDeviceID device) const {
  std::scoped_lock guard(lock);
  auto it = devices_.find(device);
  return it == devices_.end() ? std::nullopt : it->second.inputChannels;
}

const SimAudioProperty* SimAudio::find(AudioDeviceID device, const AudioPropertyAddress& address) const {
  auto it = devices_.find(device);
  if (it == devices_.end()) return nullptr;
  auto p = it->second.properties.find(address);
  return p == it->second.properties.end() ? nullptr : &p->second;
}

bool SimAudio::hasProperty(AudioDeviceID device, const AudioPropertyAddress& address) const {
  std::scoped_lock guard(lock);
  return find(device, address) != nullptr;
}

std::optional<bool> SimAudio::isPropertySettable(AudioDeviceID device, const AudioPropertyAddress& address) const {
  std::scoped_lock guard(lock);
  const auto* p = find(device, address);
  if (!p) return std::nullopt;
  return p->settable;
}

std::optional<uint32_t> SimAudio::readMute(AudioDeviceID device, const AudioPropertyAddress& address) const {
  std::scoped_lock guard(lock);
  const auto* p = find(device, address);
  if (!p || p->readFails || address.selector != AudioSelector::mute) return std::nullopt;
  return static_cast<uint32_t>(p->value);
}

std::optional<float> SimAudio::readVolume(AudioDeviceID device, const AudioPropertyAddress& address) const {
  std::scoped_lock guard(lock);
  const auto* p = find(device, address);
  if (!p || p->readFails || address.selector != AudioSelector::volumeScalar) return std::nullopt;
  return static_cast<float>(p->value);
}

bool SimAudio::write(AudioDeviceID device, const AudioPropertyAddress& address, double value) {
  std::scoped_lock guard(lock);
  auto* p = const_cast<SimAudioProperty*>(find(device, address));
  if (!p || !p->settable || p->writeFails) return false;
  p->value = value;
  writes_.push_back({device, address, value});
  return true;
}

bool SimAudio::writeMute(AudioDeviceID device, const AudioPropertyAddress& address, uint32_t value) {
  if (address.selector != AudioSelector::mute) return false;
  return write(device, address, value);
}

bool SimAudio::writeVolume(AudioDeviceID device, const AudioPropertyAddress& address, float value) {
  if (address.selector != AudioSelector::volumeScalar) return false;
  return write(device, address, value);
}

void SimAudio::setDevice(SimAudioDevice device) {
  std::scoped_lock guard(lock);
  devices_[device.id] = std::move(device);
}

void SimAudio::removeDevice(AudioDeviceID device) {
  std::scoped_lock guard(lock);
  devices_.erase(device);
}

void SimAudio::setDefaultInputDevice(std::optional<AudioDeviceID> device) {
  std::scoped_lock guard(lock);
  defaultInput_ = device;
}

void SimAudio::setDefaultOutputDevice(std::optional<AudioDeviceID> device) {
  std::scoped_lock guard(lock);
  defaultOutput_ = device;
}

std::optional<SimAudioDevice> SimAudio::device(AudioDeviceID device) const {
  std::scoped_lock guard(lock);
  auto it = devices_.find(device);
  if (it == devices_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> SimAudio::value(AudioDeviceID device, const AudioPropertyAddress& address) const {
  std::scoped_lock guard(lock);
  const auto* p = find(device, address);
  if (!p) return std::nullopt;
  return p->value;
}

std::vector<SimAudio::Write> SimAudio::writes() const {
  std::scoped_lock guard(lock);
  return writes_;
}

}  // namespace corvane::sim
