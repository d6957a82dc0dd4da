#include <gtest/gtest.h>

#include "core/titles/ActionTitles.h"
#include "core/titles/MappingSummaries.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

using titles_test::ResourceLocalization;

TEST(MouseClickDescription, ClickTextKeyThenModifiersInDisplayOrder) {
  ResourceLocalization l10n;
  using M = MouseOutputAction;
  PhysicalKeySpec key{0, "A"};
  struct Case {
    MouseClickSpec spec;
    std::string expected;
  };
  const std::vector<Case> cases{
      {MouseClickSpec::make(M::leftClick, MouseClickMethod::single, {}), "Left Button Click"},
      {MouseClickSpec::make(M::leftClick, MouseClickMethod::doubleClick, {ModifierSet::option, ModifierSet::command},
                            key),
       "Left Button Double-Click + A + Super + Alt"},
      {MouseClickSpec::make(M::button7Click, MouseClickMethod::tripleClick,
                            {ModifierSet::control, ModifierSet::shift}),
       "Button 7 Triple-Click + Shift + Ctrl"},
      {MouseClickSpec{M::middleClick, MouseClickMethod::hold, {}, std::nullopt}, "Middle Button Hold"},
      // Folded double and triple clicks read as button 1 with the spec's own method.
      {MouseClickSpec{M::tripleClick, MouseClickMethod::single, {}, std::nullopt}, "Left Button Click"},
      {MouseClickSpec{M::clickLock, MouseClickMethod::single, ModifierSet::shift, key}, "Click Lock + A + Shift"},
      {MouseClickSpec{M::back, MouseClickMethod::doubleClick, ModifierSet::command, std::nullopt}, "Back + Super"},
      {MouseClickSpec{M::forward, MouseClickMethod::single, {}, std::nullopt}, "Forward"},
      // The function modifier has no name in a click description.
      {MouseClickSpec{M::rightClick, MouseClickMethod::single, ModifierSet::function, std::nullopt},
       "Right Button Click"},
  };
  for (const Case& c : cases) EXPECT_EQ(mouseClickDescription(c.spec), c.expected);
}

ScrollSpec scrollSpec(ScrollDirection direction, ScrollMode mode, ModifierSet modifiers, double acceleration,
                      double sensitivity) {
  ScrollSpec s = ScrollSpec::withDirection(direction);
  s.mode = mode;
  s.modifiers = modifiers;
  s.acceleration = acceleration;
  s.sensitivity = sensitivity;
  return s;
}

TEST(ScrollActionSummary, FixedDirectionShowsModifiersModeAccelerationAndSignedSensitivity) {
  ResourceLocalization l10n;
  using D = ScrollDirection;
  using Mode = ScrollMode;
  struct Case {
    ScrollSpec spec;
    std::string expected;
  };
  ScrollSpec autoFieldsIgnored = scrollSpec(D::up, Mode::linear, {}, 1, 0);
  autoFieldsIgnored.reverseDirection = true;
  autoFieldsIgnored.speed = 9;
  const std::vector<Case> cases{
      {scrollSpec(D::down, Mode::linear, {}, 1, 0), "Scroll Down \u00B7 linear \u00B7 Sensitivity 0"},
      {scrollSpec(D::up, Mode::acceleration, {}, 1.234, 0.5),
       "Scroll Up \u00B7 acceleration \u00B7 Acceleration 1.23 \u00B7 Sensitivity +0.5"},
      {scrollSpec(D::left, Mode::acceleration, {ModifierSet::shift, ModifierSet::command}, 12.345, -0.25),
       "\u2318 Super + \u21E7 Shift \u00B7 Scroll Left \u00B7 acceleration \u00B7 Acceleration 12.3 \u00B7 Sensitivity -0.25"},
      {scrollSpec(D::right, Mode::linear, {}, 1, 0.123), "Scroll Right \u00B7 linear \u00B7 Sensitivity +0.12"},
      {autoFieldsIgnored, "Scroll Up \u00B7 linear \u00B7 Sensitivity 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(scrollActionSummary(c.spec), c.expected);
}

TEST(ScrollActionSummary, AutomaticDirectionShowsAxesInputModeSpeedAndReversal) {
  ResourceLocalization l10n;
  ScrollSpec s = scrollSpec(ScrollDirection::autoDirection, ScrollMode::linear, ModifierSet::command, 3, 0.5);
  s.speed = 1;
  EXPECT_EQ(scrollActionSummary(s), "Automatic Scroll \u00B7 Vertical and Horizontal \u00B7 Mouse \u00B7 Speed 1");
  s.behavior = ScrollBehavior::horizontalOnly;
  s.inputMode = ScrollInputMode::trackball;
  s.speed = 4.026;
  s.reverseDirection = true;
  EXPECT_EQ(scrollActionSummary(s),
            "Automatic Scroll \u00B7 Horizontal Only \u00B7 Trackball \u00B7 Speed 4.03 \u00B7 Reversed");
  s.behavior = ScrollBehavior::verticalOnly;
  s.reverseDirection = false;
  s.speed = 12.5;
  EXPECT_EQ(scrollActionSummary(s), "Automatic Scroll \u00B7 Vertical Only \u00B7 Trackball \u00B7 Speed 12.5");
}

TEST(ScrollActionSummary, NumbersFollowTheInterfaceLanguagesLocale) {
  ResourceLocalization german("de");
  EXPECT_EQ(scrollActionSummary(scrollSpec(ScrollDirection::up, ScrollMode::acceleration, {}, 1.5, 0.5)),
            "Scroll Up \u00B7 acceleration \u00B7 Acceleration 1,5 \u00B7 Sensitivity +0,5");
}

TEST(ChordDirectionTitles, WheelDirectionsCursorDragsAndPlainControls) {
  ResourceLocalization l10n;
  EXPECT_EQ(chordWheelDirectionTitle(101, {}), "Wheel Up");
  EXPECT_EQ(chordWheelDirectionTitle(102, {}), "Wheel Down");
  EXPECT_EQ(chordWheelDirectionTitle(31, {}), "Wheel Left");
  EXPECT_EQ(chordWheelDirectionTitle(32, {}), "Wheel Right");
  EXPECT_EQ(chordWheelDirectionTitle(6, {{6, "button.forward"}}), "Forward Button");
  EXPECT_EQ(chordWheelDirectionTitle(6, {}), "Button 6");
  for (auto kind : allCases<ButtonPressKind>()) {
    std::string title = chordCursorDirectionTitle(kind);
    EXPECT_EQ(title.empty(), !press_kind::isDrag(kind)) << rawValue(kind);
  }
  EXPECT_EQ(chordCursorDirectionTitle(ButtonPressKind::dragUp), "Drag Up");
  EXPECT_EQ(chordCursorDirectionTitle(ButtonPressKind::longPress), "");
}

TEST(CursorSnappingTargetTitle, EveryTargetHasItsText) {
  ResourceLocalization l10n;
  EXPECT_EQ(cursorSnappingTargetTitle(CursorSnappingAction::Target::fullscreenButton), "Fullscreen Button");
  EXPECT_EQ(cursorSnappingTargetTitle(CursorSnappingAction::Target::dock), "Dock");
  EXPECT_EQ(cursorSnappingTargetMenuTitle(CursorSnappingAction::Target::defaultButton),
            "Default Button (In Development)");
}

}  // namespace
}  // namespace corvane
