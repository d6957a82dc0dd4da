#include "app/actions/ScrollActionTitle.h"

#include <cmath>

#include "core/foundation/Localization.h"
#include "core/input/MouseGestureSlots.h"

namespace corvane {

std::optional<std::string> scrollActionPresetKey(const MouseMapping& mapping,
                                                 std::optional<ModifierWheelPresetKind> preset) {
  if (!preset) return std::nullopt;
  const auto* scroll = mapping.action.getIf<MappingAction::ConfiguredScroll>();
  if (!scroll || scroll->value.mode != ScrollMode::linear || !scroll->value.modifiers.isEmpty()) return std::nullopt;
  const auto& spec = scroll->value;
  switch (*preset) {
    case ModifierWheelPresetKind::speedShift:
    case ModifierWheelPresetKind::quick:
    case ModifierWheelPresetKind::precise: {
      if (spec.direction != ScrollDirection::up && spec.direction != ScrollDirection::down) return std::nullopt;
      if (std::abs(std::abs(spec.sensitivity) - 1) > 1e-6) return std::nullopt;
      if (*preset == ModifierWheelPresetKind::quick && !(spec.sensitivity > 0)) return std::nullopt;
      if (*preset == ModifierWheelPresetKind::precise && !(spec.sensitivity < 0)) return std::nullopt;
      return std::string(spec.sensitivity > 0 ? "mouseGesture.scroll.quick" : "mouseGesture.scroll.precise");
    }
    case ModifierWheelPresetKind::horizontal:
      if (spec.direction != ScrollDirection::left && spec.direction != ScrollDirection::right) return std::nullopt;
      return mouse_scroll_preset::titleKey(MouseScrollPreset::horizontal);
    case ModifierWheelPresetKind::zoom: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> scrollActionTitleKey(const MouseMapping& mapping,
                                                std::optional<ModifierWheelPresetKind> preset) {
  const auto key = scrollActionPresetKey(mapping, preset);
  if (!key) return std::nullopt;
  const auto direction = mapping.action.getIf<MappingAction::ConfiguredScroll>()->value.direction;
  return localizedString("scroll." + std::string(rawValue(direction))) + " \u00B7 " + localizedString(*key);
}

}  // namespace corvane
