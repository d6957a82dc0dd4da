#pragma once
// The Notification Center controller's Accessibility port over the host's Accessibility
// service. Unreadable attributes and errors read as nothing, as the controller expects; a press
// answers the service's error code.

#include "app/system/NotificationCenterController.h"

namespace corvane {

class HostMenuBarAccessibility final : public MenuBarAccessibility {
 public:
  // The service must outlive this object.
  explicit HostMenuBarAccessibility(platform::Accessibility& accessibility);

  AccessibilityElementRef applicationElement(int32_t processIdentifier) override;
  void setMessagingTimeout(AccessibilityElementRef element, double seconds) override;
  std::vector<AccessibilityElementRef> elementsAttribute(AccessibilityElementRef element,
                                                         const std::string& attribute) override;
  std::string stringAttribute(AccessibilityElementRef element, const std::string& attribute) override;
  std::vector<std::string> actionNames(AccessibilityElementRef element) override;
  int32_t performAction(AccessibilityElementRef element, const std::string& action) override;

 private:
  static AccessibilityElementRef wrap(platform::AXUIElementRef element);

  platform::Accessibility& accessibility_;
};

}  // namespace corvane
