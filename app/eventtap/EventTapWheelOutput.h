#pragma once
// Wheel output: the accelerated scrolling of speed presets and modifier or held-button wheel
// presets, the per-device transform, the rewrite of a tick into another direction with
// fractional carry, the hand-off to the smooth-scroll animator, and the wheel chords carried
// out as native gestures (Spaces, Dock, zoom, rotation, switcher) with their animators. Calls
// no sibling unit: it reads the wheel settings in force and posts through the action port.
// Runs on the main queue; the lock each function expects is in its name (`…Locked`: the
// coordinator's `lock` held) or taken inside.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"
#include "core/input/WheelScrollCadence.h"

namespace corvane::eventtap {

// The wheel output's own state, interpretation state under the coordinator's `lock` (the
// animators are made and driven on the main queue).
struct WheelOutputState {
  WheelOutputState();
  ~WheelOutputState();
  WheelOutputState(const WheelOutputState&) = delete;
  WheelOutputState& operator=(const WheelOutputState&) = delete;

  // Cadence, dynamics and fractions of the accelerated scrolling and the rewrites.
  WheelScrollCadence wheelCadence;
  std::optional<WheelDynamicsKey> wheelDynamicsKey;
  std::optional<double> wheelDynamicsLastTime;
  double wheelDisplayHeight = 1080;
  double wheelDisplayWidth = 1920;
  std::map<WheelFractionKey, WheelScrollFractionalAccumulator> wheelFractions;
  // The modifier or held-button wheel preset the last accelerated tick ran with.
  std::optional<ModifierSet> activeWheelPresetModifiers;
  std::optional<std::pair<int, std::string>> activeWheelPresetLeader;
  // The wheel chord carried out as a native gesture, and its animators.
  std::optional<ActiveNativeWheel> activeNativeWheel;
  MappingAction contentWheelAction;
  std::unique_ptr<KestrelDockSwipeAnimator> desktopWheelAnimator;
  std::unique_ptr<KestrelDockSwipeAnimator> spacesWheelAnimator;
  std::unique_ptr<KestrelTouchAnimator> contentWheelAnimator;
};

class EventTapWheelOutput final : public WheelOutputSteps {
 public:
  EventTapWheelOutput(UnitContext& context, CoordinatorState& shared) : context_(context), shared_(shared) {}
  EventTapWheelOutput(const EventTapWheelOutput&) = delete;
  EventTapWheelOutput& operator=(const EventTapWheelOutput&) = delete;

  // The tick (a discrete one-axis wheel event, or a rewritten copy of one) goes to the
  // smooth-scroll animator unless smoothness is off.
  platform::TapResult deliverWheelEvent(const platform::Event& event, bool isNew,
                                        const ScrollExperienceSettings& experience) override;
  platform::TapResult postWheelDynamicsScroll(platform::Event& event, WheelAxis axis,
                                              const std::optional<std::string>& deviceID,
                                              const WheelModifierResolution& resolution,
                                              std::optional<WheelScrollSpeed> speed, double now,
                                              const PhysicalWheelSettings& physical,
                                              const ScrollExperienceSettings& experience,
                                              ModifierSet modifiers) override;
  std::optional<platform::Event> rewriteWheelEvent(platform::Event& event, WheelInputDirection inputDirection,
                                                   WheelAxis axis, ScrollDirection outputDirection,
                                                   ModifierSet modifiers, bool enforcesOutputDirection, double gain,
                                                   const std::optional<WheelFractionKey>& fractionKey) override;
  std::optional<platform::Event> scaledWheelEvent(platform::Event& event, WheelAxis axis, bool reversed,
                                                  double gain) override;
  bool performNativeWheelGesture(const MouseMapping& mapping, const std::string& deviceID,
                                 WheelInputDirection direction, double amount) override;
  bool switcherHoldsCommandLocked(const std::string& deviceID) const override;
  void endNativeWheelLocked(int64_t phase) override;
  void endButtonWheelSessionsLocked(int button, const std::optional<std::string>& deviceID) override;
  bool endModifierPresetLocked(ModifierSet modifiers) override;
  void stopWheelAnimators() override;

  static bool wheelInputPassedUncopied(const platform::Event& event);
  // The cadence and presets start over (a new configuration, sleep, a tap the system turned off).
  void resetWheelDynamicsLocked();
  // The fractional carry of every rewrite starts over.
  void clearWheelFractionsLocked() { state_.wheelFractions.clear(); }
  bool hasNativeWheelGestureLocked() const override { return state_.activeNativeWheel.has_value(); }

  void endGestures() override;

 private:
  std::optional<platform::Event> copyWheelEvent(platform::Event& event);
  std::optional<HeldScrollMode> heldScrollFamilyLocked(const MouseMapping& mapping) const;
  void setActiveNativeWheelLocked(std::optional<ActiveNativeWheel> value, int64_t endingPhase);
  void endNativeWheelGesture(const ActiveNativeWheel& gesture, int64_t phase);
  KestrelDockSwipeAnimator& desktopWheelAnimator();
  KestrelDockSwipeAnimator& spacesWheelAnimator();
  KestrelTouchAnimator& contentWheelAnimator();

  UnitContext& context_;
  CoordinatorState& shared_;
  WheelOutputState state_;
};

}  // namespace corvane::eventtap
