#include "app/windows/WindowFrameTransition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/windows/WindowLiveTransition.h"
#include "tests/app/windows/FakeWindowFrames.h"

namespace corvane {
namespace window_frame_transition_test {

using testing::FakeWindowFrames;
using windowports::WindowActionResult;

struct WindowFrameTransitionTest : ::testing::Test {
  FakeWindowFrames desk;
  bool reduceMotion = false;
  std::vector<double> waits;
  WindowFrameTransition transition{[this] { return desk.clock; },
                                   [this](double s) {
                                     waits.push_back(s);
                                     desk.clock += s;
                                   },
                                   [this] { return reduceMotion; }};
  const Rect from{0, 0, 400, 300};
  const Rect to{100, 50, 600, 500};

  void SetUp() override { desk.windows[1] = {from}; }
  bool animateOne(std::optional<double> duration, std::function<bool()> isCurrent = [] { return true; }) {
    return transition.animate({{FakeWindowFrames::target(1), to}}, desk.environment(), duration, false, isCurrent);
  }
};

TEST_F(WindowFrameTransitionTest, StepsFollowTheDurationAndEndOnTheTarget) {
  struct Case {
    std::optional<double> duration;
    int sets;
  };
  const Case cases[] = {{0.18, 11}, {0.3, 18}, {0.01, 1}, {0.5, 18}, {std::nullopt, 11}, {-1.0, 1},
                        {std::numeric_limits<double>::quiet_NaN(), 11}};
  for (const auto& c : cases) {
    desk.windows[1].frame = from;
    desk.sets.clear();
    EXPECT_TRUE(animateOne(c.duration));
    EXPECT_EQ(desk.setsOf(1), c.sets) << (c.duration ? *c.duration : -99);
    EXPECT_EQ(desk.sets.back().second, to);
  }
}

TEST_F(WindowFrameTransitionTest, NoAnimationWhenCloseToTheTargetOrMotionIsReduced) {
  desk.windows[1].frame = Rect(100.5, 50, 600, 500.8);
  EXPECT_TRUE(animateOne(0.2));
  EXPECT_EQ(desk.setsOf(1), 1);

  desk.windows[1].frame = from;
  desk.sets.clear();
  reduceMotion = true;
  EXPECT_TRUE(animateOne(0.2));
  EXPECT_EQ(desk.setsOf(1), 1);
  EXPECT_TRUE(waits.empty());
}

TEST_F(WindowFrameTransitionTest, TheDirectPathChecksWhereTheWindowEnded) {
  // Reduced motion sets the frame directly; a window held by its minimum size, or one that
  // acknowledges a move it does not make, must not count as placed.
  reduceMotion = true;
  desk.windows[1].minimumSize = {700, 300};
  EXPECT_FALSE(animateOne(0.2));

  desk.windows[1] = {from};
  desk.windows[1].movable = false;
  EXPECT_FALSE(animateOne(0.2));

  // A group accepts a window left larger than its slot.
  desk.windows[1] = {from};
  desk.windows[1].minimumSize = {700, 300};
  EXPECT_TRUE(transition.animate({{FakeWindowFrames::target(1), to}}, desk.environment(), 0.0, true, [] { return true; }));
}

TEST_F(WindowFrameTransitionTest, AnUnreadableSingleWindowIsSetOnceAndTakenAtItsWord) {
  desk.windows[1].readable = false;
  EXPECT_TRUE(animateOne(0.2));
  EXPECT_EQ(desk.setsOf(1), 1);
  EXPECT_EQ(desk.arrangementWaits, 0);
}

TEST_F(WindowFrameTransitionTest, AMinimumSizeFailsASingleWindowButNotAGroup) {
  desk.windows[1].minimumSize = {700, 300};
  EXPECT_FALSE(animateOne(0.2));
  desk.windows[1] = {from};
  desk.windows[1].minimumSize = {700, 300};
  desk.windows[2] = {Rect(800, 0, 300, 300)};
  EXPECT_TRUE(transition.animate({{FakeWindowFrames::target(1), to}, {FakeWindowFrames::target(2), Rect(700, 0, 400, 500)}},
                                 desk.environment(), 0.2, true, [] { return true; }));
}

TEST_F(WindowFrameTransitionTest, ASlowWindowJumpsAndStaysSlowForFifteenSeconds) {
  desk.windows[1].setCost = 0.05;
  EXPECT_TRUE(animateOne(0.3));
  EXPECT_EQ(desk.setsOf(1), 2);  // the first step was slow, the second jumps to the target
  ASSERT_TRUE(transition.slowWindow);
  EXPECT_TRUE(transition.isRecentlySlow(FakeWindowFrames::target(1).id));

  desk.windows[1].frame = from;
  desk.sets.clear();
  EXPECT_TRUE(animateOne(0.3));
  EXPECT_EQ(desk.setsOf(1), 1);

  desk.clock += 16;
  desk.windows[1] = {from};
  desk.sets.clear();
  EXPECT_TRUE(animateOne(0.3));
  EXPECT_EQ(desk.setsOf(1), 18);
}

TEST_F(WindowFrameTransitionTest, AStaleCommandStopsBeforeTheNextFrame) {
  int asked = 0;
  EXPECT_FALSE(animateOne(0.3, [&] { return desk.sets.size() < 3 || ++asked < 0; }));
  EXPECT_EQ(desk.setsOf(1), 3);
  EXPECT_FALSE(transition.animate({}, desk.environment(), 0.2, false, [] { return true; }));
  EXPECT_FALSE(transition.animate({{FakeWindowFrames::target(1), Rect(0, 0, 0, 10)}}, desk.environment(), 0.2, false,
                                  [] { return true; }));
}

// The live transition: one budget for every change of one command.
struct EngineLike {
  windowports::WindowFrameEnvironment environment;
  std::function<bool(const windowports::WindowFramePairs&)> group;
};

TEST_F(WindowFrameTransitionTest, LiveTransitionSharesOneBudgetAndPutsTheEngineBack) {
  desk.windows[2] = {Rect(800, 0, 300, 300)};
  EngineLike engine{desk.environment(), nullptr};
  auto original = engine.environment.setFrame;
  const auto result = window_live_transition::run<windowports::WindowFrameEnvironment, WindowActionResult>(
      &transition, engine.environment, engine.group, 0.25, [] { return true; }, [&] {
        EXPECT_TRUE(engine.environment.setFrame(FakeWindowFrames::target(1), to));
        EXPECT_TRUE(engine.environment.setFrame(FakeWindowFrames::target(2), Rect(700, 0, 400, 500)));
        return WindowActionResult::applied;
      });
  EXPECT_EQ(result, WindowActionResult::applied);
  EXPECT_EQ(desk.setsOf(1), 15);  // 60 × 0.25
  EXPECT_EQ(desk.setsOf(2), 1);   // the budget is spent: set at once
  EXPECT_FALSE(engine.group);
  desk.sets.clear();
  engine.environment.setFrame(FakeWindowFrames::target(1), from);
  EXPECT_EQ(desk.setsOf(1), 1);

  // Duration 0 leaves the engine alone.
  window_live_transition::run<windowports::WindowFrameEnvironment, WindowActionResult>(
      &transition, engine.environment, engine.group, 0.0, [] { return true; }, [&] {
        engine.environment.setFrame(FakeWindowFrames::target(1), to);
        return WindowActionResult::applied;
      });
  EXPECT_EQ(desk.setsOf(1), 2);
}

TEST_F(WindowFrameTransitionTest, LiveTransitionSkipsTheWaitAfterASlowWindowOnce) {
  desk.windows[1].setCost = 0.05;
  EngineLike engine{desk.environment(), nullptr};
  window_live_transition::run<windowports::WindowFrameEnvironment, WindowActionResult>(
      &transition, engine.environment, engine.group, std::nullopt, [] { return true; }, [&] {
        engine.environment.setFrame(FakeWindowFrames::target(1), to);
        engine.environment.waitForArrangement();
        engine.environment.waitForArrangement();
        EXPECT_TRUE(engine.group({{FakeWindowFrames::target(1), from}}));
        return WindowActionResult::applied;
      });
  EXPECT_EQ(desk.arrangementWaits, 1);
  EXPECT_DOUBLE_EQ(window_live_transition::normalizedDuration(0.5), 0.3);
  EXPECT_DOUBLE_EQ(window_live_transition::normalizedDuration(std::numeric_limits<double>::infinity()), 0.18);
}

}  // namespace window_frame_transition_test
}  // namespace corvane
