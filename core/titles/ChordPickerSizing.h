#pragma once
// The size of the chord picker sheet: wide enough for the longest text of its two input menus,
// and taller when it shows the hint about ordered chords. Text measurement is the caller's
// (the settings window measures with its fonts); the rules are here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/MouseTrigger.h"
#include "core/titles/MappingSummaries.h"

namespace corvane {

// Width in points of one line of text in the 13-point medium system font.
using MenuTextWidth = std::function<double(std::string_view text)>;
// Height in points of text in the 11-point system font wrapped to the given width.
using WrappedTextHeight = std::function<double(std::string_view text, double width)>;

// One row of a trigger dialog: its label key and the option texts of its menu.
struct TriggerDialogRow {
  std::string titleKey;
  std::vector<std::string> options;
};

// The width a trigger dialog needs for its rows and its modifier row; never less than 398.
double triggerDialogWidth(const std::vector<TriggerDialogRow>& rows, const MenuTextWidth& measure);

struct ChordPickerMenuTexts {
  std::vector<std::string> primary;
  std::vector<std::string> secondary;
};
// The texts of the two input menus for the selectable controls (a leading id 0 is left out).
// `controlTitleKeys` are the device's button names together with the wheel-direction keys.
ChordPickerMenuTexts chordPickerMenuTexts(const std::vector<int64_t>& selectableControls,
                                          const ButtonNameKeys& controlTitleKeys);
double chordPickerInputMenuWidth(const std::vector<int64_t>& selectableControls,
                                 const ButtonNameKeys& controlTitleKeys, const MenuTextWidth& measure);

// Whether the sheet shows the ordered-chord hint: the first input is a plain button that is no
// wheel direction (`initialFirstButton`, none for a gesture or no input), an existing chord is
// being edited, and its trigger is a drag or has a chord button.
bool chordPickerShowsOrderedHint(std::optional<int64_t> initialFirstButton,
                                 const std::optional<MouseTrigger>& initialTrigger);
// The hint: a warning sign, a space and the localized "chords.ordered.hint".
std::string chordPickerOrderedHintText();

struct SheetSize {
  double width = 0;
  double height = 0;
  bool operator==(const SheetSize&) const = default;
};
// The sheet's size for the hint line it shows: width from the menus; height 238, plus the
// larger of 38 and the hint's height wrapped to the width less 64, plus 20 (none: no hint line).
SheetSize chordPickerSheetSize(double inputMenuWidth, const std::optional<std::string>& hintText,
                               const WrappedTextHeight& measure);
// The presenter's size for a sheet that opens with or without the ordered-chord hint.
SheetSize chordPickerPreferredSheetSize(double inputMenuWidth, bool showsHint, const WrappedTextHeight& measure);

}  // namespace corvane
