// Scroll, dock-swipe and magnification output, and the screen-zoom session.
#include <cmath>
#include <limits>

#include "app/actions/ActionExecutor.h"
#include "app/nativebridge/SyntheticGestureEvents.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/WheelScrollCadence.h"
#include "platform/Host.h"

namespace corvane {

using platform::Event;
using platform::EventField;
using platform::EventTapLocation;
using platform::EventType;

namespace ActionExecutorGestures {

int32_t clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

constexpr double kGestureScrollFactor = 1.67;
constexpr uint16_t kEqualsKey = 24;
constexpr uint16_t kMinusKey = 27;
constexpr uint16_t kZeroKey = 29;
constexpr double kZoomOutSpacing = 0.05;

bool isPinch(const MappingAction& action) {
  const auto* zoom = action.getIf<MappingAction::Zoom>();
  return zoom && (zoom->value == ZoomAction::pinchZoomIn || zoom->value == ZoomAction::pinchZoomOut);
}

bool isRotation(const MappingAction& action) {
  const auto* control = action.getIf<MappingAction::SystemControl>();
  return control && (control->value == SystemControlAction::rotateLeft ||
                     control->value == SystemControlAction::rotateRight);
}

}  // namespace ActionExecutorGestures

std::optional<Event> ActionExecutor::scrollGestureEvent(platform::EventSystem& events, const Event& scroll,
                                                        int64_t phase, double vertical, double horizontal) {
  using ActionExecutorGestures::kGestureScrollFactor;
  auto g = events.createEvent(nullptr);
  if (!g) return std::nullopt;
  g->setIntegerField(EventField::eventType, 29);
  g->setIntegerField(EventField::gestureHIDType, 6);
  g->setIntegerField(EventField::gesturePhase, phase);
  g->setDoubleField(EventField::gestureScrollX, horizontal * kGestureScrollFactor);
  g->setDoubleField(EventField::gestureScrollY, vertical * kGestureScrollFactor);
  g->setTimestamp(scroll.timestamp());
  g->setFlags(scroll.flags());
  return g;
}

void ActionExecutor::postLineScroll(int64_t vertical, int64_t horizontal, ModifierSet modifiers) {
  if (vertical == 0 && horizontal == 0) return;
  auto e = host_.eventSystem().createScrollWheelEvent(nullptr, platform::ScrollEventUnit::line, 2,
                                                      ActionExecutorGestures::clamp32(vertical),
                                                      ActionExecutorGestures::clamp32(horizontal), 0);
  if (e) e->setFlags(eventFlags(modifiers));
  post(std::move(e), EventTapLocation::hid);
}

void ActionExecutor::postScrollOrObserve(Event event, std::optional<Point> location) {
  if (location) event.setLocation(*location);
  if (scrollEventObserver) {
    scrollEventObserver(event);
    return;
  }
  post(std::move(event), EventTapLocation::hid);
}

void ActionExecutor::postConfiguredScroll(int64_t vertical, int64_t horizontal, int64_t scrollPhase,
                                          int64_t momentumPhase, std::optional<Point> location, int phaseFlagMode) {
  if (nativeGestureObserver) {
    ScrollSpec spec;
    spec.direction = ScrollDirection::autoDirection;
    spec.mode = ScrollMode::acceleration;
    spec.acceleration = 0.3125;
    spec.sensitivity = 0;
    spec.behavior = ScrollBehavior::verticalAndHorizontal;
    spec.inputMode = ScrollInputMode::mouse;
    spec.speed = 4.02;
    spec.reverseDirection = false;
    nativeGestureObserver(MappingAction::configuredScroll(spec), static_cast<double>(horizontal),
                          static_cast<double>(vertical), scrollPhase);
    return;
  }
  const int32_t v = ActionExecutorGestures::clamp32(vertical);
  const int32_t h = ActionExecutorGestures::clamp32(horizontal);
  if (v == 0 && h == 0 && scrollPhase == 0 && momentumPhase == 0) return;
  auto& events = host_.eventSystem();
  auto e = events.createScrollWheelEvent(nullptr, platform::ScrollEventUnit::pixel, 2, v, h, 0);
  if (!e) return;
  e->setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
  e->setIntegerField(EventField::scrollWheelEventScrollPhase, scrollPhase);
  e->setIntegerField(EventField::scrollWheelEventMomentumPhase, momentumPhase);
  e->setFlags(0);
  if (phaseFlagMode == 2) {
    if (scrollPhase != 0 || momentumPhase != 0) e->setIntegerField(EventField::scrollWheelEventPhaseFlag, 1);
  } else {
    e->setIntegerField(EventField::scrollWheelEventPhaseFlag, phaseFlagMode);
  }
  std::optional<Event> gesture;
  if (scrollPhase != 0) gesture = scrollGestureEvent(events, *e, scrollPhase, v, h);
  postScrollOrObserve(std::move(*e), location);
  if (gesture) postScrollOrObserve(std::move(*gesture), location);
}

void ActionExecutor::postDockSwipe(int64_t phase, int kind, double progress, double velocity) {
  if (nativeGestureObserver) {
    nativeGestureObserver(MappingAction::missionControl(kind == 1 ? MissionControlAction::moveLeftSpace
                                                                  : MissionControlAction::missionControl),
                          progress, velocity, phase);
    return;
  }
  for (auto& e : makeDockSwipeGestureEvents(host_.eventSystem(), phase, kind, progress, velocity)) {
    post(std::move(e), EventTapLocation::hid);
  }
}

void ActionExecutor::postDockSwipeDelta(int64_t phase, double progress, double velocity) {
  if (nativeGestureObserver) {
    nativeGestureObserver(MappingAction::systemControl(SystemControlAction::revealDesktop), progress, velocity, phase);
    return;
  }
  for (auto& e : makeDockSwipeGestureEvents(host_.eventSystem(), phase, 3, -progress, -velocity)) {
    post(std::move(e), EventTapLocation::hid);
  }
}

void ActionExecutor::repostScrollEvent(const Event& incoming) {
  auto& events = host_.eventSystem();
  std::optional<Event> e;
  {
    auto source = events.createSource(platform::EventSourceStateID::privateState);
    e = events.createScrollWheelEvent(source.get(), platform::ScrollEventUnit::line, 3, 0, 0, 0);
  }
  if (!e) return;
  for (auto field : {EventField::scrollWheelEventDeltaAxis1, EventField::scrollWheelEventDeltaAxis2,
                     EventField::scrollWheelEventDeltaAxis3, EventField::scrollWheelEventPointDeltaAxis1,
                     EventField::scrollWheelEventPointDeltaAxis2, EventField::scrollWheelEventPointDeltaAxis3,
                     EventField::scrollWheelEventIsContinuous, EventField::scrollWheelEventScrollPhase,
                     EventField::scrollWheelEventMomentumPhase, EventField::scrollWheelEventScrollCount})
    e->setIntegerField(field, incoming.integerField(field));
  for (auto field : {EventField::scrollWheelEventFixedPtDeltaAxis1, EventField::scrollWheelEventFixedPtDeltaAxis2,
                     EventField::scrollWheelEventFixedPtDeltaAxis3})
    e->setDoubleField(field, incoming.doubleField(field));
  e->setFlags(incoming.flags());
  e->setLocation(incoming.location());
  e->setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  if (scrollEventObserver) {
    scrollEventObserver(*e);
    return;
  }
  events.post(EventTapLocation::session, *e);
}

// --- Magnification ---

void ActionExecutor::postZoomGesture(const MappingAction& action, int64_t phase, double amount,
                                     bool allowsActivation) {
  bool activation = false;
  if (phase != 4 && phase != 8 && phase == 1 && allowsActivation && ActionExecutorGestures::isPinch(action))
    activation = WheelMagnificationActivationPolicy::needsActivation(
        contentMagnificationTarget ? contentMagnificationTarget() : std::nullopt);
  if (nativeGestureObserver) {
    nativeGestureObserver(action, amount, 0, phase);
    if (activation)
      nativeGestureObserver(action, WheelMagnificationActivationPolicy::initialChangedAmount(amount), 0, 2);
    return;
  }
  if (ActionExecutorGestures::isRotation(action)) {
    const Point location = phase == 1 ? pointerLocation() : Point{0, 0};
    const double time = host_.clock().uptime();
    contextActionWorker_->async([w = weak(), this, action, phase, amount, location, time] {
      if (!w.expired()) applyApplicationRotation(action, phase, amount, location, time);
    });
    return;
  }
  if (!ActionExecutorGestures::isPinch(action)) return;
  postGestureEvent(action, phase, amount);
  if (activation) postGestureEvent(action, 2, WheelMagnificationActivationPolicy::initialChangedAmount(amount));
}

void ActionExecutor::applyApplicationRotation(const MappingAction& action, int64_t phase, double degrees,
                                              Point location, double time) {
  // With no viewer's rotate buttons under the pointer, a rotation gesture would reach no
  // application here: nothing is posted, and that is said once (on the main thread).
  const auto* control = action.getIf<MappingAction::SystemControl>();
  const std::string name = control ? std::string(rawValue(control->value)) : action.title();
  applicationRotation_.apply(phase, degrees, location, time, [&](int64_t, double) {
    asyncMain([w = weak(), this, name] {
      if (!w.expired())
        logNoCounterpart(name, "no image viewer with rotate buttons under the pointer, and a rotation gesture "
                               "reaches no application here");
    });
  });
}

void ActionExecutor::postGestureEvent(const MappingAction& action, int64_t phase, double amount) {
  post(makeMagnifyOrRotateGestureEvent(host_.eventSystem(), action, phase, amount), EventTapLocation::hid);
}

// A pinch step reaches applications here as they zoom on a wheel: Control and one notch, up to
// zoom in and down to zoom out, as the modern wheel-zoom preset posts it (a magnification
// gesture reaches no application on this desktop).
void ActionExecutor::performZoomStep(const MappingAction& action, double amount) {
  if (!ActionExecutorGestures::isPinch(action) || !std::isfinite(amount) || amount == 0) return;
  postLineScroll(amount > 0 ? 1 : -1, 0, ModifierSet::control);
}

void ActionExecutor::performZoomAction(ZoomAction action, std::optional<ScreenZoomRestorePolicy> policy) {
  switch (action) {
    case ZoomAction::screenZoomIn: screenZoomInStep(policy); return;
    case ZoomAction::screenZoomOut: screenZoomOutStep(); return;
    case ZoomAction::pinchZoomIn: performZoomStep(MappingAction::zoom(action), 0.1); return;
    case ZoomAction::pinchZoomOut: performZoomStep(MappingAction::zoom(action), -0.1); return;
    // The applications' own zoom keys here are Control's (Super's are KDE Plasma's whole-screen
    // zoom).
    case ZoomAction::shortcutZoomIn: postKeyCombination(ActionExecutorGestures::kEqualsKey, ModifierSet::control); return;
    case ZoomAction::shortcutZoomOut: postKeyCombination(ActionExecutorGestures::kMinusKey, ModifierSet::control); return;
    case ZoomAction::shortcutZoomReset:
      postKeyCombination(ActionExecutorGestures::kZeroKey, ModifierSet::control);
      restoreScreenZoom();
      return;
    // A two-finger double tap's zoom to the content under the pointer reaches no application
    // here.
    case ZoomAction::smartZoom: logNoCounterpart(rawValue(action)); return;
  }
}

// --- Screen zoom session ---

void ActionExecutor::screenZoomInStep(std::optional<ScreenZoomRestorePolicy> policy) {
  const auto activation =
      zoomSession_->activate(policy.value_or(ScreenZoomRestorePolicy::manual), host_.clock().uptime());
  if (activation.shouldPostZoomIn)
    postKeyCombination(ActionExecutorGestures::kEqualsKey, {ModifierSet::command, ModifierSet::option});
  scheduleScreenZoomRestore(activation.snapshot);
  if (onScreenZoomSessionChange) onScreenZoomSessionChange(activation.snapshot);
}

void ActionExecutor::screenZoomOutStep() {
  postKeyCombination(ActionExecutorGestures::kMinusKey, {ModifierSet::command, ModifierSet::option});
  if (!zoomSession_->snapshot) return;
  const auto snapshot = zoomSession_->recordZoomOut();
  if (!snapshot) {
    if (screenZoomRestoreWorkItem_) screenZoomRestoreWorkItem_->cancel();
    screenZoomRestoreWorkItem_.reset();
    if (onScreenZoomSessionChange) onScreenZoomSessionChange(std::nullopt);
    return;
  }
  scheduleScreenZoomRestore(*snapshot);
  if (onScreenZoomSessionChange) onScreenZoomSessionChange(snapshot);
}

void ActionExecutor::scheduleScreenZoomRestore(const ScreenZoomSessionSnapshot& snapshot) {
  if (screenZoomRestoreWorkItem_) screenZoomRestoreWorkItem_->cancel();
  screenZoomRestoreWorkItem_.reset();
  if (!snapshot.restoreDeadline) return;
  screenZoomRestoreWorkItem_ = std::make_shared<platform::WorkItem>([w = weak(), this] {
    if (!w.expired()) restoreScreenZoom();
  });
  const double delay = std::max(0.0, *snapshot.restoreDeadline - host_.clock().uptime());
  host_.dispatch().mainQueue().asyncAfter(delay, screenZoomRestoreWorkItem_);
}

bool ActionExecutor::restoreScreenZoom() {
  const int64_t count = zoomSession_->restore();
  if (count <= 0) return false;
  if (screenZoomRestoreWorkItem_) screenZoomRestoreWorkItem_->cancel();
  screenZoomRestoreWorkItem_.reset();
  if (onScreenZoomSessionChange) onScreenZoomSessionChange(std::nullopt);
  postScreenZoomOutSteps(count);
  return true;
}

void ActionExecutor::postScreenZoomOutSteps(int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    asyncMain([this] {
      postKeyCombination(ActionExecutorGestures::kMinusKey, {ModifierSet::command, ModifierSet::option});
    }, ActionExecutorGestures::kZoomOutSpacing * static_cast<double>(i));
}

}  // namespace corvane
