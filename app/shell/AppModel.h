#pragma once
// The root of the program's object graph. It builds every store, engine and controller in one
// fixed order, wires their callbacks, publishes the state the settings window and the status
// item show, and runs start-up, the permission poll, sleep, wake and the one shutdown.
//
// Main thread only. Every callback it installs on an object it owns holds it through a weak
// handle (`self_`), so that a late callback after the model is gone does nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/eventtap/EventTapEngine.h"
#include "app/hid/HIDDeviceMonitor.h"
#include "app/shell/AppModelPorts.h"
#include "app/shell/PermissionManager.h"
#include "core/config/CorvaneConfiguration.h"
#include "core/controls/PhysicalControlRegistry.h"
#include "core/controls/RawHIDLearningSession.h"
#include "core/controls/WheelTiltEvidenceSession.h"
#include "core/input/InputNormalizer.h"
#include "core/devices/DeviceCapability.h"
#include "core/devices/DeviceTopologyRegistry.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/HardwareWheelTransition.h"
#include "core/foundation/Date.h"
#include "core/foundation/Published.h"
#include "core/input/CursorSettings.h"
#include "core/input/PerDeviceCursorSettings.h"
#include "platform/Host.h"

namespace corvane {

class ActionExecutor;
class AppModelPointerTargets;
class BackgroundWindowClickThrough;
class ConfigStore;
class CursorEngine;
class CursorSnappingController;
class CursorSnappingMotion;
class LiveCursorSnappingAccessibility;
class DiagnosticStore;
class ExecutorActionPort;
class InputSessionActivity;
class MotionScrollFeedbackController;
class ScreenZoomHUDController;
class TrackpadFeaturePreferences;
class WindowManagementSessions;
struct ScreenZoomSessionState;
struct ScreenZoomSessionSnapshot;

class AppModel final {
 public:
  // One process of a conflicting driver, known by its process identifier and launch date
  // together: a process identifier alone may be reused by an unrelated program.
  struct DriverProcess {
    int32_t processIdentifier = 0;
    std::optional<Date> launchDate;
    bool operator==(const DriverProcess&) const = default;
  };
  struct DriverConflict {
    std::string id;
    std::string name;
    std::vector<std::string> bundleIdentifiers;
    std::vector<int32_t> processIdentifiers;
    std::vector<DriverProcess> processes;
    bool operator==(const DriverConflict&) const = default;
  };
  // The login item as the settings show it: approval pending is neither on nor off.
  enum class LaunchAtLoginState { off, on, requiresApproval };

  struct Options {
    // None: the store's default configuration file.
    std::optional<std::filesystem::path> configurationFile;
    // None: the diagnostics folder in the application's data folder.
    std::optional<std::filesystem::path> diagnosticsFolder;
    std::string version = "0";
    std::string buildNumber = "0";
    AppModelCollaborators collaborators;
  };

  // The defaults key that keeps the launch agents this program stopped until they run again.
  static constexpr const char* kPausedLaunchAgentsKey = "drivers.pausedLaunchAgentPaths";
  static constexpr double kPermissionPollInterval = 1.5;
  static constexpr double kDriverInterceptionRefreshDelay = 0.75;
  static constexpr double kDriverQuitSettleDelay = 1.2;
  static constexpr double kHardwareDPIApplyDelay = 0.35;

  AppModel(platform::Host& host, Options options);
  explicit AppModel(platform::Host& host);
  ~AppModel();
  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  // ----- published state -----
  Published<std::optional<Uuid>> selectedProfileID;
  Published<std::optional<std::string>> selectedDeviceID;
  Published<bool> isEnabled{true};
  Published<bool> launchAtLogin{false};
  Published<LaunchAtLoginState> launchAtLoginState{LaunchAtLoginState::off};
  Published<EventTapEngine::Status> engineStatus;
  Published<std::optional<std::string>> currentApplicationName;
  Published<std::vector<DriverConflict>> driverConflicts;
  Published<std::map<std::string, NativeCursorStatus>> cursorNativeStatuses;
  Published<std::map<std::string, HardwareDPIStatus>> hardwareDPIStatuses;
  Published<std::map<std::string, DeviceBatteryState>> batteryStates;
  Published<std::vector<DeviceIdentity>> connectedDevices;
  Published<std::vector<RegisteredPhysicalControl>> learnedPhysicalControls;
  Published<bool> trackpadInputUnavailable{false};
  Published<TrackpadFeaturePreference> trackpadFeaturePreference{TrackpadFeaturePreference::automatic};
  Published<TrackpadHardwarePresence> trackpadHardwarePresence{TrackpadHardwarePresence::unknown};
  // The trackpad tab's notice (`trackpadFeatureNoticeKey`), published again whenever one of its
  // inputs changes: the preference, the presence, the permissions, input that cannot be used,
  // and the engine's own starts and stops, whatever stopped it.
  Published<std::optional<std::string>> trackpadFeatureNotice;
  Published<CursorSettings> selectedCursorSettings;
  Published<HardwareDPISettings> selectedHardwareDPISettings;
  // The last hardware-DPI failure per device, for the settings (a write that could not run).
  Published<std::map<std::string, std::string>> hardwareDPIFailures;
  Published<RawHIDLearningState> rawHIDLearningState{RawHIDLearningState::idle};
  Published<std::optional<WheelTiltEvidenceStage>> wheelTiltEvidenceStage;
  Published<std::optional<WheelTiltEvidenceVerification>> wheelTiltEvidenceVerification;
  Published<std::optional<PhysicalControlAddress>> activeExtendedControlAddress;
  struct ThumbWheelCalibrationObservation {
    std::string deviceID;
    WheelInputDirection rawDirection = WheelInputDirection::horizontalLeft;
    uint64_t sequence = 0;
    bool operator==(const ThumbWheelCalibrationObservation&) const = default;
  };
  Published<std::optional<ThumbWheelCalibrationObservation>> thumbWheelCalibrationObservation;

  // ----- derived answers, read afresh each time -----
  std::optional<Profile> selectedProfile() const;
  std::optional<DeviceIdentity> selectedDevice() const;
  std::optional<HardwareDPIStatus> selectedHardwareDPIStatus() const;
  std::optional<HardwareDPIState> selectedHardwareDPIState(const std::string& deviceID) const;
  bool canAdjustHardwareDPI() const;
  // `disconnected` for a device that is not connected, `reading` before the first answer.
  DeviceBatteryState batteryState(const std::string& deviceID) const;
  std::optional<std::string> trackpadFeatureNoticeKey() const;

  // ----- owned objects -----
  ConfigStore& store() { return *store_; }
  PermissionManager& permissions() { return *permissions_; }
  HIDDeviceMonitor& hidMonitor() { return *hidMonitor_; }
  DiagnosticStore& diagnostics() { return *diagnostics_; }
  InputSessionActivity& inputSession() { return *inputSession_; }
  EventTapEngine& engine() { return *engine_; }
  ActionExecutor& executor() { return *executor_; }
  ActionExecutor& trackpadExecutor() { return *trackpadExecutor_; }
  TrackpadEnginePort* trackpadEngine() { return trackpadEngine_.get(); }
  CursorEngine& cursorEngine() { return *cursorEngine_; }
  ScreenZoomHUDController& screenZoomHUD() { return *screenZoomHUD_; }
  MotionScrollFeedbackController& motionScrollFeedback() { return *motionScrollFeedback_; }
  CapabilityRegistry& capabilityRegistry() { return capabilityRegistry_; }
  ReceiverCapabilityRegistry& receiverCapabilityRegistry() { return receiverCapabilityRegistry_; }
  DeviceTopologyRegistry& topologyRegistry() { return topologyRegistry_; }
  const ScreenZoomSessionState& screenZoomSession() const { return *zoomSession_; }
  // The window management runtime, when no window-session factory was given.
  WindowManagementSessions* windowManagement() { return windowManagement_; }
  // The cursor defaults store (pointer settings, snapping rules), opened at construction.
  platform::UserDefaults& cursorDefaults() { return *cursorDefaults_; }

  // The names of the objects built and the start steps run, in order.
  const std::vector<std::string>& startupTrace() const { return startupTrace_; }

  // ----- runtime control -----
  bool isRuntimeAllowed() const;
  bool isInputSessionActive() const;
  void refreshRuntime();
  void pollPermissions();
  void setEnabled(bool enabled);
  void setLaunchAtLogin(bool enabled);
  void scheduleHardwareWheelReconcile(double delay);

  // ----- configuration and frontmost application -----
  void applyConfiguration(std::optional<CorvaneConfiguration> configuration = std::nullopt,
                          std::optional<std::string> bundleID = std::nullopt, bool useFrontmost = true);
  std::optional<std::string> frontmostBundleID() const;

  // ----- devices -----
  void selectDevice(const std::optional<std::string>& deviceID);
  std::optional<LogicalDeviceID> logicalDeviceID(const std::string& deviceID) const;
  void stepHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step, const std::string& deviceID);
  // The cursor page's edits of the selected device.
  void setCursorSpeedEnabled(bool enabled);
  void setCursorAcceleration(double acceleration);
  void setCursorSensitivity(double sensitivity);
  void resetCursorSettings();
  void resetCursorSettingsOfSelection();
  void setHardwareDPIManagementEnabled(bool enabled);
  void setHardwareDPI(int64_t requested);
  void scheduleHardwareDPIReconcile(const std::string& deviceID, double delay);
  void handleDeviceControl(DeviceControlAction action, std::optional<DPIAdjustmentStep> step,
                           const std::optional<std::string>& deviceID);
  WheelInputDirection resolveHorizontalWheelDirection(const std::string& deviceID, WheelInputDirection raw) const;

  // ----- input observation -----
  static constexpr size_t kRawReportPreviewLimit = 48;
  // The logical device and endpoint of a device id (an endpoint of its own for a device that
  // sends input before it was discovered).
  std::pair<LogicalDeviceID, HIDEndpointID> resolveInputEndpoint(const std::string& deviceID);
  void handleStandardHIDValue(const std::string& deviceID, int64_t usagePage, int64_t usage,
                              std::optional<int64_t> reportID, int64_t value, double timestamp);
  void handleRawHIDReport(const std::string& deviceID, int64_t reportID, const std::vector<uint8_t>& bytes,
                          double timestamp);
  // A further endpoint's raw report, handled like the device's own.
  void handleAdditionalRawHIDReport(const std::string& deviceID, const HIDEndpointID& endpointID, int64_t reportID,
                                    const std::vector<uint8_t>& bytes, double timestamp);
  // Raw reports that serve as the device's wheel-tilt evidence.
  void handleIndependentVendorTiltEvidence(const std::string& deviceID, const HIDEndpointID& endpointID,
                                           int64_t reportID, const std::vector<uint8_t>& bytes, double timestamp);
  void handleVendorControlObservation(const std::string& deviceID, uint16_t controlID,
                                      std::optional<int64_t> pseudoButton, bool isDown, double timestamp);
  void handleVendorHorizontalWheelObservation(const std::string& deviceID, uint16_t featureID, int64_t delta,
                                              double timestamp);
  // Applies a step of the tilt evidence; verified tilts become controls with scroll mappings.
  void applyTiltEvidenceUpdate(const WheelTiltEvidenceUpdate& update, const std::string& deviceID);
  // Scroll-left and scroll-right mappings of the verified tilts in the global profile, where
  // the user has none.
  void addDefaultTiltMappings(const RegisteredPhysicalControl& left, const RegisteredPhysicalControl& right);
  WheelTiltEvidenceSession& wheelTiltEvidenceSession() { return wheelTiltEvidenceSession_; }
  // The one raw-report learning session; whoever begins it switches the monitor's learning
  // capture on, and its verdict switches the capture off again.
  RawHIDLearningSession& rawHIDLearningSession() { return rawHIDLearningSession_; }
  void handleHIDButtonEvent(const HIDDeviceMonitor::ButtonEvent& event);
  void setShadowObservation(bool enabled);
  InputNormalizer& inputNormalizer() { return inputNormalizer_; }
  PhysicalControlRegistry& physicalControlRegistry() { return physicalControlRegistry_; }

  // ----- interface feedback and calibration -----
  static constexpr double kExtendedControlFeedbackDuration = 0.18;
  void setInterfaceFeedbackScope(InterfaceFeedbackScope scope);
  InterfaceFeedbackScope interfaceFeedbackScope() const { return interfaceFeedbackScope_; }
  void beginThumbWheelCalibration(const std::string& deviceID);
  void endThumbWheelCalibration();
  // Highlights a control in the settings while it is used.
  void showExtendedControlFeedback(const PhysicalControlAddress& address, NormalizedInputPhase phase);
  void handleHIDWheelEvent(const HIDDeviceMonitor::WheelEvent& event);
  // The extra controls of a connected device, as the settings list them.
  std::vector<RegisteredPhysicalControl> extendedControls(const std::string& deviceID);

  // ----- per-device cursor -----
  static constexpr double kCursorReconcileAttemptTimes[] = {0, 0.25, 0.75, 1.5};
  static constexpr uint16_t kCursorResetKeyCode = 29;
  bool isCursorSpeedBypassActive() const { return isCursorSpeedBypassActive_; }
  void resetCursorSettingsToSystem(const std::vector<std::string>& deviceIDs);
  void scheduleCursorReconcile(const std::string& deviceID);
  void reconcileCursorState(const std::string& deviceID);
  void updateCursorSpeedBypass(platform::EventFlags flags);
  bool handleCursorResetKey(int64_t keyCode, platform::EventFlags flags);

  // ----- cursor snapping -----
  static constexpr double kDefaultsChangeDebounce = 0.1;
  // Built on first use.
  CursorSnappingController& cursorSnapping();
  // Starts snapping for the frontmost application with its rule, or stops it.
  void activateCursorSnapping();

  // ----- hardware wheel -----
  void reconcileHardwareWheel();
  // The wheel states captured before the program changed them, given back at shutdown.
  const std::map<std::string, HardwareWheelState>& hardwareWheelSnapshots() const { return hardwareWheelSnapshots_; }

  // ----- conflicting drivers -----
  void scanDriverConflicts();
  void quitConflictingDrivers();
  std::vector<std::string> launchAgentPathsToPause() const;
  std::vector<std::string> pausedLaunchAgentPaths() const;

  // ----- lifecycle -----
  // Stops the engines and the device monitor and starts giving back what the program changed on
  // the devices; the device sessions finish stopping and the restores end through the main
  // queue, so it must keep turning until hasFinishedTermination() (see shutDownAfterMainLoop).
  void prepareForTermination();
  bool isPreparingForTermination() const { return isPreparingForTermination_; }
  // After prepareForTermination: every wheel restore has ended (or its bound passed) and every
  // device session has stopped.
  bool hasFinishedTermination() const;
  void handleSleep();
  void handleWake();
  void handleScreenParametersChange();
  void handleSessionActivityChange(bool active);
  void updateTrackpadEngine();
  void setTrackpadFeaturePreference(TrackpadFeaturePreference preference);
  // The trackpad page's master switch: `enabled` or `disabled`, never `automatic`.
  void setTrackpadEnhancementsEnabled(bool enabled);

  // ----- profiles -----
  void selectGlobalProfile();
  // Selects the profile of that application, made (or enabled and renamed) by the store.
  void addApplicationProfile(const std::string& bundleIdentifier, const std::string& name);

  // ----- relaunch -----
  // Opens a new instance of the program at `applicationURL`; once it is open, `terminate` runs
  // on the main queue. When it cannot be opened this instance keeps running (and `failed` runs,
  // on the main queue).
  void relaunchApplication(const std::filesystem::path& applicationURL, std::function<void()> terminate,
                           std::function<void()> failed = {});

 private:
  void trace(std::string step) { startupTrace_.push_back(std::move(step)); }
  void readCursorSettings();
  CursorSettings readLegacyCursorSettings();
  void installCallbacks();
  void installSubscriptions();
  void publishTrackpadFeatureNotice();
  void runStartSequence();
  void startPermissionPolling();
  void configureCursorEngine();
  // Hands the engine's thumb-wheel demand, the application and the other maker's driver to
  // the HID monitor.
  void updateNativeThumbWheelReporting(const std::optional<std::string>& bundleID);
  std::function<void()> weakly(std::function<void(AppModel&)> body);

  // devices
  void handleDeviceDiscovered(const DeviceIdentity& identity);
  void handleConnectedDevicesChange(const std::vector<DeviceIdentity>& devices);
  // Compares the connected devices with the saved ones and records what each routes, in the
  // diagnostic log.
  void recordDeviceDiagnostics();
  void handleDeviceActivity(const std::string& deviceID);
  void handleReceiverInventory(const std::string& deviceID, const LogitechReceiverHIDPPSession::Inventory& inventory,
                               std::optional<uint8_t> pointingSlot);
  void handleReceiverOffline(const std::string& deviceID);
  void handleBatteryStates(const std::map<std::string, DeviceBatteryState>& states);
  void handleHardwareDPIStatuses(const std::map<std::string, HardwareDPIStatus>& statuses);
  void registerConnectedDevice(const DeviceIdentity& identity);
  void recordDeviceCapability(const LogicalDeviceID& device, DeviceCapabilityKind kind, CapabilityAccess access,
                              CapabilitySupport support, CapabilityState state);
  // The support and state recorded for a hardware DPI or wheel status that is not ready.
  template <class State>
  static std::pair<CapabilitySupport, CapabilityState> unreadyCapability(const HardwareFeatureStatus<State>& status) {
    using Status = HardwareFeatureStatus<State>;
    if (status.template is<typename Status::Unsupported>()) return {CapabilitySupport::unsupported, CapabilityState::unknown()};
    if (status.template is<typename Status::TransportRejected>())
      return {CapabilitySupport::unknown, CapabilityState::temporarilyUnavailable("transport-rejected")};
    if (status.template is<typename Status::RequestTimedOut>())
      return {CapabilitySupport::unknown, CapabilityState::temporarilyUnavailable("timeout")};
    if (status.template is<typename Status::ReadFailed>())
      return {CapabilitySupport::unknown, CapabilityState::temporarilyUnavailable("read-failed")};
    if (status.template is<typename Status::Disconnected>())
      return {CapabilitySupport::unknown, CapabilityState::blocked("disconnected")};
    return {CapabilitySupport::unknown, CapabilityState::unknown()};  // checking
  }
  CursorSettings deviceCursorSettings(const std::string& deviceID);
  HardwareDPISettings deviceHardwareDPISettings(const std::string& deviceID);
  void saveCursorSettings();
  void saveHardwareDPISettings();
  void ensureDeviceSelection();
  void ensureSelectedProfile();
  void reapplyReadyHardwareDPI();
  void reconcileHardwareDPI(const std::string& deviceID);
  void finishHardwareDPIWrite(bool succeeded, const std::string& deviceID, const Uuid& token,
                              const HardwareDPISettings& snapshot);
  void editSelectedCursorSettings(const std::function<CursorSettings(const CursorSettings&)>& edit);
  void storeHardwareDPISettings(const std::string& deviceID, const HardwareDPISettings& settings);
  void finishHardwareDPIStep(std::optional<HardwareDPIState> state, const std::string& deviceID, const Uuid& token);
  void publishHardwareDPIFailure(const std::string& deviceID, const std::string& reason);

  // configuration
  void handleConfigurationChange(const CorvaneConfiguration& configuration);
  void restoreRegisteredControls(const CorvaneConfiguration& configuration);
  void handleApplicationActivation(const std::optional<platform::RunningApplication>& application);
  void handleEngineStatus(const EventTapEngine::Status& status);
  void handleScreenZoomSession(const std::optional<ScreenZoomSessionSnapshot>& snapshot);

  // drivers
  void refreshDriverInterception();
  void finishQuittingConflictingDrivers(const std::vector<std::string>& stopped);
  void restoreDriverAgents();
  void restartAgentsLeftStopped();
  bool runLaunchctl(const std::vector<std::string>& arguments);
  std::string guiDomain() const;
  void storePausedLaunchAgents(const std::vector<std::string>& paths);

  void readLaunchAtLoginState();
  void handleHardwareWheelStatuses(const std::map<std::string, HardwareWheelStatus>& statuses);
  void finishHardwareWheelWrite(bool succeeded, const std::string& deviceID, const HardwareWheelTransitionPlan& plan,
                                uint64_t generation);
  // Keeps the wheel snapshots and write-in-flight marks of the given (connected) devices only.
  void pruneHardwareWheelState(const std::set<std::string>& connectedDeviceIDs);
  void restoreHardwareWheelSnapshots();
  void dispatchExtendedControl(const RegisteredPhysicalControl& control, const NormalizedInputEvent& event,
                               const std::optional<std::string>& hidDeviceID);
  void applyRawLearningUpdate(const RawHIDLearningUpdate& update);
  // Learning ended, verified or rejected: the monitor stops capturing raw reports for it.
  void endRawLearningCapture();
  RawHIDObservation rawObservation(const std::string& deviceID, const std::optional<HIDEndpointID>& endpointID,
                                   int64_t reportID, const std::vector<uint8_t>& bytes, double timestamp);
  void handleRawObservation(const std::string& deviceID, const RawHIDObservation& observation);
  void stopTrackpadEngine();
  // Saves the trackpad choice and publishes it when it changed.
  void storeTrackpadFeaturePreference(TrackpadFeaturePreference preference);

  // cursor
  void installModifierMonitors();
  bool wantsCustomCursor(const std::string& deviceID, const CursorSettings& settings) const;
  bool isConnected(const std::string& deviceID) const;
  void scheduleCursorReconcileAttempt(const std::string& deviceID, uint64_t generation, size_t attempt);
  void runCursorReconcileAttempt(const std::string& deviceID, uint64_t generation, size_t attempt);
  bool applyNativeCursor(const std::string& deviceID);
  void forEachConnectedDevice(const std::function<void(AppModel&, const std::string&)>& body);

  platform::Host& host_;
  Options options_;
  platform::Logger logger_;
  std::shared_ptr<AppModel*> self_;
  std::vector<std::string> startupTrace_;

  std::unique_ptr<ConfigStore> store_;
  std::unique_ptr<PermissionManager> permissions_;
  std::unique_ptr<HIDDeviceMonitor> hidMonitor_;
  std::unique_ptr<DiagnosticStore> diagnostics_;
  std::unique_ptr<EventTapDiagnosticsPort> engineDiagnostics_;
  // What the event tap engine asks of the macro recorder.
  std::unique_ptr<MacroCaptureState> macroCapture_;
  std::unique_ptr<BackgroundWindowClickThrough> backgroundClickThrough_;
  std::unique_ptr<EventTapBackgroundClickPort> backgroundClickPort_;
  std::unique_ptr<InputSessionActivity> inputSession_;
  std::shared_ptr<ScreenZoomSessionState> zoomSession_;
  // The pointer-target runtime behind both executors' context actions; it outlives the window
  // management runtime, which shares its own windows and snap registry.
  std::unique_ptr<AppModelPointerTargets> pointerTargets_;
  std::unique_ptr<ActionExecutor> executor_;
  std::unique_ptr<ExecutorActionPort> executorPort_;
  std::unique_ptr<EventTapWindowPort> windowSessions_;
  // The window management runtime behind `windowSessions_` when the model made it itself.
  WindowManagementSessions* windowManagement_ = nullptr;
  std::unique_ptr<EventTapEngine> engine_;
  std::unique_ptr<ActionExecutor> trackpadExecutor_;
  std::unique_ptr<TrackpadEnginePort> trackpadEngine_;
  std::unique_ptr<TrackpadPresencePort> trackpadPresence_;
  // The trackpad switch's stored choice: read once at start, written by the switch.
  std::unique_ptr<TrackpadFeaturePreferences> trackpadFeaturePreferences_;
  DeviceTopologyRegistry topologyRegistry_;
  PhysicalControlRegistry physicalControlRegistry_;
  InputNormalizer inputNormalizer_{512, static_cast<int>(kRawReportPreviewLimit)};
  RawHIDLearningSession rawHIDLearningSession_{RawHIDLearningPolicy(2, 0.03, 4)};
  WheelTiltEvidenceSession wheelTiltEvidenceSession_;
  CapabilityRegistry capabilityRegistry_;
  ReceiverCapabilityRegistry receiverCapabilityRegistry_;
  std::map<std::string, ReceiverID> receiverIDsByPointer_;
  std::map<std::string, HIDEndpointID> inputEndpointIDs_;
  std::map<std::string, LogicalDeviceID> logicalDeviceIDsByPointer_;
  std::unique_ptr<CursorEngine> cursorEngine_;
  std::unique_ptr<ScreenZoomHUDController> screenZoomHUD_;
  std::unique_ptr<MotionScrollFeedbackController> motionScrollFeedback_;
  // Held while a motion scroll runs: a latched one outlives its button, and the Escape that
  // ends it must not reach the desktop.
  Subscription motionScrollKeyClaim_;
  std::unique_ptr<LiveCursorSnappingAccessibility> cursorSnappingAccessibility_;
  std::unique_ptr<CursorSnappingMotion> cursorSnappingMotion_;
  std::unique_ptr<CursorSnappingController> cursorSnapping_;
  std::shared_ptr<platform::WorkItem> defaultsChangeDebounce_;

  std::vector<Subscription> cancellables_;
  std::unique_ptr<platform::Timer> permissionTimer_;
  std::shared_ptr<platform::WorkItem> driverInterceptionRefresh_;
  std::shared_ptr<platform::DispatchQueue> driverAgentQueue_;
  std::optional<std::string> currentApplicationBundleID_;
  std::optional<std::string> activeCursorDeviceID_;
  std::shared_ptr<platform::WorkItem> hardwareWheelReconcileWorkItem_;
  uint64_t hardwareWheelReconcileGeneration_ = 0;
  double hardwareWheelApplicationStableAfter_ = 0;
  HardwareDPIStateRetention hardwareDPIStateRetention_;
  std::map<std::string, std::shared_ptr<platform::WorkItem>> hardwareDPIApplyWorkItems_;
  std::map<std::string, Uuid> hardwareDPIWritesInFlight_;
  // The last DPI written per device and the state it was written over: the same value is not
  // written again until the device reports a new state (a device that answers success but keeps
  // its DPI would otherwise be written to without end).
  std::map<std::string, std::pair<int64_t, HardwareDPIState>> hardwareDPILastWrites_;
  std::map<std::string, uint64_t> cursorReconcileGenerations_;
  bool isPreparingForTermination_ = false;
  bool wheelRestoreInFlight_ = false;
  bool isCursorSpeedBypassActive_ = false;
  InterfaceFeedbackScope interfaceFeedbackScope_;
  std::optional<std::string> thumbWheelCalibrationDeviceID_;
  uint64_t thumbWheelCalibrationSequence_ = 0;
  uint64_t extendedControlFeedbackGeneration_ = 0;
  std::map<std::string, HardwareWheelState> hardwareWheelSnapshots_;
  std::set<std::string> hardwareWheelApplyInFlight_;
  std::optional<bool> reproducing_;
  std::unique_ptr<platform::LocalEventMonitor> cursorResetLocalMonitor_;
  std::unique_ptr<platform::LocalEventMonitor> cursorBypassLocalMonitor_;

  platform::UserDefaults* cursorDefaults_ = nullptr;
  std::unique_ptr<PerDeviceCursorSettings> cursorSettingsByDevice_;
  std::unique_ptr<PerDeviceHardwareDPISettings> hardwareDPISettingsByDevice_;
};

}  // namespace corvane
