#include "app/shell/AppModelWindowSwitching.h"

#include <algorithm>

#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "app/windows/WindowAccessibilityAccess.h"
#include "platform/Host.h"

namespace corvane {

std::optional<WindowSwitchTarget> captureMouseWindowSwitchTarget(platform::Host& host, Point point,
                                                                 const std::function<bool()>& isCurrent) {
  const PointerTargetAX ax(host);
  TrackpadCaptureRequest request;
  request.point = point;
  request.acceptsAnywhere = true;
  request.isCurrent = isCurrent;
  const auto captured = captureTrackpadTarget(ax, request);
  if (!captured || captured->pid <= 0) return std::nullopt;
  WindowSwitchTarget target;
  target.processIdentifier = captured->pid;
  if (captured->window) {
    // Windows of other applications are named by their element; the switcher wants the number.
    const auto& id = captured->window->id;
    if (id.nativeWindowNumber && *id.nativeWindowNumber > 0) {
      target.windowNumber = static_cast<uint64_t>(*id.nativeWindowNumber);
    } else if (id.element) {
      if (const auto number = windowengine::WindowAccessibilityAccess::windowNumber(host.accessibility(), id.element)) {
        target.windowNumber = *number;
      }
    }
  }
  return target;
}

std::optional<WindowSwitchTarget> ownMouseWindowSwitchTarget(platform::Host& host,
                                                             const TrackpadOwnWindowController& ownWindows,
                                                             const OwnApplication& application, Point point,
                                                             const std::function<bool()>& isCurrent) {
  if (isCurrent && !isCurrent()) return std::nullopt;
  // Only the topmost window counts: an own window behind another application's is not the
  // one under the pointer.
  const auto list = host.windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
  if (!list) return std::nullopt;
  const auto front = std::find_if(list->begin(), list->end(),
                                  [point](const platform::WindowInfo& w) { return w.bounds.contains(point); });
  if (front == list->end()) return std::nullopt;
  for (const auto& window : application.orderedWindows()) {
    if (!window || window->windowNumber() != front->number) continue;
    if (!ownWindows.windowTarget(window, true, point)) return std::nullopt;
    WindowSwitchTarget target;
    target.processIdentifier = host.workspace().currentApplication().processIdentifier;
    target.windowNumber = window->windowNumber();
    target.ownWindow = true;
    return target;
  }
  return std::nullopt;
}

AppModelWindowCycling::AppModelWindowCycling(TrackpadDockWindowSwitcher::Environment environment)
    : environment_(environment), switcher_(std::move(environment)) {}

std::optional<trackpadport::TrackpadTarget> AppModelWindowCycling::dockTarget(const WindowSwitchTarget& target) const {
  // A target without a window has no window to start from.
  if (!target.windowNumber || target.processIdentifier <= 0) return std::nullopt;
  trackpadport::TrackpadTarget dock;
  dock.region = TrackpadRegion::anywhere;
  dock.pid = target.processIdentifier;
  dock.launchDate = environment_.applicationLaunchDate ? environment_.applicationLaunchDate(dock.pid) : std::nullopt;
  const auto number = static_cast<int64_t>(*target.windowNumber);
  if (target.ownWindow) {
    // The program's own windows are reached through their window objects, by number.
    dock.ownWindow = number;
    return dock;
  }
  trackpadport::WindowTarget window;
  window.pid = dock.pid;
  window.launchDate = dock.launchDate;
  window.nativeWindowNumber = number;
  dock.window = window;
  return dock;
}

std::optional<uint64_t> AppModelWindowCycling::beginSession(const WindowSwitchTarget& target, int direction,
                                                            ApplicationWindowSwitchScope scope,
                                                            const std::function<bool()>& isCurrent) {
  const auto dock = dockTarget(target);
  if (!dock) return std::nullopt;
  const auto next = switcher_.nextWindow(*dock, direction, scope, isCurrent);
  if (!next || !next->nativeWindowNumber) return std::nullopt;
  const auto number = static_cast<uint64_t>(*next->nativeWindowNumber);
  std::scoped_lock guard(lock_);
  chosen_.clear();  // one session at a time: the switcher's queue is serial
  chosen_.emplace(std::pair{dock->pid, number}, *next);
  return number;
}

WindowSwitchResult AppModelWindowCycling::switchForMouse(uint64_t window, const WindowSwitchTarget& target,
                                                         ApplicationWindowSwitchScope scope,
                                                         const std::function<bool()>& isCurrent) {
  const auto dock = dockTarget(target);
  if (!dock) return WindowSwitchResult::unavailable;
  std::optional<trackpadport::WindowTarget> chosen;
  {
    std::scoped_lock guard(lock_);
    if (auto found = chosen_.find({dock->pid, window}); found != chosen_.end()) chosen = found->second;
  }
  if (!chosen) return WindowSwitchResult::unavailable;
  switch (switcher_.switchWindows(*chosen, *dock, scope, isCurrent)) {
    case trackpadport::WindowActionResult::applied:
      return WindowSwitchResult::switched;
    case trackpadport::WindowActionResult::failed:
      return WindowSwitchResult::failed;
    default:
      return WindowSwitchResult::unavailable;
  }
}

}  // namespace corvane

#include "app/pointertarget/PointerTargetEngineAdapters.h"
#include "app/pointertarget/TrackpadSpaceMover.h"
#include "app/shell/AppModelTrackpadTargets.h"
#include "app/trackpad/TrackpadDockWindowEnvironment.h"
#include "app/trackpad/TrackpadOwnDockWindows.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "app/windows/WindowManagementRuntime.h"

namespace corvane {

// Without the program's windows: nothing of its own to act on.
class AppModelNoOwnApplication final : public OwnApplication {
 public:
  std::vector<std::shared_ptr<OwnWindow>> orderedWindows() const override { return {}; }
  void hide() override {}
  void terminate() override {}
  void openSettingsWindow() override {}
  bool openNewWindow() override { return false; }
};

struct AppModelPointerTargets::Parts {
  AppModelNoOwnApplication noOwnApplication;
  OwnApplication* ownApplication = nullptr;
  std::shared_ptr<WindowSnapRegistry> registry;
  std::unique_ptr<WindowSnapRegistryAdapter> registryPort;
  std::unique_ptr<TrackpadOwnWindowController> ownWindows;
  std::shared_ptr<OwnWindowEngineAdapter> engineOwnWindows;
  std::unique_ptr<TrackpadOwnDockWindows> ownDockWindows;
  std::unique_ptr<AppModelDockWindows> dockWindows;
  std::unique_ptr<TrackpadSpaceMover> spaceMover;
  std::unique_ptr<WindowEngineTargetAdapter> windows;
  std::unique_ptr<TrackpadTargetExecutor> executor;
};

AppModelPointerTargets::AppModelPointerTargets(platform::Host& host, OwnApplication* ownApplication)
    : host_(host), parts_(std::make_shared<Parts>()) {
  auto& p = *parts_;
  p.ownApplication = ownApplication ? ownApplication : &p.noOwnApplication;
  p.registry = WindowManagementRuntime::makeSnapRegistry(host);
  p.registryPort = std::make_unique<WindowSnapRegistryAdapter>(p.registry);
  p.ownWindows = std::make_unique<TrackpadOwnWindowController>(host, *p.ownApplication, *p.registryPort,
                                                               TrackpadOwnWindowController::OwnSpaceMove{});
  p.engineOwnWindows = std::make_shared<OwnWindowEngineAdapter>(*p.ownWindows, *p.ownApplication);
  p.ownDockWindows = std::make_unique<TrackpadOwnDockWindows>(host, *p.ownWindows, *p.ownApplication);
  p.dockWindows = std::make_unique<AppModelDockWindows>(TrackpadDockWindowEnvironment::live(host, p.ownDockWindows.get()),
                                                        *p.ownWindows,
                                                        host.workspace().currentApplication().processIdentifier);
  p.spaceMover = std::make_unique<TrackpadSpaceMover>(host);
}

AppModelPointerTargets::~AppModelPointerTargets() = default;

const std::shared_ptr<WindowSnapRegistry>& AppModelPointerTargets::snapRegistry() const { return parts_->registry; }

std::shared_ptr<windowengine::WindowEngineOwnWindows> AppModelPointerTargets::engineOwnWindows() const {
  return parts_->engineOwnWindows;
}

void AppModelPointerTargets::attach(WindowManagementRuntime& runtime) {
  auto& p = *parts_;
  p.windows = std::make_unique<WindowEngineTargetAdapter>(runtime.makeEngine());
  p.executor = std::make_unique<TrackpadTargetExecutor>(
      host_, TrackpadTargetExecutor::Collaborators{
                 *p.windows, *p.ownWindows, *p.ownApplication, *p.dockWindows,
                 TrackpadTargetExecutor::liveMoveFixedWindow(host_),
                 TrackpadTargetExecutor::liveNewWindow(host_, *p.ownApplication),
                 TrackpadTargetExecutor::liveApplicationIsCurrent(host_),
                 TrackpadTargetExecutor::liveMoveSpace(host_, *p.spaceMover)});
}

AppModelPointerTargets::Shared AppModelPointerTargets::shared() const {
  auto& p = *parts_;
  return Shared{*p.ownApplication, *p.ownWindows, *p.ownDockWindows, *p.registryPort, *p.spaceMover};
}

std::function<std::optional<WindowSwitchTarget>(Point, const std::function<bool()>&)>
AppModelPointerTargets::windowSwitchCapture() {
  std::weak_ptr<Parts> weakParts = parts_;
  return [weakParts, &host = host_](Point point,
                                    const std::function<bool()>& isCurrent) -> std::optional<WindowSwitchTarget> {
    const auto p = weakParts.lock();
    if (!p) return std::nullopt;
    // The program's own windows live on the main thread; the capture runs on the switcher's queue.
    std::optional<WindowSwitchTarget> own;
    const auto lookUp = [&] {
      own = ownMouseWindowSwitchTarget(host, *p->ownWindows, *p->ownApplication, point, isCurrent);
    };
    if (host.dispatch().isMainThread()) {
      lookUp();
    } else {
      host.dispatch().mainQueue().sync(lookUp);
    }
    if (isCurrent && !isCurrent()) return std::nullopt;
    if (own) return own;
    return captureMouseWindowSwitchTarget(host, point, isCurrent);
  };
}

ContextActionPort AppModelPointerTargets::contextActions() {
  // Each call finds the parts again: the port is given to the executors before the window
  // management runtime (and so the target executor) exists, and may outlive the model.
  std::weak_ptr<Parts> weakParts = parts_;
  ContextActionPort port;
  port.ownWindowTarget = [weakParts](Point point) -> std::optional<ContextActionPort::Target> {
    const auto p = weakParts.lock();
    if (!p || !p->executor) return std::nullopt;
    if (auto target = p->ownWindows->windowTargetAt(point, true)) return ContextActionPort::Target(std::move(*target));
    return std::nullopt;
  };
  port.captureTarget = [weakParts, &host = host_](std::optional<int32_t> frontmostPID, bool acceptsAnywhere,
                                                  Point point) -> std::optional<ContextActionPort::Target> {
    const auto p = weakParts.lock();
    if (!p || !p->executor) return std::nullopt;
    const PointerTargetAX ax(host);
    TrackpadCaptureRequest request;
    request.point = point;
    request.pid = frontmostPID;
    request.acceptsAnywhere = acceptsAnywhere;
    if (auto target = captureTrackpadTarget(ax, request)) return ContextActionPort::Target(std::move(*target));
    return std::nullopt;
  };
  port.perform = [weakParts](SystemControlAction action, const ContextActionPort::Target& target) {
    const auto p = weakParts.lock();
    const auto* captured = std::any_cast<TrackpadTarget>(&target);
    if (p && p->executor && captured) p->executor->performContextAction(action, *captured, [] { return true; });
  };
  return port;
}

}  // namespace corvane
