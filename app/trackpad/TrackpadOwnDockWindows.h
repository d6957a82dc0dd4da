#pragma once
// The own-window port of the Dock window switcher over the pointer-target runtime's own-window
// controller. Header-only so that the engine's library does not link the runtime's; the owner
// that builds both compiles it. Main thread only, like the port.

#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "app/trackpad/TrackpadDockWindowEnvironment.h"

namespace corvane {

class TrackpadOwnDockWindows final : public TrackpadOwnDockWindowsPort {
 public:
  // All three must outlive this object.
  TrackpadOwnDockWindows(platform::Host& host, TrackpadOwnWindowController& controller, OwnApplication& application)
      : host_(host), controller_(controller), application_(application) {}

  TrackpadDockWindowSwitcher::Snapshot switchableWindows() override {
    TrackpadDockWindowSwitcher::Snapshot snapshot;
    for (const auto& target : controller_.orderedWindowTargets()) {
      const auto& handle = target.nativeWindow;
      if (!handle || !TrackpadOwnWindowController::isUsable(*handle) ||
          TrackpadOwnWindowController::isFullScreen(*handle)) {
        continue;
      }
      trackpadport::WindowTarget w;
      w.nativeWindowNumber = handle->number;
      snapshot.windows.push_back(w);
    }
    snapshot.focusedWindowNumber = keyWindowNumber();
    return snapshot;
  }

  bool activateAndRaise(int64_t windowNumber) override {
    const auto handle = switchable(windowNumber);
    if (!handle) return false;
    host_.workspace().activateApplication(host_.workspace().currentApplication().processIdentifier, platform::activateIgnoringOtherApps);
    return controller_.makeKeyAndOrderFront(*handle);
  }

  bool isFocused(int64_t windowNumber) override {
    const auto front = host_.workspace().frontmostApplication();
    if (!front || front->processIdentifier != host_.workspace().currentApplication().processIdentifier) return false;
    return switchable(windowNumber) && keyWindowNumber() == windowNumber;
  }

 private:
  // The program's key window: the frontmost of its windows that is usable (a panel, a sheet or
  // a minimised window never takes the key).
  std::optional<int64_t> keyWindowNumber() const {
    for (const auto& window : application_.orderedWindows()) {
      const auto handle = TrackpadOwnWindowController::handle(window);
      if (handle && TrackpadOwnWindowController::isUsable(*handle)) return handle->number;
    }
    return std::nullopt;
  }

  std::shared_ptr<TrackpadOwnWindow> switchable(int64_t windowNumber) const {
    for (const auto& target : controller_.orderedWindowTargets()) {
      const auto& handle = target.nativeWindow;
      if (handle && handle->number == windowNumber && !TrackpadOwnWindowController::isFullScreen(*handle)) {
        return handle;
      }
    }
    return nullptr;
  }

  platform::Host& host_;
  TrackpadOwnWindowController& controller_;
  OwnApplication& application_;
};

}  // namespace corvane
