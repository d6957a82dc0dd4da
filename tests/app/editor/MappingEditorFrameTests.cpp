#include <gtest/gtest.h>

#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using Sel = SystemOperationSelection;

MouseMapping frameMapping(MappingAction action) {
  MouseMapping m;
  m.id = Uuid::fromCounter(11);
  m.trigger = MouseTrigger(4, ModifierSet{});
  m.action = std::move(action);
  return m;
}

TEST(MappingEditorFrame, TitleNamesTheInputAndTheApplication) {
  titles_test::ResourceLocalization localization;
  const std::string back = localizedString("button.back");
  struct Case {
    std::optional<std::string> application;
    std::optional<std::string> override;
    std::string expected;
  };
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, formatLocalized(localizedString("mapping.settingFormat"), {back})},
      {"Mail", std::nullopt, formatLocalized(localizedString("mapping.applicationSettingFormat"), {"Mail", back})},
      {"", std::nullopt, formatLocalized(localizedString("mapping.settingFormat"), {back})},  // empty: global
      {std::nullopt, "", formatLocalized(localizedString("mapping.settingFormat"), {""})},    // empty override kept
      {std::nullopt, "Thumb Key", formatLocalized(localizedString("mapping.settingFormat"), {"Thumb Key"})},
  };
  for (const auto& c : cases) {
    MappingEditorInputs in;
    in.original = frameMapping(MappingAction::noAction());
    in.applicationProfileName = c.application;
    in.inputDisplayNameOverride = c.override;
    MappingEditorModel model(in, {});
    EXPECT_EQ(mappingEditorTitle(model), c.expected);
  }
  EXPECT_NE(localizedString("mapping.applicationSettingFormat").find("%"), std::string::npos);
}

TEST(MappingEditorFrame, ExecuteRowSaysWhatRunsAndWhenNothingIsChosen) {
  titles_test::ResourceLocalization localization;
  MappingEditorModel model(MappingEditorInputs{}, {});
  model.selectActionKind(ActionKind::systemControl);
  model.edit([](MappingEditorDraft& d) { d.systemOperationSelection = Sel::None{}; });
  EXPECT_TRUE(isDraftActionUnset(model.draft()));
  model.selectSystemOperation(Sel::Window{SystemControlAction::hideApplication}, SystemOperationCategory::window);
  EXPECT_FALSE(isDraftActionUnset(model.draft()));
  const std::string title = executeTitle(model.currentActionSummary());
  EXPECT_NE(title.find(model.currentActionSummary().title), std::string::npos);
  EXPECT_EQ(executeToolTip(model), title + "\n" + localizedString("windowMenu.hideApplication.help"));
  model.selectSystemOperation(Sel::Window{SystemControlAction::minimizeWindow}, SystemOperationCategory::window);
  EXPECT_EQ(executeToolTip(model), executeTitle(model.currentActionSummary())) << "no help: the title alone";

  model.selectActionKind(ActionKind::scroll);
  EXPECT_TRUE(isDraftActionUnset(model.draft())) << "no scroll card chosen yet";
  model.chooseWheelScrollDirection(ScrollDirection::up);
  EXPECT_FALSE(isDraftActionUnset(model.draft()));
  model.selectActionKind(ActionKind::click);
  EXPECT_FALSE(isDraftActionUnset(model.draft()));
}

TEST(MappingEditorFrame, HelpTextsOfTheWindowChoices) {
  const std::vector<std::pair<Sel, std::optional<std::string>>> cases{
      {Sel::Window{SystemControlAction::nearMaximizeWindow}, "windowMenu.nearMaximize.help"},
      {Sel::Window{SystemControlAction::closeTab}, "windowMenu.closeTab.help"},
      {Sel::Window{SystemControlAction::minimizeWindow}, std::nullopt},
      {Sel::WindowTiling{WindowLayout::leftHalf}, std::nullopt},
      {Sel::WindowTiling{WindowLayout::leftThird}, "windowMenu.moreTiling.help"},
      {Sel::WindowTiling{WindowLayout::bottomTwoThirds}, "windowMenu.moreTiling.help"},
      {Sel::WindowManagement{}, "windowMenu.layoutPanel.help"},
      {Sel::System{SystemControlAction::hideApplication}, std::nullopt},  // only the window case has help
  };
  titles_test::ResourceLocalization localization;
  for (const auto& [selection, key] : cases) {
    EXPECT_EQ(systemOperationHelpKey(selection), key);
    if (key) {
      EXPECT_NE(localizedString(*key), *key) << *key << " has an English text";
    }
  }
}

TEST(MappingEditorFrame, WarningLineFollowsTheLastRefusal) {
  titles_test::ResourceLocalization localization;
  MappingEditorInputs in;
  in.original = frameMapping(MappingAction::noAction());
  MappingEditorModel model(in, [](const MouseMapping&) { return EditResult::written(false); });
  EXPECT_EQ(mappingEditorWarningLine(model), std::nullopt);
  model.selectActionKind(ActionKind::systemControl);
  model.edit([](MappingEditorDraft& d) { d.systemOperationSelection = Sel::KeyboardShortcut{}; });
  EXPECT_FALSE(model.commit());
  EXPECT_EQ(mappingEditorWarningLine(model), "\u26A0 " + localizedString("mapping.incomplete"));
  model.edit([](MappingEditorDraft& d) { d.systemShortcut = ShortcutSpec(6, ModifierSet::command, "\u2318Z"); });
  EXPECT_EQ(mappingEditorWarningLine(model), std::nullopt) << "an edit clears it";
}

TEST(MappingEditorFrame, ProfileRequestBecomesInputs) {
  MappingEditorRequest request;
  request.availableButtons = {1, 2, 3, 4, 5};
  request.buttonNameKeys = {{4, "button.back"}};
  request.outputButtons = {1, 2, 3, 4};
  request.original = frameMapping(MappingAction::systemControl(SystemControlAction::spotlight));
  request.isNewMapping = true;
  request.applicationProfileName = "Mail";
  request.supportsHeldInput = true;
  request.supportsHardwareDPIActions = true;
  std::vector<MouseMapping> saved;
  request.save = [&](const MouseMapping& m) {
    saved.push_back(m);
    return false;
  };
  const MappingEditorInputs in = mappingEditorInputs(request);
  EXPECT_EQ(in.availableButtons, request.availableButtons);
  EXPECT_EQ(in.outputButtons, std::optional(request.outputButtons));
  EXPECT_TRUE(in.isUnsavedMapping);
  EXPECT_EQ(in.applicationProfileName, std::optional<std::string>("Mail"));
  EXPECT_TRUE(in.supportsHeldInput);
  EXPECT_TRUE(in.supportsHardwareDPIActions);
  EXPECT_EQ(in.windowTransitionDurationFallback, 0);
  EXPECT_EQ(in.editorContext, MappingEditorContext::button);
  EXPECT_FALSE(in.saveThumbWheelPresets);

  // The wheel page's request: the wheel context, and the thumb wheel's preset save.
  MappingEditorRequest wheel = request;
  wheel.editsWheelDirection = true;
  int presetSaves = 0;
  wheel.saveThumbWheelPresets = [&](const ThumbWheelPresetDraft&, const std::optional<WindowLayoutSettings>&) {
    return EditResult::written(++presetSaves > 0);
  };
  const MappingEditorInputs wheelInputs = mappingEditorInputs(wheel);
  EXPECT_EQ(wheelInputs.editorContext, MappingEditorContext::wheel);
  ASSERT_TRUE(wheelInputs.saveThumbWheelPresets);
  EXPECT_TRUE(wheelInputs.saveThumbWheelPresets(ThumbWheelPresetDraft({}, {}), std::nullopt));
  EXPECT_EQ(presetSaves, 1);

  // A refusal of the page's save closure is a refusal without a reason.
  const EditResult answer = mappingEditorSave(request.save)(*request.original);
  EXPECT_FALSE(answer);
  EXPECT_EQ(MappingEditorModel::refusalKey(answer), "mapping.saveFailed");
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_FALSE(mappingEditorSave(nullptr)(*request.original));
}

TEST(MappingEditorFrame, LayoutPanelOperationSavesWithTheDraftSettings) {
  MappingEditorRequest request;
  std::vector<std::string> calls;
  request.save = [&](const MouseMapping&) {
    calls.push_back("save");
    return true;
  };
  request.saveWithWindowLayout = [&](const MouseMapping&, const WindowLayoutSettings& s) {
    calls.push_back("withLayout " + std::to_string(s.windowGap));
    return true;
  };
  std::optional<WindowLayoutSettings> draft = WindowLayoutSettings(TrackpadGestureOptions{});
  draft->windowGap = 7;
  const auto save = mappingEditorSave(request, [&] { return draft; });
  EXPECT_TRUE(save(frameMapping(MappingAction::windowManagement())));
  EXPECT_TRUE(save(frameMapping(MappingAction::systemControl(SystemControlAction::spotlight))));
  draft.reset();
  EXPECT_TRUE(save(frameMapping(MappingAction::windowManagement())));
  EXPECT_EQ(calls, (std::vector<std::string>{"withLayout " + std::to_string(7.0), "save", "save"}));
}

TEST(MappingEditorFrame, LoopRowsKeepOneIdentityPerAction) {
  MappingEditorModel model(MappingEditorInputs{}, {});
  const auto a = MappingAction::systemControl(SystemControlAction::launchpad);
  const auto b = MappingAction::musicControl(MusicControlAction::mute);
  model.edit([&](MappingEditorDraft& d) { d.loopDraft.setActions({a, b}); });
  ASSERT_EQ(model.draft().actionLoopRowIDs.size(), 2u);
  const auto ids = model.draft().actionLoopRowIDs;
  model.beginDraggingLoopAction(ids[0]);
  model.edit([&](MappingEditorDraft& d) { d.loopDraft.setActions({b, a}); });
  EXPECT_EQ(model.draft().actionLoopRowIDs, ids) << "a reorder keeps the identities";
  EXPECT_TRUE(model.draft().draggingLoopActionID);
  model.edit([&](MappingEditorDraft& d) { d.loopDraft.setActions({a}); });
  ASSERT_EQ(model.draft().actionLoopRowIDs.size(), 1u);
  EXPECT_NE(model.draft().actionLoopRowIDs[0], ids[0]);
  EXPECT_FALSE(model.draft().draggingLoopActionID);
}

TEST(MappingEditorFrame, OptionChoicesAndMissionControlChoices) {
  titles_test::ResourceLocalization localization;
  const auto dpi = dpiAdjustmentStepChoices();
  ASSERT_EQ(dpi.size(), 5u);
  EXPECT_EQ(dpi.front(), std::pair(DPIAdjustmentStep::dpi50, localizedString("dpi.adjustmentStep.50")));
  const auto zoom = screenZoomRestorePolicyChoices();
  ASSERT_EQ(zoom.size(), 4u);
  EXPECT_EQ(zoom.back(), std::pair(ScreenZoomRestorePolicy::manual, localizedString("zoom.restorePolicy.manual")));
  EXPECT_EQ(displayBrightnessTargetChoices().size(), 3u);
  EXPECT_EQ(missionControlChoices(MappingEditorContext::button),
            std::vector<MissionControlAction>{MissionControlAction::missionControl});
  EXPECT_EQ(missionControlChoices(MappingEditorContext::wheel),
            (std::vector<MissionControlAction>{MissionControlAction::moveLeftSpace, MissionControlAction::moveRightSpace}));
}

}  // namespace
}  // namespace corvane::editor
