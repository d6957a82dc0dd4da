// The wheel path: smooth scrolling frames, the trigger gate, per-device rewriting.
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapWheel : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
  }
};

TEST_F(EventTapWheel, SmoothScrollingTakesPlainNotchesOnly) {
  apply({});
  EXPECT_EQ(replay({wheel(0, -1)}), (std::vector{false}));
  ASSERT_EQ(actions.smoothed.size(), 1u);
  EXPECT_EQ(actions.smoothed[0].vertical, -10);
  // A continuous (trackpad) scroll and a diagonal tick pass untouched.
  Event trackpad = makeEvent(wheel(0, 3));
  trackpad.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(trackpad));
  EXPECT_EQ(replay({wheel(0.2, 1, 1)}), (std::vector{true}));
  EXPECT_EQ(actions.smoothed.size(), 1u);
}

TEST_F(EventTapWheel, SmoothnessOffPassesTheNotch) {
  engine->applyConfiguration(unanimatedConfiguration({}), {makeDevice("A")}, std::nullopt);
  EXPECT_EQ(replay({wheel(0, 1)}), (std::vector{true}));
  EXPECT_TRUE(actions.scrollFrames.empty());
}

TEST_F(EventTapWheel, TriggerGateFiresAtMostOncePerWindow) {
  apply({mapping(controlID(WheelInputDirection::verticalUp), shortcutAction())});
  auto reached = replay({wheel(0, 1), wheel(0.04, 1), wheel(0.08, 1), wheel(0.3, 1), wheel(0.34, 1)});
  EXPECT_EQ(reached, std::vector<bool>(5, false));
  EXPECT_EQ(actions.calls.size(), 2u);
  EXPECT_EQ(count("ROUTING_MATCHED"), 5u);
}

TEST_F(EventTapWheel, ReversedDeviceWheelIsRewrittenAsACopy) {
  PhysicalWheelSettings reversed;
  reversed.vertical.isReversed = true;
  DeviceIdentity a = deviceWithWheel("A", reversed);
  engine->applyConfiguration(unanimatedConfiguration({}, {a}), {a}, std::nullopt);
  auto out = host.eventSystem().injectHardwareEvent(makeEvent(wheel(0, 2)));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis1), -2);
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapWheel, ApplicationSwitchingWheelChordSurvivesTheFrontmostChange) {
  for (bool editDocument : {false, true}) {
    SCOPED_TRACE(editDocument ? "document edited" : "document unchanged");
    actions.calls.clear();
    std::vector<MouseMapping> chords = {
        mapping(3, MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication),
                ButtonPressKind::single, controlID(WheelInputDirection::verticalUp)),
        mapping(3, MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication),
                ButtonPressKind::single, controlID(WheelInputDirection::verticalDown))};
    apply(chords);
    start = host.clock().uptime();
    replay({down(0, 3), wheel(0.05, 1)});
    CorvaneConfiguration next = config;
    if (editDocument) next.backgroundWindowClickSettings.directLeftClick = true;
    engine->applyConfiguration(next, {makeDevice("A")}, std::string("com.example.switched"));
    replay({wheel(0.4, 1), up(0.5, 3)});
    EXPECT_EQ(actions.calls.size(), editDocument ? 1u : 2u);
    host.advance(1);
  }
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST(EventTapThumbWheel, ReportingDevicesNeedAMainTapAndAThumbWheelMapping) {
  sim::SimulatedHost host;
  EventTapEngine engine(host, {});
  DeviceIdentity a = makeDevice("A");
  engine.applyConfiguration(
      configurationWith({mapping(controlID(WheelInputDirection::horizontalLeft), shortcutAction())}), {a},
      std::nullopt);
  EXPECT_TRUE(engine.thumbWheelReportingDeviceIDs().empty());
  engine.start();
  EXPECT_EQ(engine.thumbWheelReportingDeviceIDs(), (std::set<std::string>{a.id()}));
  engine.applyConfiguration(configurationWith({mapping(3, shortcutAction())}), {a}, std::nullopt);
  EXPECT_TRUE(engine.thumbWheelReportingDeviceIDs().empty());
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapWheel, WheelEventsTakeTheSettingsOfTheDeviceThatJustScrolled) {
  PhysicalWheelSettings reversed;
  reversed.vertical.isReversed = true;
  DeviceIdentity a = makeDevice("A");
  DeviceIdentity b = deviceWithWheel("B", reversed);
  engine->applyConfiguration(unanimatedConfiguration({}, {a, b}), {a, b}, std::nullopt);
  struct Case {
    const char* name;
    std::optional<std::pair<WheelInputDirection, double>> observation;  // direction, age
    int64_t expected;
  };
  for (const auto& k : {Case{"B scrolled just now", std::pair{WheelInputDirection::verticalUp, 0.05}, -1},
                        Case{"B's observation is too old", std::pair{WheelInputDirection::verticalUp, 0.2}, 1},
                        Case{"B scrolled on the other axis", std::pair{WheelInputDirection::horizontalLeft, 0.0}, 1}}) {
    SCOPED_TRACE(k.name);
    if (k.observation) engine->recordWheelSource(b.id(), k.observation->first, host.clock().uptime() - k.observation->second);
    auto out = host.eventSystem().injectHardwareEvent(makeEvent(wheel(0, 1)));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis1), k.expected);
    host.advance(1);
  }
}

}  // namespace corvane::eventtap_test
