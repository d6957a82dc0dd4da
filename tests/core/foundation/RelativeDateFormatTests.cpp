// Dates next to today read as words with the time; others as the medium date and short time.
#include <gtest/gtest.h>

#include "core/foundation/RelativeDateFormat.h"

namespace corvane {
namespace {

TEST(RelativeDateFormatTest, DaysAroundTodayInTheLocaleAndZone) {
  const Date now = *Date::parseIso8601("2026-03-07T15:00:00Z");
  struct Case {
    const char* date;
    const char* locale;
    const char* zone;
    const char* startsWith;
  };
  const Case cases[] = {
      {"2026-03-07T09:05:00Z", "en", "UTC", "Today"},
      {"2026-03-06T23:59:00Z", "en", "UTC", "Yesterday"},
      {"2026-03-08T01:00:00Z", "en", "UTC", "Tomorrow"},
      {"2026-03-05T12:00:00Z", "en", "UTC", "Mar 5, 2026"},
      {"2026-03-07T09:05:00Z", "de", "UTC", "Heute"},
      // 01:00 UTC on the 7th is still the 6th in New York.
      {"2026-03-07T01:00:00Z", "en", "America/New_York", "Yesterday"},
  };
  for (const auto& c : cases) {
    const std::string text = formatRelativeDateTime(*Date::parseIso8601(c.date), now, c.locale, c.zone);
    EXPECT_TRUE(text.starts_with(c.startsWith)) << c.date << " " << c.locale << ": " << text;
  }
  // The time is there too.
  EXPECT_NE(formatRelativeDateTime(*Date::parseIso8601("2026-03-07T09:05:00Z"), now, "en", "UTC").find("9:05"),
            std::string::npos);
}

TEST(RelativeDateFormatTest, ElapsedTimeInTheLargestUnitThatFits) {
  const Date now = *Date::parseIso8601("2026-03-07T15:00:00Z");
  struct Case {
    double secondsAgo;
    const char* locale;
    const char* text;
  };
  const Case cases[] = {
      {-30, "en", "Now"},  // a date after now
      {20, "en", "Now"},
      {5 * 60 + 20, "en", "5 minutes ago"},
      {3 * 3600, "en", "3 hours ago"},
      {86400 + 60, "en", "Yesterday"},
      {15 * 86400, "en", "2 weeks ago"},
      {5 * 60, "de", "Vor 5 Minuten"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatElapsedTime(Date::fromUnix(now.unixSeconds() - c.secondsAgo), now, c.locale), c.text) << c.secondsAgo;
  }
}

}  // namespace
}  // namespace corvane
