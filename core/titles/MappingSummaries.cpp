#include "core/titles/MappingSummaries.h"

#include <vector>

#include "core/config/WheelInputDirection.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"

namespace corvane {

namespace mapping_summaries_detail {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

constexpr std::string_view kScrollSeparator = " \u00B7 ";

}  // namespace mapping_summaries_detail

std::string cursorSnappingTargetTitle(CursorSnappingAction::Target target) {
  std::string raw(rawValue(target));
  return localizedString("cursor." + raw, humanizedRawValue(raw));
}

std::string mouseClickDescription(const MouseClickSpec& spec, const ButtonNameKeys& buttonNameKeys) {
  std::vector<std::string> parts;
  auto number = mouseButtonNumber(spec.action);
  if (spec.action == MouseOutputAction::clickLock || !number) {
    parts.push_back(mouseOutputActionTitle(spec.action));
  } else {
    std::string method = localizedString("mouse.clickMethod." + std::string(rawValue(spec.method)));
    parts.push_back(formatLocalized(localizedString("mouse.clickDescriptionFormat"),
                                    {mouseButtonTitle(*number, buttonNameKeys), method}));
  }
  if (spec.characterKey) parts.push_back(spec.characterKey->display);
  // Always in this order, whatever order the modifiers were chosen in. The function modifier
  // has no name here: the click editor never offers it.
  static constexpr std::pair<ModifierSet, std::string_view> kNamed[] = {
      {ModifierSet::command, "chords.modifier.command"},
      {ModifierSet::shift, "chords.modifier.shift"},
      {ModifierSet::option, "chords.modifier.option"},
      {ModifierSet::control, "chords.modifier.control"},
  };
  for (const auto& [member, key] : kNamed) {
    if (spec.modifiers.contains(member)) parts.push_back(localizedString(key));
  }
  return mapping_summaries_detail::joined(parts, " + ");
}

std::string scrollActionSummary(const ScrollSpec& spec) {
  std::vector<std::string> parts;
  if (spec.direction == ScrollDirection::autoDirection) {
    parts.push_back(localizedString("scroll.auto"));
    switch (spec.behavior) {
      case ScrollBehavior::verticalAndHorizontal: parts.push_back(localizedString("action.verticalHorizontal")); break;
      case ScrollBehavior::verticalOnly: parts.push_back(localizedString("action.verticalOnly")); break;
      case ScrollBehavior::horizontalOnly: parts.push_back(localizedString("action.horizontalOnly")); break;
    }
    parts.push_back(localizedString(spec.inputMode == ScrollInputMode::trackball ? "action.trackballModeShort"
                                                                                  : "action.mouseModeShort"));
    parts.push_back(formatLocalized(localizedString("scroll.summary.speedFormat", "Speed %@"),
                                    {localizedNumberString(spec.speed, 2)}));
    if (spec.reverseDirection) parts.push_back(localizedString("action.reverseDirection"));
  } else {
    if (!spec.modifiers.isEmpty()) parts.push_back(labelledModifiersText(spec.modifiers));
    parts.push_back(scrollDirectionTitle(spec.direction));
    if (spec.mode == ScrollMode::linear) {
      parts.push_back(localizedString("scroll.mode.linear", "linear"));
    } else {
      parts.push_back(localizedString("scroll.mode.acceleration", "acceleration"));
      parts.push_back(formatLocalized(localizedString("scroll.summary.accelerationFormat", "Acceleration %@"),
                                      {localizedNumberString(spec.acceleration, 2, 3)}));
    }
    parts.push_back(formatLocalized(localizedString("scroll.summary.sensitivityFormat", "Sensitivity %@"),
                                    {localizedNumberString(spec.sensitivity, 2, 2, spec.sensitivity > 0)}));
  }
  return mapping_summaries_detail::joined(parts, mapping_summaries_detail::kScrollSeparator);
}

std::string chordWheelDirectionTitle(int64_t controlID, const ButtonNameKeys& buttonNameKeys) {
  auto direction = wheel_direction::directionForControlID(controlID);
  if (!direction) return mouseButtonTitle(controlID, buttonNameKeys);
  return localizedString("chords.ordered.wheel." + std::string(rawValue(*direction)));
}

std::string chordCursorDirectionTitle(ButtonPressKind kind) {
  switch (kind) {
    case ButtonPressKind::dragAny: return localizedString("chords.ordered.cursor.any");
    case ButtonPressKind::dragLeft: return localizedString("chords.ordered.cursor.left");
    case ButtonPressKind::dragRight: return localizedString("chords.ordered.cursor.right");
    case ButtonPressKind::dragUp: return localizedString("chords.ordered.cursor.up");
    case ButtonPressKind::dragDown: return localizedString("chords.ordered.cursor.down");
    default: return {};
  }
}

}  // namespace corvane
