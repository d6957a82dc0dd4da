#pragma once
// A point in time as seconds since 2001-01-01T00:00:00 UTC (the reference date of stored documents).

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Date {
  double secondsSinceReferenceDate = 0;

  // Seconds between 1970-01-01 and 2001-01-01.
  static constexpr double kUnixToReference = 978307200.0;

  static Date fromUnix(double unixSeconds) { return Date{unixSeconds - kUnixToReference}; }
  double unixSeconds() const { return secondsSinceReferenceDate + kUnixToReference; }

  // Seconds since the reference date (exclusive) within which a date has a calendar form
  // (years -27 to 10240, about). Outside them, and for infinities and NaN, iso8601(), utcDay()
  // and utcStamp() answer the empty string.
  static constexpr double kCalendarFormLowerBound = -6.4e10;
  static constexpr double kCalendarFormUpperBound = 2.6e11;

  // "yyyy-MM-ddTHH:mm:ssZ" in UTC; the fraction is dropped (toward the earlier second).
  std::string iso8601() const;
  // Whole-second ISO 8601 with "Z" or a "+hh:mm"/"-hh:mm" offset; fractional seconds are
  // rejected unless allowFraction.
  static std::optional<Date> parseIso8601(std::string_view text, bool allowFraction = false);
  // UTC calendar day "yyyy-MM-dd".
  std::string utcDay() const;
  // UTC "yyyyMMdd-HHmmss", for file names.
  std::string utcStamp() const;

  Date addingSeconds(double s) const { return Date{secondsSinceReferenceDate + s}; }

  bool operator==(const Date&) const = default;
  auto operator<=>(const Date&) const = default;
};

}  // namespace corvane
