#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <limits>
#include <string>
#include <vector>

#include "platform/sim/SimulatedHost.h"
#include "tests/support/WaitLimit.h"

namespace corvane::platform {
namespace {

using Array = DefaultsValue::Array;
using Dictionary = DefaultsValue::Dictionary;

// One value of every kind, nested containers included.
Dictionary everyKind() {
  return Dictionary{
      {"bool", true},
      {"integer", int64_t{-9007199254740993}},  // not representable as a double
      {"double", 3.0},
      {"string", "3"},
      {"data", Data{{0x00, 0xFF, 0x10}}},
      {"date", Date{757382400.5}},
      {"array", Array{1, 1.5, "x", false}},
      {"dictionary", Dictionary{{"inner", Array{Dictionary{{"deep", Data{{1}}}}}}, {"empty", Array{}}}},
      {"emptyDictionary", Dictionary{}},
  };
}

TEST(DefaultsValueTest, KindSurvivesTheStoredForm) {
  const Dictionary values = everyKind();
  const Json stored = defaultsDictionaryToJson(values);
  EXPECT_EQ(stored["double"], Json::parse(R"({"double": 3.0})"));
  EXPECT_EQ(stored["string"], Json::parse(R"({"string": "3"})"));
  // Through text, so integer and double stay apart the way a file keeps them.
  const Dictionary back = defaultsDictionaryFromJson(JsonIn(parseJson(dumpFile(stored))));
  EXPECT_EQ(back, values);
  EXPECT_EQ(back.at("double").kind(), DefaultsValue::Kind::real);
  EXPECT_EQ(back.at("integer").kind(), DefaultsValue::Kind::integer);
  EXPECT_EQ(back.at("data").kind(), DefaultsValue::Kind::data);
  EXPECT_EQ(back.at("date").kind(), DefaultsValue::Kind::date);
}

TEST(DefaultsValueTest, NonFiniteNumbersAreKept) {
  const Dictionary values{{"inf", std::numeric_limits<double>::infinity()},
                          {"nan", std::numeric_limits<double>::quiet_NaN()},
                          {"negDate", Date{-std::numeric_limits<double>::infinity()}}};
  const Dictionary back = defaultsDictionaryFromJson(JsonIn(parseJson(dumpFile(defaultsDictionaryToJson(values)))));
  EXPECT_EQ(back.at("inf").asDouble(), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(*back.at("nan").asDouble()));
  EXPECT_EQ(back.at("negDate").asDate()->secondsSinceReferenceDate, -std::numeric_limits<double>::infinity());
}

TEST(DefaultsValueTest, MalformedStoredValuesFail) {
  const char* cases[] = {
      R"({"k": {"integer": 1.5}})",           // fraction in an integer
      R"({"k": {"bool": 1}})",                // a number is no bool
      R"({"k": {"integer": 1, "double": 1}})",  // two kinds
      R"({"k": {"uuid": "x"}})",              // unknown kind
      R"({"k": {"data": "not base64!"}})",
      R"({"k": {"double": "many"}})",
      R"({"k": {"array": [1]}})",             // elements must be tagged too
      R"({"k": 1})",
      R"({"k": {"string": null}})",
      R"([1])",
  };
  for (const char* text : cases) {
    EXPECT_THROW(defaultsDictionaryFromJson(JsonIn(parseJson(text))), DecodingError) << text;
  }
}

// Nested arrays and dictionaries, `levels` deep, around one integer, as a stored dictionary.
std::string nestedDefaultsText(int levels) {
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += i % 2 ? R"({"dictionary": {"d": )" : R"({"array": [)";
    close = (i % 2 ? "}}" : "]}") + close;
  }
  return R"({"k": )" + open + R"({"integer": 1})" + close + "}";
}

TEST(DefaultsValueTest, NestingIsLimited) {
  const auto atLimit = defaultsDictionaryFromJson(JsonIn(parseJson(nestedDefaultsText(DefaultsValue::kMaxNesting))));
  EXPECT_EQ(atLimit.at("k").kind(), DefaultsValue::Kind::array);
  for (int levels : {DefaultsValue::kMaxNesting + 1, 1000}) {
    EXPECT_THROW(defaultsDictionaryFromJson(JsonIn(parseJson(nestedDefaultsText(levels)))), DecodingError) << levels;
  }
}

// Change detection compares doubles and dates by bit pattern.
TEST(DefaultsValueTest, EqualityIsByBitPattern) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(DefaultsValue(nan), DefaultsValue(nan));
  EXPECT_EQ(DefaultsValue(Date{nan}), DefaultsValue(Date{nan}));
  EXPECT_EQ(DefaultsValue(Array{nan, Dictionary{{"x", nan}}}), DefaultsValue(Array{nan, Dictionary{{"x", nan}}}));
  EXPECT_NE(DefaultsValue(0.0), DefaultsValue(-0.0));
  EXPECT_NE(DefaultsValue(1.0), DefaultsValue(int64_t{1}));
  EXPECT_EQ(DefaultsValue(1.5), DefaultsValue(1.5));
}

TEST(DefaultsValueTest, TypedReadsAnswerOnlyForTheirKind) {
  const DefaultsValue integer = 3;
  EXPECT_EQ(integer.asInteger(), 3);
  EXPECT_EQ(integer.asDouble(), 3.0);  // integers widen
  EXPECT_EQ(integer.asBool(), std::nullopt);
  EXPECT_EQ(integer.asString(), std::nullopt);
  const DefaultsValue real = 3.0;
  EXPECT_EQ(real.asInteger(), std::nullopt);
  EXPECT_NE(integer, real);
  EXPECT_EQ(DefaultsValue("text").asString(), "text");  // not a bool
  EXPECT_THROW((void)DefaultsValue(std::numeric_limits<uint64_t>::max()), std::out_of_range);
}

struct UserDefaultsTest : ::testing::Test {
  sim::SimulatedHost host;
  UserDefaults& defaults = host.defaults().standard();
};

TEST_F(UserDefaultsTest, AbsentAndPresentValues) {
  EXPECT_EQ(defaults.domain(), host.applicationIdentifier());
  EXPECT_FALSE(defaults.contains("settings.showMenuBar"));
  EXPECT_EQ(defaults.boolean("settings.showMenuBar"), std::nullopt);
  defaults.set("settings.showMenuBar", false);
  EXPECT_EQ(defaults.boolean("settings.showMenuBar"), false);
  EXPECT_EQ(defaults.string("settings.showMenuBar"), std::nullopt);
  defaults.remove("settings.showMenuBar");
  EXPECT_FALSE(defaults.contains("settings.showMenuBar"));
}

TEST_F(UserDefaultsTest, TypedRoundTripThroughARestart) {
  for (const auto& [key, value] : everyKind()) defaults.set(key, value);
  sim::SimulatedHost restarted({.defaultsStore = host.sharedDefaultsStore()});
  EXPECT_EQ(restarted.defaults().standard().dictionaryRepresentation(), everyKind());
  auto& again = restarted.defaults().standard();
  EXPECT_EQ(again.integer("integer"), int64_t{-9007199254740993});
  EXPECT_EQ(again.real("double"), 3.0);
  EXPECT_EQ(again.data("data"), (Data{{0x00, 0xFF, 0x10}}));
  EXPECT_EQ(again.date("date"), Date{757382400.5});
  EXPECT_EQ(again.array("array")->size(), 4u);
  EXPECT_EQ(again.dictionary("emptyDictionary"), Dictionary{});
}

TEST_F(UserDefaultsTest, PublishesEachChangePerKey) {
  std::vector<std::optional<DefaultsValue>> language;
  std::vector<std::string> anyKey;
  auto languageToken = defaults.observe("settings.language", [&](const auto& v) { language.push_back(v); });
  auto anyToken = defaults.observeAll([&](const std::string& key) { anyKey.push_back(key); });
  EXPECT_TRUE(language.empty());  // changes only

  defaults.set("settings.language", "de");
  defaults.set("appearance.mode", "dark");
  defaults.set("settings.language", "de");  // same value: no change
  defaults.set("settings.language", "fr");
  defaults.remove("settings.language");
  defaults.remove("settings.language");  // already absent: no change

  EXPECT_EQ(language, (std::vector<std::optional<DefaultsValue>>{DefaultsValue("de"), DefaultsValue("fr"), std::nullopt}));
  EXPECT_EQ(anyKey, (std::vector<std::string>{"settings.language", "appearance.mode", "settings.language",
                                              "settings.language"}));
  EXPECT_EQ(host.defaultsStore().saveCount(host.applicationIdentifier()), 4);

  languageToken.cancel();
  defaults.set("settings.language", "it");
  EXPECT_EQ(language.size(), 3u);
  EXPECT_EQ(anyKey.size(), 5u);
}

TEST_F(UserDefaultsTest, ObserversRunOutsideTheLockAndMayWrite) {
  // An observer that reads and writes the store again must not deadlock.
  auto token = defaults.observe("a", [&](const auto& v) {
    if (v && v->asInteger() && *v->asInteger() < 3) defaults.set("a", *v->asInteger() + 1);
    defaults.set("seen", *defaults.integer("a"));
  });
  defaults.set("a", 1);
  EXPECT_EQ(defaults.integer("a"), 3);
  EXPECT_EQ(defaults.integer("seen"), 3);
}

// A change made by an observer supersedes the one being delivered: the key's later observers
// hear only the newer value and end on it; any-key observers hear of both changes.
TEST_F(UserDefaultsTest, ANestedChangeSupersedesTheOuterDelivery) {
  std::vector<std::optional<DefaultsValue>> second;
  std::vector<std::string> anyKey;
  auto first = defaults.observe("k", [&](const auto& v) {
    if (v == DefaultsValue(1)) defaults.set("k", 2);
  });
  auto later = defaults.observe("k", [&](const auto& v) { second.push_back(v); });
  auto all = defaults.observeAll([&](const std::string& key) { anyKey.push_back(key); });
  defaults.set("k", 1);
  EXPECT_EQ(second, (std::vector<std::optional<DefaultsValue>>{DefaultsValue(2)}));
  EXPECT_EQ(anyKey, (std::vector<std::string>{"k", "k"}));
  EXPECT_EQ(defaults.integer("k"), 2);
}

// Changes of one key from several threads: its observers end on the value stored last.
TEST_F(UserDefaultsTest, ObserversEndOnTheLatestValueWhenThreadsSet) {
  std::atomic<int64_t> first{-1}, second{-1};
  auto a = defaults.observe("k", [&](const auto& v) { first.store(v ? *v->asInteger() : -1); });
  auto b = defaults.observe("k", [&](const auto& v) { second.store(v ? *v->asInteger() : -1); });
  std::vector<std::thread> setters;
  for (int t = 0; t < 3; ++t) {
    setters.emplace_back([&, t] {
      for (int n = 1; n <= 300; ++n) defaults.set("k", t * 1000 + n);
    });
  }
  {
    test_support::Watchdog watchdog("the threads setting the key did not finish");
    for (auto& s : setters) s.join();
  }
  const int64_t latest = *defaults.integer("k");
  EXPECT_EQ(first.load(), latest);
  EXPECT_EQ(second.load(), latest);
}

TEST_F(UserDefaultsTest, SettingNaNAgainIsNoChange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  int heard = 0;
  auto token = defaults.observe("speed", [&](const auto&) { ++heard; });
  for (int i = 0; i < 3; ++i) defaults.set("speed", nan);
  EXPECT_EQ(heard, 1);
  // Two keys kept equal by observers settle instead of recursing without end.
  auto mirror = [&](const std::string& key, const std::optional<DefaultsValue>& v) {
    if (v) {
      defaults.set(key, *v);
    } else {
      defaults.remove(key);
    }
  };
  auto aToB = defaults.observe("a", [&](const auto& v) { mirror("b", v); });
  auto bToA = defaults.observe("b", [&](const auto& v) { mirror("a", v); });
  defaults.set("a", nan);
  EXPECT_TRUE(std::isnan(*defaults.real("b")));
}

TEST_F(UserDefaultsTest, SuitesAreSharedPerNameAndSomeCannotBeOpened) {
  auto suite = host.defaults().suite("app.corvane.shared");
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(host.defaults().suite("app.corvane.shared"), suite);
  int heard = 0;
  auto token = suite->observe("cursor.snapInstant", [&](const auto&) { ++heard; });
  host.defaults().suite("app.corvane.shared")->set("cursor.snapInstant", true);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(defaults.contains("cursor.snapInstant"));

  EXPECT_EQ(host.defaults().suite(host.applicationIdentifier()), nullptr);  // that is the standard domain
  for (const char* bad : {"", "../escape", "a/b", ".hidden"}) EXPECT_EQ(host.defaults().suite(bad), nullptr) << bad;
  host.defaultsStore().setUnavailable("com.example.locked");
  EXPECT_EQ(host.defaults().suite("com.example.locked"), nullptr);
}

TEST_F(UserDefaultsTest, OtherDomainsAreReadOnly) {
  host.defaultsStore().setDomain("com.example.trackpad", Dictionary{{"TrackpadThreeFingerDrag", true}});
  auto other = host.defaults().persistentDomain("com.example.trackpad");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->at("TrackpadThreeFingerDrag").asBool(), true);
  EXPECT_EQ(host.defaults().persistentDomain("com.example.absent"), std::nullopt);
  defaults.set("k", 1);
  EXPECT_EQ(host.defaults().persistentDomain(host.applicationIdentifier()), (Dictionary{{"k", 1}}));
}

TEST_F(UserDefaultsTest, AFailedSaveKeepsTheValueInMemory) {
  host.defaultsStore().setFailSaves(true);
  defaults.set("k", "v");
  EXPECT_EQ(defaults.string("k"), "v");
}

}  // namespace
}  // namespace corvane::platform
