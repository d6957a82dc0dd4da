#pragma once
// The narrow interfaces through which the trackpad engine reaches what lies outside its folder:
// the capture of the target under the pointer and the target executor (the pointer-target
// runtime), the window engine, the action executor, the feedback panel and the result HUD,
// and the contact-frame source. Each lists exactly the calls the engine makes, so that the
// owner wires the real objects through small adapters and tests use fakes.
//
// The value types the pointer-target runtime and the window engine describe are kept in
// `trackpadport` until those areas provide their own; then the names here become aliases.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config/MouseMapping.h"
#include "core/config/TrackpadGestureOptions.h"
#include "core/config/TrackpadMapping.h"
#include "core/foundation/Date.h"
#include "core/foundation/Geometry.h"
#include "core/input/PointerGestures.h"
#include "core/trackpad/TrackpadContactFrame.h"
#include "core/trackpad/TrackpadRadialTraceDetail.h"
#include "core/trackpad/TrackpadRestingContacts.h"
#include "core/trackpad/TrackpadRuntimeRule.h"
#include "app/windows/WindowEngineTypes.h"
#include "core/windows/WindowLayoutSpacing.h"
#include "platform/Accessibility.h"
#include "platform/EventSystem.h"

namespace corvane::trackpadport {

// A window a command acts on: another application's window through its Accessibility element,
// or one of the program's own windows by number.
struct WindowTarget {
  int32_t pid = 0;
  std::optional<Date> launchDate;
  platform::AXUIElementRef element;
  std::optional<int64_t> nativeWindowNumber;

  bool operator==(const WindowTarget& other) const {
    return pid == other.pid && launchDate == other.launchDate && nativeWindowNumber == other.nativeWindowNumber &&
           (element == other.element || platform::sameElement(element, other.element));
  }
};

// What lies under the pointer for a gesture. Points and frames: global display coordinates,
// origin at the top left of the main display.
struct TrackpadTarget {
  TrackpadRegion region = TrackpadRegion::titlebar;
  int32_t pid = 0;
  std::optional<Date> launchDate;
  std::optional<std::string> bundleID;
  std::optional<std::string> applicationURL;
  std::optional<WindowTarget> window;
  platform::AXUIElementRef tab;
  Point point;
  std::optional<Rect> windowFrame;
  std::optional<Rect> feedbackFrame;
  std::optional<int64_t> ownWindow;  // one of the program's own windows, by number
  std::optional<bool> windowCanResize;
  bool windowWasFullScreen = false;
  bool fullscreenExitOnly = false;
  bool feedbackFollowsPointer = false;

  bool operator==(const TrackpadTarget&) const = default;
};

// A display as the window engine snapshots it; frames in the bottom-left space.
struct WindowDisplay {
  uint32_t id = 0;
  Rect frame;
  Rect visibleFrame;
  std::string name;
  bool operator==(const WindowDisplay&) const = default;
};

// The window engine's outcome of a window command.
using WindowActionResult = windowengine::WindowActionResult;

// The window operations the live layouts exchange; frames in the bottom-left space.
struct WindowEnvironment {
  std::function<bool(const WindowTarget&)> isUsable;
  std::function<bool(const WindowTarget&)> canMove;
  std::function<std::optional<Rect>(const WindowTarget&)> frame;
  std::function<bool(const WindowTarget&)> canResize;
  std::function<bool(const WindowTarget&)> isFullScreen;
  std::function<bool(const WindowTarget&, const Rect&)> setFrame;
};

using IsCurrent = std::function<bool()>;

// A window the program laid out, with its frame before and after (bottom-left space).
struct SnapEntry {
  WindowTarget target;
  Rect original;
  Rect snapped;
  std::optional<std::string> bundleID;
  bool operator==(const SnapEntry&) const = default;
};

}  // namespace corvane::trackpadport

namespace corvane {

// The capture of the target under the pointer and the title-bar preflight it fills.
class TrackpadCapturePort {
 public:
  virtual ~TrackpadCapturePort() = default;
  // Runs on the engine's worker queue and may block within its own deadline. `usePreflight`:
  // the title-bar preflight cache may answer; `titlebarProbe`: only fills that cache.
  virtual std::optional<trackpadport::TrackpadTarget> capture(
      Point point, std::optional<int32_t> pid, bool acceptsAnywhere, const trackpadport::IsCurrent& isCurrent,
      bool usePreflight, bool titlebarProbe,
      const std::function<void(const trackpadport::TrackpadTarget&)>& onTitlebarCandidate) = 0;
  // The preflight cache: its generation, and invalidation (generation + 1, entry cleared).
  virtual int64_t preflightGeneration() = 0;
  virtual void invalidatePreflight() = 0;
  // The program's own windows: the target there (main thread), or whether the frontmost
  // window at the point is one of the program's own that yields none.
  virtual std::optional<trackpadport::TrackpadTarget> ownWindowTarget(Point point, bool acceptsAnywhere) = 0;
  virtual bool isOwnWindowFrontmost(Point point) = 0;
  // The own Dock item with its own window attached; other targets unchanged.
  virtual trackpadport::TrackpadTarget attachOwnDockWindow(const trackpadport::TrackpadTarget& target) = 0;
};

// The target executor of the pointer-target runtime and its Space mover.
class TrackpadTargetExecutorPort {
 public:
  virtual ~TrackpadTargetExecutorPort() = default;
  using ApplicationMapping = std::function<void(const MouseMapping& mapping, int32_t pid)>;
  // Worker queue. Carries out a mapping on the target (its gesture decides, e.g. a pinch on a
  // full-screen window leaves full screen whatever the action).
  virtual void perform(const TrackpadMapping& mapping, const trackpadport::TrackpadTarget& target,
                       const std::vector<trackpadport::WindowDisplay>& displays, const trackpadport::IsCurrent& isCurrent,
                       const TrackpadGestureOptions& options, const ApplicationMapping& applicationMapping) = 0;
  // Worker queue. Moves the target's window one Space left (−1) or right (+1).
  virtual trackpadport::WindowActionResult moveSpace(const trackpadport::TrackpadTarget& target, int direction,
                                                     const trackpadport::IsCurrent& isCurrent) = 0;
  // Worker queue. Whether a neighbouring Space exists for the target's window.
  virtual bool canMoveSpace(const trackpadport::TrackpadTarget& target, int direction) = 0;
  // Worker queue, inside a live transition: a snap layout or live window command.
  virtual void performLive(const TrackpadRuntimeAction& action, const trackpadport::WindowTarget& window,
                           const std::vector<trackpadport::WindowDisplay>& displays,
                           const trackpadport::IsCurrent& isCurrent) = 0;
  // Worker queue. Moves a window whose size cannot change.
  virtual bool moveFixedWindow(const trackpadport::WindowTarget& window, const Rect& frame) = 0;
  // Worker queue. The Dock window switcher: the previous (−1) or next (+1) window of the Dock
  // item's application, and bringing it forward.
  virtual std::optional<trackpadport::WindowTarget> nextDockWindow(const trackpadport::TrackpadTarget& target,
                                                                    int direction,
                                                                    const trackpadport::IsCurrent& isCurrent) = 0;
  virtual trackpadport::WindowActionResult switchDockWindows(const trackpadport::WindowTarget& window,
                                                             const trackpadport::TrackpadTarget& target,
                                                             const trackpadport::IsCurrent& isCurrent) = 0;
};

// The window engine the target executor holds.
class TrackpadWindowEnginePort {
 public:
  virtual ~TrackpadWindowEnginePort() = default;
  // Main thread only: the engine writes and reads these from the main queue alone.
  virtual trackpadport::WindowEnvironment environment() const = 0;
  virtual void setEnvironment(trackpadport::WindowEnvironment environment) = 0;
  virtual void setLayoutSpacing(const WindowLayoutSpacing& spacing) = 0;
  // Worker queue.
  virtual void withLiveTransition(double duration, const trackpadport::IsCurrent& isCurrent,
                                  const std::function<void()>& work) = 0;
  virtual trackpadport::WindowActionResult moveToNeighborDisplay(TrackpadDirection direction,
                                                                 const trackpadport::WindowTarget& window,
                                                                 const std::vector<trackpadport::WindowDisplay>& displays,
                                                                 const trackpadport::IsCurrent& isCurrent) = 0;
  virtual trackpadport::WindowActionResult arrangeThree(TrackpadTripleLayout layout,
                                                        const trackpadport::WindowTarget& window,
                                                        const std::vector<trackpadport::WindowDisplay>& displays,
                                                        const trackpadport::IsCurrent& isCurrent) = 0;
  virtual trackpadport::WindowActionResult applySnapLayout(const TrackpadSnapLayout& layout,
                                                           const trackpadport::WindowTarget& window,
                                                           const std::vector<trackpadport::WindowDisplay>& displays,
                                                           const trackpadport::IsCurrent& isCurrent) = 0;
  // The current displays.
  virtual std::vector<trackpadport::WindowDisplay> displaySnapshot() = 0;
};

// The action executor's calls the engine makes.
class TrackpadActionPort {
 public:
  virtual ~TrackpadActionPort() = default;
  virtual void perform(const MouseMapping& mapping) = 0;
  // Sequences cancelled, mouse holds and the click lock released, a running loop stopped.
  virtual void stopHeldOutput() = 0;
};

// The gesture feedback (badge, placement previews, gesture cursor). Main thread.
class TrackpadFeedbackPort {
 public:
  virtual ~TrackpadFeedbackPort() = default;
  virtual void hide() = 0;
  virtual void showRuntimeAction(const TrackpadRuntimeAction& action, const trackpadport::TrackpadTarget& target,
                                 const std::vector<trackpadport::WindowDisplay>& displays,
                                 const TrackpadGestureOptions& options, bool showsPreviews) = 0;
  virtual void showPending(const TrackpadRuntimeAction& action, const trackpadport::TrackpadTarget& target,
                           const TrackpadGestureOptions& options) = 0;
  virtual void showCenterCompletion(const trackpadport::TrackpadTarget& target, const TrackpadGestureOptions& options) = 0;
  virtual void showDockSwitch(const MappingAction& action, const trackpadport::TrackpadTarget& target,
                              const TrackpadGestureOptions& options, bool available) = 0;
};

// The window-action result HUD. Main thread.
class TrackpadResultFeedbackPort {
 public:
  virtual ~TrackpadResultFeedbackPort() = default;
  virtual void show(const std::string& text, trackpadport::WindowActionResult result) = 0;
  virtual void hide() = 0;
};

// The shared registry of windows the program laid out. Any thread; it locks on its own.
class TrackpadSnapRegistryPort {
 public:
  virtual ~TrackpadSnapRegistryPort() = default;
  // The entries whose layout changed the window's size and whose laid-out frame holds the point
  // (bottom-left space) within its top band, in registry order.
  virtual std::vector<trackpadport::SnapEntry> matchSnapped(Point point) = 0;
  virtual void remove(const trackpadport::WindowTarget& target) = 0;
};

// The window-management controller that shows the radial (or grid) window panel. Main thread.
class TrackpadRadialPanelPort {
 public:
  virtual ~TrackpadRadialPanelPort() = default;
  using OptionsResolver = std::function<std::optional<TrackpadGestureOptions>(const std::optional<std::string>&)>;
  // Whether a panel session exists (read under the controller's own lock).
  virtual bool hasSession() = 0;
  // Opens the panel at a point of the bottom-left space.
  virtual void beginSession(Point point, uint64_t interaction, OptionsResolver resolver) = 0;
  // Moves the session's virtual pointer to its origin plus the offset (points).
  virtual void moveSessionPointer(Size offset) = 0;
  // The trackpad's release: commits the selection or cancels.
  virtual void releaseSession() = 0;
  // Ends the session without committing; the panels hide later on the main queue when asked.
  virtual void cancelSession(bool deferred) = 0;
  // Recomputes the selection from a pointer event.
  virtual void updateSession(platform::EventType type, const platform::Event& event) = 0;
};

// The diagnostic store's problem-reproduction capture, as the radial trace recorder sees it.
class TrackpadDiagnosticsPort {
 public:
  virtual ~TrackpadDiagnosticsPort() = default;
  struct Capture {
    bool active = false;
    bool available = true;
    std::optional<std::string> traceID;
  };
  // Read under the store's own state lock.
  virtual Capture capture() = 0;
  // Stage gesture, code "TRACKPAD_RADIAL_TRACE", severity info, no device, high frequency.
  virtual void recordRadialTrace(const TrackpadRadialTraceDetail& detail, const std::string& traceID) = 0;
};

// The per-kind record of the system's native scroll and gesture sequences during a radial chord
// (dock swipe, gesture, zoom, scroll): whether each sequence is held back is decided when it
// begins. Main thread.
class TrackpadNativeGesturesPort {
 public:
  virtual ~TrackpadNativeGesturesPort() = default;
  // True when the event is to be swallowed; `holdsNewSequences`: a chord with contacts down is
  // active and not yet selecting.
  virtual bool record(platform::EventType type, const platform::Event& event, bool holdsNewSequences, double now) = 0;
  // Forgets every sequence.
  virtual void reset() = 0;
};

// A pointer-motion observation shared with the mouse tap engine. Given one, a radial selection
// asks it for pointer motion under the window-management consumer instead of installing the
// engine's own pointer tap.
class TrackpadPointerObservationPort {
 public:
  virtual ~TrackpadPointerObservationPort() = default;
  // Starts the listening when it is not running and records the consumer; false when the
  // listening could not be started (the consumer is then not recorded).
  virtual bool activate(PointerMotionObservationDemand::Consumer consumer) = 0;
  // Withdraws the consumer; the listening stops with the last one.
  virtual void setDemand(PointerMotionObservationDemand::Consumer consumer) = 0;
};

// One contact frame as the bridge hands it over.
struct TrackpadBridgeFrame {
  TrackpadContactFrame frame;
  TrackpadContactSamples samples;
};

// The multitouch bridge. The callback runs on the framework's thread.
class TrackpadContactSource {
 public:
  virtual ~TrackpadContactSource() = default;
  // True when at least one trackpad was started.
  virtual bool start(std::function<void(const TrackpadBridgeFrame&)> callback) = 0;
  virtual void stop() = 0;
  virtual void setThreeFingerMotionDevice(int64_t device) = 0;
};

}  // namespace corvane
