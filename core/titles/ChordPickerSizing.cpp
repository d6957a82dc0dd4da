#include "core/titles/ChordPickerSizing.h"

#include <algorithm>
#include <cmath>

#include "core/config/WheelInputDirection.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"

namespace corvane {

double triggerDialogWidth(const std::vector<TriggerDialogRow>& rows, const MenuTextWidth& measure) {
  auto width = [&](std::string_view text) { return std::ceil(measure(text)); };
  double modifierRow = width(localizedString("chords.modifiers.short")) + 12 + 244;
  double widest = modifierRow;
  for (const auto& row : rows) {
    double options = 0;
    for (const auto& option : row.options) options = std::max(options, width(option));
    widest = std::max(widest, width(localizedString(row.titleKey)) + 12 + options + 48);
  }
  return std::max(398.0, 64 + widest);
}

ChordPickerMenuTexts chordPickerMenuTexts(const std::vector<int64_t>& selectableControls,
                                          const ButtonNameKeys& controlTitleKeys) {
  std::vector<std::string> titles;
  for (size_t i = 0; i < selectableControls.size(); ++i) {
    if (i == 0 && selectableControls[i] == 0) continue;
    titles.push_back(mouseButtonTitle(selectableControls[i], controlTitleKeys));
  }
  ChordPickerMenuTexts texts;
  texts.primary = titles;
  std::string doublePress = localizedString("chords.press.double");
  std::string longPress = localizedString("chords.press.long");
  for (const auto& title : titles) {
    texts.primary.push_back(title + " \u00B7 " + doublePress);
    texts.primary.push_back(title + " \u00B7 " + longPress);
  }
  texts.secondary = titles;
  for (std::string_view key : {"chords.noButton", "chords.drag.any", "chords.drag.left", "chords.drag.right",
                               "chords.drag.up", "chords.drag.down"}) {
    texts.secondary.push_back(localizedString(key));
  }
  return texts;
}

double chordPickerInputMenuWidth(const std::vector<int64_t>& selectableControls,
                                 const ButtonNameKeys& controlTitleKeys, const MenuTextWidth& measure) {
  ChordPickerMenuTexts texts = chordPickerMenuTexts(selectableControls, controlTitleKeys);
  return triggerDialogWidth({{"chords.trigger.primary", std::move(texts.primary)},
                             {"chords.trigger.secondary", std::move(texts.secondary)}},
                            measure);
}

bool chordPickerShowsOrderedHint(std::optional<int64_t> initialFirstButton,
                                 const std::optional<MouseTrigger>& initialTrigger) {
  if (!initialFirstButton || wheel_direction::directionForControlID(*initialFirstButton)) return false;
  if (!initialTrigger) return false;
  return press_kind::isDrag(initialTrigger->pressKind) || initialTrigger->chordButton.has_value();
}

std::string chordPickerOrderedHintText() { return "\u26A0 " + localizedString("chords.ordered.hint"); }

SheetSize chordPickerSheetSize(double inputMenuWidth, const std::optional<std::string>& hintText,
                               const WrappedTextHeight& measure) {
  constexpr double kBaseHeight = 238;
  if (!hintText) return {inputMenuWidth, kBaseHeight};
  double hint = std::ceil(measure(*hintText, inputMenuWidth - 64));
  return {inputMenuWidth, kBaseHeight + std::max(hint + 20, 38.0)};
}

SheetSize chordPickerPreferredSheetSize(double inputMenuWidth, bool showsHint, const WrappedTextHeight& measure) {
  return chordPickerSheetSize(inputMenuWidth, showsHint ? std::optional(chordPickerOrderedHintText()) : std::nullopt,
                              measure);
}

}  // namespace corvane
