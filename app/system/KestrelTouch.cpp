#include "app/system/KestrelTouch.h"

#include <algorithm>
#include <cmath>

namespace corvane {

// ----- KestrelPointerFreeze -----

KestrelPointerFreeze::Environment KestrelPointerFreeze::defaultEnvironment(platform::EventSystem& events) {
  Environment env;
  env.warp = [&events](Point p) { events.warpCursor(p); };
  env.beginSuppression = [&events]() -> std::function<void()> {
    auto source = events.createSource(platform::EventSourceStateID::combinedSessionState);
    if (!source) return [] {};
    const double previous = source->localEventsSuppressionInterval();
    source->setLocalEventsSuppressionInterval(0.07);
    return [source, previous] { source->setLocalEventsSuppressionInterval(previous); };
  };
  return env;
}

void KestrelPointerFreeze::begin(Point origin) {
  end();
  origin_ = origin;
  if (environment_.beginSuppression) restoreSuppression_ = environment_.beginSuppression();
}

void KestrelPointerFreeze::hold() {
  if (origin_ && environment_.warp) environment_.warp(*origin_);
}

void KestrelPointerFreeze::end() {
  if (origin_ && environment_.warp) environment_.warp(*origin_);
  if (restoreSuppression_) restoreSuppression_();
  origin_.reset();
  restoreSuppression_ = nullptr;
}

// ----- KestrelTouchAnimator -----

namespace KestrelTouchDetail {
constexpr double kFrameInterval = 1.0 / 60;
double vectorLength(const WheelScrollAnimationVector& v) { return std::hypot(v.vertical, v.horizontal); }
}  // namespace KestrelTouchDetail

KestrelTouchAnimator::KestrelTouchAnimator(Post post, FrameDriverFactory makeDriver, bool pan)
    : post_(std::move(post)), makeDriver_(std::move(makeDriver)), pan_(pan) {}

KestrelTouchAnimator::~KestrelTouchAnimator() {
  *alive_ = false;
  if (driver_) driver_->invalidate();
}

void KestrelTouchAnimator::pauseDriver() {
  if (driver_) driver_->setPaused(true);
}

void KestrelTouchAnimator::postMomentumEnd() {
  post_({}, 0, 3);
  post_({}, 128, 0);
  post_({}, 8, 0);
}

void KestrelTouchAnimator::add(const WheelScrollAnimationVector& d, double t) {
  if (!std::isfinite(d.vertical) || !std::isfinite(d.horizontal) || !std::isfinite(t)) return;
  if (std::abs(d.vertical) < 1e-6 && std::abs(d.horizontal) < 1e-6) return;
  if (momentum_) stop();
  const bool wasRunning = animation_.isRunning();
  if (wasRunning && !pan_ &&
      (d.vertical * lastInput_.vertical < 0 || d.horizontal * lastInput_.horizontal < 0)) {
    stop();  // a zoom that changes direction ends
    return;
  }
  lastInput_ = d;
  finishing_ = false;
  animation_.add(d, t, pan_ ? 0.05 : 0.25,
                 pan_ ? KestrelTouchAnimation::Curve::linear : KestrelTouchAnimation::Curve::touch,
                 KestrelTouchDetail::kFrameInterval);
  if (!driver_ && makeDriver_) {
    std::weak_ptr<bool> alive = alive_;
    driver_ = makeDriver_([this, alive](double now) {
      if (auto a = alive.lock(); a && *a) tick(now);
    });
  }
  if (!driver_) {
    stop();
    return;
  }
  driver_->setPaused(false);
  if (!wasRunning) tick(t);
}

void KestrelTouchAnimator::tick(double t) {
  if (animation_.isRunning()) {
    if (!std::isfinite(t)) return;
  } else if (!(std::isfinite(t) && momentum_)) {
    return;
  }
  if (!momentum_) {
    auto frame = animation_.sample(t);
    if (!frame) return;
    if (frame->phase == 4) {
      if (!pan_ || finishing_) {
        end(t);
      } else {
        pauseDriver();
      }
      return;
    }
    if (pan_) {
      double dt = 1.0 / 60;
      if (previousTime_) {
        const double raw = t - *previousTime_;
        dt = std::isnan(raw) ? 1.0 / 240 : std::clamp(raw, 1.0 / 240, 0.16);
      }
      velocity_ = {frame->delta.vertical / dt, frame->delta.horizontal / dt};
      previousTime_ = t;
      lastMotionTime_ = t;
    }
    post_(frame->delta, started_ ? 2 : 1, 0);
    started_ = true;
    return;
  }
  Momentum& m = *momentum_;
  const double elapsed = std::max(t - m.start, 0.0);
  const double base = std::max(std::pow(m.speed, 0.3) - 9 * elapsed, 1.0);
  const double current = std::pow(base, 10.0 / 3);
  const double travelled = (std::pow(m.speed, 1.3) - std::pow(current, 1.3)) / 39;
  const double step = travelled - m.emitted;
  if (step > 0) {
    post_({m.direction.vertical * step, m.direction.horizontal * step}, 0, momentumStarted_ ? 2 : 1);
    momentumStarted_ = true;
  }
  if (current > 1.000001) {
    m.emitted = travelled;
    return;
  }
  if (momentumStarted_) postMomentumEnd();
  momentum_.reset();
  momentumStarted_ = false;
  pauseDriver();
}

void KestrelTouchAnimator::end(double t) {
  if (started_) post_({}, 4, 0);
  started_ = false;
  pauseDriver();
  const double speed = KestrelTouchDetail::vectorLength(velocity_);
  if (pan_ && finishing_ && t - lastMotionTime_ < 0.1 && speed > 1) {
    momentum_ = Momentum{t, speed, {velocity_.vertical / speed, velocity_.horizontal / speed}, 0};
    if (driver_) driver_->setPaused(false);
  }
  previousTime_.reset();
  velocity_ = {};
}

void KestrelTouchAnimator::stop() {
  animation_ = KestrelTouchAnimation();
  if (started_) post_({}, 8, 0);
  if (momentumStarted_) postMomentumEnd();
  momentum_.reset();
  momentumStarted_ = false;
  started_ = false;
  finishing_ = false;
  previousTime_.reset();
  velocity_ = {};
  lastInput_ = {};
  pauseDriver();
}

}  // namespace corvane
