// The program as a whole on the simulated host: the real store, HID monitor, event tap engine
// and action executor, built and wired by the application model.
#include <algorithm>

#include "core/input/CursorMotionEngine.h"

#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {

class AppModelEndToEnd : public AppModelFixture {
 protected:
  void SetUp() override {
    start();
    plugMouse();
    addRule(buttonMapping(4, shortcut(21)));
  }

  const std::vector<Key> kShortcutKeys{{EventType::keyDown, 55, kCommandFlag},
                                       {EventType::keyDown, 56, kCommandFlag | kShiftFlag},
                                       {EventType::keyDown, 21, kCommandFlag | kShiftFlag},
                                       {EventType::keyUp, 21, kCommandFlag | kShiftFlag},
                                       {EventType::keyUp, 56, kCommandFlag},
                                       {EventType::keyUp, 55, 0}};
};

TEST_F(AppModelEndToEnd, AMappedButtonPostsItsShortcutThroughTheWholeProgram) {
  ASSERT_EQ(model->connectedDevices.value().size(), 1u);
  EXPECT_EQ(model->engineStatus.value().kind, EventTapEngine::StatusKind::running);
  model->diagnostics().startReproduction(false);
  host.runDue();

  EXPECT_FALSE(inject(EventType::otherMouseDown, 4));
  EXPECT_FALSE(inject(EventType::otherMouseUp, 4));

  EXPECT_EQ(postedKeys(), kShortcutKeys);
  for (const auto& p : host.eventSystem().posted()) {
    EXPECT_EQ(p.location, platform::EventTapLocation::hid);
    EXPECT_EQ(p.event.integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
    EXPECT_EQ(p.fate, sim::EventSystem::Fate::delivered);
  }
  // What the applications received is exactly what was posted.
  std::vector<Key> delivered;
  for (const auto& d : host.eventSystem().delivered()) {
    const auto& e = d.event;
    if (e.type() == EventType::keyDown || e.type() == EventType::keyUp) {
      EXPECT_TRUE(d.posted);
      delivered.push_back({e.type(), e.integerField(EventField::keyboardEventKeycode), e.flags() & 0x9E0000});
    }
  }
  EXPECT_EQ(delivered, kShortcutKeys);
  const auto codes = diagnosticCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), DiagnosticCode::routingMatched), codes.end());
}

TEST_F(AppModelEndToEnd, AnInactiveConsoleSessionLetsThePressThrough) {
  host.consoleSession().setOnConsole(false);
  host.workspace().post(platform::WorkspaceNotification::sessionDidResignActive);
  host.runDue();
  EXPECT_FALSE(model->isRuntimeAllowed());
  EXPECT_TRUE(inject(EventType::otherMouseDown, 4));
  EXPECT_TRUE(inject(EventType::otherMouseUp, 4));
  EXPECT_TRUE(postedKeys().empty());

  // Back on the console, the mapping works again.
  host.consoleSession().setOnConsole(true);
  host.workspace().post(platform::WorkspaceNotification::sessionDidBecomeActive);
  host.runDue();
  EXPECT_FALSE(inject(EventType::otherMouseDown, 4));
  EXPECT_FALSE(inject(EventType::otherMouseUp, 4));
  EXPECT_EQ(postedKeys(), kShortcutKeys);
}

TEST_F(AppModelEndToEnd, RevokedInputMonitoringRemovesTheTapAtTheNextPoll) {
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  host.advance(AppModel::kPermissionPollInterval);
  EXPECT_EQ(model->permissions().inputMonitoringStatus.value(), PermissionManager::Status::deniedOrNotGranted);
  EXPECT_FALSE(model->engine().hasMainTap());
  EXPECT_EQ(model->engineStatus.value().kind, EventTapEngine::StatusKind::stopped);
  EXPECT_TRUE(inject(EventType::otherMouseDown, 4));
  EXPECT_TRUE(postedKeys().empty());

  // Granted again while running: the poll sees it and starts the engine (a restart is due).
  host.permissions().setListenEventAccess(platform::HIDAccess::granted);
  host.advance(AppModel::kPermissionPollInterval);
  EXPECT_EQ(model->permissions().inputMonitoringStatus.value(), PermissionManager::Status::needsRestart);
  EXPECT_TRUE(model->engine().hasMainTap());
}

TEST_F(AppModelEndToEnd, TheFrontmostApplicationsOwnProfileWins) {
  addRule(buttonMapping(4, shortcut(11)), "com.example.writer");
  platform::RunningApplication writer;
  writer.processIdentifier = 700;
  writer.bundleIdentifier = "com.example.writer";
  writer.localizedName = "Writer";
  host.workspace().launch(writer);
  host.workspace().activate(700);
  host.runDue();
  EXPECT_EQ(model->currentApplicationName.value(), std::optional<std::string>("Writer"));

  inject(EventType::otherMouseDown, 4);
  inject(EventType::otherMouseUp, 4);
  const auto keys = postedKeys();
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[2], (Key{EventType::keyDown, 11, kCommandFlag | kShiftFlag}));
}

// The engines never run on the placeholder document: the configuration is pushed as the
// subscription attaches, before the start sequence turns the taps on.
TEST_F(AppModelEndToEnd, TheEngineRunsOnTheStoredConfigurationFromTheStart) {
  model.reset();
  start();
  EXPECT_TRUE(model->engine().hasMainTap());
  const auto mappings = model->engine().resolvedMappings();
  EXPECT_TRUE(std::any_of(mappings.begin(), mappings.end(),
                          [](const MouseMapping& m) { return m.trigger.sourceButton == 4; }));
}

}  // namespace corvane::shell_test

namespace corvane::shell_test {

// An extra control seen only by the HID monitor (button 9) becomes a registered control
// of the mouse; a mapping on it runs through the engine and the executor.
TEST_F(AppModelEndToEnd, AStandardHIDControlRunsItsMapping) {
  const std::string id = model->connectedDevices.value().front().id();
  model->handleStandardHIDValue(id, 9, 9, std::nullopt, 0, host.clock().uptime());
  const auto logical = model->logicalDeviceID(id);
  ASSERT_TRUE(logical);
  const auto controls = model->physicalControlRegistry().controls(*logical);
  ASSERT_EQ(controls.size(), 1u);

  auto c = model->store().configuration();
  ExtendedControlMapping mapping;
  mapping.id = Uuid::random();
  mapping.control = controls.front();
  mapping.action = shortcut(21);
  c.profiles.front().extendedControlMappings.push_back(mapping);
  model->store().save(c);
  host.runDue();
  EXPECT_EQ(model->learnedPhysicalControls.value().size(), 1u);

  model->handleStandardHIDValue(id, 9, 9, std::nullopt, 1, host.clock().uptime());
  // The settings highlight the control while it is used.
  EXPECT_EQ(model->activeExtendedControlAddress.value(), controls.front().address);
  host.advance(0.1);
  EXPECT_EQ(postedKeys(), kShortcutKeys);
  host.advance(AppModel::kExtendedControlFeedbackDuration);
  EXPECT_FALSE(model->activeExtendedControlAddress.value());
}

// The profile page's extra controls: a learned button the mouse's button list does not show
// (button 9) is one; a mouse that is not connected has none, though the registry keeps them.
TEST_F(AppModelEndToEnd, ExtendedControlsAreThoseOfAConnectedMouse) {
  const std::string id = model->connectedDevices.value().front().id();
  model->handleStandardHIDValue(id, 9, 9, std::nullopt, 0, host.clock().uptime());
  const auto logical = model->logicalDeviceID(id);
  ASSERT_TRUE(logical);
  const auto controls = model->physicalControlRegistry().controls(*logical);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(model->extendedControls(id), controls);

  model->connectedDevices.set({});
  EXPECT_TRUE(model->extendedControls(id).empty());
  EXPECT_EQ(model->physicalControlRegistry().controls(*logical), controls);
}

// While the thumb wheel is being calibrated, each horizontal edge of that mouse is shown.
TEST_F(AppModelEndToEnd, CalibrationPublishesHorizontalWheelEdges) {
  const std::string id = model->connectedDevices.value().front().id();
  auto mouse = host.hid().pluggedDevices().front();
  model->setInterfaceFeedbackScope({InterfaceFeedbackScope::wheel});
  model->beginThumbWheelCalibration(id);
  mouse->pulse(0x0C, 0x238, 1);  // AC Pan
  host.advance(0.1);
  ASSERT_TRUE(model->thumbWheelCalibrationObservation.value());
  EXPECT_EQ(model->thumbWheelCalibrationObservation.value()->deviceID, id);
  EXPECT_EQ(model->thumbWheelCalibrationObservation.value()->sequence, 1u);
  // Leaving the wheel feedback ends the calibration.
  model->setInterfaceFeedbackScope({});
  mouse->pulse(0x0C, 0x238, -1);
  host.advance(0.1);
  EXPECT_FALSE(model->thumbWheelCalibrationObservation.value());
}

TEST_F(AppModelEndToEnd, AReproductionCaptureLogsTheInputItSees) {
  model->diagnostics().startReproduction(false);
  host.runDue();
  inject(EventType::otherMouseDown, 4);
  inject(EventType::otherMouseUp, 4);
  host.runDue();
  const auto log = model->hidMonitor().diagnosticLogEntries.value();
  const auto shadowLines = std::count_if(log.begin(), log.end(), [](const std::string& l) {
    return l.find("shadow input") != std::string::npos && l.find("control=") != std::string::npos;
  });
  EXPECT_EQ(shadowLines, 2);  // the press and the release
  model->diagnostics().stopReproduction(false);
  host.runDue();
  EXPECT_FALSE(model->engine().onShadowInput);
}

// A change of the connected devices leaves in the diagnostic log how the model's device list
// compares with the saved devices, one snapshot per device, and what the engine routes.
TEST_F(AppModelEndToEnd, ADeviceListChangeLeavesConfigurationAndRoutingSnapshots) {
  host.hid().plug(sim::SimHidFixtures::usbMouse().locationID(0x14300000).serialNumber("second"));
  host.advance(0.1);
  ASSERT_EQ(model->connectedDevices.value().size(), 2u);
  host.runDue();
  const std::string events = model->diagnostics().snapshot().events;
  auto count = [&](const std::string& needle) {
    size_t n = 0;
    for (size_t at = events.find(needle); at != std::string::npos; at = events.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_GE(count("exportSnapshot"), 1u) << events;
  EXPECT_NE(events.find("\"modelDeviceCount\":2"), std::string::npos) << events;
  EXPECT_GE(count("deviceSnapshot"), 2u);
  EXPECT_GE(count("routingSnapshot"), 2u);
}

// Two mice and a drag-mapped press with no HID edge: nothing can tell which mouse pressed.
// Once no HID edge has claimed the press in time, the applications get the whole drag as it
// happened, beginning with the press, and no click after it.
TEST(AppModelUnattributedPress, AnUnclaimedDragPressReachesTheApplicationsAsOneDrag) {
  sim::SimulatedHost host;
  AppModel model(host);
  host.runDue();
  host.hid().plug(sim::SimHidFixtures::usbMouse());
  host.hid().plug(sim::SimHidFixtures::usbMouse().locationID(0x14300000).serialNumber("second"));
  host.advance(0.1);
  ASSERT_EQ(model.connectedDevices.value().size(), 2u);
  MouseMapping drag;
  drag.id = Uuid::random();
  drag.trigger = MouseTrigger(4, {}, std::nullopt, ButtonPressKind::dragRight);
  drag.action = shortcut(21);
  auto c = model.store().configuration();
  c.profiles.front().buttonRules.push_back(ButtonRule{drag});
  model.store().save(c);
  host.runDue();

  const size_t before = host.eventSystem().delivered().size();
  // Button 4 (number 3 in the event) pressed at (100, 100), moved right, released.
  auto inject = [&](EventType type, Point at, double then) {
    Event e(type);
    e.setLocation(at);
    e.setIntegerField(EventField::mouseEventButtonNumber, 3);
    e.setTimestamp(static_cast<uint64_t>(host.clock().uptime() * 1e9));
    const bool reached = host.eventSystem().injectHardwareEvent(e).has_value();
    host.advance(then);
    return reached;
  };
  EXPECT_FALSE(inject(EventType::otherMouseDown, {100, 100}, 0.05));
  EXPECT_FALSE(inject(EventType::otherMouseDragged, {120, 100}, 0.15));  // a HID edge could still claim it
  EXPECT_FALSE(inject(EventType::otherMouseDragged, {130, 100}, 0.05));  // sent on after the press
  EXPECT_TRUE(inject(EventType::otherMouseDragged, {140, 100}, 0.05));
  EXPECT_TRUE(inject(EventType::otherMouseUp, {140, 100}, 0.5));

  struct Seen {
    EventType type;
    Point location;
    int64_t button;
    bool posted;
  };
  std::vector<Seen> seen;
  const auto delivered = host.eventSystem().delivered();
  for (size_t i = before; i < delivered.size(); ++i) {
    const auto& e = delivered[i].event;
    if (!platform::isMouseEventType(e.type())) continue;
    seen.push_back({e.type(), e.location(), e.integerField(EventField::mouseEventButtonNumber), delivered[i].posted});
  }
  const std::vector<Seen> expected = {
      {EventType::otherMouseDown, {100, 100}, 3, true},
      {EventType::otherMouseDragged, {130, 100}, 3, true},
      {EventType::otherMouseDragged, {140, 100}, 3, false},
      {EventType::otherMouseUp, {140, 100}, 3, false},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].type, expected[i].type);
    EXPECT_EQ(seen[i].location, expected[i].location);
    EXPECT_EQ(seen[i].button, expected[i].button);
    EXPECT_EQ(seen[i].posted, expected[i].posted);
  }
  const auto posted = host.eventSystem().posted();
  EXPECT_TRUE(std::none_of(posted.begin(), posted.end(),
                           [](const auto& p) { return p.event.type() == EventType::keyDown; }))
      << "the drag's mapping never ran";
}

}  // namespace corvane::shell_test
