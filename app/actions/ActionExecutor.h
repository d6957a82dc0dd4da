#pragma once
// The one executor of mapped actions: turns a mapping's action into synthetic keyboard, mouse,
// scroll and gesture events, service calls and calls of other engines. Every synthetic event
// leaves through `post`, which tags it with the synthetic-event marker so the program's own
// taps let it pass.
//
// Threads: `perform` may be called from any thread and runs the action on the main queue; the
// tables (holds, sequences, toggles, loops, zoom session, stamps, click lock) are used on the
// main thread only. The one exception is the small table of holds whose press is still queued
// for the main thread, which a release from any thread may cancel (`pendingHoldLock`).
//
// Collaborators that live in other areas (window actions, the window switcher, the window
// list) are reached through `ActionExecutorPorts`; an unset port does nothing, except these: the
// Show Desktop port defaults to the host's window server and Accessibility; microphone mute,
// Notification Center and the native media-key post go to the executor's own controllers of
// app/system over the host (microphone mute tries the system's own key first), and brightness
// steps are routed by its display brightness controller.

#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/actions/ApplicationRotationAdapter.h"
#include "app/system/MouseApplicationWindowSwitcher.h"
#include "core/config/ScreenZoomSession.h"
#include "core/config/SystemControlPayloads.h"
#include "app/actions/VolumeFeedback.h"
#include "core/config/CanvasPan.h"
#include "core/config/DesktopSpaceDirection.h"
#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/vocabulary/DPIAdjustmentStep.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "platform/DesktopShell.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/Workspace.h"

namespace corvane::platform {
class Host;
class DispatchQueue;
}  // namespace corvane::platform

namespace corvane {

class ExternalDisplayBrightnessController;
class MediaKeyPoster;
class NBHIDSystemService;
class MouseClickTrace;
class MicrophoneMuteController;
class NotificationCenterController;

// One on-screen window as the window list describes it; a missing entry is none.
struct DesktopWindowInfo {
  std::optional<int64_t> layer;
  std::optional<double> alpha;
  std::optional<int64_t> ownerPID;
};

// The window list and the Accessibility calls of the Show Desktop transaction. Each call with
// a time-out is a messaging time-out on the element: it returns (failing) once it is spent.
// A port with no call set is replaced by the host's window server and Accessibility
// (HostDesktopWindows).
struct DesktopWindowsPort {
  // On-screen windows without desktop elements, front to back; none when unavailable.
  std::function<std::optional<std::vector<DesktopWindowInfo>>()> onScreenWindows;
  // The application's Accessibility windows; none on error.
  std::function<std::optional<std::vector<uint64_t>>(int32_t pid, double timeout)> accessibilityWindows;
  // `AXMinimized` of a window; none when unreadable.
  std::function<std::optional<bool>(int32_t pid, uint64_t window, double timeout)> isMinimized;
  // Sets `AXMinimized` when settable; true when the call succeeded.
  std::function<bool(int32_t pid, uint64_t window, double timeout)> minimize;
  std::function<bool(int32_t pid)> hideApplication;
};

// Actions on what lies under the pointer (activate, hide, restore, minimise or quit the
// application, a new window, close the tab, move the window one Space over), carried out by the
// pointer-target runtime. Its target record is passed through unchanged, so it is opaque here.
struct ContextActionPort {
  using Target = std::any;
  // Main thread: the target of one of the program's own windows at the point, if one is there.
  std::function<std::optional<Target>(Point point)> ownWindowTarget;
  // Context-action queue (blocking Accessibility work): what lies under the point, for the
  // frontmost application's process; `acceptsAnywhere` is false only for closing a tab.
  std::function<std::optional<Target>(std::optional<int32_t> frontmostPID, bool acceptsAnywhere, Point point)>
      captureTarget;
  // Context-action queue: carries the action out on the target.
  std::function<void(SystemControlAction action, const Target& target)> perform;
};

// The calls the executor makes into engines built elsewhere.
struct ActionExecutorPorts {
  // The window action controller: a placement command with its transition duration.
  std::function<void(const WindowPanelCommand& command, double transitionDuration)> performWindowCommand;
  // The mouse window switcher. None: the executor makes one on its context-action queue, whose
  // capture is `captureWindowSwitchTarget` (the pointer-target runtime) and whose window
  // cycling is `windowCycling` (the Dock window switcher); without them a switch reports
  // itself unavailable.
  std::shared_ptr<MouseApplicationWindowSwitcher> mouseWindowSwitcher;
  std::function<std::optional<WindowSwitchTarget>(Point, const std::function<bool()>& isCurrent)>
      captureWindowSwitchTarget;
  std::shared_ptr<WindowCycling> windowCycling;
  ApplicationWindowSwitchScope applicationWindowScope = ApplicationWindowSwitchScope::mouse;
  // The bundle identifier of the application that magnification gestures address; unset: the
  // owner of the front normal window under the pointer, from the host's window list.
  std::function<std::optional<std::string>()> bundleIdentifierUnderPointer;
  // The native media-key bridge: true when the key went out through the system service (unset:
  // the executor's media-key poster over the host's media keys).
  std::function<bool(uint16_t keyType, platform::EventFlags flags)> postNativeMediaKey;
  // Notification Center, microphone mute: controllers of the system-controls area (unset: the
  // executor's own, over the host).
  std::function<void()> toggleMicrophoneMute;
  std::function<void()> toggleNotificationCenter;
  ContextActionPort contextActions;
  DesktopWindowsPort desktopWindows;
};

// What running an action came to, as far as the executor can tell at once: carried out,
// nothing to do here (no target, no action), or tried and refused (an application that cannot
// be found, an address or file that cannot be opened).
enum class ActionOutcome { done, notApplicable, failed };

struct ActiveMouseHold {
  int64_t button = 1;
  ModifierSet modifiers;
  bool operator==(const ActiveMouseHold&) const = default;
};

struct ActiveActionSequence {
  std::optional<Uuid> mappingID;
  std::map<uint16_t, platform::EventFlags> pressedKeys;
  std::map<int64_t, ModifierSet> pressedMouseButtons;
};

class ActionExecutor final {
 public:
  using NativeGestureObserver = std::function<void(const MappingAction&, double, double, int64_t)>;
  using EventObserver = std::function<void(const platform::Event&)>;

  // `zoomSession` is shared by the executors of the two engines; none gives a private one.
  ActionExecutor(platform::Host& host, ActionExecutorPorts ports = {},
                 std::shared_ptr<ScreenZoomSessionState> zoomSession = nullptr);
  ~ActionExecutor();
  ActionExecutor(const ActionExecutor&) = delete;
  ActionExecutor& operator=(const ActionExecutor&) = delete;

  // --- Installed by the owner ---
  // The click tracer, attached by the event tap engine with the diagnostics; every posted
  // button down and up is recorded in it while it exists.
  std::weak_ptr<MouseClickTrace> mouseClickTrace;
  NativeGestureObserver nativeGestureObserver;
  std::function<std::optional<std::string>()> contentMagnificationTarget;  // default: under the pointer
  EventObserver scrollEventObserver;
  std::function<bool(uint16_t keyType, uint32_t flags)> nativeVolumeKeyDispatcher;
  EventObserver keyboardEventObserver;
  std::function<platform::EventFlags()> systemShortcutModifierFlags;  // default: HID system state
  struct KeyShortcut {
    uint16_t keyCode = 0;
    platform::EventFlags flags = 0;
  };
  // The system's Show Desktop shortcut; default: the bridge's reading of it (none when it is
  // off or unset).
  std::function<std::optional<KeyShortcut>()> desktopRevealShortcut;
  std::function<void(DeviceControlAction, std::optional<DPIAdjustmentStep>, std::optional<std::string>)>
      onDeviceControl;
  std::function<void(const std::optional<ScreenZoomSessionSnapshot>&)> onScreenZoomSessionChange;
  std::function<void(DiagnosticActionKind, DiagnosticCode)> onDiagnosticAction;
  std::function<void(DiagnosticSeverity, const DiagnosticEventDetail&)> onShowDesktopDiagnostic;
  // A hold the executor ended on its own (`releaseAllMouseHolds`, including holds whose press
  // was still queued); not called for `releaseMouseHold`. Main thread.
  std::function<void(const Uuid& holdID)> onMouseHoldEnded;

  // --- Entry points ---
  // Any thread; the action runs on the main thread.
  // `windowSwitchCapture`: the window the engine captured at the button down
  // (`beginWindowSwitchCapture`), for the previous and next application window actions; none
  // captures at the pointer now.
  using WindowSwitchCapture = std::shared_ptr<MouseApplicationWindowSwitcher::Context>;
  void perform(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
               WindowSwitchCapture windowSwitchCapture = nullptr);
  // Main thread only.
  ActionOutcome execute(const MappingAction& action, const std::optional<Uuid>& mappingID, int64_t sourceButton,
               std::optional<ScreenZoomRestorePolicy> restorePolicy, std::optional<DPIAdjustmentStep> dpiStep,
               std::optional<double> windowTransitionDuration, const std::optional<std::string>& sourceDeviceID,
               std::optional<DisplayBrightnessTarget> brightnessTarget = std::nullopt);
  // The posting primitive; any thread. No event: nothing.
  void post(std::optional<platform::Event> event, platform::EventTapLocation location);

  // The window panel's hooks (the owner installs them on the window action controller), main
  // thread: Show Desktop and the selection screenshot run here (done); other controls are the
  // panel's (not applicable).
  ActionOutcome performRadialSystemAction(SystemControlAction action);
  // Runs a valid slot's mapping at once and answers how it went; an invalid one is not run (not
  // applicable).
  ActionOutcome performRadialMapping(const MouseMapping& mapping);

  // --- Keyboard output ---
  void postKeyboardShortcutSpec(uint16_t keyCode, ModifierSet modifiers,
                                std::optional<SystemDefinedShortcutKey> systemDefinedKey);
  void postKeyCombination(uint16_t keyCode, ModifierSet modifiers,
                          platform::EventSourceStateID state = platform::EventSourceStateID::hidSystemState);
  void postSystemDefinedKey(int64_t keyType, ModifierSet modifiers);
  void postVolumeKey(bool up, int64_t keyType, ModifierSet modifiers);
  static platform::EventFlags eventFlags(ModifierSet modifiers);
  // The (virtual key code, flag) pairs of the modifiers present in a set, always in the order
  // command, shift, option, control, function. Fixed storage: posting a shortcut allocates
  // nothing.
  struct ModifierKeyList {
    std::array<std::pair<uint16_t, platform::EventFlags>, ModifierSet::kMembers.size()> keys{};
    size_t count = 0;
    const std::pair<uint16_t, platform::EventFlags>* begin() const { return keys.data(); }
    const std::pair<uint16_t, platform::EventFlags>* end() const { return keys.data() + count; }
  };
  static const ModifierKeyList& modifierKeys(ModifierSet modifiers);
  // Keys the system flags with the secondary-function bit on a plain press; built once.
  const std::set<uint16_t>& functionFlagKeyCodes();
  // One key of that set, looked up in a table (asked for every posted key): once built, one
  // acquire load and a lookup.
  bool takesFunctionFlag(uint16_t keyCode) {
    if (!functionFlagsBuilt_.load(std::memory_order_acquire)) functionFlagKeyCodes();
    return keyCode < functionFlagTable_.size() && functionFlagTable_[keyCode];
  }

  // --- Clicks ---
  void performMouseOutput(MouseOutputAction action, ModifierSet modifiers,
                          const std::optional<PhysicalKeySpec>& characterKey);
  void performMouseClick(const MouseClickSpec& spec);
  void postMouseOutputClick(MouseOutputAction action, ModifierSet modifiers, Point point);
  void postButtonClick(int64_t button, int64_t clickState, ModifierSet modifiers, Point point);
  void postModifiedClickSequence(int count, int64_t button, ModifierSet modifiers);
  // The clicks the engine gives back, the user's own: each carries the modifiers the user held at
  // its press (`held`), so that a click with ⌃ given back is a ⌃-click.
  void postClickSequence(int count, int64_t button, Point point, ModifierSet held);
  void postMouseClickOnMain(int64_t button, int count, Point point, ModifierSet held);  // any thread
  void postDeferredClick(int64_t button, Point point, ModifierSet held);                // any thread
  void postMouseButtonDown(int64_t button, Point point, ModifierSet held);
  void postNavigationShortcut(bool forward);  // any thread
  void performCursorSnapping(const CursorSnappingAction& action);

  // --- Holds, click lock, canvas pan ---
  void beginMouseHold(const MouseClickSpec& spec, const Uuid& holdID, Point point);  // any thread
  // `motion`: how far the pointer moved to get to `point` (the drag's deltas), for a desktop
  // that moves the pointer by relative motion only.
  void dragMouseHold(const Uuid& holdID, Point point, Point motion = {});
  void releaseMouseHold(const Uuid& holdID);  // any thread
  void releaseAllMouseHolds();                // any thread
  void releaseClickLock();                    // any thread
  void beginCanvasPan(CanvasPanStrategy strategy, Point point);
  void dragCanvasPan(CanvasPanStrategy strategy, Point point, Point motion = {});
  void endCanvasPan(CanvasPanStrategy strategy, Point point);
  bool isClickLocked() const { return clickLocked_; }
  const std::map<Uuid, ActiveMouseHold>& activeMouseHolds() const { return activeMouseHolds_; }

  // --- Sequences and loops ---
  void startActionSequence(const std::vector<ActionSequenceStep>& steps, int64_t repeatCount,
                           ActionSequenceExecutionMode mode, const std::optional<Uuid>& mappingID);
  void cancelActionSequence(const Uuid& sequenceID);
  bool cancelAllActionSequences();  // any thread
  bool endHeldActionSequence(const Uuid& mappingID);
  // Action loops step one action per trigger, so nothing runs between triggers: a loop counts
  // as running while it is part-way through its list (its next trigger would not start from the
  // first action). Stopping restarts every loop from its first action and reports the stop;
  // answers whether one was running. Any thread (synchronously on the main thread).
  bool stopActionLoop();
  const std::map<Uuid, ActiveActionSequence>& activeActionSequences() const { return activeActionSequences_; }

  // --- Window switching ---
  // Starts capturing the window under the point for a later window switch. Any thread.
  WindowSwitchCapture beginWindowSwitchCapture(Point point);
  // Captures taken so far are discarded, with the switches still queued for them. Any thread.
  void invalidateWindowSwitchResults();
  MouseApplicationWindowSwitcher& mouseWindowSwitcher() { return *mouseWindowSwitcher_; }

  // --- Scroll and dock swipe ---
  void postLineScroll(int64_t vertical, int64_t horizontal, ModifierSet modifiers);
  // Phase-flag mode 0, 1 or 2 (see field 137).
  void postConfiguredScroll(int64_t vertical, int64_t horizontal, int64_t scrollPhase, int64_t momentumPhase,
                            std::optional<Point> location, int phaseFlagMode);
  void postDockSwipe(int64_t phase, int kind, double progress, double velocity);
  void postDockSwipeDelta(int64_t phase, double progress, double velocity);
  void repostScrollEvent(const platform::Event& event);
  // The scroll gesture (type 29, subtype 6) that goes with a phased continuous scroll event,
  // after it; none when no event can be made. Shared with the smooth-scroll animator.
  static std::optional<platform::Event> scrollGestureEvent(platform::EventSystem& events,
                                                           const platform::Event& scroll, int64_t phase,
                                                           double vertical, double horizontal);

  // --- Gestures and zoom ---
  void postZoomGesture(const MappingAction& action, int64_t phase, double amount, bool allowsActivation);
  void performZoomStep(const MappingAction& action, double amount);
  void performZoomAction(ZoomAction action, std::optional<ScreenZoomRestorePolicy> policy);
  void screenZoomInStep(std::optional<ScreenZoomRestorePolicy> policy);
  void screenZoomOutStep();
  bool restoreScreenZoom();
  const ScreenZoomSessionState& screenZoomSession() const { return *zoomSession_; }

  // One phase of a rotation gesture, on the context-action queue.
  void applyApplicationRotation(const MappingAction& action, int64_t phase, double degrees, Point location,
                                double time);
  // The rotation adapter; its resolver finds image viewers through Accessibility (a port).
  ApplicationRotationAdapter& applicationRotation() { return applicationRotation_; }

  // --- Volume ---
  // What the volume panel shows; ui/hud's VolumeHUDWindow draws it.
  const Published<std::optional<VolumeHUDModel>>& volumeHUD() const { return volumeFeedback_.model(); }
  Published<std::optional<VolumeHUDModel>>& volumeHUD() { return volumeFeedback_.model(); }

  // --- Application switcher ---
  void performApplicationSwitcherAction(ApplicationSwitcherAction action);
  void releaseModifierKeys();
  // Phase 1 begin, 4 commit, 8 cancel, anything else a step.
  void stepApplicationSwitcher(const MappingAction& action, int64_t phase);

  // --- System controls ---
  void performSystemAction(SystemControlAction action,
                           std::optional<DisplayBrightnessTarget> brightnessTarget = std::nullopt);

  // --- Mission Control and Spaces ---
  void performMissionControlAction(MissionControlAction action);
  // Queued on the system-shortcut worker: Control held around the key, 0.04 s between events.
  void postControlShortcut(uint16_t keyCode);
  // The desktop's overview and its application grid (or launcher), as the desktop publishes them.
  void openMissionControl();
  void openLaunchpad();
  // Asks the desktop for one of its views on behalf of `action`: where the desktop publishes no
  // way to ask, nothing is done and that is said once; a failed call is logged.
  void askDesktopView(platform::DesktopView view, std::string_view action);
  // The desktop's answer to a request made for `action`, said as `askDesktopView` says it.
  void takeDesktopReply(const platform::DesktopViewReply& reply, std::string_view action);
  // The desktop's own switch to the next input source: KDE Plasma's keyboard layouts service,
  // GNOME's default binding (Super+Space); on another desktop nothing, said once.
  void switchInputSource();

  // --- Show Desktop ---
  // The minimise phase's overall budget: Accessibility calls run on the main thread, and the
  // event tap is disabled by the system when a callback blocks it for about a second.
  static constexpr double kShowDesktopMinimizeBudget = 0.5;
  static constexpr double kShowDesktopMessagingTimeout = 0.1;
  static constexpr double kShowDesktopVerifyDelay = 0.35;
  struct ShowDesktopTarget {
    platform::RunningApplication application;
    int64_t visibleWindowCount = 1;
  };
  void runShowDesktopTransaction();
  std::vector<ShowDesktopTarget> showDesktopTargets();

  // --- Applications ---
  // The desktop's category of applications the calculator quick action opens the first of.
  static constexpr const char* kCalculatorCategory = "Calculator";
  // Each answers whether the request could be made (false: nothing found to open or activate, or
  // the system refused it); what a launched application does afterwards is not waited for.
  bool switchToApplication(const std::string& bundleIdentifier, const std::optional<std::string>& path);
  bool openApplication(const std::string& bundleIdentifier, const std::optional<std::string>& path);
  // Resolves the bookmark with security scope and opens the file it names.
  bool openFile(const Data& bookmark);
  // A request to the login window ("slep", "logo", "rrst", "rsdn"), not waited for: a failure
  // is logged when it is known, within the bus's 25 s (a dialog the bus starts on demand may
  // take seconds to answer).
  void sendLoginWindowEvent(const std::string& eventID);
  // The display's power turned off, the session locked, the screen saver started, through the
  // login window's services; a failure is logged.
  void turnOffDisplay();
  // How long after a lock that was taken a locker has to report it; a lock still not reported
  // then is said once in the log (no locker may run, or one that never reports). Long enough
  // for a locker started for the lock to show itself on a busy machine, short enough to be read
  // beside the request.
  static constexpr double kLockReportWait = 10.0;
  void lockSession();
  void startScreenSaver();
  // What this desktop has no counterpart for posts nothing; said once per action, with the
  // reason where one is known (main thread).
  void logNoCounterpart(std::string_view action, std::string_view reason = {});

  // The default magnification target.
  std::optional<std::string> bundleIdentifierUnderPointer();

  platform::Host& host() { return host_; }

 private:
  using Weak = std::weak_ptr<bool>;
  void onMain(std::function<void()> work);
  void asyncMain(std::function<void()> work, double delay = 0);
  Weak weak() const { return alive_; }

  // The pointer, read from a fresh event; when none can be made, the last location known (the
  // last one read, or the last point a mouse event was posted at), never (0, 0).
  Point pointerLocation();
  void rememberPointer(Point point);
  // A release made by hand when the system makes no event: a release must always go out, or
  // the button or key stays down system-wide.
  platform::Event fallbackReleaseEvent(platform::EventType type, Point point);
  // `execute` of an action that is no window placement command (the caller has asked).
  ActionOutcome executeOtherThanPlacement(const MappingAction& action, const std::optional<Uuid>& mappingID,
                                          int64_t sourceButton, std::optional<ScreenZoomRestorePolicy> restorePolicy,
                                          std::optional<DPIAdjustmentStep> dpiStep,
                                          std::optional<double> windowTransitionDuration,
                                          const std::optional<std::string>& sourceDeviceID,
                                          std::optional<DisplayBrightnessTarget> brightnessTarget);
  // Posts a marked event: the keyboard observer takes key events, the click tracer sees button
  // edges, everything else goes straight to the event system.
  void postMarked(platform::Event& event, platform::EventTapLocation location);
  // The same for a marked key event (down, up or flags changed).
  void postMarkedKey(platform::EventSystem& events, const platform::Event& event, platform::EventTapLocation location) {
    postMarkedKeys(events, std::span(&event, 1), location);
  }
  // Several, posted together.
  void postMarkedKeys(platform::EventSystem& events, std::span<const platform::Event> keys,
                      platform::EventTapLocation location) {
    if (keyboardEventObserver) {
      for (const auto& event : keys) keyboardEventObserver(event);
      return;
    }
    events.postAll(location, keys);
  }
  // A key event of `code` from `source` with the flags of the key-event rule and `wanted`,
  // stamped `at` (none: now); none when none can be created.
  std::optional<platform::Event> makeKeyEvent(platform::EventSystem& events, const platform::EventSource* source,
                                              uint16_t code, bool down, platform::EventFlags wanted,
                                              std::optional<uint64_t> at = std::nullopt);
  // The same, posted at the HID tap; skipped when none can be created.
  void postKeyEvent(platform::EventSystem& events, const platform::EventSource* source, uint16_t code, bool down,
                    platform::EventFlags wanted);
  void postKey(const platform::EventSource* source, uint16_t code, bool down, platform::EventFlags flags);
  void postMouse(platform::EventType type, Point point, int64_t button, int64_t clickState,
                 platform::EventFlags flags, Point motion = {});
  void postModifierDowns(ModifierSet modifiers);
  void postModifierUps(ModifierSet modifiers);
  void postClickWrapped(ModifierSet modifiers, const std::optional<PhysicalKeySpec>& characterKey,
                        const std::function<void()>& click);
  void beginMouseHoldNow(const MouseClickSpec& spec, const Uuid& holdID);
  void toggleClickLock(ModifierSet modifiers, const std::optional<PhysicalKeySpec>& characterKey, Point point);
  void runActionSequenceStep(std::shared_ptr<const std::vector<ActionSequenceStep>> steps, size_t index,
                             int64_t remainingRounds, bool untilEnded, const Uuid& sequenceID);
  void postSequenceKeyEvent(uint16_t keyCode, bool isDown, ModifierSet modifiers, const Uuid& sequenceID);
  void postSequenceMouseButtonEvent(int64_t button, bool isDown, ModifierSet modifiers, const Uuid& sequenceID);
  void postGestureEvent(const MappingAction& action, int64_t phase, double amount);
  void postScrollOrObserve(platform::Event event, std::optional<Point> location);
  void scheduleScreenZoomRestore(const ScreenZoomSessionSnapshot& snapshot);
  void postScreenZoomOutSteps(int64_t count);
  void performSystemAction(SystemAction action);
  void switchSpace(DesktopSpaceDirection direction);
  void requestApplicationWindowSwitch(int direction, WindowSwitchCapture capture);
  void performContextAction(SystemControlAction action, Point point, std::optional<int32_t> frontmostPID);
  void verifyShowDesktopTransaction(int64_t generation, double start);
  int64_t minimizeAllWindows(int32_t pid, double deadline);
  struct ShowDesktopStep {
    DiagnosticShowDesktopExperimentPhase phase;
    const platform::RunningApplication* application = nullptr;
    std::optional<DiagnosticShowDesktopExperimentStopReason> reason;
    std::optional<int64_t> windows, minimized;
    std::optional<bool> hideRequested;
    std::optional<int64_t> remaining;
    std::optional<double> elapsed;
    DiagnosticSeverity severity = DiagnosticSeverity::info;
  };
  void recordShowDesktopStep(const ShowDesktopStep& step);
  void postControlShortcutNow(uint16_t keyCode);
  void performMusicControl(MusicControlAction action);
  void adjustOutputVolume(bool up, int64_t keyType, ModifierSet modifiers);
  bool openTarget(const OpenTarget& target);
  void stepDisplayBrightness(bool up, std::optional<DisplayBrightnessTarget> target);
  void report(DiagnosticActionKind kind, DiagnosticCode code) {
    if (onDiagnosticAction) onDiagnosticAction(kind, code);
  }
  // Escape ends a running sequence or a loop part-way through: keys are claimed while one runs.
  void updateKeyClaim();

  platform::Host& host_;
  // The system controllers behind the unset system-control ports, and the brightness router.
  std::unique_ptr<MicrophoneMuteController> microphoneMute_;
  std::shared_ptr<NotificationCenterController> notificationCenter_;
  std::unique_ptr<NBHIDSystemService> hidSystem_;  // the host's media keys, for mediaKeys_
  std::unique_ptr<MediaKeyPoster> mediaKeys_;
  std::unique_ptr<ExternalDisplayBrightnessController> displayBrightness_;
  ActionExecutorPorts ports_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<platform::DispatchQueue> systemShortcutWorker_;
  std::shared_ptr<platform::DispatchQueue> contextActionWorker_;
  std::shared_ptr<ScreenZoomSessionState> zoomSession_;
  std::shared_ptr<platform::WorkItem> screenZoomRestoreWorkItem_;
  bool clickLocked_ = false;
  std::map<Uuid, ActiveMouseHold> activeMouseHolds_;
  std::mutex pendingHoldLock;
  std::set<Uuid> pendingHoldBegins_;
  std::map<Uuid, ActiveActionSequence> activeActionSequences_;
  std::map<Uuid, Uuid> toggleSequenceIDs_;
  ActionLoopState actionLoopState_;
  Subscription keyClaim_;
  VolumeFeedbackController volumeFeedback_;
  ApplicationRotationAdapter applicationRotation_;
  double lastApplicationSwitchTime_ = 0;
  double lastSpaceSwitchTime_ = 0;
  int64_t showDesktopGeneration_ = 0;
  std::shared_ptr<MouseApplicationWindowSwitcher> mouseWindowSwitcher_;
  std::set<std::string, std::less<>> noCounterpartLogged_;
  bool unreportedLockLogged_ = false;
  // The number of the latest lock that was taken: a lock's check after the wait stands aside
  // for a later lock, whose locker it would otherwise read.
  uint64_t lockGeneration_ = 0;
  mutable std::mutex pointerLock_;
  Point lastPointerLocation_;
  std::once_flag functionFlagOnce_;
  std::atomic<bool> functionFlagsBuilt_{false};  // set, with release, once the two below are built
  std::set<uint16_t> functionFlagKeyCodes_;
  std::array<bool, 256> functionFlagTable_{};  // the same keys (all below 256) by key code
};

}  // namespace corvane
