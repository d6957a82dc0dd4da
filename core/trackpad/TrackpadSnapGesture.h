#pragma once
// Follows the two contacts of a gesture session over a grid of detents so that the user can
// steer a window into a snap layout. Two grids are kept at once: landscape (primary along x,
// secondary along -y) for the horizontal axis and portrait (primary along -y, secondary along
// x) for the vertical axis; moving toward the near edge of the trackpad increases -y.

#include <optional>

#include "core/config/TrackpadSensitivity.h"
#include "core/trackpad/TrackpadContactFrame.h"
#include "core/trackpad/TrackpadSnapLayout.h"

namespace corvane {

class TrackpadSnapGesture {
 public:
  TrackpadSnapGesture() = default;

  void receive(const TrackpadContactFrame& frame);
  // None before any detent index exists and after a cancel; an ended gesture keeps its selection.
  std::optional<TrackpadSnapLayout> selection(TrackpadSnapLayout::Axis axis) const;

  TrackpadSensitivity sensitivity = TrackpadSensitivity::standard;

 private:
  struct Detents {
    std::optional<double> anchor;
    std::optional<int> index;  // 0...4
    void update(double value, double step);
  };
  struct Grid {
    Detents primary;
    Detents secondary;
  };

  std::optional<TrackpadContactFrame> origin_;
  std::optional<double> lastTime_;
  Grid landscape_;
  Grid portrait_;
  bool moved_ = false;
  bool held_ = false;
  bool ended_ = false;
  bool cancelled_ = false;
};

}  // namespace corvane
