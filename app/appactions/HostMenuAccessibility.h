#pragma once
// The menu scanner's Accessibility calls over the host's Accessibility service: the scanner's
// default `MenuAccessibilityPort`.
//
// An element is named to the scanner by its element id; the adapter keeps the references it
// answered for each process (a new menu-bar request starts the process's table afresh), so later
// calls reach the same elements. Every call sets its time-out on the reference it uses; a
// time-out already spent fails at once without asking the application.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "platform/Accessibility.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

class HostMenuAccessibility final {
 public:
  using Element = MenuAccessibilityPort::Element;
  explicit HostMenuAccessibility(platform::Accessibility& accessibility) : accessibility_(accessibility) {}
  HostMenuAccessibility(const HostMenuAccessibility&) = delete;
  HostMenuAccessibility& operator=(const HostMenuAccessibility&) = delete;

  std::optional<Element> menuBar(int32_t pid, double timeout);
  std::optional<std::string> stringAttribute(int32_t pid, Element element, const std::string& attribute,
                                             double timeout);
  std::optional<int64_t> integerAttribute(int32_t pid, Element element, const std::string& attribute, double timeout);
  std::vector<Element> children(int32_t pid, Element element, double timeout);

  // A port whose calls share one adapter.
  static MenuAccessibilityPort makePort(platform::Host& host);

 private:
  platform::AXUIElementRef reference(int32_t pid, Element element);
  Element remember(int32_t pid, const platform::AXUIElementRef& element);
  bool applyTimeout(const platform::AXUIElementRef& element, double timeout);
  std::optional<platform::AXValue> value(int32_t pid, Element element, const std::string& attribute, double timeout);

  platform::Accessibility& accessibility_;
  std::mutex lock;
  std::map<std::pair<int32_t, Element>, platform::AXUIElementRef> elements_;
};

}  // namespace corvane
