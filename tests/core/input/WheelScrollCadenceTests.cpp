#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/input/WheelScrollCadence.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

using Mode = WheelScrollInputMode;
using Smooth = WheelSmoothness;
using Speed = WheelScrollSpeed;
using namespace test_numbers;

TEST(WheelScrollDistancePolicy, PixelsPerTick) {
  struct Case {
    Speed speed;
    Smooth smoothness;
    bool precision;
    Mode mode;
    bool magnification;
    std::optional<double> interval;
    double display;
    bool horizontal;
    std::optional<double> expected;
  };
  const std::optional<double> none;
  const Case cases[] = {
      {Speed::medium, Smooth::regular, false, Mode::normal, false, none, 1080, false, 60},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.1, 1080, false, 63},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.05, 1080, false, 73},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.03, 1080, false, 86},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.015, 1080, false, 120},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.001, 1080, false, 120},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.015, 2160, false, 132},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.05, 2160, false, 76},
      {Speed::medium, Smooth::regular, true, Mode::normal, false, none, 1080, false, 10},
      {Speed::medium, Smooth::regular, true, Mode::normal, false, 0.1, 1080, false, 21},
      {Speed::medium, Smooth::regular, true, Mode::normal, false, 0.05, 1080, false, 50},
      {Speed::medium, Smooth::regular, true, Mode::normal, false, 0.03, 1080, false, 82},
      {Speed::medium, Smooth::regular, true, Mode::normal, false, 0.015, 1080, false, 120},
      {Speed::fast, Smooth::high, false, Mode::precise, false, none, 1080, false, 1},
      {Speed::fast, Smooth::high, false, Mode::precise, false, 0.1, 1080, false, 4},
      {Speed::fast, Smooth::high, false, Mode::precise, false, 0.05, 1080, false, 11},
      {Speed::fast, Smooth::high, false, Mode::precise, false, 0.03, 1080, false, 16},
      {Speed::fast, Smooth::high, false, Mode::precise, false, 0.015, 1080, false, 20},
      {Speed::slow, Smooth::off, false, Mode::quick, false, none, 1080, false, 459},
      {Speed::slow, Smooth::off, false, Mode::quick, false, 0.015, 1080, false, 1377},
      {Speed::system, Smooth::regular, false, Mode::normal, false, 0.05, 1080, false, none},
      {Speed::system, Smooth::regular, false, Mode::normal, true, 0.05, 1080, false, none},
      {Speed::system, Smooth::regular, false, Mode::quick, false, none, 1080, false, 459},
      {Speed::system, Smooth::regular, false, Mode::precise, false, none, 1080, false, 1},
      // Non-positive or infinite display sizes fall back per axis.
      {Speed::slow, Smooth::off, false, Mode::quick, false, none, -5, false, 459},
      {Speed::slow, Smooth::off, false, Mode::quick, false, none, kInf, true, 816},
      {Speed::slow, Smooth::off, false, Mode::quick, false, none, 0, true, 816},
      {Speed::medium, Smooth::regular, false, Mode::normal, false, 0.015, 0, true, 120},
      // Magnification rows are not scaled by the display.
      {Speed::fast, Smooth::high, false, Mode::normal, true, 0.015, 4320, false, 180},
      {Speed::fast, Smooth::high, false, Mode::normal, true, none, 4320, false, 90},
      {Speed::fast, Smooth::high, false, Mode::normal, false, 0.015, 1080, false, 240},
      {Speed::slow, Smooth::off, false, Mode::normal, false, none, 1080, false, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << rawValue(c.speed) << " " << rawValue(c.smoothness) << " " << c.precision << " "
                                    << rawValue(c.mode) << " " << c.interval.value_or(-1) << " " << c.display);
    EXPECT_EQ(WheelScrollDistancePolicy::pixels(c.speed, c.smoothness, c.precision, c.mode, c.magnification,
                                                c.interval, c.display, c.horizontal),
              c.expected);
  }
}

TEST(WheelScrollDistancePolicy, BurstGain) {
  auto gain = [](int w, Smooth s, Mode m = Mode::normal, bool mag = false) {
    return WheelScrollDistancePolicy::burstGain(w, s, m, mag);
  };
  for (int w : {-3, 0, 1, 2}) EXPECT_EQ(gain(w, Smooth::regular), 1);
  EXPECT_NEAR(gain(3, Smooth::regular), 1.33, 1e-12);
  EXPECT_NEAR(gain(4, Smooth::regular), 2.004, 1e-3);
  EXPECT_NEAR(gain(5, Smooth::regular), 3.383, 1e-3);
  EXPECT_NEAR(gain(2, Smooth::high), 1.33, 1e-12);
  for (int w = 0; w <= 5; ++w) EXPECT_EQ(gain(w, Smooth::off), 1);
  EXPECT_NEAR(gain(6, Smooth::off), 1.4, 1e-12);
  EXPECT_NEAR(gain(7, Smooth::off), 1.932, 1e-3);
  EXPECT_EQ(gain(0, Smooth::off, Mode::quick), 1);
  EXPECT_NEAR(gain(1, Smooth::off, Mode::quick), 2, 1e-12);
  EXPECT_NEAR(gain(2, Smooth::off, Mode::quick), 4.594, 1e-3);
  EXPECT_EQ(gain(500, Smooth::regular), gain(100, Smooth::regular));
  EXPECT_EQ(gain(100, Smooth::off, Mode::quick), 100000);
  EXPECT_EQ(gain(50, Smooth::high, Mode::precise, true), 1);
  EXPECT_EQ(gain(3, Smooth::off, Mode::normal, true), gain(3, Smooth::regular));  // magnification uses its own row
  // The pinned expression.
  volatile int w = 4;
  double ln11 = std::log(1.1);
  EXPECT_EQ(gain(w, Smooth::regular), (1.33 - 1.0) * std::expm1(2 * 7.5 * ln11) / std::expm1(7.5 * ln11) + 1);
}

TEST(WheelScrollCadence, BurstsAndIntervals) {
  WheelScrollCadence c;
  auto rec = [&](double t, int sign = 1, Smooth s = Smooth::regular, bool precision = false) {
    return c.record(t, sign, s, precision, Mode::normal, false);
  };
  EXPECT_EQ(rec(10.0), std::nullopt);
  EXPECT_EQ(rec(10.0625), 0.0625);
  EXPECT_EQ(rec(10.125), 0.0625);
  EXPECT_EQ(rec(10.125), (0.0625 + 0.0625 + 0.001) / 3);  // ties clamp to 1 ms
  EXPECT_EQ(rec(10.5), std::nullopt);                       // a gap ends the burst

  WheelScrollCadence high;
  high.record(1.0, 1, Smooth::high, false, Mode::normal, false);
  EXPECT_EQ(high.record(1.0625, 1, Smooth::high, false, Mode::normal, false), (0.16 + 0.0625) / 2);
  WheelScrollCadence quick;
  quick.record(1.0, 1, Smooth::regular, false, Mode::quick, false);
  EXPECT_EQ(quick.record(1.1875, 1, Smooth::regular, false, Mode::quick, false), 0.1875);  // within 0.2 s

  c.record(std::nan(""), 1, Smooth::regular, false, Mode::normal, false);
  EXPECT_EQ(c, WheelScrollCadence());
}

TEST(WheelScrollCadence, SwipesCountFastBurstsAndReset) {
  WheelScrollCadence c;
  auto burst = [&](double start, int sign = 1) {
    for (int i = 0; i < 4; ++i) c.record(start + i * 0.015625, sign, Smooth::regular, false, Mode::normal, false);
  };
  burst(1.0);
  EXPECT_EQ(c.swipes, 0);
  burst(1.25);
  EXPECT_EQ(c.swipes, 1);
  burst(1.5);
  EXPECT_EQ(c.swipes, 2);
  burst(2.5);  // the gap is longer than 0.375 s
  EXPECT_EQ(c.swipes, 0);
  burst(2.75);
  EXPECT_EQ(c.swipes, 1);
  burst(3.0, -1);  // the opposite direction clears
  EXPECT_EQ(c.swipes, 0);
  burst(3.25, -1);
  EXPECT_EQ(c.swipes, 1);
  c.record(3.0, -1, Smooth::regular, false, Mode::normal, false);  // time going back clears
  EXPECT_EQ(c.swipes, 0);
  EXPECT_EQ(c.previous, 3.0);

  // A single-tick burst does not extend the sequence.
  WheelScrollCadence single;
  single.record(1.0, 1, Smooth::regular, false, Mode::normal, false);
  single.record(1.25, 1, Smooth::regular, false, Mode::normal, false);
  EXPECT_EQ(single.swipes, 0);
}

TEST(WheelScrollFractionalAccumulator, CarriesPerChannel) {
  WheelScrollFractionalAccumulator a;
  EXPECT_EQ(a.consume(0.6, 1), 0);
  EXPECT_EQ(a.consume(0.6, 1), 1);
  EXPECT_NEAR(a.point, 0.2, 1e-12);
  EXPECT_EQ(a.line, 0);
  EXPECT_EQ(a.consume(-3, 0), 0);
  EXPECT_EQ(a.consume(std::nan(""), 2), 0);
  EXPECT_EQ(a.consume(2.5, 7), 2);
  EXPECT_EQ(a.fixed, 0.5);
  EXPECT_EQ(a.consume(5e12, 7), 1'000'000'000'000);
  EXPECT_EQ(a.fixed, 0);
}

TEST(WheelScrollOutputOptions, AnimationAndPhases) {
  ScrollExperienceSettings high{Smooth::high, true, false};
  ScrollExperienceSettings highNoSim{Smooth::high, false, false};
  ScrollExperienceSettings off{Smooth::off, true, false};
  WheelScrollOutputOptions normal{Mode::normal, false, false};
  WheelScrollOutputOptions quick{Mode::quick, false, false};
  WheelScrollOutputOptions zoom{Mode::normal, false, true};
  WheelScrollOutputOptions magnify{Mode::quick, true, false};
  EXPECT_TRUE(normal.animates(high));
  EXPECT_FALSE(normal.animates(off));
  EXPECT_FALSE(zoom.animates(high));
  EXPECT_TRUE(normal.sendsGesturePhases(high));
  EXPECT_FALSE(normal.sendsGesturePhases(highNoSim));
  EXPECT_TRUE(quick.sendsGesturePhases(highNoSim));
  EXPECT_FALSE(quick.sendsGesturePhases(off));
  EXPECT_FALSE(magnify.sendsGesturePhases(high));
  EXPECT_FALSE((WheelScrollOutputOptions{Mode::precise, false, false}.sendsGesturePhases(high)));
  EXPECT_EQ(zoom.dynamicsSmoothness(high), Smooth::off);
  EXPECT_EQ(normal.dynamicsSmoothness(high), Smooth::high);
}

TEST(WheelMagnificationActivationPolicy, PrefixesAndInitialAmount) {
  EXPECT_FALSE(WheelMagnificationActivationPolicy::needsActivation(std::nullopt));
  EXPECT_TRUE(WheelMagnificationActivationPolicy::needsActivation("com.Google.Chrome.canary"));
  EXPECT_TRUE(WheelMagnificationActivationPolicy::needsActivation("COM.VALVESOFTWARE.STEAM"));
  EXPECT_FALSE(WheelMagnificationActivationPolicy::needsActivation("org.mozilla.firefox"));
  EXPECT_FALSE(WheelMagnificationActivationPolicy::needsActivation("x.com.google.chrome"));
  EXPECT_EQ(WheelMagnificationActivationPolicy::initialChangedAmount(0.01), 0.01 + 0.475);
  EXPECT_EQ(WheelMagnificationActivationPolicy::initialChangedAmount(-0.01), -0.01 - 0.3125);
  EXPECT_EQ(WheelMagnificationActivationPolicy::initialChangedAmount(0), 0);
  EXPECT_EQ(WheelMagnificationActivationPolicy::initialChangedAmount(kInf), 0);
}

}  // namespace
}  // namespace corvane
