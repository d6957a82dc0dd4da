#include "ActionsTestSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::ActionsTest {
namespace {

using platform::EventField;
using platform::EventTapLocation;

// --- Sequences ---

class SequenceTest : public Fixture {
 protected:
  static ActionSequenceStep key(uint16_t code) { return ActionSequenceStep::key(ShortcutSpec(code, {}, "")); }
  static ActionSequenceStep keyEvent(uint16_t code, bool down, ModifierSet m = {}) {
    return ActionSequenceStep::keyEvent(ActionSequenceKeyEvent{code, down, m, ""});
  }
  int keyDowns(uint16_t code) const {
    int n = 0;
    for (const auto& o : outs())
      if (o.type == kDown && o.code == code) ++n;
    return n;
  }
};

TEST_F(SequenceTest, CountModePlaysItsRoundsPacedAndEnds) {
  struct Case {
    int64_t repeat;
    int expected;
  };
  for (const auto& c : std::vector<Case>{{0, 1}, {1, 1}, {3, 3}, {250, 100}}) {
    clear();
    executor->startActionSequence({key(0)}, c.repeat, ActionSequenceExecutionMode::count, std::nullopt);
    EXPECT_EQ(keyDowns(0), 1) << "the first round runs at once";
    host.advance(0.04 * 101);
    EXPECT_EQ(keyDowns(0), c.expected) << c.repeat;
    EXPECT_TRUE(executor->activeActionSequences().empty()) << c.repeat;
  }
}

TEST_F(SequenceTest, StepsArePacedByTheirKind) {
  executor->startActionSequence({key(1), ActionSequenceStep::wait(0.5), key(2), ActionSequenceStep::wait(-1), key(3)},
                                1, ActionSequenceExecutionMode::count, std::nullopt);
  EXPECT_EQ(keyDowns(2), 0);
  host.advance(0.539);
  EXPECT_EQ(keyDowns(2), 0);
  host.advance(0.001);
  EXPECT_EQ(keyDowns(2), 1);
  host.advance(0.04);  // the -1 s wait continues on the next turn
  EXPECT_EQ(keyDowns(3), 1);
}

TEST_F(SequenceTest, KeysLeftPressedAreReleasedWhenTheSequenceEnds) {
  // A Shift down with function: the function flag is dropped; the natural end releases Shift.
  executor->startActionSequence({keyEvent(56, true, {ModifierSet::shift, ModifierSet::function}), key(0)}, 1,
                                ActionSequenceExecutionMode::count, std::nullopt);
  host.advance(1);
  const auto o = outs();
  ASSERT_FALSE(o.empty());
  EXPECT_EQ(o.front(), (Out{kDown, 56, kShift}));
  EXPECT_EQ(o.back(), (Out{kUp, 56, kShift}));
  EXPECT_TRUE(allMarked());
}

TEST_F(SequenceTest, ToggleStartsStopsAndStartsAgain) {
  const Uuid mapping = Uuid::random();
  const std::vector<ActionSequenceStep> steps{ActionSequenceStep::mouseButtonEvent(
                                                  ActionSequenceMouseButtonEvent{4, true, {}, std::nullopt}),
                                              ActionSequenceStep::wait(1)};
  executor->startActionSequence(steps, 1, ActionSequenceExecutionMode::toggle, mapping);
  ASSERT_EQ(executor->activeActionSequences().size(), 1u);
  const Uuid first = executor->activeActionSequences().begin()->first;
  host.advance(2.5);
  executor->startActionSequence(steps, 1, ActionSequenceExecutionMode::toggle, mapping);
  EXPECT_TRUE(executor->activeActionSequences().empty());
  EXPECT_EQ(outs().back(), (Out{EventType::otherMouseUp, 3, 0, 1}));
  executor->startActionSequence(steps, 1, ActionSequenceExecutionMode::toggle, mapping);
  ASSERT_EQ(executor->activeActionSequences().size(), 1u);
  EXPECT_NE(executor->activeActionSequences().begin()->first, first);
}

TEST_F(SequenceTest, ReleasingAHeldTriggerMidWaitEndsAtOnce) {
  const Uuid mapping = Uuid::random();
  executor->startActionSequence({key(7), ActionSequenceStep::wait(1), key(8)}, 1,
                                ActionSequenceExecutionMode::whileHeld, mapping);
  host.advance(0.5);
  EXPECT_TRUE(executor->endHeldActionSequence(mapping));
  EXPECT_FALSE(executor->endHeldActionSequence(mapping));
  host.advance(5);
  EXPECT_EQ(keyDowns(7), 1);
  EXPECT_EQ(keyDowns(8), 0);
}

TEST_F(SequenceTest, ImmediateOnlyWhileHeldSequencesYieldToTheMainQueueBetweenRounds) {
  const Uuid mapping = Uuid::random();
  executor->startActionSequence({keyEvent(0, true), keyEvent(0, false)}, 1, ActionSequenceExecutionMode::whileHeld,
                                mapping);
  EXPECT_EQ(keyDowns(0), 1) << "the next round waits for the main queue";
  // The release gets in before the next round.
  EXPECT_TRUE(executor->cancelAllActionSequences());
  host.advance(1);
  EXPECT_EQ(keyDowns(0), 1);
  EXPECT_FALSE(executor->cancelAllActionSequences());
}

TEST_F(SequenceTest, CancelAllFromAnotherThreadWaitsForTheMainQueue) {
  executor->startActionSequence({keyEvent(56, true), ActionSequenceStep::wait(10)}, 1,
                                ActionSequenceExecutionMode::count, std::nullopt);
  auto worker = host.dispatch().makeSerialQueue("test.worker");
  bool any = false;
  worker->async([&] { any = executor->cancelAllActionSequences(); });
  host.dispatch().drain(*worker);
  EXPECT_TRUE(any);
  EXPECT_EQ(outs().back(), (Out{kUp, 56, 0}));
}

// --- Dispatch ---

class DispatchTest : public Fixture {
 protected:
  static MouseMapping mapping(MappingAction action) {
    MouseMapping m;
    m.id = Uuid::random();
    m.trigger.sourceButton = 4;
    m.action = std::move(action);
    return m;
  }
  void run(const MappingAction& action) {
    executor->execute(action, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  }
};

TEST_F(DispatchTest, PerformFromABackgroundThreadRunsOnMainAndReportsAfterTheAction) {
  std::vector<std::string> log;
  executor->onDiagnosticAction = [&](DiagnosticActionKind kind, DiagnosticCode code) {
    log.push_back(std::string(rawValue(kind)) + " " + std::string(rawValue(code)));
  };
  executor->keyboardEventObserver = [&](const platform::Event&) { log.push_back("key"); };
  auto worker = host.dispatch().makeSerialQueue("test.worker");
  worker->async([&] {
    executor->perform(mapping(MappingAction::keyboardShortcut(ShortcutSpec(0, {}, "A"))), std::nullopt);
  });
  host.dispatch().drain(*worker);
  EXPECT_EQ(log.size(), 1u);
  host.runDue();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "key");
  EXPECT_EQ(log[3], std::string(rawValue(DiagnosticActionKind::keyboardShortcut)) + " " +
                        std::string(rawValue(DiagnosticCode::actionResultNotObservable)));
}

// A shortcut fired from a tap callback (the main thread) runs from the caller's mapping, its
// event source and posting records are reused: once warm, firing it and delivering its four key
// events allocate nothing, however long the shortcut's text and the device's identifier.
TEST_F(DispatchTest, AShortcutPerformedOnTheMainThreadAllocatesNothingOnceWarm) {
  if (!test_support::countsAllocations())
    CORVANE_SKIP_FOR_WANT_OF(test_support::kAllocationCounting, "allocations are counted only under the address sanitizer");
  host.eventSystem().setRecording(false);
  int keyEvents = 0;
  auto delivered = host.eventSystem().observeDelivered([&](const platform::Event& e) {
    if (e.type() == kDown || e.type() == kUp) ++keyEvents;
  });
  const MouseMapping shortcut =
      mapping(MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "Command and B, spelled out")));
  const std::optional<std::string> device = "1133:49291:A1B2C3D4:usb-receiver";
  auto fire = [&] {
    executor->perform(shortcut, device);
    host.runDue();
  };
  const uint64_t start = test_support::allocationCount();
  fire();
  ASSERT_EQ(keyEvents, 4);
  ASSERT_GT(test_support::allocationCount(), start) << "the first shortcut makes its source: counting works";
  fire();  // the posting store's last object comes back only at the next delivery
  const uint64_t before = test_support::allocationCount();
  fire();
  EXPECT_EQ(test_support::allocationCount() - before, 0u);
  EXPECT_EQ(keyEvents, 12);
}

// The Dock window switcher's side of a window switch: which direction it was asked for.
struct RecordingWindowCycling final : WindowCycling {
  std::vector<int> directions;
  std::vector<ApplicationWindowSwitchScope> scopes;
  std::optional<uint64_t> beginSession(const WindowSwitchTarget&, int direction, ApplicationWindowSwitchScope scope,
                                       const std::function<bool()>&) override {
    directions.push_back(direction);
    scopes.push_back(scope);
    return 1;
  }
  WindowSwitchResult switchForMouse(uint64_t, const WindowSwitchTarget&, ApplicationWindowSwitchScope,
                                    const std::function<bool()>&) override {
    return WindowSwitchResult::switched;
  }
};

class WindowSwitchTest : public DispatchTest {
 protected:
  WindowSwitchTest() {
    ports.captureWindowSwitchTarget = [this](Point p, const std::function<bool()>&) {
      captures.push_back(p);
      return std::optional<WindowSwitchTarget>(WindowSwitchTarget{600, 9, false});
    };
    ports.windowCycling = cycling;
  }
  void make() {
    executor = std::make_unique<ActionExecutor>(host, ports);
    executor->mouseWindowSwitcher().onResult = [this](WindowSwitchResult r) { results.push_back(r); };
  }
  ActionExecutorPorts ports;
  std::shared_ptr<RecordingWindowCycling> cycling = std::make_shared<RecordingWindowCycling>();
  std::vector<Point> captures;
  std::vector<WindowSwitchResult> results;
};

TEST_F(WindowSwitchTest, WindowCommandsAndWindowSwitchesReportOnlyTheirDispatch) {
  std::vector<DiagnosticCode> codes;
  int commands = 0;
  ports.performWindowCommand = [&](const WindowPanelCommand&, double) { ++commands; };
  make();
  const auto& switches = cycling->directions;
  executor->onDiagnosticAction = [&](DiagnosticActionKind, DiagnosticCode code) { codes.push_back(code); };
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::maximizeWindow)), std::nullopt);
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::nextApplicationWindow)), std::nullopt);
  executor->perform(mapping(MappingAction::windowDrag()), std::nullopt);
  host.advance(0.1);
  EXPECT_EQ(commands, 1);
  EXPECT_EQ(switches, std::vector<int>{1});
  EXPECT_EQ(codes, std::vector<DiagnosticCode>(3, DiagnosticCode::actionDispatched));
}

TEST_F(DispatchTest, ActionLoopsStepThroughTheirActionsPerMapping) {
  const Uuid id = Uuid::random();
  const auto loop = MappingAction::actionLoop(ActionLoopSpec({MappingAction::scroll(ScrollDirection::up),
                                                              MappingAction::scroll(ScrollDirection::left)}));
  for (int i = 0; i < 3; ++i)
    executor->execute(loop, id, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  executor->execute(loop, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventDeltaAxis1), 6);
  EXPECT_EQ(events[1].integerField(EventField::scrollWheelEventDeltaAxis2), 6);
  EXPECT_EQ(events[2].integerField(EventField::scrollWheelEventDeltaAxis1), 6);
}

// A loop runs while it is part-way through its list; stopping it restarts it from its first
// action, and a loop that is not part-way through has nothing to stop.
TEST_F(DispatchTest, StoppingAnActionLoopRestartsItFromItsFirstAction) {
  std::vector<DiagnosticCode> codes;
  executor->onDiagnosticAction = [&](DiagnosticActionKind, DiagnosticCode code) { codes.push_back(code); };
  const Uuid id = Uuid::random();
  const auto loop = MappingAction::actionLoop(ActionLoopSpec({MappingAction::scroll(ScrollDirection::up),
                                                              MappingAction::scroll(ScrollDirection::left)}));
  auto step = [&] { executor->execute(loop, id, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt); };
  EXPECT_FALSE(executor->stopActionLoop()) << "never triggered";
  step();
  step();  // wrapped round: the next trigger starts from the first action again
  EXPECT_FALSE(executor->stopActionLoop());
  step();
  EXPECT_TRUE(executor->stopActionLoop());
  EXPECT_EQ(codes, std::vector<DiagnosticCode>{DiagnosticCode::actionCancelled});
  EXPECT_FALSE(executor->stopActionLoop()) << "stopped once";
  step();
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].integerField(EventField::scrollWheelEventDeltaAxis1), 6) << "the first action again";
}

// Invalidating drops the window switches still queued; later ones run.
TEST_F(WindowSwitchTest, InvalidatedWindowSwitchesAreDropped) {
  make();
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::nextApplicationWindow)), std::nullopt);
  executor->invalidateWindowSwitchResults();
  host.advance(0.1);
  EXPECT_TRUE(cycling->directions.empty());
  EXPECT_EQ(results, std::vector<WindowSwitchResult>{WindowSwitchResult::unavailable});
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::previousApplicationWindow)),
                    std::nullopt);
  host.advance(0.1);
  EXPECT_EQ(cycling->directions, std::vector<int>{-1});
}

// The engine captures the window under the pointer at the button down; the action that fires
// later switches that window's application, not the one under the pointer by then.
TEST_F(WindowSwitchTest, ACaptureTakenAtTheButtonDownServesTheSwitchAndIsRenewedWhenAged) {
  ports.applicationWindowScope = ApplicationWindowSwitchScope::dockOnly;
  make();
  host.eventSystem().warpCursor({300, 200});
  auto capture = executor->beginWindowSwitchCapture({10, 20});
  host.advance(0.2);
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::nextApplicationWindow)), std::nullopt,
                    capture);
  host.advance(0.01);
  EXPECT_EQ(captures, (std::vector<Point>{Point{10, 20}})) << "no second capture";
  EXPECT_EQ(cycling->directions, std::vector<int>{1});
  EXPECT_EQ(cycling->scopes, std::vector<ApplicationWindowSwitchScope>{ApplicationWindowSwitchScope::dockOnly});

  // Older than it lives (a long press, a click that waited out the double-click interval): taken
  // again at the press point, so the switch still happens; a cancelled press stays unavailable.
  capture = executor->beginWindowSwitchCapture({10, 20});
  host.advance(MouseApplicationWindowSwitcher::captureLifetime + 0.01);
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::previousApplicationWindow)),
                    std::nullopt, capture);
  host.advance(0.01);
  EXPECT_EQ(captures, (std::vector<Point>{{10, 20}, {10, 20}, {10, 20}}));
  EXPECT_EQ(cycling->directions, (std::vector<int>{1, -1}));
  capture = executor->beginWindowSwitchCapture({10, 20});
  capture->cancel();
  executor->perform(mapping(MappingAction::systemControl(SystemControlAction::previousApplicationWindow)),
                    std::nullopt, capture);
  host.advance(0.01);
  EXPECT_EQ(results, (std::vector<WindowSwitchResult>{WindowSwitchResult::switched, WindowSwitchResult::switched,
                                                      WindowSwitchResult::unavailable}));

  // Other callers (an action loop) capture at the pointer now.
  executor->execute(MappingAction::systemControl(SystemControlAction::previousApplicationWindow), std::nullopt, 0,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  host.advance(0.01);
  EXPECT_EQ(captures.back(), (Point{300, 200}));
  EXPECT_EQ(cycling->directions, (std::vector<int>{1, -1, -1}));
}

TEST_F(DispatchTest, WhileHeldSequenceOnAWheelDirectionPlaysAsACount) {
  const auto action = MappingAction::repeatedActionSequence(ActionSequenceSpec::make(
      std::nullopt, {ActionSequenceStep::key(ShortcutSpec(0, {}, ""))}, 2, ActionSequenceExecutionMode::whileHeld));
  executor->execute(action, Uuid::random(), 101, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  host.advance(1);
  EXPECT_TRUE(executor->activeActionSequences().empty());
  EXPECT_EQ(outs().size(), 4u);
}

TEST_F(DispatchTest, ApplicationsAreActivatedOpenedOrLeftAlone) {
  platform::RunningApplication mail;
  mail.processIdentifier = 501;
  mail.bundleIdentifier = "com.example.Mail";
  host.workspace().launch(mail);
  host.workspace().install("com.example.Notes", "/Applications/Notes.app");
  host.workspace().clearRequests();
  using K = sim::SimWorkspace::Request::Kind;

  run(MappingAction::switchToApplication("com.example.Mail", std::nullopt, "Mail"));
  run(MappingAction::switchToApplication("com.example.Notes", std::nullopt, "Notes"));
  run(MappingAction::switchToApplication("com.example.Missing", std::nullopt, "Missing"));
  run(MappingAction::switchToApplication("com.example.Missing", "/Applications/Other.app", "Missing"));
  run(MappingAction::openURL("https://example.com/a"));
  run(MappingAction::openURL("not a url"));
  const auto requests = host.workspace().requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].kind, K::activate);
  EXPECT_EQ(requests[0].activationOptions, 1u);
  EXPECT_EQ(requests[1].kind, K::openApplication);
  EXPECT_EQ(requests[1].target, "/Applications/Notes.app");
  EXPECT_EQ(requests[2].target, "/Applications/Other.app");
  EXPECT_EQ(requests[3].kind, K::openURL);
}

TEST_F(DispatchTest, AppShortcutsResolveByTheFrontmostApplication) {
  platform::RunningApplication editor;
  editor.processIdentifier = 600;
  editor.bundleIdentifier = "com.example.Editor";
  host.workspace().launch(editor);
  host.workspace().activate(600);
  AppShortcutAction action;
  action.shortcut = ShortcutSpec(1, ModifierSet::command, "⌘S");
  AppShortcutVariant variant;
  variant.bundleIdentifiers = {"COM.EXAMPLE.EDITOR"};
  variant.shortcut = ShortcutSpec(2, ModifierSet::command, "⌘D");
  action.variants = std::vector<AppShortcutVariant>{variant};
  run(MappingAction::appShortcut(action));
  EXPECT_EQ(outs(), (std::vector<Out>{{kDown, 55, kCmd}, {kDown, 2, kCmd}, {kUp, 2, kCmd}, {kUp, 55, 0}}));
  clear();
  host.workspace().activate(std::nullopt);
  run(MappingAction::appShortcut(action));
  EXPECT_TRUE(outs().empty());
}

// --- Scroll output ---

class ScrollOutputTest : public Fixture {};

TEST_F(ScrollOutputTest, LineScrollsSixLinesWithTheSpecsModifiersOnly) {
  executor->execute(MappingAction::scroll(ScrollDirection::up), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
  ScrollSpec spec;
  spec.direction = ScrollDirection::right;
  spec.modifiers = ModifierSet::command;
  executor->execute(MappingAction::configuredScroll(spec), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
  spec.direction = ScrollDirection::autoDirection;
  executor->execute(MappingAction::configuredScroll(spec), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventDeltaAxis1), 6);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventDeltaAxis2), 0);
  EXPECT_EQ(events[1].integerField(EventField::scrollWheelEventDeltaAxis2), -6);
  EXPECT_EQ(events[1].flags() & 0xFFFF0000, kCmd);
  EXPECT_TRUE(allMarked());
}

TEST_F(ScrollOutputTest, ContinuousScrollsCarryPhasesAndAGestureCompanion) {
  executor->postConfiguredScroll(0, 0, 0, 0, std::nullopt, 2);
  EXPECT_TRUE(postedEvents().empty());
  executor->postConfiguredScroll(0, 0, 4, 0, Point{3, 4}, 0);
  auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventScrollPhase), 4);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventPhaseFlag), 0);
  EXPECT_EQ(events[0].location(), (Point{3, 4}));
  EXPECT_EQ(events[1].integerField(EventField::eventType), 29);
  EXPECT_EQ(events[1].integerField(EventField::gestureHIDType), 6);
  clear();
  executor->postConfiguredScroll(10, -3, 2, 0, std::nullopt, 2);
  events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventPhaseFlag), 1);
  EXPECT_DOUBLE_EQ(events[1].doubleField(EventField::gestureScrollY), 10 * 1.67);
  EXPECT_DOUBLE_EQ(events[1].doubleField(EventField::gestureScrollX), -3 * 1.67);
}

TEST_F(ScrollOutputTest, NativeGestureObserverTakesGesturesInsteadOfPosting) {
  int calls = 0;
  executor->nativeGestureObserver = [&](const MappingAction&, double, double, int64_t) { ++calls; };
  executor->postConfiguredScroll(5, 0, 1, 0, std::nullopt, 1);
  executor->postDockSwipe(1, 1, 0.2, 0.1);
  executor->postDockSwipeDelta(1, 0.2, 0.1);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(postedEvents().empty());
  executor->nativeGestureObserver = nullptr;
  executor->postDockSwipe(1, 2, 0.2, 0.1);
  executor->postDockSwipe(1, 4, 0.2, 0.1);  // no such kind
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].integerField(EventField::eventType), 30);
  EXPECT_EQ(events[0].integerField(EventField::gestureHIDType), 23);
  EXPECT_EQ(events[1].integerField(EventField::eventType), 29);
}

TEST_F(ScrollOutputTest, RepostedScrollKeepsTheIncomingFieldsAndGoesToTheSessionTap) {
  platform::Event in(EventType::scrollWheel);
  in.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -2);
  in.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, -20);
  in.setIntegerField(EventField::scrollWheelEventScrollCount, 3);
  in.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, -2.5);
  in.setFlags(kShift);
  in.setLocation(Point{40, 50});
  executor->repostScrollEvent(in);
  const auto posted = host.eventSystem().posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].location, EventTapLocation::session);
  const auto& e = posted[0].event;
  EXPECT_EQ(e.integerField(EventField::scrollWheelEventDeltaAxis1), -2);
  EXPECT_EQ(e.integerField(EventField::scrollWheelEventPointDeltaAxis1), -20);
  EXPECT_EQ(e.integerField(EventField::scrollWheelEventScrollCount), 3);
  EXPECT_DOUBLE_EQ(e.doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1), -2.5);
  EXPECT_EQ(e.flags(), kShift);
  EXPECT_EQ(e.location(), (Point{40, 50}));
  EXPECT_TRUE(allMarked());
}

// --- Zoom ---

class ZoomTest : public Fixture {
 protected:
  void zoom(ZoomAction a, std::optional<ScreenZoomRestorePolicy> policy = std::nullopt) {
    executor->execute(MappingAction::zoom(a), std::nullopt, 0, policy, std::nullopt, std::nullopt, std::nullopt);
  }
  int keyDowns(uint16_t code) const {
    int n = 0;
    for (const auto& o : outs())
      if (o.type == kDown && o.code == code) ++n;
    return n;
  }
};

// A pinch step reaches applications as Control and one wheel notch (up zooms in), whatever
// application is under the pointer; a magnification gesture reaches none here.
TEST_F(ZoomTest, PinchStepsAreControlAndOneWheelNotch) {
  executor->contentMagnificationTarget = [] { return std::optional<std::string>("com.google.Chrome"); };
  struct Case {
    std::function<void()> step;
    int64_t notch;
  };
  const std::vector<Case> cases{
      {[&] { zoom(ZoomAction::pinchZoomIn); }, 1},
      {[&] { zoom(ZoomAction::pinchZoomOut); }, -1},
      // A wheel's small step, from the event taps.
      {[&] { executor->performZoomStep(MappingAction::zoom(ZoomAction::pinchZoomIn), 0.003); }, 1},
      {[&] { executor->performZoomStep(MappingAction::zoom(ZoomAction::pinchZoomOut), -2.5); }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases.data());
    clear();
    c.step();
    const auto events = postedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type(), EventType::scrollWheel);
    EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventIsContinuous), 0);
    EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventDeltaAxis1), c.notch);
    EXPECT_EQ(events[0].integerField(EventField::scrollWheelEventDeltaAxis2), 0);
    EXPECT_EQ(events[0].flags(), ActionExecutor::eventFlags(ModifierSet::control));
    EXPECT_TRUE(allMarked());
  }
}

TEST_F(ZoomTest, ScreenZoomStepsAreRestoredAfterTheDelay) {
  std::vector<std::optional<ScreenZoomSessionSnapshot>> changes;
  executor->onScreenZoomSessionChange = [&](const auto& s) { changes.push_back(s); };
  for (int i = 0; i < 3; ++i) zoom(ZoomAction::screenZoomIn, ScreenZoomRestorePolicy::seconds5);
  EXPECT_EQ(keyDowns(24), 3);
  ASSERT_TRUE(changes.back().has_value());
  EXPECT_EQ(changes.back()->zoomStepCount, 3);
  host.advance(4.99);
  EXPECT_EQ(keyDowns(27), 0);
  host.advance(0.01);
  EXPECT_EQ(keyDowns(27), 1);
  host.advance(0.1);
  EXPECT_EQ(keyDowns(27), 3);
  EXPECT_FALSE(changes.back().has_value());
  EXPECT_FALSE(executor->restoreScreenZoom());
}

TEST_F(ZoomTest, ZoomOutsEndTheSessionAndManualSessionsWaitForARestore) {
  zoom(ZoomAction::screenZoomIn, ScreenZoomRestorePolicy::seconds3);
  zoom(ZoomAction::screenZoomIn, ScreenZoomRestorePolicy::seconds3);
  zoom(ZoomAction::screenZoomOut);
  zoom(ZoomAction::screenZoomOut);
  EXPECT_FALSE(executor->screenZoomSession().snapshot.has_value());
  host.advance(10);
  EXPECT_EQ(keyDowns(27), 2);

  clear();
  zoom(ZoomAction::screenZoomIn);
  zoom(ZoomAction::screenZoomIn);
  host.advance(60);
  EXPECT_EQ(keyDowns(27), 0);
  zoom(ZoomAction::shortcutZoomReset);
  host.advance(1);
  EXPECT_EQ(keyDowns(29), 1);
  EXPECT_EQ(keyDowns(27), 2);
}

TEST_F(ZoomTest, TwoExecutorsShareOneSession) {
  auto shared = std::make_shared<ScreenZoomSessionState>();
  ActionExecutor first(host, {}, shared);
  ActionExecutor second(host, {}, shared);
  first.screenZoomInStep(ScreenZoomRestorePolicy::manual);
  EXPECT_TRUE(second.restoreScreenZoom());
  EXPECT_FALSE(first.restoreScreenZoom());
}

}  // namespace
}  // namespace corvane::ActionsTest
