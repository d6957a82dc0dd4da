#include "app/editor/ClickPanelModel.h"

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/titles/ActionTitles.h"

namespace corvane::editor::click_panel {

std::vector<std::vector<ModifierSet>> modifierGrid() {
  return {{ModifierSet::command, ModifierSet::shift}, {ModifierSet::option, ModifierSet::control}};
}

std::string clickMethodTitle(ClickMethodSelection method) {
  switch (method) {
    case ClickMethodSelection::single: return localizedString("mouse.clickMethod.single");
    case ClickMethodSelection::doubleClick: return localizedString("mouse.clickMethod.doubleClick");
    case ClickMethodSelection::tripleClick: return localizedString("mouse.clickMethod.tripleClick");
    case ClickMethodSelection::clickLock: return mouseOutputActionTitle(MouseOutputAction::clickLock);
  }
  return {};
}

std::string buttonTitle(MouseOutputAction action, const std::map<int64_t, std::string>& outputButtonNameKeys) {
  const auto number = mouseButtonNumber(action);
  if (!number) return mouseOutputActionTitle(action);
  const std::string fallback = "Button " + std::to_string(*number);
  if (auto own = outputButtonNameKeys.find(*number); own != outputButtonNameKeys.end()) {
    return localizedString(own->second, fallback);
  }
  if (auto standard = MouseButtonSemantic::standardNameKey(*number)) return localizedString(*standard, fallback);
  return formatLocalized(localizedString("button.number", "Button %d"), {static_cast<int64_t>(*number)});
}

std::string modifierToggleLabel(ModifierSet modifier) {
  std::string glyph, key;
  if (modifier == ModifierSet::command) {
    glyph = "\u2318";
    key = "chords.modifier.command";
  } else if (modifier == ModifierSet::shift) {
    glyph = "\u21E7";
    key = "chords.modifier.shift";
  } else if (modifier == ModifierSet::option) {
    glyph = "\u2325";
    key = "chords.modifier.option";
  } else {
    glyph = "\u2303";
    key = "chords.modifier.control";
  }
  return glyph + " " + text::lowercased(localizedString(key));
}

bool isModifierChecked(ModifierSet modifiers, ModifierSet modifier) {
  return modifiers.intersection(modifier) == modifier;
}

ModifierSet settingModifier(ModifierSet modifiers, ModifierSet modifier, bool checked) {
  if (checked) return modifiers.unionWith(modifier);
  return isModifierChecked(modifiers, modifier) ? modifiers.symmetricDifference(modifier) : modifiers;
}

}  // namespace corvane::editor::click_panel
