// Extended control events and shadow input.
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapExtendedInput : public EventTapFixture {};

TEST_F(EventTapExtendedInput, PressOfARegisteredControlRunsItsMapping) {
  const LogicalDeviceID device("dev-1");
  PhysicalControlID tiltID = PhysicalControlID::deviceBound(device, PhysicalControlNamespace::vendor, "tilt.left");
  ExtendedControlMapping m;
  m.id = Uuid::random();
  m.control.address = {device, tiltID};
  m.control.control.id = tiltID;
  m.control.control.kind = PhysicalControlKind::tilt;
  m.action = shortcutAction();
  CorvaneConfiguration c = configurationWith({});
  c.profiles[0].extendedControlMappings = {m};
  engine->applyConfiguration(c, {makeDevice("A")}, std::nullopt);

  NormalizedInputEvent e;
  e.deviceID = device;
  e.control = m.control.control;
  for (auto phase : {NormalizedInputPhase::up, NormalizedInputPhase::delta, NormalizedInputPhase::state}) {
    e.phase = phase;
    engine->handleExtendedControl(e, "hid-1");
  }
  EXPECT_TRUE(actions.calls.empty());
  EXPECT_TRUE(diagnostics.codes.empty()) << "only presses count";
  e.phase = NormalizedInputPhase::down;
  engine->handleExtendedControl(e, "hid-1");
  EXPECT_EQ(actions.calls.size(), 1u);
  EXPECT_EQ(diagnostics.codes, (std::vector<std::string>{"ROUTING_MATCHED"}));
  e.control.id = PhysicalControlID::deviceBound(device, PhysicalControlNamespace::vendor, "other");
  engine->handleExtendedControl(e, "hid-1");
  EXPECT_EQ(diagnostics.codes.back(), "ROUTING_NO_MATCH");
  e.deviceID.reset();
  engine->handleExtendedControl(e, "hid-1");
  EXPECT_EQ(diagnostics.codes.size(), 2u) << "an event without a device records nothing";

  // The horizontal scroll the same tilt produces is swallowed once.
  ScrollExperienceSettings off;
  off.smoothness = WheelSmoothness::off;
  c.profiles[0].scrollExperienceSettings = off;
  DeviceIdentity tilting = makeDevice("A");
  tilting.hasHorizontalWheel = true;
  engine->applyConfiguration(c, {tilting}, std::nullopt);
  engine->start();
  start = host.clock().uptime();
  e.deviceID = device;
  e.control = m.control.control;
  e.timestamp = host.clock().uptime();
  engine->handleExtendedControl(e, makeDevice("A").id());
  EXPECT_EQ(replay({wheel(0.1, 0, 1), wheel(0.15, 0, 1)}), (std::vector{false, true}));
}

TEST_F(EventTapExtendedInput, ShadowEventsDescribeButtonsAndWheels) {
  std::vector<NormalizedInputEvent> shadows;
  engine->onShadowInput = [&](const NormalizedInputEvent& e) { shadows.push_back(e); };
  apply({});
  engine->start();
  Event w = makeEvent(wheel(0, 0));
  w.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, 3);
  w.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, -5);
  host.eventSystem().injectHardwareEvent(w);
  w.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, 5);
  host.eventSystem().injectHardwareEvent(w);
  replay({down(0, 1), up(0.05, 9)});
  // The program's own events make no shadow.
  Event own = makeEvent(down(0.1, 2));
  own.setIntegerField(EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  host.eventSystem().injectHardwareEvent(own);
  ASSERT_EQ(shadows.size(), 4u);
  EXPECT_EQ(shadows[0].control.id, PhysicalControlID::canonical(CanonicalControl::horizontalWheel));
  EXPECT_EQ(shadows[0].value, -5);
  EXPECT_EQ(shadows[1].control.id, PhysicalControlID::canonical(CanonicalControl::verticalWheel));
  EXPECT_EQ(shadows[1].value, 5);
  EXPECT_EQ(shadows[2].control.id, PhysicalControlID::canonical(CanonicalControl::b1));
  EXPECT_EQ(shadows[2].control.legacyAliases, (std::vector{LegacyControlAlias{1}}));
  EXPECT_EQ(shadows[3].control.id, PhysicalControlID::unattributedSystemEvent("mouse.unknownButton"));
  EXPECT_EQ(shadows[3].phase, NormalizedInputPhase::up);
}

}  // namespace corvane::eventtap_test
