#pragma once
// The program's own windows as pointer targets and as windows that commands act on. They are
// never reached through Accessibility: every query and command goes to the window object (the
// `OwnWindow` that ui/ implements), on the main thread. Frames of own windows are bottom-left
// (window system); points and target frames are top-left, converted with the main display.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/pointertarget/OwnWindowPort.h"
#include "app/pointertarget/PointerTargetPorts.h"
#include "app/pointertarget/TrackpadTarget.h"
#include "core/config/MappingAction.h"
#include "core/config/TrackpadGestureOptions.h"
#include "platform/Host.h"

namespace corvane {

class TrackpadOwnWindowController final {
 public:
  // Moves an own window one Space (direction -1 or +1) later, on the mover's queue, and reports
  // the outcome through `done`.
  using OwnSpaceMove = std::function<void(uint32_t number, int32_t pid, StalenessTest isCurrent,
                                          std::optional<Date> launchDate, int direction,
                                          std::function<void(WindowActionOutcome)> done)>;

  TrackpadOwnWindowController(platform::Host& host, OwnApplication& application, WindowSnapRegistryPort& registry,
                              OwnSpaceMove spaceMove);
  TrackpadOwnWindowController(const TrackpadOwnWindowController&) = delete;
  TrackpadOwnWindowController& operator=(const TrackpadOwnWindowController&) = delete;

  // Hears the outcome of what the program's own windows could not carry out and of Space
  // moves (on the main queue), so that failures and Space boundaries can be shown.
  std::function<void(WindowActionOutcome, SystemControlAction)> onResult;

  // --- One handle.
  static std::shared_ptr<TrackpadOwnWindow> handle(const std::shared_ptr<OwnWindow>& window);
  // The window while it is visible, not minimised, at the normal level, titled, no sheet and
  // without one, and still carries the recorded number.
  static std::shared_ptr<OwnWindow> usableWindow(const TrackpadOwnWindow& handle);
  static bool isUsable(const TrackpadOwnWindow& handle) { return usableWindow(handle) != nullptr; }
  std::optional<Rect> frame(const TrackpadOwnWindow& handle) const;
  static bool isResizable(const TrackpadOwnWindow& handle);
  static bool isFullScreen(const TrackpadOwnWindow& handle);
  static bool canMiniaturize(const TrackpadOwnWindow& handle);
  static bool canClose(const TrackpadOwnWindow& handle);
  static bool miniaturize(const TrackpadOwnWindow& handle);
  // Asks the window to close; true only when it is no longer visible afterwards.
  static bool close(const TrackpadOwnWindow& handle);
  bool makeKeyAndOrderFront(const TrackpadOwnWindow& handle) const;
  bool toggleFullScreen(const TrackpadOwnWindow& handle) const;
  TargetWindow makeWindowTarget(const std::shared_ptr<TrackpadOwnWindow>& handle) const;

  // --- Finders (main thread).
  std::vector<TargetWindow> orderedWindowTargets() const;
  std::optional<TrackpadTarget> windowTarget(const std::shared_ptr<OwnWindow>& window, bool allowAnywhere,
                                             Point point) const;
  // The target of the program's own window that is the frontmost window of all at a top-left
  // point; none where another program's window (or none) lies in front there.
  std::optional<TrackpadTarget> windowTargetAt(Point point, bool allowAnywhere) const;
  TrackpadTarget attachOwnDockWindow(TrackpadTarget target) const;
  bool isOwnWindowFrontmost(Point point) const;

  // --- Layouts and moves.
  bool applyLayout(const TrackpadOwnWindow& handle, const Rect& frame) const;
  bool applyLayoutIfCurrent(const TrackpadOwnWindow& handle, const Rect& frame, const StalenessTest& isCurrent) const;
  // Eases the window's top-left corner to the target's in at most 15 steps over 0.25 s (one
  // step with reduced motion or under 2 points), then sets the whole target frame. Called on
  // a worker queue; sleeps there and changes the window on the main queue.
  bool animateFrame(const TrackpadOwnWindow& handle, const StalenessTest& isCurrent, const Rect& start,
                    const Rect& target) const;

  // Carries out a mapped action on an own window (main thread); false when the action is not
  // one it handles (the caller then runs the mapping as usual).
  bool perform(const MappingAction& action, const std::shared_ptr<TrackpadOwnWindow>& handle,
               const std::vector<WindowPanelDisplay>& displays, const TrackpadGestureOptions& options);

 private:
  template <class F>
  auto onMain(F&& work) const -> decltype(work());
  bool layoutPath(const MappingAction& action, WindowLayout layout, const std::shared_ptr<OwnWindow>& window,
                  const TargetWindow& target, const std::vector<WindowPanelDisplay>& displays,
                  const TrackpadGestureOptions& options);
  void report(WindowActionOutcome outcome, SystemControlAction action);
  // The program's own window that is the frontmost window of all at a top-left point.
  std::shared_ptr<OwnWindow> frontmostOwnWindowAt(Point point) const;

  platform::Host& host_;
  OwnApplication& application_;
  WindowSnapRegistryPort& registry_;
  OwnSpaceMove spaceMove_;
};

}  // namespace corvane
