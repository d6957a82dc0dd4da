#pragma once
// Reads another application's menu bar through Accessibility on a serial queue of its own and
// collects the menu items that carry a shortcut, with the titles of the menus above them. Only
// the latest scan reports, on the main queue.
//
// Every Accessibility request waits at most the messaging time-out, and never longer than what
// is left of the scan's total time, so one slow application cannot overrun the budget.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/appactions/AppActionDiscoveryRules.h"
#include "core/appactions/AppActionScan.h"

namespace corvane::platform {
class Host;
class DispatchQueue;
}  // namespace corvane::platform

namespace corvane {

// The Accessibility calls of a menu scan. An element is an opaque id within its process; every
// call answers none (or nothing) when the attribute is missing, unreadable or the request timed
// out after `timeout` seconds. A port with no call set is replaced by the host's Accessibility
// (HostMenuAccessibility).
struct MenuAccessibilityPort {
  using Element = uint64_t;
  std::function<std::optional<Element>(int32_t pid, double timeout)> menuBar;
  std::function<std::optional<std::string>(int32_t pid, Element, const std::string& attribute, double timeout)>
      stringAttribute;
  std::function<std::optional<int64_t>(int32_t pid, Element, const std::string& attribute, double timeout)>
      integerAttribute;
  std::function<std::vector<Element>(int32_t pid, Element, double timeout)> children;
};

class ApplicationMenuShortcutScanner final {
 public:
  struct Limits {
    float messagingTimeout = 0.7f;
    double totalTimeout = 8.0;
    int64_t maximumNodes = 4000;
  };
  enum class Failure { invalidProcess, accessibilityNotTrusted, menuBarUnavailable, budgetExhausted, superseded };
  using Result = std::variant<std::vector<ResolvedAppMenuShortcut>, Failure>;

  ApplicationMenuShortcutScanner(platform::Host& host, MenuAccessibilityPort port, Limits limits);
  ~ApplicationMenuShortcutScanner();
  ApplicationMenuShortcutScanner(const ApplicationMenuShortcutScanner&) = delete;
  ApplicationMenuShortcutScanner& operator=(const ApplicationMenuShortcutScanner&) = delete;

  // Starts a scan and returns its generation; `completion` runs on the main queue, at most
  // once, only while this scan is still the latest.
  int64_t scan(int32_t pid, std::function<void(const Result&)> completion);
  void cancel();
  const Limits& limits() const { return limits_; }

 private:
  struct Walk;
  Result scanMenuBar(int32_t pid, int64_t generation);
  bool isCurrent(int64_t generation);

  platform::Host& host_;
  MenuAccessibilityPort port_;
  Limits limits_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::mutex lock;
  AppActionScanGenerationTracker generation_;
};

}  // namespace corvane
