#pragma once
// The program's own windows as the window engine needs them: what the owner of those windows
// (ui/, through the pointer-target runtime) implements. Targets of own windows carry the
// window's number in `WindowTarget::nativeWindow`. Every call is made on the main thread and
// answers false or absent for a window that is no longer usable (closed, hidden, minimised,
// not at the normal level, or with a sheet attached).

#include <optional>
#include <vector>

#include "app/windows/WindowEngineTypes.h"

namespace corvane::windowengine {

class WindowEngineOwnWindows {
 public:
  virtual ~WindowEngineOwnWindows() = default;

  virtual bool isUsable(platform::WindowID window) = 0;
  // Bottom-left space.
  virtual std::optional<Rect> frame(platform::WindowID window) = 0;
  virtual bool canResize(platform::WindowID window) = 0;
  virtual bool canMinimize(platform::WindowID window) = 0;
  virtual bool canClose(platform::WindowID window) = 0;
  virtual bool isFullScreen(platform::WindowID window) = 0;
  // Sets the frame when the window is resizable or already has that size.
  virtual bool applyLayout(platform::WindowID window, const Rect& frame) = 0;
  // Moves the window's origin towards the destination in eased steps, asking isCurrent before each.
  virtual bool animateFrame(platform::WindowID window, const WindowIsCurrent& isCurrent, const Rect& current,
                            const Rect& destination) = 0;
  virtual bool miniaturize(platform::WindowID window) = 0;
  // True when the window is no longer visible afterwards.
  virtual bool close(platform::WindowID window) = 0;
  virtual bool raise(platform::WindowID window) = 0;
  virtual bool toggleFullScreen(platform::WindowID window) = 0;
  // The usable own windows, front to back.
  virtual std::vector<WindowTarget> orderedWindowTargets() = 0;

  // What a modifier drag asks of the program's window with this number, found among all of its
  // windows (usable or not); none when the program has no such window. The window system moves
  // every window by its title bar; none is movable by its background.
  struct DragStyle {
    bool titled = false;
    bool resizable = false;
    bool fullScreen = false;
  };
  virtual std::optional<DragStyle> dragStyle(platform::WindowID window) = 0;
  // Makes that window key and orders it to the front; false when the program has no such window.
  virtual bool orderFrontForDrag(platform::WindowID window) = 0;
};

}  // namespace corvane::windowengine
