#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/input/CursorMotionEngine.h"
#include "core/input/CursorSettings.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

using namespace test_numbers;

TEST(CursorSettings, DerivedValues) {
  struct Case {
    CursorSettings settings;
    double gain, strength, resolution, acceleration, risk;
    bool confirm;
  };
  const Case cases[] = {
      {{CursorMode::custom, 1600, 0.6875}, 1, 0.6875, 400, 0.6875, 1, false},
      {{CursorMode::custom, kNaN, kInf}, 1, 0.6875, 400, 0.6875, 1, false},
      {{CursorMode::linear, 1600, 3}, 1, 0, 400, 3, 3 / 0.6875, false},
      {{CursorMode::custom, 1990, 0}, 2, 0, 10, 0, 40, true},
      {{CursorMode::linear, 1900, 3}, std::exp(300.0 / 390 * std::log(2.0)), 0, 100, 3, 4 * 3 / 0.6875, true},
      {{CursorMode::custom, 1949, 2.99}, std::exp(349.0 / 390 * std::log(2.0)), 2.99, 51, 2.99, 400.0 / 51 * 2.99 / 0.6875, false},
      {{CursorMode::custom, 1949, 3}, std::exp(349.0 / 390 * std::log(2.0)), 3, 51, 3, 400.0 / 51 * 3 / 0.6875, true},
      {{CursorMode::custom, 1860, 4.4}, std::exp(260.0 / 390 * std::log(2.0)), 4.4, 140, 4.4, 400.0 / 140 * 4.4 / 0.6875, false},
      {{CursorMode::custom, 1860, 4.5}, std::exp(260.0 / 390 * std::log(2.0)), 4.5, 140, 4.5, 400.0 / 140 * 4.5 / 0.6875, true},
      {{CursorMode::custom, 0, 7}, 0.1, 5, 1995, 5, 400.0 / 1995 * 5 / 0.6875, false},
      {{CursorMode::system, 3000, 1}, 2, 0, 10, 1, 40 * (1 / 0.6875), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings.displayedSensitivity << " " << c.settings.displayedAcceleration);
    EXPECT_DOUBLE_EQ(c.settings.sensitivityGain(), c.gain);
    EXPECT_EQ(c.settings.accelerationStrength(), c.strength);
    EXPECT_EQ(c.settings.nativePointerResolution(), c.resolution);
    EXPECT_EQ(c.settings.nativePointerAcceleration(), c.acceleration);
    EXPECT_DOUBLE_EQ(c.settings.estimatedSpeedRiskScore(), c.risk);
    EXPECT_EQ(c.settings.requiresHighSpeedConfirmation(), c.confirm);
  }
  EXPECT_EQ((CursorSettings{CursorMode::linear, kNaN, 7}.sanitized()), (CursorSettings{CursorMode::linear, 1600, 5}));
}

TEST(CursorSettings, JsonAndModifiers) {
  CursorSettings s{CursorMode::linear, 800, 1.5};
  EXPECT_EQ(decodeJson<CursorSettings>(parseJson(dumpFile(s.toJson()))), s);
  EXPECT_EQ(s.toJson(), parseJson(R"({"mode":"linear","displayedSensitivity":800,"displayedAcceleration":1.5})"));
  EXPECT_THROW(decodeJson<CursorSettings>(parseJson(R"({"mode":"linear","displayedSensitivity":800})")), DecodingError);
  EXPECT_THROW(decodeJson<CursorSettings>(parseJson(R"({"mode":"fast","displayedSensitivity":8,"displayedAcceleration":1})")),
               DecodingError);
  // Read as stored, not clamped.
  EXPECT_EQ(decodeJson<CursorSettings>(parseJson(R"({"mode":"custom","displayedSensitivity":9000,"displayedAcceleration":-1})"))
                .displayedSensitivity,
            9000);

  using M = CursorModifierState;
  EXPECT_TRUE(CursorSpeedBypassPolicy::isActive({M::command}));
  EXPECT_TRUE(CursorSpeedBypassPolicy::isActive({M::command, M::shift}));
  EXPECT_FALSE(CursorSpeedBypassPolicy::isActive({}));
  EXPECT_FALSE(CursorSpeedBypassPolicy::isActive({M::shift, M::option, M::control}));
  EXPECT_EQ(M::fromEventFlags(0x100000 | 0x80000 | 0x800000), (M{M::command, M::option}));
}

TEST(CursorMotionEngine, WorkedExample) {
  CursorMotionEngine engine;
  CursorSettings settings{CursorMode::custom, 1600, 0.6875};
  volatile double t0 = 100.0;
  auto first = engine.process(10, 0, t0, settings);
  EXPECT_EQ(first.deltaTime, 0.008);
  EXPECT_EQ(first.velocity, 1250);
  EXPECT_NEAR(first.smoothedVelocity, 310.65, 0.01);
  EXPECT_EQ(first.sensitivityGain, 1);
  EXPECT_NEAR(first.accelerationGain, 1.13423, 1e-5);
  EXPECT_EQ(first.outputX, 11);
  EXPECT_EQ(first.outputY, 0);
  EXPECT_NEAR(engine.accumulator.remainderX, 0.3423, 1e-4);
  auto second = engine.process(10, 0, t0 + 0.00390625, settings);
  EXPECT_EQ(second.velocity, 10 / 0.00390625);
  EXPECT_EQ(second.outputX, 12);
  // Exact expression of the smoothing.
  double factor = 1 - std::exp(-0.00390625 / 0.028);
  EXPECT_EQ(second.smoothedVelocity, (2560 - first.smoothedVelocity) * factor + first.smoothedVelocity);
}

TEST(CursorMotionEngine, GapsAndBackwardTimeRestart) {
  CursorSettings linear{CursorMode::linear, 800, 0};
  for (double second : {0.25, 0.0, -1.0}) {
    CursorMotionEngine engine;
    engine.process(1, 0, 1.0, linear);
    ASSERT_NE(engine.accumulator.remainderX, 0);
    auto s = engine.process(0, 0, 1.0 + second, linear);
    EXPECT_EQ(s.deltaTime, 0.008);
    EXPECT_EQ(s.smoothedVelocity, 0);
    EXPECT_EQ(engine.accumulator.remainderX, 0);
    EXPECT_EQ(engine.previousTimestamp, 1.0 + second);
  }
  CursorMotionEngine fresh;
  auto s = fresh.process(3, 4, kNaN, linear);
  EXPECT_EQ(fresh.previousTimestamp, 0.008);
  EXPECT_EQ(s.velocity, 5 / 0.008);
  fresh.process(3, 4, kInf, linear);
  EXPECT_EQ(fresh.previousTimestamp, 0.016);
  fresh.reset();
  EXPECT_FALSE(fresh.previousTimestamp);
}

TEST(CursorMotionEngine, SlowMotionCarriesAndLargeOutputIsClamped) {
  CursorMotionEngine engine;
  CursorSettings linear{CursorMode::linear, 800, 3};
  std::vector<int64_t> out;
  double t = 2.0;
  for (int i = 0; i < 4; ++i, t += 0.01) {
    auto s = engine.process(1, 0, t, linear);
    EXPECT_EQ(s.accelerationGain, 1);
    out.push_back(s.outputX);
  }
  EXPECT_EQ(out, (std::vector<int64_t>{0, 0, 0, 1}));

  CursorMotionEngine fast;
  auto s = fast.process(4000, -4000, 1.0, CursorSettings{CursorMode::linear, 1990, 0});
  EXPECT_EQ(s.finalGain, 2);
  EXPECT_EQ(s.outputX, 4096);
  EXPECT_EQ(s.outputY, -4096);
  auto zero = CursorMotionEngine().process(0, 0, 1.0, linear);
  EXPECT_EQ(zero.outputX, 0);
  EXPECT_EQ(zero.velocity, 0);
  EXPECT_EQ(zero.smoothedVelocity, 0);
}

TEST(CursorMotionEngine, AccumulatorAndCurve) {
  FractionalDeltaAccumulator a;
  EXPECT_EQ(a.accumulate(1.75, -1.75), (FractionalDeltaAccumulator::Output{1, -1}));
  EXPECT_EQ(a.remainderX, 0.75);
  EXPECT_EQ(a.remainderY, -0.75);
  EXPECT_EQ(a.accumulate(kNaN, 1), (FractionalDeltaAccumulator::Output{0, 0}));
  EXPECT_EQ(a, FractionalDeltaAccumulator{});
  auto huge = a.accumulate(1e300, -1e300);
  EXPECT_EQ(huge.x, 9223372036854773760);
  EXPECT_EQ(huge.y, -9223372036854773760);

  EXPECT_EQ(CursorAccelerationCurve::gain(kNaN, 1), 1);
  for (double strength : {0.0, -1.0, kInf, kNaN}) EXPECT_EQ(CursorAccelerationCurve::gain(5000, strength), 1);
  EXPECT_EQ(CursorAccelerationCurve::gain(40, 3), 1);
  EXPECT_EQ(CursorAccelerationCurve::gain(1e12, 20), 8);
  EXPECT_EQ(CursorAccelerationCurve::gain(1e12, 2), 3);
}

TEST(CursorMotionEngine, ResolverSourceAndTimestampMatcher) {
  using R = CursorEventDeltaResolver::Delta;
  EXPECT_EQ(CursorEventDeltaResolver::resolve(3, 0, 0, 0, std::nullopt, std::nullopt), (R{3, 0}));
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, 100.5, 99.5, 100.0, 100.0), (R{1, -1}));
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, 100.4, 100.4, 100.0, 100.0), std::nullopt);
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, 700, 100, 100.0, 100.0), std::nullopt);
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, 612, 100, 100.0, 100.0), (R{512, 0}));
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, 1e300, 0, -1e300, 0.0), std::nullopt);
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, 1, 1, std::nullopt, 0.0), std::nullopt);
  EXPECT_EQ(CursorEventDeltaResolver::resolve(0, 0, kNaN, 1, 0.0, 0.0), std::nullopt);

  CursorSettings custom{CursorMode::custom, 1600, 1};
  EXPECT_TRUE(CursorEventSource::shouldProcess(CursorEventKind::leftDragged, 0, custom));
  EXPECT_FALSE(CursorEventSource::shouldProcess(CursorEventKind::unsupported, 0, custom));
  EXPECT_FALSE(CursorEventSource::shouldProcess(CursorEventKind::moved, CursorEventSource::syntheticMarker, custom));
  EXPECT_FALSE(CursorEventSource::shouldProcess(CursorEventKind::moved, 0, CursorSettings{CursorMode::system, 1600, 1}));

  std::vector<double> ts{1.0, 2.0, 3.0};
  EXPECT_EQ(CursorTimestampMatcher::closestIndex(ts, 2.5, 0.5), 1);
  EXPECT_EQ(CursorTimestampMatcher::closestIndex(ts, 2.5, 0.4), std::nullopt);
  EXPECT_EQ(CursorTimestampMatcher::closestIndex(ts, 2.5, -1), std::nullopt);
  EXPECT_EQ(CursorTimestampMatcher::closestIndex({kNaN, 2.75}, 2.5, 1), 1);
}

}  // namespace
}  // namespace corvane
