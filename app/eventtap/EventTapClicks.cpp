#include "app/eventtap/EventTapClicks.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "app/eventtap/EventTapRules.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// ---------------------------------------------------------------- gestures

PendingButtonGesture* EventTapClicks::pendingGestureLocked(int button, const std::optional<std::string>& deviceID) {
  auto it = shared_.pendingButtonGestures.find(ButtonGestureKeyRef{deviceID ? &*deviceID : nullptr, button});
  return it == shared_.pendingButtonGestures.end() ? nullptr : &it->second;
}

ButtonGestureHandling EventTapClicks::beginButtonGestureLocked(int button, bool isDown, ModifierSet modifiers,
                                                               const std::string& deviceID, bool deviceIsAttributed,
                                                               Point location, double timestamp,
                                                               DeferredWork& after) {
  using namespace eventtap_buttons;
  const auto& mappings = shared_.resolvedButtonMappings;
  if (!std::isfinite(timestamp)) return ButtonGestureHandling::notHandled();
  // The gesture's key names the device without copying it.
  const std::string* keyDevice = deviceIsAttributed ? &deviceID : nullptr;
  const ButtonGestureKeyRef key{keyDevice, button};
  if (!isDown) return releaseButtonGestureLocked(key, button, deviceIsAttributed, timestamp, after);

  // The second button of a pending chord belongs to the chord machine.
  if (const auto& p = shared_.stateMachine.pending();
      p && p->button != button && sameDevice(p->deviceID, keyDevice) &&
      eventtap_buttons::exactMapping(mappings, p->button, p->modifiers, button) != nullptr) {
    return ButtonGestureHandling::notHandled();
  }
  // Whether the press needs a gesture record at all is known from the mappings alone; the
  // record's copies of them are only made when it does (a plain single press needs none).
  const MouseMapping* lastSingle = nullptr;
  bool hasGesture = false;
  bool hasDirectional = false;
  for (uint32_t position : shared_.buttonMappingPositions(button)) {
    const auto& m = mappings[position];
    const auto& t = m.trigger;
    if (press_kind::isDrag(t.pressKind)) {
      if (!t.chordButton && !t.requiresLongPress) hasDirectional = true;
      continue;
    }
    if (t.modifiers != modifiers || t.chordButton || t.requiresLongPress) continue;
    if (t.pressKind == ButtonPressKind::single) lastSingle = &m;
    if (press_kind::isGesture(t.pressKind)) hasGesture = true;
  }
  const bool leadsChord = siblings_.chords.leadsChordLocked(button, modifiers, keyDevice);

  if (auto it = shared_.pendingButtonGestures.find(key); it != shared_.pendingButtonGestures.end()) {
    PendingButtonGesture& e = it->second;
    if (e.isDown || e.downTime > timestamp) return ButtonGestureHandling::consume();
    if (e.deviceIsAttributed && e.modifiers == modifiers && std::isfinite(e.downTime) &&
        timestamp <= e.downTime + e.interval) {
      if (e.finalizationWorkItem) {
        e.finalizationWorkItem->cancel();
        e.finalizationWorkItem.reset();
      }
      const int previous = e.clickCount;
      e.clickCount = std::min(e.clickCount + 1, 3);
      e.downTime = timestamp;
      e.downLocation = location;
      e.isDown = true;
      auto dbl = e.mappings.find(ButtonPressKind::doubleClick);
      if (previous == 1 && dbl != e.mappings.end() && isWindowSessionAction(dbl->second.action) && !leadsChord) {
        MouseMapping mapping = dbl->second;
        if (e.longPressWorkItem) e.longPressWorkItem->cancel();
        e.cancelWindowCapture();
        shared_.pendingButtonGestures.erase(it);
        siblings_.drags.updateDirectionalMotionDemandLocked();
        shared_.consumedButtons.consume(button, keyDevice ? std::optional<std::string>(*keyDevice) : std::nullopt);
        shared_.stateMachine.claimGesture(button, modifiers, siblings_.chords.chordDeviceIDLocked(button, deviceID));
        siblings_.chords.updateWheelChordObservationLocked();
        return ButtonGestureHandling::execute(mapping, {button}, deviceID);
      }
      siblings_.drags.updateDirectionalMotionDemandLocked();
      return leadsChord ? ButtonGestureHandling::notHandled() : ButtonGestureHandling::consume();
    }
    PendingButtonGesture old = e;
    shared_.pendingButtonGestures.erase(it);
    if (old.finalizationWorkItem) old.finalizationWorkItem->cancel();
    if (old.longPressWorkItem) old.longPressWorkItem->cancel();
    if (!old.longPressReady && !old.longPressFired) performClickGesture(old, old.clickCount, true, after);
  }
  // Whether the single mapping lasts while held matters only to a chord leader.
  const bool leaderHeld = leadsChord && lastSingle != nullptr && isHeldAction(lastSingle->action);
  if (!hasGesture && !hasDirectional && !leaderHeld) return ButtonGestureHandling::notHandled();
  std::map<ButtonPressKind, MouseMapping> byKind;
  std::map<MouseTrigger, MouseMapping> directional;
  for (uint32_t position : shared_.buttonMappingPositions(button)) {
    const auto& m = mappings[position];
    const auto& t = m.trigger;
    if (press_kind::isDrag(t.pressKind)) {
      if (!t.chordButton && !t.requiresLongPress) directional.insert_or_assign(t, m);
      continue;
    }
    if (t.modifiers != modifiers || t.chordButton || t.requiresLongPress) continue;
    if (t.pressKind == ButtonPressKind::single || t.pressKind == ButtonPressKind::doubleClick ||
        t.pressKind == ButtonPressKind::longPress) {
      byKind.insert_or_assign(t.pressKind, m);
    }
  }
  return armButtonGestureLocked(button, modifiers, deviceID, deviceIsAttributed, std::move(byKind), location, timestamp,
                                std::move(directional), leadsChord);
}

// The release of a press with a gesture record: a long press ends, a first click waits for a
// second within the interval, anything else is finalised now.
ButtonGestureHandling EventTapClicks::releaseButtonGestureLocked(const ButtonGestureKeyRef& key, int button,
                                                                 bool deviceIsAttributed, double timestamp,
                                                                 DeferredWork& after) {
  auto it = shared_.pendingButtonGestures.find(key);
  if (it == shared_.pendingButtonGestures.end()) {
    if (deviceIsAttributed) {
      if (auto* u = pendingGestureLocked(button, std::nullopt)) {
        discardPendingGestureLocked(*u);
        return ButtonGestureHandling::consume();
      }
    }
    return ButtonGestureHandling::notHandled();
  }
  PendingButtonGesture& g = it->second;
  if (timestamp < g.downTime || !g.isDown) return ButtonGestureHandling::consume();
  g.isDown = false;
  if (g.longPressWorkItem) {
    g.longPressWorkItem->cancel();
    g.longPressWorkItem.reset();
  }
  if (g.longPressReady || g.longPressFired) {
    shared_.pendingButtonGestures.erase(it);
    siblings_.drags.updateDirectionalMotionDemandLocked();
    return ButtonGestureHandling::consume();
  }
  double now = context_.host.clock().uptime();
  double end = g.downTime + g.interval;
  if (g.clickCount == 1 && g.mappings.contains(ButtonPressKind::doubleClick) && std::isfinite(now) &&
      std::isfinite(end) && now < end) {
    scheduleGestureFinalizationLocked(g);
    siblings_.drags.updateDirectionalMotionDemandLocked();
    return ButtonGestureHandling::consume();
  }
  PendingButtonGesture done = g;
  shared_.pendingButtonGestures.erase(it);
  siblings_.drags.updateDirectionalMotionDemandLocked();
  performClickGesture(done, done.clickCount, true, after);
  return ButtonGestureHandling::consume();
}

ButtonGestureHandling EventTapClicks::armButtonGestureLocked(int button, ModifierSet modifiers,
                                                             const std::string& deviceID, bool deviceIsAttributed,
                                                             std::map<ButtonPressKind, MouseMapping> mappings,
                                                             Point location, double timestamp,
                                                             std::map<MouseTrigger, MouseMapping> directional,
                                                             bool leadsChord) {
  using namespace eventtap_buttons;
  auto single = mappings.find(ButtonPressKind::single);
  const bool singleHeld = single != mappings.end() && isHeldAction(single->second.action);
  const bool needs = std::any_of(mappings.begin(), mappings.end(),
                                 [](const auto& entry) { return press_kind::isGesture(entry.first); }) ||
                     !directional.empty() || (leadsChord && singleHeld);
  if (!needs) return ButtonGestureHandling::notHandled();
  const bool singleHoldable = single != mappings.end() && isHoldable(single->second.action);
  if (!directional.empty() || singleHoldable) {
    if (!siblings_.sessions.raiseDemand(PointerMotionObservationDemand::Consumer::windowDirection)) {
      return ButtonGestureHandling::notHandled();
    }
  }
  PendingButtonGesture g;
  g.id = Uuid::random();
  g.traceContext = context_.currentTraceContext();
  g.button = button;
  g.modifiers = modifiers;
  g.sourceDeviceID = deviceID;
  g.deviceIsAttributed = deviceIsAttributed;
  g.location = location;
  g.downLocation = location;
  // Window-switching actions of the press itself switch among the windows of the application
  // under the press: the capture starts now, while the press is still being classified. A drag's
  // own window switch finds its window when it runs.
  const auto switchesWindows = [](const auto& m) {
    return eventtap_buttons::switchesApplicationWindows(m.second.action);
  };
  if (context_.ports.actions != nullptr && std::any_of(mappings.begin(), mappings.end(), switchesWindows)) {
    g.windowCapture = context_.ports.actions->beginWindowSwitchCapture(location);
  }
  g.mappings = std::move(mappings);
  g.directionalMappings = std::move(directional);
  g.sharesWheelInput =
      std::any_of(shared_.resolvedMappings.begin(), shared_.resolvedMappings.end(), [&](const MouseMapping& m) {
        return m.trigger.sourceButton == button && m.trigger.modifiers == modifiers && m.trigger.chordButton &&
               wheel_direction::directionForControlID(*m.trigger.chordButton).has_value();
      });
  g.downTime = timestamp;
  double interval = context_.host.eventSystem().doubleClickInterval();
  g.interval = (std::isfinite(interval) && interval >= 0) ? interval : 0;
  const bool armLongPress =
      g.mappings.contains(ButtonPressKind::longPress) ||
      (singleHeld && !(g.sharesWheelInput && (single->second.action.is<MappingAction::WindowDrag>() ||
                                              single->second.action.is<MappingAction::WindowResize>())));
  if (armLongPress) scheduleLongPressLocked(g);
  shared_.pendingButtonGestures[g.key()] = std::move(g);
  siblings_.drags.updateDirectionalMotionDemandLocked();
  return leadsChord ? ButtonGestureHandling::notHandled() : ButtonGestureHandling::consume();
}

void EventTapClicks::scheduleLongPressLocked(PendingButtonGesture& gesture) {
  if (gesture.longPressWorkItem) gesture.longPressWorkItem->cancel();
  Uuid id = gesture.id;
  auto item = std::make_shared<platform::WorkItem>(context_.weakly(
      [this, id, trace = gesture.traceContext] { context_.runInTraceContext(trace, [&] { longPressDue(id); }); }));
  gesture.longPressWorkItem = item;
  double delay = std::max(0.0, gesture.downTime + kLongPressDelay - context_.host.clock().uptime());
  context_.main.asyncAfter(delay, item);
}

void EventTapClicks::scheduleGestureFinalizationLocked(PendingButtonGesture& gesture) {
  if (gesture.finalizationWorkItem) gesture.finalizationWorkItem->cancel();
  Uuid id = gesture.id;
  int count = gesture.clickCount;
  auto item = std::make_shared<platform::WorkItem>(context_.weakly([this, id, count, trace = gesture.traceContext] {
    context_.runInTraceContext(trace, [&] { gestureFinalizationDue(id, count); });
  }));
  gesture.finalizationWorkItem = item;
  double delay = std::max(0.0, gesture.downTime + gesture.interval - context_.host.clock().uptime());
  context_.main.asyncAfter(delay, item);
}

void EventTapClicks::gestureFinalizationDue(const Uuid& id, int count) {
  DeferredWork after;
  std::optional<PendingButtonGesture> done;
  {
    std::scoped_lock guard(shared_.lock);
    auto it = std::find_if(shared_.pendingButtonGestures.begin(), shared_.pendingButtonGestures.end(),
                           [&](const auto& entry) { return entry.second.id == id; });
    if (it == shared_.pendingButtonGestures.end()) return;
    PendingButtonGesture& g = it->second;
    if (g.clickCount != count || g.isDown || g.longPressReady || g.longPressFired) return;
    if (context_.host.clock().uptime() < g.downTime + g.interval) {
      scheduleGestureFinalizationLocked(g);
      return;
    }
    done = std::move(g);
    shared_.pendingButtonGestures.erase(it);
    siblings_.drags.updateDirectionalMotionDemandLocked();
  }
  // The click is performed with the lock released: what it runs may ask the engine again.
  performClickGesture(*done, count, false, after);
  after.run();
}

void EventTapClicks::longPressDue(const Uuid& id) {
  std::optional<MouseMapping> mapping;
  std::string device;
  int button = 0;
  EventTapActionPort::WindowCapture windowCapture;
  {
    std::scoped_lock guard(shared_.lock);
    auto it = std::find_if(shared_.pendingButtonGestures.begin(), shared_.pendingButtonGestures.end(),
                           [&](const auto& entry) { return entry.second.id == id; });
    if (it == shared_.pendingButtonGestures.end()) return;
    PendingButtonGesture& g = it->second;
    if (!g.deviceIsAttributed || !g.isDown || g.longPressReady || g.longPressFired) return;
    if (auto lp = g.mappings.find(ButtonPressKind::longPress); lp != g.mappings.end()) {
      mapping = lp->second;
    } else if (auto s = g.mappings.find(ButtonPressKind::single);
               s != g.mappings.end() && eventtap_buttons::isHeldAction(s->second.action)) {
      mapping = s->second;
    }
    g.longPressReady = true;
    g.longPressFired = mapping.has_value();
    if (g.finalizationWorkItem) {
      g.finalizationWorkItem->cancel();
      g.finalizationWorkItem.reset();
    }
    g.longPressWorkItem.reset();
    windowCapture = std::exchange(g.windowCapture, nullptr);
    device = g.sourceDeviceID;
    button = g.button;
    shared_.stateMachine.claimGesture(g.button, g.modifiers,
                                      siblings_.chords.chordDeviceIDLocked(g.button, g.sourceDeviceID));
    siblings_.chords.updateWheelChordObservationLocked();
  }
  if (mapping) {
    context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info,
                              device, true);
    siblings_.execution.executeMapping(*mapping, {button}, device, false, Point{}, true, windowCapture);
  }
}

void EventTapClicks::performClickGesture(const PendingButtonGesture& gesture, int count, bool callerHoldsLock,
                                         DeferredWork& after) {
  using namespace eventtap_buttons;
  const auto underLock = [&](const auto& step) {
    if (callerHoldsLock) return step();
    std::scoped_lock guard(shared_.lock);
    step();
  };
  ButtonPressKind kind = count == 1   ? ButtonPressKind::single
                         : count == 2 ? ButtonPressKind::doubleClick
                                      : ButtonPressKind::tripleClick;
  auto it = gesture.mappings.find(kind);
  if (it == gesture.mappings.end()) {
    gesture.cancelWindowCapture();  // the press was a plain click after all
    if (context_.hooks.originalClickForwarder) {
      context_.hooks.originalClickForwarder(gesture.button, gesture.location, count);
    } else if (context_.ports.actions != nullptr) {
      context_.ports.actions->postMouseClickOnMain(gesture.button, count, gesture.location, gesture.modifiers);
    }
    return;
  }
  const MouseMapping& mapping = it->second;
  context_.recordDiagnostic(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info,
                            gesture.sourceDeviceID, true);
  if (isMotionScroll(mapping.action)) {
    underLock([&] {
      siblings_.sessions.beginMotionScrollLocked(mapping.action.getIf<MappingAction::ConfiguredScroll>()->value,
                                                 {gesture.button}, gesture.sourceDeviceID, !gesture.isDown, after);
    });
  } else if (gesture.isDown) {
    underLock([&] { shared_.consumedButtons.consume(gesture.button, gesture.key().deviceID); });
    siblings_.execution.executeMapping(mapping, {gesture.button}, gesture.sourceDeviceID, false, Point{}, true,
                                       gesture.windowCapture);
  } else {
    siblings_.execution.performReleasedMapping(mapping, gesture.sourceDeviceID, gesture.windowCapture);
  }
}

void EventTapClicks::discardPendingGestureLocked(const PendingButtonGesture& gesture) {
  context_.traceStep(gesture.traceContext, MouseClickTraceDetail::Layer::engine,
                     MouseClickTraceDetail::Outcome::cancelled);
  gesture.cancelWindowCapture();
  if (gesture.finalizationWorkItem) gesture.finalizationWorkItem->cancel();
  if (gesture.longPressWorkItem) gesture.longPressWorkItem->cancel();
  shared_.pendingButtonGestures.erase(gesture.key());
  siblings_.drags.updateDirectionalMotionDemandLocked();
}

ButtonGestureHandling EventTapClicks::attributePendingGestureLocked(int button, const std::string& deviceID,
                                                                    DeferredWork& after) {
  using namespace eventtap_buttons;
  auto uit = shared_.pendingButtonGestures.find({std::nullopt, button});
  if (uit == shared_.pendingButtonGestures.end() || !uit->second.isDown) return ButtonGestureHandling::notHandled();
  PendingButtonGesture u = uit->second;
  shared_.pendingButtonGestures.erase(uit);
  u.sourceDeviceID = deviceID;
  u.deviceIsAttributed = true;
  if (auto eit = shared_.pendingButtonGestures.find({deviceID, button}); eit != shared_.pendingButtonGestures.end()) {
    PendingButtonGesture& e = eit->second;
    if (e.isDown) {
      if (u.longPressWorkItem) u.longPressWorkItem->cancel();
      u.cancelWindowCapture();
      siblings_.drags.updateDirectionalMotionDemandLocked();
      return ButtonGestureHandling::consume();
    }
    if (e.modifiers == u.modifiers && std::isfinite(e.downTime) && std::isfinite(u.downTime) &&
        e.downTime <= u.downTime && u.downTime <= e.downTime + e.interval) {
      if (u.longPressWorkItem) u.longPressWorkItem->cancel();
      u.cancelWindowCapture();
      if (e.finalizationWorkItem) {
        e.finalizationWorkItem->cancel();
        e.finalizationWorkItem.reset();
      }
      const int previous = e.clickCount;
      e.clickCount = std::min(e.clickCount + 1, 3);
      e.downTime = u.downTime;
      e.downLocation = u.downLocation;
      e.isDown = true;
      auto dbl = e.mappings.find(ButtonPressKind::doubleClick);
      if (previous == 1 && dbl != e.mappings.end() && isWindowSessionAction(dbl->second.action) &&
          !shared_.leadsChord(button, e.modifiers)) {
        MouseMapping mapping = dbl->second;
        if (e.longPressWorkItem) e.longPressWorkItem->cancel();
        e.cancelWindowCapture();
        ModifierSet modifiers = e.modifiers;
        shared_.pendingButtonGestures.erase(eit);
        siblings_.drags.updateDirectionalMotionDemandLocked();
        shared_.consumedButtons.consume(button, deviceID);
        shared_.stateMachine.claimGesture(button, modifiers, siblings_.chords.chordDeviceIDLocked(button, deviceID));
        siblings_.chords.updateWheelChordObservationLocked();
        return ButtonGestureHandling::execute(mapping, {button}, deviceID);
      }
      u = e;
      shared_.pendingButtonGestures.erase(eit);
    } else {
      PendingButtonGesture old = e;
      shared_.pendingButtonGestures.erase(eit);
      if (old.finalizationWorkItem) old.finalizationWorkItem->cancel();
      if (old.longPressWorkItem) old.longPressWorkItem->cancel();
      if (!old.longPressReady && !old.longPressFired) performClickGesture(old, old.clickCount, true, after);
    }
  }
  if (u.longPressWorkItem) scheduleLongPressLocked(u);
  shared_.pendingButtonGestures[u.key()] = std::move(u);
  siblings_.drags.updateDirectionalMotionDemandLocked();
  return ButtonGestureHandling::consume();
}

void EventTapClicks::cancelPendingButtonGesturesLocked() {
  for (auto& [key, g] : shared_.pendingButtonGestures) {
    context_.traceStep(g.traceContext, MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::cancelled);
    g.cancelWindowCapture();
    if (g.finalizationWorkItem) g.finalizationWorkItem->cancel();
    if (g.longPressWorkItem) g.longPressWorkItem->cancel();
  }
  shared_.pendingButtonGestures.clear();
  siblings_.drags.updateDirectionalMotionDemandLocked();
}

// The pending click gestures end with the chord state, which first marks their pressed buttons'
// releases as used (the chord steps' `endGestures`, earlier in the loop).
void EventTapClicks::endGestures() {}

}  // namespace corvane::eventtap
