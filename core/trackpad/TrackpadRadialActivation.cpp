#include "core/trackpad/TrackpadRadialActivation.h"

#include <algorithm>
#include <cmath>

#include "core/trackpad/TrackpadContactLimits.h"

namespace corvane {

namespace {

using namespace trackpad_limits;

// Fixed, not scaled by the sensitivity.
constexpr double kCentroidMovement = 0.012;
constexpr double kSpanChange = 0.08;
constexpr double kRestingAreaRatio = 3;
constexpr double kRestingSeparation = 0.2;

}  // namespace

TrackpadRadialActivation::TrackpadRadialActivation(int requiredContacts)
    : requiredContacts_(requiredContacts == 4 ? 4 : 3) {}

TrackpadRadialActivation::State TrackpadRadialActivation::state() const {
  if (blocked_) return State::blocked;
  if (activated_) return State::activated;
  if (candidateTime_) return State::confirming;
  if (device_) return State::forming;
  return State::idle;
}

void TrackpadRadialActivation::reset() { *this = TrackpadRadialActivation(requiredContacts_); }

void TrackpadRadialActivation::cancel() {
  if (device_) blocked_ = true;
}

bool TrackpadRadialActivation::receive(const TrackpadContactFrame& frame) {
  if (device_ && *device_ != frame.device) return false;
  if (!std::isfinite(frame.time) || frame.count < 0) {
    blocked_ = true;
    device_ = frame.device;
    return false;
  }
  if (frame.count == 0) {
    reset();
    return false;
  }
  if (!device_) {
    device_ = frame.device;
    started_ = frame.time;
  }
  if (blocked_ || activated_) return false;

  if (frame.count > requiredContacts_) {
    blocked_ = true;
    return false;
  }
  const bool valid = std::isfinite(frame.x) && std::isfinite(frame.y) && frame.x >= 0 && frame.x <= 1 &&
                     frame.y >= 0 && frame.y <= 1 && std::isfinite(frame.span) && frame.span >= 0 &&
                     std::isfinite(frame.largestContactAreaRatio) && std::isfinite(frame.lowerContactSeparation);
  if (!valid) {
    blocked_ = true;
    return false;
  }
  // A lifted finger or time running backwards ends this touch's chance.
  if (last_ && (frame.time < last_->time || frame.count < last_->count)) {
    blocked_ = true;
    return false;
  }

  last_ = frame;
  if (!candidateTime_ && frame.time - *started_ > formationWindow) {
    blocked_ = true;
    return false;
  }
  if (!phaseOrigin_ || phaseOrigin_->count != frame.count) {
    phaseOrigin_ = frame;  // a new finger restarts the stillness measurement
  } else {
    const double d = std::hypot(frame.x - phaseOrigin_->x, frame.y - phaseOrigin_->y);
    if (frame.count != 1 && phaseOrigin_->span > 0 &&
        std::fabs(std::log(std::max(kSpanFloor, frame.span) / phaseOrigin_->span)) > kSpanChange) {
      blocked_ = true;
    } else if (d > kCentroidMovement) {
      blocked_ = true;
    }
    if (blocked_) return false;
  }
  if (frame.count == requiredContacts_) {
    if (frame.largestContactAreaRatio >= kRestingAreaRatio && frame.lowerContactSeparation >= kRestingSeparation) {
      blocked_ = true;
      return false;
    }
    if (!candidateTime_) {
      candidateTime_ = frame.time;
    } else if (frame.time - *candidateTime_ >= confirmationDuration) {
      activated_ = true;
      return true;
    }
  }
  return false;
}

}  // namespace corvane
