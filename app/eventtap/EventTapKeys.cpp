#include "app/eventtap/EventTapKeys.h"

#include <mutex>

#include "app/eventtap/EventTapEngineUnits.h"

namespace corvane::eventtap {

using platform::Event;
using platform::EventField;
using platform::EventType;
using platform::TapResult;

// ---------------------------------------------------------------- dispatch

ModifierSet EventTapKeys::eventModifiers(const Event& event, bool isDown) const {
  ModifierSet m = ModifierSet::fromEventFlags(event.flags());
  // The function key held is the HID system's bit alone (the session's own bit does not count).
  if (isDown && !m.contains(ModifierSet::function)) {
    platform::EventFlags hid = engine_.events_.flagsState(platform::EventSourceStateID::hidSystemState);
    if ((hid & platform::EventFlag::secondaryFn) != 0) m.insert(ModifierSet::function);
  }
  return m;
}

TapResult EventTapKeys::handleEscapeKey(EventType type, Event& event) {
  if (event.integerField(EventField::keyboardEventKeycode) != 53) return TapResult::pass();
  if (type == EventType::keyUp) {
    if (state_.consumesEscapeKeyUp) {
      state_.consumesEscapeKeyUp = false;
      return TapResult::swallow();
    }
    return TapResult::pass();
  }
  if (state_.consumesEscapeKeyUp) return TapResult::swallow();
  bool ended = false;
  if (engine_.ports_.windows != nullptr) ended = engine_.ports_.windows->finishResize() || ended;
  {
    std::scoped_lock guard(state_.lock);
    if (state_.activeDirectionalDrag) {
      ended = true;
      engine_.drags_.endPointerAndWheelGesturesLocked();
    }
  }
  if (engine_.ports_.windows != nullptr) {
    ended = engine_.ports_.windows->finishDrag() || ended;
    ended = engine_.ports_.windows->cancelSession() || ended;
  }
  ended = engine_.sessions_.endMotionScroll() || ended;
  ended = engine_.sessions_.cancelCanvasPan() || ended;
  if (engine_.ports_.actions != nullptr) {
    ended = engine_.ports_.actions->cancelAllActionSequences() || ended;
    ended = engine_.ports_.actions->stopActionLoop() || ended;
  }
  if (!ended) return TapResult::pass();
  {
    std::scoped_lock guard(state_.lock);
    engine_.drags_.endPointerAndWheelGesturesLocked();
    engine_.chords_.clearButtonGestureStateLocked();
  }
  state_.consumesEscapeKeyUp = true;
  return TapResult::swallow();
}

// Other modifiers end the running modifier-wheel zoom preset's animation.
TapResult EventTapKeys::handleFlagsChanged(const Event& event) {
  bool cancels = false;
  {
    std::scoped_lock guard(state_.lock);
    if (state_.activeWheelPresetModifiers &&
        *state_.activeWheelPresetModifiers != ModifierSet::fromEventFlags(event.flags())) {
      state_.activeWheelPresetModifiers.reset();
      cancels = true;
    }
  }
  if (cancels && engine_.ports_.actions != nullptr) engine_.ports_.actions->cancelScrollAnimation();
  return TapResult::pass();
}

// Keys start no gesture.
void EventTapKeys::endGestures() {}

}  // namespace corvane::eventtap
