#pragma once
// A date and time as a list shows it: "Today, 2:05 PM" or "Yesterday, 9:12 AM" for the days next
// to `now`, otherwise the medium date with the short time, in a locale and a time zone. `now` is
// the caller's, so the words depend on the program's clock only.

#include <string>

#include "core/foundation/Date.h"

namespace corvane {

// An empty time-zone identifier means the process's default zone.
std::string formatRelativeDateTime(Date date, Date now, const std::string& localeID, const std::string& timeZoneID = {});

// The time elapsed since `date` as words ("now", "5 minutes ago", "yesterday", "3 weeks ago"), in
// the largest unit that fits; a date after `now` reads as now.
std::string formatElapsedTime(Date date, Date now, const std::string& localeID);

}  // namespace corvane
