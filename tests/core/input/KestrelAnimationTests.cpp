#include <gtest/gtest.h>

#include <cmath>

#include "core/input/KestrelAnimations.h"

namespace corvane {
namespace {

TEST(KestrelDockSwipeAnimation, AWholeSwipe) {
  for (double direction : {1.0, -1.0}) {
    KestrelDockSwipeAnimation a;
    const double frame = 1.0 / 60;
    a.start(direction, 10.0, frame);
    std::vector<KestrelDockSwipeAnimation::Frame> frames;
    for (int i = 0; i < 20 && a.isRunning(); ++i) {
      if (auto f = a.sample(10.0 + i * frame)) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames[0].phase, 1);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(frames[i].phase, 2);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(frames[i].progress, direction * (i + 1) / 11.0, 1e-12);
    EXPECT_EQ(frames[11].phase, 4);
    EXPECT_NEAR(frames[11].progress, direction, 1e-12);
    EXPECT_NEAR(frames[11].velocity, direction * 100 / 11.0, 1e-9);
    EXPECT_FALSE(a.isRunning());
  }
}

TEST(KestrelDockSwipeAnimation, InvalidStartsOrderAndCancel) {
  KestrelDockSwipeAnimation a;
  for (auto [direction, time, interval] : std::initializer_list<std::array<double, 3>>{
           {0, 1, 1.0 / 60}, {std::nan(""), 1, 1.0 / 60}, {1, INFINITY, 1.0 / 60}, {1, 1, 0}}) {
    a.start(direction, time, interval);
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(a.sample(1.0), std::nullopt);
  }
  a.start(1, 5.0, 1.0 / 60);
  EXPECT_EQ(a.cancel(), std::nullopt);
  a.start(1, 5.0, 1.0 / 60);
  a.sample(5.0);
  auto second = a.sample(5.0 + 1.0 / 60);
  EXPECT_EQ(a.sample(5.0), std::nullopt);  // earlier than the last sample
  auto cancelled = a.cancel();
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->phase, 8);
  EXPECT_EQ(cancelled->progress, second->progress);
  EXPECT_NEAR(cancelled->velocity, 100.0 / 11, 1e-9);
  EXPECT_FALSE(a.isRunning());
}

TEST(KestrelTouchAnimation, LinearFramesThenEnded) {
  KestrelTouchAnimation t;
  const double frame = 1.0 / 60;
  t.add({100, 0}, 0.0, 0.05, KestrelTouchAnimation::Curve::linear, frame);
  std::vector<KestrelTouchAnimation::Frame> frames;
  for (int i = 0; i < 6 && t.isRunning(); ++i) {
    if (auto f = t.sample(i * frame)) frames.push_back(*f);
  }
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].phase, 1);
  EXPECT_EQ(frames[1].phase, 2);
  EXPECT_EQ(frames[2].phase, 2);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(frames[i].delta.vertical, 100.0 / 3, 1e-9);
    sum += frames[i].delta.vertical;
  }
  EXPECT_NEAR(sum, 100, 1e-9);
  EXPECT_EQ(frames[3], (KestrelTouchAnimation::Frame{{}, 4}));
  EXPECT_FALSE(t.isRunning());
}

TEST(KestrelTouchAnimation, ReplanCarriesTheRestAndKeepsBegan) {
  KestrelTouchAnimation t;
  const double frame = 1.0 / 60;
  t.add({90, 0}, 0.0, 0.05, KestrelTouchAnimation::Curve::linear, frame);
  auto first = t.sample(0.0);
  ASSERT_EQ(first->phase, 1);
  t.add({30, 0}, frame, 0.05, KestrelTouchAnimation::Curve::linear, frame);
  auto next = t.sample(frame);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->phase, 2);
  EXPECT_NEAR(next->delta.vertical, 90.0 / 3, 1e-9);  // (90 - 30 + 30) over three frames
  EXPECT_EQ(t.cancel(), (KestrelTouchAnimation::Frame{{}, 8}));
  EXPECT_EQ(t.cancel(), std::nullopt);
}

TEST(KestrelTouchAnimation, TinyMotionNeverEndsWithoutABegin) {
  KestrelTouchAnimation t;
  t.add({1e-7, -1e-7}, 0.0, 0.05, KestrelTouchAnimation::Curve::touch, 1.0 / 60);
  EXPECT_FALSE(t.isRunning());

  // A delta large enough to be added but whose frames all stay below the threshold.
  t.add({2e-6, 0}, 0.0, 0.25, KestrelTouchAnimation::Curve::touch, 1.0 / 60);
  ASSERT_TRUE(t.isRunning());
  for (int i = 0; i < 40 && t.isRunning(); ++i) {
    auto f = t.sample(i / 60.0);
    EXPECT_EQ(f, std::nullopt) << "frame " << i;
  }
  EXPECT_FALSE(t.isRunning());
}

TEST(KestrelDragPolicy, ProgressAndSpaceNavigation) {
  EXPECT_NEAR(KestrelDragPolicy::progress(-100, 0, true, 1377, 900, 3), 100 * 1.5 / 1440, 1e-15);
  EXPECT_NEAR(KestrelDragPolicy::progress(-100, 0, true, 1377, 900, 1), 100 * 2.0 / 1440, 1e-15);
  EXPECT_EQ(KestrelDragPolicy::progress(-100, 0, true, 0, 900, 3), 0);
  EXPECT_EQ(KestrelDragPolicy::progress(0, 45, false, 100, 900, 3), 0.05);
  EXPECT_EQ(KestrelDragPolicy::progress(NAN, 45, false, 100, 900, 3), 0);

  using K = ButtonPressKind;
  using M = MissionControlAction;
  std::map<K, MappingAction> set{{K::dragLeft, MappingAction::missionControl(M::moveLeftSpace)},
                                 {K::dragRight, MappingAction::missionControl(M::moveRightSpace)},
                                 {K::dragUp, MappingAction::missionControl(M::missionControl)},
                                 {K::dragDown, MappingAction::missionControl(M::applicationWindows)}};
  EXPECT_TRUE(KestrelDragPolicy::isSpaceNavigation(set));
  auto windows = MappingAction::missionControl(M::applicationWindows);
  EXPECT_FALSE(KestrelDragPolicy::usesNativeSpaceNavigation(set, windows, false));
  EXPECT_TRUE(KestrelDragPolicy::usesNativeSpaceNavigation(set, windows, true));
  EXPECT_TRUE(KestrelDragPolicy::usesNativeSpaceNavigation(set, MappingAction::missionControl(M::moveLeftSpace), false));
  auto missing = set;
  missing.erase(K::dragDown);
  EXPECT_FALSE(KestrelDragPolicy::isSpaceNavigation(missing));
  missing[K::dragDown] = MappingAction::noAction();
  EXPECT_FALSE(KestrelDragPolicy::isSpaceNavigation(missing));
}

}  // namespace
}  // namespace corvane
