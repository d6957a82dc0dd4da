#pragma once
// Between the kernel's input records and the program's events: a device's records, frame by
// frame (up to SYN_REPORT), become the events the engines read, and events become records for
// a virtual device. Pure apart from the device's key state asked after lost records; no
// clock, no threads.
//
// Numbering: a mouse button's kernel code BTN_LEFT + n is button number n (field 3), as the
// HID monitor numbers the n + 1st button usage (BTN_SIDE is button 4, BTN_EXTRA button 5).
// Wheels: the classic axes give line deltas, the high-resolution ones (120 per notch) the
// fixed-point and point deltas (ten points a notch, whole, each device's leftover fraction of a
// point kept for its next step); the horizontal axis is negated, as the program's axis 2 counts
// leftward. A step that makes no whole point (a wheel of more than ten steps a notch) makes no
// event: its records wait in the translator and go with the axis's next step, whose event
// carries their distance, so that every event of a notch scrolls whole points and the notch's
// events sum to its ten. A step that carries the kernel's notch (a line) never waits, and what
// waits is dropped when the wheel turns back, as the fraction is: a line has its notch's sign,
// and a frame's wheel records all have their step's. What waits is dropped too once a frame
// reached the desktop from the device itself (`frameReachedDesktop`): it was the desktop's.

#include <bitset>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/live/EvdevNodes.h"

namespace corvane::live {

// What a device is to the live input; a node can be several (a mouse with keys).
namespace EvdevRole {
inline constexpr uint32_t pointer = 1;
inline constexpr uint32_t touchpad = 2;
inline constexpr uint32_t keyboard = 4;
}  // namespace EvdevRole
uint32_t evdevRoles(const EvdevCapabilities& capabilities);

std::optional<int64_t> buttonNumberOfLinuxCode(uint16_t code);
std::optional<uint16_t> linuxCodeOfButtonNumber(int64_t number);

// What all devices share: the modifiers held on any keyboard, the pointer's position as the
// program follows it, and the offset from the records' monotonic time to event ticks.
struct EvdevInputState {
  platform::EventFlags modifierFlags = 0;
  Point pointer;
  int64_t tickOffsetNanoseconds = 0;
  // Modifier keys held, by the flag each gives, on all keyboards together.
  int heldModifiers[8] = {};
};

// One frame: its records in the order read (SYN_REPORT left out) and the events made of them.
// A wheel's records that wait for a later step (see EvdevTranslator) are left out of their own
// frame and summed into that step's.
// `owner[i]` is the event record i belongs to, or -1 for a record passed on untranslated.
struct EvdevFrame {
  std::vector<input_event> records;
  std::vector<int32_t> owner;
  std::vector<platform::Event> events;
  input_event end{};  // the SYN_REPORT that closed the frame
  bool hasButtons = false;  // some event is a mouse button's press or release
  void clear() {
    records.clear();
    owner.clear();
    events.clear();
    hasButtons = false;
  }
};

class EvdevTranslator {
 public:
  using PressedKeys = std::function<std::optional<std::set<uint16_t>>()>;

  // Takes one record. At the end of a frame returns true with `frame` complete; the caller
  // uses it and clears it before the next record. After SYN_DROPPED the records up to the next
  // SYN_REPORT are lost, and that frame holds the edges that bring the translated state to what
  // `pressedNow` reports, releases first.
  bool feed(const input_event& record, EvdevInputState& shared, EvdevFrame& frame, const PressedKeys& pressedNow) {
    // Most records are inside a frame: kept for its end.
    if (record.type != EV_SYN && !dropping_) {
      frame.records.push_back(record);
      return false;
    }
    return feedSynchronisation(record, shared, frame, pressedNow);
  }

  // A frame that lets go of everything the device holds, as its release records stamped
  // `time` would: for a device that goes away, so that its presses end as releases end them and
  // the modifiers it held leave the state all devices share. False when it holds nothing.
  bool releaseAll(const timeval& time, EvdevInputState& shared, EvdevFrame& frame);

  // Asked a reader's key state, the kernel drops the key records it has not read yet: a frame of
  // the releases among them (what this device holds but `pressed` does not), stamped `time`,
  // so that no release is lost with them. False when none is. A key held in `pressed` alone
  // stays the kernel's, as one held since before the node was opened.
  bool releaseWhatIsNotPressed(const std::set<uint16_t>& pressed, const timeval& time, EvdevInputState& shared,
                               EvdevFrame& frame);

  // Told after a frame that reached the desktop from the device itself, the program writing
  // none of it (the device not grabbed yet, or no longer, or the frame stamped before the grab
  // held): what waits of the wheel's steps was the desktop's already and waits no more, so
  // that the program's next step does not bring it to the desktop a second time. A step waits
  // only while the program is the one that writes it.
  void frameReachedDesktop() { waiting_[0] = waiting_[1] = WaitingWheel{}; }

  bool isHeld(uint16_t code) const { return code < held_.size() && held_.test(code); }
  // Every key and button this device holds down, as translated.
  std::vector<uint16_t> heldCodes() const;

 private:
  bool feedSynchronisation(const input_event& record, EvdevInputState& shared, EvdevFrame& frame,
                           const PressedKeys& pressedNow);
  void translate(EvdevInputState& shared, EvdevFrame& frame);
  void appendReleasesOfUnpressed(const std::set<uint16_t>& pressed, const timeval& time, EvdevFrame& frame) const;
  // The whole points of a high-resolution step (units of 1/120 notch) on an axis. A step is a
  // fraction of a notch's ten points: the fraction of a point left over is kept for the next
  // step of the same direction, whether the step made a point or not, so that the steps of a
  // notch make the notch's points.
  int64_t wholePoints(int axis, int64_t units);
  // The frame's wheel records of the axes whose step makes no whole point are taken out of it
  // and kept; an axis that makes points gets the kept ones back, summed into its records, and
  // their amounts in `lines` and `hires`. `points`: each axis's whole points of the frame.
  // False when no wheel event is left to make.
  bool holdStepsUnderAPoint(EvdevFrame& frame, int64_t lines[2], int64_t hires[2], bool hasHires[2],
                            int64_t points[2]);
  bool dropping_ = false;
  std::bitset<KEY_CNT> held_;
  int heldButtons_ = 0;
  int64_t pointResidue_[2] = {0, 0};  // in high-resolution units, less than a point
  // What waits of steps that made no point and carried no line, as the records' own values
  // (the kernel's signs): all of one way.
  struct WaitingWheel {
    int64_t units = 0;
    bool any = false;
  };
  WaitingWheel waiting_[2];
  std::vector<input_event> scratchRecords_;
  std::vector<int32_t> scratchOwner_;
};

// Events back into records for a virtual device. A scroll in lines is written by its
// fixed-point deltas (120 units a line) with its own line deltas as the classic notches: a
// wheel's step carries the notch the mouse itself reported with it (or none), so the desktop
// counts the mouse's notches whatever the steps between them, after a turn back too. A
// continuous (pixel) scroll is written by its points, twelve units a point, so that smooth
// scrolling reaches the desktop in steps finer than a notch; its notches follow its units as
// the kernel makes them (a classic notch per 120), summed afresh from each turn back.
class EvdevEmitter {
 public:
  // Appends the records of `event` (no SYN_REPORT); false for an event with none.
  bool append(const platform::Event& event, std::vector<input_event>& out);

 private:
  int64_t wheelRemainder_[2] = {0, 0};  // a continuous scroll's units since its last notch
};

// A mouse button's press or release, of any button.
inline bool isButtonDown(platform::EventType t) {
  using platform::EventType;
  return t == EventType::leftMouseDown || t == EventType::rightMouseDown || t == EventType::otherMouseDown;
}
inline bool isButtonUp(platform::EventType t) {
  using platform::EventType;
  return t == EventType::leftMouseUp || t == EventType::rightMouseUp || t == EventType::otherMouseUp;
}

// The modifier bit of a kernel modifier key (0 for other keys).
platform::EventFlags modifierFlagOfLinuxKey(uint16_t code);

}  // namespace corvane::live
