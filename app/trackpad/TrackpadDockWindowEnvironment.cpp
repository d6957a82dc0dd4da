#include "app/trackpad/TrackpadDockWindowEnvironment.h"

#include <optional>
#include <set>

namespace corvane {

namespace trackpad_dock_window_environment {

using Check = TrackpadDockWindowSwitcher::Check;
using trackpadport::TrackpadTarget;
using trackpadport::WindowTarget;
constexpr float kTimeout = static_cast<float>(TrackpadDockWindowEnvironment::kMessagingTimeout);

platform::AXResult<platform::AXValue> read(platform::Accessibility& ax, const platform::AXUIElementRef& e,
                                           std::string_view attribute) {
  ax.setMessagingTimeout(e, kTimeout);
  return ax.copyAttributeValue(e, attribute);
}

platform::AXUIElementRef readElement(platform::Accessibility& ax, const platform::AXUIElementRef& e,
                                     std::string_view attribute) {
  auto r = read(ax, e, attribute);
  if (!r.ok()) return nullptr;
  auto element = r.value.elementValue();
  if (element) ax.setMessagingTimeout(element, kTimeout);
  return element;
}

std::optional<std::string> readText(platform::Accessibility& ax, const platform::AXUIElementRef& e,
                                    std::string_view attribute) {
  auto r = read(ax, e, attribute);
  return r.ok() ? r.value.stringValue() : std::nullopt;
}

std::optional<Rect> frameOf(platform::Accessibility& ax, const platform::AXUIElementRef& e) {
  if (auto r = read(ax, e, platform::kAXFrameAttribute); r.ok()) {
    if (auto rect = r.value.rectValue(); rect && isUsable(*rect)) return rect;
  }
  auto position = read(ax, e, platform::kAXPositionAttribute);
  auto size = read(ax, e, platform::kAXSizeAttribute);
  if (!position.ok() || !size.ok()) return std::nullopt;
  auto p = position.value.pointValue();
  auto s = size.value.sizeValue();
  if (!p || !s) return std::nullopt;
  return Rect(*p, *s);
}

std::optional<int64_t> windowNumberOf(platform::Accessibility& ax, const platform::AXUIElementRef& e) {
  ax.setMessagingTimeout(e, kTimeout);
  auto r = ax.getWindow(e);
  if (!r.ok() || r.value == 0) return std::nullopt;
  return static_cast<int64_t>(r.value);
}

std::set<int64_t> onScreenWindowNumbers(platform::WindowServer& server, int32_t pid) {
  std::set<int64_t> numbers;
  auto list = server.copyWindowInfo(TrackpadDockWindowEnvironment::kOnScreenWindowListOptions, 0);
  if (!list) return numbers;
  for (const auto& info : *list) {
    if (info.ownerPID == pid && info.layer == 0 && info.number != 0) numbers.insert(info.number);
  }
  return numbers;
}

bool hasSheet(platform::Accessibility& ax, const platform::AXUIElementRef& window, const Check& check) {
  if (auto sheets = read(ax, window, platform::kAXSheetsAttribute); sheets.ok()) {
    if (auto list = sheets.value.elementsValue()) return !list->empty();
  }
  std::vector<platform::AXUIElementRef> children;
  if (auto r = read(ax, window, platform::kAXChildrenAttribute); r.ok()) {
    if (auto list = r.value.elementsValue()) children = std::move(*list);
  }
  if (children.size() > TrackpadDockWindowEnvironment::kChildLimit) return true;
  for (const auto& child : children) {
    if (!check()) return true;
    if (readText(ax, child, platform::kAXRoleAttribute) == "AXSheet") return true;
  }
  return false;
}

std::optional<WindowTarget> switchableWindow(platform::Host& host, const platform::AXUIElementRef& element,
                                             const TrackpadTarget& target, const std::set<int64_t>& onScreen,
                                             const Check& check) {
  auto& ax = host.accessibility();
  if (target.pid == host.workspace().currentApplication().processIdentifier || !check()) return std::nullopt;
  ax.setMessagingTimeout(element, kTimeout);
  const auto pid = ax.getPid(element);
  if (!pid.ok() || pid.value != target.pid) return std::nullopt;
  const auto number = windowNumberOf(ax, element);
  if (!number || !onScreen.count(*number)) return std::nullopt;
  if (!check() || readText(ax, element, platform::kAXRoleAttribute) != "AXWindow" ||
      readText(ax, element, platform::kAXSubroleAttribute) != "AXStandardWindow") {
    return std::nullopt;
  }
  if (!check()) return std::nullopt;
  const auto minimized = read(ax, element, platform::kAXMinimizedAttribute);
  if (!minimized.ok() || minimized.value.boolValue() != false) return std::nullopt;
  if (const auto full = read(ax, element, platform::kAXFullScreenAttribute); full.ok() && full.value.boolValue() == true) {
    return std::nullopt;
  }
  if (!check()) return std::nullopt;
  const auto frame = frameOf(ax, element);
  if (!frame || !isUsable(*frame) || !check()) return std::nullopt;
  if (hasSheet(ax, element, check) || !check()) return std::nullopt;
  WindowTarget w;
  w.pid = target.pid;
  w.launchDate = target.launchDate;
  w.element = element;
  w.nativeWindowNumber = number;
  return w;
}

bool isOwnProcess(platform::Host& host, int32_t pid) {
  return pid == host.workspace().currentApplication().processIdentifier;
}

// Own windows live on the main thread: from a worker, the work runs there synchronously.
template <class F>
auto onMainQueue(platform::Host& host, F&& work) -> decltype(work()) {
  if (host.dispatch().isMainThread()) return work();
  std::optional<decltype(work())> result;
  host.dispatch().mainQueue().sync([&] { result.emplace(work()); });
  return std::move(*result);
}

std::optional<TrackpadDockWindowSwitcher::Snapshot> ownSnapshot(platform::Host& host, TrackpadOwnDockWindowsPort* own,
                                                                const TrackpadTarget& target) {
  if (!own) return std::nullopt;
  auto snapshot = onMainQueue(host, [own] { return own->switchableWindows(); });
  for (auto& w : snapshot.windows) {
    w.pid = target.pid;
    w.launchDate = target.launchDate;
  }
  return snapshot;
}

bool ownWindowCall(platform::Host& host, TrackpadOwnDockWindowsPort* own, const WindowTarget& window,
                   bool (TrackpadOwnDockWindowsPort::*call)(int64_t)) {
  if (!own || !window.nativeWindowNumber) return false;
  const int64_t number = *window.nativeWindowNumber;
  return onMainQueue(host, [&] { return (own->*call)(number); });
}

}  // namespace trackpad_dock_window_environment

TrackpadDockWindowSwitcher::Environment TrackpadDockWindowEnvironment::live(platform::Host& host,
                                                                          TrackpadOwnDockWindowsPort* ownWindows) {
  using namespace trackpad_dock_window_environment;
  TrackpadDockWindowSwitcher::Environment env;
  env.applicationLaunchDate = [&host](int32_t pid) -> std::optional<Date> {
    for (const auto& app : host.workspace().runningApplications()) {
      if (app.processIdentifier == pid && !app.isTerminated) return app.launchDate;
    }
    return std::nullopt;
  };
  env.snapshot = [&host, ownWindows](const TrackpadTarget& target,
                                     const Check& check) -> std::optional<TrackpadDockWindowSwitcher::Snapshot> {
    if (!check()) return std::nullopt;
    if (isOwnProcess(host, target.pid)) return ownSnapshot(host, ownWindows, target);
    // Accessibility of other applications never runs on the main thread.
    if (host.dispatch().isMainThread()) return std::nullopt;
    auto& ax = host.accessibility();
    const auto onScreen = onScreenWindowNumbers(host.windowServer(), target.pid);
    const auto app = ax.createApplication(target.pid);
    if (!app || !check()) return std::nullopt;
    const auto windows = read(ax, app, platform::kAXWindowsAttribute);
    if (!windows.ok()) return std::nullopt;
    const auto elements = windows.value.elementsValue();
    if (!elements || elements->size() > TrackpadDockWindowSwitcher::kWindowLimit) return std::nullopt;
    TrackpadDockWindowSwitcher::Snapshot snapshot;
    for (const auto& element : *elements) {
      if (!check()) return std::nullopt;
      if (auto w = switchableWindow(host, element, target, onScreen, check)) snapshot.windows.push_back(*w);
    }
    if (!check()) return std::nullopt;
    auto focused = readElement(ax, app, platform::kAXFocusedWindowAttribute);
    if (!focused) focused = readElement(ax, app, platform::kAXMainWindowAttribute);
    if (!check()) return std::nullopt;
    if (focused) snapshot.focusedWindowNumber = windowNumberOf(ax, focused);
    return snapshot;
  };
  env.activateAndRaise = [&host, ownWindows](const WindowTarget& window, const TrackpadTarget& target,
                                             const Check& check) {
    if (!check()) return false;
    if (isOwnProcess(host, target.pid)) {
      return ownWindowCall(host, ownWindows, window, &TrackpadOwnDockWindowsPort::activateAndRaise);
    }
    if (host.dispatch().isMainThread()) return false;
    auto& ax = host.accessibility();
    const auto app = ax.createApplication(target.pid);
    if (!app) return false;
    ax.setMessagingTimeout(app, kTimeout);
    (void)ax.setAttributeValue(app, platform::kAXFrontmostAttribute, true);
    if (!check() || !window.element) return false;
    ax.setMessagingTimeout(window.element, kTimeout);
    return ax.performAction(window.element, platform::kAXRaiseAction) == platform::AXError::success;
  };
  env.isFocused = [&host, ownWindows](const WindowTarget& window, const TrackpadTarget& target, const Check& check) {
    if (!check()) return false;
    if (isOwnProcess(host, target.pid)) {
      return ownWindowCall(host, ownWindows, window, &TrackpadOwnDockWindowsPort::isFocused);
    }
    if (host.dispatch().isMainThread() || !window.element) return false;
    auto& ax = host.accessibility();
    const auto onScreen = onScreenWindowNumbers(host.windowServer(), target.pid);
    const auto again = switchableWindow(host, window.element, target, onScreen, check);
    if (!again || !(*again == window) || !check()) return false;
    const auto app = ax.createApplication(target.pid);
    if (!app) return false;
    const auto frontmost = read(ax, app, platform::kAXFrontmostAttribute);
    if (!frontmost.ok() || frontmost.value.boolValue() != true) return false;
    const auto focused = readElement(ax, app, platform::kAXFocusedWindowAttribute);
    if (!focused || !check()) return false;
    return platform::sameElement(focused, window.element);
  };
  env.now = [&host] { return host.clock().uptime(); };
  env.pause = [&host](double seconds) { host.dispatch().sleep(seconds); };
  return env;
}

}  // namespace corvane
