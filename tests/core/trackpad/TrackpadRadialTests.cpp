#include <gtest/gtest.h>

#include <limits>

#include "core/trackpad/TrackpadRadialActivation.h"
#include "core/trackpad/TrackpadRadialGesture.h"
#include "core/trackpad/TrackpadRadialTraceDetail.h"

namespace corvane {
namespace {

using State = TrackpadRadialActivation::State;
using RU = TrackpadRadialGesture::Update;
constexpr double radialTick = 1.0 / 64;

TrackpadContactFrame radialFrame(int count, double x, double y, double span, double time, int64_t device = 1,
                           double ratio = 1, double separation = 0) {
  return TrackpadContactFrame{device, count, x, y, span, time, ratio, separation};
}

TEST(TrackpadRadialActivation, ChordFormsAndConfirms) {
  TrackpadRadialActivation a(3);
  EXPECT_EQ(a.state(), State::idle);
  EXPECT_FALSE(a.receive(radialFrame(1, 0.5, 0.5, 0, 0)));
  EXPECT_EQ(a.state(), State::forming);
  EXPECT_TRUE(a.isPossible());
  EXPECT_FALSE(a.receive(radialFrame(2, 0.5, 0.5, 0.1, 2 * radialTick)));
  EXPECT_FALSE(a.receive(radialFrame(3, 0.5, 0.5, 0.1, 4 * radialTick)));
  EXPECT_EQ(a.state(), State::confirming);
  EXPECT_FALSE(a.receive(radialFrame(3, 0.5, 0.5, 0.1, 6 * radialTick)));  // 0.03125 after the candidate
  EXPECT_TRUE(a.receive(radialFrame(3, 0.5, 0.5, 0.1, 7 * radialTick)));   // 0.046875
  EXPECT_EQ(a.state(), State::activated);
  EXPECT_FALSE(a.isPossible());
  EXPECT_FALSE(a.receive(radialFrame(3, 0.5, 0.5, 0.1, 8 * radialTick)));
  EXPECT_FALSE(a.receive(radialFrame(0, 0.5, 0.5, 0, 9 * radialTick)));
  EXPECT_EQ(a.state(), State::idle);
}

TEST(TrackpadRadialActivation, ExactThresholds) {
  // Formation: the third finger exactly 0.12 s after the first is in time; later is not.
  for (double third : {0.12, 0.13}) {
    TrackpadRadialActivation a;
    a.receive(radialFrame(1, 0.5, 0.5, 0, 0));
    a.receive(radialFrame(3, 0.5, 0.5, 0.1, third));
    EXPECT_EQ(a.state(), third == 0.12 ? State::confirming : State::blocked) << third;
  }
  // Confirmation: 0.04 after the candidate activates; 0.039 does not.
  TrackpadRadialActivation a;
  a.receive(radialFrame(3, 0.5, 0.5, 0.1, 0));
  EXPECT_FALSE(a.receive(radialFrame(3, 0.5, 0.5, 0.1, 0.039)));
  EXPECT_TRUE(a.receive(radialFrame(3, 0.5, 0.5, 0.1, 0.04)));
}

TEST(TrackpadRadialActivation, BlockingConditionsTable) {
  struct Case {
    const char* name;
    TrackpadContactFrame second;
    State expected;
  };
  // Measured from the origin corner so that the distances are exact.
  const TrackpadContactFrame first = radialFrame(3, 0, 0, 0.2, 0);
  const std::vector<Case> cases{
      {"four contacts", radialFrame(4, 0, 0, 0.2, radialTick), State::blocked},
      {"finger lifted", radialFrame(2, 0, 0, 0.2, radialTick), State::blocked},
      {"drift 0.013", radialFrame(3, 0.013, 0, 0.2, radialTick), State::blocked},
      {"drift 0.012", radialFrame(3, 0, 0.012, 0.2, radialTick), State::confirming},
      {"span to 0.22", radialFrame(3, 0, 0, 0.22, radialTick), State::blocked},
      {"span to 0.21", radialFrame(3, 0, 0, 0.21, radialTick), State::confirming},
      {"palm", radialFrame(3, 0, 0, 0.2, radialTick, 1, 3, 0.2), State::blocked},
      {"not a palm", radialFrame(3, 0, 0, 0.2, radialTick, 1, 3, 0.19), State::activated},
      {"x out of range", radialFrame(3, 1.2, 0, 0.2, radialTick), State::blocked},
      {"time backwards", radialFrame(3, 0, 0, 0.2, -radialTick), State::blocked},
      {"other device", radialFrame(4, 0, 0, 0.2, radialTick, 2), State::confirming},
  };
  for (const auto& c : cases) {
    TrackpadRadialActivation a;
    a.receive(first);
    const bool activated = a.receive(c.second);
    TrackpadRadialActivation later = a;
    later.receive(radialFrame(3, 0, 0, 0.2, 4 * radialTick));  // 0.0625 later: would confirm
    EXPECT_EQ(c.expected == State::activated ? later.state() : a.state(),
              c.expected == State::activated ? State::activated : c.expected)
        << c.name;
    EXPECT_FALSE(activated) << c.name;
  }
}

TEST(TrackpadRadialActivation, OneContactNeverComparesSpanAndBlockLastsUntilLift) {
  TrackpadRadialActivation a;
  a.receive(radialFrame(1, 0.5, 0.5, 0, 0));
  a.receive(radialFrame(1, 0.5, 0.5, 0.5, radialTick));
  EXPECT_EQ(a.state(), State::forming);
  a.receive(radialFrame(4, 0.5, 0.5, 0.1, 2 * radialTick));
  EXPECT_EQ(a.state(), State::blocked);
  a.receive(radialFrame(3, 0.5, 0.5, 0.1, 3 * radialTick));
  EXPECT_EQ(a.state(), State::blocked);
  a.receive(radialFrame(0, 0.5, 0.5, 0, 4 * radialTick));
  EXPECT_EQ(a.state(), State::idle);
}

TEST(TrackpadRadialActivation, InitCancelAndInvalidTime) {
  EXPECT_EQ(TrackpadRadialActivation(5).requiredContacts(), 3);
  EXPECT_EQ(TrackpadRadialActivation(4).requiredContacts(), 4);
  TrackpadRadialActivation a(4);
  a.cancel();
  EXPECT_EQ(a.state(), State::idle);
  a.receive(radialFrame(1, 0.5, 0.5, 0, 0));
  a.cancel();
  EXPECT_EQ(a.state(), State::blocked);
  a.reset();
  EXPECT_EQ(a.requiredContacts(), 4);
  EXPECT_EQ(a.state(), State::idle);
  // A not-a-number time blocks and binds the activation to that device.
  a.receive(radialFrame(1, 0.5, 0.5, 0, std::numeric_limits<double>::quiet_NaN(), 9));
  EXPECT_EQ(a.state(), State::blocked);
  a.receive(radialFrame(0, 0.5, 0.5, 0, 0, 1));
  EXPECT_EQ(a.state(), State::blocked);
  a.receive(radialFrame(0, 0.5, 0.5, 0, 0, 9));
  EXPECT_EQ(a.state(), State::idle);
}

TEST(TrackpadRadialGesture, ChordMovesAndEnds) {
  TrackpadRadialGesture g(3);
  EXPECT_EQ(g.receive(radialFrame(2, 0.5, 0.5, 0.1, 0)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(3, 0.5, 0.5, 0.1, radialTick)), RU::began());
  EXPECT_TRUE(g.isActive());
  EXPECT_EQ(g.receive(radialFrame(3, 0.55, 0.48, 0.1, 2 * radialTick)), RU::chordMoved({0.55 - 0.5, 0.48 - 0.5}));
  EXPECT_EQ(g.receive(radialFrame(3, 0.55, 0.48, 0.1, 3 * radialTick)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(0, 0.55, 0.48, 0, 4 * radialTick)), RU::ended());
  EXPECT_FALSE(g.isActive());
  // Placed and lifted without moving: cancelled.
  EXPECT_EQ(g.receive(radialFrame(3, 0.5, 0.5, 0.1, 5 * radialTick)), RU::began());
  EXPECT_EQ(g.receive(radialFrame(0, 0.5, 0.5, 0, 6 * radialTick)), RU::cancelled());
}

TEST(TrackpadRadialGesture, SelectingAfterOneFingerSettles) {
  TrackpadRadialGesture g(3);
  g.receive(radialFrame(3, 0.5, 0.5, 0.1, 0));
  EXPECT_EQ(g.receive(radialFrame(1, 0.5, 0.5, 0, 1.0)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(1, 0.5, 0.5, 0, 1.059)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(1, 0.5, 0.5, 0, 1.06)), RU::selecting());
  EXPECT_TRUE(g.isSelecting());
  EXPECT_EQ(g.receive(radialFrame(1, 0.5, 0.5, 0, 1.1)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(2, 0.5, 0.5, 0.1, 1.2)), RU::cancelled());
  EXPECT_EQ(g.receive(radialFrame(3, 0.5, 0.5, 0.1, 1.3)), std::nullopt);  // blocked until lift
  EXPECT_EQ(g.receive(radialFrame(0, 0.5, 0.5, 0, 1.4)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(3, 0.5, 0.5, 0.1, 1.5)), RU::began());
}

TEST(TrackpadRadialGesture, ChordRebasesAfterAFingerReturns) {
  TrackpadRadialGesture g(3);
  g.receive(radialFrame(3, 0.25, 0.5, 0.1, 0));
  EXPECT_EQ(g.receive(radialFrame(3, 0.375, 0.5, 0.1, radialTick)), RU::chordMoved({0.125, 0}));
  EXPECT_EQ(g.receive(radialFrame(2, 0.5, 0.5, 0.1, 2 * radialTick)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(3, 0.75, 0.25, 0.1, 3 * radialTick)), std::nullopt);  // new origin
  EXPECT_EQ(g.receive(radialFrame(3, 0.8125, 0.25, 0.1, 4 * radialTick)), RU::chordMoved({0.1875, 0}));
  EXPECT_EQ(g.chordOffset(), (Size{0.1875, 0}));
}

TEST(TrackpadRadialGesture, FourFingersAndForeignFrames) {
  TrackpadRadialGesture g(4);
  EXPECT_EQ(g.receive(radialFrame(4, 0.5, 0.5, 0.1, 0)), RU::began());
  EXPECT_EQ(g.receive(radialFrame(4, 0.6, 0.5, 0.1, radialTick)), std::nullopt);  // no chord movement with four
  EXPECT_EQ(g.receive(radialFrame(1, 0.6, 0.5, 0.1, radialTick, 2)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(1, 0.6, 0.5, 0, 2 * radialTick)), std::nullopt);
  EXPECT_EQ(g.receive(radialFrame(1, 0.6, 0.5, 0, 6 * radialTick)), RU::selecting());
  EXPECT_EQ(g.receive(radialFrame(1, 0.6, 0.5, 0, 5 * radialTick)), RU::cancelled());  // time backwards
  EXPECT_FALSE(g.isActive());
  EXPECT_EQ(g.receive(radialFrame(4, 0.5, 0.5, 0.1, 0)), RU::began());  // reset: any time again
}

TEST(TrackpadRadialSystemDrag, DecisionTable) {
  using In = TrackpadRadialSystemDrag::Input;
  using D = TrackpadRadialSystemDrag::Disposition;
  TrackpadRadialSystemDrag d;
  EXPECT_EQ(d.receive(In::leftDown, true, false), D::native);
  EXPECT_EQ(d.receive(In::leftDragged, true, true), D::native);
  EXPECT_FALSE(d.isCapturing());
  EXPECT_EQ(d.receive(In::leftDown, false, true), D::native);
  EXPECT_EQ(d.receive(In::leftDown, true, true), D::suppress);
  EXPECT_TRUE(d.isCapturing());
  EXPECT_EQ(d.receive(In::leftDown, true, false), D::suppress);
  EXPECT_EQ(d.receive(In::leftDragged, true, false), D::pointerMotion);
  EXPECT_EQ(d.receive(In::leftDragged, false, false), D::native);
  EXPECT_EQ(d.receive(In::other, true, false), D::native);
  EXPECT_EQ(d.receive(In::leftUp, true, false), D::suppress);
  EXPECT_FALSE(d.isCapturing());
  EXPECT_EQ(d.receive(In::leftUp, true, false), D::native);
}

TEST(TrackpadRadialTraceDetail, EncodesOnlyPresentFields) {
  using P = TrackpadRadialTraceDetail::Phase;
  TrackpadRadialTraceDetail bare(P::activationRequested, 7);
  EXPECT_EQ(bare.toJson(), Json::parse(R"({"phase":"activationRequested","interactionID":7})"));

  TrackpadRadialTraceDetail d(P::contactFrame, 3);
  d.activationState = State::confirming;
  d.requiredContacts = 3;
  d.active = false;
  EXPECT_EQ(dumpLine(d.toOrderedJson()),
            R"({"phase":"contactFrame","interactionID":3,"activationState":"confirming","requiredContacts":3,"active":false})");
  EXPECT_FALSE(d.toJson().contains("selecting"));
}

TEST(TrackpadRadialTraceDetail, RoundTripsAndRejectsBadRecords) {
  using P = TrackpadRadialTraceDetail::Phase;
  TrackpadRadialTraceDetail d(P::nativeVeto, 18446744073709551615ull);
  d.uptimeMilliseconds = 1234.5;
  d.rawContacts = 4;
  d.normalizedContacts = 3;
  d.nativeFrameTime = 10.25;
  d.activationState = State::blocked;
  d.preparing = true;
  d.normalizationRestart = true;
  d.maximumContactAgeMilliseconds = 180;
  d.eventType = 29;
  d.gestureSubtype = -8;
  d.scrollPhase = 1;
  d.sourceLine = 412;
  d.presentationID = "A-1";
  EXPECT_EQ(decodeJson<TrackpadRadialTraceDetail>(parseJson(dumpLine(d.toOrderedJson()))), d);
  EXPECT_EQ(decodeJson<TrackpadRadialTraceDetail>(d.toJson()), d);

  auto decoded = decodeJson<TrackpadRadialTraceDetail>(
      Json::parse(R"({"phase":"nativeVeto","interactionID":2,"scrollPhase":null,"other":1})"));
  EXPECT_EQ(decoded, TrackpadRadialTraceDetail(P::nativeVeto, 2));
  for (const char* bad : {R"({"interactionID":2})", R"({"phase":"opened","interactionID":2})",
                          R"({"phase":"nativeVeto","interactionID":-1})",
                          R"({"phase":"nativeVeto","interactionID":2,"active":1})",
                          R"({"phase":"nativeVeto","interactionID":2,"activationState":"open"})"}) {
    EXPECT_THROW(decodeJson<TrackpadRadialTraceDetail>(Json::parse(bad)), DecodingError) << bad;
  }
}

}  // namespace
}  // namespace corvane
