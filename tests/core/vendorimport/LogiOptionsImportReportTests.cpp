#include <gtest/gtest.h>

#include <limits>

#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane {
namespace {

using namespace LogiOptionsImport;
using Reason = LogiOptionsImportIssue::Reason;

TEST(LogiOptionsImportReportTest, IssuesAreNumberedFromTheListCount) {
  std::vector<LogiOptionsImportIssue> issues;
  for (int i = 0; i < 11; ++i) recordIssue(issues, std::nullopt, "PROFILE", Reason::invalidParameters);
  EXPECT_EQ(issues.front().id, "issue-0");
  EXPECT_EQ(issues.back().id, "issue-10");
  const Json input = "dev_c82";
  const Json detail = "KEYSTROKE";
  recordIssue(issues, std::string("dev|p"), &input, Reason::invalidParameters, &detail);
  EXPECT_EQ(issues.back(),
            (LogiOptionsImportIssue{"issue-11", "dev|p", "dev_c82", Reason::invalidParameters, "KEYSTROKE"}));
}

TEST(LogiOptionsImportReportTest, UnsafeInputsBecomeUnknownInput) {
  const std::string longest(256, 'a');
  const std::vector<std::pair<Json, std::string>> cases{
      {"", "UNKNOWN_INPUT"},    {std::string(257, 'a'), "UNKNOWN_INPUT"}, {"a b", "UNKNOWN_INPUT"},
      {"a/b", "UNKNOWN_INPUT"}, {"caf\u00e9", "UNKNOWN_INPUT"},           {42, "UNKNOWN_INPUT"},
      {longest, longest},       {"mx-master_3.s", "mx-master_3.s"},
  };
  for (const auto& [input, expected] : cases) {
    std::vector<LogiOptionsImportIssue> issues;
    recordIssue(issues, std::nullopt, &input, Reason::unsupportedInput, nullptr);
    EXPECT_EQ(issues[0].input, expected) << input.dump();
  }
  std::vector<LogiOptionsImportIssue> issues;
  recordIssue(issues, std::nullopt, nullptr, Reason::unsupportedInput, nullptr);
  EXPECT_EQ(issues[0].input, "UNKNOWN_INPUT");
}

TEST(LogiOptionsImportReportTest, OnlyExactKnownDetailsAreKept) {
  EXPECT_EQ(knownDetailTokens.size(), 45u);
  for (std::string_view token : knownDetailTokens) EXPECT_EQ(knownDetail(token), std::string(token));
  EXPECT_EQ(knownDetail("keystroke"), std::nullopt);
  EXPECT_EQ(knownDetail("KEYSTROKE "), std::nullopt);
  const Json number = 3;
  EXPECT_EQ(knownDetail(&number), std::nullopt);
  std::vector<LogiOptionsImportIssue> issues;
  recordIssue(issues, std::nullopt, "x", Reason::unsupportedAction, "Keystroke");
  EXPECT_EQ(issues[0].detail, std::nullopt);
}

TEST(LogiOptionsImportReportTest, DisplayTextStripsControlsCutsAndTrims) {
  const Json letters = std::string(200, 'x');
  EXPECT_EQ(displayText(&letters), std::string(160, 'x'));
  const Json framed = "\x01MX Anywhere\u200B 3\n";
  EXPECT_EQ(displayText(&framed), "MX Anywhere 3");
  const Json blanks = " \t\x02\x7F ";
  EXPECT_EQ(displayText(&blanks), std::nullopt);
  const Json blankThenLetters = std::string(160, ' ') + "name";
  EXPECT_EQ(displayText(&blankThenLetters), std::nullopt);
  const Json notText = true;
  EXPECT_EQ(displayText(&notText), std::nullopt);
}

TEST(LogiOptionsImportReportTest, BooleanAndIntegerRulesKeepKindsApart) {
  const Json one = 1, yes = true, no = false, text = "26";
  EXPECT_EQ(booleanValue(&one), std::nullopt);
  EXPECT_EQ(booleanValue(&yes), true);
  EXPECT_EQ(booleanValue(&no), false);
  EXPECT_EQ(booleanValue(nullptr), std::nullopt);

  const std::vector<std::pair<std::string, std::optional<int64_t>>> integers{
      {"26", 26},
      {"26.0", 26},
      {"1e3", 1000},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", std::nullopt},   // unsigned 2^63
      {"9.223372036854775808e18", std::nullopt},  // double 2^63
      {"-9.3e18", std::nullopt},
      // Just below the range: the parser rounds these to a double equal to -2^63.
      {"-9223372036854775809", std::nullopt},
      {"-9223372036854776000", std::nullopt},
      {"1e400", std::nullopt},
      {"26.5", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"\"26\"", std::nullopt},
  };
  for (const auto& [source, expected] : integers) {
    Json value;
    try {
      value = Json::parse(source);
    } catch (const Json::exception&) {
      continue;  // the parser refuses numbers beyond double range
    }
    EXPECT_EQ(integerValue(&value), expected) << source;
  }
}

TEST(LogiOptionsImportReportTest, ReasonRawValuesAreExact) {
  EXPECT_EQ(enumFromRaw<Reason>("duplicateTrigger"), Reason::duplicateTrigger);
  EXPECT_EQ(enumFromRaw<Reason>("DuplicateTrigger"), std::nullopt);
  EXPECT_EQ(allCases<Reason>().size(), 7u);
  EXPECT_EQ(rawValue(Reason::unsupportedTuning), "unsupportedTuning");
}

}  // namespace
}  // namespace corvane
