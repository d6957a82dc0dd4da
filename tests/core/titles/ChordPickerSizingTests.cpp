#include <gtest/gtest.h>

#include "core/titles/ChordPickerSizing.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

using titles_test::ResourceLocalization;

// 10 points per byte: enough to tell which text is the widest.
double chordPickerTestWidth(std::string_view text) { return 10.0 * static_cast<double>(text.size()); }

TEST(ChordPickerSizing, MenuTextsNameEveryControlAndItsPressVariants) {
  ResourceLocalization l10n;
  auto texts = chordPickerMenuTexts({0, 2, 9, 101}, {{101, "chords.ordered.wheel.verticalUp"}});
  const std::vector<std::string> primary{"Right Button",
                                         "Button 9",
                                         "Wheel Up",
                                         "Right Button \u00B7 Double Press",
                                         "Right Button \u00B7 Long Press",
                                         "Button 9 \u00B7 Double Press",
                                         "Button 9 \u00B7 Long Press",
                                         "Wheel Up \u00B7 Double Press",
                                         "Wheel Up \u00B7 Long Press"};
  EXPECT_EQ(texts.primary, primary);
  const std::vector<std::string> secondary{"Right Button",   "Button 9",   "Wheel Up",    "No Second Button",
                                           "Drag in Any Direction", "Drag Left", "Drag Right", "Drag Up",
                                           "Drag Down"};
  EXPECT_EQ(texts.secondary, secondary);
}

TEST(ChordPickerSizing, WidthFitsTheWidestRowAndNeverFallsBelowTheMinimum) {
  ResourceLocalization l10n;
  EXPECT_EQ(chordPickerInputMenuWidth({0, 1}, {}, [](std::string_view) { return 1.0; }), 398);
  // The widest option is "Button 12 · Double Press" (25 bytes, the dot is two): 250 points; the
  // label "First Input" 110.
  double width = chordPickerInputMenuWidth({0, 12}, {}, chordPickerTestWidth);
  EXPECT_EQ(width, 64 + 110 + 12 + 250 + 48);
  // Widths are rounded up one by one: 400.1 and 22.1 ("First Input").
  EXPECT_EQ(triggerDialogWidth({{"chords.trigger.primary", {std::string(200, 'x')}}},
                               [](std::string_view t) { return 2.0 * static_cast<double>(t.size()) + 0.1; }),
            64 + 23 + 12 + 401 + 48);
}

TEST(ChordPickerSizing, HintOnlyWhenEditingAnOrderedChordOfAPlainButton) {
  MouseTrigger drag(4, {}, std::nullopt, ButtonPressKind::dragLeft);
  MouseTrigger chord(4, {}, 5, ButtonPressKind::single);
  MouseTrigger plain(4, {}, std::nullopt, ButtonPressKind::single);
  EXPECT_TRUE(chordPickerShowsOrderedHint(4, drag));
  EXPECT_TRUE(chordPickerShowsOrderedHint(4, chord));
  EXPECT_FALSE(chordPickerShowsOrderedHint(4, plain));
  EXPECT_FALSE(chordPickerShowsOrderedHint(4, std::nullopt));      // a new chord
  EXPECT_FALSE(chordPickerShowsOrderedHint(101, drag));            // a wheel direction
  EXPECT_FALSE(chordPickerShowsOrderedHint(std::nullopt, chord));  // a gesture
}

TEST(ChordPickerSizing, HeightGrowsByTheWrappedHintWithAFloor) {
  ResourceLocalization l10n;
  double askedWidth = 0;
  auto tall = [&](std::string_view text, double width) {
    askedWidth = width;
    EXPECT_EQ(text.substr(0, 4), "\u26A0 ");
    return 40.2;
  };
  EXPECT_EQ(chordPickerPreferredSheetSize(450, true, tall), (SheetSize{450, 238 + 41 + 20}));
  EXPECT_EQ(askedWidth, 450 - 64);
  EXPECT_EQ(chordPickerPreferredSheetSize(450, true, [](std::string_view, double) { return 10.0; }),
            (SheetSize{450, 238 + 38}));
  EXPECT_EQ(chordPickerPreferredSheetSize(398, false, tall), (SheetSize{398, 238}));
  // The sheet measures the hint it shows, an error as well as the ordered hint.
  std::string measured;
  auto byLines = [&](std::string_view text, double) {
    measured = text;
    return 14.0 * 3;
  };
  EXPECT_EQ(chordPickerSheetSize(450, std::string("\u26A0 Choose a first input."), byLines), (SheetSize{450, 238 + 42 + 20}));
  EXPECT_EQ(measured, "\u26A0 Choose a first input.");
  EXPECT_EQ(chordPickerSheetSize(450, std::nullopt, byLines), (SheetSize{450, 238}));
}

}  // namespace
}  // namespace corvane
