#include "ActionsTestSupport.h"
#include "app/actions/WheelScrollAnimator.h"

namespace corvane::ActionsTest {
namespace {

using platform::EventField;

class AnimatorTest : public Fixture {
 protected:
  AnimatorTest() : animator(*executor) {}

  static platform::Event tick(double pointsVertical, platform::EventFlags flags = 0, double pointsHorizontal = 0) {
    platform::Event e(EventType::scrollWheel);
    e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, static_cast<int64_t>(pointsVertical));
    e.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, static_cast<int64_t>(pointsHorizontal));
    e.setFlags(flags);
    return e;
  }
  bool add(const platform::Event& e, ScrollExperienceSettings s = {}, WheelScrollOutputOptions o = {}) {
    return animator.addInput(e, s, o, host.clock().uptime());
  }
  std::vector<platform::Event> scrolls() const {
    std::vector<platform::Event> out;
    for (const auto& e : postedEvents())
      if (e.type() == EventType::scrollWheel) out.push_back(e);
    return out;
  }
  int64_t sum(EventField field) const {
    int64_t total = 0;
    for (const auto& e : scrolls()) total += e.integerField(field);
    return total;
  }
  static ScrollExperienceSettings trackpadLike() {
    ScrollExperienceSettings s;
    s.smoothness = WheelSmoothness::high;
    s.simulateTrackpad = true;
    return s;
  }

  WheelScrollAnimator animator;
};

TEST_F(AnimatorTest, FramesAddUpToTheRequestedDistanceWithoutPhases) {
  ASSERT_TRUE(add(tick(-40)));
  host.advance(0.05);
  ASSERT_TRUE(add(tick(-40)));
  host.advance(3);
  EXPECT_FALSE(animator.isAnimating());
  EXPECT_EQ(sum(EventField::scrollWheelEventPointDeltaAxis1), -80);
  EXPECT_GT(scrolls().size(), 3u) << "spread over several frames";
  for (const auto& e : scrolls()) {
    EXPECT_EQ(e.integerField(EventField::scrollWheelEventScrollPhase), 0);
    EXPECT_EQ(e.integerField(EventField::scrollWheelEventMomentumPhase), 0);
    EXPECT_EQ(e.integerField(EventField::scrollWheelEventPhaseFlag), 0);
    EXPECT_EQ(e.integerField(EventField::scrollWheelEventIsContinuous), 1);
  }
  // Line deltas carry their tenths: the lines add up to the pixels / 10.
  EXPECT_EQ(sum(EventField::scrollWheelEventDeltaAxis1), -8);
  EXPECT_TRUE(allMarked());
}

TEST_F(AnimatorTest, TrackpadSimulationPostsAPhasedGestureAndFinishesIt) {
  ASSERT_TRUE(add(tick(120), trackpadLike()));
  host.advance(3);
  const auto events = postedEvents();
  ASSERT_GE(events.size(), 6u);
  std::vector<int64_t> phases, momentum;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    if (e.type() != EventType::scrollWheel) continue;
    const auto phase = e.integerField(EventField::scrollWheelEventScrollPhase);
    phases.push_back(phase);
    momentum.push_back(e.integerField(EventField::scrollWheelEventMomentumPhase));
    if (phase != 0) {
      ASSERT_LT(i + 1, events.size());
      EXPECT_EQ(events[i + 1].integerField(EventField::eventType), 29);
      EXPECT_DOUBLE_EQ(events[i + 1].doubleField(EventField::gestureScrollY),
                       e.integerField(EventField::scrollWheelEventPointDeltaAxis1) * 1.67);
    }
  }
  EXPECT_EQ(phases.front(), 1);
  EXPECT_EQ(phases[phases.size() - 2], 128);
  EXPECT_EQ(phases.back(), 8);
  EXPECT_EQ(momentum[momentum.size() - 3], 3);
  EXPECT_EQ(sum(EventField::scrollWheelEventPointDeltaAxis1), 120);
}

TEST_F(AnimatorTest, AReversingTickStopsTheAnimationAndDropsItsOwnDistance) {
  ASSERT_TRUE(add(tick(100)));
  host.advance(0.02);
  const int64_t before = sum(EventField::scrollWheelEventPointDeltaAxis1);
  EXPECT_TRUE(add(tick(-100)));
  EXPECT_FALSE(animator.isAnimating());
  host.advance(2);
  EXPECT_EQ(sum(EventField::scrollWheelEventPointDeltaAxis1), before);
}

TEST_F(AnimatorTest, RefusedInputsLeaveTheCallerToHandleTheEvent) {
  ScrollExperienceSettings off;
  off.smoothness = WheelSmoothness::off;
  WheelScrollOutputOptions wheelZoom;
  wheelZoom.wheelZoom = true;
  ASSERT_TRUE(add(tick(30)));
  EXPECT_FALSE(add(tick(0)));
  EXPECT_TRUE(animator.isAnimating()) << "an input without distance leaves the animation alone";
  EXPECT_FALSE(add(tick(30), off));
  EXPECT_FALSE(animator.isAnimating());
  EXPECT_FALSE(add(tick(30), {}, wheelZoom));
  EXPECT_FALSE(animator.addInput(tick(30), {}, {}, std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(AnimatorTest, AChangedModifierEndsTheRunningGestureFirst) {
  ASSERT_TRUE(add(tick(120), trackpadLike()));
  host.advance(0.05);
  clear();
  ASSERT_TRUE(add(tick(120, kShift), trackpadLike()));
  const auto events = scrolls();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.back().integerField(EventField::scrollWheelEventScrollPhase), 8);
  EXPECT_EQ(events.back().flags() & 0x9E0000, 0u) << "ended under the previous modifiers";
  host.advance(0.02);
  EXPECT_EQ(scrolls().back().flags() & 0x9E0000, kShift);
}

TEST_F(AnimatorTest, ZoomModePostsMagnificationInsteadOfScrolls) {
  WheelScrollOutputOptions zoom;
  zoom.magnification = true;
  executor->contentMagnificationTarget = [] { return std::optional<std::string>("com.example.Editor"); };
  ASSERT_TRUE(add(tick(80), {}, zoom));
  host.advance(2);
  EXPECT_TRUE(scrolls().empty());
  const auto events = postedEvents();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().integerField(EventField::gestureHIDType), 8);
  EXPECT_EQ(events.front().integerField(EventField::gesturePhase), 1);
  EXPECT_EQ(events.back().integerField(EventField::gesturePhase), 4);
  double total = 0;
  for (const auto& e : events) total += e.doubleField(EventField::gestureZoomValue);
  EXPECT_DOUBLE_EQ(total, 80.0 / 800);
}

TEST_F(AnimatorTest, ANewAnimationOnAnotherDisplayReplacesTheFrameDriver) {
  sim::SimDisplay second;
  second.id = 2;
  second.bounds = Rect{1512, 0, 1920, 1080};
  second.builtin = false;
  host.displays().addDisplay(second);
  ASSERT_TRUE(add(tick(30)));
  EXPECT_EQ(animator.displayID(), std::optional<platform::DisplayID>(1));
  host.advance(2);
  host.eventSystem().warpCursor(Point{2000, 500});
  ASSERT_TRUE(add(tick(30)));
  EXPECT_EQ(animator.displayID(), std::optional<platform::DisplayID>(2));
  host.advance(2);
  EXPECT_EQ(sum(EventField::scrollWheelEventPointDeltaAxis1), 60);
}

}  // namespace
}  // namespace corvane::ActionsTest
