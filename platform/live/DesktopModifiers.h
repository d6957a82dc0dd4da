#pragma once
// The modifiers the desktop sees around what the program posts. A posted event carries exactly
// its own modifiers (its flags): whatever the user holds. The desktop (an X server) keeps one
// state of each modifier for all devices, taking a press from any device and a release from any,
// so the program brings that state to the event's flags through the posting device: a modifier
// the event names and the desktop lacks is pressed; one the desktop has and the event does not
// is let go (released where the posting device holds it, else pressed and released there, which
// lets go at the desktop what only a keyboard holds). What the desktop holds comes from the
// account (`DesktopAccount`), which knows what every virtual device and keyboard gave it.
//
// How long an event's modifiers last (a demand): a key's until the end of the owner's queue's turn
// (a key combination posted in one turn keeps them across its keys), a button's until its
// release (so that its drags and its release carry them; but a modifier a posted modifier key
// held at the press goes with that key's release, as a click lock lets its modifiers go while the
// button stays down), a scroll stream's until the stream ends
// (`kScrollStreamGap` without a scroll, or the user's own input: a key, or a click or scroll that
// passes as read). The newest demand decides; with none, the desktop holds what the keyboards
// hold and what the posted modifier keys hold (a sequence holding ⌘ across a wait): a modifier
// let go for a demand is pressed again after it while a keyboard still holds it, and let go on
// the posting device once the keyboards let go of it. A posted modifier key's own press or release
// changes what the posted keys hold, and carries its flags as any posted event does; a modifier
// the user holds too is neither pressed again for it nor let go by its release.
//
// The order in which the desktop's state is brought to an event's flags keeps every key event the
// desktop sees carrying only what it should: first let go what can be let go without a lone tap
// (Shift, Ctrl, or a Super or Alt whose own press is not the desktop's last key edge), then press
// what is wanted, then let go the rest. So a posted ⌥Z with Ctrl held reaches the desktop as
// Ctrl up, Alt down, Z, Alt up, Ctrl down: no key event of the shortcut carries the user's Ctrl.
//
// Super and Alt pressed and released at the desktop with nothing between open the desktop's
// overview, launcher or an application's menu bar. So where the program lets one go whose own
// press is still the desktop's last key edge once the presses are written, a guard key is tapped
// around its release (Ctrl down, Super up, Ctrl up) on the device the release goes to (the
// desktop reads two devices' records in an order of its own), and right after it presses one again for a
// keyboard that holds it (whose own release comes next, straight from the keyboard) it taps the
// guard (Super down, Ctrl down, Ctrl up). The guard is Ctrl, or Shift while the desktop holds
// Ctrl (a Ctrl tap would let the user's go); none while it holds both.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/live/DesktopAccount.h"
#include "platform/live/PostingDevice.h"
#include "platform/live/QueuedOwner.h"

namespace corvane::live {

class DesktopModifiers {
 public:
  // A scroll event no other follows within this long ends its stream (the smooth animator's
  // frames come at the display's rate, a wheel's notches faster than this when turned on).
  static constexpr double kScrollStreamGap = 0.3;
  // The four modifier flags a posted event's flags name.
  static constexpr platform::EventFlags kMask = platform::EventFlag::command | platform::EventFlag::shift |
                                                platform::EventFlag::option | platform::EventFlag::control;
  // The eight modifier keys, in the order of the bits of `Ports::keyboardsHold`.
  static constexpr const uint16_t (&kModifierKeys)[8] = DesktopAccount::kModifierKeys;
  struct Ports {
    // The modifier keys (a bit for each of `kModifierKeys`) a keyboard holds whose press the
    // desktop had (it reached the desktop from the keyboard itself or through its mirror).
    std::function<uint8_t()> keyboardsHold;
  };

  DesktopModifiers(PostingDevice& posting, const DesktopAccount& account, Ports ports);
  DesktopModifiers(const DesktopModifiers&) = delete;
  DesktopModifiers& operator=(const DesktopModifiers&) = delete;

  // Whether a modifier key (of the eight the flags name).
  static bool isModifierKey(uint16_t code);
  // The modifier flags the desktop holds now.
  platform::EventFlags desktopFlags() const;
  // The modifier flags the desktop holds when no posted event wants others: the keyboards' and
  // the posted modifier keys'.
  platform::EventFlags heldFlags() const;
  // Whether a scroll stream's modifiers hold now.
  bool inScrollStream() const;

  // Before the records of a posted key (or a system-defined key): its flags, until the turn ends.
  void beforeKey(platform::EventFlags flags);
  // A posted modifier key's press or release, with its event's flags: what the posted keys hold
  // (the record itself is not written: the desktop's state is brought to what is held).
  void postedModifierKey(uint16_t code, bool down, platform::EventFlags flags);
  // Around a posted button's press and release: its flags from the press until after the release.
  void beforeButtonDown(uint16_t button, platform::EventFlags flags);
  void beforeButtonUp(uint16_t button, platform::EventFlags flags);
  void afterButtonUp(uint16_t button);
  // Before a posted scroll event: its flags for its stream.
  void beforeScroll(platform::EventFlags flags);
  // The scroll stream in hand ends now (the owner without a queue ends it after each event).
  void endScrollStream();
  // The user's own input reaches the desktop (a key, or a click or scroll that passes as read): it
  // carries the user's modifiers, so a scroll stream's end comes first.
  void beforeUsersInput();
  // After a keyboard's frame: a modifier the keyboards let go of or pressed.
  void keyboardsChanged();
  // The end of the turn: what a posted key wanted ends.
  void endOfTurn();
  // The input stops: every demand and what the posted keys hold are forgotten, and the modifiers the
  // posting device holds are let go (guarded as above); nothing is pressed again until the next post.
  void letGoAll();

 private:
  enum class Kind : uint8_t { key, button, scroll };
  struct Demand {
    Kind kind = Kind::key;
    uint16_t button = 0;
    platform::EventFlags flags = 0;
    // A button's flags that posted modifier keys held at its press: they end with those keys.
    platform::EventFlags fromKeys = 0;
  };
  void push(Demand demand);
  void remove(Kind kind, uint16_t button = 0);
  // A posted modifier key of the flag went up: the flag leaves the buttons' demands it came to.
  void endWithPostedKey(platform::EventFlags flag);
  // Brings the desktop's modifiers to what the newest demand (or, with none, the keyboards and the
  // posted keys) hold; queued on the posting device.
  void reconcile();
  void release(uint16_t code);
  // Whether letting go of the key now would make a lone tap of it at the desktop.
  bool wouldTapAlone(uint16_t code) const;
  uint8_t keyboards() const { return ports_.keyboardsHold ? ports_.keyboardsHold() : 0; }
  platform::EventFlags heldFlags(uint8_t keyboards) const;
  void tapGuard();
  uint16_t guardKey() const;
  void endScrollStreamSoon();

  PostingDevice& posting_;
  const DesktopAccount& account_;
  Ports ports_;
  std::vector<Demand> demands_;  // oldest first; a few at most
  // Modifier keys the posted events hold (a posted press without its release yet).
  uint8_t postedHeld_ = 0;  // a bit for each of `kModifierKeys`
  uint64_t streamEpoch_ = 0;
  bool stopped_ = false;  // since `letGoAll`, until the next post
  uint16_t ownRelease_ = 0;  // a posted modifier key's release in hand
  QueuedOwner<DesktopModifiers> owner_{this};
};

}  // namespace corvane::live
