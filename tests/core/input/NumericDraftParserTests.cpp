#include <gtest/gtest.h>

#include "core/input/NumericDraftParser.h"

namespace corvane {
namespace {

TEST(NumericDraftParser, ParsesCommonNotations) {
  using K = NumericDraftKind;
  struct Case {
    K kind;
    const char* text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {K::decimal, "1,5", 1.5},
      {K::decimal, "1.234,56", 1234.56},
      {K::decimal, "1,234.56", 1234.56},
      {K::decimal, "1 234,5", 1234.5},
      {K::decimal, "1\u00A0234,5", 1234.5},
      {K::decimal, "1\u202F234,5", 1234.5},
      {K::decimal, "1\u2019234.5", 1234.5},
      {K::decimal, "1'234.5", 1234.5},
      {K::decimal, " \n-2.5 \t", -2.5},
      {K::decimal, "+3", 3},
      {K::decimal, "1,234", 1.234},
      {K::groupedInteger, "1,234", 1234},
      {K::groupedInteger, "1.234", 1234},
      {K::groupedInteger, "1.5", 15},
      {K::decimal, "2-3", std::nullopt},
      {K::groupedInteger, "2-3", std::nullopt},
      {K::decimal, "1e5", std::nullopt},
      {K::decimal, "abc", std::nullopt},
      {K::decimal, "\u22125", std::nullopt},  // minus sign, not hyphen-minus
      {K::decimal, "", std::nullopt},
      {K::decimal, "   ", std::nullopt},
      {K::groupedInteger, "'.,", std::nullopt},
      {K::decimal, "-", std::nullopt},
      {K::decimal, "+-3", std::nullopt},
      {K::decimal, "\u0663", std::nullopt},  // a numeric character the conversion cannot read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumericDraftParser::parse(c.text, c.kind), c.expected);
  }
  EXPECT_EQ(NumericDraftParser::parse(std::string(400, '9'), NumericDraftKind::decimal), std::nullopt);
}

TEST(NumericDraftParser, CommitClampsOrKeepsThePreviousValue) {
  NumericDraftRange range{5, 1990};
  EXPECT_EQ(NumericDraftParser::committedValue("abc", 7, range, NumericDraftKind::decimal), 7);
  EXPECT_EQ(NumericDraftParser::committedValue("abc", 7000, range, NumericDraftKind::decimal), 7000);
  EXPECT_EQ(NumericDraftParser::committedValue("3000", 7, range, NumericDraftKind::decimal), 1990);
  EXPECT_EQ(NumericDraftParser::committedValue("1", 7, range, NumericDraftKind::decimal), 5);
  EXPECT_EQ(NumericDraftParser::committedValue("42,5", 7, range, NumericDraftKind::decimal), 42.5);
}

}  // namespace
}  // namespace corvane
