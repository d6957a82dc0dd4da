#pragma once
// Modifier wheel presets, stored as pairs of ordinary wheel mappings (up 101, down 102) of a
// recognisable shape: recognising them, reading their state, building and replacing them, and
// condensing them into the runtime bindings of wheel routing.

#include <optional>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/ModifierWheelPresetState.h"
#include "core/config/MouseMapping.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/vocabulary/WheelSettingKinds.h"

namespace corvane {

namespace ModifierWheelPresetRules {

inline constexpr std::array<int64_t, 2> supportedHeldMouseButtons{4, 5};

ModifierWheelPresetState state(ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings);
std::vector<WheelModifierBinding> runtimeBindings(const std::vector<MouseMapping>& mappings);
// The up and down triggers of the kind's pair, or empty without one.
std::vector<MouseTrigger> triggers(ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings);
bool canUse(const ModifierWheelPresetTrigger& trigger, ModifierWheelPresetKind kind,
            const std::vector<MouseMapping>& mappings);
bool canUse(ModifierSet modifiers, ModifierWheelPresetKind kind, const std::vector<MouseMapping>& mappings);
std::vector<MouseMapping> applying(const ModifierWheelPresetState& state, ModifierWheelPresetKind kind,
                                   std::vector<MouseMapping> mappings);
std::vector<MouseMapping> makeMappings(ModifierWheelPresetKind kind, const ModifierWheelPresetTrigger& trigger,
                                       const ModifierWheelPresetState& state, bool modern);
std::vector<MouseMapping> makeMappings(ModifierWheelPresetKind kind, ModifierSet modifier,
                                       const ModifierWheelPresetState& state);

}  // namespace ModifierWheelPresetRules

namespace WheelActionDisplayPolicy {
// The scroll a wheel direction performs, flipped when its axis is reversed; absent when the
// action is no fixed-direction scroll.
std::optional<MappingAction> effectiveScrollAction(WheelInputDirection direction,
                                                   const std::optional<MappingAction>& mappingAction,
                                                   const PhysicalWheelSettings& physicalSettings);
}  // namespace WheelActionDisplayPolicy

}  // namespace corvane
