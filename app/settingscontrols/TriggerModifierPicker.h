#pragma once
// The pieces of the trigger dialogs (the chord picker, the trackpad trigger editor): the
// five-segment modifier picker in which any combination of modifiers can be on, the height of
// a notice, and the width a dialog needs for its rows and the modifier row.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settingscontrols/SettingBinding.h"
#include "core/config/ModifierSet.h"

namespace corvane::settings {

// A modifier's compact text as a strings table writes it: the word after the modifier's symbol
// (spaces and tabs trimmed from both ends; empty when the text is the symbol alone), or none
// when the text does not begin with the symbol.
std::optional<std::string> compactModifierWord(std::string_view symbol, const std::string& text);

class TriggerModifierPicker {
 public:
  struct Segment {
    ModifierSet modifier;
    std::string_view labelKey;  // shown lower-cased
    std::string_view toolTipKey;
    std::optional<std::string_view> symbol;
  };
  struct SegmentState {
    std::string label;
    std::string toolTip;
    bool selected = false;
    bool enabled = true;
    bool operator==(const SegmentState&) const = default;
  };
  struct DialogRow {
    std::string titleKey;
    std::vector<std::string> optionTexts;
  };
  static constexpr double kSegmentWidth = 48;

  // In `ModifierSet` order: command, shift, option, control, function.
  static const std::array<Segment, 5>& segments();
  // A segment's label is its compact text lower-cased; a compact text that writes the
  // modifier's symbol and its name ("⌘ Super", for the chord table) labels the segment with the
  // symbol alone, the name being its tip (a 48-point segment has no room for both).
  // A segment is selected when the selection holds its modifier; enabled unless the modifier
  // is disabled, but a selected segment always stays enabled.
  static std::array<SegmentState, 5> states(ModifierSet selection, ModifierSet disabledModifiers);
  // The user's click: each segment adds or removes its modifier from the current selection;
  // a disabled picker changes nothing.
  static void selectionChanged(const SettingBinding<ModifierSet>& selection, const std::array<bool, 5>& selected,
                               bool isEnabled);
  // The dialog's width; `textWidth(text)` measures in the 13-point medium system font.
  static double measuredSize(const std::vector<DialogRow>& rows,
                             const std::function<double(const std::string&)>& textWidth);
  // A notice's height for the height its text wraps to (none for an empty message).
  static double noticeHeight(const std::string& message, const std::function<double(const std::string&)>& wrappedHeight);
};

}  // namespace corvane::settings
