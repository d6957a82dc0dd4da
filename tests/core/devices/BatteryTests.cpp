#include <gtest/gtest.h>

#include "core/devices/DeviceBatteryParser.h"
#include "core/devices/DeviceBatteryRegistry.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
using State = DeviceBatteryState;
constexpr auto kHID = DeviceBatterySource::standardHID;
constexpr auto kHIDPP = DeviceBatterySource::logitechHIDPP;
constexpr auto kSystem = DeviceBatterySource::macOSSystem;

std::string shown(const std::optional<State>& s) { return s ? s->description() : "none"; }

TEST(DeviceBatteryState, ChargeLevelsAndSources) {
  struct Case {
    int64_t percent;
    DeviceBatteryChargeLevel level;
  };
  for (auto [percent, level] : {Case{-5, DeviceBatteryChargeLevel::critical}, Case{10, DeviceBatteryChargeLevel::critical},
                                Case{11, DeviceBatteryChargeLevel::low}, Case{20, DeviceBatteryChargeLevel::low},
                                Case{21, DeviceBatteryChargeLevel::sufficient}}) {
    EXPECT_EQ(State::available(percent, false).chargeLevel(), level) << percent;
  }
  EXPECT_EQ(State::reading().chargeLevel(), std::nullopt);
  EXPECT_EQ(State::reading().percent(), std::nullopt);
  EXPECT_NE(State::available(5, true), State::available(5, false));
  EXPECT_EQ(enumFromRaw<DeviceBatterySource>(2), kHIDPP);
  EXPECT_EQ(enumFromRaw<DeviceBatterySource>(3), std::nullopt);
}

TEST(DeviceBatteryRegistry, GenerationsDropStaleReports) {
  DeviceBatteryRegistry r;
  EXPECT_FALSE(r.update("d", 1, State::available(50, false), kHID));
  EXPECT_FALSE(r.states().contains("d"));

  EXPECT_EQ(r.connect("d"), 1);
  EXPECT_EQ(r.connect("d"), 2);
  EXPECT_EQ(r.states().at("d"), State::reading());
  EXPECT_FALSE(r.update("d", 1, State::available(50, false), kHID));
  EXPECT_TRUE(r.update("d", 2, State::available(50, false), kHID));
  EXPECT_EQ(r.states().at("d"), State::available(50, false));

  r.disconnect("new");
  EXPECT_EQ(r.generation("new"), 1);
  EXPECT_EQ(r.states().at("new"), State::disconnected());
  EXPECT_EQ(r.connect("new"), 2);
  EXPECT_EQ(r.generation("never"), std::nullopt);
}

TEST(DeviceBatteryRegistry, SourcePriorityAndJumpConfirmation) {
  // Each step: report, whether it is stored, and the state shown afterwards.
  struct Step {
    State state;
    DeviceBatterySource source;
    bool stored;
    State shownAfter;
  };
  auto run = [](const std::vector<Step>& steps) {
    DeviceBatteryRegistry r;
    const int64_t g = r.connect("d");
    ASSERT_TRUE(r.update("d", g, State::available(50, false), kHID));
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      EXPECT_EQ(r.update("d", g, s.state, s.source), s.stored) << "step " << i;
      EXPECT_EQ(r.states().at("d"), s.shownAfter) << "step " << i;
    }
  };
  const State a50 = State::available(50, false);
  // A jump of 10 or more is held until the identical report comes twice.
  run({{State::available(80, false), kHID, false, a50}, {State::available(80, false), kHID, true, State::available(80, false)}});
  // An accepted report in between restarts the confirmation.
  run({{State::available(80, false), kHID, false, a50},
       {State::available(55, false), kHID, true, State::available(55, false)},
       {State::available(80, false), kHID, false, State::available(55, false)}});
  // A different charging flag is a different report.
  run({{State::available(80, false), kHID, false, a50}, {State::available(80, true), kHID, false, a50},
       {State::available(80, true), kHID, true, State::available(80, true)}});
  // 9 points pass at once, 10 do not; a charging flag change alone passes.
  run({{State::available(59, false), kHID, true, State::available(59, false)}});
  run({{State::available(60, false), kHID, false, a50}});
  run({{State::available(50, true), kHID, true, State::available(50, true)}});
  // A higher source takes over at once; a lower one is ignored afterwards.
  run({{State::available(95, false), kHIDPP, true, State::available(95, false)},
       {State::available(40, true), kSystem, false, State::available(95, false)},
       {State::available(40, true), kHID, false, State::available(95, false)}});
  // A known level is never replaced by a non-level.
  run({{State::readFailed(), kHIDPP, false, a50}, {State::unsupported(), kHID, false, a50}});
}

TEST(DeviceBatteryRegistry, WithoutAStoredSourceTheShownLevelRanksAsStandardHID) {
  DeviceBatteryRegistry r;
  const int64_t g = r.connect("d");
  ASSERT_TRUE(r.update("d", g, State::available(50, false), kSystem));
  // The stored source is macOSSystem now; standard HID outranks it.
  EXPECT_TRUE(r.update("d", g, State::available(90, false), kHID));
}

TEST(DeviceBatteryRegistry, FailIfStillReading) {
  DeviceBatteryRegistry r;
  const int64_t g = r.connect("d");
  EXPECT_FALSE(r.failIfStillReading("d", g + 1));
  EXPECT_TRUE(r.failIfStillReading("d", g));
  EXPECT_EQ(r.states().at("d"), State::readFailed());
  EXPECT_FALSE(r.failIfStillReading("d", g));
  EXPECT_TRUE(r.update("d", g, State::available(20, false), kHID));
  EXPECT_FALSE(r.failIfStillReading("d", g));
  EXPECT_FALSE(r.failIfStillReading("unknown", 1));
}

SystemDeviceBatteryReading reading(uint64_t registryID, std::string name, int64_t percent = 50) {
  SystemDeviceBatteryReading r;
  r.registryID = registryID;
  r.productName = std::move(name);
  r.percent = percent;
  return r;
}

TEST(SystemDeviceBatteryMatcher, NormalisingAndTrigrams) {
  using namespace SystemDeviceBatteryMatcher;
  EXPECT_EQ(normalized("MX Master 3S"), "mxmaster3s");
  EXPECT_EQ(normalized("mx-master 3s"), "mxmaster3s");
  EXPECT_EQ(normalized("Éclair Möuse™"), "eclairmouse");
  EXPECT_EQ(trigramSimilarity("abcd", "abce"), 0.5);  // {abc,bcd} vs {abc,bce}
  EXPECT_EQ(trigramSimilarity("abc", "abc"), 1.0);    // a short text is one gram
  EXPECT_EQ(trigramSimilarity("", "abc"), 0.0);
  // The divisor is the smaller set: {abc} against {abc, bcd}; {abc, bcx} against {zab, abc, bcz}.
  EXPECT_EQ(trigramSimilarity("abc", "abcd"), 1.0);
  EXPECT_EQ(trigramSimilarity("abcx", "zabcz"), 0.5);
  EXPECT_EQ(trigramSimilarity("ab", "ba"), 0.0);
}

TEST(SystemDeviceBatteryMatcher, Scores) {
  using SystemDeviceBatteryMatcher::score;
  SystemDeviceBatteryMatcher::Subject device{1133, 0xB034, "ABC-123", 7, "Logi", "MX Master 3S"};
  auto r = reading(1, "MX Master 3S");
  EXPECT_EQ(score(device, r), 80);
  r.vendorID = 1133;
  r.productID = 0xB034;
  r.serialNumber = "abc123";
  r.locationID = 7;
  r.manufacturer = "logi";
  EXPECT_EQ(score(device, r), 60 + 60 + 100 + 40 + 80 + 20);
  r.vendorID = 1;
  EXPECT_EQ(score(device, r), std::nullopt);

  auto named = [&](std::string deviceName, std::string readingName) {
    SystemDeviceBatteryMatcher::Subject d;
    d.productName = std::move(deviceName);
    return score(d, reading(1, std::move(readingName)));
  };
  struct NameCase {
    const char* device;
    const char* reading;
    int want;
  };
  for (const auto& c : std::vector<NameCase>{
           {"Mouse", "Bluetooth Mouse", 0},
           {"MX Master 3S", "MX Master 3S for Mac", 55},
           {"abcd", "abce", 40},
           {"abcd", "xyzw", 0},
           // Evidence beyond a generic word: names that share only "mouse" (or "wireless
           // mouse") are different mice.
           {"Odd Mouse", "Other Mouse", 0},
           {"Wireless Mouse M185", "Wireless Mouse M325", 0},
           {"Odd Mouse", "Odd Mouse", 80},
           {"Pebble Mouse", "Pebble", 55},
           {"Bluetooth Mouse abcd", "abce Mouse", 40},
       }) {
    EXPECT_EQ(named(c.device, c.reading), c.want) << c.device << " / " << c.reading;
  }
}

TEST(SystemDeviceBatteryMatcher, BestMatch) {
  using SystemDeviceBatteryMatcher::bestMatch;
  SystemDeviceBatteryMatcher::Subject device{1133, 0xB034, std::nullopt, std::nullopt, "", ""};
  auto vp = [](uint64_t id, int64_t percent = 50) {
    auto r = reading(id, "");
    r.vendorID = 1133;
    r.productID = 0xB034;
    r.percent = percent;
    return r;
  };
  EXPECT_EQ(bestMatch(device, {vp(5)}), vp(5));
  EXPECT_EQ(bestMatch(device, {vp(5), vp(3)}), std::nullopt);  // two at 120: ambiguous
  EXPECT_EQ(bestMatch(device, {vp(5, 101)}), std::nullopt);
  EXPECT_EQ(bestMatch(device, {vp(5, -1), vp(6)}), vp(6));
  auto other = vp(7);
  other.vendorID = 1;
  other.productName = "anything";
  EXPECT_EQ(bestMatch(device, {other}), std::nullopt);
  EXPECT_EQ(bestMatch(device, {}), std::nullopt);

  SystemDeviceBatteryMatcher::Subject named;
  named.productName = "abcd";
  EXPECT_EQ(bestMatch(named, {reading(9, "abce")}), reading(9, "abce"));  // similarity 0.5 scores 40
  EXPECT_EQ(bestMatch(named, {reading(9, "zzzz")}), std::nullopt);        // score 0 < 40
  // A device without identifiers does not take another mouse's level by the word "mouse".
  SystemDeviceBatteryMatcher::Subject odd;
  odd.productName = "Odd Mouse";
  EXPECT_EQ(bestMatch(odd, {reading(9, "Other Mouse")}), std::nullopt);
  // Higher score wins over a lower registry id.
  EXPECT_EQ(bestMatch(named, {reading(1, "abce"), reading(2, "abcd")}), reading(2, "abcd"));
}

TEST(DeviceBatteryParser, Payloads) {
  using namespace DeviceBatteryParser;
  struct Case {
    const char* name;
    std::optional<State> got;
    std::optional<State> want;
  };
  const auto a = [](int64_t p, bool c) { return std::optional(State::available(p, c)); };
  const std::optional<State> none;
  const Bytes caps{0x0F, 0x02};
  for (const auto& c : std::vector<Case>{
           {"gatt empty", bluetoothGATT(Bytes{}), none},
           {"gatt 101", bluetoothGATT(Bytes{0x65}), none},
           {"gatt 255", bluetoothGATT(Bytes{0xFF}), none},
           {"gatt 0", bluetoothGATT(Bytes{0x00}), a(0, false)},
           {"gatt 100 + more", bluetoothGATT(Bytes{0x64, 0x01, 0x02}), a(100, false)},
           {"1004 no percent flag", hidpp1004(Bytes{0x0F, 0x00}, Bytes{55, 4, 1, 0}), none},
           {"1004 short caps", hidpp1004(Bytes{0x0F}, Bytes{55, 4, 1, 0}), none},
           {"1004 charging", hidpp1004(caps, Bytes{55, 0x04, 1, 0}), a(55, true)},
           {"1004 3-byte status", hidpp1004(caps, Bytes{55, 4, 1}), none},
           {"1004 status 2", hidpp1004(caps, Bytes{55, 4, 2, 0}), a(55, true)},
           {"1004 status 3", hidpp1004(caps, Bytes{55, 4, 3, 0}), a(55, false)},
           {"1004 status 4", hidpp1004(caps, Bytes{55, 4, 4, 0}), a(55, true)},
           {"1004 status 5", hidpp1004(caps, Bytes{55, 4, 5, 0}), none},
           {"1004 level 101", hidpp1004(caps, Bytes{101, 4, 0, 0}), none},
           {"1000 full", hidpp1000(Bytes{20, 0, 3}), a(100, false)},
           {"1000 full ignores level", hidpp1000(Bytes{101, 0, 3}), a(100, false)},
           {"1000 level 101", hidpp1000(Bytes{101, 0, 0}), none},
           {"1000 status 8", hidpp1000(Bytes{40, 0, 8}), none},
           {"1000 status 6", hidpp1000(Bytes{40, 0, 6}), a(40, false)},
           {"1000 status 1", hidpp1000(Bytes{40, 0, 1}), a(40, true)},
           {"1000 short", hidpp1000(Bytes{40, 0}), none},
           {"1001 2999 mV", hidpp1001(Bytes{0x0B, 0xB7}), none},
           {"1001 3000 mV", hidpp1001(Bytes{0x0B, 0xB8}), a(0, false)},
           {"1001 3850 mV", hidpp1001(Bytes{0x0F, 0x0A}), a(50, false)},
           {"1001 4200 mV", hidpp1001(Bytes{0x10, 0x68}), a(100, false)},
           {"1001 5000 mV", hidpp1001(Bytes{0x13, 0x88, 0xFF}), a(100, false)},
           {"1001 5001 mV", hidpp1001(Bytes{0x13, 0x89}), none},
           {"1001 one byte", hidpp1001(Bytes{0x0F}), none},
       }) {
    EXPECT_EQ(shown(c.got), shown(c.want)) << c.name;
  }
}

TEST(DeviceBatteryParser, NormalizedPercentage) {
  using DeviceBatteryParser::normalizedPercentage;
  EXPECT_EQ(normalizedPercentage(2, 0, 3), 67);
  EXPECT_EQ(normalizedPercentage(1, 0, 255), 0);
  EXPECT_EQ(normalizedPercentage(128, 0, 255), 50);
  EXPECT_EQ(normalizedPercentage(0, -10, 10), 50);
  EXPECT_EQ(normalizedPercentage(-10, -10, 10), 0);
  EXPECT_EQ(normalizedPercentage(10, -10, 10), 100);
  EXPECT_EQ(normalizedPercentage(11, -10, 10), std::nullopt);
  EXPECT_EQ(normalizedPercentage(-11, -10, 10), std::nullopt);
  EXPECT_EQ(normalizedPercentage(5, 5, 5), std::nullopt);
  EXPECT_EQ(normalizedPercentage(INT64_MAX, INT64_MIN, INT64_MAX), 100);
  EXPECT_EQ(normalizedPercentage(INT64_MIN, INT64_MIN, INT64_MAX), 0);
}

}  // namespace
}  // namespace corvane
