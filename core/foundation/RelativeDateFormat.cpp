#include "core/foundation/RelativeDateFormat.h"

#include "core/foundation/IcuLocale.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace corvane {
namespace relative_date_format {

icu::TimeZone* zoneFor(const std::string& timeZoneID) {
  if (timeZoneID.empty()) return icu::TimeZone::createDefault();
  return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneID));
}

// The local calendar day of a moment as a Julian day number; nothing when ICU cannot say.
std::optional<int32_t> julianDay(UDate moment, const icu::Locale& locale, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone, locale, status));
  if (U_FAILURE(status)) return std::nullopt;
  calendar->setTime(moment, status);
  const int32_t day = calendar->get(UCAL_JULIAN_DAY, status);
  if (U_FAILURE(status)) return std::nullopt;
  return day;
}

// The locale's glue of a date and a time, "{1}, {0}" in English; quotes removed.
icu::UnicodeString joined(const icu::Locale& locale, const icu::UnicodeString& day, const icu::UnicodeString& time) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
  icu::UnicodeString pattern = U_SUCCESS(status) ? generator->getDateTimeFormat() : icu::UnicodeString(u"{1}, {0}");
  icu::UnicodeString out;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern.charAt(i);
    if (c == u'{' && i + 2 < pattern.length() && pattern.charAt(i + 2) == u'}') {
      const char16_t which = pattern.charAt(i + 1);
      if (which == u'1' || which == u'0') {
        out += which == u'1' ? day : time;
        i += 2;
        continue;
      }
    }
    if (c == u'\'') {
      // '' is a quote; a single quote only opens or closes literal text.
      if (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'\'') {
        out += u'\'';
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace relative_date_format

std::string formatElapsedTime(Date date, Date now, const std::string& localeID) {
  const double seconds = std::max(0.0, now.unixSeconds() - date.unixSeconds());
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter words(icuLocale(localeID), nullptr, UDAT_STYLE_LONG,
                                       UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
  if (U_FAILURE(status)) return date.iso8601();
  icu::UnicodeString text;
  if (seconds < 60) {
    words.format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, text, status);
  } else {
    struct Step {
      double length;
      URelativeDateTimeUnit unit;
    };
    static constexpr Step kSteps[] = {{31536000, UDAT_REL_UNIT_YEAR}, {2592000, UDAT_REL_UNIT_MONTH},
                                      {604800, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
                                      {3600, UDAT_REL_UNIT_HOUR},     {60, UDAT_REL_UNIT_MINUTE}};
    for (const Step& step : kSteps) {
      if (seconds < step.length) continue;
      words.format(-std::floor(seconds / step.length), step.unit, text, status);
      break;
    }
  }
  if (U_FAILURE(status)) return date.iso8601();
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string formatRelativeDateTime(Date date, Date now, const std::string& localeID, const std::string& timeZoneID) {
  using namespace relative_date_format;
  const icu::Locale locale = icuLocale(localeID);
  std::unique_ptr<icu::TimeZone> zone(zoneFor(timeZoneID));
  const UDate moment = date.unixSeconds() * 1000.0;
  icu::UnicodeString text;
  const auto day = julianDay(moment, locale, *zone);
  const auto today = julianDay(now.unixSeconds() * 1000.0, locale, *zone);
  const int32_t offset = day && today ? *day - *today : 2;
  if (offset >= -1 && offset <= 1) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter words(locale, nullptr, UDAT_STYLE_LONG,
                                         UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    icu::UnicodeString dayWord;
    const UDateDirection direction = offset == 0 ? UDAT_DIRECTION_THIS : offset < 0 ? UDAT_DIRECTION_LAST : UDAT_DIRECTION_NEXT;
    if (U_SUCCESS(status)) words.format(direction, UDAT_ABSOLUTE_DAY, dayWord, status);
    std::unique_ptr<icu::DateFormat> timeFormat(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    if (U_SUCCESS(status) && timeFormat) {
      timeFormat->setTimeZone(*zone);
      icu::UnicodeString time;
      timeFormat->format(moment, time);
      text = joined(locale, dayWord, time);
    }
  }
  if (text.isEmpty()) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
    if (!format) return date.iso8601();
    format->setTimeZone(*zone);
    format->format(moment, text);
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace corvane
