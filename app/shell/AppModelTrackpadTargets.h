#pragma once
// The trackpad engine names what lies under the pointer with its own value types
// (`trackpadport`), the pointer-target runtime and the window engine with theirs: the
// conversions between them, and the Dock window switcher as the target executor reaches it.
// An own window travels as its number through the engine and comes back as the runtime's weak
// handle, found again among the program's windows.

#include <optional>
#include <vector>

#include "app/pointertarget/TrackpadTarget.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "app/trackpad/TrackpadDockWindowSwitcher.h"
#include "app/trackpad/TrackpadPorts.h"
#include "app/windows/WindowEngineTypes.h"

namespace corvane {

class TrackpadOwnWindowController;

namespace appmodel_trackpad {

trackpadport::WindowTarget portWindow(const TargetWindowID& id);
trackpadport::TrackpadTarget portTarget(const TrackpadTarget& target);
// `ownPID`: this process, whose windows carry their number as the engine's own-window handle.
windowengine::WindowTarget engineWindow(const trackpadport::WindowTarget& window, int32_t ownPID);
TargetWindow runtimeWindow(const trackpadport::WindowTarget& window, const TrackpadOwnWindowController& own,
                           int32_t ownPID);
TrackpadTarget runtimeTarget(const trackpadport::TrackpadTarget& target, const TrackpadOwnWindowController& own,
                             int32_t ownPID);
std::vector<WindowPanelDisplay> panelDisplays(const std::vector<trackpadport::WindowDisplay>& displays);
std::vector<windowengine::WindowDisplay> engineDisplays(const std::vector<trackpadport::WindowDisplay>& displays);

}  // namespace appmodel_trackpad

// The previous or next window of the target's application (the Dock's window list), for the
// context actions of a target executor.
class AppModelDockWindows final : public DockWindowSwitcherPort {
 public:
  AppModelDockWindows(TrackpadDockWindowSwitcher::Environment environment, const TrackpadOwnWindowController& own,
                      int32_t ownPID)
      : switcher_(std::move(environment)), own_(own), ownPID_(ownPID) {}

  std::optional<TargetWindow> nextWindow(const TrackpadTarget& target, int direction,
                                         const StalenessTest& isCurrent) override;
  bool switchWindows(const TargetWindow& window, const TrackpadTarget& target, const StalenessTest& isCurrent) override;

  const TrackpadDockWindowSwitcher& switcher() const { return switcher_; }

 private:
  TrackpadDockWindowSwitcher switcher_;
  const TrackpadOwnWindowController& own_;
  int32_t ownPID_;
};

}  // namespace corvane
