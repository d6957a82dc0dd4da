#pragma once
// Mutes and unmutes the default audio input. A device with a writable mute control is toggled
// through it; one without is muted by setting every positive input volume to 0, and the old
// volumes are written back by the next toggle. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/Host.h"

namespace corvane {

class MicrophoneMuteController final {
 public:
  struct VolumeBackup {
    uint32_t element = 0;
    float value = 0;
    bool operator==(const VolumeBackup&) const = default;
  };

  explicit MicrophoneMuteController(platform::Host& host);

  // True when the input is live afterwards, false when muted, none when nothing changed.
  std::optional<bool> toggle();

  const std::map<platform::AudioDeviceID, std::vector<VolumeBackup>>& savedInputVolumes() const {
    return savedInputVolumes_;
  }

 private:
  struct Handled {
    bool result = false;
  };
  std::vector<uint32_t> inputAudioElements(platform::AudioDeviceID device) const;
  std::vector<platform::AudioPropertyAddress> settableInputAddresses(platform::AudioDeviceID device,
                                                                     platform::AudioSelector selector) const;
  std::optional<Handled> toggleInputMuteControl(platform::AudioDeviceID device);
  bool zeroInputVolumes(platform::AudioDeviceID device);
  bool restoreSavedInputVolumes();
  bool deviceExists(platform::AudioDeviceID device) const;

  platform::AudioSystem& audio_;
  platform::Logger logger_;
  std::map<platform::AudioDeviceID, std::vector<VolumeBackup>> savedInputVolumes_;
};

}  // namespace corvane
