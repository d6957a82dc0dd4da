#include "app/actions/WheelScrollAnimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/actions/ActionExecutor.h"
#include "platform/Host.h"

namespace corvane {

using platform::Event;
using platform::EventField;

namespace WheelScrollAnimatorDetail {

constexpr double kZoomDivisor = 800;

class DisplayLinkDriver final : public WheelScrollFrameDriver {
 public:
  explicit DisplayLinkDriver(std::unique_ptr<platform::DisplayLink> link) : link_(std::move(link)) {}
  bool isPaused() const override { return link_->isPaused(); }
  void setPaused(bool paused) override { link_->setPaused(paused); }
  void invalidate() override { link_->invalidate(); }

 private:
  std::unique_ptr<platform::DisplayLink> link_;
};

std::optional<platform::Screen> screenUnderPointer(platform::Host& host) {
  auto& displays = host.displays();
  const Point pointer = displays.toBottomLeft(host.eventSystem().cursorPosition());
  for (const auto& screen : displays.screens())
    if (screen.frame.contains(pointer)) return screen;
  return displays.mainScreen();
}

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace WheelScrollAnimatorDetail

std::pair<double, double> scrollEventPointDeltas(const Event& e) {
  auto axis = [&](EventField point, EventField fixed, EventField line) {
    if (double p = e.doubleField(point); p != 0) return p;
    if (double f = e.doubleField(fixed); f != 0) return f * 10;
    return e.doubleField(line) * 10;
  };
  return {axis(EventField::scrollWheelEventPointDeltaAxis1, EventField::scrollWheelEventFixedPtDeltaAxis1,
               EventField::scrollWheelEventDeltaAxis1),
          axis(EventField::scrollWheelEventPointDeltaAxis2, EventField::scrollWheelEventFixedPtDeltaAxis2,
               EventField::scrollWheelEventDeltaAxis2)};
}

WheelScrollAnimator::WheelScrollAnimator(ActionExecutor& executor, FrameDriverFactory makeFrameDriver,
                                         std::function<std::optional<std::string>()> magnificationTarget)
    : executor_(executor),
      makeFrameDriver_(std::move(makeFrameDriver)),
      magnificationTarget_(std::move(magnificationTarget)) {
  if (!makeFrameDriver_)
    makeFrameDriver_ = [this](std::function<void()> onFrame) { return makeDisplayLinkFrameDriver(std::move(onFrame)); };
  if (!magnificationTarget_) magnificationTarget_ = [this] { return executor_.bundleIdentifierUnderPointer(); };
}

WheelScrollAnimator::~WheelScrollAnimator() {
  if (displayLink_) displayLink_->invalidate();
}

std::unique_ptr<WheelScrollFrameDriver> WheelScrollAnimator::makeDisplayLinkFrameDriver(std::function<void()> onFrame) {
  auto& host = executor_.host();
  if (!WheelScrollAnimatorDetail::screenUnderPointer(host) && host.displays().screens().empty()) return nullptr;
  auto link = host.dispatch().makeDisplayLink([onFrame = std::move(onFrame)](const platform::DisplayLinkFrame&) {
    onFrame();
  });
  link->setPaused(true);
  return std::make_unique<WheelScrollAnimatorDetail::DisplayLinkDriver>(std::move(link));
}

bool WheelScrollAnimator::addInput(const Event& event, const ScrollExperienceSettings& settings,
                                   const WheelScrollOutputOptions& options, double time) {
  if (!std::isfinite(time) || settings.smoothness == WheelSmoothness::off || options.wheelZoom) {
    cancel();
    return false;
  }
  const auto [v, h] = scrollEventPointDeltas(event);
  if (std::abs(v) < 1e-6 && std::abs(h) < 1e-6) return false;

  ModifierSet modifiers;
  for (const auto& member : ModifierSet::kMembers)
    if (event.flags() & member.eventFlagMask) modifiers.rawValue |= member.bit;

  if (settings != settings_ || options.inputMode != options_.inputMode ||
      options.magnification != options_.magnification || modifiers != modifiers_) {
    cancel();
  } else if (lastInputTime_) {
    const double gap = time - *lastInputTime_;
    const double limit = options.inputMode == WheelScrollInputMode::quick ? 0.2 : 0.16;
    if (gap < 0 || gap > limit) cancel();
  }
  // A reversing tick only stops the animation; its own distance is dropped.
  if (interpolator_.reverses(v, h)) {
    cancel();
    return true;
  }
  if (momentumStarted_) {
    postFrame(0, 0, 0, 3);
    momentumStarted_ = false;
    momentumHasPosted_ = false;
  }
  if (!interpolator_.isActive()) {
    clearResidues();
    followPointerDisplay();
  }
  settings_ = settings;
  options_ = options;
  options_.wheelZoom = false;
  modifiers_ = modifiers;
  const auto interval = recordInputInterval(time);
  const auto profile = WheelScrollAnimationProfile::resolved(settings.smoothness, interval, options_);
  interpolator_.add(v, h, time, profile.baseDuration, profile);
  lastInputTime_ = time;
  if (!displayLink_) {
    displayLink_ = makeFrameDriver_([this] { step(executor_.host().clock().uptime()); });
    if (!displayLink_) {
      cancel();
      return false;
    }
  }
  displayLink_->setPaused(false);
  return true;
}

std::optional<double> WheelScrollAnimator::recordInputInterval(double time) {
  if (!lastInputTime_) return std::nullopt;
  const double interval = std::clamp(time - *lastInputTime_, 0.001, 0.16);
  intervals_[static_cast<size_t>(intervalIndex_)] = interval;
  intervalIndex_ = (intervalIndex_ + 1) % 3;
  intervalCount_ = std::min(intervalCount_ + 1, 3);
  return (intervals_[0] + intervals_[1] + intervals_[2]) / intervalCount_;
}

void WheelScrollAnimator::clearResidues() {
  verticalResidue_ = horizontalResidue_ = verticalBias_ = horizontalBias_ = 0;
  lineVerticalResidue_ = lineHorizontalResidue_ = lineVerticalBias_ = lineHorizontalBias_ = 0;
}

void WheelScrollAnimator::followPointerDisplay() {
  const auto screen = WheelScrollAnimatorDetail::screenUnderPointer(executor_.host());
  const std::optional<platform::DisplayID> number = screen ? screen->number : std::nullopt;
  if (displayID_ && number != displayID_ && displayLink_) {
    displayLink_->invalidate();
    displayLink_.reset();
  }
  displayID_ = number;
}

int64_t WheelScrollAnimator::takeWholeUnits(double& residue, double& bias) {
  if (std::abs(residue) <= 1e-9) return 0;
  if (bias == 0) bias = residue > 0 ? 1 : -1;
  const double n = bias > 0 ? std::floor(residue + 1e-9) : std::ceil(residue - 1e-9);
  residue -= n;
  return static_cast<int64_t>(std::clamp(n, -1e9, 1e9));
}

void WheelScrollAnimator::step(double t) {
  if (!displayLink_ || displayLink_->isPaused()) return;
  const auto due = interpolator_.sample(t);
  verticalResidue_ += due.vertical;
  horizontalResidue_ += due.horizontal;
  const int64_t iv = takeWholeUnits(verticalResidue_, verticalBias_);
  const int64_t ih = takeWholeUnits(horizontalResidue_, horizontalBias_);
  if (iv != 0 || ih != 0) {
    if (options_.sendsGesturePhases(settings_)) {
      const bool momentum = interpolator_.isInMomentumPhase();
      auto postMomentum = [&] {
        postFrame(iv, ih, 0, momentumHasPosted_ ? 2 : 1);
        momentumHasPosted_ = true;
      };
      if (gestureStarted_ && !momentum) {
        postFrame(iv, ih, 2, 0);
      } else if (gestureStarted_) {
        postFrame(0, 0, 4, 0);
        gestureStarted_ = false;
        momentumStarted_ = true;
        postMomentum();
      } else if (momentumStarted_) {
        if (momentum) postMomentum();
        else postFrame(iv, ih, 2, 0);
      } else {
        postFrame(iv, ih, 1, 0);
        gestureStarted_ = true;
      }
    } else {
      postFrame(iv, ih, 0, 0);
    }
  }
  if (!interpolator_.isActive()) {
    finishPhases();
    if (displayLink_) displayLink_->setPaused(true);
  }
}

void WheelScrollAnimator::postFrame(int64_t v, int64_t h, int64_t scrollPhase, int64_t momentumPhase) {
  if (options_.magnification) {
    const double amount = static_cast<double>(v + h) / WheelScrollAnimatorDetail::kZoomDivisor;
    const auto zoom = MappingAction::zoom(ZoomAction::pinchZoomIn);
    const bool began = !gestureStarted_;
    executor_.postZoomGesture(zoom, began ? 1 : 2, amount, false);
    if (began && WheelMagnificationActivationPolicy::needsActivation(magnificationTarget_()))
      executor_.postZoomGesture(zoom, 2, WheelMagnificationActivationPolicy::initialChangedAmount(amount), false);
    gestureStarted_ = true;
    return;
  }
  lineVerticalResidue_ += static_cast<double>(v) / 10;
  lineHorizontalResidue_ += static_cast<double>(h) / 10;
  const int64_t lv = takeWholeUnits(lineVerticalResidue_, lineVerticalBias_);
  const int64_t lh = takeWholeUnits(lineHorizontalResidue_, lineHorizontalBias_);
  const int32_t cv = WheelScrollAnimatorDetail::clamp32(v);
  const int32_t ch = WheelScrollAnimatorDetail::clamp32(h);
  if (cv == 0 && ch == 0 && scrollPhase == 0 && momentumPhase == 0) return;

  auto& events = executor_.host().eventSystem();
  auto e = events.createScrollWheelEvent(nullptr, platform::ScrollEventUnit::pixel, 2, cv, ch, 0);
  if (!e) return;
  e->setIntegerField(EventField::scrollWheelEventDeltaAxis1, lv);
  e->setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, cv);
  e->setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, static_cast<double>(lv));
  e->setIntegerField(EventField::scrollWheelEventDeltaAxis2, lh);
  e->setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, ch);
  e->setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis2, static_cast<double>(lh));
  e->setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
  e->setIntegerField(EventField::scrollWheelEventScrollPhase, scrollPhase);
  e->setIntegerField(EventField::scrollWheelEventMomentumPhase, momentumPhase);
  e->setFlags(ActionExecutor::eventFlags(modifiers_));

  std::optional<Event> gesture;
  if (scrollPhase != 0) {
    e->setIntegerField(EventField::scrollWheelEventPhaseFlag, 1);
    gesture = ActionExecutor::scrollGestureEvent(events, *e, scrollPhase, cv, ch);
  } else if (momentumPhase != 0) {
    e->setIntegerField(EventField::scrollWheelEventPhaseFlag, 1);
  }
  auto send = [&](Event& event) {
    if (executor_.scrollEventObserver) executor_.scrollEventObserver(event);
    else executor_.post(std::move(event), platform::EventTapLocation::hid);
  };
  send(*e);
  if (gesture) send(*gesture);
}

void WheelScrollAnimator::finishPhases() {
  if (!gestureStarted_ && !momentumStarted_) return;
  if (options_.magnification) {
    executor_.postZoomGesture(MappingAction::zoom(ZoomAction::pinchZoomIn), 4, 0, true);
  } else {
    if (gestureStarted_) postFrame(0, 0, 4, 0);
    postFrame(0, 0, 0, 3);
    postFrame(0, 0, 128, 0);
    postFrame(0, 0, 8, 0);
  }
  gestureStarted_ = momentumStarted_ = momentumHasPosted_ = false;
}

void WheelScrollAnimator::cancel() {
  finishPhases();
  interpolator_.cancel();
  clearResidues();
  lastInputTime_.reset();
  intervals_ = {0, 0, 0};
  intervalCount_ = intervalIndex_ = 0;
  if (displayLink_) displayLink_->setPaused(true);
}

void WheelScrollAnimator::reset() {
  cancel();
  if (displayLink_) displayLink_->invalidate();
  displayLink_.reset();
  displayID_.reset();
}

}  // namespace corvane
