#pragma once
// Drags and gestures: drags of a pressed button (directional mappings, held outputs begun by
// motion, the replayed click), the directional drag in progress with its steps, and the
// gesture animators it and the wheel drive (dock swipes, touch zoom and rotation, pointer pan,
// the pointer freeze), each created on first use and holding the engine weakly.
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapDrags final : public GestureUnit {
 public:
  EventTapDrags(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapDrags(const EventTapDrags&) = delete;
  EventTapDrags& operator=(const EventTapDrags&) = delete;

  void updateDirectionalMotionDemandLocked();
  bool continueDirectionalDrag(platform::EventType type, const platform::Event& event);
  ButtonGestureHandling handlePointerDrag(platform::EventType type, const platform::Event& event);
  void endDirectionalDragLocked();
  KestrelDockSwipeAnimator& desktopWheelAnimator();
  KestrelDockSwipeAnimator& spacesWheelAnimator();
  KestrelTouchAnimator& contentWheelAnimator();
  KestrelTouchAnimator& pointerPanAnimator();
  KestrelDockSwipeSequence& pointerDockGesture();
  KestrelPointerFreeze& gesturePointerFreeze();
  // Stops the animators made so far; they stay for their next use.
  void stopGestureAnimators();
  void postPointerPanFrame(const WheelScrollAnimationVector& delta, int64_t phase, int64_t momentumPhase);
  void applyDirectionalDragMotionLocked(ActiveDirectionalDrag& drag, int64_t phase, double dx, double dy);
  void endDirectionalGestureLocked(const ActiveDirectionalDrag& drag);
  void endPointerAndWheelGesturesLocked();
  void endButtonWheelSessionsLocked(int button, const std::optional<std::string>& deviceID);
  void beginDockMotionLocked(ActiveDirectionalDrag& drag, ButtonPressKind direction);

  platform::TapResult handlePointerEvent(platform::EventType type, platform::Event& event);

  void endGestures() override;
 private:
  // A drag of a pressed button while its gesture record decides what it is.
  struct PointerDrag {
    const platform::Event& event;
    PendingButtonGesture& gesture;
    ModifierSet modifiers;
    std::map<ButtonPressKind, MouseMapping> candidates;  // directional mappings for these modifiers
    double dx = 0;
    double dy = 0;
    std::unique_lock<std::mutex>& guard;
  };

  bool nothingFollowsPointer() const;
  PendingButtonGesture* dragGestureLocked(platform::EventType type, const platform::Event& event);
  ButtonGestureHandling replayClickLocked(PointerDrag& drag);
  void claimLocked(const PendingButtonGesture& g, ModifierSet modifiers);
  ButtonGestureHandling directionalDragLocked(PointerDrag& drag);
  ButtonGestureHandling beginDirectionalDragLocked(PointerDrag& drag, const MouseMapping& chosen,
                                                   ButtonPressKind direction);
  ButtonGestureHandling heldDragLocked(PointerDrag& drag);

  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
