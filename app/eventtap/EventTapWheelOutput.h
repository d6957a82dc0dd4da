#pragma once
// Wheel output: the accelerated scrolling of speed presets and modifier or held-button wheel
// presets, the per-device transform, the rewrite of a tick into another direction with
// fractional carry, the hand-off to the smooth-scroll animator, and the wheel chords carried
// out as native gestures (Spaces, Dock, zoom, rotation, switcher).
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapWheelOutput final : public GestureUnit {
 public:
  EventTapWheelOutput(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapWheelOutput(const EventTapWheelOutput&) = delete;
  EventTapWheelOutput& operator=(const EventTapWheelOutput&) = delete;

  // The wheel output operations: each returns the event to let through (the input itself or a
  // rewritten copy) or nothing to swallow it. When no copy can be made the input is marked as
  // the program's own and passes (`wheelInputPassedUncopied`): the scroll is never lost.
  // The tick (a discrete one-axis wheel event, or a rewritten copy of one) goes to the
  // smooth-scroll animator unless smoothness is off.
  platform::TapResult deliverWheelEvent(const platform::Event& event, bool isNew,
                                        const ScrollExperienceSettings& experience);
  platform::TapResult postWheelDynamicsScroll(platform::Event& event, WheelAxis axis,
                                              const std::optional<std::string>& deviceID,
                                              const WheelModifierResolution& resolution,
                                              std::optional<WheelScrollSpeed> speed, double now,
                                              const PhysicalWheelSettings& physical,
                                              const ScrollExperienceSettings& experience, ModifierSet modifiers);
  std::optional<platform::Event> rewriteWheelEvent(platform::Event& event, WheelInputDirection inputDirection,
                                                   WheelAxis axis, ScrollDirection outputDirection,
                                                   ModifierSet modifiers, bool enforcesOutputDirection, double gain,
                                                   const std::optional<WheelFractionKey>& fractionKey);
  std::optional<platform::Event> scaledWheelEvent(platform::Event& event, WheelAxis axis, bool reversed, double gain);
  std::optional<platform::Event> copyWheelEvent(platform::Event& event);
  static bool wheelInputPassedUncopied(const platform::Event& event);
  bool performNativeWheelGesture(const MouseMapping& mapping, const std::string& deviceID,
                                 WheelInputDirection direction, double amount);
  std::optional<HeldScrollMode> heldScrollFamilyLocked(const MouseMapping& mapping) const;
  void setActiveNativeWheelLocked(std::optional<ActiveNativeWheel> value);
  void endNativeWheelGesture(const ActiveNativeWheel& gesture);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
