#pragma once
// The seam between the window engine's decisions and the platform work: every question the
// engine asks about a window and every change it makes goes through one `WindowAXEnvironment`.
// The live value (`WindowEnvironmentLive.h`) works through Accessibility and the window list;
// tests and animated commands build other values with the same contracts.
//
// An empty optional member means the environment does not offer that operation; the engine then
// takes its own fallback. Rectangles are bottom-left origin, y upward.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/windows/WindowEngineTypes.h"

namespace corvane::windowengine {

struct WindowAXEnvironment {
  // The focused window of the process when it is a standard manageable window.
  std::function<std::optional<WindowTarget>(int32_t pid)> resolve;
  // The present frame; absent when unreadable or unusable.
  std::function<std::optional<Rect>(const WindowTarget&)> frame;
  std::function<bool(const WindowTarget&)> isUsable;
  std::function<bool(const WindowTarget&)> canMove;
  std::function<bool(const WindowTarget&)> canResize;
  std::function<bool(const WindowTarget&)> canMinimize;
  // True when reported done or the window ends within 2 points of the frame; an unusable
  // frame is refused without touching the window.
  std::function<bool(const WindowTarget&, const Rect&)> setFrame;
  std::function<bool(const WindowTarget&)> minimize;
  // Other processes' windows whose centre lies in the display's work area, front to back,
  // without the anchor and without duplicates, then the program's own windows.
  std::function<std::vector<WindowTarget>(const WindowTarget& anchor, const WindowDisplay& display,
                                          const std::vector<WindowDisplay>& displays)>
      orderedWindows;
  std::function<bool(const WindowTarget&)> canClose;
  std::function<bool(const WindowTarget&)> close;
  // Optional.
  std::function<std::optional<WindowTarget>(int32_t pid, const Rect& frame)> resolveCaptured;
  // Optional.
  std::function<std::optional<WindowTarget>(int32_t pid, uint32_t number, const Rect& frame)> resolveCapturedWindow;
  // Optional.
  std::function<std::optional<WindowTarget>(int32_t pid, const std::vector<WindowCapturedWindow>& stack)>
      resolveCapturedWindows;
  // Optional: moves the window, keeping its size, onto the display; whether it arrived.
  std::function<bool(const WindowTarget&, const WindowDisplay&)> prepareDisplay;
  std::function<bool(const WindowTarget&)> activateAndRaise;
  std::function<bool(const WindowTarget&)> isFullScreen;
  std::function<bool(const WindowTarget&)> toggleFullScreen;
  // Blocks for the time windows need to settle after a change.
  std::function<void()> waitForArrangement;
  // Optional: carries the window from its current frame to `destination` on the display by way
  // of an interim position; false as soon as isCurrent answers false. isCurrent is borrowed.
  std::function<bool(const WindowTarget&, const Rect& current, const Rect& destination, const WindowDisplay&,
                     const WindowIsCurrent&)>
      transferFrame;
  bool resolvesNativeSelfWindows = false;
  std::function<bool(const WindowTarget&)> canPrepareGuestLayout;
  // True, false or absent (not a guest window, or unreadable).
  std::function<std::optional<bool>(const WindowTarget&)> guestMaximized;
  // Optional.
  std::function<bool(const WindowTarget&, bool maximized, const WindowIsCurrent&)> setGuestMaximized;
};

}  // namespace corvane::windowengine
