#pragma once
// Pointer sessions: motion scroll, canvas pan, mapped mouse holds and while-held sequences
// that last as long as their buttons, and the pointer-motion tap with the demand of its
// consumers (paused rather than removed between uses). Calls no sibling unit.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"
#include "app/system/MotionScrollFeedback.h"

namespace corvane::eventtap {

// The sessions' own state. `activeMotionScroll` and `activeCanvasPan` are interpretation state
// (under the coordinator's `lock`); each hold table has its own lock and `motionLock` guards the
// pointer-motion demand and its tap (the order is in EventTapCoordinator.h).
struct SessionsState {
  std::optional<ActiveMotionScroll> activeMotionScroll;
  std::optional<ActiveCanvasPan> activeCanvasPan;
  mutable std::mutex mouseHoldLock;
  HoldTable<ActiveMouseHold> activeMouseHolds;
  mutable std::mutex sequenceHoldLock;
  HoldTable<ActiveSequenceHold> activeSequenceHolds;
  mutable std::mutex motionLock;
  std::shared_ptr<platform::EventTap> pointerMotionTap;
  // Made on first use, over the tap's install and pause (`EventTapSessions::pointerMotion`).
  std::unique_ptr<corvane::PointerMotionObservation> pointerMotion;
};

class EventTapSessions final : public PointerSessions {
 public:
  EventTapSessions(UnitContext& context, CoordinatorState& shared) : context_(context), shared_(shared) {}
  EventTapSessions(const EventTapSessions&) = delete;
  EventTapSessions& operator=(const EventTapSessions&) = delete;

  // For the engine, which reads and ends the sessions as the configuration changes.
  SessionsState& state() { return state_; }
  const SessionsState& state() const { return state_; }

  bool installPointerMotionTap();
  void pausePointerMotionTap();
  void removePointerMotionTap();
  // The engine stops: no consumer, the tap removed.
  void stopPointerMotion();
  // The system turned the pointer-motion tap off: on again while it is observed.
  void reenablePointerMotionTap();
  // The observation, made on first use with an empty demand (`motionLock` held).
  corvane::PointerMotionObservation& pointerMotionLocked();
  bool raiseDemand(PointerMotionObservationDemand::Consumer consumer) override;
  void dropDemand(PointerMotionObservationDemand::Consumer consumer) override;
  void windowSessionChanged(PointerMotionObservationDemand::Consumer consumer);
  void mouseHoldEnded(const Uuid& holdID);
  void releaseMotionScrollLocked(int button, const std::optional<std::string>& deviceID, DeferredWork& after) override;
  void releaseCanvasPanLocked(int button, const std::optional<std::string>& deviceID, Point location,
                              DeferredWork& after) override;
  bool endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after) override;
  void beginMotionScrollLocked(const ScrollSpec& spec, const std::set<int64_t>& activationButtons,
                               const std::string& sourceDeviceID, bool startsLatched, DeferredWork& after) override;
  void beginCanvasPanLocked(const std::set<int64_t>& buttons, const std::string& deviceID, const Uuid& mappingID,
                            Point location) override;
  bool hasMotionScrollLocked() const override { return state_.activeMotionScroll.has_value(); }
  bool latchedMotionScrollOfLocked(const std::string& deviceID) const override;
  bool followsPointerLocked() const override { return state_.activeCanvasPan || state_.activeMotionScroll; }
  void setCanvasPanLocked(std::optional<ActiveCanvasPan> pan);
  void setMotionScrollLocked(std::optional<ActiveMotionScroll> scroll);
  // Mouse-hold and sequence-hold releases; a null device set selects every hold.
  void releaseMouseHolds(const std::function<bool(const ActiveMouseHold&)>& select);
  void endSequenceHolds(const std::function<bool(const ActiveSequenceHold&)>& select);
  void releaseMouseHoldsForButton(int button, const std::optional<std::string>& deviceID) override;
  void endSequenceHoldsForButton(int button, const std::optional<std::string>& deviceID) override;
  bool beginSequenceHold(const Uuid& mappingID, const std::set<int64_t>& activationButtons,
                         const std::string& sourceDeviceID) override;
  std::optional<Uuid> beginMouseHold(const std::set<int64_t>& activationButtons,
                                     const std::string& sourceDeviceID) override;
  bool mayHoldAnyMouse() const override { return state_.activeMouseHolds.mayHoldAny(); }
  void releaseAllMouseHolds();
  bool endMotionScroll() override;
  bool cancelCanvasPan() override;
  bool forwardMouseHoldDrag(platform::EventType type, const platform::Event& event) override;
  platform::TapResult handleCanvasPanAndMotionScroll(platform::Event& event) override;

  void endGestures() override;

 private:
  UnitContext& context_;
  CoordinatorState& shared_;
  SessionsState state_;
};

}  // namespace corvane::eventtap
