#pragma once
// The system's own media and special keys (sound up and down, mute, microphone mute, play,
// brightness…), delivered below every event tap as a keyboard's keys, so that the desktop acts
// on them as on its own and shows its own indicator. What the HID system's posting is elsewhere.

#include <cstdint>

#include "platform/EventSystem.h"

namespace corvane::platform {

// The key type of the microphone mute key. The system-defined key types number none, so this one
// is the program's own, above all of theirs.
inline constexpr uint32_t kMicrophoneMuteKeyType = 0x100;

class MediaKeys {
 public:
  virtual ~MediaKeys() = default;
  // Whether a key can be delivered now.
  virtual bool isAvailable() const = 0;
  // One system-defined key event (subtype 8: the key type in the upper half of `data1`, 0x0A
  // down or 0x0B up in its bits 8 to 15); false when it was not delivered.
  virtual bool post(EventFlags flags, const SystemDefinedData& data) = 0;
};

// A host that cannot deliver keys this way.
class UnavailableMediaKeys final : public MediaKeys {
 public:
  bool isAvailable() const override { return false; }
  bool post(EventFlags, const SystemDefinedData&) override { return false; }
};

}  // namespace corvane::platform
