#include <gtest/gtest.h>

#include "app/editor/ThumbWheelPresetsEntry.h"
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

struct ThumbWheelEditor {
  explicit ThumbWheelEditor(int64_t control = 31, MappingEditorContext context = MappingEditorContext::wheel,
                            std::function<bool(const MappingAction&)> supported = {}, bool canSave = true)
      : uuids(ScopedUuidSource::sequential(300)),
        left(thumbMapping(31, MappingAction::scroll(ScrollDirection::left), 1)),
        right(thumbMapping(32, MappingAction::scroll(ScrollDirection::right), 2)) {
    MappingEditorInputs in;
    in.original = control == 31 ? left : right;
    in.editorContext = context;
    in.supportsHeldInput = true;
    in.isActionSupported = std::move(supported);
    model = std::make_unique<MappingEditorModel>(in, nullptr);
    entry = std::make_unique<ThumbWheelPresetsEntry>(*model, ThumbWheelPresetDraft({left, right}, {}), canSave,
                                                     [this] { return window; });
  }
  titles_test::ResourceLocalization localization;
  ScopedUuidSource uuids;
  MouseMapping left;
  MouseMapping right;
  std::optional<WindowLayoutSettings> window;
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
  e.model->selectActionKind(ActionKind::systemControl);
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

}  // namespace
}  // namespace corvane::editor
