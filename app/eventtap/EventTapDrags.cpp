#include "app/eventtap/EventTapDrags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/eventtap/EventTapRules.h"
#include "app/nativebridge/SystemBridges.h"
#include "app/system/FrameDriver.h"
#include "app/system/KestrelDockSwipe.h"
#include "app/system/KestrelTouch.h"
#include "core/config/CanvasPan.h"
#include "core/input/KestrelAnimations.h"
#include "core/input/MouseGestureSlots.h"

namespace corvane::eventtap {

// Out of line: the animators are complete types only here.
DragsState::DragsState() = default;
DragsState::~DragsState() = default;

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

void EventTapDrags::updateDirectionalMotionDemandLocked() {
  auto isWindowAction = [](const MappingAction& a) {
    return a.is<MappingAction::WindowTiling>() || a.is<MappingAction::WindowArrangementAction>() ||
           a.is<MappingAction::WindowManagement>() || a.is<MappingAction::WindowDrag>() ||
           a.is<MappingAction::WindowResize>();
  };
  bool needed = false;
  for (const auto& [key, g] : shared_.pendingButtonGestures) {
    if (!g.isDown) continue;
    for (const auto& [trigger, m] : g.directionalMappings) {
      if (press_kind::isDrag(trigger.pressKind) || isWindowAction(m.action)) needed = true;
    }
    if (auto it = g.mappings.find(ButtonPressKind::single); it != g.mappings.end()) {
      const auto& a = it->second.action;
      if (a.is<MappingAction::WindowDrag>() || a.is<MappingAction::WindowResize>()) needed = true;
      if (const auto* m = a.getIf<MappingAction::Mouse>()) {
        needed = needed || (m->value != MouseOutputAction::clickLock && mouseButtonNumber(m->value));
      }
      if (const auto* c = a.getIf<MappingAction::MouseClick>()) {
        needed = needed || (c->value.action != MouseOutputAction::clickLock && mouseButtonNumber(c->value.action) &&
                            (c->value.method == MouseClickMethod::single || c->value.method == MouseClickMethod::hold));
      }
    }
  }
  if (state_.activeDirectionalDrag) {
    const auto& m = state_.activeDirectionalDrag->mapping;
    if (press_kind::isDrag(m.trigger.pressKind) || isWindowAction(m.action)) needed = true;
  }
  using C = PointerMotionObservationDemand::Consumer;
  if (needed) {
    siblings_.sessions.raiseDemand(C::windowDirection);
  } else {
    siblings_.sessions.dropDemand(C::windowDirection);
  }
}

bool EventTapDrags::continueDirectionalDrag(EventType type, const Event& event) {
  using namespace eventtap_execution;
  std::optional<MouseMapping> step;
  Uuid session;
  std::string device;
  {
    std::scoped_lock guard(shared_.lock);
    if (!state_.activeDirectionalDrag) return false;
    ActiveDirectionalDrag& drag = *state_.activeDirectionalDrag;
    int button = buttonOfDrag(type, event);
    if (type == EventType::mouseMoved) button = drag.button;
    if (button != drag.button) return false;
    const MappingAction& action = drag.mapping.action;
    const auto repeatKind = pointerGestureRepeatKind(action);
    if (!drag.dockMotion && !drag.continuous && !drag.stepping && !repeatKind) return true;
    double dx = static_cast<double>(event.integerField(EventField::mouseEventDeltaX));
    double dy = static_cast<double>(event.integerField(EventField::mouseEventDeltaY));
    if (dx == 0 && dy == 0) {
      dx = event.location().x - drag.lastLocation.x;
      dy = event.location().y - drag.lastLocation.y;
    }
    drag.lastLocation = event.location();
    if (drag.dockMotion || drag.continuous) {
      applyDirectionalDragMotionLocked(drag, kPhaseChanged, dx, dy);
      if (!context_.hooks.nativeGestureObserver && !context_.hooks.mappingDispatcher && state_.gesturePointerFreeze)
        state_.gesturePointerFreeze->hold();
      return true;
    }
    const ButtonPressKind kind = drag.mapping.trigger.pressKind;
    if (kind == ButtonPressKind::dragAny) return true;
    ModifierSet modifiers = ModifierSet::fromEventFlags(event.flags());
    if (isSwitcherStep(action) && !drag.mapping.trigger.modifiers.contains(ModifierSet::command)) {
      modifiers.remove(ModifierSet::command);
    }
    if (modifiers != drag.mapping.trigger.modifiers) {
      endPointerAndWheelGesturesLocked();
      return true;
    }
    const bool horizontal = kind == ButtonPressKind::dragLeft || kind == ButtonPressKind::dragRight;
    const double distance = horizontal ? dx : dy;
    ButtonPressKind direction = horizontal ? (dx < 0 ? ButtonPressKind::dragLeft : ButtonPressKind::dragRight)
                                           : (dy < 0 ? ButtonPressKind::dragUp : ButtonPressKind::dragDown);
    auto it = drag.directionalMappings.find(direction);
    std::optional<PointerGestureRepeatKind> stepKind;
    if (it != drag.directionalMappings.end()) stepKind = pointerGestureRepeatKind(it->second.action);
    if (isSwitcherStep(action) || (it != drag.directionalMappings.end() && isSwitcherStep(it->second.action))) {
      stepKind = PointerGestureRepeatKind::navigation;
    }
    if (!stepKind ||
        (it != drag.directionalMappings.end() && isSwitcherStep(it->second.action) != isSwitcherStep(action))) {
      drag.steps.discardTravel();
      return true;
    }
    if (drag.steps.consume(distance, *stepKind, context_.host.clock().uptime())) {
      if (isSwitcherStep(it->second.action)) {
        if (context_.ports.actions != nullptr)
          context_.ports.actions->stepApplicationSwitcher(it->second.action, kPhaseChanged);
      } else {
        step = it->second;
        session = drag.sessionID;
        device = drag.sourceDeviceID;
      }
    }
  }
  if (step) {
    // Runs later on the main queue, and only while the same drag is still going.
    context_.main.async(context_.weakly([this, session, device, mapping = *step] {
      {
        std::scoped_lock guard(shared_.lock);
        if (!state_.activeDirectionalDrag || state_.activeDirectionalDrag->sessionID != session) return;
      }
      siblings_.execution.performFiredMapping(mapping, device);
    }));
  }
  return true;
}

// A pointer event of the main or pointer-motion tap: the background-window click-through, the
// directional drag, the mouse holds, the pending press, then canvas pan and motion scroll.
TapResult EventTapDrags::handlePointerEvent(EventType type, Event& event) {
  if (context_.ports.backgroundClicks != nullptr && context_.ports.backgroundClicks->handleMouseEvent(type, event)) {
    return TapResult::swallow();
  }
  if (!siblings_.sessions.mayHoldAnyMouse() && nothingFollowsPointer()) return TapResult::pass();
  if (continueDirectionalDrag(type, event)) return TapResult::swallow();
  if (siblings_.sessions.forwardMouseHoldDrag(type, event)) return TapResult::swallow();
  ButtonGestureHandling h = handlePointerDrag(type, event);
  switch (h.kind) {
    case ButtonGestureHandling::Kind::execute:
      siblings_.execution.executeMapping(*h.mapping, h.activationButtons, h.sourceDeviceID, false, event.location(),
                                         false);
      return TapResult::swallow();
    case ButtonGestureHandling::Kind::notHandled:
      return siblings_.sessions.handleCanvasPanAndMotionScroll(event);
    case ButtonGestureHandling::Kind::passThrough:
      return TapResult::pass();
    case ButtonGestureHandling::Kind::consume:
      return TapResult::swallow();
  }
  return TapResult::pass();
}

// Unclaimed motion, the common case, is told in one look at the state instead of one per step
// below (a directional drag, a pending press, a canvas pan, a motion scroll).
bool EventTapDrags::nothingFollowsPointer() const {
  std::scoped_lock guard(shared_.lock);
  return !state_.activeDirectionalDrag && shared_.pendingButtonGestures.empty() &&
         !siblings_.sessions.followsPointerLocked();
}

// A drag of a pressed button whose gesture record waits for motion: a directional mapping, a
// held output begun by motion, or the press replayed as the click it was.
ButtonGestureHandling EventTapDrags::handlePointerDrag(EventType type, const Event& event) {
  std::unique_lock guard(shared_.lock);
  PendingButtonGesture* gesture = dragGestureLocked(type, event);
  if (gesture == nullptr) return ButtonGestureHandling::notHandled();
  // The press waits for its device only as long as a HID edge could still claim it.
  if (!gesture->deviceIsAttributed && context_.host.clock().uptime() - gesture->downTime <= kAttributionWindow) {
    return ButtonGestureHandling::consume();
  }
  PointerDrag drag{event, *gesture, ModifierSet::fromEventFlags(event.flags()), {}, 0, 0, guard};
  for (const auto& [trigger, m] : gesture->directionalMappings) {
    if (trigger.modifiers == drag.modifiers) drag.candidates.insert_or_assign(trigger.pressKind, m);
  }
  drag.dx = event.location().x - gesture->downLocation.x;
  drag.dy = event.location().y - gesture->downLocation.y;
  if (!gesture->deviceIsAttributed) {
    // No HID edge claimed the press in time: it goes back to the system first, then this
    // motion (sent on after it) and everything after it pass, the release included, so the
    // applications see one whole drag and no click after it.
    shared_.unattributedButtonDowns.erase(gesture->button);
    replayClickLocked(drag);
    if (context_.ports.actions != nullptr) context_.ports.actions->repostPointerEvent(event);
    return ButtonGestureHandling::consume();
  }
  if (!drag.candidates.empty()) return chooseDirectionLocked(drag);
  return heldDragLocked(drag);
}

// The one pending press a drag belongs to (for plain motion: the only one waiting for motion).
PendingButtonGesture* EventTapDrags::dragGestureLocked(EventType type, const Event& event) {
  using eventtap_execution::mouseHoldSpec;
  int button = eventtap_execution::buttonOfDrag(type, event);
  if (type == EventType::mouseMoved) {
    const PendingButtonGesture* only = nullptr;
    int count = 0;
    for (const auto& [key, g] : shared_.pendingButtonGestures) {
      if (!g.isDown) continue;
      auto single = g.mappings.find(ButtonPressKind::single);
      bool holdable = single != g.mappings.end() &&
                      (single->second.action.is<MappingAction::WindowDrag>() ||
                       single->second.action.is<MappingAction::WindowResize>() || mouseHoldSpec(single->second.action));
      if (!g.directionalMappings.empty() || holdable) {
        only = &g;
        ++count;
      }
    }
    button = count == 1 ? only->button : 0;
  }
  PendingButtonGesture* gesture = nullptr;
  int found = 0;
  for (auto& [key, g] : shared_.pendingButtonGestures) {
    if (g.isDown && g.button == button) {
      gesture = &g;
      ++found;
    }
  }
  return found == 1 ? gesture : nullptr;
}

// The press goes back to the system as a button down; `lock` is released before it is posted.
ButtonGestureHandling EventTapDrags::replayClickLocked(PointerDrag& drag) {
  PendingButtonGesture g = drag.gesture;
  g.cancelWindowCapture();
  if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
  if (g.longPressWorkItem) g.longPressWorkItem->cancel();
  shared_.pendingButtonGestures.erase(g.key());
  updateDirectionalMotionDemandLocked();
  if (const auto& p = shared_.stateMachine.pending(); p && p->button == g.button) {
    shared_.stateMachine = ChordStateMachine();
  }
  siblings_.chords.updateWheelChordObservationLocked();
  drag.guard.unlock();
  if (context_.ports.actions != nullptr) context_.ports.actions->postMouseButtonDown(g.button, g.downLocation, g.modifiers);
  return ButtonGestureHandling::passThrough();
}

// The drag claims the press: no click, no chord, and its release is consumed.
void EventTapDrags::claimLocked(const PendingButtonGesture& g, ModifierSet modifiers) {
  g.cancelWindowCapture();
  shared_.pendingButtonGestures.erase(g.key());
  updateDirectionalMotionDemandLocked();
  shared_.stateMachine.claimGesture(g.button, modifiers,
                                    siblings_.chords.chordDeviceIDLocked(g.button, g.sourceDeviceID));
  siblings_.chords.updateWheelChordObservationLocked();
  shared_.consumedButtons.consume(g.button, g.sourceDeviceID);
}

// A drag far enough in one direction picks that direction's mapping (or the any-direction one).
ButtonGestureHandling EventTapDrags::chooseDirectionLocked(PointerDrag& drag) {
  const auto& candidates = drag.candidates;
  const double dx = drag.dx, dy = drag.dy;
  bool anyWindow = std::any_of(candidates.begin(), candidates.end(), [](const auto& c) {
    const auto& a = c.second.action;
    return a.template is<MappingAction::WindowManagement>() || a.template is<MappingAction::WindowDrag>() ||
           a.template is<MappingAction::WindowResize>() || a.template is<MappingAction::WindowTiling>() ||
           a.template is<MappingAction::WindowArrangementAction>();
  });
  const bool strict = drag.gesture.sharesWheelInput && !candidates.contains(ButtonPressKind::dragAny);
  const double threshold = strict && !anyWindow ? 24 : 8;
  const double big = std::max(std::abs(dx), std::abs(dy));
  if (big < threshold) return ButtonGestureHandling::consume();
  if (strict && std::min(std::abs(dx), std::abs(dy)) * 1.4 > big) return ButtonGestureHandling::consume();
  ButtonPressKind direction = std::abs(dx) >= std::abs(dy)
                                  ? (dx < 0 ? ButtonPressKind::dragLeft : ButtonPressKind::dragRight)
                                  : (dy < 0 ? ButtonPressKind::dragUp : ButtonPressKind::dragDown);
  auto chosen = candidates.find(direction);
  if (chosen == candidates.end()) chosen = candidates.find(ButtonPressKind::dragAny);
  if (chosen == candidates.end()) {
    if (drag.gesture.sharesWheelInput) return ButtonGestureHandling::consume();
    return replayClickLocked(drag);
  }
  return beginDirectionalDragLocked(drag, chosen->second, direction);
}

// The chosen mapping becomes the directional drag in progress: a dock motion, a continuous
// gesture or switcher steps follow the pointer; a one-shot mapping runs once, `lock` released.
ButtonGestureHandling EventTapDrags::beginDirectionalDragLocked(PointerDrag& drag, const MouseMapping& chosen,
                                                                ButtonPressKind direction) {
  const Event& event = drag.event;
  PendingButtonGesture g = drag.gesture;
  if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
  if (g.longPressWorkItem) g.longPressWorkItem->cancel();
  MouseMapping mapping = chosen;
  ActiveDirectionalDrag active;
  active.sessionID = Uuid::random();
  active.button = g.button;
  active.mappingID = mapping.id;
  active.mapping = mapping;
  active.sourceDeviceID = g.sourceDeviceID;
  active.lastLocation = event.location();
  active.steps = PointerGestureSteps::activatedAt(context_.host.clock().uptime());
  active.directionalMappings = drag.candidates;
  active.continuous = isContinuousPointerGesture(mapping.action);
  active.stepping =
      eventtap_execution::isSwitcherStep(mapping.action) && mapping.trigger.pressKind != ButtonPressKind::dragAny;
  std::map<ButtonPressKind, MappingAction> candidateActions;
  for (const auto& [k, m] : drag.candidates) candidateActions.emplace(k, m.action);
  const MappingAction panAction = mouse_drag_preset::actions(MouseDragPreset::panAndScroll).at(1);
  if (candidateActions.size() == 4 && std::all_of(candidateActions.begin(), candidateActions.end(),
                                                  [&](const auto& c) { return c.second == panAction; })) {
    active.usesKestrelPan = true;
    // The desktop's own setting where it publishes one, else the stored key, else natural.
    auto* pointer = context_.host.desktopPointerSettings();
    const std::optional<bool> desktopNatural = pointer ? pointer->naturalScrolling() : std::nullopt;
    active.naturalPan = desktopNatural.has_value()
                            ? *desktopNatural
                            : context_.host.defaults().standard().boolean("com.apple.swipescrolldirection").value_or(true);
  }
  const bool appExpose = context_.hooks.appExposeGestureEnabled ? context_.hooks.appExposeGestureEnabled() : false;
  if (KestrelDragPolicy::usesNativeSpaceNavigation(candidateActions, mapping.action, appExpose)) {
    beginDockMotionLocked(active, direction);
  }
  if (state_.activeDirectionalDrag && state_.activeDirectionalDrag->sessionID != active.sessionID) {
    // A new drag replaces the running one without ending its gesture.
    state_.activeDirectionalDrag.reset();
  }
  state_.activeDirectionalDrag = active;
  // A one-shot window switch runs with the press's window capture; any other drag drops it.
  const bool oneShot = !active.dockMotion && !active.continuous && !active.stepping;
  EventTapActionPort::WindowCapture windowCapture =
      oneShot && eventtap_buttons::switchesApplicationWindows(mapping.action) ? std::exchange(g.windowCapture, nullptr)
                                                                              : nullptr;
  claimLocked(g, drag.modifiers);
  if (!oneShot) {
    if (active.dockMotion || (active.continuous && mapping.action.is<MappingAction::ConfiguredScroll>())) {
      state_.panOrigin = event.location();
      state_.panInvertedFromDevice = active.usesKestrelPan ? std::optional<bool>(active.naturalPan) : std::nullopt;
      if (!context_.hooks.nativeGestureObserver && !context_.hooks.mappingDispatcher)
        gesturePointerFreeze().begin(event.location());
    }
    applyDirectionalDragMotionLocked(*state_.activeDirectionalDrag, kPhaseBegan, drag.dx, drag.dy);
    return ButtonGestureHandling::consume();
  }
  drag.guard.unlock();
  siblings_.execution.executeMapping(mapping, {g.button}, g.sourceDeviceID, false, Point{}, true, windowCapture);
  return ButtonGestureHandling::consume();
}

// No directional mapping for these modifiers: a held output (window drag or resize, mouse hold)
// begins once the pointer moved far enough; else the press is replayed as a click.
ButtonGestureHandling EventTapDrags::heldDragLocked(PointerDrag& drag) {
  const PendingButtonGesture& gesture = drag.gesture;
  std::optional<MouseMapping> held;
  if (drag.modifiers == gesture.modifiers) {
    if (auto s = gesture.mappings.find(ButtonPressKind::single); s != gesture.mappings.end()) {
      const auto& a = s->second.action;
      if (a.is<MappingAction::WindowDrag>() || a.is<MappingAction::WindowResize>() ||
          eventtap_execution::mouseHoldSpec(a)) {
        held = s->second;
      }
    }
  }
  if (!gesture.directionalMappings.empty() && !held) {
    if (gesture.sharesWheelInput) return ButtonGestureHandling::consume();
    return replayClickLocked(drag);
  }
  if (gesture.longPressReady || gesture.longPressFired) return ButtonGestureHandling::consume();
  if (held) {
    double limit = gesture.sharesWheelInput ? 64 : 9;
    if (drag.dx * drag.dx + drag.dy * drag.dy < limit) return ButtonGestureHandling::consume();
    PendingButtonGesture g = gesture;
    if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
    if (g.longPressWorkItem) g.longPressWorkItem->cancel();
    claimLocked(g, drag.modifiers);
    return ButtonGestureHandling::execute(*held, {g.button}, g.sourceDeviceID);
  }
  if (gesture.sharesWheelInput) return ButtonGestureHandling::consume();
  if (gesture.mappings.contains(ButtonPressKind::doubleClick) && std::hypot(drag.dx, drag.dy) < 8) {
    return ButtonGestureHandling::consume();
  }
  return replayClickLocked(drag);
}

KestrelTouchAnimator& EventTapDrags::pointerPanAnimator() {
  if (!state_.pointerPanAnimator) {
    state_.pointerPanAnimator = std::make_unique<KestrelTouchAnimator>(
        context_.weakly([this](const WheelScrollAnimationVector& v, int64_t phase, int64_t momentum) {
          postPointerPanFrame(v, phase, momentum);
        }),
        screenFrameDriverFactory(context_.host, /*fallBackToFirstScreen=*/false), true);
  }
  return *state_.pointerPanAnimator;
}

KestrelDockSwipeSequence& EventTapDrags::pointerDockGesture() {
  if (!state_.pointerDockGesture) {
    state_.pointerDockGesture = std::make_unique<KestrelDockSwipeSequence>(
        context_.weakly([&ports = context_.ports](double delta, double velocity, int64_t phase, int64_t kind) {
          if (ports.actions != nullptr) ports.actions->postDockSwipe(phase, static_cast<int>(kind), delta, velocity);
        }),
        mainQueueEndScheduler(context_.host));
  }
  return *state_.pointerDockGesture;
}

KestrelPointerFreeze& EventTapDrags::gesturePointerFreeze() {
  if (!state_.gesturePointerFreeze) {
    state_.gesturePointerFreeze =
        std::make_unique<KestrelPointerFreeze>(KestrelPointerFreeze::defaultEnvironment(context_.events));
  }
  return *state_.gesturePointerFreeze;
}

void EventTapDrags::postPointerPanFrame(const WheelScrollAnimationVector& delta, int64_t phase, int64_t momentumPhase) {
  const auto [v, h] = state_.panSteps.take(delta, phase);
  if (context_.ports.actions != nullptr)
    context_.ports.actions->postPanScroll(v, h, phase, momentumPhase, state_.panOrigin, state_.panInvertedFromDevice);
}

// ---------------------------------------------------------------- directional drags

void EventTapDrags::beginDockMotionLocked(ActiveDirectionalDrag& drag, ButtonPressKind direction) {
  drag.dockMotion = direction == ButtonPressKind::dragLeft || direction == ButtonPressKind::dragRight ? 1 : 2;
  auto screen = screenUnderPoint(context_.host.displays(), context_.events.cursorPosition());
  if (!screen) return;
  drag.dockWidth = screen->frame.width;
  drag.dockHeight = screen->frame.height;
  if (screen->number) {
    drag.dockSpaces = static_cast<int64_t>(
        NBDockSpaceCount(*screen->number, context_.host.displays(), context_.ports.managedSpaces.get()));
  }
}

void EventTapDrags::applyDirectionalDragMotionLocked(ActiveDirectionalDrag& drag, int64_t phase, double dx, double dy) {
  const MappingAction& action = drag.mapping.action;
  if (drag.dockMotion) {
    const double progress =
        KestrelDragPolicy::progress(-dx, dy, *drag.dockMotion == 1, drag.dockWidth, drag.dockHeight, drag.dockSpaces);
    pointerDockGesture().handle(*drag.dockMotion, phase, progress);
    return;
  }
  if (drag.stepping) {
    if (context_.ports.actions != nullptr) context_.ports.actions->stepApplicationSwitcher(action, phase);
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
    pointerPanAnimator().add(amount, context_.host.clock().uptime());
    return;
  }
  const double amount = MouseGestureMotionPolicy::amount(action, drag.mapping.trigger.pressKind, dx, dy);
  if ((amount != 0 || phase == kPhaseBegan) && context_.ports.actions != nullptr) {
    context_.ports.actions->postZoomGesture(action, phase, amount);
  }
}

void EventTapDrags::endDirectionalGestureLocked(const ActiveDirectionalDrag& drag) {
  const int64_t phase = state_.nativeGestureEndingPhase;
  if (drag.dockMotion) {
    pointerDockGesture().handle(*drag.dockMotion, phase, 0);
    return;
  }
  if (drag.stepping) {
    if (context_.ports.actions != nullptr) context_.ports.actions->stepApplicationSwitcher(drag.mapping.action, phase);
    return;
  }
  if (drag.mapping.action.is<MappingAction::ConfiguredScroll>()) {
    KestrelTouchAnimator& pan = pointerPanAnimator();
    if (phase == kPhaseCancelled) {
      pan.stop();
    } else {
      pan.setFinishing(true);
      if (!pan.isAnimating()) pan.end(context_.host.clock().uptime());
    }
    return;
  }
  if (context_.ports.actions != nullptr) context_.ports.actions->postZoomGesture(drag.mapping.action, phase, 0);
}

// Clears the drag and ends its synthetic gesture with the ending phase in force.
void EventTapDrags::endDirectionalDragLocked() {
  if (!state_.activeDirectionalDrag) return;
  ActiveDirectionalDrag ended = std::move(*state_.activeDirectionalDrag);
  state_.activeDirectionalDrag.reset();
  if (ended.dockMotion || ended.continuous || ended.stepping) {
    endDirectionalGestureLocked(ended);
    if (state_.gesturePointerFreeze) state_.gesturePointerFreeze->end();
  }
  updateDirectionalMotionDemandLocked();
}

void EventTapDrags::stopGestureAnimators() {
  siblings_.wheelOutput.stopWheelAnimators();
  if (state_.pointerPanAnimator) state_.pointerPanAnimator->stop();
  if (state_.pointerDockGesture) state_.pointerDockGesture->cancel();
}

void EventTapDrags::endPointerAndWheelGesturesLocked() {
  state_.nativeGestureEndingPhase = kPhaseCancelled;
  siblings_.wheelOutput.endNativeWheelLocked(kPhaseCancelled);
  stopGestureAnimators();
  endDirectionalDragLocked();
  state_.nativeGestureEndingPhase = kPhaseEnded;
}

void EventTapDrags::endDirectionalDragOfLocked(int button, const std::optional<std::string>& deviceID) {
  if (state_.activeDirectionalDrag && state_.activeDirectionalDrag->button == button && deviceID &&
      *deviceID == state_.activeDirectionalDrag->sourceDeviceID) {
    endDirectionalDragLocked();
  }
}

// A wheel chord takes the drag's leader over: the drag's gesture is cancelled, not ended.
void EventTapDrags::cancelDirectionalDragLocked() {
  state_.nativeGestureEndingPhase = kPhaseCancelled;
  endDirectionalDragLocked();
  state_.nativeGestureEndingPhase = kPhaseEnded;
}

void EventTapDrags::stopPointerPanMomentumUnlessDraggingLocked() {
  if (!state_.activeDirectionalDrag && state_.pointerPanAnimator) state_.pointerPanAnimator->stop();
}

void EventTapDrags::stopPointerPanMomentumUnlessDragging() {
  if (!state_.pointerPanAnimator) return;
  bool dragging = false;
  {
    std::scoped_lock guard(shared_.lock);
    dragging = state_.activeDirectionalDrag.has_value();
  }
  if (!dragging) state_.pointerPanAnimator->stop();
}

void EventTapDrags::stopPointerPanMomentum() {
  if (state_.pointerPanAnimator) state_.pointerPanAnimator->stop();
}

void EventTapDrags::endGestures() {
  std::scoped_lock guard(shared_.lock);
  endPointerAndWheelGesturesLocked();
}

}  // namespace corvane::eventtap
