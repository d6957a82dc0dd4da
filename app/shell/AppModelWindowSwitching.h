#pragma once
// The mouse window switcher's two halves as the application model wires them: the capture of
// the window under the pointer (the pointer-target runtime) and the cycling through the
// application's windows (the trackpad engine's Dock window switcher). Both run on the action
// executor's context-action queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/actions/ActionExecutor.h"
#include "app/system/MouseApplicationWindowSwitcher.h"
#include "app/trackpad/TrackpadDockWindowSwitcher.h"

namespace corvane {

namespace platform {
class Host;
}
class OwnApplication;
class TrackpadOwnDockWindowsPort;
class TrackpadOwnWindowController;
class TrackpadSpaceMover;
class WindowManagementRuntime;
class WindowSnapRegistryPort;
class WindowSnapRegistry;
namespace windowengine {
class WindowEngineOwnWindows;
}

// What lies under the point in another application, as the switcher's target: the process
// and the number of the window there. None over the desktop, the menu bar or a stale request.
std::optional<WindowSwitchTarget> captureMouseWindowSwitchTarget(platform::Host& host, Point point,
                                                                 const std::function<bool()>& isCurrent);

// One of the program's own windows as the switcher's target, when the topmost window at the
// point is one that a pointer target may name. Main thread only.
std::optional<WindowSwitchTarget> ownMouseWindowSwitchTarget(platform::Host& host,
                                                             const TrackpadOwnWindowController& ownWindows,
                                                             const OwnApplication& application, Point point,
                                                             const std::function<bool()>& isCurrent);

// The switcher's target carries only a process and a window number, while the Dock window
// switcher names other applications' windows by their Accessibility element: the windows a
// session chose are kept here, by process and number, until the switch asks for them. The
// program's own windows travel by number alone.
class AppModelWindowCycling final : public WindowCycling {
 public:
  explicit AppModelWindowCycling(TrackpadDockWindowSwitcher::Environment environment);

  std::optional<uint64_t> beginSession(const WindowSwitchTarget& target, int direction,
                                       ApplicationWindowSwitchScope scope,
                                       const std::function<bool()>& isCurrent) override;
  WindowSwitchResult switchForMouse(uint64_t window, const WindowSwitchTarget& target,
                                    ApplicationWindowSwitchScope scope,
                                    const std::function<bool()>& isCurrent) override;

 private:
  std::optional<trackpadport::TrackpadTarget> dockTarget(const WindowSwitchTarget& target) const;

  TrackpadDockWindowSwitcher::Environment environment_;
  TrackpadDockWindowSwitcher switcher_;
  std::mutex lock_;
  std::map<std::pair<int32_t, uint64_t>, trackpadport::WindowTarget> chosen_;
};

// The pointer-target runtime behind the executors' context actions (activate, hide, restore,
// minimise or quit the application, a new window, close the tab, move the window one Space
// over). Built in two steps: the own windows and the snap registry before the window management
// runtime (which shares them), the target executor over one of its engines after it.
class AppModelPointerTargets final {
 public:
  // `ownApplication` none: the program has no windows of its own to act on.
  AppModelPointerTargets(platform::Host& host, OwnApplication* ownApplication);
  ~AppModelPointerTargets();
  AppModelPointerTargets(const AppModelPointerTargets&) = delete;
  AppModelPointerTargets& operator=(const AppModelPointerTargets&) = delete;

  const std::shared_ptr<WindowSnapRegistry>& snapRegistry() const;
  std::shared_ptr<windowengine::WindowEngineOwnWindows> engineOwnWindows() const;
  void attach(WindowManagementRuntime& runtime);
  // Does nothing until `attach`.
  ContextActionPort contextActions();
  // The mouse window switcher's capture: one of the program's own windows at the point (looked
  // up on the main thread), else what lies there in another application.
  std::function<std::optional<WindowSwitchTarget>(Point, const std::function<bool()>&)> windowSwitchCapture();

  // What the trackpad engine's own target executor shares with the executors' one.
  struct Shared {
    OwnApplication& ownApplication;
    TrackpadOwnWindowController& ownWindows;
    // The program's own windows as every Dock window switcher reaches them.
    TrackpadOwnDockWindowsPort& ownDockWindows;
    WindowSnapRegistryPort& snapRegistryPort;
    TrackpadSpaceMover& spaceMover;
  };
  Shared shared() const;

 private:
  struct Parts;
  platform::Host& host_;
  std::shared_ptr<Parts> parts_;
};

}  // namespace corvane
