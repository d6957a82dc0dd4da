#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/input/PerDeviceCursorSettings.h"

namespace corvane {
namespace {

std::vector<uint8_t> cursorBytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string cursorText(const std::optional<std::vector<uint8_t>>& data) {
  return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

const CursorSettings kCursorFallback{CursorMode::custom, 1600, 0.6875};

TEST(PerDeviceCursorSettings, NoDataGivesFallbackPerDevice) {
  PerDeviceCursorSettings table(std::nullopt, kCursorFallback);
  EXPECT_TRUE(table.values().empty());
  EXPECT_EQ(cursorText(table.encoded()), "{}");
  EXPECT_EQ(table.settings("mouse-1"), kCursorFallback);
  EXPECT_EQ(table.values().size(), 1u);
  EXPECT_EQ(cursorText(table.encoded()),
            R"({"mouse-1":{"displayedAcceleration":0.6875,"displayedSensitivity":1600.0,"mode":"custom"}})");
}

TEST(PerDeviceCursorSettings, ValuesAreBroughtIntoRange) {
  struct Case {
    double sensitivity, acceleration, expectedSensitivity, expectedAcceleration;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{3000, -1, 1990, 0}, Case{2, 9, 5, 5}, Case{inf, nan, 1600, 0.6875},
                        Case{800, 0.3, 800, 0.3}}) {
    PerDeviceCursorSettings table(std::nullopt, kCursorFallback);
    table.update({CursorMode::linear, c.sensitivity, c.acceleration}, "d");
    const CursorSettings got = table.settings("d");
    EXPECT_EQ(got.mode, CursorMode::linear);
    EXPECT_EQ(got.displayedSensitivity, c.expectedSensitivity) << c.sensitivity;
    EXPECT_EQ(got.displayedAcceleration, c.expectedAcceleration) << c.acceleration;
  }
  PerDeviceCursorSettings stored(
      cursorBytes(R"({"d":{"mode":"system","displayedSensitivity":3000,"displayedAcceleration":-1}})"),
      {CursorMode::custom, 1, 99});
  EXPECT_EQ(stored.values().at("d"), (CursorSettings{CursorMode::system, 1990, 0}));
  EXPECT_EQ(stored.fallback(), (CursorSettings{CursorMode::custom, 5, 5}));
}

// One damaged entry used to discard the whole table, and the next save wrote the empty table
// back: every device lost its settings.
TEST(PerDeviceCursorSettings, OneDamagedEntryKeepsTheOthersAndIsWrittenBackUnchanged) {
  const std::string stored =
      R"({"a":{"mode":"linear","displayedSensitivity":900,"displayedAcceleration":1},)"
      R"("b":{"mode":"warp","displayedSensitivity":900,"displayedAcceleration":1},)"
      R"("c":{"mode":"custom","displayedSensitivity":1200})";
  PerDeviceCursorSettings table(cursorBytes(stored + "}"), kCursorFallback);
  EXPECT_EQ(table.values().size(), 1u);
  EXPECT_EQ(table.values().at("a"), (CursorSettings{CursorMode::linear, 900, 1}));
  ASSERT_EQ(table.undecodableEntries().size(), 2u);

  // A device connects (the one with the damaged entry too), another one is changed; saved.
  EXPECT_EQ(table.settings("b"), kCursorFallback);
  table.update({CursorMode::custom, 1000, 2}, "new");
  PerDeviceCursorSettings reread(table.encoded(), kCursorFallback);
  EXPECT_EQ(reread.values().at("a"), (CursorSettings{CursorMode::linear, 900, 1}));
  EXPECT_EQ(reread.values().at("new"), (CursorSettings{CursorMode::custom, 1000, 2}));
  EXPECT_EQ(reread.undecodableEntries().at("b"),
            Json::parse(R"({"mode":"warp","displayedSensitivity":900,"displayedAcceleration":1})"));
  EXPECT_EQ(reread.undecodableEntries().at("c"), Json::parse(R"({"mode":"custom","displayedSensitivity":1200})"));

  // An explicit change of the damaged device replaces its entry.
  reread.update({CursorMode::system, 700, 0}, "b");
  PerDeviceCursorSettings third(reread.encoded(), kCursorFallback);
  EXPECT_EQ(third.values().at("b"), (CursorSettings{CursorMode::system, 700, 0}));
  EXPECT_EQ(third.undecodableEntries().size(), 1u);
}

TEST(PerDeviceCursorSettings, UnreadableDataStartsEmptyAndEqualityCoversFallback) {
  for (const char* text : {"{not json", "[1]", "7", ""}) {
    PerDeviceCursorSettings table(cursorBytes(text), kCursorFallback);
    EXPECT_TRUE(table.values().empty()) << text;
    EXPECT_TRUE(table.undecodableEntries().empty()) << text;
  }
  PerDeviceCursorSettings a(std::nullopt, kCursorFallback);
  PerDeviceCursorSettings b(std::nullopt, {CursorMode::linear, 1600, 0.6875});
  EXPECT_NE(a, b);
  EXPECT_EQ(a, PerDeviceCursorSettings(cursorBytes("{}"), kCursorFallback));
}

}  // namespace
}  // namespace corvane
