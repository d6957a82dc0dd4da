#pragma once
// What the desktop holds down because of the program: for each of the program's virtual devices
// (each mirror, the posting device, a posting device being retired) the keys and buttons it
// holds there, taken as its records are written to it (`VirtualDevices`) or queued for it in
// order; and, code by code, whether the desktop has it down at all.
//
// The kernel keeps each input device's key state and drops what would not change it: a press of
// a code the device holds, a release of one it does not. So a release reaches the desktop only
// through the device that holds its code, and every release the program writes (posted,
// mirrored, or made at a stop, a removal or a switch-off) goes to the device `holder` names; one
// that no device holds is written nowhere.
//
// The desktop (an X server) has a code down after the last edge of it any device gave it: a press
// from any device presses it, a release from any lets it go. The account follows that from what
// the program writes and from what the input devices themselves gave the desktop
// (`reachedDesktop`), so that the modifier rules ask it whether a modifier is down there.
//
// Pure bookkeeping: no descriptors, no clock.

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::live {

class DesktopAccount {
 public:
  // A virtual device, by its descriptor.
  using Device = int;

  // Takes a record a device is given, in the order it is given: true when it changes what the
  // device holds (a key record the kernel passes on), false for one the kernel would drop. Other
  // records, and repeats (value 2), change nothing and answer true.
  bool take(Device device, const input_event& record);
  // Whether taking the record would change what the device holds (see `take`), without taking it.
  bool wouldTake(Device device, const input_event& record) const;
  // A key record that reached the desktop from an input device itself, not through the program.
  void reachedDesktop(const input_event& record);
  // The device is gone: the kernel let go of everything it held, at the desktop too.
  void forget(Device device);

  bool holds(Device device, uint16_t code) const;
  // The eight modifier keys, in the order of the bits below.
  static constexpr uint16_t kModifierKeys[8] = {KEY_LEFTMETA, KEY_RIGHTMETA, KEY_LEFTSHIFT, KEY_RIGHTSHIFT,
                                                KEY_LEFTALT,  KEY_RIGHTALT,  KEY_LEFTCTRL,  KEY_RIGHTCTRL};
  // The modifier keys (a bit for each of `kModifierKeys`) the device holds, and the desktop has
  // down: asked at every post, kept as records are taken.
  uint8_t modifiersHeld(Device device) const;
  uint8_t desktopModifiers() const { return desktopModifiers_; }
  bool holdsAny(Device device) const;
  // The codes the device holds, in increasing order, appended to `out`.
  void heldCodes(Device device, std::vector<uint16_t>& out) const;
  // The device that holds `code`: `preferred` when it holds it, else the first made of those that
  // do; none when no virtual device holds it.
  std::optional<Device> holder(uint16_t code, Device preferred = -1) const;
  // Whether the desktop has the code down (the last edge of it, from any device).
  bool desktopHolds(uint16_t code) const { return code < KEY_CNT && desktop_.test(code); }
  // Whether the last key edge the desktop was given, from any device, is this code's press: let
  // go now, the key would have been pressed and released there with nothing between.
  bool lastEdgeIsPressOf(uint16_t code) const { return lastEdgeDown_ && lastEdge_ == code; }

 private:
  struct Entry {
    Device device = -1;
    std::bitset<KEY_CNT> held;
    uint8_t modifiers = 0;  // of `held`
  };
  const Entry* find(Device device) const;
  Entry& entry(Device device);
  // A handful of devices: one mirror per device held, the posting device, one retiring.
  std::vector<Entry> entries_;
  std::bitset<KEY_CNT> desktop_;
  uint8_t desktopModifiers_ = 0;  // of `desktop_`
  uint16_t lastEdge_ = 0;
  bool lastEdgeDown_ = false;
  void edge(uint16_t code, bool down);
};

}  // namespace corvane::live
