#pragma once
// Mouse input turned into the phased dock-swipe steps that move between Spaces. The animator
// plays one short, display-paced swipe per `begin` (wheel notches); the sequence follows a swipe
// that a drag drives step by step. Neither posts events: each hands its steps to its owner's
// closure. Both repeat the final step 0.2 s and 0.5 s later, unless a newer swipe intervenes.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/system/FrameDriver.h"
#include "core/input/KestrelAnimations.h"

namespace corvane {

class KestrelDockSwipeAnimator final {
 public:
  KestrelDockSwipeAnimator(std::function<void(const KestrelDockSwipeAnimation::Frame&)> post,
                           FrameDriverFactory makeFrameDriver, EndScheduler scheduleEnd);
  ~KestrelDockSwipeAnimator();
  KestrelDockSwipeAnimator(const KestrelDockSwipeAnimator&) = delete;
  KestrelDockSwipeAnimator& operator=(const KestrelDockSwipeAnimator&) = delete;

  // Starts a swipe in the sign of `direction` at `time` (uptime); a swipe already running in
  // that direction goes on unchanged.
  void begin(double direction, double time);
  void stop();
  // The frame driver's callback.
  void frame(double time);

  bool isRunning() const { return animation_.isRunning(); }
  const FrameDriver* driver() const { return driver_.get(); }

 private:
  void scheduleEndRetries(const KestrelDockSwipeAnimation::Frame& frame);

  std::function<void(const KestrelDockSwipeAnimation::Frame&)> post_;
  FrameDriverFactory makeFrameDriver_;
  EndScheduler scheduleEnd_;
  std::unique_ptr<FrameDriver> driver_;
  KestrelDockSwipeAnimation animation_;
  double direction_ = 0;
  uint64_t generation_ = 0;
  std::vector<std::shared_ptr<platform::WorkItem>> endingRetries_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class KestrelDockSwipeSequence final {
 public:
  using Post = std::function<void(double progress, double velocity, int64_t phase, int64_t motion)>;
  KestrelDockSwipeSequence(Post post, EndScheduler scheduleEnd);
  ~KestrelDockSwipeSequence();
  KestrelDockSwipeSequence(const KestrelDockSwipeSequence&) = delete;
  KestrelDockSwipeSequence& operator=(const KestrelDockSwipeSequence&) = delete;

  void handle(int64_t motion, int64_t phase, double delta);
  void cancel();

  std::optional<int64_t> motion() const { return motion_; }
  double progress() const { return progress_; }

 private:
  Post post_;
  EndScheduler scheduleEnd_;
  double progress_ = 0;
  double lastDelta_ = 0;
  std::optional<int64_t> motion_;
  std::vector<std::shared_ptr<platform::WorkItem>> retries_;
  int64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
