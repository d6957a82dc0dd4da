#include "core/foundation/Date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace corvane {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t year;
  unsigned month, day, hour, minute, second;
};

Civil civilFromUnix(int64_t t) {
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t secs = t - days * 86400;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Civil{y + (m <= 2), m, d, static_cast<unsigned>(secs / 3600), static_cast<unsigned>(secs % 3600 / 60),
               static_cast<unsigned>(secs % 60)};
}

bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// The whole Unix second of a date inside the calendar-form range; none for anything else,
// infinities and NaN included (casting those is undefined).
std::optional<int64_t> dateCalendarSecond(const Date& date) {
  const double s = date.secondsSinceReferenceDate;
  if (!(s > Date::kCalendarFormLowerBound && s < Date::kCalendarFormUpperBound)) return std::nullopt;
  return static_cast<int64_t>(std::floor(date.unixSeconds()));
}

}  // namespace

std::string Date::iso8601() const {
  const auto second = dateCalendarSecond(*this);
  if (!second) return {};
  Civil c = civilFromUnix(*second);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(c.year), c.month, c.day,
                c.hour, c.minute, c.second);
  return buf;
}

std::string Date::utcDay() const {
  const auto second = dateCalendarSecond(*this);
  if (!second) return {};
  Civil c = civilFromUnix(*second);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
  return buf;
}

std::string Date::utcStamp() const {
  const auto second = dateCalendarSecond(*this);
  if (!second) return {};
  Civil c = civilFromUnix(*second);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld%02u%02u-%02u%02u%02u", static_cast<long long>(c.year), c.month, c.day,
                c.hour, c.minute, c.second);
  return buf;
}

std::optional<Date> Date::parseIso8601(std::string_view s, bool allowFraction) {
  int y, mo, d, h, mi, se;
  if (!digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d) || s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) ||
      s[16] != ':' || !digits(s, 17, 2, se))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return std::nullopt;
  size_t i = 19;
  double fraction = 0;
  if (i < s.size() && s[i] == '.') {
    if (!allowFraction) return std::nullopt;
    ++i;
    double scale = 0.1;
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      fraction += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return std::nullopt;
  }
  int offsetSeconds = 0;
  if (i < s.size() && s[i] == 'Z') {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int oh, om;
    int sign = s[i] == '-' ? -1 : 1;
    if (!digits(s, i + 1, 2, oh)) return std::nullopt;
    size_t j = i + 3;
    if (j < s.size() && s[j] == ':') ++j;
    if (!digits(s, j, 2, om)) return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    offsetSeconds = sign * (oh * 3600 + om * 60);
    i = j + 2;
  } else {
    return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // Reject days that the month does not have.
  int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  Civil back = civilFromUnix(days * 86400);
  if (back.day != static_cast<unsigned>(d) || back.month != static_cast<unsigned>(mo)) return std::nullopt;
  const int64_t utcSecond = days * 86400 + h * 3600 + mi * 60 + se - offsetSeconds;
  // An offset can carry the time out of the four-digit years that the text form writes back.
  const int64_t utcYear = civilFromUnix(utcSecond).year;
  if (utcYear < 0 || utcYear > 9999) return std::nullopt;
  double unix = static_cast<double>(utcSecond) + fraction;
  return Date::fromUnix(unix);
}

}  // namespace corvane
