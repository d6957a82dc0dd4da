#pragma once
// The audio devices of the desktop's sound server, over PulseAudio's client library (PipeWire
// desktops serve the same protocol through pipewire-pulse). The default output device is the
// server's default sink and the default input its default source (a sink's monitor is no
// microphone: then there is no input device). Each device has its description as its name and,
// on its main element only, one volume and one mute flag: the volume is the loudest channel's,
// 1 being the server's 100 % (a volume raised above that reads as 1, so that a step down still
// works), and writing it scales every channel alike, keeping the balance.
//
// A copy of the server's sinks, sources and defaults is made when the service is built (waited
// for, within the time-out) and kept current by the server's change events on the client
// library's own thread. Reads answer from the copy at once; writes wait, within the time-out,
// for the server's answer. While the server is gone every read fails, and the connection is
// tried again every few seconds. The program never starts a sound server.

#include <memory>
#include <optional>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace corvane::live {

class PulseAudioSystem final : public platform::AudioSystem {
 public:
  struct Options {
    // The server's address as PulseAudio writes it ("unix:/run/user/1000/pulse/native"); empty:
    // the desktop's, as the client library finds it (PULSE_SERVER, its configuration, the user's
    // runtime folder).
    std::string server;
    std::string applicationName = "Corvane";
    std::string applicationIdentifier;
    // Bounds connecting with the first copy, and each write.
    double timeoutSeconds = 2.0;
    // Between attempts to reach a server that is gone.
    double reconnectSeconds = 5.0;
  };

  PulseAudioSystem(Options options, platform::Logger logger);
  ~PulseAudioSystem() override;
  PulseAudioSystem(const PulseAudioSystem&) = delete;
  PulseAudioSystem& operator=(const PulseAudioSystem&) = delete;

  // Whether the server answers and the copy is current.
  bool isConnected() const;

  std::optional<platform::AudioDeviceID> defaultInputDevice() const override;
  std::optional<platform::AudioDeviceID> defaultOutputDevice() const override;
  std::optional<std::string> deviceName(platform::AudioDeviceID device) const override;
  std::optional<std::vector<uint32_t>> inputStreamChannelCounts(platform::AudioDeviceID device) const override;
  bool hasProperty(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address) const override;
  std::optional<bool> isPropertySettable(platform::AudioDeviceID device,
                                         const platform::AudioPropertyAddress& address) const override;
  std::optional<uint32_t> readMute(platform::AudioDeviceID device,
                                   const platform::AudioPropertyAddress& address) const override;
  bool writeMute(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address,
                 uint32_t value) override;
  std::optional<float> readVolume(platform::AudioDeviceID device,
                                  const platform::AudioPropertyAddress& address) const override;
  bool writeVolume(platform::AudioDeviceID device, const platform::AudioPropertyAddress& address, float value) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::live
