#pragma once
// The event tap engine: owns the program's system-wide event taps (the main tap, the
// wheel-chord tap and the pointer-motion tap, the last two raised on demand) and coordinates the
// behaviour units that interpret button, drag, wheel, key and modifier events. Every event that
// reaches a tap goes through `handleTapEvent` on the main queue and is passed, rewritten or
// swallowed; the program's own posted events carry the synthetic marker and pass untouched.
//
// The units are plain classes, each with its own state, that call each other only through the
// narrow interfaces of EventTapUnitInterfaces.h (wired once, at construction); what several of
// them share is the coordinator state (`eventtap::CoordinatorState`, EventTapCoordinator.h, which
// writes down who owns what and the lock discipline), and what they ask of the engine itself is
// the `eventtap::UnitContext`. All of it lives in `EventTapEngine::Units` (EventTapEngineUnits.h),
// private to this folder. Every unit answers `endGestures`, so ending every gesture is one loop
// (`endEveryGesture`):
//   buttons      EventTapButtons      button edges of the main tap and of the HID monitor
//   clicks       EventTapClicks       clicks, double clicks and long presses of a pressed button
//   chords       EventTapChords       chord leaders, the provisional panel, the wheel-chord tap
//   drags        EventTapDrags        drags of a pressed button, directional drags, pointer animators
//   wheel        EventTapWheel        the wheel path up to its output
//   wheelOutput  EventTapWheelOutput  accelerated scrolling, rewrites, native wheel gestures
//   keys         EventTapKeys         Escape and modifier changes
//   sessions     EventTapSessions     motion scroll, canvas pan, holds, pointer-motion demand
//   execution    EventTapExecution    running a fired mapping

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/eventtap/EventTapPorts.h"
#include "app/eventtap/EventTapTypes.h"
#include "app/system/MotionScrollFeedback.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/controls/NormalizedInputEvent.h"
#include "core/input/PointerGestures.h"
#include "platform/Host.h"

namespace corvane {

namespace eventtap {
class EventTapButtons;
class EventTapChords;
class EventTapClicks;
class EventTapDrags;
class EventTapExecution;
class EventTapKeys;
class EventTapSessions;
class EventTapWheel;
class EventTapWheelOutput;
struct CoordinatorState;
class UnitContext;
}  // namespace eventtap

class EventTapEngine final {
 public:
  enum class StatusKind { failed, stopped, running, permissionRequired };
  struct Status {
    StatusKind kind = StatusKind::stopped;
    std::string message;  // only for `failed`
    bool operator==(const Status&) const = default;
  };

  // The HID monitor's button edge.
  using HIDButtonEvent = eventtap::HIDButtonEvent;

  // How long a system button edge waits for the HID edge of its device (seconds).
  static constexpr double kAttributionWindow = eventtap::kAttributionWindow;
  static constexpr double kLongPressDelay = eventtap::kLongPressDelay;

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

  // --- Lifecycle (main thread) ---
  void start();
  void stop();
  void reinstallTap();

  // --- Configuration (main thread) ---
  void applyConfiguration(const CorvaneConfiguration& configuration,
                          const std::vector<DeviceIdentity>& connectedDevices,
                          const std::optional<std::string>& applicationBundleID,
                          const std::map<std::string, HardwareWheelMode>& hardwareWheelModes = {},
                          const std::optional<std::string>& preferredInterfaceFeedbackDeviceID = std::nullopt);
  // The connected devices whose thumb wheel must be reported natively for the mappings in
  // force; empty while the engine has no main tap.
  std::set<std::string> thumbWheelReportingDeviceIDs() const;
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
  bool hasMainTap() const;
  std::shared_ptr<platform::EventTap> mainTap() const;
  bool isWheelChordTapInstalled() const;
  bool isPointerMotionTapInstalled() const;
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
  static constexpr int64_t kPhaseBegan = eventtap::kPhaseBegan, kPhaseChanged = eventtap::kPhaseChanged,
                           kPhaseEnded = eventtap::kPhaseEnded, kPhaseCancelled = eventtap::kPhaseCancelled;

  // The key of the fractional carry of rewritten wheel deltas.
  using WheelFractionKey = eventtap::WheelFractionKey;

  using ButtonGestureHandling = eventtap::ButtonGestureHandling;

 private:
  void publishStatus(Status status);
  bool createMainTap();
  std::shared_ptr<platform::EventTap> createHeadTap(platform::EventMask mask,
                                                    platform::TapResult (EventTapEngine::*handler)(platform::EventType,
                                                                                                   platform::Event&));
  std::function<void()> mainQueueHook(std::function<void(EventTapEngine&)> body);
  bool capturesDiagnostics() const { return ports_.diagnostics != nullptr && ports_.diagnostics->isCapturing(); }
  platform::TapResult handleWheelChordEvent(platform::EventType type, platform::Event& event);
  platform::TapResult handlePointerMotionEvent(platform::EventType type, platform::Event& event);
  platform::TapResult recoverFromDisabledTap(platform::Event& event);
  // Ends, without firing anything, whatever gesture any unit carries out.
  void endEveryGesture();
  std::optional<platform::TapResult> windowSessionsAnswer(platform::EventType type, platform::Event& event,
                                                          const std::optional<std::string>& actionSource);
  void emitShadowInput(platform::EventType type, const platform::Event& event);
  bool canKeepGestureStateAcrossApplicationChangeLocked(const std::vector<MouseMapping>& previous,
                                                        const std::vector<MouseMapping>& next) const;

  // How a configuration being applied differs from the one in force.
  struct ConfigurationChange;
  void storeConfigurationLocked(ConfigurationChange& change, const CorvaneConfiguration& configuration,
                                const std::vector<DeviceIdentity>& connectedDevices,
                                const std::optional<std::string>& applicationBundleID,
                                const std::map<std::string, HardwareWheelMode>& hardwareWheelModes,
                                const std::optional<std::string>& preferredInterfaceFeedbackDeviceID);
  void endStaleSessionsLocked(ConfigurationChange& change);
  void finishConfigurationChange(const ConfigurationChange& change,
                                 const std::optional<std::string>& applicationBundleID);

  // ----- collaborators and host -----
  platform::Host& host_;
  platform::EventSystem& events_;
  platform::DispatchQueue& main_;
  EventTapCollaborators ports_;
  std::shared_ptr<EventTapEngine*> self_;  // weak handle for queued work and the taps

  // ----- the coordinator state, the units' context and the units (EventTapEngineUnits.h) -----
  struct Units;
  std::unique_ptr<Units> units_;
  eventtap::CoordinatorState& shared_;
  eventtap::UnitContext& context_;
  eventtap::EventTapButtons& buttons_;
  eventtap::EventTapClicks& clicks_;
  eventtap::EventTapChords& chords_;
  eventtap::EventTapDrags& drags_;
  eventtap::EventTapWheel& wheel_;
  eventtap::EventTapWheelOutput& wheelOutput_;
  eventtap::EventTapKeys& keys_;
  eventtap::EventTapSessions& sessions_;
  eventtap::EventTapExecution& execution_;
};

}  // namespace corvane
