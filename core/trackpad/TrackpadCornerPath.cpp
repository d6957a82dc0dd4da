#include "core/trackpad/TrackpadCornerPath.h"

#include <cmath>

namespace corvane {

namespace {

struct StartSigns {
  std::optional<int> horizontal;
  std::optional<int> vertical;
};

std::optional<StartSigns> startSigns(TrackpadGesture g) {
  using G = TrackpadGesture;
  switch (g) {
    case G::swipeLeft: return StartSigns{-1, std::nullopt};
    case G::swipeRight: return StartSigns{1, std::nullopt};
    case G::swipeUp:
    case G::continueSwipeUp: return StartSigns{std::nullopt, 1};
    case G::swipeDown:
    case G::continueSwipeDown: return StartSigns{std::nullopt, -1};
    case G::swipeUpLeft: return StartSigns{-1, 1};
    case G::swipeUpRight: return StartSigns{1, 1};
    case G::swipeDownLeft: return StartSigns{-1, -1};
    case G::swipeDownRight: return StartSigns{1, -1};
    case G::holdSwipeLeft:
    case G::holdSwipeRight:
    case G::holdSwipeUp:
    case G::holdSwipeDown:
    case G::pinchIn:
    case G::continuePinchIn:
    case G::pinchOut:
    case G::doubleTap:
    case G::hold: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void TrackpadCornerPath::reset() {
  x_.reset();
  y_.reset();
}

void TrackpadCornerPath::update(Axis& axis, double value, double threshold) {
  const double delta = value - axis.anchor;
  if (axis.sign && static_cast<double>(*axis.sign) * delta > 0) {
    axis.anchor = value;
  } else if (std::fabs(delta) + 0.000000001 >= threshold) {
    // The tolerance lets a reversal of exactly the threshold count.
    axis.sign = delta >= 0 ? 1 : -1;
    axis.anchor = value;
  }
}

void TrackpadCornerPath::receive(const TrackpadContactFrame& frame, std::optional<TrackpadGesture> fallback,
                                 TrackpadSensitivity sensitivity) {
  const double threshold = 0.045 * distanceScale(sensitivity);
  if (!x_) {
    if (!fallback) return;
    auto signs = startSigns(*fallback);
    if (!signs) return;
    x_ = Axis{frame.x, signs->horizontal};
    y_ = Axis{frame.y, signs->vertical};
    return;
  }
  update(*x_, frame.x, threshold);
  if (y_) update(*y_, frame.y, threshold);
}

std::optional<TrackpadGesture> TrackpadCornerPath::selection() const {
  if (!x_ || !x_->sign) return std::nullopt;
  const bool left = *x_->sign < 0;
  if (!y_ || !y_->sign) return left ? TrackpadGesture::swipeLeft : TrackpadGesture::swipeRight;
  if (*y_->sign > 0) return left ? TrackpadGesture::swipeUpLeft : TrackpadGesture::swipeUpRight;
  return left ? TrackpadGesture::swipeDownLeft : TrackpadGesture::swipeDownRight;
}

}  // namespace corvane
