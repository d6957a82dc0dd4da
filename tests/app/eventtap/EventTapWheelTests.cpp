// The wheel path's checks that a scenario cannot state: which devices need thumb-wheel reports,
// the relations between accelerated outputs, and the animator outliving the engine. Its
// event-in, event-out behaviour is in scenarios/wheel.scenarios.
#include "tests/app/eventtap/EventTapFixture.h"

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

class EventTapWheelRouting : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
    actions.animates = false;  // smoothness is exercised elsewhere: let rewritten ticks through
  }
};

// A speed preset turns each tick into an accelerated pixel scroll: the line delta is at least
// one, the fixed-point delta a tenth of the pixels, and fast ticks travel further.
TEST_F(EventTapWheelRouting, SpeedPresetScrollsWithDynamics) {
  PhysicalWheelSettings fast;
  fast.unifiedSpeed = WheelScrollSpeed::fast;
  DeviceIdentity a = deviceWithWheel("A", fast);
  engine->applyConfiguration(unanimatedConfiguration({}, {a}), {a}, std::nullopt);
  std::vector<int64_t> points;
  for (int i = 0; i < 4; ++i) {
    Event e = makeEvent(wheel(0, -1));
    auto out = host.eventSystem().injectHardwareEvent(e);
    host.advance(0.02);
    ASSERT_TRUE(out);
    const int64_t p = out->integerField(EventField::scrollWheelEventPointDeltaAxis1);
    EXPECT_LT(p, 0);
    EXPECT_LE(out->integerField(EventField::scrollWheelEventDeltaAxis1), -1);
    EXPECT_NEAR(out->doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1), static_cast<double>(p) / 10, 0.1);
    points.push_back(p);
  }
  EXPECT_LT(points.back(), points.front()) << "a burst of fast ticks accelerates";
}

// A Spaces swipe of the wheel plays on after the notch; once the engine is gone, the frames
// still scheduled post nothing.
TEST_F(EventTapWheelRouting, AnimatorFramesStopWithTheEngine) {
  auto chord = [](int leader, WheelInputDirection d, MappingAction a) {
    return mapping(leader, std::move(a), ButtonPressKind::single, controlID(d));
  };
  apply({chord(4, WheelInputDirection::verticalUp, MappingAction::missionControl(MissionControlAction::moveLeftSpace)),
         chord(4, WheelInputDirection::verticalDown, MappingAction::missionControl(MissionControlAction::moveRightSpace))});
  replay({down(0, 4), wheel(0.05, 1)});
  ASSERT_FALSE(actions.calls.empty());
  EXPECT_EQ(actions.calls.front(), "dockSwipe 1 1 -") << "a swipe towards the left Space";
  engine.reset();
  const size_t before = actions.calls.size();
  host.advance(1);
  EXPECT_EQ(actions.calls.size(), before);
}

}  // namespace corvane::eventtap_test
