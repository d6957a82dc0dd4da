#pragma once
// Pointer sessions: motion scroll, canvas pan, mapped mouse holds and while-held sequences
// that last as long as their buttons, and the pointer-motion tap with the demand of its
// consumers (paused rather than removed between uses).
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapSessions final : public GestureUnit {
 public:
  EventTapSessions(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapSessions(const EventTapSessions&) = delete;
  EventTapSessions& operator=(const EventTapSessions&) = delete;

  bool installPointerMotionTap();
  void pausePointerMotionTap();
  void removePointerMotionTap();
  bool raiseDemand(PointerMotionObservationDemand::Consumer consumer);
  void dropDemand(PointerMotionObservationDemand::Consumer consumer);
  void windowSessionChanged(PointerMotionObservationDemand::Consumer consumer);
  void mouseHoldEnded(const Uuid& holdID);
  void releaseMotionScrollLocked(int button, const std::optional<std::string>& deviceID, DeferredWork& after);
  void releaseCanvasPanLocked(int button, const std::optional<std::string>& deviceID, Point location,
                              DeferredWork& after);
  bool endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after);
  void beginMotionScrollLocked(const ScrollSpec& spec, const std::set<int64_t>& activationButtons,
                               const std::string& sourceDeviceID, bool startsLatched, DeferredWork& after);
  void beginCanvasPanLocked(const std::set<int64_t>& buttons, const std::string& deviceID, const Uuid& mappingID,
                            Point location);
  void setCanvasPanLocked(std::optional<ActiveCanvasPan> pan);
  void setMotionScrollLocked(std::optional<ActiveMotionScroll> scroll);
  // Mouse-hold and sequence-hold releases; a null device set selects every hold.
  void releaseMouseHolds(const std::function<bool(const ActiveMouseHold&)>& select);
  void endSequenceHolds(const std::function<bool(const ActiveSequenceHold&)>& select);
  void releaseMouseHoldsForButton(int button, const std::optional<std::string>& deviceID);
  void endSequenceHoldsForButton(int button, const std::optional<std::string>& deviceID);
  void releaseAllMouseHolds();
  bool endMotionScroll();
  bool cancelCanvasPan();
  bool forwardMouseHoldDrag(platform::EventType type, const platform::Event& event);
  platform::TapResult handleCanvasPanAndMotionScroll(platform::Event& event);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
