#include <gtest/gtest.h>

#include <memory>

#include "app/editor/MappingEditorFrame.h"
#include "app/editor/MappingEditorGestures.h"
#include "app/editor/MappingEditorModel.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using A = MappingAction;
using S = MouseGestureSlot;

MouseMapping gestureEditorMapping(uint64_t id, MouseTrigger trigger, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = std::move(trigger);
  m.action = std::move(action);
  return m;
}

// Two settings that differ only in the radial panel's size.
WindowLayoutSettings gestureEditorLayout(double extraDiameter) {
  WindowLayoutSettings settings{TrackpadGestureOptions{}};
  settings.radialDiameter += extraDiameter;
  return settings;
}

// Button 4's editor opened from the profile page: its click mapping and a left drag that goes
// back; saves of the gesture set and of single mappings are recorded with their answers.
struct GestureEditorFixture {
  GestureEditorFixture() {
    in.original = gestureEditorMapping(1, MouseTrigger(4, ModifierSet{}), A::systemControl(SystemControlAction::back));
    in.supportsHeldInput = true;
    in.gestureMappings = std::vector<MouseMapping>{
        *in.original,
        gestureEditorMapping(2, mouse_gesture_slot::trigger(S::left, 4), A::systemControl(SystemControlAction::back))};
    in.saveGestures = [this](const MouseGestureDraft& d, const std::optional<WindowLayoutSettings>& s) {
      gestureSaves.push_back({d, s});
      return gestureAnswer ? EditResult::written(true) : gestureRefusal;
    };
  }
  std::unique_ptr<MappingEditorModel> make() {
    auto model = std::make_unique<MappingEditorModel>(in, [this](const MouseMapping& m) {
      mappingSaves.push_back(m);
      return EditResult::written(true);
    });
    model->setWindowLayoutSettings(layout);
    return model;
  }

  MappingEditorInputs in;
  std::shared_ptr<std::optional<WindowLayoutSettings>> layout =
      std::make_shared<std::optional<WindowLayoutSettings>>(gestureEditorLayout(1));
  bool gestureAnswer = true;
  EditResult gestureRefusal = EditResult::refused(EditRefusal::conflict);
  std::vector<std::pair<MouseGestureDraft, std::optional<WindowLayoutSettings>>> gestureSaves;
  std::vector<MouseMapping> mappingSaves;
};

// A refused gesture set is titled by the store's reason, and a failed write as a failed save.
TEST(MappingEditorGestureSet, ARefusalIsTitledByItsReason) {
  titles_test::ResourceLocalization localization;
  const std::vector<std::pair<EditResult, std::string>> answers{
      {EditResult::refused(EditRefusal::conflict), "mapping.conflict"},
      {EditResult::refused(EditRefusal::invalid), "mapping.invalid"},
      {EditResult::refused(EditRefusal::missingProfile), "mapping.missingProfile"},
      {EditResult::written(false), "mapping.saveFailed"},
  };
  for (const auto& [answer, title] : answers) {
    SCOPED_TRACE(title);
    GestureEditorFixture f;
    f.gestureAnswer = false;
    f.gestureRefusal = answer;
    auto model = f.make();
    MouseGestureDraft d = *model->draft().gestureDraft;
    d.setQuickAction(A::systemControl(SystemControlAction::forward), S::left);
    model->setGestureDraft(d);
    EXPECT_FALSE(model->commit());
    EXPECT_TRUE(model->showsSaveConflict());
    EXPECT_EQ(model->saveConflictTitleKey(), title);
    EXPECT_FALSE(model->errorText());
  }
}

// Done with a gesture draft, by the kind chosen and what changed: which closure runs, what it
// gets, and what the editor shows after a refusal.
TEST(MappingEditorGestureSet, DoneStoresTheWholeSet) {
  titles_test::ResourceLocalization localization;
  const A forward = A::systemControl(SystemControlAction::forward);
  struct Case {
    const char* name;
    std::function<void(MappingEditorModel&)> prepare;
    bool gestureAnswer = true;
    bool closes = true;
    int gestureSaves = 1;
    int mappingSaves = 0;
    bool passesLayout = false;
    bool setsClick = false;  // the chosen kind's action becomes the click slot's
    bool conflict = false;
  };
  auto changeLeft = [forward](MappingEditorModel& m) {
    MouseGestureDraft d = *m.draft().gestureDraft;
    d.setQuickAction(forward, S::left);
    m.setGestureDraft(d);
  };
  const std::vector<Case> table{
      {"the gesture kind untouched", [](MappingEditorModel&) {}},
      {"the gesture kind refused", changeLeft, false, false, 1, 0, false, false, true},
      {"another kind with a changed slot becomes the click",
       [changeLeft](MappingEditorModel& m) {
         changeLeft(m);
         m.selectActionKind(ActionKind::click);
       },
       true, true, 1, 0, false, true},
      {"a layout panel click passes the settings",
       [changeLeft](MappingEditorModel& m) {
         changeLeft(m);
         m.edit([](MappingEditorDraft& d) {
           d.kind = ActionKind::systemControl;
           d.systemOperationSelection = SystemOperationSelection::WindowManagement{};
         });
       },
       true, true, 1, 0, true, true},
      {"an incomplete kind stores nothing and says nothing",
       [changeLeft](MappingEditorModel& m) {
         changeLeft(m);
         m.selectActionKind(ActionKind::scroll);
       },
       true, false, 0, 0},
      {"another kind without changed slots is a single mapping",
       [](MappingEditorModel& m) { m.selectActionKind(ActionKind::click); }, true, true, 0, 1},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    GestureEditorFixture f;
    f.gestureAnswer = c.gestureAnswer;
    auto model = f.make();
    ASSERT_EQ(model->draft().kind, ActionKind::gesture);
    c.prepare(*model);
    const auto chosen = model->draftAction();
    EXPECT_EQ(model->commit(), c.closes);
    ASSERT_EQ(static_cast<int>(f.gestureSaves.size()), c.gestureSaves);
    EXPECT_EQ(static_cast<int>(f.mappingSaves.size()), c.mappingSaves);
    EXPECT_EQ(model->showsSaveConflict(), c.conflict);
    EXPECT_FALSE(model->errorText()) << "the gesture step puts nothing on the warning line";
    if (c.conflict) {
      EXPECT_EQ(model->saveConflictTitleKey(), "mapping.conflict");
    }
    if (f.gestureSaves.empty()) continue;
    const auto& [saved, layout] = f.gestureSaves.front();
    EXPECT_EQ(saved, *model->draft().gestureDraft);
    EXPECT_EQ(layout.has_value(), c.passesLayout);
    if (c.passesLayout) {
      EXPECT_EQ(layout, *f.layout);
    }
    if (c.setsClick) {
      ASSERT_TRUE(chosen);
      EXPECT_EQ(saved.action(S::single), chosen);
      EXPECT_EQ(c.passesLayout, chosen->is<A::WindowManagement>());
    }
  }
}

// Without the presenter's closure the gesture kind has nothing to store and no action of its own.
TEST(MappingEditorGestureSet, WithoutItsClosureTheGestureKindIsIncomplete) {
  titles_test::ResourceLocalization localization;
  GestureEditorFixture f;
  f.in.saveGestures = nullptr;
  auto model = f.make();
  EXPECT_FALSE(model->commit());
  EXPECT_EQ(model->errorText(), "mapping.incomplete");
  EXPECT_TRUE(f.gestureSaves.empty());
}

// A slot's nested editor: opened by the panel, it edits the slot's mapping and its Done puts
// the result into the draft (not the configuration); the outer Done then stores the set.
TEST(MappingEditorGestureSet, NestedSlotEditorRoundTrip) {
  titles_test::ResourceLocalization localization;
  GestureEditorFixture f;
  auto parent = f.make();
  EXPECT_FALSE(gestureSlotEditorRequest(*parent)) << "no slot open";

  parent->openGestureSlotEditor(S::up, true);
  parent->openGestureSlotEditor(S::up, false);
  auto request = gestureSlotEditorRequest(*parent);
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->startsWithShortcutRecorder) << "the last request wins";
  ASSERT_TRUE(request->original);
  EXPECT_EQ(request->original->trigger, mouse_gesture_slot::trigger(S::up, 4));
  EXPECT_EQ(request->original->action, parent->draft().gestureDraft->mappingForEditor(S::up).action);
  EXPECT_TRUE(request->supportsHeldInput);
  EXPECT_EQ(request->windowLayoutSettings, *f.layout);
  EXPECT_FALSE(request->saveGestures);

  MappingEditorModel nested(mappingEditorInputs(*request), mappingEditorSave(request->save));
  EXPECT_FALSE(nested.draft().gestureDraft) << "a slot edits one mapping";
  nested.loadDraftState(A::musicControl(MusicControlAction::next));
  ASSERT_TRUE(nested.commit());
  parent->closeGestureSlotEditor();
  EXPECT_FALSE(parent->draft().editingGestureSlot);
  EXPECT_EQ(parent->draft().gestureDraft->action(S::up), A::musicControl(MusicControlAction::next));
  EXPECT_TRUE(parent->draft().gestureDraft->changedSlots.contains(S::up));
  EXPECT_TRUE(f.mappingSaves.empty() && f.gestureSaves.empty()) << "nothing stored before the outer Done";

  // The wheel slots cannot be held; the shortcut recorder is asked for.
  parent->openGestureSlotEditor(S::wheelDown, true);
  request = gestureSlotEditorRequest(*parent);
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->supportsHeldInput);
  EXPECT_TRUE(request->startsWithShortcutRecorder);
  MappingEditorModel recorder(mappingEditorInputs(*request), {});
  EXPECT_EQ(recorder.draft().kind, ActionKind::systemControl);
  EXPECT_TRUE(recorder.draft().systemOperationSelection.is<SystemOperationSelection::KeyboardShortcut>());
  parent->closeGestureSlotEditor();

  ASSERT_TRUE(parent->commit());
  ASSERT_EQ(f.gestureSaves.size(), 1u);
  EXPECT_EQ(f.gestureSaves[0].first.action(S::up), A::musicControl(MusicControlAction::next));
  EXPECT_FALSE(f.gestureSaves[0].second) << "the settings were not edited";
}

// Window-layout settings saved by a slot's editor replace the editor's and go with the set;
// the same settings again, or restoring the defaults, do not count as an edit.
TEST(MappingEditorGestureSet, SettingsFromASlotEditorGoWithTheSet) {
  titles_test::ResourceLocalization localization;
  GestureEditorFixture f;
  auto parent = f.make();
  parent->openGestureSlotEditor(S::down, false);
  auto request = gestureSlotEditorRequest(*parent);
  ASSERT_TRUE(request);
  const MouseMapping panel = gestureEditorMapping(9, request->original->trigger, A::windowManagement());
  EXPECT_TRUE(request->saveWithWindowLayout(panel, gestureEditorLayout(1)));
  EXPECT_FALSE(parent->draft().gestureWindowLayoutEdited) << "unchanged settings";
  EXPECT_TRUE(request->saveWithWindowLayout(panel, gestureEditorLayout(0)));
  EXPECT_TRUE(parent->draft().gestureWindowLayoutEdited);
  EXPECT_EQ(*f.layout, gestureEditorLayout(0)) << "shared with the style popover";
  EXPECT_EQ(parent->draft().gestureDraft->action(S::down), A::windowManagement());
  parent->closeGestureSlotEditor();

  ASSERT_TRUE(parent->commit());
  ASSERT_EQ(f.gestureSaves.size(), 1u);
  EXPECT_EQ(f.gestureSaves[0].second, gestureEditorLayout(0));

  parent->restoreDefaults();
  EXPECT_FALSE(parent->draft().gestureWindowLayoutEdited);
  EXPECT_EQ(parent->draft().kind, ActionKind::gesture);
}

// The footer names the button's defaults while a gesture set is edited; the compact row has
// the common compact title, which fits beside the save-to-library button.
TEST(MappingEditorGestureSet, FooterRestoresTheButtonsDefaults) {
  GestureEditorFixture f;
  auto model = f.make();
  EXPECT_EQ(model->restoreDefaultsTitleKey(false), "mouseGesture.restoreButtonDefaults");
  EXPECT_EQ(model->restoreDefaultsTitleKey(true), "action.restoreDefaults.compact");
  f.in.gestureMappings.reset();
  EXPECT_EQ(f.make()->restoreDefaultsTitleKey(false), "action.restoreDefaults");
}

// The profile page's request carries the gesture set only with its closure, and never for an
// extended control.
TEST(MappingEditorGestureSet, TheRequestCarriesTheSetWithItsClosure) {
  MappingEditorRequest r;
  r.original = gestureEditorMapping(1, MouseTrigger(4, ModifierSet{}), A::noAction());
  r.effectiveMappings = {*r.original};
  EXPECT_FALSE(mappingEditorInputs(r).gestureMappings);
  r.saveGestures = [](const MouseGestureDraft&, const std::optional<WindowLayoutSettings>&) {
    return EditResult::written(true);
  };
  const MappingEditorInputs in = mappingEditorInputs(r);
  EXPECT_EQ(in.gestureMappings, r.effectiveMappings);
  EXPECT_TRUE(in.saveGestures);
  r.isExtendedControlEditor = true;
  EXPECT_FALSE(mappingEditorInputs(r).gestureMappings);
}

}  // namespace
}  // namespace corvane::editor
