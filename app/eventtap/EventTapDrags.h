#pragma once
// Drags and gestures: drags of a pressed button (directional mappings, held outputs begun by
// motion, the replayed click), the directional drag in progress with its steps, and the
// pointer gesture animators it drives (dock swipes, pointer pan, the pointer freeze), each
// created on first use. Calls the chords, the wheel output, the sessions and the execution.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"
#include "core/input/PointerPanSteps.h"

namespace corvane::eventtap {

// The drags' own state: the drag in progress and the ending phase are interpretation state
// (under the coordinator's `lock`); the animators are made and driven on the main queue.
struct DragsState {
  DragsState();
  ~DragsState();
  DragsState(const DragsState&) = delete;
  DragsState& operator=(const DragsState&) = delete;

  std::optional<ActiveDirectionalDrag> activeDirectionalDrag;
  // 4 at rest; 8 while the drag's gesture is being cancelled.
  int64_t nativeGestureEndingPhase = kPhaseEnded;
  std::unique_ptr<KestrelTouchAnimator> pointerPanAnimator;
  std::unique_ptr<KestrelDockSwipeSequence> pointerDockGesture;
  std::unique_ptr<KestrelPointerFreeze> gesturePointerFreeze;
  PointerPanSteps panSteps;
  std::optional<Point> panOrigin;
  std::optional<bool> panInvertedFromDevice;
};

class EventTapDrags final : public DirectionalDrags {
 public:
  EventTapDrags(UnitContext& context, CoordinatorState& shared, const DragsSiblings& siblings)
      : context_(context), shared_(shared), siblings_(siblings) {}
  EventTapDrags(const EventTapDrags&) = delete;
  EventTapDrags& operator=(const EventTapDrags&) = delete;

  const ActiveDirectionalDrag* directionalDragLocked() const override {
    return state_.activeDirectionalDrag ? &*state_.activeDirectionalDrag : nullptr;
  }
  void updateDirectionalMotionDemandLocked() override;
  void endDirectionalDragOfLocked(int button, const std::optional<std::string>& deviceID) override;
  void cancelDirectionalDragLocked() override;
  void endPointerAndWheelGesturesLocked() override;
  void stopPointerPanMomentumUnlessDraggingLocked() override;
  void stopPointerPanMomentumUnlessDragging() override;
  void stopPointerPanMomentum() override;
  // Stops the animators made so far; they stay for their next use.
  void stopGestureAnimators();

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

  bool continueDirectionalDrag(platform::EventType type, const platform::Event& event);
  ButtonGestureHandling handlePointerDrag(platform::EventType type, const platform::Event& event);
  void endDirectionalDragLocked();
  KestrelTouchAnimator& pointerPanAnimator();
  KestrelDockSwipeSequence& pointerDockGesture();
  KestrelPointerFreeze& gesturePointerFreeze();
  void postPointerPanFrame(const WheelScrollAnimationVector& delta, int64_t phase, int64_t momentumPhase);
  void applyDirectionalDragMotionLocked(ActiveDirectionalDrag& drag, int64_t phase, double dx, double dy);
  void endDirectionalGestureLocked(const ActiveDirectionalDrag& drag);
  void beginDockMotionLocked(ActiveDirectionalDrag& drag, ButtonPressKind direction);
  bool nothingFollowsPointer() const;
  PendingButtonGesture* dragGestureLocked(platform::EventType type, const platform::Event& event);
  ButtonGestureHandling replayClickLocked(PointerDrag& drag);
  void claimLocked(const PendingButtonGesture& g, ModifierSet modifiers);
  ButtonGestureHandling chooseDirectionLocked(PointerDrag& drag);
  ButtonGestureHandling beginDirectionalDragLocked(PointerDrag& drag, const MouseMapping& chosen,
                                                   ButtonPressKind direction);
  ButtonGestureHandling heldDragLocked(PointerDrag& drag);

  UnitContext& context_;
  CoordinatorState& shared_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const DragsSiblings& siblings_;
  DragsState state_;
};

}  // namespace corvane::eventtap
