#pragma once
// The event tap engine: owns the program's system-wide event taps (the main tap, the
// wheel-chord tap and the pointer-motion tap, the last two raised on demand) and all the state
// with which button, drag, wheel, key and modifier events are interpreted. Every event that
// reaches a tap goes through `handleTapEvent` on the main queue and is passed, rewritten or
// swallowed; the program's own posted events carry the synthetic marker and pass untouched.
//
// Locks: `lock_` guards the interpretation state (chord machine, pending gestures, consumed
// releases, attribution, wheel state, sessions, pointer-motion demand). `mouseHoldLock_` and
// `sequenceHoldLock_` guard the two hold tables; `lock_` may be held while one of them is
// taken, never the reverse, and the two are never held together. The chord step and the
// finalisation of a click count execute mappings with `lock_` held; a collaborator's callback
// into the engine therefore never runs inline: the engine hops every such callback to the main
// queue (see `mainQueueHook`).

#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/diagnostics/MouseClickTrace.h"
#include "app/eventtap/EventTapPorts.h"
#include "app/system/MotionScrollFeedback.h"
#include "core/config/PhysicalWheelSettings.h"
#include "core/controls/NormalizedInputEvent.h"
#include "core/config/CanvasPan.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelActionTriggerGate.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Published.h"
#include "core/input/ButtonSourceObservationQueue.h"
#include "core/input/ChordStateMachine.h"
#include "core/input/PointerGestures.h"
#include "core/input/PointerPanSteps.h"
#include "core/input/WheelModifierRouting.h"
#include "core/input/WheelScrollCadence.h"
#include "core/input/WheelScrollInterpolator.h"
#include "platform/Host.h"

namespace corvane {

class KestrelDockSwipeAnimator;
class KestrelDockSwipeSequence;
class KestrelPointerFreeze;
class KestrelTouchAnimator;

// The device of each button, for the few buttons that are down: a map of button to device
// that keeps its entries (and their text) when a button is released, so that a press and a
// release allocate nothing once each button has been seen.
class ButtonDeviceTable {
 public:
  struct Entry {
    int first = 0;
    std::string second;
    bool present = false;
  };
  Entry* find(int button) {
    for (auto& e : entries_)
      if (e.present && e.first == button) return &e;
    return nullptr;
  }
  Entry* end() { return nullptr; }
  std::string& operator[](int button) {
    Entry* free = nullptr;
    for (auto& e : entries_) {
      if (e.first == button) {
        e.present = true;
        return e.second;
      }
      if (!e.present && free == nullptr) free = &e;
    }
    if (free == nullptr) free = &entries_.emplace_back();
    free->first = button;
    free->present = true;
    free->second.clear();
    return free->second;
  }
  void erase(Entry* entry) {
    if (entry != nullptr) entry->present = false;
  }
  void erase(int button) { erase(find(button)); }
  void clear() {
    for (auto& e : entries_) e.present = false;
  }

 private:
  std::vector<Entry> entries_;
};

class EventTapEngine final {
 public:
  enum class StatusKind { failed, stopped, running, permissionRequired };
  struct Status {
    StatusKind kind = StatusKind::stopped;
    std::string message;  // only for `failed`
    bool operator==(const Status&) const = default;
  };

  // The HID monitor's button edge.
  struct HIDButtonEvent {
    std::string deviceID;
    int button = 0;
    bool isDown = false;
    double timestamp = 0;
    std::optional<std::string> specialNameKey;
  };

  // How long a system button edge waits for the HID edge of its device (seconds).
  static constexpr double kAttributionWindow = 0.16;
  static constexpr double kLongPressDelay = 0.5;

  EventTapEngine(platform::Host& host, EventTapCollaborators collaborators);
  ~EventTapEngine();
  EventTapEngine(const EventTapEngine&) = delete;
  EventTapEngine& operator=(const EventTapEngine&) = delete;

  // --- Owner callbacks ---
  std::function<void(const Status&)> onStatusChange;
  // A motion scroll began (with its behaviour, for the icon) or ended.
  std::function<void(const MotionScrollFeedbackEvent&)> onMotionScrollFeedback;
  std::function<void(const std::string& deviceID, WheelInputDirection)> onHorizontalWheelActivity;
  // The shadow of every system button and wheel event in the vocabulary of controls; installed
  // only while the owner observes them.
  std::function<void(const NormalizedInputEvent&)> onShadowInput;

  // --- Hooks, unset unless an owner installs them ---
  // Takes every fired mapping instead of the engine's own execution (no window session, hold or
  // motion scroll is then started by the engine).
  std::function<void(const MouseMapping&, const std::optional<std::string>& sourceDeviceID)> mappingDispatcher;
  // Gives back a click no mapping took, instead of the executor's synthetic click.
  std::function<void(int button, Point location, int clickCount)> originalClickForwarder;
  // Observes native gesture output; while installed the pointer is never frozen.
  std::function<void(const MappingAction&, double, double, int64_t)> nativeGestureObserver;
  // Whether a wheel event's direction is inverted from the device (the system's natural
  // scrolling); default: the event system's application event says so.
  std::function<bool(const platform::Event&)> isScrollDirectionInvertedFromDevice;
  // Whether the App Exposé drag may run as a dock swipe; default: the Dock's preference.
  std::function<bool()> appExposeGestureEnabled;

  // Builders of the shadow events (unattributed, stamped `now`).
  static NormalizedInputEvent makeShadowWheelEvent(bool isHorizontal, int64_t delta, double now);
  static NormalizedInputEvent makeShadowButtonEvent(int button, bool isPress, double now);

  // The first mapping whose trigger is exactly (button, modifiers, chord, single, no long
  // press): a button's single press, a button chord, or a wheel chord (chord = control id).
  static const MouseMapping* exactMapping(const std::vector<MouseMapping>& mappings, int64_t button,
                                          ModifierSet modifiers, std::optional<int64_t> chord);

  // --- Lifecycle (main thread) ---
  void start();
  void stop();
  void reinstallTap();

  // --- Configuration (main thread) ---
  void applyConfiguration(const CorvaneConfiguration& configuration, const std::vector<DeviceIdentity>& connectedDevices,
                          const std::optional<std::string>& applicationBundleID,
                          const std::map<std::string, HardwareWheelMode>& hardwareWheelModes = {},
                          const std::optional<std::string>& preferredInterfaceFeedbackDeviceID = std::nullopt);
  // The connected devices whose thumb wheel must be reported natively for the mappings in
  // force; empty while the engine has no main tap.
  std::set<std::string> thumbWheelReportingDeviceIDs() const;
  // Follows the workspace's frontmost application, re-applying the current configuration.
  void followFrontmostApplication();
  // One "HID_LIFECYCLE" routing snapshot per connected device (one without a device when none
  // is connected): the buttons it reports and those its saved identity knows.
  void recordDeviceRoutingSnapshots();

  // --- Device-side input (main thread) ---
  void recordButtonSource(const HIDButtonEvent& event);
  void handleHIDButtonEvent(const HIDButtonEvent& event);
  // The HID wheel observation the wheel path attributes system wheel events to.
  void recordWheelSource(const std::string& deviceID, WheelInputDirection direction, double timestamp);
  // Whether horizontal wheel activity is reported (`onHorizontalWheelActivity`).
  void setInterfaceFeedbackEnabled(bool enabled);
  // The device whose thumb wheel is being calibrated: its horizontal ticks are swallowed.
  void setThumbWheelCalibrationDeviceID(const std::optional<std::string>& deviceID);
  // The device-feedback settings in force, as the owner last gave them.
  struct FeedbackSettings {
    bool interfaceFeedbackEnabled = false;
    std::optional<std::string> preferredInterfaceFeedbackDeviceID;
    std::optional<std::string> thumbWheelCalibrationDeviceID;
    std::map<std::string, HardwareWheelMode> hardwareWheelModes;
  };
  FeedbackSettings feedbackSettings() const;

  // Runs the extended-control mapping of a registered extra control's press; a mapped tilt
  // is remembered so that the wheel path can swallow the scroll the same tilt produces.
  void handleExtendedControl(const NormalizedInputEvent& event, const std::optional<std::string>& sourceDeviceID);

  // --- Emergency stop (system sleep) ---
  void cancelActiveGestures();
  void resetScrollState();

  // The main tap's callback, exposed for the benchmark: the dispatch, wrapped for button edges
  // in the click trace while one records.
  platform::TapResult traceTapEvent(platform::EventType type, platform::Event& event);
  platform::TapResult handleTapEvent(platform::EventType type, platform::Event& event);

  // --- Observation, for the owner and tests ---
  bool hasMainTap() const { return tap_ != nullptr; }
  std::shared_ptr<platform::EventTap> mainTap() const { return tap_; }
  bool isWheelChordTapInstalled() const { return wheelChordTap_ != nullptr; }
  bool isPointerMotionTapInstalled() const { return pointerMotionTap_ != nullptr; }
  bool isPointerMotionObserved() const;
  std::set<PointerMotionObservationDemand::Consumer> pointerMotionConsumers() const;
  size_t activeMouseHoldCount() const;
  size_t activeSequenceHoldCount() const;
  bool hasCanvasPan() const;
  bool hasMotionScroll() const;
  bool hasNativeWheelGesture() const;
  bool hasDirectionalDrag() const;
  std::vector<MouseMapping> resolvedMappings() const;

  // Synthetic gesture phases.
  static constexpr int64_t kPhaseBegan = 1, kPhaseChanged = 2, kPhaseEnded = 4, kPhaseCancelled = 8;

  // The key of the fractional carry of rewritten wheel deltas.
  struct WheelFractionKey {
    Uuid mappingID;
    std::string deviceID;
    auto operator<=>(const WheelFractionKey&) const = default;
    bool operator==(const WheelFractionKey&) const = default;
  };

  struct ButtonGestureHandling {
    enum class Kind { execute, notHandled, passThrough, consume };
    Kind kind = Kind::notHandled;
    std::optional<MouseMapping> mapping;
    std::set<int64_t> activationButtons;
    std::string sourceDeviceID;
    static ButtonGestureHandling notHandled() { return {}; }
    static ButtonGestureHandling consume() { return {Kind::consume, std::nullopt, {}, {}}; }
    static ButtonGestureHandling passThrough() { return {Kind::passThrough, std::nullopt, {}, {}}; }
    static ButtonGestureHandling execute(MouseMapping m, std::set<int64_t> buttons, std::string device) {
      return {Kind::execute, std::move(m), std::move(buttons), std::move(device)};
    }
  };

 private:
  // ----- records of the engine -----
  struct ButtonGestureKey {
    std::optional<std::string> deviceID;
    int button = 0;
    auto operator<=>(const ButtonGestureKey&) const = default;
    bool operator==(const ButtonGestureKey&) const = default;
  };
  // A key to look a gesture up with, naming the device's identifier instead of copying it
  // (null: no device); ordered as ButtonGestureKey.
  struct ButtonGestureKeyRef {
    const std::string* deviceID = nullptr;
    int button = 0;
  };
  struct ButtonGestureKeyLess {
    using is_transparent = void;
    static std::strong_ordering compare(const std::string* a, int aButton, const std::string* b, int bButton) {
      if (a == nullptr || b == nullptr) {
        if (a != nullptr || b != nullptr) return a == nullptr ? std::strong_ordering::less : std::strong_ordering::greater;
      } else if (const auto c = *a <=> *b; c != 0) {
        return c;
      }
      return aButton <=> bButton;
    }
    static const std::string* device(const ButtonGestureKey& k) { return k.deviceID ? &*k.deviceID : nullptr; }
    bool operator()(const ButtonGestureKey& a, const ButtonGestureKey& b) const { return a < b; }
    bool operator()(const ButtonGestureKey& a, const ButtonGestureKeyRef& b) const {
      return compare(device(a), a.button, b.deviceID, b.button) < 0;
    }
    bool operator()(const ButtonGestureKeyRef& a, const ButtonGestureKey& b) const {
      return compare(a.deviceID, a.button, device(b), b.button) < 0;
    }
  };
  // The device identifiers of the button or wheel event being handled. The tap's handler fills
  // one set that the engine keeps, so that the identifiers' text is copied into storage that
  // already holds it; a handler entered while that set is lent out gets a set of its own.
  struct EventSources {
    std::optional<std::string> attributed;
    std::optional<std::string> actionSource;
    std::optional<std::string> source;  // engaged once used
    std::optional<std::string> wheelSource;
    // The activation buttons of a mapping fired by one button, kept while the button stays the same.
    std::set<int64_t> activationButtons;
    const std::set<int64_t>& oneButton(int64_t button) {
      if (activationButtons.size() != 1 || *activationButtons.begin() != button) activationButtons = {button};
      return activationButtons;
    }
  };
  class EventSourcesLease {
   public:
    explicit EventSourcesLease(EventTapEngine& engine) {
      if (!engine.eventSourcesLent_.exchange(true)) {
        lent_ = &engine.eventSourcesLent_;
        sources_ = &engine.eventSources_;
      } else {
        sources_ = &own_.emplace();
      }
    }
    ~EventSourcesLease() {
      if (lent_ != nullptr) lent_->store(false);
    }
    EventSourcesLease(const EventSourcesLease&) = delete;
    EventSourcesLease& operator=(const EventSourcesLease&) = delete;
    EventSources& operator*() const { return *sources_; }
    EventSources* operator->() const { return sources_; }

   private:
    std::atomic<bool>* lent_ = nullptr;
    std::optional<EventSources> own_;
    EventSources* sources_ = nullptr;
  };
  // Copies a device identifier (none: null) into `to`, reusing the text storage it holds.
  static void assignDevice(std::optional<std::string>& to, const std::string* from) {
    if (from == nullptr) {
      to.reset();
    } else if (to) {
      to->assign(*from);
    } else {
      to.emplace(*from);
    }
  }
  struct PendingButtonGesture {
    Uuid id;
    std::optional<MouseClickTrace::Context> traceContext;
    // Begun at the first down for previous and next application window actions.
    EventTapActionPort::WindowCapture windowCapture;
    int button = 0;
    ModifierSet modifiers;
    std::string sourceDeviceID;
    bool deviceIsAttributed = false;
    Point location;
    Point downLocation;
    std::map<ButtonPressKind, MouseMapping> mappings;
    std::map<MouseTrigger, MouseMapping> directionalMappings;
    bool sharesWheelInput = false;
    int clickCount = 1;
    double downTime = 0;
    double interval = 0;
    bool isDown = true;
    bool longPressReady = false;
    bool longPressFired = false;
    std::shared_ptr<platform::WorkItem> finalizationWorkItem;
    std::shared_ptr<platform::WorkItem> longPressWorkItem;
    ButtonGestureKey key() const {
      return {deviceIsAttributed ? std::optional<std::string>(sourceDeviceID) : std::nullopt, button};
    }
    // The press no longer leads to a window switch: a capture still queued or running stops.
    void cancelWindowCapture() const {
      if (windowCapture) windowCapture->cancel();
    }
  };
  struct ActiveMouseHold {
    Uuid id;
    std::set<int64_t> activationButtons;
    std::string sourceDeviceID;
  };
  struct ActiveSequenceHold {
    Uuid mappingID;
    std::set<int64_t> activationButtons;
    std::string sourceDeviceID;
  };
  struct ActiveMotionScroll {
    MotionScrollActivation activation;
    ScrollSpec spec;
    std::string sourceDeviceID;
    MotionScrollPixelAccumulator accumulator;
    std::optional<Point> lastLocation;
  };
  struct ActiveCanvasPan {
    CanvasPanActivation activation;
    CanvasPanStrategy strategy = CanvasPanStrategy::spacePrimaryDrag;
    std::string sourceDeviceID;
    Uuid mappingID;
    Point startLocation;
    Point lastLocation;
    bool hasStartedDragging = false;
  };
  struct ActiveDirectionalDrag {
    Uuid sessionID;
    int button = 0;
    Uuid mappingID;
    MouseMapping mapping;
    std::string sourceDeviceID;
    Point lastLocation;
    PointerGestureSteps steps;
    std::map<ButtonPressKind, MouseMapping> directionalMappings;
    bool continuous = false;  // rotation, pinch zoom or pointer pan: phases follow the pointer
    bool stepping = false;    // application switcher: Command held, Tab per step
    std::optional<int64_t> dockMotion;  // 1 Spaces, 2 Mission Control and App Exposé
    double dockWidth = 1920, dockHeight = 1080;
    int64_t dockSpaces = 1;
    bool usesKestrelPan = false;  // the pan preset: raw pointer deltas to the pan animator
    bool naturalPan = true;
  };
  // A wheel chord carried out as a native gesture while its leader is held.
  struct ActiveNativeWheel {
    int button = 0;
    std::string sourceDeviceID;
    int family = 0;  // 1 pinch zoom, 2 rotation, 3 desktop, 4 application switcher, 5 Spaces
    ModifierSet modifiers;
    MappingAction action;
    std::optional<double> lastInputTime;
    double selectionMagnitude = 0;
    bool hasSelectedApplication = false;
  };
  // What the accelerated scrolling in progress belongs to; a change starts the cadence over.
  struct WheelDynamicsKey {
    std::string deviceID;
    bool horizontal = false;
    WheelScrollSpeed speed = WheelScrollSpeed::system;
    WheelScrollOutputOptions options;
    ModifierSet modifiers;
    bool operator==(const WheelDynamicsKey&) const = default;
  };
  enum class WheelAxis { vertical, horizontal };
  // Work that must run after `lock_` is released (collected under it).
  struct DeferredWork {
    std::vector<std::function<void()>> items;
    void add(std::function<void()> f) { items.push_back(std::move(f)); }
    void run() {
      auto taken = std::move(items);
      items.clear();
      for (auto& f : taken) f();
    }
  };
  struct PointerMotionObservation {
    PointerMotionObservationDemand demand;
    bool isRunning = false;
  };
  struct WheelChordObservation {
    bool required = false;
    bool isRunning = false;
  };
  struct WheelChordLeader {
    int button = 0;
    ModifierSet modifiers;
    std::optional<std::string> deviceID;
    bool operator==(const WheelChordLeader&) const = default;
  };

  // ----- lifecycle and taps -----
  void publishStatus(Status status);
  bool createMainTap();
  std::shared_ptr<platform::EventTap> createHeadTap(
      platform::EventMask mask, platform::TapResult (EventTapEngine::*handler)(platform::EventType, platform::Event&));
  bool installWheelChordTap();
  void removeWheelChordTap();
  void updateWheelChordObservationLocked();
  bool installPointerMotionTap();
  void pausePointerMotionTap();
  void removePointerMotionTap();
  bool raiseDemand(PointerMotionObservationDemand::Consumer consumer);
  void dropDemand(PointerMotionObservationDemand::Consumer consumer);
  void updateDirectionalMotionDemandLocked();
  void windowSessionChanged(PointerMotionObservationDemand::Consumer consumer);
  void mouseHoldEnded(const Uuid& holdID);
  std::function<void()> mainQueueHook(std::function<void(EventTapEngine&)> body);
  void traceStep(const std::optional<MouseClickTrace::Context>& context, MouseClickTraceDetail::Layer layer,
                 MouseClickTraceDetail::Outcome outcome);
  std::optional<MouseClickTrace::Context> currentTraceContext() const;
  // Runs `body` with the press's trace context current, so that its records and posted clicks
  // stay linked to the press.
  void runInTraceContext(const std::optional<MouseClickTrace::Context>& context, const std::function<void()>& body);
  void recordDiagnostic(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                        const std::optional<std::string>& deviceID, bool highFrequency,
                        std::optional<DiagnosticEventDetail> detail = std::nullopt);
  // Whether a capture runs, so that high-frequency records and click traces are worth
  // building; asked before anything is built (no lock, no allocation).
  bool capturesDiagnostics() const { return ports_.diagnostics != nullptr && ports_.diagnostics->isCapturing(); }
  platform::TapResult handleWheelChordEvent(platform::EventType type, platform::Event& event);
  platform::TapResult handlePointerMotionEvent(platform::EventType type, platform::Event& event);

  // ----- dispatch -----
  platform::TapResult recoverFromDisabledTap(platform::Event& event);
  platform::TapResult handleEscapeKey(platform::EventType type, platform::Event& event);
  void emitShadowInput(platform::EventType type, const platform::Event& event);
  platform::TapResult handleButtonPath(platform::EventType type, platform::Event& event,
                                       const std::optional<std::string>& attributed,
                                       const std::optional<std::string>& actionSource, EventSources& sources);
  ModifierSet eventModifiers(const platform::Event& event, bool isDown) const;
  double eventTime(const platform::Event& event) const;
  Point currentPointerLocation() const;

  // ----- attribution -----
  // Writes the button event's device (none when unknown) into `device`.
  void attributeButtonEventLocked(int button, bool isDown, double at, std::optional<std::string>& device);
  void releaseMotionScrollLocked(int button, const std::optional<std::string>& deviceID, DeferredWork& after);
  void releaseCanvasPanLocked(int button, const std::optional<std::string>& deviceID, Point location,
                              DeferredWork& after);
  bool endLatchedMotionScrollLocked(const std::optional<std::string>& deviceID, DeferredWork& after);

  // ----- gestures -----
  ButtonGestureHandling beginButtonGestureLocked(int button, bool isDown, ModifierSet modifiers,
                                                 const std::string& deviceID, bool deviceIsAttributed, Point location,
                                                 double timestamp, const std::vector<MouseMapping>& mappings,
                                                 DeferredWork& after);
  ButtonGestureHandling armButtonGestureLocked(int button, ModifierSet modifiers, const std::string& deviceID,
                                               bool deviceIsAttributed,
                                               std::map<ButtonPressKind, MouseMapping> mappings, Point location,
                                               double timestamp, std::map<MouseTrigger, MouseMapping> directional,
                                               bool leadsChord);
  ButtonGestureHandling attributePendingGestureLocked(int button, const std::string& deviceID, DeferredWork& after);
  void finalizeButtonGestureLocked(const PendingButtonGesture& gesture, int count, DeferredWork& after);
  void scheduleGestureFinalizationLocked(PendingButtonGesture& gesture);
  void scheduleLongPressLocked(PendingButtonGesture& gesture);
  void gestureFinalizationDue(const Uuid& id, int count);
  void longPressDue(const Uuid& id);
  void discardPendingGestureLocked(const PendingButtonGesture& gesture);
  PendingButtonGesture* pendingGestureLocked(int button, const std::optional<std::string>& deviceID);
  std::optional<std::string> chordDeviceIDLocked(int button, const std::string& deviceID) const;
  bool leadsChordLocked(int button, ModifierSet modifiers, const std::string* keyDevice,
                        const std::vector<MouseMapping>& mappings) const;
  void openProvisionalWindowPanelLocked(DeferredWork& after);
  void cancelProvisionalWindowPanelLocked(int button, DeferredWork& after);
  void clearButtonGestureStateLocked();
  bool canKeepGestureStateAcrossApplicationChangeLocked(const std::vector<MouseMapping>& previous,
                                                        const std::vector<MouseMapping>& next) const;
  void cancelPendingButtonGesturesLocked();

  // ----- execution -----
  // `windowCapture`: the window the press captured for the previous and next application
  // window actions.
  void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                      const std::string& sourceDeviceID, bool isProvisional, Point point, bool usesCurrentPointer,
                      const EventTapActionPort::WindowCapture& windowCapture = nullptr);
  // The same for a device the caller already holds as an optional (engaged): handed on to the
  // actions without another copy.
  void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                      const std::optional<std::string>& sourceDeviceID, bool isProvisional, Point point,
                      bool usesCurrentPointer, const EventTapActionPort::WindowCapture& windowCapture = nullptr);
  void executeMappingFrom(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                          const std::string& sourceDeviceID, const std::optional<std::string>* sourceAsOptional,
                          bool isProvisional, Point point, bool usesCurrentPointer,
                          const EventTapActionPort::WindowCapture& windowCapture);
  void performReleasedMapping(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                              const EventTapActionPort::WindowCapture& windowCapture = nullptr);
  // An unmapped plain left or right press that the background-window click-through may take
  // (lock held: reads the configuration).
  bool takesDirectBackgroundClick(int button, ModifierSet modifiers) const;
  // The previous and next application window actions, which use the window captured at the press.
  static bool switchesApplicationWindows(const MappingAction& action);
  void beginMotionScrollLocked(const ScrollSpec& spec, const std::set<int64_t>& activationButtons,
                               const std::string& sourceDeviceID, bool startsLatched, DeferredWork& after);
  void beginCanvasPanLocked(const std::set<int64_t>& buttons, const std::string& deviceID, const Uuid& mappingID,
                            Point location);
  void setCanvasPanLocked(std::optional<ActiveCanvasPan> pan);
  void setMotionScrollLocked(std::optional<ActiveMotionScroll> scroll);
  // Mouse-hold and sequence-hold releases; a null device set selects every hold.
  void releaseMouseHolds(const std::function<bool(const ActiveMouseHold&)>& select);
  void endSequenceHolds(const std::function<bool(const ActiveSequenceHold&)>& select);
  void releaseMouseHoldsForButton(int button, const std::optional<std::string>& deviceID);
  void endSequenceHoldsForButton(int button, const std::optional<std::string>& deviceID);
  void releaseAllMouseHolds();
  bool endMotionScroll();
  bool cancelCanvasPan();

  // ----- pointer -----
  bool forwardMouseHoldDrag(platform::EventType type, const platform::Event& event);
  bool continueDirectionalDrag(platform::EventType type, const platform::Event& event);
  ButtonGestureHandling handlePointerDrag(platform::EventType type, const platform::Event& event);
  platform::TapResult handleCanvasPanAndMotionScroll(platform::Event& event);
  void endDirectionalDragLocked();

  // ----- wheel -----
  // (vertical, horizontal) deltas of a discrete one-axis wheel tick (each the first non-zero of
  // the point, fixed-point and line deltas); none for continuous, phased, tablet or diagonal
  // scrolling.
  static std::optional<std::pair<int64_t, int64_t>> discreteWheelDeltas(const platform::Event& event);
  platform::TapResult handleScrollWheel(platform::Event& event);
  // Writes the wheel event's device (none when unknown) into `device`.
  void wheelSourceDeviceIDLocked(WheelInputDirection direction, bool isContinuous, double now,
                                 std::optional<std::string>& device);
  WheelInputDirection calibratedWheelDirectionLocked(WheelInputDirection direction, const std::string& deviceID) const;
  // The fresh horizontal wheel observation of a connected device, if any.
  std::optional<std::pair<std::string, WheelInputDirection>> observedHorizontalSourceLocked(double now) const;
  // Command that the application switcher holds itself is not the user's.
  void removeHeldCommandLocked(ModifierSet& modifiers, const std::string& deviceID) const;
  bool consumePendingTiltNativeScrollLocked(const std::string& deviceID, double now);
  void endWheelPresetLeaderLocked(int button, const std::optional<std::string>& deviceID);
  void resetWheelDynamicsLocked();
  // The wheel output operations: each returns the event to let through (the input itself or a
  // rewritten copy) or nothing to swallow it. When no copy can be made the input is marked as
  // the program's own and passes (`wheelInputPassedUncopied`): the scroll is never lost.
  // The tick (a discrete one-axis wheel event, or a rewritten copy of one) goes to the
  // smooth-scroll animator unless smoothness is off.
  platform::TapResult deliverWheelEvent(const platform::Event& event, bool isNew,
                                        const ScrollExperienceSettings& experience);
  platform::TapResult postWheelDynamicsScroll(platform::Event& event, WheelAxis axis,
                                              const std::optional<std::string>& deviceID,
                                              const WheelModifierResolution& resolution,
                                              std::optional<WheelScrollSpeed> speed, double now,
                                              const PhysicalWheelSettings& physical,
                                              const ScrollExperienceSettings& experience, ModifierSet modifiers);
  std::optional<platform::Event> rewriteWheelEvent(platform::Event& event, WheelInputDirection inputDirection,
                                                   WheelAxis axis, ScrollDirection outputDirection,
                                                   ModifierSet modifiers, bool enforcesOutputDirection, double gain,
                                                   const std::optional<WheelFractionKey>& fractionKey);
  std::optional<platform::Event> scaledWheelEvent(platform::Event& event, WheelAxis axis, bool reversed,
                                                  double gain);
  std::optional<platform::Event> copyWheelEvent(platform::Event& event);
  static bool wheelInputPassedUncopied(const platform::Event& event);
  bool performNativeWheelGesture(const MouseMapping& mapping, const std::string& deviceID,
                                 WheelInputDirection direction, double amount);
  std::optional<HeldScrollMode> heldScrollFamilyLocked(const MouseMapping& mapping) const;
  void setActiveNativeWheelLocked(std::optional<ActiveNativeWheel> value);
  void endNativeWheelGesture(const ActiveNativeWheel& gesture);
  // A fired mapping to the dispatcher hook when one is installed, else to the executor.
  void performFiredMapping(const MouseMapping& mapping, const std::optional<std::string>& deviceID,
                           const EventTapActionPort::WindowCapture& windowCapture = nullptr);

  // ----- gesture animators (main thread, created on first use) -----
  KestrelDockSwipeAnimator& desktopWheelAnimator();
  KestrelDockSwipeAnimator& spacesWheelAnimator();
  KestrelTouchAnimator& contentWheelAnimator();
  KestrelTouchAnimator& pointerPanAnimator();
  KestrelDockSwipeSequence& pointerDockGesture();
  KestrelPointerFreeze& gesturePointerFreeze();
  // Stops the animators made so far; they stay for their next use.
  void stopGestureAnimators();
  void postPointerPanFrame(const WheelScrollAnimationVector& delta, int64_t phase, int64_t momentumPhase);
  void applyDirectionalDragMotionLocked(ActiveDirectionalDrag& drag, int64_t phase, double dx, double dy);
  void endDirectionalGestureLocked(const ActiveDirectionalDrag& drag);
  void endPointerAndWheelGesturesLocked();
  void endButtonWheelSessionsLocked(int button, const std::optional<std::string>& deviceID);
  void beginDockMotionLocked(ActiveDirectionalDrag& drag, ButtonPressKind direction);

  // ----- collaborators and host -----
  platform::Host& host_;
  platform::EventSystem& events_;
  platform::DispatchQueue& main_;
  EventTapCollaborators ports_;
  MouseClickTrace* clickTrace_ = nullptr;  // the diagnostic store's, when it has one
  std::shared_ptr<EventTapEngine*> self_;  // weak handle for queued work
  ButtonEventClock buttonClock_;

  // ----- locks -----
  mutable std::mutex lock_;
  mutable std::mutex mouseHoldLock_;
  mutable std::mutex sequenceHoldLock_;
  // Leaf lock of the pointer-motion observation: taken under any of the three above, never
  // held while calling out.
  mutable std::mutex motionLock_;

  // ----- taps -----
  std::shared_ptr<platform::EventTap> tap_;
  std::shared_ptr<platform::EventTap> wheelChordTap_;
  std::shared_ptr<platform::EventTap> pointerMotionTap_;
  WheelChordObservation wheelChordObservation_;
  std::optional<WheelChordLeader> observedWheelChordLeader_;
  PointerMotionObservation pointerMotion_;

  // ----- configuration in force -----
  CorvaneConfiguration configuration_;
  std::vector<MouseMapping> resolvedMappings_;
  std::vector<MouseMapping> resolvedButtonMappings_;
  ScrollExperienceSettings resolvedScrollExperience_;
  std::vector<std::string> connectedDeviceIDs_;
  std::optional<std::string> currentBundleID_;
  bool hasAppliedConfiguration_ = false;
  std::vector<DeviceIdentity> connectedDevices_;
  Subscription frontmostSubscription_;

  // ----- button state -----
  ChordStateMachine stateMachine_;
  std::map<ButtonGestureKey, PendingButtonGesture, ButtonGestureKeyLess> pendingButtonGestures_;
  EventSources eventSources_;
  std::atomic<bool> eventSourcesLent_{false};
  ConsumedButtonReleaseState consumedButtons_;
  ButtonSourceObservationQueue observedButtonSources_;
  ButtonDeviceTable quartzButtonSources_;
  std::map<int, double> unattributedButtonDowns_;
  ButtonDeviceTable unattributedActionSources_;
  std::optional<std::pair<int, std::string>> provisionalWindowPanel_;
  bool consumesEscapeKeyUp_ = false;

  // ----- sessions -----
  std::optional<ActiveMotionScroll> activeMotionScroll_;
  std::optional<ActiveCanvasPan> activeCanvasPan_;
  std::optional<ActiveDirectionalDrag> activeDirectionalDrag_;
  std::map<Uuid, ActiveMouseHold> activeMouseHolds_;
  std::map<Uuid, ActiveSequenceHold> activeSequenceHolds_;
  // The last pointer location any event showed (releases are posted there when no fresh
  // event can be made).
  Point lastPointerLocation_;

  // ----- wheel state -----
  WheelActionTriggerGate wheelActionTriggerGate_;
  struct ObservedWheelSource {
    std::string deviceID;
    WheelInputDirection direction = WheelInputDirection::verticalUp;
    double timestamp = 0;
  };
  std::optional<ObservedWheelSource> observedWheelSource_;
  struct PendingTiltNativeScroll {
    std::string sourceDeviceID;
    double timestamp = 0;
  };
  std::vector<PendingTiltNativeScroll> pendingTiltNativeScrolls_;
  // Settings of the wheel path, written by `applyConfiguration`.
  std::vector<WheelModifierBinding> wheelModifierBindings_;
  bool wheelBindingsResolved_ = false;
  std::optional<ApplicationScrollOverride> resolvedApplicationWheelOverride_;
  std::optional<double> resolvedApplicationScrollSpeedVertical_;
  std::optional<double> resolvedApplicationScrollSpeedHorizontal_;
  std::map<std::string, PhysicalWheelSettings> physicalWheelSettingsByDeviceID_;
  std::map<std::string, ThumbWheelDirectionCalibration> thumbWheelCalibrationsByDeviceID_;
  std::map<std::string, HardwareWheelMode> hardwareWheelModes_;
  std::set<std::string> configuredHorizontalWheelDeviceIDs_;
  std::optional<std::string> preferredInterfaceFeedbackDeviceID_;
  bool interfaceFeedbackEnabled_ = false;
  std::optional<std::string> thumbWheelCalibrationDeviceID_;
  // Cadence, dynamics and fractions of the wheel output.
  std::map<int, double> lastWheelInputTime_;
  WheelScrollCadence wheelCadence_;
  std::optional<WheelDynamicsKey> wheelDynamicsKey_;
  std::optional<double> wheelDynamicsLastTime_;
  double wheelDisplayHeight_ = 1080;
  double wheelDisplayWidth_ = 1920;
  std::optional<ModifierSet> activeWheelPresetModifiers_;
  std::optional<std::pair<int, std::string>> activeWheelPresetLeader_;
  std::map<WheelFractionKey, WheelScrollFractionalAccumulator> wheelFractions_;
  std::optional<ActiveNativeWheel> activeNativeWheel_;
  MappingAction contentWheelAction_;
  // 4 at rest; 8 while every gesture is being cancelled.
  int64_t nativeGestureEndingPhase_ = kPhaseEnded;

  // ----- gesture animators -----
  std::unique_ptr<KestrelDockSwipeAnimator> desktopWheelAnimator_;
  std::unique_ptr<KestrelDockSwipeAnimator> spacesWheelAnimator_;
  std::unique_ptr<KestrelTouchAnimator> contentWheelAnimator_;
  std::unique_ptr<KestrelTouchAnimator> pointerPanAnimator_;
  std::unique_ptr<KestrelDockSwipeSequence> pointerDockGesture_;
  std::unique_ptr<KestrelPointerFreeze> gesturePointerFreeze_;
  PointerPanSteps panSteps_;
  std::optional<Point> panOrigin_;
  std::optional<bool> panInvertedFromDevice_;
};

}  // namespace corvane
