// Canvas pan and motion scroll.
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
  std::vector<EventTapEngine::MotionScrollFeedback> feedback;
  engine->onMotionScrollFeedback = [&](auto f) { feedback.push_back(f); };
  apply({mapping(3, MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection)))});
  auto reached = replay({down(0, 3, {100, 100}), dragged(0.05, 3, {100, 130}), up(0.1, 3, {100, 130})});
  EXPECT_EQ(reached, (std::vector{false, false, false}));
  EXPECT_FALSE(actions.scrollFrames.empty());
  EXPECT_FALSE(engine->hasMotionScroll());
  EXPECT_EQ(feedback, (std::vector{EventTapEngine::MotionScrollFeedback::began, EventTapEngine::MotionScrollFeedback::ended}));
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
  std::vector<EventTapEngine::MotionScrollFeedback> feedback;
  engine->onMotionScrollFeedback = [&](auto f) { feedback.push_back(f); };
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
  EXPECT_EQ(feedback, (std::vector{EventTapEngine::MotionScrollFeedback::began, EventTapEngine::MotionScrollFeedback::ended}));
  EXPECT_TRUE(host.eventSystem().injectHardwareEvent(makeEvent(down(0.3, 1))));
}

}  // namespace corvane::eventtap_test
