#pragma once
// Opens or closes Notification Center. The desktop's own notification list is asked for first,
// as the desktop publishes it (where it publishes no way to ask, nothing is done and that is said
// once); only a host with no desktop to ask gets the other system's way: pressing the best-rated
// menu-bar item (the clock, or date-and-time item) among the Accessibility elements of three
// system processes. The same request either way: the controller does not track whether the list
// is open.
//
// The Accessibility service is reached through the narrow `MenuBarAccessibility` port; by default
// that is the host's Accessibility service (`HostMenuBarAccessibility`), and tests may hand in
// another. Elements are references that compare equal for the same element.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/config/NotificationCenterElementMatcher.h"
#include "platform/Host.h"

namespace corvane {

struct AccessibilityElementRef {
  uint64_t id = 0;
  // The service's reference, which carries its own messaging time-out; none from other ports.
  platform::AXUIElementRef element;
  bool operator==(const AccessibilityElementRef& other) const { return id == other.id; }
};

class MenuBarAccessibility {
 public:
  // Accessibility error codes the controller acts on.
  static constexpr int32_t kSuccess = 0;
  static constexpr int32_t kInvalidUIElement = -25202;
  static constexpr int32_t kCannotComplete = -25204;
  static constexpr int32_t kAttributeUnsupported = -25205;
  static constexpr int32_t kActionUnsupported = -25206;
  static constexpr int32_t kNoValue = -25212;

  virtual ~MenuBarAccessibility() = default;
  virtual AccessibilityElementRef applicationElement(int32_t processIdentifier) = 0;
  virtual void setMessagingTimeout(AccessibilityElementRef element, double seconds) = 0;
  // The elements of an attribute (one element reads as a list of one); empty when unreadable.
  virtual std::vector<AccessibilityElementRef> elementsAttribute(AccessibilityElementRef element,
                                                                 const std::string& attribute) = 0;
  // The text of an attribute; empty when it is not text or unreadable.
  virtual std::string stringAttribute(AccessibilityElementRef element, const std::string& attribute) = 0;
  virtual std::vector<std::string> actionNames(AccessibilityElementRef element) = 0;
  virtual int32_t performAction(AccessibilityElementRef element, const std::string& action) = 0;
};

class NotificationCenterController final : public std::enable_shared_from_this<NotificationCenterController> {
 public:
  static constexpr double debounceInterval = 0.3;
  static constexpr double messagingTimeout = 0.8;
  static constexpr size_t maximumElementsPerProcess = 256;

  // Over the host's Accessibility service.
  explicit NotificationCenterController(platform::Host& host);
  NotificationCenterController(platform::Host& host, std::shared_ptr<MenuBarAccessibility> accessibility);

  // Main thread. The desktop's list is asked for at once; the walk and the press run on the
  // controller's queue.
  void toggle();

  platform::DispatchQueue& queue() { return *queue_; }

 private:
  struct Candidate {
    AccessibilityElementRef element;
    NotificationCenterElementDescriptor descriptor;
    int64_t score = 0;
    int processPriority = 0;
  };
  void performNotificationCenterToggle();
  std::vector<Candidate> collectMenuBarCandidates(int32_t processIdentifier, int processPriority);
  NotificationCenterElementDescriptor describeMenuBarElement(AccessibilityElementRef element);

  platform::Host& host_;
  std::shared_ptr<MenuBarAccessibility> accessibility_;
  platform::Logger logger_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  double lastToggleTime_ = 0;  // on queue_ only
  bool unpublishedSaid_ = false;  // main thread
};

}  // namespace corvane
