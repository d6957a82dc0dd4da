#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/foundation/Json.h"
#include "core/foundation/JsonFields.h"
#include "core/foundation/Text.h"

namespace corvane {
namespace {

enum class Fruit { apple, pear };
enum class Level { low, high };

}  // namespace

template <>
struct EnumTraits<Fruit> {
  static constexpr std::string_view typeName = "Fruit";
  static constexpr std::array table{std::pair{Fruit::apple, std::string_view("apple")},
                                    std::pair{Fruit::pear, std::string_view("pear")}};
};
template <>
struct EnumTraits<Level> {
  static constexpr std::string_view typeName = "Level";
  static constexpr std::array table{std::pair{Level::low, int64_t{1}}, std::pair{Level::high, int64_t{5}}};
};

namespace {

// A small made-up document: a structure with an optional field and an enum with payloads.
struct Basket {
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  struct Single {
    Fruit fruit;
    bool operator==(const Single&) const = default;
  };
  struct Mixed {
    int32_t count;
    std::string label;
    bool operator==(const Mixed&) const = default;
  };
  using Content = std::variant<Empty, Single, Mixed>;

  Uuid id;
  std::optional<std::string> note;
  Content content;
  std::set<std::string> tags;
  std::map<int, Level> levels;
  Date created;
  Data blob;

  static constexpr std::array<std::string_view, 3> kCases{"empty", "single", "mixed"};

  Json toJson() const {
    Json o = Json::object();
    o["id"] = corvane::toJson(id);
    putOptional(o, "note", note);
    o["content"] = std::visit(
        [](const auto& c) -> Json {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, Empty>) return caseObject("empty");
          if constexpr (std::is_same_v<C, Single>) return caseObject("single", unlabelled(corvane::toJson(c.fruit)));
          if constexpr (std::is_same_v<C, Mixed>)
            return caseObject("mixed", Json{{"count", c.count}, {"label", c.label}});
        },
        content);
    o["tags"] = corvane::toJson(tags);
    o["levels"] = corvane::toJson(levels);
    o["created"] = corvane::toJson(created);
    o["blob"] = corvane::toJson(blob);
    return o;
  }
  static Basket fromJson(const JsonIn& in) {
    Basket b;
    b.id = in.required<Uuid>("id");
    b.note = in.optional<std::string>("note");
    auto [name, payload] = in["content"].singleCase(kCases);
    if (name == "empty") b.content = Empty{};
    if (name == "single") b.content = Single{payload.required<Fruit>("_0")};
    if (name == "mixed") b.content = Mixed{payload.required<int32_t>("count"), payload.required<std::string>("label")};
    b.tags = in.value<std::set<std::string>>("tags", {});
    b.levels = in.value<std::map<int, Level>>("levels", {});
    b.created = in.required<Date>("created");
    b.blob = in.required<Data>("blob");
    return b;
  }
  bool operator==(const Basket&) const = default;
};

TEST(JsonKit, RoundTripsAStructureWithOptionalsEnumsAndPayloads) {
  ScopedUuidSource ids(ScopedUuidSource::sequential());
  for (Basket::Content content : {Basket::Content{Basket::Empty{}}, Basket::Content{Basket::Single{Fruit::pear}},
                                  Basket::Content{Basket::Mixed{-3, "x/y"}}}) {
    Basket b{Uuid::random(), std::nullopt, content, {"b", "a"}, {{2, Level::high}}, Date{12.5}, Data{{1, 2, 3, 250}}};
    Json j = toJson(b);
    EXPECT_FALSE(j.contains("note"));
    EXPECT_EQ(decodeJson<Basket>(parseJson(dumpFile(j))), b);
  }
  Basket withNote{Uuid::fromCounter(9), "n", Basket::Empty{}, {}, {}, Date{}, Data{}};
  EXPECT_EQ(toJson(withNote)["id"], "00000000-0000-4000-8000-000000000009");
  EXPECT_EQ(decodeJson<Basket>(toJson(withNote)), withNote);
}

TEST(JsonKit, EnumWithPayloadsNeedsExactlyOneKnownKey) {
  auto base = parseJson(R"({"id":"00000000-0000-4000-8000-000000000001","created":0,"blob":""})");
  struct Case {
    const char* content;
    bool ok;
  };
  for (auto [content, ok] : {Case{R"({"empty":{}})", true}, Case{R"({"empty":{},"unknown":1})", true},
                             Case{R"({"empty":{},"single":{"_0":"apple"}})", false}, Case{R"({})", false},
                             Case{R"({"unknown":{}})", false}}) {
    Json j = base;
    j["content"] = parseJson(content);
    if (ok) {
      EXPECT_NO_THROW(decodeJson<Basket>(j)) << content;
    } else {
      try {
        decodeJson<Basket>(j);
        ADD_FAILURE() << content;
      } catch (const DecodingError& e) {
        EXPECT_EQ(e.description(), "Invalid number of keys found, expected one.");
        EXPECT_EQ(e.codingPath(), "content");
      }
    }
  }
}

TEST(JsonKit, IntegersKeepTheirWidth) {
  auto decode8 = [](const char* text) { return decodeJson<int8_t>(parseJson(text)); };
  EXPECT_EQ(decode8("127"), 127);
  EXPECT_EQ(decode8("-128"), -128);
  EXPECT_EQ(decode8("26.0"), 26);
  EXPECT_EQ(decodeJson<int32_t>(parseJson("1e3")), 1000);
  for (const char* bad : {"128", "-129", "1.5", "true", "\"1\"", "null"}) {
    EXPECT_THROW(decode8(bad), DecodingError) << bad;
  }
  EXPECT_EQ(decodeJson<uint64_t>(parseJson("18446744073709551615")), UINT64_MAX);
  EXPECT_THROW(decodeJson<int64_t>(parseJson("9223372036854775808")), DecodingError);
  EXPECT_THROW(decodeJson<int64_t>(parseJson("9223372036854775808.0")), DecodingError);
  // Literals just below the range parse as doubles that round to exactly -2^63.
  EXPECT_EQ(decodeJson<int64_t>(parseJson("-9223372036854775808")), INT64_MIN);
  for (const char* below : {"-9223372036854775809", "-9223372036854776000", "-9223372036854775808.0"}) {
    EXPECT_THROW(decodeJson<int64_t>(parseJson(below)), DecodingError) << below;
  }
  EXPECT_EQ(decodeJson<int32_t>(parseJson("-2147483648.0")), INT32_MIN);
  EXPECT_THROW(decodeJson<uint32_t>(parseJson("-1")), DecodingError);
  EXPECT_THROW(decodeJson<double>(parseJson("false")), DecodingError);
  EXPECT_THROW(toJson(std::nan("")), EncodingError);
}

TEST(JsonKit, ErrorsCarryThePathAndKind) {
  Json j = parseJson(R"({"id":"00000000-0000-4000-8000-000000000001","content":{"mixed":{"count":"x","label":""}},
                         "created":0,"blob":""})");
  try {
    decodeJson<Basket>(j);
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_EQ(e.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(e.codingPath(), "content.mixed.count");
  }
  j["content"] = parseJson(R"({"empty":{}})");
  j.erase("created");
  try {
    decodeJson<Basket>(j);
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_EQ(e.kind(), DecodingError::Kind::keyNotFound);
  }
  EXPECT_THROW(decodeJson<Fruit>(Json("banana")), DecodingError);
  EXPECT_EQ(decodeJson<Level>(Json(5)), Level::high);
  EXPECT_THROW(parseJson("{"), DecodingError);
  EXPECT_THROW(parseJson("[1e999]"), DecodingError);
}

TEST(JsonKit, OptionalsReadAbsentAndNullAlike) {
  Json j = parseJson(R"({"a":null})");
  JsonIn in(j);
  EXPECT_EQ(in.optional<int>("a"), std::nullopt);
  EXPECT_EQ(in.optional<int>("b"), std::nullopt);
  EXPECT_EQ(in.value<int>("a", 7), 7);
  EXPECT_THROW(in.required<int>("a"), DecodingError);
}

// A record described by a field table: required fields written and demanded, optional ones
// written only when set and read absent or null alike, the fields read in table order, and
// anything but an object refused.
struct Crate {
  Uuid id;
  Fruit fruit = Fruit::apple;
  std::optional<std::string> label;
  std::optional<int64_t> count;
  bool operator==(const Crate&) const = default;
};
constexpr auto kCrateFields = jsonFields(jsonField("id", &Crate::id), jsonField("fruit", &Crate::fruit),
                                         jsonField("label", &Crate::label), jsonField("count", &Crate::count));

TEST(JsonKit, FieldTablesCodeRecords) {
  const Crate full{Uuid::fromCounter(1), Fruit::pear, "Top", 3};
  EXPECT_EQ(dumpLine(kCrateFields.encode(full)),
            R"({"count":3,"fruit":"pear","id":"00000000-0000-4000-8000-000000000001","label":"Top"})");
  EXPECT_EQ(kCrateFields.decode(JsonIn(kCrateFields.encode(full))), full);
  const Crate bare{Uuid::fromCounter(2), Fruit::apple, std::nullopt, std::nullopt};
  EXPECT_EQ(dumpLine(kCrateFields.encode(bare)), R"({"fruit":"apple","id":"00000000-0000-4000-8000-000000000002"})");
  const Json nulls = parseJson(R"({"id":"00000000-0000-4000-8000-000000000002","fruit":"apple","label":null})");
  EXPECT_EQ(kCrateFields.decode(JsonIn(nulls)), bare);

  struct Case {
    const char* text;
    DecodingError::Kind kind;
    const char* path;
  };
  for (const Case& c : {Case{R"({"fruit":"apple"})", DecodingError::Kind::keyNotFound, ""},
                        Case{R"({"fruit":"kiwi"})", DecodingError::Kind::keyNotFound, ""},
                        Case{R"({"id":"00000000-0000-4000-8000-000000000002","fruit":"kiwi"})",
                             DecodingError::Kind::dataCorrupted, "fruit"},
                        Case{R"({"id":"00000000-0000-4000-8000-000000000002","fruit":"apple","count":"x"})",
                             DecodingError::Kind::typeMismatch, "count"},
                        Case{R"([])", DecodingError::Kind::typeMismatch, ""}}) {
    const Json j = parseJson(c.text);
    try {
      kCrateFields.decode(JsonIn(j));
      ADD_FAILURE() << c.text;
    } catch (const DecodingError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.text;
      EXPECT_EQ(e.codingPath(), c.path) << c.text;
    }
  }
}

TEST(JsonKit, OutputForms) {
  Json j = parseJson(R"({"b":1,"a":{"d":"x/y","c":2}})");
  EXPECT_EQ(dumpLine(j), R"({"a":{"c":2,"d":"x/y"},"b":1})");
  EXPECT_EQ(escapeSlashes(dumpLine(j)), R"({"a":{"c":2,"d":"x\/y"},"b":1})");
  OrderedJson o;
  o["z"] = 1;
  o["a"] = 2;
  EXPECT_EQ(dumpLine(o), R"({"z":1,"a":2})");
  EXPECT_EQ(parseJson(escapeSlashes(dumpFile(j))), j);
}

TEST(Foundation, UuidTextAndDates) {
  auto u = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->uuidString(), "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
  EXPECT_FALSE(Uuid::parse("0a1b2c3d4e5f-4a6b-8c7d-8e9fa0b1c2d3x"));
  EXPECT_NE(Uuid::random(), Uuid::random());

  EXPECT_EQ(Date{0}.iso8601(), "2001-01-01T00:00:00Z");
  EXPECT_EQ(Date::parseIso8601("2001-01-01T01:00:00+01:00"), Date{0});
  EXPECT_EQ(Date::parseIso8601("2024-02-29T12:34:56Z")->iso8601(), "2024-02-29T12:34:56Z");
  EXPECT_FALSE(Date::parseIso8601("2023-02-29T00:00:00Z"));
  EXPECT_FALSE(Date::parseIso8601("2024-01-01T00:00:00.5Z"));
  EXPECT_EQ(Date::parseIso8601("2001-01-01T00:00:00.5Z", true), Date{0.5});
  EXPECT_EQ(Date{-0.5}.iso8601(), "2000-12-31T23:59:59Z");
  EXPECT_EQ(Date{86399}.utcStamp(), "20010101-235959");
  // Beyond the range of whole 64-bit seconds (and well before it) there is no calendar form.
  for (double s : {1e19, -1e19, 2.6e11, -6.4e10, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    EXPECT_EQ(Date{s}.iso8601(), "") << s;
    EXPECT_EQ(Date{s}.utcDay(), "") << s;
    EXPECT_EQ(Date{s}.utcStamp(), "") << s;
  }
  EXPECT_EQ(Date{2.5e11}.utcDay(), "9923-03-10");
  EXPECT_EQ(Date{-6.3e10}.iso8601().substr(0, 5), "0004-");
  // What is read can be written back: an offset may not carry the time out of years 0000-9999.
  EXPECT_FALSE(Date::parseIso8601("9999-12-31T23:59:59-01:00"));
  EXPECT_FALSE(Date::parseIso8601("0000-01-01T00:00:00+01:00"));
  EXPECT_EQ(Date::parseIso8601("9999-12-31T22:59:59-01:00")->iso8601(), "9999-12-31T23:59:59Z");

  for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    Data d{std::vector<uint8_t>(s.begin(), s.end())};
    EXPECT_EQ(Data::fromBase64(d.base64()), d);
  }
  EXPECT_EQ((Data{{'f', 'o'}}.base64()), "Zm8=");
  EXPECT_FALSE(Data::fromBase64("Zm8"));
  EXPECT_FALSE(Data::fromBase64("Z=8="));
}

TEST(Foundation, UnicodeText) {
  EXPECT_EQ(text::trimmed("\u00a0\u2003 hi there\n\u3000"), "hi there");
  EXPECT_TRUE(text::isBlank(" \t\n\u2028"));
  EXPECT_EQ(text::lowercased("ÉCOLE"), "école");
  EXPECT_EQ(text::folded("Ｅｃｏｌｅ Café", text::FoldOptions{true, true, true}), "ecole cafe");
  EXPECT_EQ(text::folded("ｶﾞ", text::FoldOptions{false, false, true}), "ガ");
  EXPECT_EQ(text::graphemeCount("e\u0301👍🏽"), 2u);
}

TEST(Foundation, LocalizedStandardOrder) {
  EXPECT_LT(text::localizedStandardCompare("Item 2", "Item 10"), 0) << "numbers by value";
  EXPECT_EQ(text::localizedStandardCompare("close", "Close"), 0) << "case-insensitive";
  EXPECT_LT(text::localizedStandardCompare("apple", "Banana"), 0);
  EXPECT_GT(text::localizedStandardCompare("zoom", "Zone"), 0);
  EXPECT_LT(text::localizedStandardCompare("apple", "Banana", "en_US_POSIX"), 0) << "never byte order";
  EXPECT_LT(text::localizedStandardCompare("apple", "Banana", "de"), 0);
  EXPECT_LT(text::localizedStandardCompare("Émile", "Zed"), 0) << "letters by the collation, not their bytes";
}

// The order of a localised comparison that ignores case: as the standard one, but numbers are text.
TEST(Foundation, LocalizedCaseInsensitiveOrder) {
  EXPECT_GT(text::localizedCaseInsensitiveCompare("Item 2", "Item 10"), 0) << "numbers as text";
  EXPECT_EQ(text::localizedCaseInsensitiveCompare("close", "Close"), 0);
  EXPECT_LT(text::localizedCaseInsensitiveCompare("apple", "Banana"), 0);
  EXPECT_LT(text::localizedCaseInsensitiveCompare("Émile", "zed"), 0);
  EXPECT_LT(text::localizedCaseInsensitiveCompare("apple", "Banana", "en_US_POSIX"), 0) << "never byte order";
}

}  // namespace
}  // namespace corvane
