#pragma once
// Carries out actions on what lay under the pointer (a `TrackpadTarget`): the trackpad engine
// hands it a gesture's mapping with the target captured when the gesture began, the action
// executor hands it the application and window actions a mouse button performs on the window
// or application under the pointer. Every step that touches another application asks the
// caller's staleness test again; once it answers false the request has no further effect.
//
// It owns no state besides its collaborators. The window engine, the Dock window switcher and
// the mover between Spaces are reached through callbacks and narrow ports, wired by the owner.

#include <functional>
#include <optional>

#include "app/pointertarget/PointerTargetAX.h"
#include "app/pointertarget/PointerTargetPorts.h"
#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "app/pointertarget/TrackpadSpaceMover.h"
#include "core/config/MouseMapping.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"

namespace corvane {

// Chooses and brings forward the previous or next window of the target's application.
class DockWindowSwitcherPort {
 public:
  virtual ~DockWindowSwitcherPort() = default;
  virtual std::optional<TargetWindow> nextWindow(const TrackpadTarget& target, int direction,
                                                 const StalenessTest& isCurrent) = 0;
  virtual bool switchWindows(const TargetWindow& window, const TrackpadTarget& target,
                             const StalenessTest& isCurrent) = 0;
};

class TrackpadTargetExecutor final {
 public:
  struct Collaborators {
    TargetWindowEngine& windows;
    TrackpadOwnWindowController& ownWindows;
    OwnApplication& ownApplication;
    DockWindowSwitcherPort& dockWindows;
    // Moves a window that cannot be resized to the origin of a (bottom-left) frame.
    std::function<bool(const TargetWindow&, const Rect&)> moveFixedWindow;
    std::function<void(const TrackpadTarget&, const StalenessTest&)> newWindow;
    // Whether that launch of the process still runs.
    std::function<bool(int32_t, const std::optional<Date>&)> applicationIsCurrent;
    std::function<WindowActionOutcome(const TrackpadTarget&, int, const StalenessTest&)> moveSpace;
  };
  using Performer = std::function<void(const MouseMapping&, int32_t pid)>;

  TrackpadTargetExecutor(platform::Host& host, Collaborators collaborators);
  TrackpadTargetExecutor(const TrackpadTargetExecutor&) = delete;
  TrackpadTargetExecutor& operator=(const TrackpadTargetExecutor&) = delete;

  // The live callbacks over the host (the Space mover is the owner's).
  static std::function<bool(const TargetWindow&, const Rect&)> liveMoveFixedWindow(platform::Host& host);
  static std::function<bool(int32_t, const std::optional<Date>&)> liveApplicationIsCurrent(platform::Host& host);
  // Moves the target's window one Space through the mover, with the host's live environment.
  static std::function<WindowActionOutcome(const TrackpadTarget&, int, const StalenessTest&)> liveMoveSpace(
      platform::Host& host, TrackpadSpaceMover& mover);
  // Presses the New Window menu item of the target's application.
  static std::function<void(const TrackpadTarget&, const StalenessTest&)> liveNewWindow(platform::Host& host,
                                                                                      OwnApplication& own);

  // The eleven application and window actions, from activateApplication to moveWindowRightSpace.
  void performContextAction(SystemControlAction action, const TrackpadTarget& target, const StalenessTest& isCurrent);
  // One live layout step. The spacing comes from `options` at every step.
  WindowActionOutcome performLive(const TrackpadRuntimeAction& action, const TargetWindow& window,
                                  const TargetWindowEngine::Displays& displays, const StalenessTest& isCurrent,
                                  const TrackpadGestureOptions& options);
  // Runs a trackpad mapping on its target; ordinary actions go to `performer` (none: not run).
  void run(const TrackpadMapping& mapping, const TrackpadTarget& target, const TargetWindowEngine::Displays& displays,
           const StalenessTest& isCurrent, const TrackpadGestureOptions& options, const Performer& performer);

  platform::AXUIElementRef tabCloseButton(const platform::AXUIElementRef& tab) const;
  WindowActionOutcome applyWindowCommand(const WindowPanelCommand& command, const TargetWindow& window,
                                         const TargetWindowEngine::Displays& displays, const StalenessTest& isCurrent,
                                         const TargetWindowEngine::SetFrame& setFrame = {});

 private:
  void applySpacing(const TrackpadGestureOptions& options);
  void restoreApplication(const TrackpadTarget& target, const std::optional<platform::RunningApplication>& app,
                          const StalenessTest& isCurrent);
  // The running application with the target's pid and launch date.
  std::optional<platform::RunningApplication> sameLaunch(const TrackpadTarget& target) const;
  void runWindowCommand(const WindowPanelCommand& command, const TargetWindow& window,
                        const TargetWindowEngine::Displays& displays, const StalenessTest& isCurrent,
                        double duration);
  bool fixedWindowSetFrame(const TargetWindow& window, const Rect& frame);

  platform::Host& host_;
  PointerTargetAX ax_;
  Collaborators c_;
};

// A mapped action as the window command a trackpad mapping runs, or none.
std::optional<WindowPanelCommand> trackpadWindowCommand(const MappingAction& action);

}  // namespace corvane
