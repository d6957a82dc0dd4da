#include "core/config/NotificationCenterElementMatcher.h"

#include <initializer_list>
#include <string_view>

#include "core/foundation/Text.h"

namespace corvane::NotificationCenterElementMatcher {

namespace {
std::string ncNormalized(std::string_view s) {
  return text::lowercased(text::folded(s, text::FoldOptions{true, true, true}, "en_US_POSIX"), "en_US_POSIX");
}
bool ncContainsAny(const std::string& text, std::initializer_list<std::string_view> words) {
  for (auto w : words) {
    if (text.find(w) != std::string::npos) return true;
  }
  return false;
}
}  // namespace

int64_t score(const NotificationCenterElementDescriptor& d) {
  if (!d.supportsPress) return 0;
  const std::string role = ncNormalized(d.role);
  const std::string identifier = ncNormalized(d.identifier);
  const std::string text = ncNormalized(d.title + " " + d.description + " " + d.help);
  const bool menuBarItem = role.find("menubaritem") != std::string::npos;
  const int64_t base = menuBarItem ? 20 : 0;
  int64_t identifierScore = 0;
  if (ncContainsAny(identifier, {"notificationcenter", "notificationcentre"})) identifierScore = 140;
  else if (ncContainsAny(identifier, {"datetime", "dateandtime"})) identifierScore = 130;
  else if (ncContainsAny(identifier, {"clock"})) identifierScore = 120;
  int64_t textScore = 0;
  if (ncContainsAny(text, {"notification center", "notification centre", "通知中心"})) textScore = 110;
  else if (ncContainsAny(text, {"date and time", "date & time", "日期与时间", "日期和时间"})) textScore = 100;
  else if (ncContainsAny(text, {"clock", "时钟"})) textScore = 90;
  // Outside the menu-bar items only the identifier counts.
  if (!menuBarItem && identifierScore < 120) return 0;
  return base + std::max(identifierScore, textScore);
}

}  // namespace corvane::NotificationCenterElementMatcher
