#pragma once
// Where a press or release happens at the desktop. The records of a changed or posted press or
// release carry no position, so one whose event stands elsewhere than the desktop's pointer has
// the pointer put at its location first (the placer: the display server's own exact warp) and is
// written once it stands there; the motion between is the user's own, as read. While a press so
// placed is held, the desktop's pointer stands that far (`shift`) from the pointer followed from
// the mice, which goes on being the user's; its release brings the followed pointer to where the
// desktop's stands. Motion the mice made that the desktop was not given (swallowed, or turned into
// a press) leaves the desktop's pointer behind the followed one (`lag`) until motion is written
// as read again; a press placed meanwhile takes the followed pointer back by it, so that what is
// placed from the followed pointer while the press is held (its release too) stands where the
// desktop's pointer does. Without a placer, presses and releases are written wherever the
// desktop's pointer is.

#include <cstdint>
#include <functional>

#include "platform/EventSystem.h"

namespace corvane::live {

class PointerPlacement {
 public:
  // Puts the desktop's pointer exactly at a point, after what was written before has been
  // taken; false when it could not.
  using Placer = std::function<bool(Point)>;

  void setPlacer(Placer placer) { placer_ = std::move(placer); }
  bool places() const { return static_cast<bool>(placer_); }
  // How far the desktop's pointer stands from the followed one.
  Point shift() const { return shift_; }
  // Counts the times the desktop's pointer was placed or the followed one brought to it: a
  // position the display server gave before the count changed is out of date.
  uint64_t placements() const { return placements_; }
  // How far the followed pointer stands ahead of the desktop's by motion the desktop was not
  // given. While there is some, the display server's positions are not the followed pointer's.
  Point lag() const { return lag_; }

  // Motion read from the mice that was not written to the desktop, or only in part.
  void motionNotWritten(Point delta);
  // Motion written as read (or the desktop's pointer put where the followed one stands): the
  // desktop's pointer moves with the followed one again, and its positions, as the display server
  // gives them, are taken once more.
  void motionWrittenAsRead();

  // Whether a press or release stands elsewhere than the desktop's pointer (`followed` plus the
  // shift), so that the pointer must be put at its location before it is written.
  bool needsPlacing(const platform::Event& event, Point followed) const;
  // Puts the desktop's pointer where a press or release happens, before its records are written,
  // and follows the shift it makes; a release brings `followed` to the desktop's pointer.
  void placeFor(const platform::Event& event, Point& followed);

 private:
  Placer placer_;
  Point shift_;
  Point lag_;
  uint64_t placements_ = 0;
};

}  // namespace corvane::live
