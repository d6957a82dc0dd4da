#pragma once
// Recognises gestures made with exactly two contacts from summarised contact frames: swipes in
// eight directions, continued vertical swipes, swipes after a hold, pinches, a hold and a double
// tap. A plain value without a clock: all timing comes from the frames' stamps. Three or more
// contacts are never a gesture here; they block the device until every contact has lifted.

#include <optional>
#include <vector>

#include "core/config/TrackpadSensitivity.h"
#include "core/trackpad/TrackpadContactFrame.h"
#include "core/trackpad/TrackpadCornerPath.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane {

class TrackpadGestureRecognizer {
 public:
  struct Update {
    enum class Kind { preview, ended, began, cancelled };
    Kind kind;
    // preview: the gesture now described; ended: the final gesture, doubleTap or none.
    std::optional<TrackpadGesture> gesture;

    static Update preview(TrackpadGesture g) { return {Kind::preview, g}; }
    static Update ended(std::optional<TrackpadGesture> g) { return {Kind::ended, g}; }
    static Update began() { return {Kind::began, std::nullopt}; }
    static Update cancelled() { return {Kind::cancelled, std::nullopt}; }
    bool operator==(const Update&) const = default;
  };

  TrackpadGestureRecognizer() = default;

  // Every field back to its initial value except continuousWindowCorners and sensitivity.
  void reset();
  // Zero or one update per frame; frames must come in arrival order.
  std::vector<Update> receive(const TrackpadContactFrame& frame);
  // The corner path's selection; still readable after the lift.
  std::optional<TrackpadGesture> continuousCornerCandidate() const { return cornerPath_.selection(); }

  // When true, a corner the corner path selects replaces the classified swipe.
  bool continuousWindowCorners = false;
  TrackpadSensitivity sensitivity = TrackpadSensitivity::standard;

 private:
  std::optional<TrackpadGesture> classify(const TrackpadContactFrame& frame);

  std::optional<TrackpadContactFrame> origin_;
  std::optional<TrackpadContactFrame> last_;
  bool held_ = false;
  std::optional<TrackpadGesture> candidate_;
  std::optional<int64_t> blockedDevice_;
  std::optional<double> tapTime_;  // lift of a first tap, waiting for a second; survives gestures
  bool tapEligible_ = true;
  TrackpadCornerPath cornerPath_;
};

}  // namespace corvane
