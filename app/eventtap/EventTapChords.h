#pragma once
// Chords: the chord machine's side of the engine: which device a chord belongs to, whether a
// press leads one, the provisional window panel of a held leader, the wheel-chord tap raised
// while a leader with wheel chords is held, and the reset of all button gesture state.
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapChords final : public GestureUnit {
 public:
  EventTapChords(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapChords(const EventTapChords&) = delete;
  EventTapChords& operator=(const EventTapChords&) = delete;

  bool installWheelChordTap();
  void removeWheelChordTap();
  void updateWheelChordObservationLocked();
  std::optional<std::string> chordDeviceIDLocked(int button, const std::string& deviceID) const;
  bool leadsChordLocked(int button, ModifierSet modifiers, const std::string* keyDevice) const;
  void openProvisionalWindowPanelLocked(DeferredWork& after);
  void cancelProvisionalWindowPanelLocked(int button, DeferredWork& after);
  void clearButtonGestureStateLocked();

  // The chord step of a button edge of the main tap (see EventTapButtons::handleButtonPath).
  platform::TapResult chordStepLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard, DeferredWork& after);
  platform::TapResult chordDownLocked(ButtonEdge& edge, std::unique_lock<std::mutex>& guard, DeferredWork& after);
  void recordRouting(const ButtonEdge& edge, DiagnosticStage stage, DiagnosticCode code);
  void fireLocked(ButtonEdge& edge, const MouseMapping& mapping, const std::set<int64_t>& buttons, DeferredWork& after);
  void hidChordStepLocked(int b, bool isDown, ModifierSet modifiers, const std::string& d, HIDButtonFiring& firing,
                          DeferredWork& after);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
