#pragma once
// Gesture drags with a mouse button: the pointer freeze keeps the pointer where the drag began
// (with the local-event suppression shortened while it does), and the touch animator spreads
// each input delta over a short display-paced animation with began, changed and ended phases,
// and after a pan continues with a decaying momentum. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/system/FrameDriver.h"
#include "core/input/KestrelAnimations.h"

namespace corvane {

class KestrelPointerFreeze final {
 public:
  struct Environment {
    std::function<void(Point)> warp;
    // Changes the suppression interval and returns what restores it.
    std::function<std::function<void()>()> beginSuppression;
  };
  // Warps through the event system; suppression 0.07 s on a combined-session source.
  static Environment defaultEnvironment(platform::EventSystem& events);

  explicit KestrelPointerFreeze(Environment environment) : environment_(std::move(environment)) {}
  ~KestrelPointerFreeze() { end(); }
  KestrelPointerFreeze(const KestrelPointerFreeze&) = delete;
  KestrelPointerFreeze& operator=(const KestrelPointerFreeze&) = delete;

  void begin(Point origin);
  void hold();
  void end();
  std::optional<Point> origin() const { return origin_; }

 private:
  Environment environment_;
  std::optional<Point> origin_;
  std::function<void()> restoreSuppression_;
};

class KestrelTouchAnimator final {
 public:
  using Post = std::function<void(const WheelScrollAnimationVector& delta, int64_t phase, int64_t momentumPhase)>;
  KestrelTouchAnimator(Post post, FrameDriverFactory makeDriver, bool pan);
  ~KestrelTouchAnimator();
  KestrelTouchAnimator(const KestrelTouchAnimator&) = delete;
  KestrelTouchAnimator& operator=(const KestrelTouchAnimator&) = delete;

  void add(const WheelScrollAnimationVector& delta, double time);
  void end(double time);
  void stop();
  // The frame driver's callback.
  void tick(double time);

  // The owner marks the end of the pan input.
  void setFinishing(bool finishing) { finishing_ = finishing; }
  bool isAnimating() const { return animation_.isRunning(); }
  bool hasMomentum() const { return momentum_.has_value(); }
  const FrameDriver* driver() const { return driver_.get(); }

 private:
  struct Momentum {
    double start = 0;
    double speed = 0;
    WheelScrollAnimationVector direction;
    double emitted = 0;
  };
  void pauseDriver();
  void postMomentumEnd();

  Post post_;
  FrameDriverFactory makeDriver_;
  bool pan_;
  std::unique_ptr<FrameDriver> driver_;
  KestrelTouchAnimation animation_;
  bool started_ = false;
  bool finishing_ = false;
  std::optional<double> previousTime_;
  double lastMotionTime_ = 0;
  WheelScrollAnimationVector velocity_;
  WheelScrollAnimationVector lastInput_;
  std::optional<Momentum> momentum_;
  bool momentumStarted_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace corvane
