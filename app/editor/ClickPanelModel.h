#pragma once
// What the click panel shows: the titles of its button and method pickers and the modifier
// checkboxes' labels and write-back.

#include <map>
#include <string>
#include <vector>

#include "app/editor/MappingEditorVocabulary.h"
#include "core/config/ModifierSet.h"
#include "core/config/MouseClickSpec.h"

namespace corvane::editor::click_panel {

inline constexpr std::array<ClickMethodSelection, 4> kClickMethods{
    ClickMethodSelection::single, ClickMethodSelection::doubleClick, ClickMethodSelection::tripleClick,
    ClickMethodSelection::clickLock};
// command, shift in the first row; option, control in the second. Function has no checkbox.
std::vector<std::vector<ModifierSet>> modifierGrid();

std::string clickMethodTitle(ClickMethodSelection method);
// The device's own name of the button, else its standard name, else "Button n".
std::string buttonTitle(MouseOutputAction action, const std::map<int64_t, std::string>& outputButtonNameKeys);
// The glyph, a space and the lower-cased name: "⌘ command".
std::string modifierToggleLabel(ModifierSet modifier);
bool isModifierChecked(ModifierSet modifiers, ModifierSet modifier);
// Checking adds the modifier, unchecking removes it; every other bit (function included) stays.
ModifierSet settingModifier(ModifierSet modifiers, ModifierSet modifier, bool checked);

}  // namespace corvane::editor::click_panel
