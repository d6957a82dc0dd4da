#pragma once
// The Show Desktop transaction's window list and Accessibility calls over the host's window
// server and Accessibility service: the executor's default `DesktopWindowsPort`.
//
// A window is named to the executor by its element id; the adapter keeps the references the
// last window query of each application answered, so later calls reach the same elements.
// Every call with a time-out sets it on the reference it uses; a time-out already spent fails
// at once without asking the application. Hiding is a request: it runs on a queue of its own,
// so a slow application never holds up the main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/actions/ActionExecutor.h"
#include "platform/Accessibility.h"

namespace corvane::platform {
class Host;
class DispatchQueue;
}  // namespace corvane::platform

namespace corvane {

class HostDesktopWindows final {
 public:
  explicit HostDesktopWindows(platform::Host& host);
  HostDesktopWindows(const HostDesktopWindows&) = delete;
  HostDesktopWindows& operator=(const HostDesktopWindows&) = delete;

  std::optional<std::vector<DesktopWindowInfo>> onScreenWindows();
  std::optional<std::vector<uint64_t>> accessibilityWindows(int32_t pid, double timeout);
  std::optional<bool> isMinimized(int32_t pid, uint64_t window, double timeout);
  bool minimize(int32_t pid, uint64_t window, double timeout);
  // True when the request went out (the application is running); the hide happens later.
  bool hideApplication(int32_t pid);

  // A port whose calls share one adapter.
  static DesktopWindowsPort makePort(platform::Host& host);

 private:
  platform::AXUIElementRef windowReference(int32_t pid, uint64_t window);
  bool applyTimeout(const platform::AXUIElementRef& element, double timeout);

  platform::Host& host_;
  std::shared_ptr<platform::DispatchQueue> hideQueue_;
  std::mutex lock;
  std::map<std::pair<int32_t, uint64_t>, platform::AXUIElementRef> windows_;
};

}  // namespace corvane
