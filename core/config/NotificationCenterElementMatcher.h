#pragma once
// Rates one Accessibility element of the menu-bar extras as the item that opens Notification
// Center (the clock, or date-and-time item), from its texts and whether it can be pressed.

#include <cstdint>
#include <string>

namespace corvane {

struct NotificationCenterElementDescriptor {
  std::string role;
  std::string identifier;
  std::string title;
  std::string description;
  std::string help;
  bool supportsPress = false;
  bool operator==(const NotificationCenterElementDescriptor&) const = default;
};

namespace NotificationCenterElementMatcher {
inline constexpr int64_t minimumScore = 100;
int64_t score(const NotificationCenterElementDescriptor& descriptor);
}  // namespace NotificationCenterElementMatcher

}  // namespace corvane
