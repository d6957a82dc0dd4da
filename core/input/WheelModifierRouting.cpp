#include "core/input/WheelModifierRouting.h"

#include <cmath>

namespace corvane {

WheelScrollInputMode WheelModifierResolution::inputMode() const {
  if (input && input->kind == ModifierWheelPresetKind::quick) return WheelScrollInputMode::quick;
  if (input && input->kind == ModifierWheelPresetKind::precise) return WheelScrollInputMode::precise;
  return WheelScrollInputMode::normal;
}

bool WheelModifierResolution::isModern() const {
  if (effect) return effect->isModern;
  if (input) return input->isModern;
  return false;
}

bool WheelModifierResolution::usesZoomDistance() const {
  return effect && effect->kind == ModifierWheelPresetKind::zoom && effect->isModern;
}

ModifierSet WheelModifierResolution::outputModifiers() const {
  // Applications here zoom on Control and the wheel, modern or not; Super and the wheel is the
  // desktop's own (KDE Plasma's whole-screen zoom).
  if (effect && effect->kind == ModifierWheelPresetKind::zoom) return ModifierSet::control;
  return ModifierSet();
}

namespace WheelModifierRouting {

std::optional<WheelModifierResolution> resolve(const std::vector<WheelModifierBinding>& bindings, ModifierSet modifiers,
                                               const std::optional<Uuid>& exactMappingID,
                                               const std::optional<Uuid>& heldMappingID) {
  if (exactMappingID) {
    bool carried = false;
    for (const auto& b : bindings) carried = carried || b.mappingIDs.contains(*exactMappingID);
    if (!carried) return std::nullopt;
  }
  const WheelModifierBinding* effect = nullptr;
  const WheelModifierBinding* input = nullptr;
  ModifierSet matchedUnion;
  for (const auto& b : bindings) {
    bool matches = false;
    const auto& trigger = b.state.trigger.value;
    if (auto* m = std::get_if<ModifierWheelPresetTrigger::Modifier>(&trigger)) {
      matches = !m->modifiers.isEmpty() && m->modifiers.isSubset(modifiers);
      if (matches) matchedUnion.update(m->modifiers);
    } else if (std::holds_alternative<ModifierWheelPresetTrigger::HeldMouseButton>(trigger)) {
      matches = heldMappingID && b.mappingIDs.contains(*heldMappingID);
    } else if (std::holds_alternative<ModifierWheelPresetTrigger::NoModifier>(trigger)) {
      matches = modifiers.isEmpty() && exactMappingID && b.mappingIDs.contains(*exactMappingID);
    }
    if (!matches) continue;
    switch (b.kind) {
      case ModifierWheelPresetKind::horizontal:
      case ModifierWheelPresetKind::zoom:
        if (effect) return std::nullopt;  // two effects conflict
        effect = &b;
        break;
      case ModifierWheelPresetKind::quick:
      case ModifierWheelPresetKind::precise:
        if (!input || input->kind != ModifierWheelPresetKind::precise) input = &b;
        break;
      case ModifierWheelPresetKind::speedShift: break;
    }
  }
  if ((!effect && !input) || matchedUnion != modifiers) return std::nullopt;
  WheelModifierResolution r;
  if (effect) r.effect = *effect;
  if (input) r.input = *input;
  return r;
}

}  // namespace WheelModifierRouting

namespace ModifierWheelRoutingPolicy {
bool shouldPassThrough(ModifierSet modifiers, bool hasDirectMapping, bool hasChordMapping) {
  return !modifiers.isEmpty() && !hasDirectMapping && !hasChordMapping;
}
}  // namespace ModifierWheelRoutingPolicy

}  // namespace corvane
