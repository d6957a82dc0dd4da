#pragma once
// Routing of the vertical wheel by the held modifiers or mouse button: the resolution of one
// wheel event against the bindings condensed from the modifier wheel presets.

#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include "core/config/ModifierSet.h"
#include "core/config/ModifierWheelPresetState.h"
#include "core/foundation/Json.h"
#include "core/input/WheelScrollCadence.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

struct WheelModifierResolution {
  std::optional<WheelModifierBinding> effect;  // horizontal or zoom
  std::optional<WheelModifierBinding> input;   // quick or precise

  WheelScrollInputMode inputMode() const;
  bool isModern() const;
  bool usesZoomDistance() const;
  ModifierSet outputModifiers() const;

  bool operator==(const WheelModifierResolution&) const = default;
};

namespace WheelModifierRouting {
// The effect and input mode of one wheel event; absent when nothing applies, when two effects
// match, or when the held modifiers are not exactly the matched ones.
std::optional<WheelModifierResolution> resolve(const std::vector<WheelModifierBinding>& bindings, ModifierSet modifiers,
                                               const std::optional<Uuid>& exactMappingID,
                                               const std::optional<Uuid>& heldMappingID);
}  // namespace WheelModifierRouting

namespace ModifierWheelRoutingPolicy {
bool shouldPassThrough(ModifierSet modifiers, bool hasDirectMapping, bool hasChordMapping);
}  // namespace ModifierWheelRoutingPolicy

}  // namespace corvane
