#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/settingscontrols/NativeAppActionScopeControl.h"
#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "app/settingscontrols/NativeSelectionIconMetrics.h"
#include "app/settingscontrols/NativeThresholdStepper.h"
#include "app/settingscontrols/NativeTrackingSlider.h"
#include "app/settingscontrols/PreviewBorderWidthSlider.h"
#include "app/settingscontrols/SystemWindowVisuals.h"
#include "app/settingscontrols/TriggerModifierPicker.h"
#include "app/settingscontrols/WheelSettingsPanel.h"
#include "app/settingscontrols/WindowLayoutSettingsView.h"
#include "platform/sim/SimulatedHost.h"
#include "core/foundation/Text.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestNumbers.h"
#include "core/titles/MappingSummaries.h"

#include <array>
#include <filesystem>
#include <map>
#include <set>

namespace corvane::settings {
namespace {

// A binding over local storage that counts its writes.
template <class T>
struct Recorded {
  std::shared_ptr<T> storage;
  std::shared_ptr<int> writes = std::make_shared<int>(0);
  explicit Recorded(T initial) : storage(std::make_shared<T>(initial)) {}
  SettingBinding<T> binding() const {
    auto s = storage;
    auto w = writes;
    return {[s] { return *s; }, [s, w](const T& v) {
              *s = v;
              ++*w;
            }};
  }
  T value() const { return *storage; }
};

TEST(ScopeControlModel, SegmentsKeepNaturalWidthsUntilTheyMustShrinkAlike) {
  EXPECT_EQ(NativeAppActionScopeControl::naturalWidth(40.2), 61);
  // Two segments of 60 and 80 plus 4 points of bezel.
  EXPECT_EQ(NativeAppActionScopeControl::segmentWidths({60, 80}, 144, 200), (std::vector<double>{60, 80}));
  // 74 points for 140: scale 74/140.
  EXPECT_EQ(NativeAppActionScopeControl::segmentWidths({60, 80}, 144, 78), (std::vector<double>{31, 42}));
  // Narrower than the overhead: one point each.
  EXPECT_EQ(NativeAppActionScopeControl::segmentWidths({60, 80}, 144, 2), (std::vector<double>{1, 1}));
  EXPECT_EQ(NativeAppActionScopeControl::reportedWidth(144, 100), 100);
  EXPECT_EQ(NativeAppActionScopeControl::reportedWidth(90, 100), 90);
}

TEST(ScopeControlModel, EveryChoiceWritesAndOutOfRangeSegmentsWriteNothing) {
  Recorded<bool> all(false);
  NativeAppActionScopeControl::Inputs inputs{all.binding(), "Featured", "All", 200, "Operations"};
  NativeAppActionScopeControl::selectionChanged(inputs, 0);
  EXPECT_EQ(*all.writes, 1);
  EXPECT_FALSE(all.value());
  NativeAppActionScopeControl::selectionChanged(inputs, 1);
  EXPECT_TRUE(all.value());
  EXPECT_EQ(NativeAppActionScopeControl::selectedSegment(inputs), 1);
  for (int segment : {-1, 2}) NativeAppActionScopeControl::selectionChanged(inputs, segment);
  EXPECT_EQ(*all.writes, 2);
}

TEST(SliderModel, SnapsHalvesAwayFromZeroAndClamps) {
  struct Case {
    double raw;
    SliderRange range;
    std::optional<double> step;
    double expected;
  };
  for (const auto& c : std::vector<Case>{{3.26, {0, 10}, 0.5, 3.5},
                                         {3.24, {0, 10}, 0.5, 3.0},
                                         {3.25, {0, 10}, 0.5, 3.5},
                                         {10.2, {0, 10}, 0.5, 10},
                                         {-1, {0, 10}, std::nullopt, 0},
                                         {3.4, {0, 10}, 1, 3},
                                         {3.5, {0, 10}, 1, 4},
                                         {2.25, {0, 10}, 0.5, 2.5},
                                         {181, {180, 360}, 2, 182},
                                         {180.9, {180, 360}, 2, 180}}) {
    EXPECT_DOUBLE_EQ(snappedSliderValue(c.raw, c.range, c.step), c.expected) << c.raw;
  }
}

TEST(SliderModel, TrackingSliderCommitsOnlyChangesAndLeavesTheKnobAloneWhileDragged) {
  Recorded<double> value(2);
  NativeTrackingSlider::Inputs inputs{value.binding(), {0, 10}, std::nullopt, 0, false, true};
  NativeTrackingSlider slider(inputs);
  slider.valueChanged(2.0000005);
  EXPECT_EQ(*value.writes, 0) << "within a millionth writes nothing";

  ASSERT_TRUE(slider.beginTracking());
  *value.storage = 7;  // written elsewhere meanwhile
  EXPECT_EQ(slider.update(inputs), std::nullopt);
  EXPECT_DOUBLE_EQ(slider.endTracking(4.4), 4.4);
  EXPECT_DOUBLE_EQ(value.value(), 4.4);
  EXPECT_EQ(slider.update(inputs), 4.4);

  inputs.step = 0.5;
  inputs.isEnabled = false;
  slider.update(inputs);
  EXPECT_FALSE(slider.beginTracking()) << "a disabled slider takes no press";
  EXPECT_FALSE(slider.isTrackingPointer());
  EXPECT_EQ(NativeTrackingSlider::effectiveControlSize(NativeTrackingSlider::ControlSize::extraLarge),
            NativeTrackingSlider::ControlSize::regular);
}

TEST(SliderModel, ANaNBindingIsReplacedByTheFirstCommit) {
  Recorded<double> value(test_numbers::kNaN);
  commitSliderValue(value.binding(), 3, {0, 10}, 1);
  EXPECT_EQ(value.value(), 3);
}

TEST(SheetSizeSync, CoalescesABurstIntoOneResizeAndSkipsAnUnchangedSize) {
  sim::SimulatedHost host;
  auto sync = NativeSheetSizeSync::make(host.dispatch().mainQueue());
  std::pair<double, double> content{100, 100};
  std::vector<std::pair<double, double>> resizes;
  int layouts = 0;
  sync->setWindow(NativeSheetSizeSync::Window{[&] { return content; },
                                              [&](double w, double h) {
                                                content = {w, h};
                                                resizes.emplace_back(w, h);
                                              },
                                              [&] { ++layouts; }});
  sync->requestContentSize(300, 200.2);
  sync->requestContentSize(310, 0.4);
  sync->requestContentSize(320, 240);
  EXPECT_TRUE(sync->isScheduled());
  host.advance(0);
  EXPECT_EQ(resizes, (std::vector<std::pair<double, double>>{{320, 240}}));
  EXPECT_EQ(layouts, 1);
  sync->applyContentSize(320.1, 0.2);
  EXPECT_EQ(resizes.back(), (std::pair<double, double>{321, 1}));
  sync->applyContentSize(321, 1);
  EXPECT_EQ(resizes.size(), 2u);
  EXPECT_EQ(layouts, 2) << "an unchanged size lays nothing out";

  sync->detach();
  sync->requestContentSize(500, 500);
  host.advance(0);
  EXPECT_EQ(resizes.size(), 2u);
  // A queued request outlived by its sync does nothing.
  sync->requestContentSize(1, 1);
  sync.reset();
  host.advance(0);
}

TEST(StepperModel, TypedTextIsParsedClampedAndRedisplayed) {
  Recorded<int64_t> value(10);
  NativeThresholdStepper::Inputs inputs{value.binding(), 1, 50, "%", 1, true};
  struct Case {
    const char* text;
    int64_t expected;
  };
  for (const auto& c : std::vector<Case>{{"15%", 15},
                                         {"  7 ", 7},
                                         {"+3", 3},
                                         {"80", 50},
                                         {"-2", 1},
                                         {"abc", 1},
                                         {"-", 1},
                                         {"1 2", 1},
                                         {"", 1},
                                         {"99999999999999999999", 1}}) {
    *value.storage = 1;
    EXPECT_EQ(NativeThresholdStepper::editingEnded(inputs, c.text),
              NativeThresholdStepper::formatted(c.expected, "%"))
        << c.text;
    EXPECT_EQ(value.value(), c.expected) << c.text;
  }
  EXPECT_EQ(NativeThresholdStepper::parse("-9223372036854775808", ""), INT64_MIN);
  *value.storage = 50;
  EXPECT_EQ(NativeThresholdStepper::stepperChanged(inputs, 51), "50%");
  EXPECT_EQ(value.value(), 50);
  EXPECT_FALSE(NativeThresholdStepper::centresText(inputs));
  inputs.suffix.clear();
  EXPECT_TRUE(NativeThresholdStepper::centresText(inputs));
}

TEST(PreviewSliderModel, TickRuleStepsAndDrags) {
  Recorded<double> value(10);
  PreviewBorderWidthSlider slider({value.binding(), {0, 10}, 1, "trackpad.options.previewBorderWidth"});
  EXPECT_TRUE(slider.allowsOnlyTickMarkValues());
  EXPECT_EQ(slider.stepBy(+1, 10, true), 10);
  EXPECT_EQ(*value.writes, 0) << "right arrow at the upper bound writes nothing new";
  *value.storage = 1;
  EXPECT_EQ(slider.stepBy(-1, 1, true), 0);
  EXPECT_EQ(value.value(), 0);
  EXPECT_EQ(slider.stepBy(-1, 5, false), std::nullopt);
  EXPECT_EQ(value.value(), 0);

  slider.beginDrag();
  slider.changed(3.4);
  EXPECT_EQ(value.value(), 3);
  *value.storage = 8;
  EXPECT_EQ(slider.update(slider.inputs()), std::nullopt) << "the knob stays under the pointer";
  EXPECT_EQ(slider.endDrag(3.4), 3);
  EXPECT_EQ(value.value(), 3);
  EXPECT_EQ(slider.update(slider.inputs()), 3);

  PreviewBorderWidthSlider half({value.binding(), {0, 10}, 0.5, "k"});
  EXPECT_FALSE(half.allowsOnlyTickMarkValues());
  PreviewBorderWidthSlider size({value.binding(), {180, 360}, 2, "k"});
  EXPECT_FALSE(size.allowsOnlyTickMarkValues());
}

TEST(TransitionControlModel, ShowsClampedMillisecondsAndStoresClampedSeconds) {
  titles_test::ResourceLocalization localization;
  Recorded<double> duration(0.18);
  auto ms = WindowTransitionControl::millisecondsBinding(duration.binding());
  EXPECT_DOUBLE_EQ(ms.value(), 180);
  EXPECT_EQ(WindowTransitionControl::valueText(0.18), "180 ms");
  for (double stored : {-0.1, test_numbers::kNaN, test_numbers::kInf}) {
    *duration.storage = stored;
    EXPECT_EQ(ms.value(), 0);
    EXPECT_EQ(WindowTransitionControl::valueText(stored), "0 ms");
  }
  EXPECT_EQ(*duration.writes, 0) << "showing never writes";
  *duration.storage = 0.5;
  EXPECT_EQ(ms.value(), 300);
  PreviewBorderWidthSlider slider(WindowTransitionControl::sliderInputs(duration.binding()));
  slider.changed(250);
  EXPECT_DOUBLE_EQ(duration.value(), 0.25);
  slider.changed(300);
  EXPECT_EQ(duration.value(), 0.3);
  ms.write(test_numbers::kInf);
  EXPECT_EQ(duration.value(), 0);
}

TEST(WindowLayoutWidth, TakesTheWidestTitleAndControl) {
  EXPECT_EQ(WindowLayoutSettingsView::styleSegmentSize([](std::string_view) { return 40.0; }), 336);
  // Titles of 126 and controls of at most 146 still fit 336.
  auto narrow = [](std::string_view key) {
    if (key == "trackpad.options.windowGap") return 126.0;
    if (key == "grid.labels.hide" || key == "grid.labels.show") return 45.0;
    return 30.0;
  };
  EXPECT_EQ(WindowLayoutSettingsView::styleSegmentSize(narrow), 336);
  auto wide = [](std::string_view key) {
    if (key == "trackpad.options.layoutTransitionDuration") return 200.0;
    if (key == "trackpad.layout.scope.current") return 150.0;
    return 20.0;
  };
  EXPECT_EQ(WindowLayoutSettingsView::styleSegmentSize(wide), 200 + 174 + 64);
  auto styleWide = [](std::string_view key) {
    if (key == "windowManagement.style.radial") return 100.0;
    if (key == "radial.settings") return 80.0;
    return 10.0;
  };
  EXPECT_EQ(WindowLayoutSettingsView::styleSegmentSize(styleWide), 336);
  EXPECT_EQ(WindowLayoutSettingsView::styleSegmentSize([](std::string_view key) {
              return key == "radial.settings" ? 300.0 : 10.0;
            }),
            10 + 370 + 64);
}

}  // namespace
}  // namespace corvane::settings

namespace corvane::settings {
namespace {

// The words for the modifiers name the keys of the PC keyboard in front of the user, in every
// language the program ships; the segments keep their glyphs, fn among them.
TEST(TriggerModifierPickerModel, ModifierWordsNameThePCKeyboardsKeys) {
  const std::map<std::string, std::array<std::string, 5>> words{{"en", {"Super", "Shift", "Alt", "Ctrl", "fn"}}};
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(test_support::sourceDir() + "/resources")) {
    if (entry.path().extension() == ".lproj") shipped.insert(entry.path().stem().string());
  }
  ASSERT_FALSE(shipped.empty());
  for (const std::string& language : shipped) {
    ASSERT_TRUE(words.count(language)) << language << ": say here what its modifier words are";
    titles_test::ResourceLocalization localization(language);
    const auto states = TriggerModifierPicker::states(ModifierSet(), ModifierSet());
    const std::array<std::string, 5> glyphs{"\u2318", "\u21E7", "\u2325", "\u2303", "fn"};
    for (size_t i = 0; i < states.size(); ++i) {
      EXPECT_EQ(states[i].toolTip, words.at(language)[i]) << language << " " << i;
      EXPECT_EQ(states[i].label, glyphs[i]) << language << " " << i;
    }
    MouseClickSpec click;
    click.modifiers = ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option, ModifierSet::control};
    const std::string summary = mouseClickDescription(click);
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(summary.find(words.at(language)[i]), std::string::npos) << summary;
    for (const char* other : {"Command", "Option", "Control", "\u2318"}) {
      EXPECT_EQ(summary.find(other), std::string::npos) << language << ": " << summary;
    }
  }
}

// A compact text written as the symbol and a word, with any spacing, gives that word; the
// symbol alone gives none; a text that does not begin with the symbol is a text of its own.
TEST(TriggerModifierPickerModel, CompactTextsGiveTheWordAfterTheSymbol) {
  struct Case {
    const char* symbol;
    const char* text;
    std::optional<std::string> word;
  };
  for (const auto& c : {Case{"\u2325", "\u2325", ""}, Case{"\u2325", "\u2325   Alt\t", "Alt"},
                        Case{"\u2325", "\u2325 \t ", ""}, Case{"\u2325", "Alt \u2325", std::nullopt},
                        Case{"fn", "fn", ""}, Case{"\u2318", "\u2318 Super", "Super"}}) {
    EXPECT_EQ(compactModifierWord(c.symbol, c.text), c.word) << c.text;
  }
}

TEST(TriggerModifierPickerModel, SegmentsMirrorTheSelectionAndClicksWriteIt) {
  titles_test::ResourceLocalization localization;
  auto states = TriggerModifierPicker::states(ModifierSet{ModifierSet::command, ModifierSet::option}, ModifierSet());
  EXPECT_TRUE(states[0].selected);
  EXPECT_FALSE(states[1].selected);
  EXPECT_TRUE(states[2].selected);
  EXPECT_EQ(states[0].label, "\u2318") << "the compact text's symbol; its name is the tip";
  EXPECT_EQ(states[0].toolTip, localizedString("chords.modifier.command"));
  EXPECT_EQ(states[4].toolTip, localizedString("wheel.modifier.function"));

  auto selection = std::make_shared<ModifierSet>(ModifierSet{ModifierSet::command, ModifierSet::option});
  auto binding = SettingBinding<ModifierSet>::stored(selection);
  TriggerModifierPicker::selectionChanged(binding, {true, true, true, false, false}, true);
  EXPECT_EQ(*selection, (ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option}));
  TriggerModifierPicker::selectionChanged(binding, {false, false, false, false, false}, false);
  EXPECT_EQ(*selection, (ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option}));

  // A disabled modifier stays usable while selected.
  EXPECT_TRUE(TriggerModifierPicker::states(ModifierSet::function, ModifierSet::function)[4].enabled);
  EXPECT_FALSE(TriggerModifierPicker::states(ModifierSet(), ModifierSet::function)[4].enabled);
}

TEST(TriggerModifierPickerModel, DialogWidthAndNoticeHeight) {
  titles_test::ResourceLocalization localization;
  std::string shortTitle = localizedString("chords.modifiers.short");
  auto widthOf = [&](double modifiersWidth) {
    return [=](const std::string& text) { return text == shortTitle ? modifiersWidth : 50.0; };
  };
  EXPECT_EQ(TriggerModifierPicker::measuredSize({}, widthOf(78)), 398);
  EXPECT_EQ(TriggerModifierPicker::measuredSize({}, widthOf(100)), 420);
  auto wide = [&](const std::string& text) { return text == "a very long option" ? 400.0 : 30.0; };
  EXPECT_EQ(TriggerModifierPicker::measuredSize({{"chords.modifiers.short", {"short", "a very long option"}}}, wide),
            30 + 12 + 400 + 48 + 64);
  EXPECT_EQ(TriggerModifierPicker::noticeHeight("", [](const std::string&) { return 14.0; }), 0);
  EXPECT_EQ(TriggerModifierPicker::noticeHeight("One line", [](const std::string&) { return 13.2; }), 38);
  EXPECT_EQ(TriggerModifierPicker::noticeHeight("Three lines", [](const std::string&) { return 40.5; }), 61);
}

}  // namespace
}  // namespace corvane::settings

namespace corvane::settings {
namespace {

TEST(WindowVisualsModel, ActionImagesFollowTheRegion) {
  using G = SystemWindowVisuals::ButtonGlyph;
  using S = SystemControlAction;
  struct Case {
    MappingAction action;
    TrackpadRegion region;
    std::optional<SystemWindowVisuals::ActionImage> image;
  };
  const std::vector<Case> cases{
      {MappingAction::windowTiling(WindowLayout::center), TrackpadRegion::anywhere, SystemWindowVisuals::ActionImage{}},
      {MappingAction::systemControl(S::centerWindow), TrackpadRegion::titlebar, SystemWindowVisuals::ActionImage{}},
      {MappingAction::systemControl(S::quitApplication), TrackpadRegion::anywhere, SystemWindowVisuals::ActionImage{G::quit}},
      {MappingAction::systemControl(S::closeTab), TrackpadRegion::tab, SystemWindowVisuals::ActionImage{G::closeTab}},
      {MappingAction::systemControl(S::restoreApplication), TrackpadRegion::anywhere, std::nullopt},
      {MappingAction::systemControl(S::restoreApplication), TrackpadRegion::dock, SystemWindowVisuals::ActionImage{G::open}},
      {MappingAction::openApplication("com.example.app", std::nullopt), TrackpadRegion::dock,
       SystemWindowVisuals::ActionImage{G::open}},
      {MappingAction::systemControl(S::nextApplicationWindow), TrackpadRegion::dock,
       SystemWindowVisuals::ActionImage{G::nextWindow}},
      {MappingAction::systemControl(S::minimizeApplication), TrackpadRegion::anywhere,
       SystemWindowVisuals::ActionImage{G::minimize}},
      {MappingAction::systemControl(S::fullscreenWindow), TrackpadRegion::anywhere,
       SystemWindowVisuals::ActionImage{G::fullScreen}},
      {MappingAction::windowTiling(WindowLayout::leftHalf), TrackpadRegion::anywhere, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemWindowVisuals::actionImage(c.action, c.region), c.image) << c.action.title();
  EXPECT_EQ(SystemWindowVisuals::glyphColor(G::nextWindow, false), std::nullopt) << "the system grey";
  EXPECT_EQ(SystemWindowVisuals::glyphColor(G::nextWindow, true), (SystemWindowVisuals::RGB{0.0, 0.48, 1.0}));
  EXPECT_NE(SystemWindowVisuals::buttonCacheKey("dark", G::nextWindow, true),
            SystemWindowVisuals::buttonCacheKey("dark", G::nextWindow, false));
}

}  // namespace
}  // namespace corvane::settings

namespace corvane::settings {
namespace {

TEST(IconMetricsModel, OpaqueBoundsOfAnAlphaBitmap) {
  namespace M = NativeSelectionIconMetrics;
  EXPECT_EQ(M::bitmapPlan(0, 10), std::nullopt);
  // A 32 × 16 image is measured on a 64 × 32 bitmap (twice its size).
  auto plan = M::bitmapPlan(32, 16);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->width, 64);
  EXPECT_EQ(plan->height, 32);
  std::vector<uint8_t> alpha(64 * 32, 0);
  // Only the bottom half is opaque.
  for (int row = 16; row < 32; ++row) {
    for (int column = 0; column < 64; ++column) alpha[static_cast<size_t>(row * 64 + column)] = 255;
  }
  EXPECT_EQ(M::opaqueBounds(alpha.data(), 64, 1, *plan, 32, 16), (M::Bounds{0, 0, 32, 8}));
  std::vector<uint8_t> clear(64 * 32, 63);
  EXPECT_EQ(M::opaqueBounds(clear.data(), 64, 1, *plan, 32, 16), (M::Bounds{0, 0, 32, 16}))
      << "nothing opaque: the whole image";
  // A tall image is limited to 40 pixels high.
  auto tall = M::bitmapPlan(10, 100);
  EXPECT_EQ(tall->height, 40);
  EXPECT_EQ(tall->width, 4);
}

}  // namespace
}  // namespace corvane::settings

namespace corvane::settings {
namespace {

// Every key the controls look up, also those only some states show (hints, unavailable
// notes), has an English text: a missing one would show as its key.
TEST(SettingsControlTexts, EveryKeyHasEnglishText) {
  titles_test::ResourceLocalization localization;
  std::vector<std::string> keys{"common.none",
                                "appAction.featured",
                                "appAction.all",
                                "appAction.column.operations",
                                "windowTransition.title",
                                "windowTransition.help",
                                "trackpad.options.milliseconds",
                                "trackpad.options.points",
                                "radial.settings",
                                "shortcut.inputPlaceholder",
                                "systemOperation.keyboardShortcut",
                                "wheel.modifier.function",
                                "action.shortcut",
                                "chords.modifiers.short",
                                "wheel.settings.title",
                                "wheel.modifier.title",
                                "wheel.scope.global",
                                "wheel.scope.custom",
                                "wheel.scope.inherited.detail",
                                "wheel.reversal.legacy",
                                "wheel.reversal.unified.detail",
                                "wheel.experience.smoothness",
                                "wheel.experience.reverseDirection",
                                "wheel.experience.speed",
                                "wheel.experience.speed.system",
                                "wheel.experience.speed.medium",
                                "common.slow",
                                "common.fast",
                                "wheel.advanced.configuration",
                                "wheel.experience.legacySpeed.detail",
                                "wheel.ratchet.entry",
                                "wheel.hardware.globalOnly"};
  for (const char* row : {"wheel.experience.trackpad", "wheel.experience.precise"}) {
    for (const char* suffix : {"", ".detail", ".unavailable"}) keys.push_back(std::string(row) + suffix);
  }
  for (auto s : allCases<WheelSmoothness>()) keys.push_back("wheel.experience." + std::string(rawValue(s)));
  for (auto m : allCases<WheelReversalMode>()) keys.push_back("wheel.reversal." + std::string(rawValue(m)));
  for (const auto& row : WheelSettingsPanel::modifierRows()) keys.push_back(row.titleKey);
  for (const auto& segment : TriggerModifierPicker::segments()) {
    keys.emplace_back(segment.labelKey);
    keys.emplace_back(segment.toolTipKey);
  }
  for (const auto& key : keys) EXPECT_NE(localizedString(key), key) << key;
}

TEST(WindowVisualsModel, SymbolTextStylesAndContourArithmetic) {
  using Style = SystemSymbolText::InlineStyle;
  const std::vector<std::pair<const char*, Style>> styles = {{"info.circle", Style::information},
                                                             {"info.circle.fill", Style::information},
                                                             {"exclamationmark.triangle", Style::warning},
                                                             {"exclamationmark.triangle.fill", Style::warning},
                                                             {"gear", Style::separateSymbol},
                                                             {"Info.circle", Style::separateSymbol}};
  for (const auto& [name, style] : styles) EXPECT_EQ(SystemSymbolText::inlineStyle(name), style) << name;
  EXPECT_EQ(SystemSymbolText::warningText("Check"), "\u26A0 Check");

  // The band radius: the width at the scale rounded up, never below one pixel.
  EXPECT_EQ(SystemWindowVisuals::outlineRadius(0.2, 2), 1);
  EXPECT_EQ(SystemWindowVisuals::outlineRadius(1.5, 2), 3);
  EXPECT_EQ(SystemWindowVisuals::outlineRadius(0, 2), 1);
  auto center = SystemWindowVisuals::contourCenter(10, 10, 10, 10, 40, 40);
  ASSERT_TRUE(center);
  EXPECT_EQ(*center, (SystemWindowVisuals::UnitRect{0.25, 0.25, 0.5, 0.5}));
  EXPECT_EQ(SystemWindowVisuals::contourCenter(20, 20, 20, 20, 40, 40), std::nullopt) << "no centre left";
  EXPECT_EQ(SystemWindowVisuals::contourCenter(0, 0, 0, 0, 0, 40), std::nullopt) << "an empty mask";
  // The key holds appearance, scale and outline width.
  EXPECT_EQ(SystemWindowVisuals::contourCacheKey("dark", 2, 0.5), "dark-2-0.5");
  EXPECT_NE(SystemWindowVisuals::contourCacheKey("dark", 2, 0.5), SystemWindowVisuals::contourCacheKey("dark", 1, 0.5));

  // A 5 × 5 opaque square inside a 7 × 7 bitmap: radius 1 keeps only its border ring.
  std::vector<uint8_t> mask(49, 0);
  for (int y = 1; y < 6; ++y) {
    for (int x = 1; x < 6; ++x) mask[static_cast<size_t>(y * 7 + x)] = 255;
  }
  auto band = SystemWindowVisuals::outlineAlpha(mask, 7, 7, 1);
  EXPECT_EQ(band[1 * 7 + 1], 255);
  EXPECT_EQ(band[1 * 7 + 3], 255);
  EXPECT_EQ(band[2 * 7 + 2], 0) << "one pixel in lies outside a band of radius 1";
  EXPECT_EQ(band[3 * 7 + 3], 0) << "the inside is not part of the band";
  EXPECT_EQ(band[0], 0);
  // A partly covered pixel keeps what exceeds its faintest neighbour.
  mask[3 * 7 + 3] = 100;
  EXPECT_EQ(SystemWindowVisuals::outlineAlpha(mask, 7, 7, 1)[2 * 7 + 3], 155);
  EXPECT_EQ(SystemWindowVisuals::outlineAlpha(mask, 7, 8, 1), std::vector<uint8_t>(49, 0)) << "a short mask";
  // The widest radius a scale gives (a million pixels) makes the whole shape its band.
  EXPECT_EQ(SystemWindowVisuals::outlineAlpha(mask, 7, 7, SystemWindowVisuals::outlineRadius(1e9, 1)), mask);
}

}  // namespace
}  // namespace corvane::settings
