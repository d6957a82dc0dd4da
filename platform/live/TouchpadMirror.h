#pragma once
// A touchpad's mirror. While the program acts on gestures a touchpad is grabbed (when no finger is
// on it) and its frames pass to the desktop through its mirror as read; a gesture the program
// claims is lifted on the mirror (every contact's tracking id ended, its touch keys and tools
// released) and the pad's frames go nowhere until every finger is off. A frame written after a
// gap first addresses the slot its records are for and restates the slots whose values the mirror
// missed (the kernel drops a value equal to the last, so the mirror may lack what the pad did not
// repeat).
//
// Until the program has decided on the contacts (`hold`), what the mirror would be given waits:
// the desktop would begin a scroll of their motion that a claim then takes away. Given back, it
// reaches the desktop in order; claimed, it never does. The desktop takes a touch that ends
// unmoved within a tap's time of its start for a tap (a click), and a held touch stood still
// there: a claim's lift of it waits until that time is over (`liftDue`, then `liftWhenDue`).
// While the program may claim a gesture, a touch is held from the frame it becomes one the desktop
// would scroll with (`holdNewTouches`): the program sees each frame only after the mirror had it.
//
// What a hold gives back is replayed at the pace the pad made it: each frame its own write, after
// the gap between its stamp and the last one's, and frames read meanwhile wait behind them, until
// the replay has caught up with the pad. The kernel stamps each write as it comes, and the desktop
// (libinput) takes frames that come far closer together than their motion could for a jump of
// the finger and throws their motion away. The replay catches up where the gaps allow it: a
// pause longer than `kReplayGapLimit` is replayed as that long (the desktop does not judge motion
// across so long a gap), and while the desktop is more than `kReplayLagLimit` behind, the gaps
// are replayed at `kCatchUpPace` (the finger a third faster, which the desktop's jump detection,
// by distance over time from one frame to the next, takes for a finger's own motion). Frames
// that pass as read keep that pace too: one that would reach the desktop sooner after the last
// than a catching-up replay gives it (read late together with others) waits for its gap.

#include <functional>
#include <vector>

#include "platform/live/InputDevice.h"
#include "platform/live/InputMirrors.h"

namespace corvane::live {

class TouchpadMirror {
 public:
  // Longer than the desktop's tap time (libinput's and the synaptics driver's is 180 ms).
  static constexpr int64_t kTapTimeMicroseconds = 250'000;
  // What a hold keeps at most; beyond it the held frames are given to the desktop.
  static constexpr size_t kWithheldLimit = 1 << 16;

  // A pause in a replay is replayed at most this long (µs); libinput judges no jump across more
  // than twice its 12 ms frame.
  static constexpr int64_t kReplayGapLimit = 30'000;
  // Behind the pad by more than this (µs), a replay catches up.
  static constexpr int64_t kReplayLagLimit = 100'000;
  // The share of each gap replayed while catching up.
  static constexpr int64_t kCatchUpPaceNumerator = 3;
  static constexpr int64_t kCatchUpPaceDenominator = 4;

  // The owner's clock and timer for the replay: `now` is the pad's clock (the one its records are
  // stamped on, µs); `wake(device, wait, wake)` calls `replay(device, wake)` `wait` µs later on the
  // owner's queue, false when it cannot (the frames are then written at once).
  struct Pace {
    std::function<int64_t(const InputDevice&)> now;
    std::function<bool(InputDevice&, int64_t wait, uint64_t wake)> wake;
  };

  explicit TouchpadMirror(InputMirrors& mirrors) : mirrors_(mirrors) {}
  TouchpadMirror(const TouchpadMirror&) = delete;
  TouchpadMirror& operator=(const TouchpadMirror&) = delete;

  // The frame the pad just completed (its records in `device.frame.records`, stamped `stamp` µs),
  // onto the mirror.
  void mirrorFrame(InputDevice& device, int64_t stamp);
  // Ends every contact and key the mirror was given (a claim, a let-go, the pad gone); what a hold
  // kept goes nowhere.
  void lift(InputDevice& device);
  // The contacts now on the pad are the program's: lifted on the mirror (at once, or, held, not
  // before a tap's time after they came down at the desktop: `liftDue`; `now` µs), and withheld
  // until every finger is off. A hold's contacts are claimed even when the fingers left meanwhile.
  // False when there is nothing to claim (not grabbed, claimed already, no finger on it, none held).
  bool claim(InputDevice& device, int64_t now);
  // Holds what the mirror is given from now (true), or gives it to the desktop (false; `now` µs).
  void hold(InputDevice& device, bool held, int64_t now);
  // Whether a touch is held from the frame its contacts reach a scrolling touch's (as `hold`
  // holds it), before the program could say so: the program sees the frame only after the mirror.
  void holdNewTouches(bool held) { holdsNewTouches_ = held; }
  bool holdsNewTouches() const { return holdsNewTouches_; }
  // The lift a claim left due, once the desktop cannot take the touch for a tap.
  void liftWhenDue(InputDevice& device) {
    if (device.touchMirror.liftDue) lift(device);
  }
  void setPace(Pace pace) { pace_ = std::move(pace); }
  // The wake a replay waited for: the frames now due are written. A wake the replay no longer
  // waits for (dropped, held again, another wake asked) does nothing.
  void replay(InputDevice& device, uint64_t wake);
  // The gap a replay leaves before a frame stamped `gap` µs after the last one written, which
  // reached the desktop `lag` µs after its stamp.
  static int64_t replayGap(int64_t gap, int64_t lag);
  // The grab begins: nothing down on the mirror, every slot to restate.
  static void begin(InputDevice& device) { device.touchMirror = TouchMirrorState{}; }

 private:
  // Onto the mirror, or into the hold or behind the replay (a frame stamped `stamp` µs).
  void put(InputDevice& device, const std::vector<input_event>& records, int64_t stamp);
  // The replay's next frames, those due now, each its own write; then its wake for the next.
  void playOn(InputDevice& device, bool woken = false);
  bool wakeAfter(InputDevice& device, int64_t wait);
  // A hold (or replay) ends without the desktop getting what waited: the mirror is what the
  // desktop has.
  static void drop(InputDevice& device);
  InputMirrors& mirrors_;
  Pace pace_;
  uint64_t wakes_ = 0;
  bool holdsNewTouches_ = false;
  std::vector<input_event> out_;
};

}  // namespace corvane::live
