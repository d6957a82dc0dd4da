#pragma once
// Follows the horizontal and vertical direction of travel of one two-contact swipe, with
// hysteresis, and names the corner (or horizontal swipe) it heads for.

#include <optional>

#include "core/config/TrackpadSensitivity.h"
#include "core/trackpad/TrackpadContactFrame.h"
#include "core/vocabulary/TrackpadGesture.h"

namespace corvane {

class TrackpadCornerPath {
 public:
  TrackpadCornerPath() = default;

  void reset();
  // Starts the path from the first swipe the recognizer classified, then follows the frames;
  // `fallback` is ignored once the path has started.
  void receive(const TrackpadContactFrame& frame, std::optional<TrackpadGesture> fallback,
               TrackpadSensitivity sensitivity);
  // A horizontal swipe or a diagonal; never a purely vertical swipe.
  std::optional<TrackpadGesture> selection() const;

  bool operator==(const TrackpadCornerPath&) const = default;

 private:
  struct Axis {
    double anchor = 0;        // where the next reversal is measured from
    std::optional<int> sign;  // +1 or -1; y grows toward the far edge, so +1 is upward
    bool operator==(const Axis&) const = default;
  };
  static void update(Axis& axis, double value, double threshold);

  std::optional<Axis> x_;
  std::optional<Axis> y_;
};

}  // namespace corvane
