#pragma once
// Carries out window commands on other applications' windows (and the program's own) through
// one `WindowAXEnvironment`: layouts with verification, restore of the frame a window had
// before its first layout, trackpad snaps, centring and display moves, minimise and close,
// and multi-window arrangements with all-or-nothing roll-back.
//
// Not shared between threads: each owner (the window action controller, the trackpad target
// executors) holds its own engine and uses it only on its serial worker queue. The snap
// registry is what makes a window laid out by one engine restorable by the others.
// Every long operation takes the owner's isCurrent test and ends with `unavailable` once it
// answers false, leaving windows that were already moved where they are.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/windows/WindowEngineSnapRegistry.h"
#include "app/windows/WindowEngineTypes.h"
#include "app/windows/WindowEnvironment.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/TrackpadTripleLayout.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/WindowLayoutSpacing.h"

namespace corvane {
class WindowFrameTransition;
}

namespace corvane::windowengine {

class WindowAccessibilityEngine final {
 public:
  // The engine's own table of pre-layout frames keeps at most this many windows.
  static constexpr size_t kMaximumOriginals = 128;

  using FramedWindows = std::vector<std::pair<WindowTarget, Rect>>;
  // Moves several windows together; installed by an owner for an animated multi-window change.
  using GroupFrameTransition = std::function<bool(const FramedWindows&)>;

  WindowAccessibilityEngine(WindowAXEnvironment environment, std::shared_ptr<WindowEngineSnapRegistry> snapRegistry);
  WindowAccessibilityEngine(const WindowAccessibilityEngine&) = delete;
  WindowAccessibilityEngine& operator=(const WindowAccessibilityEngine&) = delete;

  // --- state the owners set
  const WindowAXEnvironment& environment() const { return environment_; }
  // Animated commands swap in a transition-backed copy for their duration.
  void setEnvironment(WindowAXEnvironment environment) { environment_ = std::move(environment); }
  const GroupFrameTransition& groupFrameTransition() const { return groupFrameTransition_; }
  // The transition animated commands run through; none: every frame change jumps.
  void setLiveFrameTransition(std::shared_ptr<WindowFrameTransition> transition) {
    liveFrameTransition_ = std::move(transition);
  }
  // Runs `body` with the environment's setFrame and waitForArrangement and the group transition
  // routed through the live frame transition on one time budget, then puts the engine's own
  // back (`window_live_transition::run`). Without a transition, or with a duration of 0, the
  // body runs as is.
  WindowActionResult withLiveTransition(std::optional<double> duration, const WindowIsCurrent& isCurrent,
                                        const std::function<WindowActionResult()>& body);
  // Told whenever a window's pre-layout frame is newly remembered.
  void setOnRemember(std::function<void(const WindowTarget&)> observer) { onRemember_ = std::move(observer); }
  const WindowLayoutSpacing& layoutSpacing() const { return layoutSpacing_; }
  void setLayoutSpacing(WindowLayoutSpacing spacing) { layoutSpacing_ = spacing; }
  // The work areas the last command spaced against; each command sets them from its displays.
  const std::vector<Rect>& spacingFrames() const { return spacingFrames_; }

  // --- remembered frames
  std::optional<Rect> originalFrame(const WindowTarget& target) const;
  std::optional<GuestWindowRestoreState> guestRestoreState(const WindowTarget& target) const;
  void rememberOriginal(const WindowTarget& target, const std::optional<GuestWindowRestoreState>& guest,
                        const Rect& frame);
  void registerSnappedFrames(const FramedWindows& windows);
  void forgetOriginal(const WindowTarget& target);
  void forgetProcessOriginals(int32_t pid);
  size_t rememberedWindowCount() const { return originals_.size(); }

  // --- preparation, restore, commands of a window
  bool prepareForLayout(const WindowTarget& target, const WindowIsCurrent& current);
  void captureGuestNormalFrame(const WindowTarget& target);
  WindowActionResult restoreOriginal(const WindowTarget& target, const WindowIsCurrent& current, const Rect& present);
  bool restoreWindowFrame(const WindowTarget& target, const GuestWindowRestoreState& state,
                          const WindowIsCurrent& current, const Rect& frame);
  std::vector<WindowPanelCommand> availableCommands(const WindowTarget& target) const;

  // --- applying layouts
  struct LayoutItem {
    WindowTarget target;
    Rect present;
    Rect wanted;
  };
  WindowActionResult applyLayout(const std::vector<LayoutItem>& items, const std::optional<WindowDisplay>& display,
                                 bool spaced, const WindowIsCurrent& current);
  Rect spacedFrame(const Rect& rect) const;
  WindowActionResult moveKeepingSize(WindowLayout layout, const WindowTarget& target, const WindowIsCurrent& current,
                                     const Rect& layoutFrame, const Rect& workArea);

  // --- trackpad operations
  WindowActionResult applySnapLayout(const TrackpadSnapLayout& snap, const WindowTarget& target,
                                     const std::vector<WindowDisplay>& displays, const WindowIsCurrent& current);
  WindowActionResult centerWindow(const WindowTarget& target, const std::vector<WindowDisplay>& displays,
                                  const WindowIsCurrent& current);
  WindowActionResult moveToNeighborDisplay(TrackpadDirection direction, const WindowTarget& target,
                                           const std::vector<WindowDisplay>& displays, const WindowIsCurrent& current);
  // Minimises the window: `unavailable` when it cannot be minimised, `failed` when the minimise
  // was tried and did not happen. It never closes the window (only the close command does).
  WindowActionResult minimizeOrClose(const WindowTarget& target, const WindowIsCurrent& current);
  // The frame setter that also moves windows whose size cannot change (through moveFixedWindow).
  static bool fixedWindowFrame(const WindowTarget& target, const Rect& frame, const WindowAXEnvironment& environment,
                               const std::function<bool(const WindowTarget&, const Rect&)>& moveFixedWindow);
  // A copy of the environment whose setFrame is `fixedWindowFrame` over the unchanged one.
  static WindowAXEnvironment fixedWindowEnvironment(
      const WindowAXEnvironment& environment, std::function<bool(const WindowTarget&, const Rect&)> moveFixedWindow);
  // Runs `body` with `environment` in place of the engine's own, which is put back afterwards.
  WindowActionResult withEnvironment(WindowAXEnvironment environment, const std::function<WindowActionResult()>& body);

  // --- commands and arrangements
  WindowActionResult performPanelCommand(const WindowPanelCommand& command, const WindowTarget& target,
                                         const std::vector<WindowDisplay>& displays,
                                         std::optional<uint32_t> displayNumber, const WindowIsCurrent& isCurrent);
  WindowActionResult arrange(WindowArrangement arrangement, const WindowTarget& target,
                             const std::vector<WindowDisplay>& displays, const WindowIsCurrent& isCurrent);
  WindowActionResult arrangeThree(TrackpadTripleLayout layout, const WindowTarget& target,
                                  const std::vector<WindowDisplay>& displays, const WindowIsCurrent& isCurrent);

  // (window, starting frame) pairs; the first is the command's target.
  using Candidates = std::vector<std::pair<WindowTarget, Rect>>;
  using UnmaximizedTable = std::unordered_map<WindowTargetID, Rect>;
  WindowActionResult applyArrangementFrames(const Candidates& candidates, const std::vector<Rect>& frames,
                                            const WindowIsCurrent& isCurrent);
  std::optional<UnmaximizedTable> prepareArrangementWindows(const Candidates& candidates,
                                                            const WindowIsCurrent& isCurrent);

  // Frame verification: up to three passes within 2 points, settling between them. A size
  // difference ends a pass with `cannotFit`; a misplaced or unreadable window with `failed`.
  WindowActionResult verifyFrames(const FramedWindows& windows, const WindowIsCurrent& current);

 private:
  struct Remembered {
    Rect frame;
    uint64_t sequence = 0;  // when it was remembered: the oldest is evicted first
  };
  struct ApplyPass {
    bool succeeded = false;
    size_t attempted = 0;
    bool superseded = false;
  };

  bool movable(const WindowTarget& target) const;
  // The common start of a snap and a move to a neighbouring display: the window's present frame
  // and the index of the display holding most of it; absent when the window cannot take part.
  std::optional<std::pair<Rect, size_t>> startTrackpadMove(const WindowTarget& target,
                                                           const std::vector<WindowDisplay>& displays,
                                                           const WindowIsCurrent& current);
  ApplyPass applyPass(const Candidates& candidates, const std::vector<Rect>& frames, const WindowIsCurrent& isCurrent);
  bool settle(const WindowIsCurrent& isCurrent);
  void bookkeeping(const Candidates& candidates, const std::vector<Rect>& frames);
  WindowActionResult rollback(WindowActionResult failure, const Candidates& candidates,
                              const UnmaximizedTable& unmaximized, size_t attempted, const WindowIsCurrent& isCurrent);
  std::optional<Candidates> chooseArrangementWindows(const WindowTarget& target,
                                                     const std::vector<WindowDisplay>& displays, size_t limit,
                                                     const WindowIsCurrent& isCurrent, Rect* workArea);
  bool recheckCandidates(const Candidates& candidates, const WindowIsCurrent& isCurrent) const;
  Rect cellFrame(const WindowTarget& window, const Rect& current, WindowLayout layout, const Rect& workArea) const;
  WindowActionResult putBackAfterFailedLayout(const WindowTarget& target, const Rect& present, bool hadOriginal,
                                              WindowActionResult result, const WindowIsCurrent& current);
  WindowActionResult performLayout(WindowLayout layout, const WindowTarget& target, const Rect& present,
                                   const Rect& workArea, const std::optional<WindowDisplay>& otherDisplay,
                                   const WindowIsCurrent& isCurrent);
  WindowActionResult performMaximize(const WindowTarget& target, const Rect& present, const Rect& workArea,
                                     const std::optional<WindowDisplay>& otherDisplay,
                                     const WindowIsCurrent& isCurrent);
  WindowActionResult performDirectArrangement(WindowArrangement arrangement, const WindowTarget& target,
                                              const Rect& present, const WindowDisplay& destination,
                                              const std::optional<WindowDisplay>& otherDisplay,
                                              const std::vector<WindowDisplay>& displays,
                                              const WindowIsCurrent& isCurrent);

  WindowAXEnvironment environment_;
  GroupFrameTransition groupFrameTransition_;
  std::shared_ptr<WindowFrameTransition> liveFrameTransition_;
  std::unordered_map<WindowTargetID, Remembered> originals_;
  std::unordered_map<WindowTargetID, GuestWindowRestoreState> guestOriginals_;
  std::function<void(const WindowTarget&)> onRemember_;
  WindowLayoutSpacing layoutSpacing_;
  std::vector<Rect> spacingFrames_;
  std::shared_ptr<WindowEngineSnapRegistry> snapRegistry_;
  uint64_t rememberSequence_ = 0;
};

}  // namespace corvane::windowengine
