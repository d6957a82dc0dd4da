#include <gtest/gtest.h>

#include "core/controls/RawHIDProbe.h"

namespace corvane {
namespace {

RawHIDProbeRecord report(std::string hex, bool truncated = false, int64_t repeat = 1,
                         RawHIDProbeSource source = RawHIDProbeSource::inputReport) {
  return RawHIDProbeRecord(Uuid::random(), 1.5, "ep-1", source, RawHIDProbeClassification::vendor, 0xFF00, 1, 17, 8,
                           std::move(hex), truncated, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, repeat);
}

RawHIDProbeSnapshot emptySnapshot() { return RawHIDProbeSnapshot(Uuid::fromCounter(1), Date{10}, {}, {}, 0); }

TEST(RawHIDProbe, CoalescingComparesOnlyTheReportFields) {
  RawHIDProbeRecord a = report("1100");
  RawHIDProbeRecord b = report("1100");
  b.timestamp = 9;
  b.elementCookie = 4;
  EXPECT_TRUE(a.canCoalesce(b));
  EXPECT_FALSE(a.canCoalesce(report("1100", true)));
  EXPECT_FALSE(a.canCoalesce(report("1101")));
  RawHIDProbeRecord otherLength = report("1100");
  otherLength.reportLength = std::nullopt;
  EXPECT_FALSE(a.canCoalesce(otherLength));
  RawHIDProbeRecord element = report("1100", false, 1, RawHIDProbeSource::inputElement);
  EXPECT_FALSE(element.canCoalesce(element));
  EXPECT_EQ(report("x", false, 0).repeatCount, 1);
  EXPECT_EQ(report("x", false, -5).repeatCount, 1);
}

TEST(RawHIDProbe, SnapshotCoalescesAndBoundsTo12000Records) {
  RawHIDProbeSnapshot snapshot = emptySnapshot();
  snapshot.append(report("00"));
  snapshot.append(report("00", false, 3));
  EXPECT_EQ(snapshot.records.size(), 1u);
  EXPECT_EQ(snapshot.records[0].repeatCount, 4);

  for (int i = 1; i < RawHIDProbeSamplingPolicy::maximumRecordCount; ++i) {
    snapshot.append(report(i % 2 ? "01" : "02"));
  }
  ASSERT_EQ(snapshot.records.size(), 12000u);
  const std::string last = *snapshot.records.back().rawBytesHex;
  snapshot.append(report(last == "01" ? "02" : "01", false, 5));  // the 12001st distinct record
  EXPECT_EQ(snapshot.records.size(), 12000u);
  EXPECT_EQ(snapshot.droppedRecordCount, 5);
  snapshot.append(report(last, false, 2));  // still coalesces with the last record
  EXPECT_EQ(snapshot.records.back().repeatCount, 3);
  EXPECT_EQ(snapshot.droppedRecordCount, 5);

  snapshot.endedAt = Date{20};
  snapshot.append(report(last));
  snapshot.append(report("ff"));
  EXPECT_EQ(snapshot.records.back().repeatCount, 3);
  EXPECT_EQ(snapshot.droppedRecordCount, 5);
}

TEST(RawHIDProbe, PointerMotionSampling) {
  EXPECT_TRUE(RawHIDProbeSamplingPolicy::shouldEmitPointerMotion(std::nullopt, 0));
  const double last = 1.0;
  EXPECT_TRUE(RawHIDProbeSamplingPolicy::shouldEmitPointerMotion(last, 1.05));
  EXPECT_FALSE(RawHIDProbeSamplingPolicy::shouldEmitPointerMotion(last, 1.049));
}

TEST(RawHIDProbe, EncodesPlainKeyedFormAndDecodesWithoutClamping) {
  RawHIDProbeSnapshot running = emptySnapshot();
  running.endpoints.push_back(RawHIDProbeEndpointInventory{
      "ep-1", 0x46D, 0xC539, "Receiver", std::nullopt, "USB", 0x14100000, std::nullopt, 1, 2, 20, 3, true,
      {RawHIDProbeElementDescriptor{7, 9, 1, 2, "input", std::nullopt, std::nullopt, 0, 1}}});
  running.append(report("0a0b"));
  Json j = toJson(running);
  EXPECT_FALSE(j.contains("endedAt"));
  EXPECT_FALSE(j["endpoints"][0].contains("manufacturer"));
  EXPECT_FALSE(j["endpoints"][0]["elements"][0].contains("collectionUsage"));
  EXPECT_FALSE(j["records"][0].contains("integerValue"));
  EXPECT_EQ(j["records"][0]["classification"], "VENDOR");
  EXPECT_EQ(j["records"][0]["source"], "inputReport");
  EXPECT_EQ(decodeJson<RawHIDProbeSnapshot>(parseJson(dumpFile(j))), running);

  running.endedAt = Date{30};
  EXPECT_EQ(toJson(running)["endedAt"], 30.0);

  Json stored = j;
  stored["droppedRecordCount"] = -2;
  stored["records"][0]["repeatCount"] = 0;
  auto decoded = decodeJson<RawHIDProbeSnapshot>(stored);
  EXPECT_EQ(decoded.droppedRecordCount, -2);
  EXPECT_EQ(decoded.records[0].repeatCount, 0);
  EXPECT_EQ(RawHIDProbeSnapshot(Uuid::fromCounter(1), Date{}, {}, {}, -2).droppedRecordCount, 0);

  for (const char* path : {"/droppedRecordCount", "/records/0/repeatCount", "/records/0/rawBytesTruncated",
                           "/endpoints/0/elementsTruncated", "/endpoints/0/elementCount"}) {
    Json missing = j;
    missing.at(Json::json_pointer(path).parent_pointer()).erase(Json::json_pointer(path).back());
    EXPECT_THROW(decodeJson<RawHIDProbeSnapshot>(missing), DecodingError) << path;
  }
  Json lower = j;
  lower["records"][0]["classification"] = "vendor";
  EXPECT_THROW(decodeJson<RawHIDProbeSnapshot>(lower), DecodingError);
  EXPECT_FALSE(enumFromRaw<RawHIDProbeClassification>("button"));
  EXPECT_EQ(enumFromRaw<RawHIDProbeClassification>("BUTTON"), RawHIDProbeClassification::button);
}

}  // namespace
}  // namespace corvane
