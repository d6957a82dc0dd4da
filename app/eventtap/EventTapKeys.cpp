#include "app/eventtap/EventTapKeys.h"

#include <mutex>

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
    platform::EventFlags hid = context_.events.flagsState(platform::EventSourceStateID::hidSystemState);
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
  if (context_.ports.windows != nullptr) ended = context_.ports.windows->finishResize() || ended;
  {
    // A native wheel gesture led by a held button counts as running as much as a drag does.
    std::scoped_lock guard(shared_.lock);
    if (siblings_.wheelOutput.hasNativeWheelGestureLocked() || siblings_.drags.directionalDragLocked() != nullptr)
      ended = true;
    siblings_.drags.endPointerAndWheelGesturesLocked();
  }
  if (context_.ports.windows != nullptr) {
    ended = context_.ports.windows->finishDrag() || ended;
    ended = context_.ports.windows->cancelSession() || ended;
  }
  ended = siblings_.sessions.endMotionScroll() || ended;
  ended = siblings_.sessions.cancelCanvasPan() || ended;
  if (context_.ports.actions != nullptr) {
    ended = context_.ports.actions->cancelAllActionSequences() || ended;
    ended = context_.ports.actions->stopActionLoop() || ended;
  }
  if (!ended) return TapResult::pass();
  {
    std::scoped_lock guard(shared_.lock);
    siblings_.drags.endPointerAndWheelGesturesLocked();
    siblings_.chords.clearButtonGestureStateLocked();
  }
  state_.consumesEscapeKeyUp = true;
  return TapResult::swallow();
}

// Other modifiers end the running modifier-wheel zoom preset's animation.
TapResult EventTapKeys::handleFlagsChanged(const Event& event) {
  bool cancels = false;
  {
    std::scoped_lock guard(shared_.lock);
    cancels = siblings_.wheelOutput.endModifierPresetLocked(ModifierSet::fromEventFlags(event.flags()));
  }
  if (cancels && context_.ports.actions != nullptr) context_.ports.actions->cancelScrollAnimation();
  return TapResult::pass();
}

// Keys start no gesture.
void EventTapKeys::endGestures() {}

}  // namespace corvane::eventtap
