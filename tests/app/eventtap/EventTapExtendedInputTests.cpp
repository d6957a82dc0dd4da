// Extended control events: normalized control events from the HID side, not tap events, so
// they stay out of the scenario scripts (shadow input is in scenarios/buttons.scenarios).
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

}  // namespace corvane::eventtap_test
