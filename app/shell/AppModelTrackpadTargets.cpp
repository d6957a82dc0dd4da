#include "app/shell/AppModelTrackpadTargets.h"

#include "app/pointertarget/TrackpadOwnWindowController.h"

namespace corvane {
namespace appmodel_trackpad {

trackpadport::WindowTarget portWindow(const TargetWindowID& id) {
  return trackpadport::WindowTarget{id.pid, id.launchDate, id.element, id.nativeWindowNumber};
}

trackpadport::TrackpadTarget portTarget(const TrackpadTarget& t) {
  trackpadport::TrackpadTarget out;
  out.region = t.region;
  out.pid = t.pid;
  out.launchDate = t.launchDate;
  out.bundleID = t.bundleID;
  out.applicationURL = t.applicationURL;
  if (t.window) out.window = portWindow(t.window->id);
  out.tab = t.tab;
  out.point = t.point;
  out.windowFrame = t.windowFrame;
  out.feedbackFrame = t.feedbackFrame;
  if (t.ownWindow) out.ownWindow = t.ownWindow->number;
  out.windowCanResize = t.windowCanResize;
  out.windowWasFullScreen = t.windowWasFullScreen;
  out.fullscreenExitOnly = t.fullscreenExitOnly;
  out.feedbackFollowsPointer = t.feedbackFollowsPointer;
  return out;
}

windowengine::WindowTarget engineWindow(const trackpadport::WindowTarget& w, int32_t ownPID) {
  windowengine::WindowTarget out{{w.pid, w.launchDate, w.element, w.nativeWindowNumber}, std::nullopt};
  if (w.pid == ownPID && w.nativeWindowNumber) out.nativeWindow = static_cast<platform::WindowID>(*w.nativeWindowNumber);
  return out;
}

namespace {
std::shared_ptr<TrackpadOwnWindow> appModelOwnWindowHandle(const TrackpadOwnWindowController& own, int64_t number) {
  for (const auto& window : own.orderedWindowTargets()) {
    if (window.nativeWindow && window.nativeWindow->number == number) return window.nativeWindow;
  }
  return nullptr;
}
}  // namespace

TargetWindow runtimeWindow(const trackpadport::WindowTarget& w, const TrackpadOwnWindowController& own, int32_t ownPID) {
  TargetWindow out{{w.pid, w.launchDate, w.element, w.nativeWindowNumber}, nullptr};
  if (w.pid == ownPID && w.nativeWindowNumber) out.nativeWindow = appModelOwnWindowHandle(own, *w.nativeWindowNumber);
  return out;
}

TrackpadTarget runtimeTarget(const trackpadport::TrackpadTarget& t, const TrackpadOwnWindowController& own,
                             int32_t ownPID) {
  TrackpadTarget out;
  out.region = t.region;
  out.pid = t.pid;
  out.launchDate = t.launchDate;
  out.bundleID = t.bundleID;
  out.applicationURL = t.applicationURL;
  if (t.window) out.window = runtimeWindow(*t.window, own, ownPID);
  out.tab = t.tab;
  out.point = t.point;
  out.windowFrame = t.windowFrame;
  out.feedbackFrame = t.feedbackFrame;
  if (t.ownWindow) out.ownWindow = appModelOwnWindowHandle(own, *t.ownWindow);
  out.windowCanResize = t.windowCanResize;
  out.windowWasFullScreen = t.windowWasFullScreen;
  out.fullscreenExitOnly = t.fullscreenExitOnly;
  out.feedbackFollowsPointer = t.feedbackFollowsPointer;
  return out;
}

std::vector<WindowPanelDisplay> panelDisplays(const std::vector<trackpadport::WindowDisplay>& displays) {
  std::vector<WindowPanelDisplay> out;
  out.reserve(displays.size());
  for (const auto& d : displays) out.push_back(WindowPanelDisplay{d.id, d.frame, d.visibleFrame, d.name});
  return out;
}

std::vector<windowengine::WindowDisplay> engineDisplays(const std::vector<trackpadport::WindowDisplay>& displays) {
  std::vector<windowengine::WindowDisplay> out;
  out.reserve(displays.size());
  for (const auto& d : displays) out.push_back(windowengine::WindowDisplay{d.id, d.frame, d.visibleFrame, d.name});
  return out;
}


}  // namespace appmodel_trackpad

// Context actions switch only among a Dock item's windows (the mouse switcher has its own
// cycling for windows under the pointer).
std::optional<TargetWindow> AppModelDockWindows::nextWindow(const TrackpadTarget& target, int direction,
                                                            const StalenessTest& isCurrent) {
  auto check = isCurrent ? isCurrent : StalenessTest([] { return true; });
  auto window = switcher_.nextWindow(appmodel_trackpad::portTarget(target), direction,
                                     ApplicationWindowSwitchScope::dockOnly, check);
  if (!window) return std::nullopt;
  return appmodel_trackpad::runtimeWindow(*window, own_, ownPID_);
}

bool AppModelDockWindows::switchWindows(const TargetWindow& window, const TrackpadTarget& target,
                                        const StalenessTest& isCurrent) {
  auto check = isCurrent ? isCurrent : StalenessTest([] { return true; });
  return switcher_.switchWindows(appmodel_trackpad::portWindow(window.id), appmodel_trackpad::portTarget(target),
                                 ApplicationWindowSwitchScope::dockOnly, check) == trackpadport::WindowActionResult::applied;
}

}  // namespace corvane
