#include <gtest/gtest.h>

#include "app/editor/ThumbWheelPresetsEntry.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/macro/MacroRecordingTestEnvironment.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using P = ThumbWheelQuickPreset;

MouseMapping thumbMapping(int64_t control, MappingAction action, uint64_t id) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = MouseTrigger(control, ModifierSet{});
  m.action = std::move(action);
  return m;
}

// What the presenter's preset save was handed.
struct PresetSave {
  ThumbWheelPresetDraft draft;
  std::optional<WindowLayoutSettings> layout;
};

struct ThumbWheelEditor {
  explicit ThumbWheelEditor(int64_t control = 31, MappingEditorContext context = MappingEditorContext::wheel,
                            std::function<bool(const MappingAction&)> supported = {}, bool canSave = true,
                            std::function<void(ThumbWheelPresetDraft&)> prepareDraft = {})
      : uuids(ScopedUuidSource::sequential(300)),
        left(thumbMapping(31, MappingAction::scroll(ScrollDirection::left), 1)),
        right(thumbMapping(32, MappingAction::scroll(ScrollDirection::right), 2)) {
    MappingEditorInputs in;
    in.original = control == 31 ? left : right;
    in.editorContext = context;
    in.supportsHeldInput = true;
    in.isActionSupported = std::move(supported);
    if (canSave) {
      in.saveThumbWheelPresets = [this](const ThumbWheelPresetDraft& d, const std::optional<WindowLayoutSettings>& l) {
        saves.push_back({d, l});
        return answer ? EditResult::written(true) : refusal;
      };
    }
    model = std::make_unique<MappingEditorModel>(in, [this](const MouseMapping& m) {
      plainSaves.push_back(m);
      return EditResult::written(true);
    });
    ThumbWheelPresetDraft draft({left, right}, {});
    if (prepareDraft) prepareDraft(draft);
    entry = std::make_unique<ThumbWheelPresetsEntry>(*model, draft, [this] { return window; });
  }
  titles_test::ResourceLocalization localization;
  ScopedUuidSource uuids;
  MouseMapping left;
  MouseMapping right;
  std::optional<WindowLayoutSettings> window;
  bool answer = true;
  EditResult refusal = EditResult::refused(EditRefusal::conflict);  // the store's answer when not `answer`
  std::vector<PresetSave> saves;
  std::vector<MouseMapping> plainSaves;
  std::unique_ptr<MappingEditorModel> model;
  std::unique_ptr<ThumbWheelPresetsEntry> entry;
};

TEST(ThumbWheelPresetsEntry, OnlyAThumbWheelDirectionsWheelEditorHasTheEntry) {
  EXPECT_TRUE(ThumbWheelEditor(31).entry->showsPresetsPanel());
  EXPECT_EQ(ThumbWheelEditor(32).entry->ownDirection(), WheelInputDirection::horizontalRight);
  EXPECT_FALSE(ThumbWheelEditor(31, MappingEditorContext::button).entry->hasEntry());
  EXPECT_FALSE(ThumbWheelEditor(31, MappingEditorContext::wheel, {}, false).entry->hasEntry()) << "no preset save";
  ThumbWheelEditor shown(31);
  EXPECT_FALSE(shown.entry->isActionKindRowSelected(shown.model->draft().kind)) << "no kind row while presets show";
  shown.entry->selectActionKind(ActionKind::click);
  EXPECT_FALSE(shown.entry->isShown());
  EXPECT_TRUE(shown.entry->isActionKindRowSelected(ActionKind::click));
}

TEST(ThumbWheelPresetsEntry, ReturningFoldsOnlyAChangedCategoryDraft) {
  ThumbWheelEditor e;
  // The preset draft differs from the category's mapping; leaving and returning unchanged keeps it.
  e.entry->applyPreset(P::volume);
  const ThumbWheelPresetDraft afterPreset = *e.entry->draft();
  e.entry->selectActionKind(ActionKind::systemControl);
  e.entry->open();
  EXPECT_EQ(*e.entry->draft(), afterPreset);

  // A change in the category panel replaces the editor's direction and marks it changed.
  e.entry->selectActionKind(ActionKind::systemControl);
  e.model->selectSystemOperation(SystemOperationSelection::Media{MusicControlAction::mute},
                                 SystemOperationCategory::media);
  e.entry->open();
  EXPECT_TRUE(e.entry->isShown());
  EXPECT_EQ(e.entry->draft()->action(WheelInputDirection::horizontalLeft), MappingAction::musicControl(MusicControlAction::mute));
  EXPECT_TRUE(e.entry->draft()->changedDirections.count(WheelInputDirection::horizontalLeft));

  // A changed window-layout draft counts as a change as well.
  e.entry->selectActionKind(ActionKind::click);
  e.entry->applyPreset(P::zoom);
  const ThumbWheelPresetDraft zoom = *e.entry->draft();
  e.entry->selectActionKind(ActionKind::click);
  e.window = WindowLayoutSettings(TrackpadGestureOptions{});
  e.entry->open();
  EXPECT_NE(*e.entry->draft(), zoom);
}

TEST(ThumbWheelPresetsEntry, PresetChoicesLoadTheEditorsOwnDirection) {
  ThumbWheelEditor e;
  // Keyboard shortcuts: the recorder is asked to focus; the editor follows only a complete draft,
  // and then loads its own direction even when the other one was just recorded.
  e.entry->applyPreset(P::keyboardShortcut);
  ASSERT_TRUE(e.entry->shortcutAutofocusRequestID());
  const ShortcutSpec copy(8, ModifierSet::command, "\u2318C");
  const ShortcutSpec paste(9, ModifierSet::command, "\u2318V");
  e.entry->setShortcut(copy, WheelInputDirection::horizontalLeft);
  ASSERT_FALSE(e.entry->draft()->isComplete());
  const auto before = e.model->draft();
  e.entry->setShortcut(paste, WheelInputDirection::horizontalLeft);
  EXPECT_EQ(e.model->draft(), before) << "an incomplete draft leaves the editor alone";
  e.entry->setShortcut(copy, WheelInputDirection::horizontalRight);
  ASSERT_TRUE(e.entry->draft()->isComplete());
  EXPECT_EQ(e.model->draftAction(), MappingAction::keyboardShortcut(paste));

  // Another preset replaces the editor's draft and clears the warning line.
  e.entry->selectActionKind(ActionKind::systemControl);
  e.model->edit([](MappingEditorDraft& d) { d.systemOperationSelection = SystemOperationSelection::None{}; });
  EXPECT_FALSE(e.model->commit());
  ASSERT_TRUE(e.model->errorText());
  e.entry->applyPreset(P::tabs);
  EXPECT_EQ(e.model->draftAction(), (*thumb_wheel_preset::actions(P::tabs))[0]);
  EXPECT_FALSE(e.model->errorText());
}

TEST(ThumbWheelPresetsEntry, AnUnsupportedPresetChangesNothing) {
  ThumbWheelEditor e(31, MappingEditorContext::wheel, [](const MappingAction& a) {
    return !a.getIf<MappingAction::Zoom>();
  });
  e.model->edit([](MappingEditorDraft&) {});
  const auto draft = *e.entry->draft();
  const auto editorDraft = e.model->draft();
  e.entry->applyPreset(P::zoom);
  EXPECT_EQ(*e.entry->draft(), draft);
  EXPECT_EQ(e.model->draft(), editorDraft);
}

MappingAction whileHeldSequence() {
  ActionSequenceSpec spec;
  spec.steps = {ActionSequenceStep::key(ShortcutSpec(0, {}, "A"))};
  spec.executionMode = ActionSequenceExecutionMode::whileHeld;
  return MappingAction::repeatedActionSequence(spec);
}

// Done with the presets shown: the whole preset draft goes through the presenter's closure,
// after the checks of every mapping it would store.
TEST(ThumbWheelPresetsDone, StoresTheDraftOrSaysWhyNot) {
  const WindowLayoutSettings windowSettings(TrackpadGestureOptions{});
  struct Case {
    const char* name;
    std::function<void(ThumbWheelPresetDraft&)> prepare;  // the draft the page hands over
    std::function<void(ThumbWheelEditor&)> act;           // what the user did in the editor
    bool rejectZoom = false;
    bool storeAnswer = true;
    bool committed;
    std::optional<std::string> errorText;
    size_t saves;
    bool layoutPassed = false;
    bool conflict = false;
  };
  const std::vector<Case> cases = {
      {"incomplete shortcuts: nothing happens", {},
       [](ThumbWheelEditor& e) {
         e.entry->applyPreset(P::keyboardShortcut);
         e.entry->setShortcut(std::nullopt, WheelInputDirection::horizontalRight);
       },
       false, true, false, std::nullopt, 0},
      {"an unsupported action", [](ThumbWheelPresetDraft& d) { d.apply(P::zoom); }, {}, true, true, false,
       "mapping.extensionUnsupported", 0},
      {"a while-held sequence on a wheel direction",
       [](ThumbWheelPresetDraft& d) { d.setMapping(thumbMapping(32, whileHeldSequence(), 2)); }, {}, false, true,
       false, "sequence.whileHeldRequiresButton", 0},
      {"stored, no window settings", {}, [](ThumbWheelEditor& e) { e.entry->applyPreset(P::volume); }, false, true,
       true, std::nullopt, 1},
      {"stored with the window settings a window action needs",
       [](ThumbWheelPresetDraft& d) { d.setMapping(thumbMapping(32, MappingAction::windowManagement(), 2)); }, {},
       false, true, true, std::nullopt, 1, true},
      {"refused by the store, after an earlier refusal",
       {},
       [](ThumbWheelEditor& e) {
         e.entry->applyPreset(P::tabs);
         e.model->showErrorText("mapping.extensionUnsupported");
       },
       false, false, false, std::nullopt, 1, false, true},
  };
  for (const auto& c : cases) {
    ThumbWheelEditor e(31, MappingEditorContext::wheel,
                       c.rejectZoom ? std::function<bool(const MappingAction&)>(
                                          [](const MappingAction& a) { return !a.getIf<MappingAction::Zoom>(); })
                                    : nullptr,
                       true, c.prepare);
    e.window = windowSettings;
    e.answer = c.storeAnswer;
    if (c.act) c.act(e);
    const ThumbWheelPresetDraft before = *e.entry->draft();
    EXPECT_EQ(e.model->commit(), c.committed) << c.name;
    EXPECT_EQ(e.model->errorText(), c.errorText) << c.name;
    EXPECT_EQ(e.model->showsSaveConflict(), c.conflict) << c.name;
    if (c.conflict) {
      EXPECT_EQ(e.model->saveConflictTitleKey(), "mapping.conflict") << c.name;
    }
    EXPECT_TRUE(e.plainSaves.empty()) << c.name << ": never the single mapping's save";
    ASSERT_EQ(e.saves.size(), c.saves) << c.name;
    EXPECT_EQ(*e.entry->draft(), before) << c.name << ": the draft stays as it was";
    if (c.saves) {
      EXPECT_EQ(e.saves[0].draft, before) << c.name;
      EXPECT_EQ(e.saves[0].layout, c.layoutPassed ? std::optional(windowSettings) : std::nullopt) << c.name;
    }
  }
}

// With a kind's panel shown, the edited mapping takes its direction's place in the preset
// draft, which is stored whole; an untouched editor writes nothing and still closes.
TEST(ThumbWheelPresetsDone, AKindsPanelStoresThroughThePresetDraft) {
  ThumbWheelEditor e;
  e.entry->selectActionKind(ActionKind::scroll);
  EXPECT_TRUE(e.model->commit()) << "nothing changed: closes without a write";
  EXPECT_TRUE(e.saves.empty());
  e.entry->selectActionKind(ActionKind::click);

  e.model->edit([](MappingEditorDraft& d) { d.clickAction = MouseOutputAction::middleClick; });
  e.answer = false;
  EXPECT_FALSE(e.model->commit());
  EXPECT_EQ(e.model->errorText(), std::optional<std::string>("mapping.conflict"));
  EXPECT_TRUE(e.model->showsSaveConflict());
  ASSERT_EQ(e.saves.size(), 1u);
  const MappingAction middle = *e.model->draftAction();
  EXPECT_NE(middle, e.left.action);
  EXPECT_EQ(e.saves[0].draft.action(WheelInputDirection::horizontalLeft), middle);
  EXPECT_EQ(e.saves[0].draft.editedMappings().size(), 1u);
  EXPECT_FALSE(e.saves[0].layout);
  EXPECT_EQ(e.entry->draft()->action(WheelInputDirection::horizontalLeft), middle) << "kept after the refusal";

  e.answer = true;
  e.model->dismissSaveConflict();
  EXPECT_TRUE(e.model->commit());
  EXPECT_EQ(e.saves.size(), 2u);
  EXPECT_TRUE(e.plainSaves.empty());

  // A preset chosen earlier is stored with the kind's mapping even when the kind's draft is
  // back where it started.
  ThumbWheelEditor preset;
  preset.entry->applyPreset(P::volume);
  preset.entry->selectActionKind(ActionKind::scroll);
  preset.model->loadDraftState(preset.left.action);
  EXPECT_TRUE(preset.model->commit());
  ASSERT_EQ(preset.saves.size(), 1u);
  EXPECT_EQ(preset.saves[0].draft.action(WheelInputDirection::horizontalRight),
            (*thumb_wheel_preset::actions(P::volume))[1]);
}

// Done's state and the restore button follow the presets while they show.
TEST(ThumbWheelPresetsDone, DoneAndRestoreDefaultsFollowTheShownPresets) {
  ThumbWheelEditor e;
  e.model->selectActionKind(ActionKind::systemControl);
  e.model->edit([](MappingEditorDraft& d) { d.systemOperationSelection = SystemOperationSelection::None{}; });
  ASSERT_TRUE(e.entry->isShown());
  EXPECT_TRUE(e.model->isDoneEnabled()) << "the kind's own draft does not count while the presets show";
  e.entry->applyPreset(P::keyboardShortcut);
  e.entry->setShortcut(std::nullopt, WheelInputDirection::horizontalRight);
  EXPECT_FALSE(e.model->isDoneEnabled()) << "incomplete shortcuts";
  e.entry->selectActionKind(ActionKind::systemControl);
  e.model->edit([](MappingEditorDraft& d) { d.systemOperationSelection = SystemOperationSelection::None{}; });
  EXPECT_FALSE(e.model->isDoneEnabled()) << "the kind's rules once the presets are left";

  // Restoring while the presets show restores only the preset draft and the editor's direction.
  e.entry->open();
  e.entry->applyPreset(P::volume);
  const auto editorDraft = e.model->draft();
  e.model->restoreDefaults();
  ThumbWheelPresetDraft expected({e.left, e.right}, {});
  expected.apply(P::volume);
  expected.restoreDefaults();
  EXPECT_EQ(*e.entry->draft(), expected);
  MappingEditorModel reference(e.model->inputs(), nullptr);
  reference.loadDraftState(expected.action(WheelInputDirection::horizontalLeft));
  EXPECT_EQ(e.model->draftAction(), reference.draftAction());
  EXPECT_EQ(e.model->draft().clickAction, editorDraft.clickAction);
  EXPECT_EQ(e.model->draft().sequenceSteps, editorDraft.sequenceSteps);
  // Left, the button restores the kinds as in any editor.
  e.entry->selectActionKind(ActionKind::click);
  e.model->restoreDefaults();
  EXPECT_EQ(e.model->draft().kind, ActionKind::scroll);
  EXPECT_EQ(e.model->draft().scrollDirection, ScrollDirection::left);
}

// Returning to the presets ends a recording of the sequence panel and keeps what it recorded.
TEST(ThumbWheelPresetsEntry, OpeningThePresetsEndsARecordingKeepingItsSteps) {
  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  test_macro::TestRecordingEnvironment environment;
  MacroRecorder recorder(host, environment);
  MappingEditorInputs in;
  in.original = thumbMapping(31, MappingAction::scroll(ScrollDirection::left), 1);
  in.editorContext = MappingEditorContext::wheel;
  in.supportsHeldInput = true;
  in.macroRecorder = &recorder;
  in.saveThumbWheelPresets = [](const ThumbWheelPresetDraft&, const std::optional<WindowLayoutSettings>&) {
    return EditResult::written(true);
  };
  MappingEditorModel model(in, nullptr);
  ThumbWheelPresetsEntry entry(model, ThumbWheelPresetDraft({*in.original}, {}));
  entry.selectActionKind(ActionKind::shortcut);
  model.toggleSequenceRecording();
  ASSERT_EQ(model.sequenceRecordingState(), SequenceRecordingState::recording);
  for (auto type : {platform::EventType::keyDown, platform::EventType::keyUp}) {
    platform::Event e(type);
    e.setIntegerField(platform::EventField::keyboardEventKeycode, 0);
    host.eventSystem().injectHardwareEvent(e);
    host.advance(0.25);
  }
  entry.open();
  EXPECT_TRUE(entry.isShown());
  EXPECT_EQ(model.sequenceRecordingState(), SequenceRecordingState::idle);
  EXPECT_FALSE(recorder.isCapturing());
  EXPECT_FALSE(model.draft().sequenceSteps.empty()) << "the recorded steps stay in the draft";
}

}  // namespace
}  // namespace corvane::editor
