#pragma once
// What the window controllers need of the window engine, and nothing more. The controllers
// (frame transitions, direct commands, modifier drags and resizes) are written against these
// types and the `WindowEnginePort` interface; the owner wires the real engine through a small
// adapter and tests use fakes.
//
// Frames here are global screen rectangles with the origin at the bottom left of the main
// display (y up), as the engine uses them; drag and resize geometry stays in the event space
// (top-left origin) and does not pass through these types.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/windows/WindowEngineTypes.h"
#include "core/config/RadialWheelConfiguration.h"
#include "core/config/WindowGridConfiguration.h"
#include "core/foundation/Date.h"
#include "core/foundation/Geometry.h"
#include "core/trackpad/TrackpadRadialTraceDetail.h"
#include "core/vocabulary/WindowLayoutPanelStyle.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "platform/Accessibility.h"
#include "core/windows/WindowLayoutSpacing.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "core/windows/WindowRadialDisplayLayout.h"

namespace corvane::windowports {

// The window engine's own values: who a window is, a window to act on, a display with its work
// area, how a command ended and a window-list window taken at a trigger.
using windowengine::WindowActionResult;
using windowengine::WindowCapturedWindow;
using windowengine::WindowDisplay;
using windowengine::WindowIsCurrent;
using windowengine::WindowTarget;
using windowengine::WindowTargetID;

// The frame operations a transition acts through: the subset of the engine's environment that
// moves and reads windows. An engine environment with members of these names fits
// `withLiveTransition` as it is.
struct WindowFrameEnvironment {
  std::function<std::optional<Rect>(const WindowTarget&)> frame;
  std::function<bool(const WindowTarget&, const Rect&)> setFrame;
  std::function<bool(const WindowTarget&)> isUsable;
  std::function<bool(const WindowTarget&)> canMove;
  std::function<bool(const WindowTarget&)> isFullScreen;
  std::function<void()> waitForArrangement;
};

using WindowFramePairs = std::vector<std::pair<WindowTarget, Rect>>;

// The engine calls the window action controller makes (all on its worker queue unless noted).
class WindowEnginePort {
 public:
  virtual ~WindowEnginePort() = default;

  // Target resolution; the optional ones answer none when the engine cannot resolve that way.
  virtual std::optional<WindowTarget> resolve(int32_t pid) = 0;
  virtual bool canResolveCaptured() const = 0;
  virtual std::optional<WindowTarget> resolveCaptured(int32_t pid, const Rect& frame) = 0;
  virtual bool canResolveCapturedWindow() const = 0;
  virtual std::optional<WindowTarget> resolveCapturedWindow(int32_t pid, uint32_t number, const Rect& frame) = 0;
  virtual bool canResolveCapturedWindows() const = 0;
  virtual std::optional<WindowTarget> resolveCapturedWindows(int32_t pid,
                                                             const std::vector<WindowCapturedWindow>& stack) = 0;
  // The program's own windows are resolved through the application, not through Accessibility.
  virtual bool resolvesNativeSelfWindows() const = 0;
  // The program's own windows as targets, front to back (main thread).
  virtual std::vector<WindowTarget> ownWindowTargets() = 0;
  virtual std::optional<Rect> frame(const WindowTarget& target) = 0;
  virtual bool canResize(const WindowTarget& target) = 0;
  // The commands the window supports now (always `cancel` and `fullScreen`).
  virtual std::set<WindowPanelCommand> availableCommands(const WindowTarget& target) = 0;
  // The window-server number of a window, read through its element; none when unknown.
  virtual std::optional<uint32_t> windowNumber(const WindowTarget& target) = 0;

  virtual void setLayoutSpacing(const WindowLayoutSpacing& spacing) = 0;
  virtual WindowActionResult performPanelCommand(const WindowPanelCommand& command, const WindowTarget& target,
                                                 const std::vector<WindowDisplay>& displays,
                                                 std::optional<uint32_t> selectedDisplay,
                                                 const WindowIsCurrent& isCurrent) = 0;
  // A panel session's command on the window's display work area with the engine's spacing;
  // `unavailable` once `isCurrent` is false or for `cancel`.
  virtual WindowActionResult performSessionCommand(const WindowPanelCommand& command, const WindowTarget& target,
                                                   const std::vector<WindowDisplay>& displays,
                                                   std::optional<uint32_t> selectedDisplay,
                                                   const WindowIsCurrent& isCurrent) = 0;
  // Runs `body` with the engine's frame changes animated on one shared time budget.
  virtual WindowActionResult withLiveTransition(std::optional<double> duration, const WindowIsCurrent& isCurrent,
                                                const std::function<WindowActionResult()>& body) = 0;
  // Called by the engine on its own queue whenever it remembers a window's pre-layout frame.
  virtual void setOnRemember(std::function<void(const WindowTarget&)> onRemember) = 0;
  virtual void forgetOriginal(const WindowTargetID& id) = 0;
  virtual void forgetProcess(int32_t pid) = 0;
};

// The result HUD (main thread).
class WindowResultFeedbackPort {
 public:
  virtual ~WindowResultFeedbackPort() = default;
  virtual void show(const std::string& text) = 0;
  virtual void hide() = 0;
};

// The diagnostic store, as a trackpad panel session traces itself into a running capture.
class WindowSessionTracePort {
 public:
  virtual ~WindowSessionTracePort() = default;
  // The trace identifier of the running problem-reproduction capture; none when no capture
  // runs or the store cannot write.
  virtual std::optional<std::string> activeCaptureID() const = 0;
  // One high-frequency "TRACKPAD_RADIAL_TRACE" event of the gesture stage under `traceID`.
  virtual void record(const std::string& traceID, const TrackpadRadialTraceDetail& detail) = 0;
};

// How a panel slot's system action or mapping went: done, not applicable here (nothing to
// report), or tried and failed (the failure HUD).
enum class WindowSlotActionOutcome { done, notApplicable, failed };

// What a panel session shows (main thread). Issue 34 draws the radial and grid panels and the
// placement previews behind it.
class WindowPanelPresenter {
 public:
  struct Panel {
    WindowLayoutPanelStyle style = WindowLayoutPanelStyle::grid;
    // The panel's window frame in screen coordinates (a radial panel's grown by its margin).
    Rect frame;
    const WindowDisplayPanelLayout* multiLayout = nullptr;   // grid across displays
    const WindowRadialDisplayLayout* radialLayout = nullptr;  // radial across displays
    double fittedSize = 0;  // the single panel's diameter or grid width
    std::set<WindowPanelCommand> available;
    std::vector<WindowPanelCommand> commands;  // the single panel's cells
    // The slots the panel presents (`RadialSlotPresentation` in ui/windows turns them into
    // titles and symbols); none for the radial wheel: the default commands.
    std::optional<RadialWheelConfiguration> radialConfiguration;
    WindowGridConfiguration gridConfiguration;
    bool showsLabels = true;
    bool entranceAnimation = true;
    std::optional<size_t> selectedCell;
  };
  virtual ~WindowPanelPresenter() = default;
  // Removes what an earlier session left (a fading wheel, previews) and shows `panel`.
  virtual void present(const Panel& panel) = 0;
  virtual void select(std::optional<size_t> cell) = 0;
  // No frames: the preview windows are hidden and kept for reuse.
  virtual void showPreviews(const std::vector<Rect>& frames, double borderWidth) = 0;
  // Orders the panel out (a radial wheel fades when `animated`) and releases the previews.
  virtual void hide(bool animated) = 0;
};

}  // namespace corvane::windowports
