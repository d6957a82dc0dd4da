#pragma once
// Chords: the chord machine's side of the engine: which device a chord belongs to, whether a
// press leads one, the provisional window panel of a held leader, the wheel-chord tap raised
// while a leader with wheel chords is held, and the reset of all button gesture state.
// Calls the buttons, the clicks, the drags, the sessions and the execution.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"

namespace corvane::eventtap {

// The chords' own state, interpretation state under the coordinator's `lock`.
struct ChordsState {
  std::shared_ptr<platform::EventTap> wheelChordTap;
  WheelChordObservation wheelChordObservation;
  std::optional<WheelChordLeader> observedWheelChordLeader;
  // The window panel a held leader opened before its chord was known: (leader, device).
  std::optional<std::pair<int, std::string>> provisionalWindowPanel;
};

class EventTapChords final : public ChordSteps {
 public:
  EventTapChords(UnitContext& context, CoordinatorState& shared, const ChordsSiblings& siblings)
      : context_(context), shared_(shared), siblings_(siblings) {}
  EventTapChords(const EventTapChords&) = delete;
  EventTapChords& operator=(const EventTapChords&) = delete;

  // The wheel-chord tap while a leader with wheel chords is held: raised again beside a new main
  // tap, dropped when the engine stops.
  void reraiseWheelChordTapLocked();
  void dropWheelChordObservationLocked();
  const std::shared_ptr<platform::EventTap>& wheelChordTap() const { return state_.wheelChordTap; }
  void updateWheelChordObservationLocked() override;
  std::optional<std::string> chordDeviceIDLocked(int button, const std::string& deviceID) const override;
  bool leadsChordLocked(int button, ModifierSet modifiers, const std::string* keyDevice) const override;
  void openProvisionalWindowPanelLocked(DeferredWork& after) override;
  void cancelProvisionalWindowPanelLocked(int button, DeferredWork& after) override;
  void provisionalPanelReleasedLocked(int button, const std::optional<std::string>& deviceID) override;
  void clearButtonGestureStateLocked() override;

  // The chord step of a button edge of the main tap (see EventTapButtons::handleButtonPath).
  platform::TapResult chordStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard,
                                      DeferredWork& after) override;
  void hidChordStepLocked(int b, bool isDown, ModifierSet modifiers, const std::string& d, HIDButtonFiring& firing,
                          DeferredWork& after) override;

  void endGestures() override;

 private:
  bool installWheelChordTap();
  void removeWheelChordTap();
  platform::TapResult chordDownLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard, DeferredWork& after);
  void recordRouting(const ButtonEdge& edge, DiagnosticStage stage, DiagnosticCode code);
  void fireLocked(ButtonEdge& edge, const MouseMapping& mapping, const std::set<int64_t>& buttons, DeferredWork& after);

  UnitContext& context_;
  CoordinatorState& shared_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const ChordsSiblings& siblings_;
  ChordsState state_;
};

}  // namespace corvane::eventtap
