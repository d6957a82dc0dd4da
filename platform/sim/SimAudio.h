#pragma once
// The simulated audio hardware: devices with a name, input buffers and, per address, a mute or
// volume value that may be settable; reads and writes can be made to fail. Every write that
// succeeded is recorded.

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Audio.h"

namespace corvane::sim {

struct SimAudioProperty {
  double value = 0;  // a mute flag (0 or 1) or a volume scalar
  bool settable = true;
  bool readFails = false;
  bool writeFails = false;
};

struct SimAudioDevice {
  platform::AudioDeviceID id = 0;
  std::optional<std::string> name;  // none: the name read fails
  std::optional<std::vector<uint32_t>> inputChannels = std::vector<uint32_t>{};
  std::map<platform::AudioPropertyAddress, SimAudioProperty> properties;
};

class SimAudio final : public platform::AudioSystem {
 public:
  struct Write {
    platform::AudioDeviceID device = 0;
    platform::AudioPropertyAddress address;
    double value = 0;
    bool operator==(const Write&) const = default;
  };

  // A built-in output (device 2, "MacBook Pro Speakers", main-element volume 0.5, mute 0) and a
  // built-in microphone (device 3, "MacBook Pro Microphone", one channel, main-element input
  // volume 0.5 and a mute control), both the defaults.
  SimAudio();

  std::optional<platform::AudioDeviceID> defaultInputDevice() const override;
  std::optional<platform::AudioDeviceID> defaultOutputDevice() const override;
  std::optional<std::string> deviceName(platform::AudioDeviceID device) const override;
  std::optional<std::vector<uint32_t>> inputStreamChannelCounts(platform::AudioDeviceID device) const override;
  bool hasProperty(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address) const override;
  std::optional<bool> isPropertySettable(platform::AudioDeviceID device,
                                         const platform::AudioPropertyAddress& address) const override;
  std::optional<uint32_t> readMute(platform::AudioDeviceID device,
                                   const platform::AudioPropertyAddress& address) const override;
  bool writeMute(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address, uint32_t value) override;
  std::optional<float> readVolume(platform::AudioDeviceID device,
                                  const platform::AudioPropertyAddress& address) const override;
  bool writeVolume(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address, float value) override;

  // --- the test's side
  void setDevice(SimAudioDevice device);  // adds or replaces by id
  void removeDevice(platform::AudioDeviceID device);
  // None: the read of the default device fails.
  void setDefaultInputDevice(std::optional<platform::AudioDeviceID> device);
  void setDefaultOutputDevice(std::optional<platform::AudioDeviceID> device);
  std::optional<SimAudioDevice> device(platform::AudioDeviceID device) const;
  std::optional<double> value(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address) const;
  std::vector<Write> writes() const;

 private:
  const SimAudioProperty* find(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address) const;
  bool write(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address, double value);
  mutable std::mutex lock;
  std::map<platform::AudioDeviceID, SimAudioDevice> devices_;
  std::optional<platform::AudioDeviceID> defaultInput_;
  std::optional<platform::AudioDeviceID> defaultOutput_;
  std::vector<Write> writes_;
};

}  // namespace corvane::sim
