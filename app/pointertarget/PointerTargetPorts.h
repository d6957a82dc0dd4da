#pragma once
// What the pointer-target runtime needs of the window engine, written as narrow interfaces so
// that the owner wires the engine in and tests use small fakes: the outcome of a window
// command, the process-wide record of laid-out windows, and the window commands themselves.

#include <functional>
#include <optional>
#include <vector>

#include "app/pointertarget/TrackpadTarget.h"
#include "core/foundation/Geometry.h"
#include "core/trackpad/TrackpadRuntimeRule.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "core/windows/WindowLayoutSpacing.h"

namespace corvane {

// How a window command ended: the window engine's result.
using WindowActionOutcome = windowengine::WindowActionResult;

// The window engine's record of windows it laid out: the frame before the first layout and the
// frame the latest layout produced (bottom-left space).
class WindowSnapRegistryPort {
 public:
  struct Entry {
    Rect original;
    Rect snapped;
  };
  virtual ~WindowSnapRegistryPort() = default;
  virtual std::optional<Entry> entry(const TargetWindowID& window) const = 0;
  virtual void remove(const TargetWindowID& window) = 0;
  // Keeps the original frame of an existing entry; ignores unusable frames.
  virtual void registerFrames(const TargetWindow& window, const Rect& original, const Rect& snapped) = 0;
};

// The window engine as the target executor drives it. Frames are bottom-left; `displays`
// carry bottom-left frames and visible frames.
class TargetWindowEngine {
 public:
  using Displays = std::vector<WindowPanelDisplay>;
  using SetFrame = std::function<bool(const TargetWindow&, const Rect&)>;
  virtual ~TargetWindowEngine() = default;

  virtual void setLayoutSpacing(const WindowLayoutSpacing& spacing) = 0;
  virtual WindowLayoutSpacing layoutSpacing() const = 0;
  virtual bool isFullScreen(const TargetWindow& window) = 0;
  virtual bool toggleFullScreen(const TargetWindow& window) = 0;
  virtual bool canResize(const TargetWindow& window) = 0;
  virtual std::optional<Rect> frame(const TargetWindow& window) = 0;
  // The environment's own frame setter.
  virtual bool setFrame(const TargetWindow& window, const Rect& frame) = 0;
  // Runs `body` with frame changes animated over `duration` (0: at once), through `setFrame`.
  virtual WindowActionOutcome withLiveTransition(double duration, const StalenessTest& isCurrent,
                                                 const std::function<WindowActionOutcome()>& body) = 0;
  // Runs one command; `setFrame` replaces the environment's frame setter for it alone (none:
  // the environment's own).
  virtual WindowActionOutcome performPanelCommand(const WindowPanelCommand& command, const TargetWindow& window,
                                                  const Displays& displays, const StalenessTest& isCurrent,
                                                  const SetFrame& setFrame) = 0;
  virtual WindowActionOutcome centerWindow(const TargetWindow& window, const Displays& displays,
                                           const StalenessTest& isCurrent, const SetFrame& setFrame) = 0;
  virtual WindowActionOutcome applySnapLayout(const TrackpadSnapLayout& layout, const TargetWindow& window,
                                              const Displays& displays, const StalenessTest& isCurrent) = 0;
  // Minimises the window; never closes it, also when it cannot be minimised.
  virtual WindowActionOutcome minimizeOrClose(const TargetWindow& window, const StalenessTest& isCurrent) = 0;
  // Activates the window's application and raises the window.
  virtual bool raiseWindow(const TargetWindow& window) = 0;
};

}  // namespace corvane
