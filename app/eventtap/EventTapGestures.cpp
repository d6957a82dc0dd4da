// The gesture animators the engine drives (dock swipes of the wheel and of pointer drags, the
// content zoom and rotation of the wheel, the pointer pan) and the endings of the directional
// drags and native wheel gestures, with the pointer freeze that holds the cursor meanwhile.
#include <algorithm>
#include <cmath>

#include "app/eventtap/EventTapEngine.h"
#include "app/nativebridge/SystemBridges.h"
#include "app/system/FrameDriver.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "core/config/CanvasPan.h"
#include "core/input/KestrelAnimations.h"

namespace corvane {

namespace eventtap_gestures {

// Each animator's output holds the engine weakly: after the engine is gone a frame posts nothing.
template <class F>
auto weakly(const std::shared_ptr<EventTapEngine*>& self, F body) {
  return [weak = std::weak_ptr<EventTapEngine*>(self), body](auto&&... args) {
    auto strong = weak.lock();
    if (strong && *strong != nullptr) body(**strong, args...);
  };
}

}  // namespace eventtap_gestures

KestrelDockSwipeAnimator& EventTapEngine::desktopWheelAnimator() {
  if (!desktopWheelAnimator_) {
    desktopWheelAnimator_ = std::make_unique<KestrelDockSwipeAnimator>(
        eventtap_gestures::weakly(self_,
                                  [](EventTapEngine& e, const KestrelDockSwipeAnimation::Frame& f) {
                                    if (e.ports_.actions != nullptr) {
                                      e.ports_.actions->postDockSwipeDelta(f.phase, f.progress, f.velocity);
                                    }
                                  }),
        screenFrameDriverFactory(host_, true), mainQueueEndScheduler(host_));
  }
  return *desktopWheelAnimator_;
}

KestrelDockSwipeAnimator& EventTapEngine::spacesWheelAnimator() {
  if (!spacesWheelAnimator_) {
    spacesWheelAnimator_ = std::make_unique<KestrelDockSwipeAnimator>(
        eventtap_gestures::weakly(self_,
                                  [](EventTapEngine& e, const KestrelDockSwipeAnimation::Frame& f) {
                                    if (e.ports_.actions != nullptr) {
                                      e.ports_.actions->postDockSwipe(f.phase, 1, -f.progress, -f.velocity);
                                    }
                                  }),
        screenFrameDriverFactory(host_, true), mainQueueEndScheduler(host_));
  }
  return *spacesWheelAnimator_;
}

KestrelTouchAnimator& EventTapEngine::contentWheelAnimator() {
  if (!contentWheelAnimator_) {
    contentWheelAnimator_ = std::make_unique<KestrelTouchAnimator>(
        eventtap_gestures::weakly(self_,
                                  [](EventTapEngine& e, const WheelScrollAnimationVector& v, int64_t phase, int64_t) {
                                    if (e.ports_.actions != nullptr) {
                                      e.ports_.actions->postZoomGesture(e.contentWheelAction_, phase, v.vertical);
                                    }
                                  }),
        screenFrameDriverFactory(host_, true), false);
  }
  return *contentWheelAnimator_;
}

KestrelTouchAnimator& EventTapEngine::pointerPanAnimator() {
  if (!pointerPanAnimator_) {
    pointerPanAnimator_ = std::make_unique<KestrelTouchAnimator>(
        eventtap_gestures::weakly(self_,
                                  [](EventTapEngine& e, const WheelScrollAnimationVector& v, int64_t phase,
                                     int64_t momentum) { e.postPointerPanFrame(v, phase, momentum); }),
        screenFrameDriverFactory(host_, true), true);
  }
  return *pointerPanAnimator_;
}

KestrelDockSwipeSequence& EventTapEngine::pointerDockGesture() {
  if (!pointerDockGesture_) {
    pointerDockGesture_ = std::make_unique<KestrelDockSwipeSequence>(
        eventtap_gestures::weakly(self_,
                                  [](EventTapEngine& e, double delta, double velocity, int64_t phase, int64_t kind) {
                                    if (e.ports_.actions != nullptr) {
                                      e.ports_.actions->postDockSwipe(phase, static_cast<int>(kind), delta, velocity);
                                    }
                                  }),
        mainQueueEndScheduler(host_));
  }
  return *pointerDockGesture_;
}

KestrelPointerFreeze& EventTapEngine::gesturePointerFreeze() {
  if (!gesturePointerFreeze_) {
    gesturePointerFreeze_ = std::make_unique<KestrelPointerFreeze>(KestrelPointerFreeze::defaultEnvironment(events_));
  }
  return *gesturePointerFreeze_;
}

void EventTapEngine::postPointerPanFrame(const WheelScrollAnimationVector& delta, int64_t phase, int64_t momentumPhase) {
  const auto [v, h] = panSteps_.take(delta, phase);
  if (ports_.actions != nullptr) ports_.actions->postPanScroll(v, h, phase, momentumPhase, panOrigin_, panInvertedFromDevice_);
}

// ---------------------------------------------------------------- directional drags

void EventTapEngine::beginDockMotionLocked(ActiveDirectionalDrag& drag, ButtonPressKind direction) {
  drag.dockMotion = direction == ButtonPressKind::dragLeft || direction == ButtonPressKind::dragRight ? 1 : 2;
  auto screen = screenUnderPoint(host_.displays(), events_.cursorPosition());
  if (!screen) return;
  drag.dockWidth = screen->frame.width;
  drag.dockHeight = screen->frame.height;
  if (screen->number) {
    drag.dockSpaces = static_cast<int64_t>(NBDockSpaceCount(*screen->number, host_.displays(), ports_.managedSpaces.get()));
  }
}

void EventTapEngine::applyDirectionalDragMotionLocked(ActiveDirectionalDrag& drag, int64_t phase, double dx,
                                                      double dy) {
  const MappingAction& action = drag.mapping.action;
  if (drag.dockMotion) {
    const double progress = KestrelDragPolicy::progress(-dx, dy, *drag.dockMotion == 1, drag.dockWidth,
                                                        drag.dockHeight, drag.dockSpaces);
    pointerDockGesture().handle(*drag.dockMotion, phase, progress);
    return;
  }
  if (drag.stepping) {
    if (ports_.actions != nullptr) ports_.actions->stepApplicationSwitcher(action, phase);
    return;
  }
  if (const auto* scroll = action.getIf<MappingAction::ConfiguredScroll>();
      scroll != nullptr && scroll->value.direction == ScrollDirection::autoDirection) {
    WheelScrollAnimationVector amount;
    if (drag.usesKestrelPan) {
      const double sign = drag.naturalPan ? 1 : -1;
      amount = {dy * sign, dx * sign};
    } else {
      const ScrollMotionVector v = motionVector(scroll->value, std::llround(dx), std::llround(dy));
      amount = {v.vertical, v.horizontal};
    }
    pointerPanAnimator().add(amount, host_.clock().uptime());
    return;
  }
  const double amount = MouseGestureMotionPolicy::amount(action, drag.mapping.trigger.pressKind, dx, dy);
  if ((amount != 0 || phase == kPhaseBegan) && ports_.actions != nullptr) {
    ports_.actions->postZoomGesture(action, phase, amount);
  }
}

void EventTapEngine::endDirectionalGestureLocked(const ActiveDirectionalDrag& drag) {
  const int64_t phase = nativeGestureEndingPhase_;
  if (drag.dockMotion) {
    pointerDockGesture().handle(*drag.dockMotion, phase, 0);
    return;
  }
  if (drag.stepping) {
    if (ports_.actions != nullptr) ports_.actions->stepApplicationSwitcher(drag.mapping.action, phase);
    return;
  }
  if (drag.mapping.action.is<MappingAction::ConfiguredScroll>()) {
    KestrelTouchAnimator& pan = pointerPanAnimator();
    if (phase == kPhaseCancelled) {
      pan.stop();
    } else {
      pan.setFinishing(true);
      if (!pan.isAnimating()) pan.end(host_.clock().uptime());
    }
    return;
  }
  if (ports_.actions != nullptr) ports_.actions->postZoomGesture(drag.mapping.action, phase, 0);
}

// Clears the drag and ends its synthetic gesture with the ending phase in force.
void EventTapEngine::endDirectionalDragLocked() {
  if (!activeDirectionalDrag_) return;
  ActiveDirectionalDrag ended = std::move(*activeDirectionalDrag_);
  activeDirectionalDrag_.reset();
  if (ended.dockMotion || ended.continuous || ended.stepping) {
    endDirectionalGestureLocked(ended);
    if (gesturePointerFreeze_) gesturePointerFreeze_->end();
  }
  updateDirectionalMotionDemandLocked();
}

void EventTapEngine::stopGestureAnimators() {
  if (desktopWheelAnimator_) desktopWheelAnimator_->stop();
  if (spacesWheelAnimator_) spacesWheelAnimator_->stop();
  if (contentWheelAnimator_) contentWheelAnimator_->stop();
  if (pointerPanAnimator_) pointerPanAnimator_->stop();
  if (pointerDockGesture_) pointerDockGesture_->cancel();
}

void EventTapEngine::endPointerAndWheelGesturesLocked() {
  nativeGestureEndingPhase_ = kPhaseCancelled;
  setActiveNativeWheelLocked(std::nullopt);
  stopGestureAnimators();
  endDirectionalDragLocked();
  nativeGestureEndingPhase_ = kPhaseEnded;
}

// A released button ends the native wheel gesture and the held-button wheel preset it led.
void EventTapEngine::endButtonWheelSessionsLocked(int button, const std::optional<std::string>& deviceID) {
  if (activeNativeWheel_ && activeNativeWheel_->button == button && deviceID &&
      activeNativeWheel_->sourceDeviceID == *deviceID) {
    setActiveNativeWheelLocked(std::nullopt);
  }
  endWheelPresetLeaderLocked(button, deviceID);
}

bool EventTapEngine::hasNativeWheelGesture() const {
  std::scoped_lock guard(lock_);
  return activeNativeWheel_.has_value();
}

bool EventTapEngine::hasDirectionalDrag() const {
  std::scoped_lock guard(lock_);
  return activeDirectionalDrag_.has_value();
}

}  // namespace corvane
