#pragma once
// The coordinator state of the event tap engine: what several behaviour units share. Everything
// one unit alone keeps lives in that unit's own state (`ButtonsState`, `ChordsState`,
// `DragsState`, `WheelState`, `WheelOutputState`, `KeysState`, `SessionsState`); what is here is
// read or stepped by more than one of them. The engine owns the one instance.
//
// Owner and writers:
//   - the configuration in force and the wheel settings in force: written by the engine
//     (`applyConfiguration`, the feedback setters), read by the units;
//   - `stateMachine`, `pendingButtonGestures`, `consumedButtons`, `unattributedButtonDowns`: the
//     button interpretation, stepped by the button path (buttons, clicks, chords, drags, wheel);
//   - `tap`: the main tap, created and removed by the engine (main thread only; the chords raise
//     the wheel-chord tap only beside it);
//   - `eventSources`: lent to one event handler at a time (`EventSourcesLease`);
//   - `lastPointerLocation`: written by the engine for every pointer and button event (main
//     thread only).
//
// Lock discipline:
//   1. `lock` guards every field here except `tap`, `eventSources` (the lease guards it) and
//      `lastPointerLocation`, and the fields of each unit's own state that its header marks as
//      interpretation state. Any unit and the engine may take it, on the main queue; functions
//      named `…Locked` expect it held. It is never taken while a unit's own lock is held.
//   2. The sessions' own locks (`SessionsState::mouseHoldLock` or `sequenceHoldLock`, never
//      both) may be taken with `lock` held, never the reverse; only the sessions unit takes them.
//   3. `SessionsState::motionLock` (the pointer-motion demand and its tap) is the leaf: taken
//      under any of the above, never held while calling out.
// The chord step and a click count performed at a press or a release execute mappings with
// `lock` held, so a collaborator's callback into the engine never runs inline: the engine hops
// every such callback to the main queue. The click window's timer and the long press perform
// theirs with `lock` released. Work a step collects under `lock` runs once it is released
// (`DeferredWork`, `unlockAndRun`).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/eventtap/EventTapRecords.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/input/ChordStateMachine.h"
#include "core/input/WheelModifierRouting.h"
#include "platform/EventSystem.h"

namespace corvane::eventtap {

struct CoordinatorState {
  CoordinatorState() = default;
  CoordinatorState(const CoordinatorState&) = delete;
  CoordinatorState& operator=(const CoordinatorState&) = delete;

  mutable std::mutex lock;

  std::shared_ptr<platform::EventTap> tap;

  // ----- configuration in force -----
  CorvaneConfiguration configuration;
  std::vector<MouseMapping> resolvedMappings;
  // Set through `setResolvedButtonMappings`, which keeps `chordLeaders` and the positions by
  // button in step.
  std::vector<MouseMapping> resolvedButtonMappings;
  // The positions in `resolvedButtonMappings` of one source button's mappings, in their order:
  // a press goes through its own button's mappings only.
  std::span<const uint32_t> buttonMappingPositions(int64_t button) const;
  // The button and modifiers of every chord-leading mapping among them (usually none), so that
  // a press asks whether it leads a chord without going through all the mappings.
  std::vector<std::pair<int64_t, ModifierSet>> chordLeaders;
  void setResolvedButtonMappings(std::vector<MouseMapping> mappings);
  // Parallel, ordered by (source button, position).
  std::vector<int64_t> indexedSourceButtons;
  std::vector<uint32_t> indexedMappingPositions;
  bool leadsChord(int button, ModifierSet modifiers) const {
    for (const auto& leader : chordLeaders) {
      if (leader.first == button && leader.second == modifiers) return true;
    }
    return false;
  }
  std::vector<std::string> connectedDeviceIDs;
  std::vector<DeviceIdentity> connectedDevices;
  std::optional<std::string> currentBundleID;
  bool hasAppliedConfiguration = false;

  // ----- wheel settings in force (the wheel path and its output read them) -----
  ScrollExperienceSettings resolvedScrollExperience;
  std::vector<WheelModifierBinding> wheelModifierBindings;
  bool wheelBindingsResolved = false;
  std::optional<ApplicationScrollOverride> resolvedApplicationWheelOverride;
  std::optional<double> resolvedApplicationScrollSpeedVertical;
  std::optional<double> resolvedApplicationScrollSpeedHorizontal;
  std::map<std::string, PhysicalWheelSettings> physicalWheelSettingsByDeviceID;
  std::map<std::string, ThumbWheelDirectionCalibration> thumbWheelCalibrationsByDeviceID;
  std::map<std::string, HardwareWheelMode> hardwareWheelModes;
  std::set<std::string> configuredHorizontalWheelDeviceIDs;
  std::optional<std::string> preferredInterfaceFeedbackDeviceID;
  bool interfaceFeedbackEnabled = false;
  std::optional<std::string> thumbWheelCalibrationDeviceID;

  // ----- button interpretation -----
  ChordStateMachine stateMachine;
  std::map<ButtonGestureKey, PendingButtonGesture, ButtonGestureKeyLess> pendingButtonGestures;
  ConsumedButtonReleaseState consumedButtons;
  // Presses no HID edge attributed yet, by button, with their time.
  std::map<int, double> unattributedButtonDowns;

  // ----- per event -----
  EventSources eventSources;
  std::atomic<bool> eventSourcesLent{false};
  // The last pointer location any event showed (releases are posted there when no fresh
  // event can be made).
  Point lastPointerLocation;
};

// Lends the coordinator's one set of event sources to the handler of the button or wheel event
// being handled; a handler entered while the set is lent out gets a set of its own.
class EventSourcesLease {
 public:
  explicit EventSourcesLease(CoordinatorState& state) {
    if (!state.eventSourcesLent.exchange(true, std::memory_order_acquire)) {
      lent_ = &state.eventSourcesLent;
      sources_ = &state.eventSources;
    } else {
      sources_ = &own_.emplace();
    }
  }
  ~EventSourcesLease() {
    if (lent_ != nullptr) lent_->store(false, std::memory_order_release);
  }
  EventSourcesLease(const EventSourcesLease&) = delete;
  EventSourcesLease& operator=(const EventSourcesLease&) = delete;
  EventSources& operator*() const { return *sources_; }
  EventSources* operator->() const { return sources_; }

 private:
  std::atomic<bool>* lent_ = nullptr;
  std::optional<EventSources> own_;
  EventSources* sources_ = nullptr;
};

}  // namespace corvane::eventtap
