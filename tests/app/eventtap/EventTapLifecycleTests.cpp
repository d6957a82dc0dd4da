// Taps, status, recovery and the common dispatch steps.
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

using Kind = EventTapEngine::StatusKind;

class EventTapLifecycle : public EventTapFixture {};

TEST_F(EventTapLifecycle, StartStopAndReinstallPublishStatusAfterTheCallerReturns) {
  engine->reinstallTap();  // nothing to replace yet
  EXPECT_FALSE(engine->hasMainTap());
  engine->start();
  EXPECT_TRUE(statuses.empty()) << "the status is delivered later on the main queue";
  host.runDue();
  EXPECT_EQ(statuses, (std::vector{Kind::running}));
  engine->start();  // a second start does nothing
  host.runDue();
  EXPECT_EQ(statuses.size(), 1u);
  EXPECT_EQ(count("EVENT_TAP_STARTED"), 1u);

  auto before = engine->mainTap();
  engine->reinstallTap();
  EXPECT_NE(engine->mainTap(), before);
  EXPECT_EQ(host.eventSystem().tapCount(), 1u) << "the old tap is gone";

  host.eventSystem().setTapCreationAllowed(false);
  auto kept = engine->mainTap();
  engine->reinstallTap();
  EXPECT_EQ(engine->mainTap(), kept) << "a failed reinstall keeps the working tap";
  EXPECT_TRUE(host.eventSystem().tapIsEnabled(*kept));

  engine->stop();
  host.runDue();
  EXPECT_EQ(statuses, (std::vector{Kind::running, Kind::stopped}));
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
  engine->stop();  // no tap: nothing published
  host.runDue();
  EXPECT_EQ(statuses.size(), 2u);
}

TEST_F(EventTapLifecycle, RefusedTapAsksForPermission) {
  host.eventSystem().setTapCreationAllowed(false);
  engine->start();
  host.runDue();
  EXPECT_EQ(statuses, (std::vector{Kind::permissionRequired}));
  EXPECT_EQ(diagnostics.codes, (std::vector<std::string>{"EVENT_TAP_CREATE_FAILED"}));
  host.eventSystem().setTapCreationAllowed(true);
  engine->start();
  host.runDue();
  EXPECT_EQ(statuses.back(), Kind::running);
}

TEST_F(EventTapLifecycle, StatusQueuedBeforeTheEngineIsReleasedIsNotDelivered) {
  engine->start();
  engine.reset();
  host.runDue();
  EXPECT_TRUE(statuses.empty());
}

TEST_F(EventTapLifecycle, DisabledTapIsRecoveredAndEndsWhatWasHeld) {
  for (bool byTimeout : {true, false}) {
    SCOPED_TRACE(byTimeout ? "timeout" : "user input");
    statuses.clear();
    diagnostics.codes.clear();
    apply({mapping(3, MappingAction::mouse(MouseOutputAction::leftClick))});
    engine->start();
    replay({down(0, 3)});
    ASSERT_EQ(engine->activeMouseHoldCount(), 1u);
    if (byTimeout) {
      host.eventSystem().forceTapTimeout(*engine->mainTap());
    } else {
      host.eventSystem().forceTapDisabledByUserInput(*engine->mainTap());
    }
    host.runDue();
    host.runDue();
    EXPECT_TRUE(host.eventSystem().tapIsEnabled(*engine->mainTap()));
    EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
    EXPECT_EQ(count("EVENT_TAP_DISABLED"), 1u);
    ASSERT_EQ(count("EVENT_TAP_RECOVERED"), 1u);
    EXPECT_EQ(diagnostics.details.back().isRecovered, true);
    EXPECT_EQ(statuses.back(), Kind::running);
    // The held button's release after the recovery is swallowed: its press was used.
    EXPECT_EQ(replay({up(0.2, 3)}), (std::vector{false}));
    engine->stop();
    start = host.clock().uptime();
  }
}

TEST_F(EventTapLifecycle, CommonDispatchSteps) {
  apply({mapping(3, shortcutAction())});
  engine->start();
  host.runDue();
  diagnostics.codes.clear();

  // The program's own event passes untouched, unseen by the interpreters.
  Event own = makeEvent(down(0, 3));
  own.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  EXPECT_EQ(host.eventSystem().injectHardwareEvent(own), own);
  EXPECT_TRUE(actions.calls.empty());
  EXPECT_TRUE(diagnostics.codes.empty());

  // While the macro recorder captures, everything passes.
  macro.capturing = true;
  EXPECT_EQ(replay({down(0, 3), up(0.05, 3)}), (std::vector{true, true}));
  EXPECT_TRUE(actions.calls.empty());
  macro.capturing = false;

  // Buttons above 32 pass and record nothing.
  EXPECT_EQ(replay({down(0.1, 40), up(0.15, 40)}), (std::vector{true, true}));
  EXPECT_TRUE(diagnostics.codes.empty());

  // Other keys pass; Escape with nothing running passes down and up.
  Event key(EventType::keyDown);
  key.setIntegerField(EventField::keyboardEventKeycode, 53);
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(key));
  key.setType(EventType::keyUp);
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(key));
}

TEST_F(EventTapLifecycle, UnknownDeviceInputPassesThrough) {
  apply({mapping(3, shortcutAction())}, {});
  engine->start();
  host.runDue();
  diagnostics.codes.clear();
  EXPECT_EQ(replay({down(0, 3), up(0.05, 3)}), (std::vector{true, true}));
  EXPECT_TRUE(actions.calls.empty());
  EXPECT_EQ(diagnostics.codes, (std::vector<std::string>{"INPUT_SOURCE_UNRESOLVED", "INPUT_SOURCE_UNRESOLVED"}));
}

TEST_F(EventTapLifecycle, ProfileFollowsTheFrontmostApplication) {
  Profile editor = Profile::make(Uuid::random(), "com.example.editor", "Editor", true,
                                 {mapping(3, MappingAction::system(SystemAction::missionControl))});
  apply({mapping(3, shortcutAction())}, {makeDevice("A")}, std::nullopt, {editor});
  engine->followFrontmostApplication();
  engine->start();
  const std::string a = makeDevice("A").id();
  replay({down(0, 3), up(0.05, 3)});
  platform::RunningApplication editorApp;
  editorApp.processIdentifier = 77;
  editorApp.bundleIdentifier = "com.example.editor";
  host.workspace().launch(editorApp);
  host.workspace().activate(77);
  host.runDue();
  replay({down(0.2, 3), up(0.25, 3)});
  platform::RunningApplication otherApp;
  otherApp.processIdentifier = 78;
  otherApp.bundleIdentifier = "com.example.other";
  host.workspace().launch(otherApp);
  host.workspace().activate(78);
  host.runDue();
  replay({down(0.4, 3), up(0.45, 3)});
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single keyboardShortcut " + a,
                                                     "perform single system " + a,
                                                     "perform single keyboardShortcut " + a}));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapLifecycle, ReapplyingKeepsSessionsButNotThoseOfVanishedDevices) {
  std::vector<MotionScrollFeedbackEvent::Kind> feedback;
  engine->onMotionScrollFeedback = [&](const MotionScrollFeedbackEvent& f) { feedback.push_back(f.kind); };
  const DeviceIdentity a = makeDevice("A");
  const DeviceIdentity b = makeDevice("B");
  apply({mapping(3, MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection))),
         mapping(4, MappingAction::mouse(MouseOutputAction::leftClick))},
        {a});
  engine->start();
  replay({down(0, 3), down(0.01, 4)});
  ASSERT_TRUE(engine->hasMotionScroll());
  ASSERT_EQ(engine->activeMouseHoldCount(), 1u);
  // Same document, same application, one more device: nothing ends.
  engine->applyConfiguration(config, {a, b}, std::nullopt);
  EXPECT_TRUE(engine->hasMotionScroll());
  EXPECT_EQ(engine->activeMouseHoldCount(), 1u);
  // The device goes away: its scroll and its hold end.
  engine->applyConfiguration(config, {b}, std::nullopt);
  EXPECT_FALSE(engine->hasMotionScroll());
  EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
  EXPECT_EQ(feedback.back(), MotionScrollFeedbackEvent::Kind::ended);
  EXPECT_EQ(actions.calls.back(), "holdRelease");
}

TEST_F(EventTapLifecycle, SpecialButtonReleasedWithoutChordFiresItsSingleMappingAsAClick) {
  const std::string a = makeDevice("A").id();
  apply({mapping(6, MappingAction::mouse(MouseOutputAction::leftClick)),
         mapping(6, shortcutAction(), ButtonPressKind::single, 2)});
  engine->handleHIDButtonEvent({a, 6, true, host.clock().uptime(), std::string("gesture")});
  EXPECT_TRUE(actions.calls.empty()) << "a possible chord leader waits";
  host.advance(0.1);
  engine->handleHIDButtonEvent({a, 6, false, host.clock().uptime(), std::string("gesture")});
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"perform single mouseClick " + a}));
  // A device that is not connected runs nothing.
  engine->handleHIDButtonEvent({"elsewhere", 6, true, host.clock().uptime(), std::string("gesture")});
  EXPECT_EQ(actions.calls.size(), 1u);
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapLifecycle, WindowMoveSurvivesAChangeToItsOwnApplicationOnly) {
  apply({});
  struct Case {
    const char* name;
    std::optional<std::string> sessionBundle;
    bool editDocument;
    bool survives;
  };
  for (const auto& c : {Case{"moved into its application", "com.example.editor", false, true},
                        Case{"another application", "com.example.other", false, false},
                        Case{"document edited", "com.example.editor", true, false}}) {
    SCOPED_TRACE(c.name);
    apply({});
    windows.dragSession = true;
    windows.dragBundle = c.sessionBundle;
    CorvaneConfiguration next = config;
    if (c.editDocument) next.backgroundWindowClickSettings.directRightClick = true;
    engine->applyConfiguration(next, {makeDevice("A")}, std::string("com.example.editor"));
    EXPECT_EQ(windows.dragSession, c.survives);
    engine->applyConfiguration(config, {makeDevice("A")}, std::nullopt);
  }
}

}  // namespace corvane::eventtap_test
