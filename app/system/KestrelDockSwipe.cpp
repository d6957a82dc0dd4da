#include "app/system/KestrelDockSwipe.h"

#include <cmath>

namespace corvane {

namespace KestrelDockSwipeDetail {
constexpr double kFirstRetry = 0.2;
constexpr double kSecondRetry = 0.5;
constexpr double kFrameInterval = 1.0 / 60;
}  // namespace KestrelDockSwipeDetail

// ----- KestrelDockSwipeAnimator -----

KestrelDockSwipeAnimator::KestrelDockSwipeAnimator(std::function<void(const KestrelDockSwipeAnimation::Frame&)> post,
                                                   FrameDriverFactory makeFrameDriver, EndScheduler scheduleEnd)
    : post_(std::move(post)), makeFrameDriver_(std::move(makeFrameDriver)), scheduleEnd_(std::move(scheduleEnd)) {}

KestrelDockSwipeAnimator::~KestrelDockSwipeAnimator() {
  *alive_ = false;
  for (auto& item : endingRetries_) item->cancel();
  if (driver_) driver_->invalidate();
}

void KestrelDockSwipeAnimator::stop() {
  ++generation_;
  for (auto& item : endingRetries_) item->cancel();
  endingRetries_.clear();
  if (auto frame = animation_.cancel()) post_(*frame);
  if (driver_) driver_->setPaused(true);
}

void KestrelDockSwipeAnimator::begin(double direction, double time) {
  if (!std::isfinite(time) || direction == 0 || !std::isfinite(direction)) {
    stop();
    return;
  }
  const double newDirection = direction > 0 ? 1 : -1;
  if (animation_.isRunning() && direction_ == newDirection) return;
  stop();
  direction_ = newDirection;
  animation_.start(newDirection, time, KestrelDockSwipeDetail::kFrameInterval);
  if (!driver_ && makeFrameDriver_) {
    std::weak_ptr<bool> alive = alive_;
    driver_ = makeFrameDriver_([this, alive](double now) {
      if (auto a = alive.lock(); a && *a) frame(now);
    });
  }
  if (!driver_) {
    stop();
    return;
  }
  driver_->setPaused(false);
  frame(time);
}

void KestrelDockSwipeAnimator::frame(double time) {
  if (!animation_.isRunning()) return;
  auto sampled = animation_.sample(time);
  if (!sampled) return;
  post_(*sampled);
  if (!animation_.isRunning()) {
    if (driver_) driver_->setPaused(true);
    if (sampled->phase == 4) scheduleEndRetries(*sampled);
  }
}

void KestrelDockSwipeAnimator::scheduleEndRetries(const KestrelDockSwipeAnimation::Frame& frame) {
  if (!scheduleEnd_) return;
  const uint64_t generation = generation_;
  const KestrelDockSwipeAnimation::Frame repeat{frame.progress, frame.velocity, 4};
  std::weak_ptr<bool> alive = alive_;
  for (double delay : {KestrelDockSwipeDetail::kFirstRetry, KestrelDockSwipeDetail::kSecondRetry}) {
    const bool last = delay == KestrelDockSwipeDetail::kSecondRetry;
    endingRetries_.push_back(scheduleEnd_(delay, [this, alive, generation, repeat, last] {
      auto a = alive.lock();
      if (!a || !*a || generation_ != generation) return;
      post_(repeat);
      if (last) endingRetries_.clear();
    }));
  }
}

// ----- KestrelDockSwipeSequence -----

KestrelDockSwipeSequence::KestrelDockSwipeSequence(Post post, EndScheduler scheduleEnd)
    : post_(std::move(post)), scheduleEnd_(std::move(scheduleEnd)) {}

KestrelDockSwipeSequence::~KestrelDockSwipeSequence() {
  *alive_ = false;
  for (auto& item : retries_) item->cancel();
}

void KestrelDockSwipeSequence::cancel() {
  ++generation_;
  for (auto& item : retries_) item->cancel();
  retries_.clear();
  if (motion_) post_(progress_, 100 * lastDelta_, 8, *motion_);
  motion_.reset();
  progress_ = 0;
  lastDelta_ = 0;
}

void KestrelDockSwipeSequence::handle(int64_t motion, int64_t phase, double delta) {
  if (!std::isfinite(delta)) return;
  if (phase == 1) {
    cancel();
    motion_ = motion;
    progress_ = delta;
  } else if (phase == 2) {
    if (motion_ != motion || delta == 0) return;
    progress_ += delta;
  } else if (motion_ != motion) {
    return;
  }
  if (phase == 4 || phase == 8) {
    // Zero counts as not positive: a swipe whose last movement went back ends as cancelled.
    const bool backwards = (progress_ > 0) != (lastDelta_ > 0);
    const int64_t posted = phase == 8 || backwards ? 8 : 4;
    const double progress = progress_;
    const double velocity = 100 * lastDelta_;
    post_(progress, velocity, posted, motion);
    motion_.reset();
    if (scheduleEnd_) {
      const int64_t generation = generation_;
      std::weak_ptr<bool> alive = alive_;
      for (double delay : {KestrelDockSwipeDetail::kFirstRetry, KestrelDockSwipeDetail::kSecondRetry}) {
        const bool last = delay == KestrelDockSwipeDetail::kSecondRetry;
        retries_.push_back(scheduleEnd_(delay, [this, alive, generation, progress, velocity, posted, motion, last] {
          auto a = alive.lock();
          if (!a || !*a || generation_ != generation) return;
          post_(progress, velocity, posted, motion);
          if (last) retries_.clear();
        }));
      }
    }
    lastDelta_ = delta;
    return;
  }
  post_(progress_, 0, phase, motion);
  lastDelta_ = delta;
}

}  // namespace corvane
