#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/input/WheelScrollInterpolator.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

using AnimationProfile = WheelScrollAnimationProfile;
using namespace test_numbers;

TEST(WheelScrollAnimationProfile, Resolution) {
  using M = WheelScrollInputMode;
  EXPECT_EQ(AnimationProfile::resolved(WheelSmoothness::regular, std::nullopt), (AnimationProfile{0.18, 23, 1, 30, false}));
  EXPECT_EQ(AnimationProfile::resolved(WheelSmoothness::off, 0.5), (AnimationProfile{0.18, 23, 1, 30, false}));
  EXPECT_NEAR(AnimationProfile::resolved(WheelSmoothness::regular, 0.08).baseDuration, 0.1715, 1e-4);
  EXPECT_NEAR(AnimationProfile::resolved(WheelSmoothness::regular, 0.04).baseDuration, 0.1546, 1e-4);
  EXPECT_NEAR(AnimationProfile::resolved(WheelSmoothness::regular, 0.02).baseDuration, 0.1371, 1e-4);
  EXPECT_NEAR(AnimationProfile::resolved(WheelSmoothness::regular, 0.01).baseDuration, 0.1245, 1e-4);
  EXPECT_NEAR(AnimationProfile::resolved(WheelSmoothness::regular, 0.0).baseDuration, 0.11, 1e-12);
  EXPECT_EQ(AnimationProfile::resolved(WheelSmoothness::high, 0.01), (AnimationProfile{0.22, 40, 0.7, 30, false}));
  EXPECT_EQ(AnimationProfile::resolved(WheelSmoothness::off, std::nullopt, {M::quick, false, false}), (AnimationProfile{0.3, 30, 0.7, 1, false}));
  EXPECT_EQ(AnimationProfile::resolved(WheelSmoothness::off, std::nullopt, {M::precise, true, false}), (AnimationProfile{0.14, 15, 1.05, 50, false}));
  EXPECT_EQ(AnimationProfile::resolved(WheelSmoothness::off, std::nullopt, {M::quick, true, false}), (AnimationProfile{0.25, 1, 1, 1, true}));
}

TEST(WheelScrollInterpolator, RejectsZeroAndNonFiniteInput) {
  WheelScrollInterpolator w;
  ASSERT_FALSE(w.add(10, 0, 1.0, 0.25, std::nullopt));
  ASSERT_TRUE(w.isActive());
  for (auto [a, b, t, d] : std::initializer_list<std::array<double, 4>>{
           {0, 0, 1, 0.25}, {kInf, 0, 1, 0.25}, {std::nan(""), 0, 1, 0.25}, {1, 0, kInf, 0.25}, {1, 0, 1, std::nan("")}}) {
    EXPECT_FALSE(w.add(a, b, t, d, std::nullopt));
    EXPECT_EQ(w.remaining(), (WheelScrollAnimationVector{10, 0}));
  }
  EXPECT_EQ(w.sample(std::nan("")), WheelScrollAnimationVector{});
  EXPECT_EQ(w.lastSampleTime(), std::nullopt);
}

TEST(WheelScrollInterpolator, FrictionTailOfASmallDelta) {
  WheelScrollInterpolator w;
  AnimationProfile p = AnimationProfile::resolved(WheelSmoothness::regular, std::nullopt);
  volatile double distance = 10;
  w.add(distance, 0, 0.0, 0.18, p);
  double v = 10 / 0.18;
  double tail = std::log(v / 30) / 23;
  double base = (10 - (v - 30) / 23) / v;
  EXPECT_NEAR(base, 0.16, 1e-12);
  EXPECT_EQ(w.plannedDuration(), base + tail);
  w.sample(0.125);
  EXPECT_FALSE(w.isInMomentumPhase());
  w.sample(0.1640625);
  EXPECT_TRUE(w.isInMomentumPhase());
  EXPECT_TRUE(w.isActive());
  w.sample(0.1875);
  EXPECT_FALSE(w.isActive());
  EXPECT_TRUE(w.isInMomentumPhase());  // keeps the value of the last sample

  // At or below the stop speed: constant speed, no momentum phase.
  WheelScrollInterpolator slow;
  slow.add(4, 0, 0.0, 0, p);
  EXPECT_EQ(slow.plannedDuration(), 0.18);
  auto half = slow.sample(0.09);
  EXPECT_NEAR(half.vertical, 2, 1e-12);
  EXPECT_FALSE(slow.isInMomentumPhase());

  // Shorter than the braking distance: lowered speed, momentum from the first sample.
  WheelScrollInterpolator hard;
  hard.add(10, 0, 0.0, 0, AnimationProfile{0.18, 2, 1, 30, false});
  hard.sample(0.0);
  EXPECT_TRUE(hard.isInMomentumPhase());
  EXPECT_NEAR(*hard.plannedDuration(), std::log((10 * 2 + 30) / 30.0) / 2, 1e-12);
}

TEST(WheelScrollInterpolator, LongPlansAreCappedAndSamplingIsOrdered) {
  WheelScrollInterpolator w;
  w.add(1e6, 0, 2.0, 0, AnimationProfile{0.3, 30, 0.7, 1, false});
  ASSERT_GT(*w.plannedDuration(), 1.5);
  w.sample(3.0);
  EXPECT_TRUE(w.isActive());
  EXPECT_EQ(w.sample(2.5), WheelScrollAnimationVector{});  // earlier: ignored
  EXPECT_EQ(w.lastSampleTime(), 3.0);
  EXPECT_EQ(w.sample(3.0), WheelScrollAnimationVector{});  // same time: nothing new
  w.sample(3.5);
  EXPECT_FALSE(w.isActive());
  EXPECT_EQ(w.remaining(), WheelScrollAnimationVector{});
}

TEST(WheelScrollInterpolator, OutputsSumToTheTotal) {
  for (std::optional<AnimationProfile> profile : {std::optional<AnimationProfile>(), std::optional<AnimationProfile>(AnimationProfile{0.25, 1, 1, 1, true}),
                                         std::optional<AnimationProfile>(AnimationProfile::resolved(WheelSmoothness::high, 0.02))}) {
    WheelScrollInterpolator w;
    w.add(-120, 40, 1.0, 0.25, profile);
    double v = 0, h = 0;
    for (double t = 1.0; w.isActive(); t += 1.0 / 64) {
      auto out = w.sample(t);
      v += out.vertical;
      h += out.horizontal;
    }
    EXPECT_NEAR(v, -120, 1e-9);
    EXPECT_NEAR(h, 40, 1e-9);
  }
}

TEST(WheelScrollInterpolator, CarryAndReversal) {
  WheelScrollInterpolator w;
  w.add(100, 0, 1.0, 0.25, std::nullopt);
  auto first = w.sample(1.125);
  EXPECT_EQ(first.vertical, 100 * (1 - 0.125));
  EXPECT_FALSE(w.reverses(5, 0));
  EXPECT_FALSE(w.add(20, 0, 1.15, 0.25, std::nullopt));
  EXPECT_EQ(w.remaining(), (WheelScrollAnimationVector{32.5, 0}));
  // The new plan starts at the last sample: progress zero there, so no jump.
  EXPECT_EQ(w.sample(1.125).vertical, 0);
  EXPECT_TRUE(w.reverses(-1, 0));
  EXPECT_TRUE(w.add(-10, 0, 1.2, 0.25, std::nullopt));
  EXPECT_EQ(w.remaining(), (WheelScrollAnimationVector{-10, 0}));

  WheelScrollInterpolator horizontal;
  horizontal.add(0, 10, 1.0, 0.25, std::nullopt);
  EXPECT_TRUE(horizontal.reverses(5, -1));
  EXPECT_FALSE(horizontal.reverses(-5, 1));
  horizontal.add(0, 1e10, 1.0, 0.25, std::nullopt);
  EXPECT_EQ(horizontal.remaining().horizontal, 1e9);
  horizontal.cancel();
  EXPECT_FALSE(horizontal.isActive());
  EXPECT_FALSE(horizontal.lastSampleTime());
}

TEST(WheelScrollInterpolator, TouchCurve) {
  volatile double half = 0.5;
  double s = 0;
  {
    double lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
      double mid = (lo + hi) / 2;
      if (half > 1.5 * mid * mid - 0.5 * mid * mid * mid) lo = mid; else hi = mid;
    }
    s = (lo + hi) / 2;
  }
  EXPECT_EQ(wheelTouchCurveFraction(half), 3 * s * s - 2 * s * s * s);
  EXPECT_EQ(wheelTouchCurveFraction(1.0), 1);
  EXPECT_NEAR(wheelTouchCurveFraction(0.0), 0, 1e-6);

  WheelScrollInterpolator w;
  w.add(8, 0, 0.0, 0.25, AnimationProfile{0.25, 1, 1, 1, true});
  EXPECT_EQ(w.sample(0.125).vertical, 8 * (3 * s * s - 2 * s * s * s));
  EXPECT_FALSE(w.isInMomentumPhase());
}

}  // namespace
}  // namespace corvane
