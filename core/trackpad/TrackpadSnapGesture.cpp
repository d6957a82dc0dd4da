#include "core/trackpad/TrackpadSnapGesture.h"

#include <algorithm>
#include <cmath>

#include "core/trackpad/TrackpadContactLimits.h"

namespace corvane {

namespace {

using namespace trackpad_limits;

// Not scaled by the sensitivity, unlike the detent step.
constexpr double kPinchDistance = 0.075;
constexpr double kStep = 0.045;

bool snapInUnit(double v) { return v >= 0 && v <= 1; }

}  // namespace

void TrackpadSnapGesture::Detents::update(double value, double step) {
  if (!anchor) {
    anchor = value;
    return;
  }
  const double d = value - *anchor;
  if (!index) {
    if (std::fabs(d) < step) return;
    index = d >= 0 ? 4 : 0;  // the first movement jumps to the far end
    anchor = value;
    return;
  }
  const double n = std::floor((std::fabs(d) + 0.000000001) / step);
  if (n >= 1) {
    const int k = static_cast<int>(d >= 0 ? n : -n);
    index = std::clamp(*index + k, 0, 4);
    if (*index >= 1 && *index <= 3) {
      *anchor += k * step;  // stays on the detent grid
    } else {
      anchor = value;
    }
    return;
  }
  // Past an end the anchor follows, so one step back toward the middle always moves the index.
  if (*index == 4 && value > *anchor) anchor = value;
  if (*index == 0 && value < *anchor) anchor = value;
}

void TrackpadSnapGesture::receive(const TrackpadContactFrame& frame) {
  if (ended_ || cancelled_) return;
  if (origin_ && frame.device != origin_->device) return;
  if (!std::isfinite(frame.time) || !std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.span) ||
      frame.span < 0 || !snapInUnit(frame.x) || !snapInUnit(frame.y) || frame.count > 2 ||
      (lastTime_ && *lastTime_ > frame.time)) {
    cancelled_ = true;
    return;
  }
  lastTime_ = frame.time;
  if (!origin_) {
    if (frame.count != 2 || !(frame.span > kMinimumStartingSpan)) return;
    origin_ = frame;
  } else {
    if (frame.count != 2) {
      ended_ = true;
      return;
    }
    const double distance = std::hypot(frame.x - origin_->x, frame.y - origin_->y);
    const double w = std::fabs(std::log(std::max(kSpanFloor, frame.span) / origin_->span));
    if (w > kPinchSpanChange && distance < kPinchDistance) {
      cancelled_ = true;  // a pinch
      return;
    }
    if (w > kStillSpanChange || distance > kStillDistance) {
      moved_ = true;
    } else if (!moved_ && !held_ && frame.time - origin_->time >= kHoldTime) {
      held_ = true;
      if (!landscape_.primary.index) landscape_.primary.index = 2;
      if (!portrait_.primary.index) portrait_.primary.index = 2;
    }
  }
  const double step = kStep * distanceScale(sensitivity);
  landscape_.primary.update(frame.x, step);
  landscape_.secondary.update(-frame.y, step);
  portrait_.primary.update(-frame.y, step);
  portrait_.secondary.update(frame.x, step);
}

std::optional<TrackpadSnapLayout> TrackpadSnapGesture::selection(TrackpadSnapLayout::Axis axis) const {
  using Span = TrackpadSnapLayout::Span;
  using Band = TrackpadSnapLayout::Band;
  if (!origin_ || cancelled_) return std::nullopt;
  const Grid& grid = axis == TrackpadSnapLayout::Axis::horizontal ? landscape_ : portrait_;
  static constexpr Span spans[] = {Span::leadingThird, Span::leadingTwoThirds, Span::middleThird,
                                   Span::trailingTwoThirds, Span::trailingThird};
  static constexpr Band bands[] = {Band::leadingThird, Band::leadingTwoThirds, Band::middleThird,
                                   Band::trailingTwoThirds, Band::trailingThird};
  const auto& p = grid.primary.index;
  const auto& q = grid.secondary.index;
  if (p) return TrackpadSnapLayout(axis, spans[*p], q ? bands[*q] : Band::full);
  if (!q) return std::nullopt;
  if (*q == 0) return TrackpadSnapLayout::nearMaximize();
  return TrackpadSnapLayout(axis, Span::full, bands[*q]);
}

}  // namespace corvane
