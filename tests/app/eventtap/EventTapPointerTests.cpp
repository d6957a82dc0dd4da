// Canvas pan and motion scroll.
#include "core/input/MouseGestureSlots.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapPointer : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
  }
};

TEST_F(EventTapPointer, CanvasPanImitatesTheFrontApplicationsOwnPan) {
  struct Case {
    std::optional<std::string> bundle;
    std::string strategy;
  };
  for (const auto& c : {Case{std::nullopt, "space"}, Case{"com.figma.Desktop", "middle"}}) {
    SCOPED_TRACE(c.strategy);
    actions.calls.clear();
    apply({mapping(3, MappingAction::canvasPan())}, {makeDevice("A")}, c.bundle);
    start = host.clock().uptime();
    auto reached = replay({down(0, 3, {100, 100}), dragged(0.05, 3, {120, 110}), dragged(0.1, 3, {140, 120}),
                           up(0.15, 3, {140, 120})});
    EXPECT_EQ(reached, (std::vector{false, false, false, false}));
    const std::string s = c.strategy;
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"panBegin " + s + " 100,100", "panDrag " + s + " 120,110",
                                                       "panDrag " + s + " 140,120", "panEnd " + s + " 140,120"}));
    EXPECT_FALSE(engine->hasCanvasPan());
    EXPECT_FALSE(engine->pointerMotionConsumers().contains(PointerMotionObservationDemand::Consumer::canvasPan));
  }
}

TEST_F(EventTapPointer, CanvasPanWithoutMotionPostsNothing) {
  apply({mapping(3, MappingAction::canvasPan())});
  EXPECT_EQ(replay({down(0, 3), up(0.05, 3)}), (std::vector{false, false}));
  EXPECT_TRUE(actions.calls.empty());
}

TEST_F(EventTapPointer, MotionScrollFollowsThePointerWhileHeld) {
  std::vector<MotionScrollFeedbackEvent::Kind> feedback;
  engine->onMotionScrollFeedback = [&](const MotionScrollFeedbackEvent& f) { feedback.push_back(f.kind); };
  apply({mapping(3, MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection)))});
  auto reached = replay({down(0, 3, {100, 100}), dragged(0.05, 3, {100, 130}), up(0.1, 3, {100, 130})});
  EXPECT_EQ(reached, (std::vector{false, false, false}));
  EXPECT_FALSE(actions.scrollFrames.empty());
  EXPECT_FALSE(engine->hasMotionScroll());
  EXPECT_EQ(feedback, (std::vector{MotionScrollFeedbackEvent::Kind::began, MotionScrollFeedbackEvent::Kind::ended}));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapPointer, ContinuousAndSteppingDragsFollowThePointerUntilRelease) {
  struct Case {
    const char* name;
    MappingAction action;
    std::vector<std::string> calls;
  };
  std::vector<Case> cases = {
      {"pinch zoom", MappingAction::zoom(ZoomAction::pinchZoomIn), {"zoom 1", "zoom 2", "zoom 4"}},
      {"application switcher",
       MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication),
       {"switcher 1", "switcher 2", "switcher 4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actions.calls.clear();
    apply({mapping(3, c.action, ButtonPressKind::dragRight)});
    start = host.clock().uptime();
    auto reached = replay({down(0, 3, {100, 100}), dragged(0.05, 3, {110, 100}), dragged(0.5, 3, {300, 100}),
                           up(0.6, 3, {300, 100})});
    EXPECT_EQ(reached, (std::vector{false, false, false, false}));
    std::vector<std::string> phases;
    for (const auto& call : actions.calls) phases.push_back(call.substr(0, call.find(' ', call.find(' ') + 1)));
    EXPECT_EQ(phases, c.calls);
  }
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

TEST_F(EventTapPointer, ReleasedWithoutMotionTheScrollLatchesUntilTheNextPress) {
  std::vector<MotionScrollFeedbackEvent::Kind> feedback;
  engine->onMotionScrollFeedback = [&](const MotionScrollFeedbackEvent& f) { feedback.push_back(f.kind); };
  apply({mapping(3, MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection)))});
  EXPECT_EQ(replay({down(0, 3, {100, 100}), up(0.05, 3, {100, 100})}), (std::vector{false, false}));
  EXPECT_TRUE(engine->hasMotionScroll());
  ASSERT_TRUE(engine->isPointerMotionObserved());
  Event moved(EventType::mouseMoved);
  moved.setLocation({100, 140});
  EXPECT_FALSE(host.eventSystem().injectHardwareEvent(moved)) << "a latched scroll takes the pointer's motion";
  EXPECT_FALSE(actions.scrollFrames.empty());
  // The next press of the device only turns the scroll off; its release is swallowed too.
  EXPECT_EQ(replay({down(0.2, 1), up(0.25, 1)}), (std::vector{false, false}));
  EXPECT_FALSE(engine->hasMotionScroll());
  EXPECT_FALSE(engine->isPointerMotionObserved());
  EXPECT_EQ(feedback, (std::vector{MotionScrollFeedbackEvent::Kind::began, MotionScrollFeedbackEvent::Kind::ended}));
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(makeEvent(down(0.3, 1))));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// Drags of the Spaces navigation set become a dock swipe that follows the pointer while the
// pointer stays frozen where the drag began; the release ends the swipe and gives the pointer
// back at its origin. Drags of the pan preset feed the pointer pan: whole pixels at the origin.
TEST_F(EventTapPointer, DockMotionAndPanPresetDragsDriveTheirAnimators) {
  const auto navigation = mouse_drag_preset::actions(MouseDragPreset::windowNavigation);
  const auto pan = mouse_drag_preset::actions(MouseDragPreset::panAndScroll);
  auto dragSet = [](const std::vector<MappingAction>& a) {
    return std::vector<MouseMapping>{mapping(3, a[1], ButtonPressKind::dragLeft),
                                     mapping(3, a[2], ButtonPressKind::dragRight),
                                     mapping(3, a[3], ButtonPressKind::dragUp),
                                     mapping(3, a[4], ButtonPressKind::dragDown)};
  };

  apply(dragSet(navigation));
  host.eventSystem().warpCursor({100, 100});
  auto reached = replay({down(0, 3, {100, 100}), dragged(0.05, 3, {130, 102}), dragged(0.1, 3, {160, 104})});
  EXPECT_EQ(reached, (std::vector{false, false, false}));
  EXPECT_TRUE(engine->hasDirectionalDrag());
  ASSERT_FALSE(actions.calls.empty());
  EXPECT_EQ(actions.calls.front().rfind("dockSwipe 1 1", 0), 0u) << actions.calls.front();
  EXPECT_EQ(replay({up(0.15, 3, {160, 104})}), (std::vector{false}));
  EXPECT_FALSE(engine->hasDirectionalDrag());
  EXPECT_NE(std::find_if(actions.calls.begin(), actions.calls.end(),
                         [](const std::string& c) { return c.rfind("dockSwipe 1 4", 0) == 0; }),
            actions.calls.end());
  EXPECT_EQ(host.eventSystem().cursorPosition(), (Point{130, 102})) << "the pointer returns to the drag's origin";

  actions.calls.clear();
  apply(dragSet(pan));
  start = host.clock().uptime();
  replay({down(0, 3, {100, 100}), dragged(0.05, 3, {100, 130}), dragged(0.1, 3, {100, 160})});
  host.advance(0.3);
  replay({up(0.5, 3, {100, 160})});
  host.advance(1);
  ASSERT_FALSE(actions.panFrames.empty());
  int64_t vertical = 0;
  for (const auto& f : actions.panFrames) vertical += f.vertical;
  EXPECT_EQ(vertical, 60) << "natural panning: the content follows the pointer, in whole pixels";
  EXPECT_EQ(actions.panFrames.front().phase, EventTapEngine::kPhaseBegan);
  EXPECT_EQ(actions.panOrigin, (Point{100, 130}));
  EXPECT_EQ(actions.panInverted, std::optional<bool>(true)) << "the frames say the pan is inverted from the device";

  // Natural scrolling off: the content moves against the pointer and the frames say so.
  host.defaults().standard().set("com.apple.swipescrolldirection", false);
  actions.panFrames.clear();
  actions.panInverted.reset();
  start = host.clock().uptime();
  replay({down(0, 3, {100, 100}), dragged(0.05, 3, {100, 130}), dragged(0.1, 3, {100, 160})});
  host.advance(0.3);
  replay({up(0.5, 3, {100, 160})});
  host.advance(1);
  vertical = 0;
  for (const auto& f : actions.panFrames) vertical += f.vertical;
  EXPECT_EQ(vertical, -60);
  EXPECT_EQ(actions.panInverted, std::optional<bool>(false));
}

}  // namespace corvane::eventtap_test

namespace corvane::eventtap_test {

// With a gesture observer installed the pointer is never frozen: the dock swipe still runs, the
// cursor is left where it is.
TEST_F(EventTapPointer, AGestureObserverKeepsThePointerFree) {
  engine->nativeGestureObserver = [](const MappingAction&, double, double, int64_t) {};
  const auto navigation = mouse_drag_preset::actions(MouseDragPreset::windowNavigation);
  apply({mapping(3, navigation[1], ButtonPressKind::dragLeft), mapping(3, navigation[2], ButtonPressKind::dragRight),
         mapping(3, navigation[3], ButtonPressKind::dragUp), mapping(3, navigation[4], ButtonPressKind::dragDown)});
  host.eventSystem().warpCursor({100, 100});
  replay({down(0, 3, {100, 100}), dragged(0.05, 3, {130, 102}), dragged(0.1, 3, {160, 104}), up(0.15, 3, {160, 104})});
  EXPECT_FALSE(actions.calls.empty());
  EXPECT_EQ(host.eventSystem().cursorPosition(), (Point{100, 100}));
}

}  // namespace corvane::eventtap_test
