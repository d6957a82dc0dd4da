#include "app/actions/HostDesktopWindows.h"

#include "platform/Host.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

HostDesktopWindows::HostDesktopWindows(platform::Host& host) : host_(host) {
  hideQueue_ = host.dispatch().makeSerialQueue(reverseDNSPrefix(host.applicationIdentifier()) + ".show-desktop-hide");
}

std::optional<std::vector<DesktopWindowInfo>> HostDesktopWindows::onScreenWindows() {
  const auto list = host_.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!list) return std::nullopt;
  std::vector<DesktopWindowInfo> out;
  out.reserve(list->size());
  for (const auto& w : *list) out.push_back({int64_t{w.layer}, w.alpha, int64_t{w.ownerPID}});
  return out;
}

bool HostDesktopWindows::applyTimeout(const platform::AXUIElementRef& element, double timeout) {
  // A time-out of 0 would restore the system's default of several seconds.
  if (!element || !(timeout > 0)) return false;
  return host_.accessibility().setMessagingTimeout(element, static_cast<float>(timeout)) ==
         platform::AXError::success;
}

platform::AXUIElementRef HostDesktopWindows::windowReference(int32_t pid, uint64_t window) {
  std::scoped_lock guard(lock);
  const auto it = windows_.find({pid, window});
  return it == windows_.end() ? nullptr : it->second;
}

std::optional<std::vector<uint64_t>> HostDesktopWindows::accessibilityWindows(int32_t pid, double timeout) {
  auto& ax = host_.accessibility();
  const auto application = ax.createApplication(pid);
  if (!applyTimeout(application, timeout)) return std::nullopt;
  const auto answer = ax.copyAttributeValue(application, platform::kAXWindowsAttribute);
  if (!answer.ok()) return std::nullopt;
  const auto elements = answer.value.elementsValue();
  if (!elements) return std::nullopt;
  std::vector<uint64_t> ids;
  std::scoped_lock guard(lock);
  std::erase_if(windows_, [pid](const auto& entry) { return entry.first.first == pid; });
  for (const auto& element : *elements) {
    if (!element) continue;
    windows_[{pid, element->element()}] = element;
    ids.push_back(element->element());
  }
  return ids;
}

std::optional<bool> HostDesktopWindows::isMinimized(int32_t pid, uint64_t window, double timeout) {
  const auto element = windowReference(pid, window);
  if (!applyTimeout(element, timeout)) return std::nullopt;
  const auto answer = host_.accessibility().copyAttributeValue(element, platform::kAXMinimizedAttribute);
  if (!answer.ok()) return std::nullopt;
  return answer.value.boolValue();
}

bool HostDesktopWindows::minimize(int32_t pid, uint64_t window, double timeout) {
  auto& ax = host_.accessibility();
  const auto element = windowReference(pid, window);
  if (!applyTimeout(element, timeout)) return false;
  const double start = host_.clock().uptime();
  const auto settable = ax.isAttributeSettable(element, platform::kAXMinimizedAttribute);
  if (!settable.ok() || !settable.value) return false;
  // The two requests share the one time-out.
  if (!applyTimeout(element, timeout - (host_.clock().uptime() - start))) return false;
  return ax.setAttributeValue(element, platform::kAXMinimizedAttribute, platform::AXValue(true)) ==
         platform::AXError::success;
}

bool HostDesktopWindows::hideApplication(int32_t pid) {
  const auto running = host_.workspace().runningApplication(pid);
  if (!running || running->isTerminated) return false;
  auto& host = host_;
  hideQueue_->async([&host, pid] {
    auto& ax = host.accessibility();
    const auto application = ax.createApplication(pid);
    ax.setAttributeValue(application, platform::kAXHiddenAttribute, platform::AXValue(true));
  });
  return true;
}

DesktopWindowsPort HostDesktopWindows::makePort(platform::Host& host) {
  auto adapter = std::make_shared<HostDesktopWindows>(host);
  DesktopWindowsPort port;
  port.onScreenWindows = [adapter] { return adapter->onScreenWindows(); };
  port.accessibilityWindows = [adapter](int32_t pid, double timeout) {
    return adapter->accessibilityWindows(pid, timeout);
  };
  port.isMinimized = [adapter](int32_t pid, uint64_t window, double timeout) {
    return adapter->isMinimized(pid, window, timeout);
  };
  port.minimize = [adapter](int32_t pid, uint64_t window, double timeout) {
    return adapter->minimize(pid, window, timeout);
  };
  port.hideApplication = [adapter](int32_t pid) { return adapter->hideApplication(pid); };
  return port;
}

}  // namespace corvane
