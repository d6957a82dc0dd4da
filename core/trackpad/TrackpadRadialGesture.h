#pragma once
// Follows a window-layout panel interaction after the radial activation reported its chord: the
// start, how far a three-finger chord has moved, when one remaining finger has settled into
// selecting, and how it ended. Angles and cells are the panel's business, not this value's.
// Also the decision table for the system's own touch-made button events while it runs.

#include <cstdint>
#include <optional>

#include "core/foundation/Geometry.h"
#include "core/trackpad/TrackpadContactFrame.h"

namespace corvane {

class TrackpadRadialGesture {
 public:
  struct Update {
    enum class Kind { chordMoved, began, selecting, ended, cancelled };
    Kind kind;
    Size offset;  // chordMoved only: the accumulated chord offset

    static Update chordMoved(Size offset) { return {Kind::chordMoved, offset}; }
    static Update began() { return {Kind::began, {}}; }
    static Update selecting() { return {Kind::selecting, {}}; }
    static Update ended() { return {Kind::ended, {}}; }
    static Update cancelled() { return {Kind::cancelled, {}}; }
    bool operator==(const Update&) const = default;
  };

  // The time one finger must stay alone before selecting starts.
  static constexpr double selectionConfirmationDuration = 0.06;

  // 4 gives 4, every other value 3.
  explicit TrackpadRadialGesture(int requiredContacts = 3);

  bool isActive() const { return isActive_; }
  bool isSelecting() const { return isSelecting_; }
  int requiredContacts() const { return requiredContacts_; }
  Size chordOffset() const { return chordOffset_; }

  void reset();
  std::optional<Update> receive(const TrackpadContactFrame& frame);

 private:
  bool isActive_ = false;
  bool isSelecting_ = false;
  std::optional<int64_t> device_;
  bool blocked_ = false;
  std::optional<double> lastTime_;
  std::optional<double> selectionStarted_;
  std::optional<Point> chordOrigin_;
  Size chordOffset_;
  Size chordOffsetAtOrigin_;
  int requiredContacts_;
};

class TrackpadRadialSystemDrag {
 public:
  enum class Input { leftDown, leftDragged, leftUp, other };
  enum class Disposition {
    native,         // pass the event unchanged
    suppress,       // hold it back
    pointerMotion,  // use it only as pointer movement
  };

  bool isCapturing() const { return isCapturing_; }
  void reset() { isCapturing_ = false; }
  Disposition receive(Input input, bool isTouchEvent, bool canBegin);

 private:
  bool isCapturing_ = false;
};

}  // namespace corvane
