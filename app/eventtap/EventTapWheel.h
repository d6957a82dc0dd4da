#pragma once
// Wheel: the wheel path: discrete ticks, direction and natural scrolling, the device a tick
// came from, thumb-wheel calibration, chords of a held leader, wheel mappings and modifier
// routing, the device's or application's speed and reversal; the output goes to the wheel
// output unit. Calls the clicks, the chords, the drags, the wheel output, the sessions and the
// execution.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/config/WheelActionTriggerGate.h"

namespace corvane::eventtap {

// The wheel path's own state, interpretation state under the coordinator's `lock`.
struct WheelState {
  // The HID monitor's last wheel observation, which attributes system ticks.
  std::optional<ObservedWheelSource> observedWheelSource;
  // Mapped tilts of extra controls whose scroll is still to come (and to be swallowed).
  std::vector<PendingTiltNativeScroll> pendingTiltNativeScrolls;
  WheelActionTriggerGate wheelActionTriggerGate;
  std::map<int, double> lastWheelInputTime;
};

class EventTapWheel final : public GestureUnit {
 public:
  EventTapWheel(UnitContext& context, CoordinatorState& shared, const WheelSiblings& siblings)
      : context_(context), shared_(shared), siblings_(siblings) {}
  EventTapWheel(const EventTapWheel&) = delete;
  EventTapWheel& operator=(const EventTapWheel&) = delete;

  void recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp);
  // (vertical, horizontal) deltas of a discrete one-axis wheel tick (each the first non-zero of
  // the point, fixed-point and line deltas); none for continuous, phased, tablet or diagonal
  // scrolling.
  static std::optional<std::pair<int64_t, int64_t>> discreteWheelDeltas(const platform::Event& event);
  platform::TapResult handleScrollWheel(platform::Event& event);
  // Writes the wheel event's device (none when unknown) into `device`.
  void wheelSourceDeviceIDLocked(WheelInputDirection direction, bool isContinuous, double now,
                                 std::optional<std::string>& device);
  WheelInputDirection calibratedWheelDirectionLocked(WheelInputDirection direction, const std::string& deviceID) const;
  // The fresh horizontal wheel observation of a connected device, if any.
  std::optional<std::pair<std::string, WheelInputDirection>> observedHorizontalSourceLocked(double now) const;
  // Command that the application switcher holds itself is not the user's.
  void removeHeldCommandLocked(ModifierSet& modifiers, const std::string& deviceID) const;
  bool consumePendingTiltNativeScrollLocked(const std::string& deviceID, double now);
  // A mapped tilt of an extra control: the scroll the same tilt produces is swallowed.
  void notePendingTiltLocked(const std::string& deviceID, double timestamp);
  // A stopped engine remembers nothing of the wheel input it saw.
  void forgetInputLocked();

  void endGestures() override;
 private:
  // One wheel tick as the path works it out, step by step.
  struct WheelTick {
    int64_t vertical = 0;
    int64_t horizontal = 0;
    WheelAxis axis = WheelAxis::vertical;
    ModifierSet modifiers;
    bool inverted = false;  // natural scrolling swapped back
    double now = 0;
    std::optional<std::pair<std::string, WheelInputDirection>> observedHorizontal;
    WheelInputDirection direction = WheelInputDirection::verticalUp;
    const std::optional<std::string>* source = nullptr;            // engaged once the device is known
    WheelInputDirection mapped = WheelInputDirection::verticalUp;  // after the device's calibration
    bool mappedVertical = true;
    bool reportsHorizontal = false;
    int control = 0;
    std::optional<MouseMapping> chord;
    std::set<int64_t> consumed;
    std::optional<MouseMapping> wheelMapping;
    std::optional<WheelModifierResolution> resolution;
    PhysicalWheelSettings physical;
    bool axisReversed = false;
    double speedFactor = 1;
    std::optional<WheelScrollSpeed> speedPreset;
    bool dynamicsRoute = false;
    double inputInterval = 0.12;
    std::optional<HardwareWheelMode> hardwareMode;
    bool fire = false;
    ScrollExperienceSettings experience;
    std::optional<ModifierWheelPresetKind> chordPreset;
    const std::string& device() const { return **source; }
  };

  void note(const WheelTick& tick, DiagnosticStage stage, DiagnosticCode code);
  bool resolveTickDirectionLocked(WheelTick& tick);
  bool screenTickLocked(WheelTick& tick);
  bool chordStepLocked(WheelTick& tick, DeferredWork& afterChord);
  bool routeTickLocked(const platform::Event& event, WheelTick& tick);
  void resolveTickSettingsLocked(WheelTick& tick);
  std::optional<ModifierWheelPresetKind> chordPresetLocked(const MouseMapping& chord) const;
  platform::TapResult applyTick(platform::Event& event, WheelTick& tick);
  std::optional<platform::TapResult> applyChord(platform::Event& event, WheelTick& tick);
  platform::TapResult applyWheelMapping(platform::Event& event, WheelTick& tick);

  UnitContext& context_;
  CoordinatorState& shared_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const WheelSiblings& siblings_;
  WheelState state_;
};

}  // namespace corvane::eventtap
