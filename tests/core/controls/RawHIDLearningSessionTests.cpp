#include <gtest/gtest.h>

#include "core/controls/RawHIDLearningSession.h"
#include "tests/core/controls/ReportFixture.h"

namespace corvane {
namespace {

using S = RawHIDLearningState;

std::string describe(const std::optional<RawHIDLearningUpdate>& update) {
  if (!update) return "none";
  if (auto* s = std::get_if<RawHIDLearningUpdate::State>(&update->value)) return std::string(rawValue(s->state));
  if (std::holds_alternative<RawHIDLearningUpdate::Verified>(update->value)) return "verified";
  return "rejected";
}

// A session on device D, endpoint V, fed reports of report id 2 unless told otherwise.
struct Learner {
  RawHIDLearningSession session;
  explicit Learner(RawHIDLearningPolicy policy = RawHIDLearningPolicy(2, 0.03, 4),
                   std::optional<HIDEndpointID> endpoint = HIDEndpointID("V"))
      : session(policy) {
    session.begin(LogicalDeviceID("D"), endpoint);
  }
  std::optional<RawHIDLearningUpdate> feedUpdate(const std::string& hex, double t, int64_t reportID = 2,
                                                 const std::string& endpoint = "V") {
    return session.observe(testing::observation("D", endpoint, reportID, hex, t));
  }
  std::string feed(const std::string& hex, double t, int64_t reportID = 2, const std::string& endpoint = "V") {
    return describe(feedUpdate(hex, t, reportID, endpoint));
  }
  // Baseline of report id 2 complete at t = 1.
  void baseline(const std::string& hex = "00 00 00 00 00 00") {
    feed(hex, 0.9375);
    ASSERT_EQ(feed(hex, 1.0), "awaitingFirstPress");
  }
};

TEST(RawHIDLearningSession, RecordedSequencesEndVerifiedAndRejected) {
  for (const char* name : {"learning_verified.json", "learning_rejected.json"}) {
    SCOPED_TRACE(name);
    const Json fixture = testing::loadFixture(name);
    const std::string device = fixture["device"];
    RawHIDLearningSession session(decodeJson<RawHIDLearningPolicy>(fixture["policy"]));
    session.begin(LogicalDeviceID(device), std::nullopt);
    std::optional<RawHIDLearningUpdate> last;
    for (const Json& step : fixture["steps"]) {
      const RawHIDObservation report = testing::observationOf(step, device);
      auto update = session.observe(report);
      const std::string expected = step["expect"].is_null() ? "none" : step["expect"].get<std::string>();
      EXPECT_EQ(describe(update), expected) << "at t=" << report.timestamp;
      if (update) last = update;
    }
    if (fixture.contains("verified")) {
      ASSERT_TRUE(last);
      EXPECT_EQ(*last, RawHIDLearningUpdate::verified(VerifiedRawControl{
                           LogicalDeviceID(device), decodeJson<RawControlSignature>(fixture["verified"])}));
      EXPECT_EQ(session.state(), S::verified);
    } else {
      EXPECT_EQ(session.state(), S::rejected);
    }
  }
}

TEST(RawHIDLearningSession, PolicyClampsOnlyWhenConstructed) {
  RawHIDLearningPolicy clamped(0, -1, 0);
  EXPECT_EQ(clamped.baselineSamples, 1);
  EXPECT_EQ(clamped.minimumHoldDuration, 0);
  EXPECT_EQ(clamped.maximumChangedBytes, 1);
  EXPECT_EQ(RawHIDLearningPolicy(3, std::nan(""), 2).minimumHoldDuration, 0);

  auto decoded = decodeJson<RawHIDLearningPolicy>(
      parseJson(R"({"baselineSamples":0,"minimumHoldDuration":-1,"maximumChangedBytes":0})"));
  EXPECT_EQ(decoded.baselineSamples, 0);
  EXPECT_EQ(decoded.minimumHoldDuration, -1);
  EXPECT_EQ(decoded.maximumChangedBytes, 0);
  EXPECT_THROW(decodeJson<RawHIDLearningPolicy>(parseJson(R"({"baselineSamples":2,"minimumHoldDuration":0.03})")),
               DecodingError);
  EXPECT_EQ(enumFromRaw<RawHIDLearningState>("holdingRepeat"), S::holdingRepeat);
  EXPECT_FALSE(enumFromRaw<RawHIDLearningState>("holding"));
}

TEST(RawHIDLearningSession, ObservationJsonRoundTripsAndNeedsEveryKey) {
  RawHIDObservation r{Uuid::fromCounter(4), LogicalDeviceID("D"), HIDEndpointID("V"), 2, {0, 255}, 1.5};
  Json j = toJson(r);
  EXPECT_EQ(j["endpointID"], parseJson(R"({"rawValue":"V"})"));
  EXPECT_EQ(decodeJson<RawHIDObservation>(j), r);
  for (const char* key : {"id", "logicalDeviceID", "endpointID", "reportID", "bytes", "timestamp"}) {
    Json missing = j;
    missing.erase(key);
    EXPECT_THROW(decodeJson<RawHIDObservation>(missing), DecodingError) << key;
  }
  j["bytes"] = parseJson("[256]");
  EXPECT_THROW(decodeJson<RawHIDObservation>(j), DecodingError);
}

TEST(RawHIDLearningSession, BaselineCompletesOnSamplesAndRejectsAnUnchangedReportAfterwards) {
  Learner l;
  EXPECT_EQ(l.feed("00 00 00", 1.0), "collectingBaseline");
  EXPECT_EQ(l.feed("00 01 00", 1.0078125), "collectingBaseline");  // changed too soon: baseline restarts
  EXPECT_EQ(l.feed("00 01 00", 1.015625), "awaitingFirstPress");
  EXPECT_EQ(l.feed("00 01 00", 1.5), "rejected");
}

TEST(RawHIDLearningSession, PressSizeHoldTimeAndRepeatPattern) {
  struct Case {
    const char* name;
    const char* press;
    double releaseAfter;
    const char* repeat;
    const char* expectPress, *expectRelease, *expectRepeat;
  };
  const std::vector<Case> cases{
      {"five bytes", "01 01 01 01 01 00", 0.0625, nullptr, "rejected", nullptr, nullptr},
      {"four bytes", "01 01 01 01 00 00", 0.0625, "01 01 01 01 00 00", "holdingFirstPress", "awaitingRepeat",
       "holdingRepeat"},
      {"released too soon", "00 02 00 00 00 00", 0.015625, nullptr, "holdingFirstPress", "rejected", nullptr},
      {"other value at the same byte", "00 02 00 00 00 00", 0.0625, "00 04 00 00 00 00", "holdingFirstPress",
       "awaitingRepeat", "rejected"},
      {"other length", "00 02 00 00 00", 0.0625, nullptr, "rejected", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Learner l;
    l.baseline();
    EXPECT_EQ(l.feed(c.press, 2.0), c.expectPress);
    if (c.expectRelease) {
      EXPECT_EQ(l.feed("00 00 00 00 00 00", 2.0 + c.releaseAfter), c.expectRelease);
    }
    if (c.repeat) {
      EXPECT_EQ(l.feed(c.repeat, 3.0), c.expectRepeat);
    }
  }
}

TEST(RawHIDLearningSession, AHoldOfExactlyTheMinimumCounts) {
  for (double hold : {0.0625, 0.046875}) {
    Learner l(RawHIDLearningPolicy(2, 0.0625, 4));
    l.baseline();
    const double pressAt = 2.0, releaseAt = pressAt + hold;  // runtime values, exact in binary
    l.feed("00 02 00 00 00 00", pressAt);
    EXPECT_EQ(l.feed("00 00 00 00 00 00", releaseAt), hold >= 0.0625 ? "awaitingRepeat" : "rejected") << hold;
  }
  // The repeat's hold counts from the repeat press, not from the first one.
  Learner l(RawHIDLearningPolicy(2, 0.0625, 4));
  l.baseline();
  l.feed("00 02 00 00 00 00", 2.0);
  l.feed("00 00 00 00 00 00", 2.5);
  EXPECT_EQ(l.feed("00 02 00 00 00 00", 3.0), "holdingRepeat");
  EXPECT_EQ(l.feed("00 02 00 00 00 00", 3.03125), "holdingRepeat");
  EXPECT_EQ(l.feed("00 00 00 00 00 00", 3.03125), "rejected");
}

TEST(RawHIDLearningSession, ReportIDsAndEndpoints) {
  // Baseline complete for id 2 only after id 3 was seen once: a change of id 3 is the press, and
  // from then on only id 3 is accepted. A report of an id without baseline rejects.
  {
    Learner l;
    l.feed("00 00", 0.5, 3);
    l.baseline();
    EXPECT_EQ(l.feed("00 00", 2.0, 4), "rejected");
  }
  {
    Learner l;
    l.feed("00 00", 0.5, 3);
    l.baseline();
    EXPECT_EQ(l.feed("00 08", 2.0, 3), "holdingFirstPress");
    EXPECT_EQ(l.feed("00 00 00 00 00 00", 2.5, 2), "rejected");
  }
  // Without an endpoint from begin, the first accepted report fixes it; other endpoints are ignored.
  Learner l(RawHIDLearningPolicy(2, 0.03, 4), std::nullopt);
  EXPECT_EQ(l.feed("00 00", 1.0, 2, "W"), "collectingBaseline");
  EXPECT_EQ(l.feed("00 00", 1.0, 2, "V"), "none");
  EXPECT_EQ(l.feed("00 00", 1.0078125, 2, "W"), "awaitingFirstPress");
  auto other = l.session.observe(testing::observation("E", "W", 2, "ff ff", 1.5));
  EXPECT_FALSE(other);
  EXPECT_EQ(l.session.state(), S::awaitingFirstPress);
}

TEST(RawHIDLearningSession, ABaselineThatStoodLongEnoughAndChangesIsAPressReleased) {
  Learner l;
  EXPECT_EQ(l.feed("00 02 00 00", 1.0), "collectingBaseline");
  EXPECT_EQ(l.feed("00 00 00 00", 1.0625), "awaitingRepeat");
  // The signature has the new bytes as released and the old as pressed.
  EXPECT_EQ(l.feed("00 02 00 00", 2.0), "holdingRepeat");
  auto verified = l.feedUpdate("00 00 00 00", 2.0625);
  ASSERT_TRUE(verified);
  EXPECT_EQ(*verified, RawHIDLearningUpdate::verified(VerifiedRawControl{
                           LogicalDeviceID("D"),
                           RawControlSignature(HIDEndpointID("V"), 2, {RawControlChange{1, 2, 0, 2}})}));
}

TEST(RawHIDLearningSession, FinalStatesIgnoreReportsUntilBeginOrCancel) {
  Learner l;
  l.baseline();
  EXPECT_EQ(l.feed("00 00 00 00 00 00", 2.0), "rejected");
  EXPECT_EQ(l.feed("00 02 00 00 00 00", 2.5), "none");
  EXPECT_EQ(l.session.state(), S::rejected);

  l.session.begin(LogicalDeviceID("D"), HIDEndpointID("V"));
  EXPECT_EQ(l.session.state(), S::collectingBaseline);
  EXPECT_EQ(l.feed("00 02 00 00 00 00", 3.0), "collectingBaseline");  // old baselines are gone

  l.session.cancel();
  EXPECT_EQ(l.session.state(), S::idle);
  EXPECT_EQ(l.feed("00 02 00 00 00 00", 3.5), "none");
}

}  // namespace
}  // namespace corvane
