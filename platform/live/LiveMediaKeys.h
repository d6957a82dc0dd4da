#pragma once
// The media keys through the posting device (the uinput keyboard that carries what the program
// posts): written straight to it, below the event taps, as the kernel's own key codes
// (KEY_VOLUMEUP, KEY_MUTE, KEY_MICMUTE…), so that the desktop handles them as any keyboard's.
// Without a posting device no key is delivered.

#include "platform/MediaKeys.h"

namespace corvane::live {

class LiveInput;

class LiveMediaKeys final : public platform::MediaKeys {
 public:
  // `input` may be null (no live input).
  explicit LiveMediaKeys(LiveInput* input) : input_(input) {}
  bool isAvailable() const override;
  // Main thread, as every post to the posting device.
  bool post(platform::EventFlags flags, const platform::SystemDefinedData& data) override;

 private:
  LiveInput* input_;
};

}  // namespace corvane::live
