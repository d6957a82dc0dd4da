#pragma once
// The audio hardware, as an object-property model: the system object names the default input
// and output devices; a device has a name, an input stream configuration and, per scope and
// element (0 the main element, 1… the channels), optional mute and volume-scalar properties
// that may be settable. Every read and write may fail; callers decide what a failure means.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::platform {

using AudioDeviceID = uint32_t;  // 0 is no device

enum class AudioScope { global, input, output };
enum class AudioSelector {
  mute,          // a 32-bit flag, non-zero muted
  volumeScalar,  // a 32-bit float, 0…1
};

struct AudioPropertyAddress {
  AudioSelector selector = AudioSelector::volumeScalar;
  AudioScope scope = AudioScope::output;
  uint32_t element = 0;

  bool operator==(const AudioPropertyAddress&) const = default;
  auto operator<=>(const AudioPropertyAddress&) const = default;
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  // The system object's default devices; none when the read fails (a device of 0 reads fine).
  virtual std::optional<AudioDeviceID> defaultInputDevice() const = 0;
  virtual std::optional<AudioDeviceID> defaultOutputDevice() const = 0;
  // The device's object name; none when the read fails.
  virtual std::optional<std::string> deviceName(AudioDeviceID device) const = 0;
  // The channel count of each buffer of the input stream configuration; none when it cannot be
  // read, an empty list when the device has no input buffers.
  virtual std::optional<std::vector<uint32_t>> inputStreamChannelCounts(AudioDeviceID device) const = 0;

  virtual bool hasProperty(AudioDeviceID device, const AudioPropertyAddress& address) const = 0;
  // Whether the property can be written; none when the question fails.
  virtual std::optional<bool> isPropertySettable(AudioDeviceID device, const AudioPropertyAddress& address) const = 0;

  // Mute flags.
  virtual std::optional<uint32_t> readMute(AudioDeviceID device, const AudioPropertyAddress& address) const = 0;
  virtual bool writeMute(AudioDeviceID device, const AudioPropertyAddress& address, uint32_t value) = 0;
  // Volume scalars.
  virtual std::optional<float> readVolume(AudioDeviceID device, const AudioPropertyAddress& address) const = 0;
  virtual bool writeVolume(AudioDeviceID device, const AudioPropertyAddress& address, float value) = 0;
};

}  // namespace corvane::platform
