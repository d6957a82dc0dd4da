#pragma once
// Clicks: the gesture machine of a pressed button (`PendingButtonGesture` per device and
// button): single, double and triple clicks within the system interval, the long press at
// 0.5 s, the late attribution of a press to its device, and the click a press comes to when
// nothing else claims it. The records live in the coordinator (`pendingButtonGestures`), since
// the drags and the chords step them too. Calls the chords, the drags, the sessions and the
// execution.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <map>
#include <optional>
#include <string>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"

namespace corvane::eventtap {

class EventTapClicks final : public ClickGestures {
 public:
  EventTapClicks(UnitContext& context, CoordinatorState& shared, const ClicksSiblings& siblings)
      : context_(context), shared_(shared), siblings_(siblings) {}
  EventTapClicks(const EventTapClicks&) = delete;
  EventTapClicks& operator=(const EventTapClicks&) = delete;

  ButtonGestureHandling beginButtonGestureLocked(int button, bool isDown, ModifierSet modifiers,
                                                 const std::string& deviceID, bool deviceIsAttributed, Point location,
                                                 double timestamp, DeferredWork& after) override;
  ButtonGestureHandling armButtonGestureLocked(int button, ModifierSet modifiers, const std::string& deviceID,
                                               bool deviceIsAttributed,
                                               std::map<ButtonPressKind, MouseMapping> mappings, Point location,
                                               double timestamp, std::map<MouseTrigger, MouseMapping> directional,
                                               bool leadsChord);
  ButtonGestureHandling attributePendingGestureLocked(int button, const std::string& deviceID,
                                                      DeferredWork& after) override;
  // Performs the mapping of click count `count`, or gives the click back. `lock` is taken for the
  // steps that change shared state unless the caller holds it; what `after` collects runs once
  // the caller has released it.
  void performClickGesture(const PendingButtonGesture& gesture, int count, bool callerHoldsLock, DeferredWork& after);
  void scheduleGestureFinalizationLocked(PendingButtonGesture& gesture);
  void scheduleLongPressLocked(PendingButtonGesture& gesture);
  void gestureFinalizationDue(const Uuid& id, int count);
  void longPressDue(const Uuid& id);
  void discardPendingGestureLocked(const PendingButtonGesture& gesture) override;
  PendingButtonGesture* pendingGestureLocked(int button, const std::optional<std::string>& deviceID) override;
  void cancelPendingButtonGesturesLocked() override;

  ButtonGestureHandling releaseButtonGestureLocked(const ButtonGestureKeyRef& key, int button, bool deviceIsAttributed,
                                                   double timestamp, DeferredWork& after);

  void endGestures() override;
 private:
  UnitContext& context_;
  CoordinatorState& shared_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const ClicksSiblings& siblings_;
};

}  // namespace corvane::eventtap
