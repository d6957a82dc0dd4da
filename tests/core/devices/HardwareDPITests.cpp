#include <gtest/gtest.h>

#include "core/devices/HardwareDPI.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Values = std::vector<int64_t>;
using Adj = HardwareDPIAdjustment;

HardwareDPISettings decodeSettings(const char* json) { return decodeJson<HardwareDPISettings>(parseJson(json)); }
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(DPIAdjustmentStep, RawValuesAndDefault) {
  EXPECT_EQ(kDefaultDPIAdjustmentStep, DPIAdjustmentStep::dpi50);
  std::vector<int64_t> raws;
  for (auto s : allCases<DPIAdjustmentStep>()) raws.push_back(rawValue(s));
  EXPECT_EQ(raws, (Values{50, 100, 200, 300, 500}));
  EXPECT_EQ(decodeJson<DPIAdjustmentStep>(Json(300)), DPIAdjustmentStep::dpi300);
  EXPECT_THROW(decodeJson<DPIAdjustmentStep>(Json(150)), DecodingError);
  EXPECT_EQ(toJson(DPIAdjustmentStep::dpi500), Json(500));
}

TEST(DPICapability, NormalisesAndDerivesStep) {
  DPICapability c({800, 0, 400, 800, -5});
  EXPECT_EQ(c.values(), (Values{400, 800}));
  EXPECT_EQ(c.step(), 400);
  EXPECT_EQ(c.range(), (std::pair<int64_t, int64_t>{400, 800}));
  EXPECT_EQ(DPICapability({400, 800, 1600}).step(), std::nullopt);
  EXPECT_EQ(DPICapability({400}).step(), std::nullopt);
  EXPECT_EQ(DPICapability().range(), std::nullopt);
}

TEST(DPICapability, NearestSliderAndAdjustments) {
  DPICapability c({1600, 1700});
  EXPECT_EQ(c.nearestValue(1650), 1600);
  EXPECT_EQ(c.nearestValue(INT64_MIN), 1600);
  EXPECT_EQ(c.nearestValue(INT64_MAX), 1700);
  EXPECT_EQ(c.sliderIndex(1690), 1u);
  EXPECT_EQ(DPICapability().nearestValue(1), std::nullopt);
  EXPECT_EQ(DPICapability().sliderIndex(1), std::nullopt);

  DPICapability four({400, 800, 1000, 1200});
  struct Slide {
    double position;
    std::optional<int64_t> value;
  };
  for (auto [position, value] : {Slide{1.5, 1000}, Slide{-3.0, 400}, Slide{99.0, 1200}, Slide{0.49, 400},
                                 Slide{-0.5, 400}, Slide{2.5, 1200}, Slide{1e300, 1200}, Slide{-1e300, 400},
                                 Slide{std::nan(""), std::nullopt}, Slide{INFINITY, std::nullopt},
                                 Slide{-INFINITY, std::nullopt}}) {
    EXPECT_EQ(four.value(position), value) << position;
  }
  EXPECT_EQ(DPICapability().value(1.0), std::nullopt);

  EXPECT_EQ(four.adjacentValue(800, Adj::increase), 1000);
  EXPECT_EQ(four.adjacentValue(900, Adj::decrease), 800);
  EXPECT_EQ(four.adjacentValue(1200, Adj::increase), std::nullopt);
  EXPECT_EQ(four.adjacentValue(400, Adj::decrease), std::nullopt);

  EXPECT_EQ(four.adjustedValue(800, Adj::increase, 300), 1000);  // aim 1100: 1000 and 1200 tie, smaller wins
  EXPECT_EQ(four.adjustedValue(800, Adj::increase, 50), 1000);   // at least one value moves
  EXPECT_EQ(four.adjustedValue(1200, Adj::decrease, 500), 800);  // aim 700
  EXPECT_EQ(four.adjustedValue(800, Adj::increase, 0), std::nullopt);
  EXPECT_EQ(four.adjustedValue(1200, Adj::increase, 100), std::nullopt);
  EXPECT_EQ(four.adjustedValue(INT64_MAX - 1, Adj::decrease, INT64_MAX), 400);  // saturating aim

  auto state = HardwareDPIState::make(800, {400, 800, 1000, 1200});
  EXPECT_EQ(state.adjustedDPI(Adj::increase, DPIAdjustmentStep::dpi300), 1000);
  EXPECT_EQ(state.adjacentDPI(Adj::decrease), 400);
  EXPECT_EQ(HardwareDPIState::make(800, DPICapability({400, 800}), 1000).defaultDPI, std::nullopt);
  EXPECT_EQ(HardwareDPIState::make(800, DPICapability({400, 800}), 400).defaultDPI, 400);
}

TEST(HardwareDPISettings, JsonReadingAndLegacyFlag) {
  auto legacy = decodeSettings(R"({"isEnabled":true,"preferredDPI":1600})");
  EXPECT_TRUE(legacy.needsLegacyBaseline());
  EXPECT_TRUE(decodeSettings(R"({"isEnabled":true,"preferredDPI":1600,"restorationDPI":1000})").needsLegacyBaseline());
  auto zero = decodeSettings(R"({"preferredDPI":0,"restorationDPI":-4})");
  EXPECT_FALSE(zero.isEnabled());
  EXPECT_EQ(zero.preferredDPI(), std::nullopt);
  EXPECT_EQ(zero.restorationDPI(), std::nullopt);
  EXPECT_FALSE(zero.needsLegacyBaseline());
  EXPECT_FALSE(decodeSettings(R"({"preferredDPI":800,"needsLegacyBaseline":false})").needsLegacyBaseline());
  EXPECT_THROW(decodeSettings(R"({"isEnabled":"yes"})"), DecodingError);
  EXPECT_THROW(decodeSettings(R"({"preferredDPI":"800"})"), DecodingError);

  HardwareDPISettings plain(true, 0);
  EXPECT_EQ(dumpLine(toJson(plain)), R"({"isEnabled":true,"needsLegacyBaseline":false})");
  EXPECT_EQ(decodeJson<HardwareDPISettings>(toJson(legacy)), legacy);
}

TEST(HardwareDPISettings, LegacyBaseline) {
  const auto caps = DPICapability({1000, 1600});
  auto legacy = [] { return decodeSettings(R"({"isEnabled":true,"preferredDPI":1600})"); };

  auto s = legacy();
  s.rememberBaseline(HardwareDPIState::make(1600, caps, 1000));
  EXPECT_EQ(s.restorationDPI(), 1000);
  EXPECT_FALSE(s.needsLegacyBaseline());

  s = legacy();
  s.rememberBaseline(HardwareDPIState::make(1600, caps, std::nullopt));
  EXPECT_EQ(s.restorationDPI(), std::nullopt);
  EXPECT_TRUE(s.needsLegacyBaseline());

  s = legacy();
  s.rememberBaseline(HardwareDPIState::make(1200, DPICapability({1000, 1200, 1600}), 1000));
  EXPECT_EQ(s.restorationDPI(), 1200);
  EXPECT_FALSE(s.needsLegacyBaseline());
  s.rememberBaseline(HardwareDPIState::make(1000, caps, 1000));  // once only
  EXPECT_EQ(s.restorationDPI(), 1200);
}

TEST(HardwareDPISettings, ManagementAndReconciliation) {
  auto enabled = HardwareDPISettings(false, std::nullopt);
  enabled.setManagementEnabled(true, HardwareDPIState::make(800, {400, 800}));
  EXPECT_TRUE(enabled.isEnabled());
  EXPECT_EQ(enabled.preferredDPI(), 800);
  EXPECT_EQ(enabled.restorationDPI(), 800);

  HardwareDPISettings s(true, 1650);
  const auto caps = DPICapability({1600, 1700});
  EXPECT_EQ(s.reconciliationTarget(HardwareDPIState::make(1700, caps, std::nullopt)), 1600);
  EXPECT_EQ(s.restorationDPI(), 1700);
  EXPECT_EQ(s.reconciliationTarget(HardwareDPIState::make(1600, caps, std::nullopt)), std::nullopt);
  EXPECT_EQ(HardwareDPISettings(true, std::nullopt).reconciliationTarget(HardwareDPIState::make(1600, caps, {})),
            std::nullopt);

  auto restoring = decodeSettings(R"({"isEnabled":false,"restorationDPI":1000,"needsLegacyBaseline":false})");
  auto copy = restoring;
  EXPECT_EQ(copy.reconciliationTarget(HardwareDPIState::make(1600, {1000, 1600})), 1000);
  EXPECT_EQ(copy.restorationDPI(), 1000);
  EXPECT_EQ(copy.reconciliationTarget(HardwareDPIState::make(1600, {800, 1600})), std::nullopt);
  EXPECT_EQ(copy.restorationDPI(), 1000);
  EXPECT_EQ(copy.reconciliationTarget(HardwareDPIState::make(1000, {1000, 1600})), std::nullopt);
  EXPECT_EQ(copy.restorationDPI(), std::nullopt);

  // Turning management off after a legacy start records the default as baseline first.
  auto legacy = decodeSettings(R"({"isEnabled":true,"preferredDPI":1600})");
  legacy.setManagementEnabled(false, HardwareDPIState::make(1600, DPICapability({1000, 1600}), 1000));
  EXPECT_FALSE(legacy.isEnabled());
  EXPECT_FALSE(legacy.needsLegacyBaseline());
  EXPECT_EQ(legacy.restorationDPI(), 1000);
  auto other = decodeSettings(R"({"isEnabled":true,"preferredDPI":1600})");
  other.setManagementEnabled(false, HardwareDPIState::make(1200, DPICapability({1000, 1200, 1600}), 1000));
  EXPECT_EQ(other.restorationDPI(), std::nullopt);
  EXPECT_FALSE(other.needsLegacyBaseline());
}

TEST(PerDeviceHardwareDPISettings, StoresFallbacksAndKeepsBadEntriesVerbatim) {
  const HardwareDPISettings fallback(false, std::nullopt);
  PerDeviceHardwareDPISettings store(std::nullopt, fallback);
  EXPECT_EQ(store.settings("dev"), fallback);
  auto data = store.encoded();
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), R"({"dev":{"isEnabled":false,"needsLegacyBaseline":false}})");

  PerDeviceHardwareDPISettings corrupt(bytesOf("{not json"), fallback);
  EXPECT_TRUE(corrupt.values().empty());
  PerDeviceHardwareDPISettings array(bytesOf("[1,2]"), fallback);
  EXPECT_TRUE(array.values().empty());

  PerDeviceHardwareDPISettings mixed(
      bytesOf(R"({"good":{"isEnabled":true,"preferredDPI":800},"bad":{"isEnabled":"x"},"worse":7})"), fallback);
  ASSERT_EQ(mixed.values().size(), 1u);
  EXPECT_EQ(mixed.values().at("good").preferredDPI(), 800);
  mixed.update(HardwareDPISettings(true, 1200), "new");
  // A device whose entry is unreadable gets the fallback, but its stored entry survives a save.
  EXPECT_EQ(mixed.settings("bad"), fallback);
  auto again = PerDeviceHardwareDPISettings(mixed.encoded(), fallback);
  EXPECT_EQ(again.values().at("good"), mixed.values().at("good"));
  EXPECT_EQ(again.values().at("new"), mixed.values().at("new"));
  EXPECT_EQ(again.undecodableEntries().at("bad"), Json::parse(R"({"isEnabled":"x"})"));
  EXPECT_EQ(again.undecodableEntries().at("worse"), Json(7));
  // Setting the device explicitly replaces the kept entry.
  again.update(HardwareDPISettings(true, 1600), "bad");
  EXPECT_FALSE(PerDeviceHardwareDPISettings(again.encoded(), fallback).undecodableEntries().contains("bad"));
}

TEST(HardwareDPIStateRetention, KeepsTheLastReadyStateThroughTransientFailures) {
  HardwareDPIStateRetention r;
  const auto s = HardwareDPIState::make(800, {400, 800});
  r.apply({{"a", HardwareDPIStatus::ready(s)}, {"b", HardwareDPIStatus::ready(s)}, {"c", HardwareDPIStatus::ready(s)}});
  r.apply({{"a", HardwareDPIStatus::requestTimedOut()}, {"b", HardwareDPIStatus::disconnected()}});
  EXPECT_EQ(r.state("a"), s);
  EXPECT_EQ(r.state("b"), std::nullopt);
  EXPECT_EQ(r.state("c"), std::nullopt);  // missing from the dictionary
  r.apply({{"a", HardwareDPIStatus::unsupported()}});
  EXPECT_EQ(r.state("a"), std::nullopt);
}

TEST(HardwareDPIHIDPPCodec, ParsesDPILists) {
  using HardwareDPIHIDPPCodec::parseSupportedDPIs;
  struct Case {
    const char* name;
    Bytes bytes;
    Values expected;
  };
  for (const auto& c : std::vector<Case>{
           {"range", {0x01, 0x90, 0xE0, 0x64, 0x03, 0x20, 0x00, 0x00}, {400, 500, 600, 700, 800}},
           {"step first", {0xE0, 0x64, 0x03, 0x20}, {}},
           {"no end", {0x01, 0x90, 0xE0, 0x64}, {}},
           {"end not reached exactly", {0x01, 0x90, 0xE0, 0xC8, 0x02, 0xBC}, {400, 600}},
           {"step 0", {0x01, 0x90, 0xE0, 0x00, 0x03, 0x20}, {}},
           {"range goes down", {0x03, 0x20, 0xE0, 0x64, 0x01, 0x90}, {}},
           {"range to itself", {0x03, 0x20, 0xE0, 0x64, 0x03, 0x20}, {}},
           {"plain list, odd byte", {0x03, 0x20, 0x01, 0x90, 0x03, 0x20, 0x06}, {400, 800}},
           {"zero ends the list", {0x01, 0x90, 0x00, 0x00, 0x03, 0x20}, {400}},
           {"values after a range", {0x00, 0x64, 0xE0, 0x64, 0x01, 0x2C, 0x06, 0x40}, {100, 200, 300, 1600}},
           {"two ranges", {0x00, 0x64, 0xE0, 0x64, 0x00, 0xC8, 0xE1, 0xF4, 0x04, 0xB0}, {100, 200, 700, 1200}},
           {"empty", {}, {}},
       }) {
    EXPECT_EQ(parseSupportedDPIs(c.bytes), c.expected) << c.name;
  }
  EXPECT_EQ(HardwareDPIHIDPPCodec::normalized({0, 70000, 5, 5, -1, 3}), (Values{3, 5}));
}

// The list and range forms as devices send them, in any order and overlapping: the result is
// always the sorted set of values, whatever the reply's length.
TEST(HardwareDPIHIDPPCodec, ListsAndRangesGiveTheSortedSetOfValues) {
  using HardwareDPIHIDPPCodec::parseSupportedDPIs;
  const auto every = [](int64_t from, int64_t to, int64_t step) {
    Values v;
    for (int64_t x = from; x <= to; x += step) v.push_back(x);
    return v;
  };
  // The widest range, again and again: the set of every 16-bit value once.
  Bytes repeated;
  for (int i = 0; i < 4; ++i) repeated.insert(repeated.end(), {0x00, 0x01, 0xE0, 0x01, 0xFF, 0xFF});
  struct Case {
    const char* name;
    Bytes bytes;
    Values expected;
  };
  for (const auto& c : std::vector<Case>{
           {"list out of order with repeats", {0x06, 0x40, 0x01, 0x90, 0x06, 0x40, 0x03, 0x20}, {400, 800, 1600}},
           {"a range over earlier values",
            {0x03, 0x20, 0x01, 0x90, 0xE0, 0xC8, 0x04, 0xB0},
            {400, 600, 800, 1000, 1200}},
           {"a value below a range after it", {0x01, 0x90, 0xE0, 0x64, 0x02, 0x58, 0x00, 0x64}, {100, 400, 500, 600}},
           {"a range up to the largest value", {0xDF, 0xFF, 0xE0, 0x01, 0xFF, 0xFF}, every(0xDFFF, 65535, 1)},
           {"the largest step", {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE}, every(1, 65535, 0x1FFF)},
           {"the largest plain value", {0xDF, 0xFF}, {0xDFFF}},
           {"the widest range many times", repeated, every(1, 65535, 1)},
       }) {
    EXPECT_EQ(parseSupportedDPIs(c.bytes), c.expected) << c.name;
  }
}

TEST(HardwareDPIHIDPPCodec, SensorDPIRepliesAndRequest) {
  using namespace HardwareDPIHIDPPCodec;
  EXPECT_EQ(currentDPI(Bytes{0x00, 0x06, 0x40, 0x03, 0x20}), 1600);
  EXPECT_EQ(currentDPI(Bytes{0x01, 0x06, 0x40, 0x03, 0x20}), 1600);  // any sensor
  EXPECT_EQ(currentDPI(Bytes{0x00, 0x06, 0x40, 0x03}), std::nullopt);
  EXPECT_EQ(currentDPI(Bytes{0x00, 0x00, 0x00, 0x03, 0x20}), std::nullopt);
  EXPECT_EQ(defaultDPI(Bytes{0x00, 0x06, 0x40, 0x03, 0x20}), 800);
  EXPECT_EQ(defaultDPI(Bytes{0x01, 0x06, 0x40, 0x03, 0x20}), std::nullopt);
  EXPECT_EQ(defaultDPI(Bytes{0x00, 0x06, 0x40, 0x00, 0x00}), std::nullopt);
  EXPECT_EQ(defaultDPI(Bytes{0x00, 0x06, 0x40, 0x03}), std::nullopt);
  EXPECT_EQ(setParameters(1600), (Bytes{0x00, 0x06, 0x40}));
  EXPECT_EQ(setParameters(65535), (Bytes{0x00, 0xFF, 0xFF}));
  EXPECT_EQ(setParameters(65536), std::nullopt);
  EXPECT_EQ(setParameters(0), std::nullopt);
  // A write to a device: only a listed value, never its nearest neighbour.
  const DPICapability listed({400, 800, 1600});
  EXPECT_EQ(setParameters(listed, 1600), (Bytes{0x00, 0x06, 0x40}));
  EXPECT_EQ(setParameters(listed, 1700), std::nullopt);
  EXPECT_EQ(setParameters(listed, 100), std::nullopt);
  EXPECT_EQ(setParameters(DPICapability(), 800), std::nullopt);
}

}  // namespace
}  // namespace corvane
