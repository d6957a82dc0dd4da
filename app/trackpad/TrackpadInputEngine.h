#pragma once
// The trackpad runtime: reads contact frames from the multitouch bridge, watches input through
// one active event tap, recognises two-contact gestures with the core recognizer, captures the
// target under the pointer on a worker queue, resolves the gesture against the runtime rules of
// the target's application and carries out the action (live layouts, the window extension,
// Space moves, mapped actions), with a feedback badge while the fingers rest.
//
// Everything runs on the main queue except the first half of the frame hop (the framework's
// thread, which touches only the epochs) and the worker jobs (capture, window work), which
// carry copies and stamps and hop back to the main queue. Staleness is recognised by stamps:
// `epoch` (the interaction), `contactEpoch` (the contact stream) and the session id.
//
// A chord of three or four contacts opens the radial window panel through its port; without
// one, such frames only cancel the interaction, as with radial activation switched off.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/trackpad/TrackpadDragRestoreController.h"
#include "app/trackpad/TrackpadPorts.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/config/ModifierSet.h"
#include "core/foundation/Published.h"
#include "core/foundation/Uuid.h"
#include "core/trackpad/TrackpadGestureRecognizer.h"
#include "core/trackpad/TrackpadRadialActivation.h"
#include "core/trackpad/TrackpadRadialGesture.h"
#include "core/trackpad/TrackpadRestingContacts.h"
#include "core/trackpad/TrackpadSnapGesture.h"
#include "core/windows/LiveWindowLayoutExecutor.h"
#include "platform/Host.h"

namespace corvane {

class TrackpadInputEngine final {
 public:
  // A followed trackpad that has sent no frame for this long loses its claim, so that a device
  // that vanished without a removal notice cannot block every other trackpad.
  static constexpr double kContactDeviceClaimLapse = 2.0;
  // How long native events of a finished gesture are still held back.
  static constexpr double kNativeTail = 0.18;
  static constexpr double kRestartDelay = 0.4;
  // The pointer rests this long over a title bar before the target there is captured ahead.
  static constexpr double kTitlebarRest = 0.1;

  struct Ports {
    TrackpadCapturePort* capture = nullptr;
    TrackpadTargetExecutorPort* targetExecutor = nullptr;
    TrackpadWindowEnginePort* windows = nullptr;
    TrackpadActionPort* actions = nullptr;
    TrackpadFeedbackPort* feedback = nullptr;
    TrackpadResultFeedbackPort* resultFeedback = nullptr;  // optional
    TrackpadContactSource* contacts = nullptr;
    TrackpadDragRestoreController* dragRestore = nullptr;  // optional
    TrackpadRadialPanelPort* radialPanel = nullptr;        // optional: none, no radial panel
    TrackpadDiagnosticsPort* diagnostics = nullptr;        // optional: radial traces
    TrackpadNativeGesturesPort* nativeGestures = nullptr;  // optional: none holds nothing back
    // Optional: none, a radial selection follows the pointer through the engine's own tap.
    TrackpadPointerObservationPort* pointerObservation = nullptr;
  };
  // Radial trace records per problem-reproduction capture, then one of phase `captureLimit`.
  static constexpr int64_t kRadialTraceLimit = 8192;

  // The engine's record of one two-contact gesture.
  struct Session {
    Uuid id;
    int64_t epoch = 0;
    ModifierSet modifiers;
    TrackpadGestureOptions options;
    TrackpadContactFrame latestFrame;
    TrackpadContactFrame activityFrame;
    double deadline = 0;
    ModifierSet consumedModifiers;
    bool transferPending = false;
    bool dockSwitchPending = false;
    std::optional<TrackpadRuntimeAction> dockSwitchHandled;
    std::vector<trackpadport::WindowDisplay> displays;
    std::optional<trackpadport::TrackpadTarget> target;
    std::optional<trackpadport::TrackpadTarget> pendingTitlebar;
    std::optional<TrackpadRuntimeAction> pendingBadgeAction;
    std::vector<TrackpadRuntimeRule> rules;
    std::set<TrackpadGesture> reservedGestures;
    std::optional<TrackpadGesture> candidate;
    bool ended = false;
    bool chained = false;
    TrackpadSnapGesture snapGesture;
    TrackpadSnapLayout::Axis snapAxis = TrackpadSnapLayout::Axis::horizontal;
  };

  // The ports must outlive the engine.
  TrackpadInputEngine(platform::Host& host, Ports ports);
  ~TrackpadInputEngine();
  TrackpadInputEngine(const TrackpadInputEngine&) = delete;
  TrackpadInputEngine& operator=(const TrackpadInputEngine&) = delete;

  // --- Lifecycle (main thread). ---
  // Reports whether trackpad input is unavailable.
  std::function<void(bool)> onUnavailable;
  // Told whenever monitoring starts or stops, whatever the reason (the configuration, the
  // session, a restart, the model's wish).
  std::function<void(bool monitoring)> onMonitoringChange;
  // The application model wants monitoring (permissions granted).
  bool desired = false;
  void update(const CorvaneConfiguration& configuration);
  void startMonitoring();
  void tearDown();
  void removeObservers();
  // A trackpad was attached or removed: restart 0.4 s later (several changes, one restart).
  void deviceChanged();

  bool isMonitoring() const { return monitoring_; }
  bool isEpochCurrent(int64_t epoch) const;
  const std::optional<Session>& session() const { return session_; }
  std::optional<int64_t> contactDevice() const { return contactDevice_; }
  bool consumesEscapeUp() const { return consumesEscapeUp_; }
  bool waitsForLift() const { return waitForLift_; }
  bool hasTitlebarHoverTap() const { return titlebarHoverTap_ != nullptr; }
  bool isRadialActive() const { return radialGesture_.isActive(); }
  bool isRadialPreparing() const { return radialPreparing_; }
  std::optional<int> radialActivationContacts() const { return radialActivationContacts_; }

  // --- Injected system access (live defaults from the host). ---
  std::function<double()> now;
  std::function<void(Point)> warpPointer;
  std::function<void()> performHaptic;
  std::function<ModifierSet()> gestureModifiers;
  std::function<ModifierSet()> radialActivationModifiers;
  // Where the radial panel opens (bottom-left space).
  std::function<Point()> radialActivationPoint;
  // The system's three-finger drag setting.
  std::function<bool()> systemThreeFingerDragEnabled;
  // Whether this user's console session is the active one; while it answers false the engine
  // neither starts monitoring nor runs a gesture. None: always active.
  std::function<bool()> isActive;
  // Whether a macro recording captures input now (read under the recorder's own lock); none
  // records by default.
  std::function<bool()> isMacroCaptureActive;
  // The source process of an event; 0 for events the system made from the trackpad.
  std::function<int64_t(const platform::Event&)> radialMouseEventSourcePID;
  // The trackpad suites the three-finger drag setting is read from, in order.
  static constexpr std::array<std::string_view, 2> kTrackpadPreferenceSuites{
      "com.apple.AppleMultitouchTrackpad", "com.apple.driver.AppleBluetoothMultitouch.trackpad"};
  // How far the radial panel's virtual pointer moves for a chord offset of 1.
  static constexpr double kRadialChordScale = 520;

  // --- Members reachable for tests and the owner. ---
  // The frame handler on the main queue; `samples` may be absent.
  void receive(const TrackpadContactFrame& frame, const std::optional<TrackpadContactSamples>& samples);
  // The main tap's handler: none swallows the event.
  std::optional<platform::Event> intercept(platform::EventType type, const platform::Event& event);
  // `callerLine` is the calling line (a builtin both compilers take as a default argument).
  void cancelInteraction(bool deferred, bool resetRadialActivation, const char* function,
                         int callerLine = __builtin_LINE());
  // Text of five parts joined by ":" identifying a tapped target.
  static std::string tapIdentity(const trackpadport::TrackpadTarget& target);
  static ModifierSet modifiers(platform::EventFlags flags);
  // The rule a gesture of the session runs, after the full-screen and snap narrowing.
  std::optional<TrackpadRuntimeRule> resolveRule(TrackpadGesture gesture, const Session& session) const;
  bool usesLiveLayout(const TrackpadRuntimeRule& rule, const Session& session) const;
  // Where the pointer goes after a display move; `newFrame` in the bottom-left space.
  static Point followPoint(const trackpadport::TrackpadTarget& target, const Rect& newFrame, double mainMaxY);

 private:
  struct EpochState {
    std::mutex epochLock;
    int64_t epoch = 0;
    int64_t contactEpoch = 0;
  };
  using Weak = std::weak_ptr<TrackpadInputEngine*>;

  int64_t readEpoch() const;
  // "trackpad-actions", under the application's reverse-DNS prefix.
  platform::Logger logger() const;
  int64_t readContactEpoch() const;
  void installObservers();
  void invalidateTitlebarContext(bool cancelRadial);
  void scheduleRestart();
  void deliverFrame(int64_t stamp, const TrackpadBridgeFrame& frame);
  void gestureSessionPath(const TrackpadContactFrame& frame);
  void receiveFrame(const TrackpadContactFrame& frame, const std::optional<TrackpadContactSamples>& samples);
  // Tells the host what the interaction in hand may swallow: keys (Escape ends it) while a
  // session, the radial panel or a Space move runs, and the contacts of a gesture acted on; the
  // contacts of one not decided yet are held from the desktop meanwhile.
  void updateClaims();
  // Whether the session in hand may yet claim its contacts: its target is still being found (and
  // one could act on a gesture with its modifiers), or its target acts on the gesture seen so far
  // (or none is seen yet). Until it is decided, the desktop is given nothing more of the contacts.
  bool gestureUndecided();
  // Whether the touch held ended before its session's target was found, and the target could yet
  // act on its gesture: it stays held until the target decides.
  bool liftedBeforeItsTarget();
  // A session that ended before its target was found has it now: where the target acts on the
  // gesture, the held touch is claimed (none of it reaches the desktop).
  void claimLiftedContacts();
  // Whether any target could act on a gesture made with these modifiers.
  bool rulesMayAct(ModifierSet modifiers) const;
  // The host holds every touch the desktop would scroll with from its first such frame while a
  // rule could act on some gesture: the frames reach this engine only after the desktop's share.
  void updateHoldNewContacts();
  // Holds the contacts in hand from the desktop, or gives them back, a touch the host held on its
  // own included.
  void holdContacts(bool held);
  void dropSessionAndFeedback();

  // The radial panel.
  // Whether the frame went to the radial handling (true) or goes on to the gesture sessions.
  bool radialFrame(const TrackpadContactFrame& raw, const TrackpadRestingContacts::Result& filtered,
                   const std::optional<TrackpadContactSamples>& samples);
  void radialDrive(const TrackpadContactFrame& raw, const TrackpadContactFrame& filtered);
  void resetRadialActivation();
  bool startRadialPointerMonitor();
  void stopRadialPointerMonitor();
  void radialPointerMoved(platform::EventType type, const platform::Event& event);
  // The radial share of the tap's main pass: none to go on, else the answer for the event.
  std::optional<std::optional<platform::Event>> interceptRadial(platform::EventType type, const platform::Event& event);

  // Radial trace records (written only during a problem-reproduction capture).
  struct RadialTraceInput {
    std::optional<TrackpadContactFrame> raw;
    std::optional<TrackpadContactFrame> filtered;
    std::optional<TrackpadContactSamples> samples;
    std::optional<bool> normalizationRestart;
    std::optional<platform::EventType> eventType;
    const platform::Event* event = nullptr;
    std::optional<int64_t> sourceLine;
  };
  // The capture's trace identifier when one runs (counters reset for a new capture).
  std::optional<std::string> radialCaptureBookkeeping();
  // The phase to write, or none once the limit was passed.
  std::optional<TrackpadRadialTraceDetail::Phase> radialTraceSlot(TrackpadRadialTraceDetail::Phase phase);
  TrackpadRadialTraceDetail radialTraceDetail(TrackpadRadialTraceDetail::Phase phase, int64_t sourceLine);
  void recordRadialTrace(TrackpadRadialTraceDetail::Phase phase, const RadialTraceInput& input);

  // Title-bar hover.
  std::optional<int32_t> titlebarProbePID() const;
  void resetTitlebarHover();
  void refreshTitlebarHoverTap();
  void stopTitlebarHoverTap();
  void titlebarHoverMoved(platform::EventType type, const platform::Event& event);
  void trackTitlebarHover(Point point);
  void scheduleTitlebarCheck(double delay);
  void runTitlebarCheck();
  void probeTitlebar(int64_t generation, int64_t epoch, Point point, int32_t pid);

  // Sessions.
  void startSession(const TrackpadContactFrame& frame);
  void updateSession();
  void completeSession();
  void scheduleTimeout(const Uuid& id, double delay);
  void sessionTimedOut(const Uuid& id);
  void finishSession(bool showCompletion, const trackpadport::TrackpadTarget& target, const Session& session);
  void captureTarget(int64_t epoch, const Uuid& id, std::optional<int32_t> pid, bool acceptsAnywhere, Point point);
  void acceptTitlebarCandidate(int64_t epoch, const Uuid& id, const trackpadport::TrackpadTarget& target);
  void applyCapturedTarget(std::optional<trackpadport::TrackpadTarget> target, const Uuid& id, int64_t epoch);
  void markFullScreen(trackpadport::TrackpadTarget& target, bool onMainThread);
  void updatePendingTitlebarBadge(const Session& session);

  // Dispatch.
  void dispatchRule(const TrackpadRuntimeRule& rule, const Session& session);
  void performWindowExtension(bool spaceMove, const Session& session, const TrackpadRuntimeRule& rule,
                              const trackpadport::TrackpadTarget& target);
  std::optional<trackpadport::WindowActionResult> performWindowOperation(
      const Session& session, const TrackpadRuntimeRule& rule, const trackpadport::TrackpadTarget& target,
      const trackpadport::IsCurrent& isCurrent, const TrackpadTargetExecutorPort::ApplicationMapping& applicationMapping);
  std::optional<trackpadport::WindowTarget> windowOf(const trackpadport::TrackpadTarget& target) const;
  // Worker queue: the window's frame through the environment (bottom-left space).
  std::optional<Rect> readWindowFrame(const trackpadport::TrackpadTarget& target);
  trackpadport::IsCurrent currencyCheck(int64_t epoch) const;
  void beginChainedDisplayMove(const TrackpadRuntimeRule& rule, const Session& session);
  void runChainedDisplayMove(const Session& session, const TrackpadRuntimeRule& rule,
                             const trackpadport::TrackpadTarget& target);
  void finishChainedDisplayMove(const Session& session, std::optional<Rect> frame,
                                std::optional<trackpadport::WindowActionResult> result, const TrackpadRuntimeRule& rule,
                                const trackpadport::TrackpadTarget& target);
  void retargetAfterDisplayMove(const trackpadport::TrackpadTarget& target, const Rect& newFrame);
  void rearmRecognizer(const Session& session);
  void beginDockWindowSwitch(const TrackpadRuntimeRule& rule, const Session& session, int direction);
  void runDockWindowSwitch(const Session& session, const trackpadport::TrackpadTarget& target, int direction,
                           const TrackpadRuntimeRule& rule);
  struct DockSwitchOutcome {
    trackpadport::WindowActionResult result = trackpadport::WindowActionResult::unavailable;
    std::optional<trackpadport::WindowTarget> window;
    std::optional<Rect> frame;
    std::optional<bool> resizable;
  };
  void finishDockWindowSwitch(const Session& session, const TrackpadRuntimeRule& rule,
                              const trackpadport::TrackpadTarget& target, const DockSwitchOutcome& outcome);
  void submitLiveLayout(const TrackpadRuntimeRule& rule, const Session& session);
  void performLiveLayout(const trackpadport::IsCurrent& isCurrent, const TrackpadRuntimeRule& rule,
                         const trackpadport::TrackpadTarget& target, const Session& session);
  void checkSpaceMovePreview(const Session& session, const trackpadport::TrackpadTarget& target, int direction,
                             const TrackpadRuntimeRule& rule);
  void applySpaceMovePreview(const Session& session, const TrackpadRuntimeRule& rule, bool available,
                             const trackpadport::TrackpadTarget& target);
  void showWindowExtensionResult(const Session& session, trackpadport::WindowActionResult result,
                                 const TrackpadRuntimeRule& rule);
  void performApplicationMapping(const MouseMapping& mapping, int32_t pid, const Session& session,
                                 const trackpadport::TrackpadTarget& target);
  void performMappingWhenFrontmost(const MouseMapping& mapping, int32_t pid, std::optional<Date> launchDate,
                                   int64_t epoch, int attempt);
  bool isSessionCurrent(const Session& session) const { return isEpochCurrent(session.epoch); }
  // Runs `work` on the main queue and waits: the window engine's environment and spacing are
  // only ever touched there.
  void onMain(const std::function<void()>& work);
  LiveWindowLayoutExecutor<TrackpadRuntimeAction>& liveLayouts();

  platform::Host& host_;
  Ports ports_;
  std::shared_ptr<EpochState> epochs_ = std::make_shared<EpochState>();
  std::shared_ptr<platform::DispatchQueue> worker_;
  std::unique_ptr<LiveWindowLayoutExecutor<TrackpadRuntimeAction>> liveLayouts_;
  CorvaneConfiguration configuration_;
  void setMonitoring(bool monitoring);
  bool monitoring_ = false;
  TrackpadGestureRecognizer recognizer_;
  TrackpadRestingContacts restingContacts_;
  TrackpadRadialActivation radialActivation_{3};
  std::optional<int> radialActivationContacts_;
  bool radialPreparing_ = false;
  bool radialContactsDown_ = false;
  bool waitForRadialLift_ = false;
  TrackpadRadialGesture radialGesture_{3};
  int radialContactCount_ = 0;
  bool radialCapturesSystemDrag_ = false;
  TrackpadRadialSystemDrag radialSystemDrag_;
  std::optional<ModifierSet> radialModifiers_;
  uint64_t radialInteraction_ = 0;
  std::optional<std::string> radialCaptureID_;
  bool radialHadContacts_ = false;
  int64_t radialTraceRecords_ = 0;
  std::shared_ptr<platform::EventTap> radialPointerTap_;
  std::optional<Session> session_;
  std::optional<Session> pendingTapCapture_;
  bool waitForLift_ = false;
  bool contactsDown_ = false;
  std::optional<int64_t> contactDevice_;
  double contactDeviceSeenAt_ = 0;
  bool consumesEscapeUp_ = false;
  double nativeTailUntil_ = 0;
  std::set<TrackpadGesture> nativeTailGestures_;
  std::optional<std::string> lastTapIdentity_;
  std::optional<TrackpadRuntimeAction> lastPreview_;
  std::set<Uuid> spaceMoves_;
  std::shared_ptr<platform::EventTap> tap_;
  std::shared_ptr<platform::EventTap> titlebarHoverTap_;
  std::optional<std::pair<Point, double>> titlebarHover_;  // the point and when it arrived
  std::shared_ptr<platform::WorkItem> titlebarCheck_;
  std::shared_ptr<platform::WorkItem> timeout_;
  std::shared_ptr<platform::WorkItem> restart_;
  std::vector<Subscription> observers_;
  Subscription keyClaim_;
  bool contactsClaimed_ = false;
  std::optional<int64_t> contactsHeld_;  // the device whose contacts the host holds
  // Whether any target could act on a gesture of the session (by its id) with its modifiers.
  std::optional<std::pair<Uuid, bool>> sessionMayAct_;
  bool claimsGestures_ = false;
  bool holdsNewContacts_ = false;
  int contactCount_ = 0;  // of the followed device's last frame
  std::shared_ptr<TrackpadInputEngine*> self_;
};

}  // namespace corvane
