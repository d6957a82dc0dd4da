// The wheel path's routing and output: direction and attribution, mapped scroll directions with
// fractional carry, speed presets and held-button wheel presets through the accelerated
// scrolling, and wheel chords carried out as native gestures.
#include "core/config/ModifierWheelPresets.h"
#include "core/input/MouseGestureSlots.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapWheelRouting : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
    actions.animates = false;  // smoothness is exercised elsewhere: let rewritten ticks through
  }
  // Injects one tick of `lines` (vertical, or horizontal) with `flags`; the delivered event or
  // none when swallowed.
  std::optional<Event> tick(int64_t lines, bool horizontal = false, platform::EventFlags flags = 0) {
    Input in = horizontal ? wheel(0, 0, lines) : wheel(0, lines);
    Event e = makeEvent(in);
    // A plain tilt tick: lines only (high-resolution horizontal points gather before firing).
    if (horizontal) e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, 0);
    e.setFlags(flags);
    auto out = host.eventSystem().injectHardwareEvent(e);
    host.advance(0.2);
    return out;
  }
  static MouseMapping wheelMapping(WheelInputDirection d, MappingAction a, ModifierSet m = {}) {
    return mapping(controlID(d), std::move(a), ButtonPressKind::single, std::nullopt, m);
  }
  static MouseMapping chord(int leader, WheelInputDirection d, MappingAction a) {
    return mapping(leader, std::move(a), ButtonPressKind::single, controlID(d));
  }
};

TEST_F(EventTapWheelRouting, DirectionAttributionAndPassing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int64_t lines;
    bool horizontal;
    platform::EventFlags flags;
    bool reaches;
    std::vector<std::string> performed;
    const char* code;
  };
  const MappingAction up = MappingAction::musicControl(MusicControlAction::next);
  const MappingAction left = MappingAction::musicControl(MusicControlAction::previous);
  const Case cases[] = {
      {"a mapped notch fires and is swallowed", [] {}, 1, false, 0, false,
       {"perform single musicControl " + makeDevice("A").id()}, "ROUTING_MATCHED"},
      {"natural scrolling: the same physical movement fires the same mapping",
       [&] { host.eventSystem().setNaturalScrolling(true); }, -1, false, 0, false,
       {"perform single musicControl " + makeDevice("A").id()}, "ROUTING_MATCHED"},
      {"Shift held with nothing mapped passes", [] {}, 1, false, 0x20000, true, {}, "ROUTING_PASS_THROUGH"},
      {"horizontal tick falls back to the tilt mapping (103)", [] {}, 1, true, 0, false,
       {"perform single musicControl " + makeDevice("A").id()}, "ROUTING_MATCHED"},
      {"a calibrated thumb wheel swaps left and right (104)",
       [&] {
         DeviceIdentity a = makeDevice("A");
         a.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft;
         config.devices = {a};
         engine->applyConfiguration(config, {a}, std::nullopt);
       },
       1, true, 0, false, {"perform single keyboardShortcut " + makeDevice("A").id()}, "ROUTING_MATCHED"},
      {"under thumb-wheel calibration the horizontal tick is swallowed",
       [&] { engine->setThumbWheelCalibrationDeviceID(makeDevice("A").id()); }, 1, true, 0, false, {}, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    actions.calls.clear();
    diagnostics.codes.clear();
    host.eventSystem().setNaturalScrolling(false);
    engine->setThumbWheelCalibrationDeviceID(std::nullopt);
    apply({wheelMapping(WheelInputDirection::verticalUp, up), mapping(103, left), mapping(104, shortcutAction())});
    k.arrange();
    EXPECT_EQ(tick(k.lines, k.horizontal, k.flags).has_value(), k.reaches);
    EXPECT_EQ(actions.calls, k.performed);
    if (k.code != nullptr) {
      EXPECT_EQ(count(k.code), 1u);
    } else {
      EXPECT_TRUE(diagnostics.codes.empty());
    }
  }
}

TEST_F(EventTapWheelRouting, AZeroTickIsUnresolvedAndPasses) {
  apply({});
  Event e = makeEvent(wheel(0, 0));
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(e).has_value());
  EXPECT_EQ(count("INPUT_SOURCE_UNRESOLVED"), 1u);
}

// A mapped direction rewrites the tick; a linear gain below 1 carries its fractions between
// ticks per mapping and device, so slow scrolling is not lost.
TEST_F(EventTapWheelRouting, MappedDirectionsRewriteWithFractionalCarry) {
  ScrollSpec half = ScrollSpec::make(ScrollDirection::down, ScrollMode::linear, {}, 0, -1,
                                     ScrollBehavior::verticalAndHorizontal, ScrollInputMode::mouse, 1, false);
  apply({wheelMapping(WheelInputDirection::verticalUp, MappingAction::configuredScroll(half)),
         wheelMapping(WheelInputDirection::verticalDown, MappingAction::scroll(ScrollDirection::left))});
  std::vector<int64_t> lines;
  for (int i = 0; i < 4; ++i) {
    auto out = tick(1);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->integerField(EventField::scrollWheelEventPointDeltaAxis1), -5) << "ten points at half gain";
    lines.push_back(out->integerField(EventField::scrollWheelEventDeltaAxis1));
  }
  EXPECT_EQ(lines, (std::vector<int64_t>{0, -1, 0, -1}));
  // Down mapped to left: the tick moves to the horizontal axis, positive for left.
  auto out = tick(-2);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis1), 0);
  EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis2), 2);
  EXPECT_EQ(out->integerField(EventField::scrollWheelEventPointDeltaAxis2), 20);
}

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

// A held button whose wheel chords carry the quick preset scrolls in quick mode instead of
// running the chord actions; releasing the button is swallowed.
TEST_F(EventTapWheelRouting, HeldButtonWheelPresetScrollsInItsMode) {
  const auto quick = mouse_scroll_preset::actions(MouseScrollPreset::quick);
  ASSERT_EQ(quick.size(), 2u);
  apply({chord(4, WheelInputDirection::verticalUp, quick[0]), chord(4, WheelInputDirection::verticalDown, quick[1])});
  actions.animates = true;
  EXPECT_EQ(replay({down(0, 4), wheel(0.05, 1), up(0.3, 4)}), (std::vector{false, false, false}));
  ASSERT_EQ(actions.smoothed.size(), 1u);
  EXPECT_EQ(actions.smoothed[0].mode, WheelScrollInputMode::quick);
  EXPECT_TRUE(actions.calls.empty());
}

// Native wheel gestures while the leader is held: an application-navigation pair steps the
// switcher once per ten units of wheel travel (began, then changed) and commits on release;
// pinch zoom takes one zoom step per notch in the mapping's sense.
TEST_F(EventTapWheelRouting, NativeWheelGesturesFollowTheHeldLeader) {
  MouseMapping previous =
      chord(4, WheelInputDirection::verticalUp, MappingAction::applicationSwitcher(ApplicationSwitcherAction::previousApplication));
  MouseMapping next =
      chord(4, WheelInputDirection::verticalDown, MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication));
  previous.heldScrollMode = next.heldScrollMode = HeldScrollMode::applicationNavigation;
  apply({previous, next, chord(5, WheelInputDirection::verticalUp, MappingAction::zoom(ZoomAction::pinchZoomIn)),
         chord(5, WheelInputDirection::verticalDown, MappingAction::zoom(ZoomAction::pinchZoomOut))});
  replay({down(0, 4), wheel(0.05, -1), wheel(0.3, -1), up(0.6, 4)});
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"switcher 1", "switcher 2", "switcher 4"}));
  EXPECT_FALSE(engine->hasNativeWheelGesture());
  actions.calls.clear();
  start = host.clock().uptime();
  replay({down(0, 5), wheel(0.05, 1), wheel(0.3, -1), up(0.6, 5)});
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"zoomStep +", "zoomStep -"}));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// A modifier wheel preset: Shift with the wheel scrolls sideways through the accelerated
// scrolling, and the output carries no Shift (the preset's effect replaces the modifier).
TEST_F(EventTapWheelRouting, ModifierWheelPresetRoutesThroughTheDynamics) {
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern preset" : "legacy preset");
    auto state = ModifierWheelPresetState::make(ModifierWheelPresetTrigger::modifier(ModifierSet::shift), 1.0, false,
                                                VariableWheelSpeedMode::accelerated);
    engine->applyConfiguration(unanimatedConfiguration(ModifierWheelPresetRules::makeMappings(
                                   ModifierWheelPresetKind::horizontal, state.trigger, state, modern)),
                               {makeDevice("A")}, std::nullopt);
    auto out = tick(-1, false, 0x20000);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->integerField(EventField::scrollWheelEventDeltaAxis1), 0);
    EXPECT_LT(out->integerField(EventField::scrollWheelEventDeltaAxis2), 0) << "wheel down scrolls right";
    EXPECT_EQ(out->flags() & 0x20000, 0u);
  }
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// A Spaces swipe of the wheel plays on after the notch; once the engine is gone, the frames
// still scheduled post nothing.
TEST_F(EventTapWheelRouting, AnimatorFramesStopWithTheEngine) {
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
