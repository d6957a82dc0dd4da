#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "app/editor/MappingEditorModel.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using A = MappingAction;
using Sel = SystemOperationSelection;

MouseMapping storedMapping(MappingAction action, int64_t button = 4) {
  MouseMapping m;
  m.id = Uuid::fromCounter(7);
  m.trigger = MouseTrigger(button, ModifierSet{});
  m.action = std::move(action);
  return m;
}

MappingEditorInputs inputsFor(std::optional<MouseMapping> original) {
  MappingEditorInputs in;
  in.original = std::move(original);
  in.supportsHeldInput = true;
  return in;
}

struct Recorder {
  std::vector<MouseMapping> saved;
  EditResult answer = EditResult::written(true);
  MappingEditorModel::SaveMapping closure() {
    return [this](const MouseMapping& m) {
      saved.push_back(m);
      return answer;
    };
  }
};

ShortcutSpec commandShiftZ() { return ShortcutSpec(6, ModifierSet({ModifierSet::command, ModifierSet::shift}), "⌘⇧Z"); }

// Every stored case opened and saved untouched comes back unchanged, options included: the
// editor never rewrites what the user did not edit.
TEST(MappingEditorModel, UntouchedRoundTripKeepsEveryActionKind) {
  ActionSequenceSpec seq = ActionSequenceSpec::make("Undo twice", {ActionSequenceStep::key(commandShiftZ())}, 2);
  const std::vector<MappingAction> actions{
      A::keyboardShortcut(commandShiftZ()),
      A::actionSequence({ActionSequenceStep::key(commandShiftZ())}),
      A::repeatedActionSequence(seq),
      A::system(SystemAction::spaceLeft),
      A::system(SystemAction::playPause),
      A::systemControl(SystemControlAction::minimizeWindow),
      A::systemControl(SystemControlAction::restart),
      A::systemControl(SystemControlAction::showDesktop),
      A::zoom(ZoomAction::screenZoomIn),
      A::missionControl(MissionControlAction::missionControl),
      A::missionControl(MissionControlAction::switchDesktop3),
      A::musicControl(MusicControlAction::mute),
      A::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
      A::switchToApplication("com.example.mail", std::nullopt, "Mail"),
      A::switchToApplication("com.example.mail", "", "Mail"),
      A::cursorSnapping(CursorSnappingAction{CursorSnappingAction::Target::dock, true, false, false}),
      A::deviceControl(DeviceControlAction::increaseDPI),
      A::openApplication("com.example.notes", "/Applications/Notes.app"),
      A::openURL("https://example.com"),
      A::openTargets({OpenTarget{OpenTarget::Url{"https://a.example"}}}),
      A::mouse(MouseOutputAction::back),
      A::mouse(MouseOutputAction::forward),
      A::mouse(MouseOutputAction::leftDoubleClick),
      A::mouse(MouseOutputAction::clickLock),
      A::mouseClick(MouseClickSpec::make(MouseOutputAction::rightClick, MouseClickMethod::hold, ModifierSet{})),
      A::scroll(ScrollDirection::up),
      A::configuredScroll(ScrollSpec::make(ScrollDirection::left, ScrollMode::linear, ModifierSet::shift, 1, 0.5,
                                           ScrollBehavior::verticalOnly, ScrollInputMode::trackball, 3, true)),
      A::actionLoop(ActionLoopSpec({A::musicControl(MusicControlAction::next), A::noAction()})),
      A::canvasPan(),
      A::windowManagement(),
      A::windowDrag(),
      A::windowResize(),
      A::windowTiling(WindowLayout::leftHalf),
      A::windowArrangement(WindowArrangement::quarters),
      A::noAction(),
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(std::string(action.caseName()));
    MouseMapping original = storedMapping(action);
    original.windowTransitionDuration = 0.2;
    Recorder recorder;
    MappingEditorModel model(inputsFor(original), recorder.closure());
    ASSERT_EQ(model.draftAction(), action);
    EXPECT_FALSE(model.hasUnsavedChanges());
    EXPECT_EQ(model.makeEditedMapping(*model.draftAction()), original);
    // Done on an unchanged draft closes the sheet without writing.
    ASSERT_TRUE(model.commit());
    EXPECT_TRUE(recorder.saved.empty());
  }
}

struct LoadCase {
  MappingAction action;
  ActionKind kind;
  SystemOperationSelection selection;
};

TEST(MappingEditorModel, LoadingChoosesTheKindAndSelection) {
  const Sel spotlight = Sel::System{SystemControlAction::spotlight};
  const std::vector<LoadCase> cases{
      {A::keyboardShortcut(commandShiftZ()), ActionKind::systemControl, Sel::KeyboardShortcut{}},
      {A::systemControl(SystemControlAction::minimizeWindow), ActionKind::systemControl,
       Sel::Window{SystemControlAction::minimizeWindow}},
      {A::systemControl(SystemControlAction::restart), ActionKind::systemControl,
       Sel::Power{SystemControlAction::restart}},
      {A::systemControl(SystemControlAction::showDesktop), ActionKind::systemControl,
       Sel::System{SystemControlAction::showDesktop}},
      {A::missionControl(MissionControlAction::missionControl), ActionKind::systemControl,
       Sel::System{SystemControlAction::missionControl}},
      {A::missionControl(MissionControlAction::desktop), ActionKind::missionControl, spotlight},
      {A::system(SystemAction::appSwitcher), ActionKind::systemControl,
       Sel::ApplicationSwitcher{ApplicationSwitcherAction::nextApplication}},
      {A::system(SystemAction::nextTrack), ActionKind::systemControl, Sel::Media{MusicControlAction::next}},
      {A::cursorSnapping(CursorSnappingAction{}), ActionKind::noAction, spotlight},
      {A::switchToApplication("com.example.calculator", std::nullopt, "Calculator"), ActionKind::open, spotlight},
      {A::deviceControl(DeviceControlAction::decreaseDPI), ActionKind::systemControl,
       Sel::Device{DeviceControlAction::decreaseDPI}},
      {A::windowResize(), ActionKind::systemControl, Sel::WindowResize{}},
      {A::mouse(MouseOutputAction::rightClick), ActionKind::click, spotlight},
      {A::scroll(ScrollDirection::autoDirection), ActionKind::scroll, spotlight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action.caseName()));
    MappingEditorModel model(inputsFor(storedMapping(c.action)), {});
    EXPECT_EQ(model.draft().kind, c.kind);
    EXPECT_EQ(model.draft().systemOperationSelection, c.selection);
  }
  // The calculator quick action opens on the system operation of that name.
  const auto calculator = systemOperationAction(Sel::Calculator{});
  ASSERT_TRUE(calculator);
  MappingEditorModel model(inputsFor(storedMapping(*calculator)), {});
  EXPECT_EQ(model.draft().kind, ActionKind::systemControl);
  EXPECT_EQ(model.draft().systemOperationSelection, Sel{Sel::Calculator{}});
}

TEST(MappingEditorModel, InputsDefaultsAndNewMappings) {
  MappingEditorInputs in;
  in.outputButtons = std::vector<int64_t>{4, 31, 101, 40};
  in.windowTransitionDurationFallback = 0.5;
  MappingEditorModel model(in, {});
  EXPECT_EQ(model.availableButtons(), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(model.outputButtonActions(),
            (std::vector<MouseOutputAction>{MouseOutputAction::leftClick, MouseOutputAction::rightClick,
                                            MouseOutputAction::middleClick, MouseOutputAction::button4Click}));
  EXPECT_EQ(model.windowTransitionDurationFallback(), 0.3);
  EXPECT_EQ(model.draft().sourceButton, 2);
  EXPECT_EQ(model.draft().chordButton, 3);
  EXPECT_EQ(model.draft().kind, ActionKind::click);
  EXPECT_EQ(model.draft().scrollDirection, ScrollDirection::autoDirection);
  EXPECT_EQ(model.draftAction(),
            A::mouseClick(MouseClickSpec::make(MouseOutputAction::leftClick, MouseClickMethod::single, ModifierSet{})));

  for (double fallback : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    in.windowTransitionDurationFallback = fallback;
    EXPECT_EQ(MappingEditorModel(in, {}).windowTransitionDurationFallback(), 0.0);
  }
  in.editorContext = MappingEditorContext::wheel;
  MappingEditorModel wheel(in, {});
  EXPECT_EQ(wheel.draft().scrollDirection, ScrollDirection::down);
  EXPECT_EQ(wheel.draft().scrollConfigurationPanel, ScrollConfigurationPanel::unset);
}

// A new mapping is not "changed" before the user does anything, although each edited mapping
// gets a fresh identity.
TEST(MappingEditorModel, NewMappingHasNoUnsavedChangesUntilEdited) {
  MappingEditorModel model(MappingEditorInputs{}, {});
  EXPECT_FALSE(model.hasUnsavedChanges());
  model.edit([](MappingEditorDraft& d) { d.clickMethod = ClickMethodSelection::doubleClick; });
  EXPECT_TRUE(model.hasUnsavedChanges());
}

TEST(MappingEditorModel, PanelStatesBecomeActions) {
  struct Case {
    const char* name;
    std::function<void(MappingEditorDraft&)> change;
    std::optional<MappingAction> expected;
  };
  const std::vector<Case> cases{
      {"click lock", [](auto& d) { d.clickMethod = ClickMethodSelection::clickLock; },
       A::mouse(MouseOutputAction::clickLock)},
      {"click lock with shift",
       [](auto& d) {
         d.clickMethod = ClickMethodSelection::clickLock;
         d.clickModifiers = ModifierSet::shift;
       },
       A::mouseClick(MouseClickSpec::make(MouseOutputAction::clickLock, std::nullopt, ModifierSet::shift))},
      {"triple right click",
       [](auto& d) {
         d.clickAction = MouseOutputAction::rightClick;
         d.clickMethod = ClickMethodSelection::tripleClick;
       },
       A::mouseClick(MouseClickSpec::make(MouseOutputAction::rightClick, MouseClickMethod::tripleClick, {}))},
      {"click not offered", [](auto& d) { d.clickAction = MouseOutputAction::button9Click; }, std::nullopt},
      {"scroll unset", [](auto& d) { d.kind = ActionKind::scroll; }, std::nullopt},
      {"scroll follow",
       [](auto& d) {
         d.kind = ActionKind::scroll;
         d.scrollConfigurationPanel = ScrollConfigurationPanel::follow;
         d.scrollSpeed = 50;
       },
       A::configuredScroll(ScrollSpec::make(ScrollDirection::autoDirection, ScrollMode::acceleration, {}, 0.3125, 0,
                                            ScrollBehavior::verticalAndHorizontal, ScrollInputMode::mouse, 20,
                                            false))},
      {"empty sequence", [](auto& d) { d.kind = ActionKind::shortcut; }, std::nullopt},
      {"shortcut not recorded",
       [](auto& d) {
         d.kind = ActionKind::systemControl;
         d.systemOperationSelection = Sel::KeyboardShortcut{};
       },
       std::nullopt},
      {"shortcut recorded",
       [](auto& d) {
         d.kind = ActionKind::systemControl;
         d.systemOperationSelection = Sel::KeyboardShortcut{};
         d.systemShortcut = commandShiftZ();
       },
       A::keyboardShortcut(commandShiftZ())},
      {"space", [](auto& d) {
         d.kind = ActionKind::systemControl;
         d.systemOperationSelection = Sel::Space{MissionControlAction::moveRightSpace};
       },
       A::missionControl(MissionControlAction::moveRightSpace)},
      {"radial command", [](auto& d) {
         d.kind = ActionKind::systemControl;
         d.systemOperationSelection = Sel::RadialWindow{WindowPanelCommand::close()};
       },
       std::nullopt},
      {"empty loop", [](auto& d) { d.kind = ActionKind::actionLoop; }, std::nullopt},
      {"no targets", [](auto& d) { d.kind = ActionKind::open; }, std::nullopt},
      {"url target",
       [](auto& d) {
         d.kind = ActionKind::open;
         d.openTargets = {OpenTarget{OpenTarget::Url{"https://example.com"}}};
       },
       A::openTargets({OpenTarget{OpenTarget::Url{"https://example.com"}}})},
      {"no application action", [](auto& d) { d.kind = ActionKind::appShortcut; }, std::nullopt},
      {"gesture", [](auto& d) { d.kind = ActionKind::gesture; }, std::nullopt},
      {"mission control kind",
       [](auto& d) {
         d.kind = ActionKind::missionControl;
         d.missionAction = MissionControlAction::switchDesktop2;
       },
       A::missionControl(MissionControlAction::switchDesktop2)},
      {"no action", [](auto& d) { d.kind = ActionKind::noAction; }, A::noAction()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MappingEditorModel model(MappingEditorInputs{}, {});
    model.edit(c.change);
    EXPECT_EQ(model.draftAction(), c.expected);
  }
}

// Once the user edits the loaded kind, the panel's conversion applies.
TEST(MappingEditorModel, EditedKindsStoreTheirCurrentForm) {
  MappingEditorModel back(inputsFor(storedMapping(A::mouse(MouseOutputAction::back))), {});
  EXPECT_EQ(back.draft().clickAction, MouseOutputAction::leftClick);
  back.edit([](auto& d) { d.clickModifiers = ModifierSet::command; });
  EXPECT_EQ(back.draftAction(), A::mouseClick(MouseClickSpec::make(MouseOutputAction::leftClick,
                                                                   MouseClickMethod::single, ModifierSet::command)));

  MappingEditorModel switchTo(inputsFor(storedMapping(A::switchToApplication("com.example.mail", "", "Mail"))), {});
  switchTo.edit([](auto& d) { d.openTargets.push_back(OpenTarget{OpenTarget::Url{"https://example.com"}}); });
  EXPECT_TRUE(switchTo.draftAction()->is<A::OpenTargets>());
  switchTo.edit([](auto& d) { d.openTargets.pop_back(); });
  EXPECT_EQ(switchTo.draftAction(), A::switchToApplication("com.example.mail", "", "Mail"));
}

TEST(MappingEditorModel, OpenApplicationWithoutPathHasNoName) {
  MappingEditorModel model(inputsFor(storedMapping(A::openApplication("com.example.notes", std::nullopt))), {});
  EXPECT_EQ(model.draft().applicationName, "");
  MappingEditorModel withPath(
      inputsFor(storedMapping(A::openApplication("com.example.notes", "/Applications/Notes.app"))), {});
  EXPECT_EQ(withPath.draft().applicationName, "Notes");
}

TEST(MappingEditorModel, LoadDraftStateSetsOnlyItsStates) {
  MappingEditorModel model(MappingEditorInputs{}, {});
  model.loadDraftState(A::scroll(ScrollDirection::autoDirection));
  EXPECT_EQ(model.draft().kind, ActionKind::scroll);
  EXPECT_EQ(model.draft().scrollConfigurationPanel, ScrollConfigurationPanel::wheelDirection);
  model.loadDraftState(A::systemControl(SystemControlAction::restart));
  EXPECT_EQ(model.draft().systemOperationSelection, Sel{Sel::System{SystemControlAction::restart}});
  EXPECT_EQ(model.draft().powerManagementAction, SystemControlAction::lockScreen);
  model.loadDraftState(A::openURL("https://example.com"));
  EXPECT_EQ(model.draft().kind, ActionKind::systemControl);
}

// Every refusal shows its own message on the warning line and stores nothing.
TEST(MappingEditorModel, RefusalsAndTheirMessages) {
  struct Case {
    const char* name;
    MappingEditorInputs inputs;
    std::function<void(MappingEditorDraft&)> change;
    std::optional<EditResult> storeAnswer;
    std::string expected;
  };
  MappingEditorInputs unsupported;
  unsupported.isActionSupported = [](const MappingAction&) { return false; };
  MappingEditorInputs noHeldInput;
  auto whileHeld = [](MappingEditorDraft& d) {
    d.kind = ActionKind::shortcut;
    d.sequenceSteps = sequence_step_list::draftSteps({ActionSequenceStep::key(commandShiftZ())});
    d.sequenceExecutionMode = ActionSequenceExecutionMode::whileHeld;
  };
  const std::vector<Case> cases{
      {"unsafe", {}, [](auto& d) { d.sourceButton = 1; }, std::nullopt, "mapping.unsafe"},
      {"chord with itself", {}, [](auto& d) {
         d.sourceButton = 4;
         d.chordEnabled = true;
         d.chordButton = 4;
       },
       std::nullopt, "mapping.chordSameButton"},
      {"incomplete", {}, [](auto& d) { d.kind = ActionKind::actionLoop; }, std::nullopt, "mapping.incomplete"},
      {"while held", noHeldInput, whileHeld, std::nullopt, "sequence.whileHeldRequiresButton"},
      {"while held on a wheel", inputsFor(std::nullopt), [&](auto& d) {
         whileHeld(d);
         d.sourceButton = 101;
       },
       std::nullopt, "sequence.whileHeldRequiresButton"},
      {"unsupported", unsupported, [](auto&) {}, std::nullopt, "mapping.extensionUnsupported"},
      {"store conflict", {}, [](auto&) {}, EditResult::refused(EditRefusal::conflict), "mapping.conflict"},
      {"store unsafe", {}, [](auto&) {}, EditResult::refused(EditRefusal::unsafe), "mapping.unsafe"},
      {"missing profile", {}, [](auto&) {}, EditResult::refused(EditRefusal::missingProfile),
       "mapping.missingProfile"},
      {"global only", {}, [](auto&) {}, EditResult::refused(EditRefusal::applicationProfile),
       "mapping.globalProfileOnly"},
      {"invalid", {}, [](auto&) {}, EditResult::refused(EditRefusal::invalid), "mapping.invalid"},
      {"write failed", {}, [](auto&) {}, EditResult::written(false), "mapping.saveFailed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    if (c.storeAnswer) recorder.answer = *c.storeAnswer;
    MappingEditorModel model(c.inputs, recorder.closure());
    model.edit(c.change);
    EXPECT_FALSE(model.commit());
    EXPECT_EQ(model.errorText(), c.expected);
    EXPECT_EQ(model.showsSaveConflict(), c.storeAnswer.has_value());
    if (!c.storeAnswer) {
      EXPECT_TRUE(recorder.saved.empty());
    }
    // The next edit clears the warning line.
    model.edit([](auto&) {});
    EXPECT_FALSE(model.errorText());
  }
}

TEST(MappingEditorModel, CommitOfNewShortcutMapping) {
  Recorder recorder;
  MappingEditorInputs in;
  in.availableButtons = {1, 2, 3, 4, 5};
  MappingEditorModel model(in, recorder.closure());
  model.edit([](auto& d) {
    d.sourceButton = 4;
    d.kind = ActionKind::systemControl;
    d.systemOperationSelection = Sel::KeyboardShortcut{};
    d.systemShortcut = commandShiftZ();
  });
  ASSERT_TRUE(model.commit());
  ASSERT_EQ(recorder.saved.size(), 1u);
  EXPECT_EQ(recorder.saved[0].trigger, MouseTrigger(4, ModifierSet{}));
  EXPECT_EQ(recorder.saved[0].action, A::keyboardShortcut(commandShiftZ()));
  EXPECT_EQ(recorder.saved[0].windowTransitionDuration, 0.16);
  EXPECT_FALSE(recorder.saved[0].screenZoomRestorePolicy);
}

// Two editors share the provider; leaving the panel cancels only the editor's own scan.
TEST(MappingEditorModel, LeavingTheAppActionsPanelCancelsOnlyItsOwnScan) {
  int64_t nextRequest = 0;
  std::map<int64_t, std::function<void(bool)>> running;
  std::vector<int64_t> cancelled;
  AppActionScanPort port;
  port.start = [&](const AppActionApplication&, bool, std::function<void(bool)> done) {
    running[++nextRequest] = std::move(done);
    return nextRequest;
  };
  port.cancel = [&](int64_t request) {
    cancelled.push_back(request);
    running.erase(request);
  };
  MappingEditorInputs in;
  in.appActionScans = port;
  MappingEditorModel first(in, {});
  MappingEditorModel second(in, {});
  AppActionApplication app;
  app.id = "mail";
  first.startAppActionScan(app, false);
  second.startAppActionScan(app, false);
  first.leaveAppActionsPanel();
  EXPECT_EQ(cancelled, std::vector<int64_t>{1});
  EXPECT_FALSE(first.isScanningAppActions());
  ASSERT_TRUE(second.isScanningAppActions());
  running.at(2)(false);
  EXPECT_FALSE(second.isScanningAppActions());
  EXPECT_EQ(second.draft().appActionFailureMessage, "appAction.scanFailed");
  second.leaveAppActionsPanel();
  EXPECT_EQ(cancelled, std::vector<int64_t>{1});

  // A scan that finishes at once leaves nothing to cancel.
  port.start = [](const AppActionApplication&, bool, std::function<void(bool)> done) {
    done(true);
    return int64_t{9};
  };
  in.appActionScans = port;
  MappingEditorModel immediate(in, {});
  immediate.startAppActionScan(app, true);
  EXPECT_FALSE(immediate.isScanningAppActions());
}

TEST(MappingEditorModel, SidebarRowsAndHover) {
  MappingEditorModel model(MappingEditorInputs{}, {});
  std::vector<ActionKind> rows;
  for (const auto& g : model.actionGroups()) rows.insert(rows.end(), g.items.begin(), g.items.end());
  EXPECT_EQ(rows, (std::vector<ActionKind>{ActionKind::click, ActionKind::scroll, ActionKind::open,
                                           ActionKind::systemControl, ActionKind::appShortcut, ActionKind::shortcut,
                                           ActionKind::actionLoop}));
  size_t childRows = 0;
  for (const auto& g : MappingEditorModel::actionLoopChildGroups()) childRows += g.items.size();
  EXPECT_EQ(childRows, 5u);

  // Leave and enter reports of two neighbouring rows, in either order.
  model.updateHoveredActionKind(true, ActionKind::scroll);
  model.updateHoveredActionKind(false, ActionKind::click);
  EXPECT_EQ(model.hoveredActionKind(), ActionKind::scroll);
  model.updateHoveredActionKind(false, ActionKind::scroll);
  EXPECT_FALSE(model.hoveredActionKind());

  // A plain button opened from the profile page with its mappings edits its gesture set.
  MappingEditorInputs gestures = inputsFor(storedMapping(A::noAction()));
  gestures.gestureMappings = std::vector<MouseMapping>{};
  MappingEditorModel gestureModel(gestures, {});
  EXPECT_EQ(gestureModel.draft().kind, ActionKind::gesture);
  EXPECT_EQ(gestureModel.actionGroups().front().items, std::vector<ActionKind>{ActionKind::gesture});
  EXPECT_EQ(gestureModel.kindPanel(), KindPanel::gestureSettings);
  gestures.supportsHeldInput = false;
  EXPECT_FALSE(MappingEditorModel(gestures, {}).draft().gestureDraft);

  MappingEditorModel loaded(inputsFor(storedMapping(A::missionControl(MissionControlAction::desktop))), {});
  for (ActionKind k : rows) EXPECT_FALSE(loaded.isActionKindRowSelected(k));
}

TEST(MappingEditorModel, ActionLoopEditing) {
  const auto next = A::musicControl(MusicControlAction::next);
  MappingEditorModel model(inputsFor(storedMapping(A::actionLoop(ActionLoopSpec({next})))), {});
  ASSERT_EQ(model.draft().actionLoopRowIDs.size(), 1u);

  model.beginAddingLoopAction();
  EXPECT_EQ(model.draft().actionLoopChildMode, ActionLoopChildMode::add);
  EXPECT_EQ(model.draft().kind, ActionKind::systemControl);
  EXPECT_TRUE(model.canAddLoopAction());  // Mission Control, the reset choice
  model.edit([](auto& d) { d.systemOperationSelection = Sel::Zoom{ZoomAction::screenZoomOut}; });
  EXPECT_TRUE(model.isScreenZoomSelected());
  // A scroll that follows the pointer cannot stand in a loop; a fixed direction can.
  model.edit([](auto& d) { d.kind = ActionKind::scroll; });
  EXPECT_FALSE(model.canAddLoopAction());
  EXPECT_FALSE(model.commitLoopAction());
  EXPECT_EQ(model.errorText(), "mapping.incomplete");
  model.edit([](auto& d) {
    d.scrollDirection = ScrollDirection::up;
    d.scrollConfigurationPanel = ScrollConfigurationPanel::wheelDirection;
  });
  ASSERT_TRUE(model.commitLoopAction());
  EXPECT_EQ(model.draft().kind, ActionKind::actionLoop);
  EXPECT_FALSE(model.draft().actionLoopChildMode);
  ASSERT_EQ(model.draft().loopDraft.actions().size(), 2u);
  ASSERT_EQ(model.draft().actionLoopRowIDs.size(), 2u);

  // Back without adding changes nothing.
  model.beginAddingLoopAction();
  model.leaveActionLoopChildMode();
  EXPECT_EQ(model.draft().loopDraft.actions().size(), 2u);

  model.beginAddingLoopAction();
  model.edit([](auto& d) { d.systemOperationSelection = Sel::Media{MusicControlAction::mute}; });
  ASSERT_TRUE(model.commitLoopAction());
  const auto ids = model.draft().actionLoopRowIDs;
  ASSERT_EQ(ids.size(), 3u);
  const auto actions = model.draft().loopDraft.actions();  // [next, scroll up, mute]

  // Dragging the last row over the first puts it first; the first over the last puts it before the last.
  model.beginDraggingLoopAction(ids[2]);
  model.loopDropEntered(ids[0]);
  model.performLoopDrop();
  EXPECT_EQ(model.draft().loopDraft.actions(), (std::vector<MappingAction>{actions[2], actions[0], actions[1]}));
  EXPECT_EQ(model.draft().actionLoopRowIDs, (std::vector<Uuid>{ids[2], ids[0], ids[1]}));
  EXPECT_FALSE(model.draft().draggingLoopActionID);
  model.beginDraggingLoopAction(ids[2]);
  model.loopDropEntered(ids[1]);
  EXPECT_EQ(model.draft().actionLoopRowIDs, (std::vector<Uuid>{ids[0], ids[2], ids[1]}));
  model.loopDropEntered(ids[2]);  // over itself
  EXPECT_EQ(model.draft().actionLoopRowIDs, (std::vector<Uuid>{ids[0], ids[2], ids[1]}));

  model.moveLoopAction(0, 1);
  EXPECT_EQ(model.draft().actionLoopRowIDs, (std::vector<Uuid>{ids[2], ids[0], ids[1]}));
  model.moveLoopAction(2, 1);  // past the end: nothing
  model.deleteLoopAction(7);
  EXPECT_EQ(model.draft().actionLoopRowIDs.size(), 3u);
  model.deleteLoopAction(0);
  EXPECT_EQ(model.draft().loopDraft.actions(), (std::vector<MappingAction>{actions[0], actions[1]}));
  EXPECT_TRUE(model.draftAction()->is<A::ActionLoop>());
  model.clearActionLoop();
  EXPECT_FALSE(model.draftAction());
}

TEST(MappingEditorModel, CurrentActionSummary) {
  titles_test::ResourceLocalization english;
  MappingEditorModel model(MappingEditorInputs{}, {});
  model.edit([](auto& d) { d.kind = ActionKind::appShortcut; });
  EXPECT_EQ(model.currentActionSummary(), (ActionSummary{localizedString("appAction.selectAction"), "bolt.square"}));
  AppShortcutAction mail;
  mail.appIdentifier = "mail";
  mail.appName = "Mail";
  mail.actionNameKey = "no.such.key";
  mail.actionName = "Reply";
  mail.actionIcon = "arrowshape.turn.up.left";
  mail.bundleIdentifiers = {"org.example.Mail"};
  model.edit([&](auto& d) { d.appShortcutAction = mail; });
  // The application's icon replaces the symbol; it is looked up by identifier and bundles.
  ActionSummary expected{"Mail \u2192 Reply", "arrowshape.turn.up.left", std::string("mail")};
  expected.applicationBundleIdentifiers = {"org.example.Mail"};
  EXPECT_EQ(model.currentActionSummary(), expected);

  // Every count above zero is a count, read in the plural form it takes.
  for (const auto& [count, title] : {std::pair{size_t(1), "Open 1 Item"}, std::pair{size_t(2), "Open 2 Items"},
                                     std::pair{size_t(3), "Open 3 Items"}}) {
    model.edit([count = count](auto& d) {
      d.kind = ActionKind::open;
      d.openTargets.assign(count, OpenTarget{OpenTarget::Url{"https://example.com"}});
    });
    EXPECT_EQ(model.currentActionSummary().title, title) << count;
  }
  model.edit([](auto& d) { d.openTargets.clear(); });
  EXPECT_EQ(model.currentActionSummary().title, localizedString("action.noOpenTargets"));

  model.edit([](auto& d) {
    d.kind = ActionKind::missionControl;
    d.missionAction = MissionControlAction::applicationWindows;
  });
  EXPECT_EQ(model.currentActionSummary().symbolName, "rectangle.3.group");
  EXPECT_FALSE(model.currentActionSummary().navigationGlyphAction);
  model.edit([](auto& d) { d.missionAction = MissionControlAction::moveRightSpace; });
  EXPECT_TRUE(model.currentActionSummary().navigationGlyphAction);

  for (ActionKind kind : {ActionKind::click, ActionKind::scroll, ActionKind::systemControl, ActionKind::noAction,
                          ActionKind::actionLoop, ActionKind::gesture}) {
    model.edit([&](auto& d) { d.kind = kind; });
    const auto summary = model.currentActionSummary();
    EXPECT_FALSE(summary.title.empty());
    EXPECT_FALSE(titles_test::looksLikeRawKey(summary.title)) << summary.title;
    EXPECT_FALSE(summary.symbolName.empty());
  }
}

TEST(MappingEditorModel, OpenTargetsAreAddedAsChosen) {
  MappingEditorModel model(MappingEditorInputs{}, {});
  model.edit([](auto& d) { d.kind = ActionKind::open; });
  model.chooseOpenMode(OpenMode::url);
  EXPECT_FALSE(model.addURLTarget("example.com"));
  EXPECT_FALSE(model.addURLTarget("https://exa mple.com"));
  EXPECT_FALSE(model.addURLTarget("1http://x"));
  EXPECT_TRUE(model.draft().openTargets.empty());
  EXPECT_EQ(model.draft().openMode, OpenMode::url);
  EXPECT_TRUE(model.addURLTarget("https://example.com"));
  model.addApplicationTarget("com.example.mail", "", "Mail");
  model.addApplicationTarget("com.example.mail", "", "Mail");  // duplicates stay
  model.addFileTarget(Data{{1, 2}}, "Notes.txt");
  ASSERT_EQ(model.draft().openTargets.size(), 4u);
  EXPECT_EQ(model.draft().openTargets[1],
            (OpenTarget{OpenTarget::Application{"com.example.mail", std::nullopt, "Mail"}}));
  model.removeOpenTarget(9);
  model.removeOpenTarget(0);
  EXPECT_EQ(model.draftAction(), A::openTargets(model.draft().openTargets));
}

TEST(MappingEditorModel, ScrollCards) {
  MappingEditorModel model(MappingEditorInputs{}, {});
  model.edit([](auto& d) { d.kind = ActionKind::scroll; });
  EXPECT_FALSE(model.followScrollRange());
  EXPECT_FALSE(model.wheelScrollDirection());
  model.chooseWheelScrollDirection(std::nullopt);  // inactive card: nothing
  EXPECT_EQ(model.draft().scrollConfigurationPanel, ScrollConfigurationPanel::unset);
  model.chooseFollowScrollRange(ScrollBehavior::verticalOnly);
  EXPECT_EQ(model.followScrollRange(), ScrollBehavior::verticalOnly);
  EXPECT_EQ(model.draft().scrollDirection, ScrollDirection::autoDirection);
  model.chooseWheelScrollDirection(ScrollDirection::autoDirection);  // never offered: ignored
  EXPECT_EQ(model.draft().scrollConfigurationPanel, ScrollConfigurationPanel::follow);
  model.chooseWheelScrollDirection(ScrollDirection::left);
  EXPECT_FALSE(model.followScrollRange());
  EXPECT_EQ(model.wheelScrollDirection(), ScrollDirection::left);
  model.chooseFollowScrollRange(std::nullopt);  // the other card is active: nothing
  EXPECT_EQ(model.draft().scrollConfigurationPanel, ScrollConfigurationPanel::wheelDirection);
  model.chooseWheelScrollDirection(std::nullopt);
  EXPECT_EQ(model.draft().scrollConfigurationPanel, ScrollConfigurationPanel::unset);
  EXPECT_FALSE(model.draftAction());

  model.setFollowScrollSpeed(25);
  EXPECT_EQ(model.draft().scrollSpeed, 20);
  model.setFollowScrollSpeed(-1);
  EXPECT_EQ(model.draft().scrollSpeed, 0);
  model.setDirectionalSpeedMultiplier(0.4);
  EXPECT_EQ(model.draft().scrollSensitivity, -1);
  model.setDirectionalSpeedMultiplier(3);
  EXPECT_EQ(model.draft().scrollSensitivity, 1);
  model.setDirectionalSpeedMultiplier(1);
  EXPECT_EQ(model.directionalSpeedMultiplier(), 1);
}

// The refusal shows in every layout, not only in one panel's; the alert names the reason.
TEST(MappingEditorModel, WarningLineInEveryLayout) {
  MappingEditorInputs radial;
  radial.editsRadialSlot = true;
  MappingEditorModel radialModel(radial, {});
  EXPECT_EQ(radialModel.layout(), MappingEditorLayout::radialSlot);
  EXPECT_EQ(radialModel.layoutSize(), (std::pair{358, 282}));
  radialModel.edit([](auto& d) { d.kind = ActionKind::actionLoop; });
  EXPECT_FALSE(radialModel.commit());
  EXPECT_EQ(radialModel.errorText(), "mapping.incomplete");

  MappingEditorModel model(MappingEditorInputs{}, {});
  model.beginAddingLoopAction();
  EXPECT_EQ(model.layout(), MappingEditorLayout::actionLoopChild);
  model.edit([](auto& d) { d.kind = ActionKind::open; });
  EXPECT_FALSE(model.commitLoopAction());
  EXPECT_EQ(model.errorText(), "mapping.incomplete");
  model.leaveActionLoopChildMode();
  EXPECT_EQ(model.layout(), MappingEditorLayout::standard);

  const std::vector<std::pair<ActionKind, KindPanel>> panels{
      {ActionKind::click, KindPanel::click},         {ActionKind::scroll, KindPanel::scroll},
      {ActionKind::systemControl, KindPanel::systemOperation}, {ActionKind::shortcut, KindPanel::sequence},
      {ActionKind::actionLoop, KindPanel::actionLoop}, {ActionKind::open, KindPanel::open},
      {ActionKind::noAction, KindPanel::noAction},   {ActionKind::missionControl, KindPanel::fallback},
      {ActionKind::gesture, KindPanel::fallback},   {ActionKind::appShortcut, KindPanel::appActions}};
  for (const auto& [kind, panel] : panels) {
    model.edit([kind = kind](auto& d) { d.kind = kind; });
    EXPECT_EQ(model.kindPanel(), panel);
  }

  Recorder recorder;
  recorder.answer = EditResult::refused(EditRefusal::missingProfile);
  MappingEditorModel refused(MappingEditorInputs{}, recorder.closure());
  EXPECT_FALSE(refused.commit());
  EXPECT_TRUE(refused.showsSaveConflict());
  EXPECT_EQ(refused.saveConflictTitleKey(), "mapping.missingProfile");
}

TEST(MappingEditorVocabulary, KindsAndOperations) {
  EXPECT_EQ(actionKindRawValue(ActionKind::actionLoop), "actionLoop");
  // Each kind has its own raw value (the title keys and identifiers are built from it).
  std::set<std::string_view> raws;
  for (ActionKind kind : kAllActionKinds) {
    EXPECT_TRUE(raws.insert(actionKindRawValue(kind)).second) << actionKindRawValue(kind);
    EXPECT_EQ(actionKindFromRawValue(actionKindRawValue(kind)), kind);
  }
  // Only the exact raw value names a kind.
  EXPECT_EQ(actionKindFromRawValue("actionLoop"), ActionKind::actionLoop);
  for (std::string_view other : {"loop", "ActionLoop", "actionLoop ", ""}) EXPECT_FALSE(actionKindFromRawValue(other)) << other;
  EXPECT_EQ(actionKindTitleKey(ActionKind::click), "action.kind.click");
  EXPECT_TRUE(isWindowOperation(SystemControlAction::moveWindowRightSpace));
  EXPECT_TRUE(isWindowOperation(SystemControlAction::centerWindow));
  EXPECT_FALSE(isWindowOperation(SystemControlAction::showDesktop));
  EXPECT_TRUE(isPowerOperation(SystemControlAction::shutDown));
  EXPECT_FALSE(isPowerOperation(SystemControlAction::eject));
}

// The warning line and the sidebar show texts, never lookup keys.
TEST(MappingEditorVocabulary, MessagesAndSelectableKindsHaveEnglishTexts) {
  titles_test::ResourceLocalization english;
  std::vector<std::string> keys{"mapping.unsafe", "mapping.incomplete", "mapping.extensionUnsupported",
                                "mapping.chordSameButton", "sequence.whileHeldRequiresButton"};
  for (auto refusal : {EditRefusal::conflict, EditRefusal::unsafe, EditRefusal::missingProfile,
                       EditRefusal::applicationProfile, EditRefusal::empty, EditRefusal::invalid}) {
    keys.push_back(MappingEditorModel::refusalKey(EditResult::refused(refusal)));
  }
  keys.push_back(MappingEditorModel::refusalKey(EditResult::written(false)));
  for (ActionKind kind : {ActionKind::gesture, ActionKind::click, ActionKind::scroll, ActionKind::shortcut,
                          ActionKind::appShortcut, ActionKind::systemControl, ActionKind::missionControl,
                          ActionKind::actionLoop, ActionKind::open, ActionKind::noAction}) {
    keys.push_back(actionKindTitleKey(kind));
  }
  for (const auto& key : keys) EXPECT_NE(localizedString(key), key) << key;
}

}  // namespace
}  // namespace corvane::editor
