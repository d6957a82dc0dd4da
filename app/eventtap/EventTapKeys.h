#pragma once
// Keys and modifiers: Escape ends what runs (and its key-up is swallowed with it), the modifiers
// of a button edge (Fn from the session's state), and a modifier change that ends a running
// modifier-wheel zoom preset. Calls the chords, the drags, the wheel output and the sessions.
// Runs on the main queue; takes the coordinator's `lock` where it needs it.

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"

namespace corvane::eventtap {

// The keys' own state (main queue only).
struct KeysState {
  bool consumesEscapeKeyUp = false;
};

class EventTapKeys final : public KeyModifiers {
 public:
  EventTapKeys(UnitContext& context, CoordinatorState& shared, const KeysSiblings& siblings)
      : context_(context), shared_(shared), siblings_(siblings) {}
  EventTapKeys(const EventTapKeys&) = delete;
  EventTapKeys& operator=(const EventTapKeys&) = delete;

  platform::TapResult handleEscapeKey(platform::EventType type, platform::Event& event);
  ModifierSet eventModifiers(const platform::Event& event, bool isDown) const override;
  platform::TapResult handleFlagsChanged(const platform::Event& event);
  // The next Escape key-up is the user's again (the engine stopped or the tap was turned off).
  void forgetEscape() { state_.consumesEscapeKeyUp = false; }

  void endGestures() override;

 private:
  UnitContext& context_;
  CoordinatorState& shared_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const KeysSiblings& siblings_;
  KeysState state_;
};

}  // namespace corvane::eventtap
