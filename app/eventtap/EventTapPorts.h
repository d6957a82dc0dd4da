#pragma once
// The narrow interfaces through which the event tap engine reaches its collaborators: the
// action executor, the window-session controllers, the background-window click-through, the
// diagnostic store and the macro recorder. Each lists exactly the calls the engine makes, so
// that the owner can wire the real objects through small adapters and tests can use fakes.
//
// Callbacks from a collaborator into the engine (tracking changes, hold endings) are installed
// by the engine; it always hops them to the main queue, so a collaborator may fire them from
// inside a call the engine made with its lock held.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/system/MouseApplicationWindowSwitcher.h"
#include "core/config/CanvasPan.h"
#include "core/config/MouseClickSpec.h"
#include "core/config/MouseMapping.h"
#include "core/config/ScrollExperienceSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/diagnostics/DiagnosticSummaries.h"
#include "core/foundation/Uuid.h"
#include "core/input/WheelScrollCadence.h"
#include "platform/EventSystem.h"

namespace corvane {

class MouseClickTrace;
class NBManagedSpaces;

// The executor's calls the engine makes.
class EventTapActionPort {
 public:
  virtual ~EventTapActionPort() = default;
  // Carries out a mapping for a device (the window capture of previous/next window actions
  // is the executor's own business here).
  virtual void perform(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID) = 0;
  // The window under a press whose mappings switch among the windows of the application there:
  // begun at the button down (the capture runs in the background while the press is being
  // classified), handed to the action, cancelled when the press comes to nothing. Begun with
  // the engine's lock held: it must not call back into the engine. The default captures
  // nothing and only keeps the point.
  using WindowCapture = std::shared_ptr<MouseApplicationWindowSwitcher::Context>;
  virtual WindowCapture beginWindowSwitchCapture(Point at) {
    return std::make_shared<MouseApplicationWindowSwitcher::Context>(0, at, 0);
  }
  // A previous or next application window action with the capture of its press (the press may
  // have been classified a while later, elsewhere).
  virtual void performCapturingWindow(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                                      const WindowCapture& /*capture*/) {
    perform(mapping, sourceDeviceID);
  }
  // Held button outputs: the button goes down now and up at `releaseMouseHold`.
  virtual void beginMouseHold(const MouseClickSpec& spec, const Uuid& holdID) = 0;
  virtual void releaseMouseHold(const Uuid& holdID) = 0;
  // `motion`: the deltas of the pointer event the hold follows (what moved the pointer there).
  virtual void dragMouseHold(const Uuid& holdID, Point location, Point motion) = 0;
  virtual void releaseAllMouseHolds() = 0;
  // While-held sequences end with their trigger.
  virtual void endHeldActionSequence(const Uuid& mappingID) = 0;
  virtual bool cancelAllActionSequences() = 0;
  virtual bool stopActionLoop() = 0;
  virtual void releaseClickLock() = 0;
  // Clicks the engine held back or gives back, with the modifiers held at their press.
  virtual void postDeferredClick(int button, Point location, ModifierSet held) = 0;
  virtual void postMouseClickOnMain(int button, int clickCount, Point location, ModifierSet held) = 0;
  virtual void postMouseButtonDown(int button, Point location, ModifierSet held) = 0;
  // A pointer event the engine held back, sent on after a press it gave back (marked as the
  // program's own, so its taps let it pass). The default sends nothing.
  virtual void repostPointerEvent(const platform::Event& /*event*/) {}
  // Canvas pan output.
  virtual void beginCanvasPan(CanvasPanStrategy strategy, Point location) = 0;
  virtual void dragCanvasPan(CanvasPanStrategy strategy, Point location, Point motion) = 0;
  virtual void endCanvasPan(CanvasPanStrategy strategy, Point location) = 0;
  // One continuous pixel scroll (phase 0 = none), posted as the program's own event.
  virtual void postConfiguredScroll(int64_t verticalPixels, int64_t horizontalPixels, int64_t phase,
                                    int64_t momentumPhase) = 0;
  // Directional drags: one phase (1 began, 2 changed, 4 ended, 8 cancelled) of a synthetic
  // magnification or rotation gesture, and one step of the application switcher.
  virtual void postZoomGesture(const MappingAction& action, int64_t phase, double amount) = 0;
  virtual void stepApplicationSwitcher(const MappingAction& action, int64_t phase) = 0;
  // Window-switch results computed before this call are discarded.
  virtual void invalidateWindowSwitchResults() = 0;
  // Installed by the engine: the executor reports a hold that ended on its own (its click
  // lock, its own release of every hold), so that the engine forgets it.
  virtual void setMouseHoldEndedObserver(std::function<void(const Uuid& holdID)> observer) = 0;
  // Installed by the engine with the diagnostics' click tracer: the clicks the executor posts
  // for a traced press are linked to that press.
  virtual void attachClickTrace(std::weak_ptr<MouseClickTrace> /*trace*/) {}

  // ----- Wheel and gesture output. The defaults do nothing: a port without them lets wheel
  // events through unanimated and posts no native gestures. -----
  // Hands one wheel event to the smooth-scroll animator at uptime `time`; true when the
  // animator took it (the engine then swallows the event).
  virtual bool enqueueScroll(const platform::Event& /*event*/, const ScrollExperienceSettings& /*experience*/,
                             const WheelScrollOutputOptions& /*options*/, double /*time*/) {
    return false;
  }
  virtual void cancelScrollAnimation() {}
  virtual void resetScrollAnimation() {}
  // One dock-swipe step (kind 1 Spaces, 2 Mission Control); the reveal-desktop swipe of kind 3.
  virtual void postDockSwipe(int64_t /*phase*/, int /*kind*/, double /*progress*/, double /*velocity*/) {}
  virtual void postDockSwipeDelta(int64_t /*phase*/, double /*progress*/, double /*velocity*/) {}
  // Posts a marked copy of a wheel event that the wheel-chord tap took over; false when the
  // port cannot (the engine then lets the event through).
  virtual bool repostScrollEvent(const platform::Event& /*event*/) { return false; }
  // One discrete pinch-zoom step of a wheel notch.
  virtual void performZoomStep(const MappingAction& /*action*/, double /*amount*/) {}
  // One frame of a pointer pan: a continuous pixel scroll at `origin` (the pointer when none),
  // flagged as inverted from the device or not as the pan's start decided (none: left to the
  // phase).
  virtual void postPanScroll(int64_t verticalPixels, int64_t horizontalPixels, int64_t phase, int64_t momentumPhase,
                             std::optional<Point> /*origin*/, std::optional<bool> /*invertedFromDevice*/) {
    postConfiguredScroll(verticalPixels, horizontalPixels, phase, momentumPhase);
  }
};

// How a window session answers an event.
enum class WindowSessionAnswer { notHandled, pass, swallow };

// The window resize, window drag and window-panel controllers, as the engine uses them. The
// handlers get the tap callback's own event: a drag rewrites it before it passes.
class EventTapWindowPort {
 public:
  virtual ~EventTapWindowPort() = default;
  // False only while no resize, drag or panel session runs, when none of the three calls below
  // would answer or change anything; the engine then skips them. Read without the controllers'
  // locks, on every button and pointer event.
  virtual bool anySessionRuns() const { return true; }
  virtual WindowSessionAnswer resizeHandleEvent(platform::EventType type, platform::Event& event) = 0;
  virtual WindowSessionAnswer dragHandleEvent(platform::EventType type, platform::Event& event) = 0;
  virtual WindowSessionAnswer actionUpdateSession(platform::EventType type, platform::Event& event,
                                                  const std::optional<std::string>& actionSource) = 0;
  // Each answers whether it ended something.
  virtual bool finishDrag() = 0;
  virtual bool finishResize() = 0;
  virtual bool cancelSession() = 0;
  // A released button ends the modifier-drag session it drives.
  virtual void releaseDragButton(int button, const std::optional<std::string>& deviceID, Point location) = 0;
  virtual void updateResizeSession(int button, const std::optional<std::string>& deviceID, Point location) = 0;
  virtual void releaseActionSession(int button, const std::string& deviceID) = 0;
  virtual void beginResize(const std::set<int64_t>& buttons, const std::string& deviceID, platform::EventFlags flags,
                           Point location) = 0;
  virtual void beginDrag(const std::set<int64_t>& buttons, const std::string& deviceID, Point location) = 0;
  // A window panel confirmed by the release of `confirmButton`; `anchor` in screen points.
  virtual void beginSession(int64_t confirmButton, const std::string& deviceID, bool isProvisional, Point anchor) = 0;
  virtual bool hasActionSession() const = 0;
  virtual bool hasDragSession() const = 0;
  virtual bool hasResizeSession() const = 0;
  // The frontmost application a modifier-drag move or resize session started in; none
  // without a session.
  virtual std::optional<std::string> dragSessionBundleID() const = 0;
  virtual std::optional<std::string> resizeSessionBundleID() const = 0;
  // Installed by the engine; the controllers call them when a session starts or ends.
  struct TrackingObservers {
    std::function<void()> actionChanged;
    std::function<void()> dragChanged;
    std::function<void()> resizeChanged;
  };
  virtual void setTrackingObservers(TrackingObservers observers) = 0;
};

// The background-window click-through.
class EventTapBackgroundClickPort {
 public:
  virtual ~EventTapBackgroundClickPort() = default;
  virtual void cancelPendingClick() = 0;
  // True when it swallows the event because a background click is pending.
  virtual bool handleMouseEvent(platform::EventType type, const platform::Event& event) = 0;
  // True when it takes the press as a click on a background window.
  virtual bool handleMouseDown(int button, const platform::Event& event, Point location) = 0;
};

// The diagnostic store: the engine's one path for its records.
class EventTapDiagnosticsPort {
 public:
  virtual ~EventTapDiagnosticsPort() = default;
  virtual void record(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                      const std::optional<std::string>& deviceID, bool highFrequency,
                      const std::optional<DiagnosticEventDetail>& detail) = 0;
  // What a reproduction capture collects: the wheel directions and buttons seen per device.
  virtual void observeWheelDirection(const std::string& /*deviceID*/, WheelInputDirection /*direction*/) {}
  virtual void observeButton(const std::string& /*deviceID*/, int /*button*/, DiagnosticObservationSource /*source*/,
                             DiagnosticInputSource /*inputSource*/, DiagnosticInputPhase /*phase*/) {}
  // The store's click tracer, which follows single presses while a capture runs; none without.
  virtual MouseClickTrace* mouseClickTrace() { return nullptr; }
  // The same tracer for holders that may outlive the store (the executor); none without.
  virtual std::weak_ptr<MouseClickTrace> mouseClickTraceReference() { return {}; }
  // Whether the store takes records at all (device routing snapshots are skipped otherwise).
  virtual bool isAvailable() const { return true; }
  // Whether a reproduction capture runs: high-frequency records, click traces and wheel
  // directions are taken only then. Asked on every event before anything is built, so it must
  // be cheap (no lock, no allocation).
  virtual bool isCapturing() const { return true; }
};

// Whether the macro recorder is capturing input right now (then every event passes).
class MacroCaptureState {
 public:
  virtual ~MacroCaptureState() = default;
  virtual bool isCaptureActive() const = 0;
};

// The collaborators of one engine. Any may be absent: the engine then behaves as if the
// collaborator had nothing to do (no session, no click-through, no records, not capturing).
struct EventTapCollaborators {
  EventTapActionPort* actions = nullptr;
  EventTapWindowPort* windows = nullptr;
  EventTapBackgroundClickPort* backgroundClicks = nullptr;
  EventTapDiagnosticsPort* diagnostics = nullptr;
  const MacroCaptureState* macroCapture = nullptr;
  // The Spaces of each display, which the directional drags between Spaces scale by (one per
  // display without it).
  std::shared_ptr<const NBManagedSpaces> managedSpaces = nullptr;
};

}  // namespace corvane
