#include "platform/live/TouchpadMirror.h"

#include <algorithm>

namespace corvane::live {

bool TouchpadMirror::claim(InputDevice& device) {
  // A claim that comes after the fingers left is for a gesture already over.
  if (!device.info.grabbed || device.touchMirror.claimed || device.touchpad->isEmpty()) return false;
  lift(device);
  device.touchMirror.claimed = true;
  return true;
}

void TouchpadMirror::lift(InputDevice& device) {
  auto& mirror = device.touchMirror;
  out_.clear();
  if (!mirror.claimed) {
    for (size_t slot = 0; slot < 64; ++slot) {
      if (!(mirror.contacts & (uint64_t{1} << slot))) continue;
      out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, static_cast<int32_t>(slot)});
      out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_TRACKING_ID, -1});
    }
    if (mirror.contacts != 0) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, mirror.slot});
    for (auto code : mirror.keys) out_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
  }
  if (!out_.empty()) mirrors_.write(device, out_);
  mirror.contacts = 0;
  mirror.keys.clear();
  mirror.stale = ~uint64_t{0};
}

void TouchpadMirror::mirrorFrame(InputDevice& device) {
  auto& mirror = device.touchMirror;
  const auto& pad = *device.touchpad;
  if (pad.resynchronised()) {
    // The records lost took the contacts with them: the mirror's end too.
    lift(device);
    mirror.claimed = false;
    return;
  }
  if (mirror.claimed) {
    if (pad.isEmpty()) mirror.claimed = false;  // the next touch is the desktop's again
    return;
  }
  auto& records = device.frame.records;
  const uint64_t touching = pad.touchingSlots();
  const uint64_t restate = mirror.stale & touching;
  const bool readdress = pad.frameStartSlot() != mirror.slot;
  if (readdress || restate != 0) {
    // After a gap the mirror may address another slot, and lack values the pad did not repeat:
    // what the frame does not set is restated.
    out_.clear();
    if (readdress) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, pad.frameStartSlot()});
    out_.insert(out_.end(), records.begin(), records.end());
    uint8_t set[64] = {};
    size_t slot = static_cast<size_t>(std::clamp(pad.frameStartSlot(), 0, 63));
    for (const auto& r : records) {
      if (r.type != EV_ABS) continue;
      if (r.code == ABS_MT_SLOT) {
        slot = static_cast<size_t>(std::clamp(r.value, 0, 63));
      } else {
        set[slot] |= EvdevTouchpad::slotCodeBit(r.code);
      }
    }
    bool restated = false;
    for (size_t s = 0; s < pad.slotCount(); ++s)
      if (restate & (uint64_t{1} << s)) restated = pad.appendSlotState(s, set[s], out_) || restated;
    if (restated) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, pad.slot()});
    mirror.stale &= ~restate;
    if (!out_.empty()) mirrors_.write(device, out_);
  } else if (!records.empty()) {
    mirrors_.write(device, records);
  }
  mirror.contacts = touching;
  mirror.keys = pad.heldKeys();
  mirror.slot = pad.slot();
}

}  // namespace corvane::live
