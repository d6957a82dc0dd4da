#include "core/trackpad/TrackpadGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "core/trackpad/TrackpadContactLimits.h"

namespace corvane {

namespace {

using namespace trackpad_limits;  // kPinchSpanChange is scaled here

// Distances in normalised surface units, times in seconds. "Scaled" ones are multiplied by the
// sensitivity's distance scale.
constexpr double kPinchDistanceLimit = 0.075;      // scaled
constexpr double kContinuedPinch = -0.55;          // scaled
constexpr double kContinuedPinchHolding = -0.45;   // scaled, while already continuing
constexpr double kSwipeDistance = 0.045;           // scaled
constexpr double kDiagonalComponent = 0.032;       // scaled
constexpr double kDiagonalRatio = 0.48;
constexpr double kContinuedSwipe = 0.14;           // scaled
constexpr double kContinuedSwipeHolding = 0.11;    // scaled, while already continuing
constexpr double kTapTime = 0.24;
constexpr double kDoubleTapInterval = 0.34;

}  // namespace

void TrackpadGestureRecognizer::reset() {
  origin_.reset();
  last_.reset();
  held_ = false;
  candidate_.reset();
  blockedDevice_.reset();
  tapTime_.reset();
  tapEligible_ = true;
  cornerPath_.reset();
}

std::vector<TrackpadGestureRecognizer::Update> TrackpadGestureRecognizer::receive(const TrackpadContactFrame& frame) {
  if (!std::isfinite(frame.time) || !std::isfinite(frame.x) || !std::isfinite(frame.y) ||
      !std::isfinite(frame.span)) {
    reset();
    return {Update::cancelled()};
  }
  if (blockedDevice_) {
    if (frame.device == *blockedDevice_ && frame.count == 0) blockedDevice_.reset();
    return {};
  }
  if (origin_ && frame.device != origin_->device) return {};
  if (last_ && last_->time > frame.time) {
    reset();
    return {Update::cancelled()};
  }
  if (frame.count >= 3) {
    const bool following = origin_.has_value();
    cornerPath_.reset();
    origin_.reset();
    last_.reset();
    candidate_.reset();
    tapTime_.reset();
    blockedDevice_ = frame.device;
    if (following) return {Update::cancelled()};
    return {};
  }
  if (!origin_) {
    if (frame.count == 2 && frame.span > kMinimumStartingSpan) {
      origin_ = frame;
      last_ = frame;
      held_ = false;
      candidate_.reset();
      tapEligible_ = true;
      cornerPath_.reset();
      return {Update::began()};
    }
    return {};
  }
  if (frame.count <= 1) {
    const double elapsed = frame.time - origin_->time;
    std::optional<TrackpadGesture> result;
    if (!candidate_ && tapEligible_ && elapsed >= 0 && elapsed < kTapTime) {
      if (tapTime_ && frame.time - *tapTime_ < kDoubleTapInterval) {
        result = TrackpadGesture::doubleTap;
        tapTime_.reset();
      } else {
        tapTime_ = frame.time;
      }
    } else {
      tapTime_.reset();
      result = candidate_;
    }
    origin_.reset();
    last_.reset();
    candidate_.reset();
    // The remaining contact must not start or continue anything until all contacts lift.
    if (frame.count == 1) blockedDevice_ = frame.device;
    return {Update::ended(result)};
  }

  last_ = frame;
  std::optional<TrackpadGesture> result = classify(frame);
  if (!result || result == candidate_) return {};
  candidate_ = result;
  return {Update::preview(*result)};
}

std::optional<TrackpadGesture> TrackpadGestureRecognizer::classify(const TrackpadContactFrame& frame) {
  using G = TrackpadGesture;
  const double s = distanceScale(sensitivity);
  // Always measured from the origin frame, never from the previous one.
  const double dx = frame.x - origin_->x;
  const double dy = frame.y - origin_->y;
  const double distance = std::hypot(dx, dy);
  const double w = std::log(std::max(kSpanFloor, frame.span) / origin_->span);

  if (distance > kStillDistance || std::fabs(w) > kStillSpanChange) tapEligible_ = false;

  std::optional<G> result;
  const bool continuingPinch = candidate_ == G::continuePinchIn;
  if (distance < kPinchDistanceLimit * s && (std::fabs(w) > kPinchSpanChange * s || continuingPinch)) {
    if (w < 0 || (continuingPinch && w <= kPinchSpanChange * s)) {
      const double threshold = (continuingPinch ? kContinuedPinchHolding : kContinuedPinch) * s;
      result = w <= threshold ? G::continuePinchIn : G::pinchIn;
    } else {
      result = G::pinchOut;
    }
  } else if (distance >= kSwipeDistance * s) {
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    if (held_) {
      if (ax > ay) {
        result = dx < 0 ? G::holdSwipeLeft : G::holdSwipeRight;
      } else {
        result = dy < 0 ? G::holdSwipeDown : G::holdSwipeUp;
      }
    } else if (ax > kDiagonalComponent * s && ay > kDiagonalComponent * s &&
               std::min(ax, ay) / std::max(ax, ay) > kDiagonalRatio) {
      if (dy > 0) {
        result = dx < 0 ? G::swipeUpLeft : G::swipeUpRight;
      } else {
        result = dx < 0 ? G::swipeDownLeft : G::swipeDownRight;
      }
    } else if (ax > ay) {
      result = dx < 0 ? G::swipeLeft : G::swipeRight;
    } else {
      const bool continuing = (candidate_ == G::continueSwipeUp && dy > 0) || (candidate_ == G::continueSwipeDown && dy < 0);
      const double t = continuing ? kContinuedSwipeHolding : kContinuedSwipe;
      if (ay >= t * s) {
        result = dy < 0 ? G::continueSwipeDown : G::continueSwipeUp;
      } else {
        result = dy < 0 ? G::swipeDown : G::swipeUp;
      }
    }
  } else if (distance < kStillDistance && tapEligible_ && std::fabs(w) < kStillSpanChange &&
             frame.time - origin_->time >= kHoldTime) {
    held_ = true;
    result = G::hold;
  }

  if (held_ || result == G::pinchIn || result == G::continuePinchIn || result == G::pinchOut) {
    cornerPath_.reset();
  } else {
    cornerPath_.receive(frame, result, sensitivity);
    if (continuousWindowCorners) {
      if (auto corner = cornerPath_.selection()) result = corner;
    }
  }
  return result;
}

}  // namespace corvane
