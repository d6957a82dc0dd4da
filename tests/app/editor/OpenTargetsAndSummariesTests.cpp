#include <gtest/gtest.h>

#include "app/editor/MappingEditorSummaries.h"
#include "app/editor/OpenTargetsModel.h"
#include "app/editor/SequenceStepList.h"
#include "core/titles/ActionTitles.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

TEST(URLInputSheetModel, AcceptsOnlyHttpAddressesWithAHost) {
  titles_test::ResourceLocalization localization;
  struct Case {
    std::string typed;
    std::optional<std::string> saved;
  };
  const Case cases[] = {
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
      {"  \n http://example.com \t", "http://example.com"},  // trimmed
      {"HTTPS://Example.com/Path", "HTTPS://Example.com/Path"},  // as typed: nothing lower-cased
      {"https://", std::nullopt},
      {"example.com", std::nullopt},
      {"ftp://example.com", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"https://exa mple.com", std::nullopt},  // no blanks inside
      {"javascript:alert(1)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> saved;
    URLInputSheetModel sheet("https://", [&](const std::string& s) { saved.push_back(s); });
    EXPECT_EQ(sheet.save(c.typed), c.saved.has_value());
    EXPECT_EQ(sheet.isErrorVisible(), !c.saved);
    EXPECT_EQ(sheet.contentHeight(), c.saved ? 158 : 184);
    EXPECT_TRUE(saved.empty());  // only once the sheet has gone
    sheet.sheetDidEnd();
    EXPECT_EQ(saved, c.saved ? std::vector<std::string>{*c.saved} : std::vector<std::string>{});

    // The same address through the editor's own check.
    MappingEditorModel model({}, {});
    EXPECT_EQ(model.addURLTarget(c.typed), c.saved.has_value());
    if (c.saved) {
      EXPECT_EQ(model.draft().openTargets.back(), OpenTarget{OpenTarget::Url{*c.saved}});
      EXPECT_EQ(model.draft().urlValue, *c.saved);
    }
  }
}

TEST(URLInputSheetModel, ErrorStateAndASingleEnd) {
  int saves = 0;
  URLInputSheetModel sheet("https://", [&](const std::string&) { ++saves; });
  EXPECT_FALSE(sheet.save("https://"));
  EXPECT_EQ(sheet.cardHeight(), 68);
  EXPECT_EQ(sheet.inputFieldY(), 34);
  sheet.textChanged();
  EXPECT_FALSE(sheet.isErrorVisible());
  EXPECT_EQ(sheet.contentHeight(), 158);
  EXPECT_TRUE(sheet.save("https://a.example"));
  EXPECT_FALSE(sheet.save("https://b.example"));  // Save pressed twice
  EXPECT_FALSE(sheet.cancel());                   // Escape during the end
  sheet.sheetDidEnd();
  sheet.sheetDidEnd();
  EXPECT_EQ(saves, 1);

  URLInputSheetModel cancelled("https://", [&](const std::string&) { ++saves; });
  EXPECT_TRUE(cancelled.cancel());
  cancelled.sheetDidEnd();
  EXPECT_EQ(saves, 1);
}

// A stored or imported address that the sheet would refuse is not saved again unchecked.
TEST(OpenTargets, StoredAddressesAreCheckedAsTheSheetChecksThem) {
  titles_test::ResourceLocalization localization;
  for (const auto& action : {MappingAction::openURL("file:///etc/passwd"),
                             MappingAction::openTargets({OpenTarget{OpenTarget::Url{"https://ok.example"}},
                                                         OpenTarget{OpenTarget::Url{"smb://share"}}})}) {
    MouseMapping m;
    m.trigger = MouseTrigger(4, ModifierSet{});
    m.action = action;
    int saves = 0;
    MappingEditorInputs in;
    in.original = m;
    MappingEditorModel model(in, [&](const MouseMapping&) {
      ++saves;
      return EditResult::written(true);
    });
    EXPECT_EQ(model.validationError(), std::optional<std::string>("action.openURLValidationError"));
    EXPECT_FALSE(model.commit());
    EXPECT_EQ(saves, 0);
    // Removing the refused address lets the rest be saved.
    model.removeOpenTarget(model.draft().openTargets.size() - 1);
    if (!model.draft().openTargets.empty()) {
      EXPECT_TRUE(model.commit());
    }
  }
}

TEST(OpenTargets, Rows) {
  titles_test::ResourceLocalization localization;
  EXPECT_EQ(openTargetRows({}), (std::vector<OpenTargetRow>{{"Nothing to Open", "doc.on.doc", std::nullopt, false}}));
  const auto rows = openTargetRows({OpenTarget{OpenTarget::Application{"com.example.mail", "/Applications/Mail.app", "Mail"}},
                                    OpenTarget{OpenTarget::File{Data{{1, 2}}, "notes.txt"}},
                                    OpenTarget{OpenTarget::Url{"https://a.example"}}});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (OpenTargetRow{"Open Mail", "app", "/Applications/Mail.app", true}));
  EXPECT_EQ(rows[1].title, "Open notes.txt");
  EXPECT_EQ(rows[1].symbolName, "folder");
  EXPECT_EQ(rows[2].symbolName, "link");
}

// A file's row shows the icon of the file its bookmark names now; a bookmark that no longer
// resolves (or is stale) keeps the generic symbol, and the row stays.
TEST(OpenTargets, FileRowsShowTheIconOfTheirResolvedBookmark) {
  titles_test::ResourceLocalization localization;
  OpenTargetChoosers lookups;
  lookups.resolveBookmark = [](const Data& bookmark) -> std::optional<std::filesystem::path> {
    if (bookmark == Data{{1}}) return std::filesystem::path("/home/me/notes.txt");
    return std::nullopt;
  };
  const auto rows = openTargetRows({OpenTarget{OpenTarget::File{Data{{1}}, "notes.txt"}},
                                    OpenTarget{OpenTarget::File{Data{{2}}, "gone.txt"}},
                                    OpenTarget{OpenTarget::Application{"org.example.Mail", std::string(), "Mail"}},
                                    OpenTarget{OpenTarget::Url{"https://a.example"}}},
                                   lookups);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (OpenTargetRow{"Open notes.txt", "folder", "/home/me/notes.txt", true}));
  EXPECT_EQ(rows[1], (OpenTargetRow{"Open gone.txt", "folder", std::nullopt, true}));
  EXPECT_EQ(rows[2].iconPath, std::nullopt);  // an empty path names no icon
  EXPECT_EQ(rows[3].iconPath, std::nullopt);
}

// The "Application…" chooser lists what the desktop offers, sorted as a file browser sorts;
// the search narrows by name without regard to case or accents and keeps the selection.
TEST(OpenTargets, TheApplicationPickerListsSearchesAndChooses) {
  titles_test::ResourceLocalization localization;
  using platform::InstalledApplication;
  const InstalledApplication editor{"org.example.Editor", "text editor", "/usr/share/applications/org.example.Editor.desktop"};
  const InstalledApplication cafe{"org.example.Cafe", "Café 10", "/usr/share/applications/org.example.Cafe.desktop"};
  const InstalledApplication cafe9{"org.example.Cafe9", "Café 9", "/usr/share/applications/org.example.Cafe9.desktop"};
  const InstalledApplication viewer{"org.example.Viewer", "Viewer", "/usr/share/applications/org.example.Viewer.desktop"};
  OpenTargetApplicationPicker picker({viewer, cafe, editor, cafe9});
  EXPECT_EQ(picker.rows(), (std::vector<InstalledApplication>{cafe9, cafe, editor, viewer}));
  EXPECT_EQ(picker.selectedRow(), 0u);
  picker.select(2);
  EXPECT_EQ(picker.chosen(), editor);

  struct Case {
    std::string search;
    std::vector<InstalledApplication> rows;
    std::optional<size_t> selected;
  };
  const Case cases[] = {
      {"  TEXT ", {editor}, 0},               // trimmed, any case; the selection stays on its row
      {"cafe", {cafe9, cafe}, 0},            // accents ignored; the selection moves to the first row
      {"e", {cafe9, cafe, editor, viewer}, 0},
      {"zzz", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    picker.setSearchText(c.search);
    EXPECT_EQ(picker.rows(), c.rows);
    EXPECT_EQ(picker.selectedRow(), c.selected);
    EXPECT_EQ(picker.canChoose(), c.selected.has_value());
  }
  EXPECT_EQ(picker.emptyText(), "No matching applications");
  picker.select(5);
  EXPECT_EQ(picker.chosen(), std::nullopt);
  EXPECT_EQ(OpenTargetApplicationPicker({}).emptyText(), "No applications found");

  // The chosen application is stored with its identifier, installed path and shown name.
  MappingEditorModel model({}, {});
  model.chooseOpenMode(OpenMode::url);
  EXPECT_TRUE(addInstalledApplicationTarget(model, editor));
  EXPECT_TRUE(addInstalledApplicationTarget(model, {"org.example.Nameless", " ", "/opt/apps/org.example.Nameless.desktop"}));
  EXPECT_FALSE(addInstalledApplicationTarget(model, {"", "Broken", "/tmp/x.desktop"}));
  EXPECT_EQ(model.draft().openMode, OpenMode::application);
  EXPECT_EQ(model.draft().openTargets,
            (std::vector<OpenTarget>{
                OpenTarget{OpenTarget::Application{"org.example.Editor", editor.path.string(), "text editor"}},
                OpenTarget{OpenTarget::Application{"org.example.Nameless", "/opt/apps/org.example.Nameless.desktop",
                                                   "org.example.Nameless"}}}));
  EXPECT_EQ(model.draft().applicationName, "org.example.Nameless");
}

TEST(MappingEditorSummaries, ClickSummaries) {
  titles_test::ResourceLocalization localization;
  MappingEditorDraft d;
  EXPECT_EQ(clickSummary(d, {}), "Left Button Click");
  d.clickModifiers = ModifierSet({ModifierSet::option, ModifierSet::command});
  const std::string withModifiers = clickSummary(d, {});
  EXPECT_EQ(withModifiers, "Left Button Click + Super + Alt");
  // The function modifier has no name here and adds no empty part.
  d.clickModifiers = ModifierSet({ModifierSet::option, ModifierSet::command, ModifierSet::function});
  EXPECT_EQ(clickSummary(d, {}), withModifiers);
  d.clickModifiers = ModifierSet({ModifierSet::function});
  EXPECT_EQ(clickSummary(d, {}), "Left Button Click");
  d.clickMethod = ClickMethodSelection::clickLock;
  d.clickModifiers = ModifierSet{};
  EXPECT_EQ(clickSummary(d, {}), mouseOutputActionTitle(MouseOutputAction::clickLock));
  // A numbered output button carries the device's own name for it.
  d.clickMethod = ClickMethodSelection::doubleClick;
  d.clickAction = MouseOutputAction::button6Click;
  EXPECT_NE(clickSummary(d, {{6, "common.more"}}).find("More"), std::string::npos);
}

TEST(MappingEditorSummaries, ScrollAndSequenceSummaries) {
  titles_test::ResourceLocalization localization;
  MappingEditorDraft d;
  EXPECT_EQ(scrollSummary(d), "Not Set");
  d.scrollConfigurationPanel = ScrollConfigurationPanel::wheelDirection;
  d.scrollDirection = ScrollDirection::up;
  d.scrollMode = ScrollMode::linear;
  d.scrollSensitivity = 0;
  auto parts = [](const std::string& s) {
    size_t n = 1;
    for (size_t at = s.find(" \u00B7 "); at != std::string::npos; at = s.find(" \u00B7 ", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(parts(scrollSummary(d)), 3u);
  EXPECT_NE(scrollSummary(d).find("Sensitivity 0"), std::string::npos);
  d.scrollSensitivity = 0.5;
  EXPECT_NE(scrollSummary(d).find("Sensitivity +0.5"), std::string::npos);
  d.scrollSensitivity = -0.25;
  EXPECT_NE(scrollSummary(d).find("Sensitivity -0.25"), std::string::npos);
  // Three significant digits, ties to even.
  d.scrollMode = ScrollMode::acceleration;
  d.scrollAcceleration = 0.3125;
  EXPECT_NE(scrollSummary(d).find("Acceleration 0.312"), std::string::npos) << scrollSummary(d);
  EXPECT_EQ(parts(scrollSummary(d)), 3u);
  // The modifiers come first, each with its PC name.
  d.scrollModifiers = ModifierSet({ModifierSet::control, ModifierSet::shift});
  EXPECT_EQ(scrollSummary(d).find("\u21E7 Shift + \u2303 Ctrl \u00B7 "), 0u) << scrollSummary(d);
  EXPECT_EQ(parts(scrollSummary(d)), 4u);

  EXPECT_EQ(sequenceSummary(d, {}), "No Steps");
  // Each step as the step list shows its value: a shortcut's keys by their names.
  d.sequenceSteps = sequence_step_list::draftSteps(
      {ActionSequenceStep::key(ShortcutSpec(0, ModifierSet{}, "A")),
       ActionSequenceStep::key(ShortcutSpec(8, ModifierSet::command, "\u2318C")), ActionSequenceStep::wait(0.5)});
  const std::string summary = sequenceSummary(d, {});
  EXPECT_EQ(summary,
            "A \u2192 \u2318 Super + C \u2192 " + sequence_step_list::stepDetailText(d.sequenceSteps[2].action, {}));
}

TEST(MappingEditorSummaries, ZoomCarriesItsRestorePolicyOnlyInTheWindowKind) {
  titles_test::ResourceLocalization localization;
  MappingEditorDraft d;
  d.windowManagementSelection.value = WindowManagementSelection::Zoom{ZoomAction::screenZoomIn};
  d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds3;
  const auto summary = switchAndZoomSummary(d);
  EXPECT_EQ(summary.title, zoomActionTitle(ZoomAction::screenZoomIn) + " \u00B7 Restore After 3 Seconds");
  EXPECT_EQ(summary.symbolName, "magnifyingglass");
  d.windowManagementSelection.value = WindowManagementSelection::Switcher{WindowSwitchAction::previousDesktop};
  EXPECT_EQ(switchAndZoomSummary(d).title, "Previous Desktop");
  EXPECT_EQ(switchAndZoomSummary(d).navigationGlyphAction,
            std::optional<MappingAction>(MappingAction::missionControl(MissionControlAction::moveLeftSpace)));
}

}  // namespace
}  // namespace corvane::editor

#include "app/editor/EditorOptionRows.h"

namespace corvane::editor {
namespace {

TEST(EditorOptionRows, ColoursByState) {
  // Selected beats hovered; the restore-policy button's selected outline is stronger.
  EXPECT_EQ(optionTileColors(true, true), optionTileColors(true, false));
  EXPECT_EQ(optionTileColors(true, false), (OptionColors{true, 0.12, 0.35, true}));
  EXPECT_EQ(optionTileColors(false, true), (OptionColors{true, 0.07, 0.22, false}));
  EXPECT_EQ(optionTileColors(false, false), (OptionColors{false, 0.055, 0.14, false}));
  EXPECT_EQ(restorePolicyButtonColors(true, true), (OptionColors{true, 0.12, 0.4, true}));
  EXPECT_EQ(restorePolicyButtonColors(false, true), optionTileColors(false, true));
  EXPECT_EQ(restorePolicyButtonColors(false, false), optionTileColors(false, false));
}

TEST(EditorOptionRows, HoverSurvivesALateLeave) {
  HoverTracker<ScreenZoomRestorePolicy> hover;
  hover.enter(ScreenZoomRestorePolicy::seconds3);
  hover.enter(ScreenZoomRestorePolicy::seconds5);
  hover.leave(ScreenZoomRestorePolicy::seconds3);
  EXPECT_EQ(hover.hovered, ScreenZoomRestorePolicy::seconds5);
  hover.leave(ScreenZoomRestorePolicy::seconds5);
  EXPECT_EQ(hover.hovered, std::nullopt);
}

TEST(EditorOptionRows, MediaAndCursorSnappingOptions) {
  titles_test::ResourceLocalization localization;
  std::vector<MusicControlAction> media;
  for (const auto& o : mediaOptions()) media.push_back(o.action);
  using M = MusicControlAction;
  EXPECT_EQ(media, (std::vector<M>{M::play, M::next, M::previous, M::volumeUp, M::volumeDown, M::mute, M::microphoneMute}));

  using T = CursorSnappingAction::Target;
  const auto targets = cursorSnappingTargetOptions();
  ASSERT_EQ(targets.size(), 6u);
  EXPECT_EQ(targets.front().target, T::defaultButton);
  EXPECT_EQ(targets.back().target, T::dock);
  for (const auto& t : targets) {
    EXPECT_EQ(t.isEnabled, t.target == T::dock);
    EXPECT_EQ(t.title, cursorSnappingTargetMenuTitle(t.target));
    EXPECT_FALSE(titles_test::looksLikeRawKey(t.title)) << t.title;
  }

  // Each switch changes its own field only.
  for (auto which : kCursorSnappingSwitches) {
    CursorSnappingAction action;
    action.target = T::dock;
    setCursorSnappingSwitch(action, which, true);
    EXPECT_EQ(action.target, T::dock);
    for (auto other : kCursorSnappingSwitches)
      EXPECT_EQ(cursorSnappingSwitchValue(action, other), other == which) << cursorSnappingSwitchTitleKey(which);
    EXPECT_FALSE(titles_test::looksLikeRawKey(localizedString(cursorSnappingSwitchTitleKey(which))));
  }
}

TEST(EditorOptionRows, WindowConfiguration) {
  EXPECT_EQ(editorWindowConfiguration(false, std::nullopt, {628, 398}), (EditorWindowConfiguration{true, false, std::nullopt, false}));
  EXPECT_EQ(editorWindowConfiguration(true, std::nullopt, {628, 398}), (EditorWindowConfiguration{false, true, std::nullopt, false}));
  EXPECT_FALSE(editorWindowConfiguration(true, std::pair{628, 398}, {628, 398}).resizeNeeded);
  EXPECT_TRUE(editorWindowConfiguration(true, std::pair{628, 398}, {600, 398}).resizeNeeded);
}

}  // namespace
}  // namespace corvane::editor

#include "app/editor/StyledPopupPicker.h"

namespace corvane::editor {
namespace {

TEST(StyledPopupPicker, RebuildsOnlyOnChangeAndSelectsTheFirstEqualValue) {
  StyledPopupPickerState<int> picker([](int v) { return std::to_string(v); });
  std::vector<StyledPopupOption<int>> options{
      {1, "One", std::nullopt}, {std::nullopt, std::nullopt, std::nullopt}, {2, "Two", "keyboard"}, {2, "Two again", std::nullopt},
      {std::nullopt, "Header", std::nullopt}};
  EXPECT_TRUE(picker.update(options, "light"));
  EXPECT_FALSE(picker.update(options, "light"));
  EXPECT_TRUE(picker.update(options, "dark"));  // the appearance is part of the signature
  options[2].inlineSymbol.reset();
  EXPECT_TRUE(picker.update(options, "dark"));
  // The separator keeps its index, so the options after it still line up.
  EXPECT_EQ(picker.selectedIndex(2), std::optional<int>(2));
  EXPECT_EQ(picker.selectedIndex(9), std::nullopt);
  EXPECT_EQ(picker.chosenValue(3), std::optional<int>(2));
  EXPECT_EQ(picker.chosenValue(1), std::nullopt);
  EXPECT_EQ(picker.chosenValue(4), std::nullopt);
  EXPECT_EQ(picker.chosenValue(7), std::nullopt);
  EXPECT_NE(styledPopupOptionSignature(std::nullopt, "A", false), styledPopupOptionSignature("none", "A", false));
}

}  // namespace
}  // namespace corvane::editor

namespace corvane::editor {
namespace {

TEST(OpenTargets, ChoosingApplicationsAndFiles) {
  MappingEditorModel model({}, {});
  std::optional<std::filesystem::path> chosen = "/Applications/Mail.app";
  std::optional<std::string> bundle = "com.example.mail";
  std::optional<Data> bookmark;
  OpenTargetChoosers choosers{[&] { return chosen; }, [&](const std::filesystem::path&) { return bundle; },
                              [&] { return chosen; }, [&](const std::filesystem::path&) { return bookmark; },
                              {}, {}, {}};
  EXPECT_TRUE(chooseApplicationTarget(model, choosers));
  EXPECT_TRUE(chooseApplicationTarget(model, choosers));  // the same twice: two rows
  ASSERT_EQ(model.draft().openTargets.size(), 2u);
  EXPECT_EQ(model.draft().applicationName, "Mail");
  EXPECT_EQ(model.draft().openTargets[0], model.draft().openTargets[1]);
  bundle.reset();
  EXPECT_FALSE(chooseApplicationTarget(model, choosers));
  chosen.reset();
  EXPECT_FALSE(chooseApplicationTarget(model, choosers));
  EXPECT_EQ(model.draft().openTargets.size(), 2u);

  chosen = "/Users/me/Budget.numbers";
  EXPECT_FALSE(chooseFileTarget(model, choosers));  // no bookmark: the name only
  EXPECT_EQ(model.draft().fileName, "Budget.numbers");
  EXPECT_EQ(model.draft().openMode, OpenMode::file);
  EXPECT_EQ(model.draft().openTargets.size(), 2u);
  bookmark = Data{{7}};
  EXPECT_TRUE(chooseFileTarget(model, choosers));
  EXPECT_EQ(model.draft().openTargets.back(), (OpenTarget{OpenTarget::File{Data{{7}}, "Budget.numbers"}}));
}

}  // namespace
}  // namespace corvane::editor

namespace corvane::editor {
namespace {

TEST(MappingEditorSummaries, SystemOperationSummaries) {
  titles_test::ResourceLocalization localization;
  MappingEditorDraft d;
  d.systemOperationSelection = SystemOperationSelection::KeyboardShortcut{};
  EXPECT_EQ(systemOperationSummary(d), (ActionSummary{"Record Shortcut", "keyboard"}));
  // A recorded shortcut is summarised by its keys alone, as its display shows them.
  d.systemShortcut = ShortcutSpec(6, ModifierSet::control, "\u2303Z");
  EXPECT_EQ(systemOperationSummary(d), (ActionSummary{"\u2303 Ctrl + Z", "keyboard"}));
  d.systemShortcut.reset();
  d.systemOperationSelection = SystemOperationSelection::None{};
  EXPECT_EQ(systemOperationSummary(d), (ActionSummary{"Not Set", "minus.circle"}));
  d.systemOperationSelection = SystemOperationSelection::Device{DeviceControlAction::increaseDPI};
  d.dpiAdjustmentStep = DPIAdjustmentStep::dpi200;
  EXPECT_EQ(systemOperationSummary(d).title, "Increase DPI \u00B7 Step 200 DPI");
  // The zoom chosen as a system operation carries no restore policy.
  d.systemOperationSelection = SystemOperationSelection::Zoom{ZoomAction::screenZoomIn};
  EXPECT_EQ(systemOperationSummary(d).title, zoomActionTitle(ZoomAction::screenZoomIn));
  d.systemOperationSelection = SystemOperationSelection::ApplicationSwitcher{ApplicationSwitcherAction::nextApplication};
  EXPECT_EQ(systemOperationSummary(d).navigationGlyphAction,
            std::optional<MappingAction>(MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication)));
}

// Canvas pan, chosen as a system operation or in the window kind: its title with the "hand.draw"
// symbol, pictured by the resources' "CanvasPanFist" template image.
TEST(MappingEditorSummaries, CanvasPanIsPicturedByTheFist) {
  titles_test::ResourceLocalization localization;
  ActionSummary expected{"Canvas Pan", "hand.draw"};
  expected.templateImageName = "CanvasPanFist";
  MappingEditorDraft d;
  d.systemOperationSelection = SystemOperationSelection::CanvasPan{};
  EXPECT_EQ(systemOperationSummary(d), expected);
  d.windowManagementSelection.value = WindowManagementSelection::CanvasPan{};
  EXPECT_EQ(switchAndZoomSummary(d), expected);
  d.systemOperationSelection = SystemOperationSelection::Zoom{ZoomAction::shortcutZoomIn};
  EXPECT_FALSE(systemOperationSummary(d).templateImageName.has_value());
}

}  // namespace
}  // namespace corvane::editor
