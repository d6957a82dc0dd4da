#pragma once
// Clicks: the gesture machine of a pressed button (`PendingButtonGesture` per device and
// button): single, double and triple clicks within the system interval, the long press at
// 0.5 s, the late attribution of a press to its device, and the click a press comes to when
// nothing else claims it.
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapClicks final : public GestureUnit {
 public:
  EventTapClicks(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapClicks(const EventTapClicks&) = delete;
  EventTapClicks& operator=(const EventTapClicks&) = delete;

  ButtonGestureHandling beginButtonGestureLocked(int button, bool isDown, ModifierSet modifiers,
                                                 const std::string& deviceID, bool deviceIsAttributed, Point location,
                                                 double timestamp, DeferredWork& after);
  ButtonGestureHandling armButtonGestureLocked(int button, ModifierSet modifiers, const std::string& deviceID,
                                               bool deviceIsAttributed,
                                               std::map<ButtonPressKind, MouseMapping> mappings, Point location,
                                               double timestamp, std::map<MouseTrigger, MouseMapping> directional,
                                               bool leadsChord);
  ButtonGestureHandling attributePendingGestureLocked(int button, const std::string& deviceID, DeferredWork& after);
  void finalizeButtonGestureLocked(const PendingButtonGesture& gesture, int count, DeferredWork& after);
  void scheduleGestureFinalizationLocked(PendingButtonGesture& gesture);
  void scheduleLongPressLocked(PendingButtonGesture& gesture);
  void gestureFinalizationDue(const Uuid& id, int count);
  void longPressDue(const Uuid& id);
  void discardPendingGestureLocked(const PendingButtonGesture& gesture);
  PendingButtonGesture* pendingGestureLocked(int button, const std::optional<std::string>& deviceID);
  void cancelPendingButtonGesturesLocked();
  // The previous and next application window actions, which use the window captured at the press.
  static bool switchesApplicationWindows(const MappingAction& action);

  ButtonGestureHandling releaseButtonGestureLocked(const ButtonGestureKeyRef& key, int button, bool deviceIsAttributed,
                                                   double timestamp, DeferredWork& after);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
