#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/foundation/Uuid.h"
#include "core/titles/ActionSymbols.h"
#include "core/titles/ActionTitles.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

using titles_test::looksLikeRawKey;
using titles_test::ResourceLocalization;
using A = MappingAction;

TEST(HumanizedRawValue, SplitsCamelCaseAndUnderscoresAndCapitalisesEachWord) {
  struct Case {
    std::string_view raw, expected;
  };
  for (const Case& c : {Case{"moveLeftSpace", "Move Left Space"}, Case{"switchDesktop1", "Switch Desktop1"},
                        Case{"increaseDPI", "Increase Dpi"}, Case{"fullscreenButton", "Fullscreen Button"},
                        Case{"dock", "Dock"}, Case{"snake_case_value", "Snake Case Value"}, Case{"", ""}}) {
    EXPECT_EQ(humanizedRawValue(c.raw), c.expected) << c.raw;
  }
}

// One action of every kind: its English title and its symbol.
TEST(MappingActionTitle, EveryKindHasItsTitleAndSymbol) {
  ResourceLocalization l10n;
  ActionSequenceSpec named;
  named.name = "  Morning\n";
  AppShortcutAction appShortcut;
  appShortcut.appName = "Editor";
  appShortcut.actionName = "Reformat";
  appShortcut.actionIcon = "doc.on.doc";
  MouseClickSpec click = MouseClickSpec::make(MouseOutputAction::rightClick, MouseClickMethod::doubleClick, {});
  ScrollSpec scroll = ScrollSpec::withDirection(ScrollDirection::left);
  scroll.mode = ScrollMode::linear;
  struct Case {
    MappingAction action;
    std::string title;
    std::string_view symbol;
  };
  const std::vector<Case> cases{
      {A::keyboardShortcut(ShortcutSpec(8, ModifierSet::shift, "\u21E7C")), "Shortcut \u21E7 Shift + C", "keyboard"},
      {A::actionSequence({}), "Unnamed Macro", "rectangle.stack.badge.play"},
      {A::repeatedActionSequence(named), "Morning", "rectangle.stack.badge.play"},
      {A::appShortcut(appShortcut), "Editor \u2192 Reformat", "doc.on.doc"},
      {A::system(SystemAction::lockScreen), "Lock Screen", "lock"},
      {A::systemControl(SystemControlAction::sleep), "Sleep", "moon.zzz"},
      {A::zoom(ZoomAction::shortcutZoomReset), "Actual Size", "arrow.counterclockwise.circle"},
      {A::missionControl(MissionControlAction::switchDesktop3), "Switch to Desktop 3", "rectangle.3.group"},
      {A::musicControl(MusicControlAction::microphoneMute), "Mute Microphone", "mic.slash"},
      {A::applicationSwitcher(ApplicationSwitcherAction::nextApplication), "Next Application", "arrow.right.square"},
      {A::switchToApplication("org.example.mail", std::nullopt, "Mail"), "Mail", "app"},
      {A::cursorSnapping({.target = CursorSnappingAction::Target::cancelButton}), "Cancel Button", "cursorarrow"},
      {A::deviceControl(DeviceControlAction::increaseDPI), "Increase DPI", "computermouse"},
      {A::openApplication("org.example.notes", "/opt/apps/Notes.app"), "Notes", "app"},
      {A::openURL("https://example.org/a"), "https://example.org/a", "link"},
      {A::openFile(Data{}, "Report.pdf"), "Report.pdf", "doc"},
      {A::openTargets({OpenTarget{OpenTarget::Url{"https://example.org"}}}), "Open https://example.org", "folder"},
      {A::mouse(MouseOutputAction::button7Click), "Button 7 Click", "computermouse"},
      {A::mouseClick(click), "Right Button Double-Click", "computermouse"},
      {A::scroll(ScrollDirection::autoDirection), "Automatic Scroll", "arrow.up.and.down.and.arrow.left.and.right"},
      {A::configuredScroll(scroll), "Scroll Left \u00B7 linear \u00B7 Sensitivity 0", "arrow.left"},
      {A::actionLoop(ActionLoopSpec{}), "Action Loop", "repeat"},
      {A::canvasPan(), "Canvas Pan", "hand.draw"},
      {A::windowManagement(), "Window Management", "rectangle.3.group"},
      {A::windowDrag(), "Move Window", "arrow.up.and.down.and.arrow.left.and.right"},
      {A::windowResize(), "Resize Window", "arrow.up.left.bottomright.rectangle"},
      {A::windowTiling(WindowLayout::topLeftQuarter), "Top Left Quarter", "rectangle.inset.topleft.filled"},
      {A::windowArrangement(WindowArrangement::thirdRows), "Three Rows", "rectangle.grid.1x3"},
      {A::noAction(), "No Action", "nosign"},
  };
  std::set<size_t> kinds;
  for (const Case& c : cases) {
    kinds.insert(c.action.casePosition());
    EXPECT_EQ(mappingActionTitle(c.action), c.title) << c.action.caseName();
    EXPECT_EQ(mappingActionSymbolName(c.action), c.symbol) << c.action.caseName();
  }
  EXPECT_EQ(kinds.size(), A::kCaseNames.size());
}

// Every case of every payload family has a looked-up title: none empty, no key shown raw.
TEST(MappingActionTitle, EveryPayloadCaseHasATranslatedTitle) {
  ResourceLocalization l10n;
  std::vector<MappingAction> actions;
  for (auto v : allCases<SystemAction>()) actions.push_back(A::system(v));
  for (auto v : allCases<SystemControlAction>()) actions.push_back(A::systemControl(v));
  for (auto v : allCases<ZoomAction>()) actions.push_back(A::zoom(v));
  for (auto v : allCases<MissionControlAction>()) actions.push_back(A::missionControl(v));
  for (auto v : allCases<MusicControlAction>()) actions.push_back(A::musicControl(v));
  for (auto v : allCases<ApplicationSwitcherAction>()) actions.push_back(A::applicationSwitcher(v));
  for (auto v : allCases<DeviceControlAction>()) actions.push_back(A::deviceControl(v));
  for (auto v : allCases<ScrollDirection>()) actions.push_back(A::scroll(v));
  for (auto v : allCases<MouseOutputAction>()) actions.push_back(A::mouse(v));
  for (auto v : allCases<CursorSnappingAction::Target>()) actions.push_back(A::cursorSnapping({.target = v}));
  for (auto v : allCases<WindowLayout>()) actions.push_back(A::windowTiling(v));
  for (auto v : allCases<WindowArrangement>()) actions.push_back(A::windowArrangement(v));
  for (auto v : allCases<SystemDefinedShortcutKey>()) actions.push_back(A::keyboardShortcut(ShortcutSpec(0, {}, "", v)));
  for (const auto& action : actions) {
    std::string title = mappingActionTitle(action);
    EXPECT_FALSE(title.empty()) << action.toJson().dump();
    EXPECT_FALSE(looksLikeRawKey(title)) << title;
  }
  for (auto target : allCases<CursorSnappingAction::Target>()) {
    EXPECT_FALSE(looksLikeRawKey(cursorSnappingTargetMenuTitle(target)));
  }
}

TEST(MappingActionTitle, FamilyKeysThatDifferFromTheirCaseKeepTheCaseDefaultText) {
  // An empty table: every lookup falls back to its default text, or to the key.
  auto folder = std::filesystem::temp_directory_path() / ("corvane-titles-" + Uuid::random().uuidString());
  std::filesystem::create_directories(folder / "en.lproj");
  std::ofstream(folder / "en.lproj" / "Localizable.json") << "{}";
  {
    ScopedLocalization scoped(titles_test::languageSource("en"), folder);
    EXPECT_EQ(systemActionTitle(SystemAction::spaceRight), "Space Right");
    EXPECT_EQ(missionControlActionTitle(MissionControlAction::moveRightSpace), "Move Right Space");
    EXPECT_EQ(deviceControlActionTitle(DeviceControlAction::increaseDPI), "Increase Dpi");
    EXPECT_EQ(mouseOutputActionTitle(MouseOutputAction::button4Click), "Button 4 Click");
    EXPECT_EQ(mouseButtonTitle(2, {}), "Button 2");
    EXPECT_EQ(mouseButtonTitle(7, {}), "Button 7");
    EXPECT_EQ(cursorSnappingTargetMenuTitle(CursorSnappingAction::Target::closeButton),
              "Close Button (In Development)");
    EXPECT_EQ(cursorSnappingTargetMenuTitle(CursorSnappingAction::Target::dock), "Dock");
    // Keys named without a default text show the key itself.
    EXPECT_EQ(mappingActionTitle(A::noAction()), "action.kind.noAction");
  }
  std::filesystem::remove_all(folder);
}

TEST(MappingActionTitle, SharedKeysAndNumberedClicks) {
  ResourceLocalization l10n;
  EXPECT_EQ(systemActionTitle(SystemAction::spaceRight), "Next Desktop");
  EXPECT_EQ(missionControlActionTitle(MissionControlAction::moveRightSpace), "Next Desktop");
  EXPECT_EQ(systemActionTitle(SystemAction::appSwitcher), "Next Application");
  EXPECT_EQ(mouseOutputActionTitle(MouseOutputAction::back), "Back");
  EXPECT_EQ(mouseOutputActionTitle(MouseOutputAction::rightClick), "Right Click");
  EXPECT_EQ(mouseOutputActionTitle(MouseOutputAction::button4Click), "Button 4 Click");
  EXPECT_EQ(mouseOutputActionTitle(MouseOutputAction::button30Click), "Button 30 Click");
}

// A numbered click writes its number as the interface language's locale does: for the system
// language the user's current locale, whatever digits it uses.
TEST(MappingActionTitle, NumberedClicksWriteTheNumberInTheInterfaceLanguagesLocale) {
  struct Row {
    std::optional<std::string> storedLanguage;
    const char* userLocale;
    const char* title;
  };
  for (const Row& row : {Row{std::nullopt, "ar_EG", "Button \u0661\u0662 Click"},
                         Row{std::nullopt, "fa_IR", "Button \u06F1\u06F2 Click"},
                         Row{std::nullopt, "en_US", "Button 12 Click"},
                         // An interface language of its own: its locale, not the user's.
                         Row{"en", "ar_EG", "Button 12 Click"}}) {
    SCOPED_TRACE(row.userLocale);
    const std::string locale = row.userLocale;
    const ScopedLocalization l10n(LanguageSource{[stored = row.storedLanguage] { return stored; },
                                                 [] { return std::vector<std::string>{"en-US"}; },
                                                 [locale] { return locale; }},
                                  std::string(CORVANE_SOURCE_DIR) + "/resources");
    EXPECT_EQ(mouseOutputActionTitle(MouseOutputAction::button12Click), row.title);
  }
}

TEST(MappingActionTitle, NamesOfSequencesApplicationsAndTargets) {
  ResourceLocalization l10n;
  for (std::optional<std::string> name : {std::optional<std::string>{}, std::optional<std::string>{""},
                                          std::optional<std::string>{" \n\t "}}) {
    ActionSequenceSpec spec;
    spec.name = name;
    EXPECT_EQ(mappingActionTitle(A::repeatedActionSequence(spec)), "Unnamed Macro");
  }
  EXPECT_EQ(mappingActionTitle(A::openApplication("org.example.x", std::nullopt)), "Open Application…");
  EXPECT_EQ(mappingActionTitle(A::openApplication("org.example.x", "/opt/Big Tool.app/")), "Big Tool");

  OpenTarget app{OpenTarget::Application{"org.example.mail", std::nullopt, "Mail"}};
  OpenTarget file{OpenTarget::File{Data{}, "Notes.txt"}};
  OpenTarget url{OpenTarget::Url{"https://example.org"}};
  EXPECT_EQ(mappingActionTitle(A::openTargets({})), "Open 0 Items");
  EXPECT_EQ(mappingActionTitle(A::openTargets({app})), "Open Mail");
  EXPECT_EQ(mappingActionTitle(A::openTargets({app, file})), "Mail + Notes.txt");
  EXPECT_EQ(mappingActionTitle(A::openTargets({app, file, url})), "Open 3 Items");

  // Localized names win over the plain ones; empty keys mean no lookup at all.
  AppShortcutAction shortcut;
  shortcut.appNameKey = "quickAction.calculator";
  shortcut.appName = "Calc";
  shortcut.actionNameKey = "";
  shortcut.actionName = "common.notSet";
  shortcut.actionIcon = "../../etc/passwd";
  EXPECT_EQ(mappingActionTitle(A::appShortcut(shortcut)), "Calculator \u2192 common.notSet");
  EXPECT_EQ(mappingActionSymbolName(A::appShortcut(shortcut)), "bolt.square");
}

TEST(MappingActionTitle, CalculatorIsTheQuickActionWhateverKindStoresIt) {
  ResourceLocalization l10n;
  auto calculator = *MouseQuickActions::action(MouseQuickActions::Item::calculator);
  EXPECT_EQ(mappingActionTitle(calculator), "Calculator");
  EXPECT_EQ(mappingActionSymbolName(calculator), "plus.forwardslash.minus");
  // The same application opened rather than switched to.
  auto open = A::openApplication(calculator.getIf<A::SwitchToApplication>()->bundleIdentifier, std::nullopt);
  EXPECT_EQ(mappingActionTitle(open), "Calculator");
  EXPECT_EQ(mappingActionSymbolName(open), "plus.forwardslash.minus");
}

TEST(ShortcutDisplayTitle, FnSpecialKeysAndPlainShortcuts) {
  ResourceLocalization l10n;
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(8, ModifierSet::command, "\u2318C")), "Shortcut \u2318 Super + C");
  // Display only: the stored text keeps the glyphs, the title names each key.
  const ShortcutSpec shiftControlK(40, ModifierSet({ModifierSet::shift, ModifierSet::control}), "\u21E7\u2303K");
  EXPECT_EQ(shortcutDisplayTitle(shiftControlK), "Shortcut \u21E7 Shift + \u2303 Ctrl + K");
  EXPECT_EQ(shiftControlK.display, "\u21E7\u2303K");
  EXPECT_EQ(labelledShortcutText(shiftControlK), "\u21E7 Shift + \u2303 Ctrl + K");
  EXPECT_EQ(shortcutKeyText(shiftControlK), "K");
  EXPECT_EQ(labelledShortcutText(ShortcutSpec(55, ModifierSet::command, "\u2318")), "\u2318 Super");
  EXPECT_EQ(labelledShortcutText(ShortcutSpec(8, {}, "C")), "C");
  EXPECT_EQ(labelledModifierNames(ModifierSet({ModifierSet::control, ModifierSet::command, ModifierSet::option})),
            (std::vector<std::string>{"\u2318 Super", "\u2325 Alt", "\u2303 Ctrl"}));
  // Where the names do not fit: the glyphs alone, the key after them.
  const auto glyphs = [](const ShortcutSpec& s, std::optional<SystemDefinedShortcutKey> key = std::nullopt) {
    return shortcutDisplayTitle(s, key, ModifierNaming::glyphs);
  };
  EXPECT_EQ(glyphs(shiftControlK), "Shortcut \u21E7\u2303K");
  EXPECT_EQ(glyphs(ShortcutSpec(8, ModifierSet::command, "C")), "Shortcut \u2318C") << "a display without its glyphs";
  EXPECT_EQ(glyphs(ShortcutSpec(0, ModifierSet::shift, "", SystemDefinedShortcutKey::fastForward)),
            "\u21E7 Next Track");
  EXPECT_EQ(glyphs(ShortcutSpec(63, {}, "fn")), "Shortcut fn");
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(8, ModifierSet::command, "")), "Shortcut");
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(63, {}, "fn")), "Shortcut fn");
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(63, ModifierSet::command, "\u2318fn")), "Shortcut \u2318 Super + fn");
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(0, {}, "", SystemDefinedShortcutKey::volumeUp)), "Volume Up");
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(0, ModifierSet::shift, "", SystemDefinedShortcutKey::fastForward)),
            "\u21E7 Shift + Next Track");
  EXPECT_EQ(systemKeyTitle(SystemDefinedShortcutKey::rewind), systemKeyTitle(SystemDefinedShortcutKey::previousTrack));
  EXPECT_EQ(systemKeyTitle(SystemDefinedShortcutKey::launchpad),
            systemKeyTitle(SystemDefinedShortcutKey::launchpadFunctionKey));
  EXPECT_EQ(shortcutDisplayTitle(ShortcutSpec(126, ModifierSet::control, "\u2303\u2191"),
                                 SystemDefinedShortcutKey::missionControl),
            "\u2303 Ctrl + Overview");
}

// A view with room for the names draws them; with room for the glyphs only it draws those and
// gives the names as the tip; a text without modifiers is never swapped.
TEST(FittedModifierText, NamesWhereTheyFitGlyphsWithTheNamesAsTipElsewhere) {
  const auto within = [](size_t room) { return [room](const std::string& t) { return t.size() <= room; }; };
  const std::string named = "Shortcut \u2318 Super + C";
  const std::string glyphs = "Shortcut \u2318C";
  EXPECT_EQ(fittedModifierText(named, glyphs, within(100)), (FittedModifierText{named, ""}));
  EXPECT_EQ(fittedModifierText(named, glyphs, within(12)), (FittedModifierText{glyphs, named}));
  EXPECT_EQ(fittedModifierText("Shortcut C", "Shortcut C", within(0)), (FittedModifierText{"Shortcut C", ""}));
}

MouseMapping mappingWith(MappingAction action) {
  MouseMapping m;
  m.action = std::move(action);
  return m;
}

TEST(MouseMappingActionTitle, OptionSuffixesOnlyForScreenZoomInAndDPISteps) {
  ResourceLocalization l10n;
  auto zoomIn = mappingWith(A::zoom(ZoomAction::screenZoomIn));
  EXPECT_EQ(mouseMappingActionTitle(zoomIn), "Screen Zoom In \u00B7 Restore Manually");
  zoomIn.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
  EXPECT_EQ(mouseMappingActionTitle(zoomIn), "Screen Zoom In \u00B7 Restore After 5 Seconds");
  auto zoomOut = mappingWith(A::zoom(ZoomAction::screenZoomOut));
  zoomOut.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds5;
  EXPECT_EQ(mouseMappingActionTitle(zoomOut), "Screen Zoom Out");

  auto dpi = mappingWith(A::deviceControl(DeviceControlAction::decreaseDPI));
  EXPECT_EQ(mouseMappingActionTitle(dpi), "Decrease DPI \u00B7 Step 50 DPI");
  dpi.dpiAdjustmentStep = DPIAdjustmentStep::dpi200;
  EXPECT_EQ(mouseMappingActionTitle(dpi), "Decrease DPI \u00B7 Step 200 DPI");
  auto wheelMode = mappingWith(A::deviceControl(DeviceControlAction::switchWheelMode));
  wheelMode.dpiAdjustmentStep = DPIAdjustmentStep::dpi200;
  EXPECT_EQ(mouseMappingActionTitle(wheelMode), "Switch Wheel Mode");
  // Every option has its text.
  for (auto policy : allCases<ScreenZoomRestorePolicy>()) {
    zoomIn.screenZoomRestorePolicy = policy;
    std::string title = mouseMappingActionTitle(zoomIn);
    EXPECT_EQ(title.find("zoom.restorePolicy"), std::string::npos) << title;
  }
  for (auto step : allCases<DPIAdjustmentStep>()) {
    dpi.dpiAdjustmentStep = step;
    std::string title = mouseMappingActionTitle(dpi);
    EXPECT_EQ(title.find("dpi.adjustmentStep"), std::string::npos) << title;
  }
}

TEST(MouseMappingActionTitle, WheelPresetScrollsTakeThePresetTitle) {
  ResourceLocalization l10n;
  auto linear = [](ScrollDirection direction, double sensitivity) {
    ScrollSpec s = ScrollSpec::withDirection(direction);
    s.mode = ScrollMode::linear;
    s.sensitivity = sensitivity;
    return mappingWith(A::configuredScroll(s));
  };
  using K = ModifierWheelPresetKind;
  struct Case {
    MouseMapping mapping;
    std::optional<K> preset;
    std::optional<std::string> title;
  };
  auto accelerated = linear(ScrollDirection::up, 1);
  accelerated.action = A::configuredScroll(ScrollSpec::withDirection(ScrollDirection::up));
  auto withModifiers = linear(ScrollDirection::up, 1);
  std::get<A::ConfiguredScroll>(withModifiers.action.value).value.modifiers = ModifierSet::option;
  const std::vector<Case> cases{
      {linear(ScrollDirection::up, 1.0000001), K::quick, "Scroll Up \u00B7 Quick"},
      {linear(ScrollDirection::down, -1), K::speedShift, "Scroll Down \u00B7 Precise"},
      {linear(ScrollDirection::down, -1), K::quick, std::nullopt},
      {linear(ScrollDirection::up, 1), K::precise, std::nullopt},
      {linear(ScrollDirection::up, 1.5), K::speedShift, std::nullopt},
      {linear(ScrollDirection::left, 1), K::speedShift, std::nullopt},
      {linear(ScrollDirection::right, 0), K::horizontal, "Scroll Right \u00B7 Horizontal Scrolling"},
      {linear(ScrollDirection::up, 0), K::horizontal, std::nullopt},
      {linear(ScrollDirection::up, 1), K::zoom, std::nullopt},
      {linear(ScrollDirection::up, 1), std::nullopt, std::nullopt},
      {accelerated, K::quick, std::nullopt},
      {withModifiers, K::quick, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrollActionTitleKey(c.mapping, c.preset), c.title) << (c.title ? *c.title : "none");
  }
  auto tagged = linear(ScrollDirection::up, 1);
  tagged.wheelModifierPreset = K::quick;
  EXPECT_EQ(mouseMappingActionTitle(tagged), "Scroll Up \u00B7 Quick");
  tagged.wheelModifierPreset = K::zoom;
  EXPECT_EQ(mouseMappingActionTitle(tagged), "Scroll Up \u00B7 linear \u00B7 Sensitivity +1");
}

TEST(ChordTitle, LeaderHeldOrLongPressThenSecondInput) {
  ResourceLocalization l10n;
  ButtonNameKeys names{{6, "button.middle"}};
  EXPECT_EQ(chordTitle(4, {}, std::nullopt, ButtonPressKind::single, false, names, false), std::nullopt);
  EXPECT_EQ(chordTitle(4, {}, std::nullopt, ButtonPressKind::longPress, true, names, false), std::nullopt);
  EXPECT_EQ(chordTitle(4, {}, std::nullopt, ButtonPressKind::dragLeft, false, names, false),
            "Hold Back Button, then Drag Left");
  EXPECT_EQ(chordTitle(4, {}, 102, ButtonPressKind::single, true, names, false),
            "Back Button \u00B7 Long Press, then Wheel Down");
  EXPECT_EQ(chordTitle(6, {}, 9, ButtonPressKind::single, false, names, false), "Hold Middle Button, then Button 9");
  // Modifiers come first, in display order, only when asked for.
  ModifierSet mods{ModifierSet::control, ModifierSet::command, ModifierSet::option, ModifierSet::shift};
  EXPECT_EQ(chordTitle(5, mods, 1, ButtonPressKind::single, false, {}, true),
            "\u2318 Super + \u21E7 Shift + \u2325 Alt + \u2303 Ctrl + Hold Forward Button, then Left Button");
  EXPECT_EQ(chordTitle(5, mods, 1, ButtonPressKind::single, false, {}, false),
            "Hold Forward Button, then Left Button");
  EXPECT_EQ(chordTitle(5, {}, 1, ButtonPressKind::single, false, {}, true), "Hold Forward Button, then Left Button");
}

TEST(MouseButtonTitle, DeviceNamesThenStandardNamesThenNumbers) {
  ResourceLocalization l10n;
  ButtonNameKeys names{{2, "button.middle"}, {8, "no.such.key"}};
  EXPECT_EQ(mouseButtonTitle(2, names), "Middle Button");
  EXPECT_EQ(mouseButtonTitle(8, names), "Button 8");
  EXPECT_EQ(mouseButtonTitle(2, {}), "Right Button");
  EXPECT_EQ(mouseButtonTitle(7, {}), "Button 7");
}

}  // namespace
}  // namespace corvane
