#pragma once
// The one watcher of pointing devices: it runs a HID manager on the main queue, gives every
// physical device one identity however many collections it exposes, decodes buttons, wheels,
// AC Pan and batteries from per-device value queues, forwards raw reports, keeps the native
// pointer settings, recovers after sleep and owns the HID++ sessions. The owner (the
// application model, and through it the event tap engine) hears through the callbacks and the
// published state below. Main thread only; no locks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/hid/BluetoothBatteryReader.h"
#include "app/hid/GenericRawHIDEndpointObserver.h"
#include "app/hid/HIDControlRecoveryCoordinator.h"
#include "app/hid/HIDMonitorPorts.h"
#include "app/hid/HIDSessionRetirement.h"
#include "app/hid/HardwareWheelSheetMonitor.h"
#include "core/config/DeviceIdentity.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/controls/CapturePolicies.h"
#include "core/devices/DeviceBatteryRegistry.h"
#include "core/devices/HIDWakeRecovery.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "core/foundation/Published.h"
#include "core/input/CursorSettings.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "platform/Hid.h"
#include "platform/Host.h"
#include "platform/Timer.h"

namespace corvane {

class DiagnosticStore;
class LogitechReceiverEndpointObserver;
class RawHIDProbe;
class RawHIDProbeManager;

enum class NativeCursorStatus { pending, systemDefault, applied, unavailable, restoreFailed, disconnected };

struct InterfaceFeedbackScope {
  uint8_t rawValue = 0;
  static constexpr uint8_t buttons = 1;
  static constexpr uint8_t wheel = 2;
  bool contains(uint8_t member) const { return (rawValue & member) != 0; }
  bool isEmpty() const { return rawValue == 0; }
  bool operator==(const InterfaceFeedbackScope&) const = default;
};

// The one raw source whose reports serve as a device's wheel-tilt evidence: a further HID
// endpoint of the device, or the unsolicited reports of its receiver session.
struct IndependentRawIngress {
  enum class Kind { generic, receiverSession };
  Kind kind = Kind::generic;
  HIDEndpointID endpointID;

  static IndependentRawIngress generic(HIDEndpointID id) { return {Kind::generic, std::move(id)}; }
  static IndependentRawIngress receiverSession(HIDEndpointID id) { return {Kind::receiverSession, std::move(id)}; }
  std::string description() const {
    return (kind == Kind::generic ? "generic endpoint=" : "receiver-fallback endpoint=") + endpointID.rawValue;
  }
  bool operator==(const IndependentRawIngress&) const = default;
};

// The hardware wheel statuses it publishes (`hardwareWheelStatuses`) and their probe are what
// the settings pages' hardware wheel views use of it (HardwareWheelSheetMonitor).
class HIDDeviceMonitor final : public HardwareWheelSheetMonitor {
 public:
  struct ButtonEvent {
    std::string deviceID;
    int64_t button = 0;
    bool isDown = false;
    double timestamp = 0;
    std::optional<std::string> specialNameKey;
    bool operator==(const ButtonEvent&) const = default;
  };
  struct WheelEvent {
    std::string deviceID;
    WheelInputDirection rawDirection = WheelInputDirection::verticalUp;
    WheelInputDirection direction = WheelInputDirection::verticalUp;
    double timestamp = 0;
    bool operator==(const WheelEvent&) const = default;
  };

  // Log lines kept in diagnosticLogEntries.
  static constexpr size_t kLogCapacity = 250;
  static constexpr size_t kDiscoveryDiagnosticKeyLimit = 128;
  static constexpr double kBatteryRefreshInterval = 300;
  static constexpr double kWheelFeedbackClearDelay = 0.18;
  static constexpr double kPointerActivityInterval = 0.2;

  HIDDeviceMonitor(platform::Host& host, std::vector<DeviceIdentity> initialDevices, HIDWakeRecovery wakeRecovery);
  ~HIDDeviceMonitor();
  HIDDeviceMonitor(const HIDDeviceMonitor&) = delete;
  HIDDeviceMonitor& operator=(const HIDDeviceMonitor&) = delete;

  // Published state.
  Published<std::vector<DeviceIdentity>> connectedDevices;
  Published<std::set<std::string>> observedHorizontalWheelDeviceIDs;
  Published<std::optional<ButtonEvent>> lastButtonEvent;
  Published<std::optional<WheelEvent>> lastWheelEvent;
  Published<std::optional<WheelInputDirection>> activeWheelDirection;
  Published<bool> isOpen{false};
  Published<std::map<std::string, NativeCursorStatus>> nativeCursorStatuses;
  Published<std::map<std::string, DeviceBatteryState>> batteryStates;
  // hardwareWheelStatuses: of HardwareWheelSheetMonitor.
  Published<std::map<std::string, HardwareDPIStatus>> hardwareDPIStatuses;
  Published<std::vector<std::string>> diagnosticLogEntries;

  // Wiring, set by the owner before start. Without a session factory the monitor runs the real
  // HID++ sessions; without a pointer bridge it uses the native bridge's controller.
  HIDDiagnosticsPort* diagnostics = nullptr;
  HIDPPSessionFactory* sessionFactory = nullptr;
  NativePointerBridge* nativePointerBridge = nullptr;
  // Points `diagnostics` at the application's diagnostic store (which must outlive the monitor).
  void useDiagnosticStore(DiagnosticStore& store);
  // The HID service to watch instead of the host's (a second back-end, or a test's).
  platform::HidService* hidService = nullptr;
  // Where the raw HID probe of a diagnostic capture finds its devices (by default the HID
  // service above).
  std::function<std::unique_ptr<RawHIDProbeManager>()> rawHIDProbeManagerFactory;

  // Callbacks (all optional, called on the main thread).
  std::function<void(const DeviceIdentity&)> onDeviceDiscovered;
  std::function<std::optional<std::map<int64_t, std::string>>(const std::string&)> savedSpecialButtonKeys;
  std::function<void(const ButtonEvent&)> onButtonEvent;
  std::function<void(const ButtonEvent&)> onButtonSourceEvent;
  std::function<void(const WheelEvent&)> onWheelEvent;
  std::function<WheelInputDirection(const std::string&, WheelInputDirection)> horizontalWheelDirectionTransform;
  std::function<void(const std::string&)> onDeviceActivity;
  std::function<void(const std::string&, int64_t usagePage, int64_t usage, std::optional<int64_t> reportID,
                     int64_t value, double timestamp)>
      onStandardHIDValue;
  std::function<void(const std::string&, int64_t reportID, const std::vector<uint8_t>&, double timestamp)> onRawHIDReport;
  // A device's receiver session was dropped; the receiver's identity as `receiverIdentityText`.
  std::function<void(const std::string&, const std::string& receiverIdentity)> onLogitechReceiverOffline;
  // Raw reports of a further endpoint of the device, and those that serve as its wheel-tilt
  // evidence (one independent source per device).
  std::function<void(const std::string&, const HIDEndpointID&, int64_t reportID, const std::vector<uint8_t>&,
                     double timestamp)>
      onAdditionalRawHIDReport;
  std::function<void(const std::string&, const HIDEndpointID&, int64_t reportID, const std::vector<uint8_t>&,
                     double timestamp)>
      onIndependentVendorTiltEvidenceReport;
  // Diverted HID++ controls and thumb-wheel steps as the sessions observe them.
  std::function<void(const std::string&, uint16_t controlID, std::optional<int64_t> pseudoButton, bool isDown,
                     double timestamp)>
      onVendorControlObservation;
  std::function<void(const std::string&, uint16_t featureID, int64_t delta, double timestamp)>
      onVendorHorizontalWheelObservation;
  std::function<void(const std::string&, const HIDPPSessionPort::Inventory&, std::optional<uint8_t> slot)>
      onLogitechReceiverInventory;

  // Flags the owner sets, then calls updateInputReportCallbackRegistration().
  bool runtimeWheelObservationEnabled = false;
  bool rawHIDLearningCaptureEnabled = false;
  ExtendedInputCaptureRequirements extendedInputCaptureRequirements;

  void startMonitoring();
  void stopMonitoring();
  void setInterfaceFeedbackScope(InterfaceFeedbackScope scope);
  void updateInputReportCallbackRegistration();
  void setDiagnosticCaptureEnabled(bool enabled);

  // Native pointer resolution and acceleration. The mode is the caller's: only the sensitivity
  // and the acceleration are written.
  bool applyNativeCursorSettings(const std::string& deviceID, bool enabled, CursorMode mode, double sensitivity,
                                 double acceleration);
  bool restoreNativeCursor(const std::string& deviceID);
  void restoreAllNativeCursors();
  // Destroys the native pointer controller, when one is held, so that the next read or write
  // creates a fresh one.
  void destroyNativePointerController();

  // Sleep and wake.
  void prepareForSleep();
  void handleWake();

  // Hardware DPI through the device's HID++ session; the completion always runs.
  void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step, const std::string& deviceID,
                         std::function<void(std::optional<HardwareDPIState>)> completion);

  // Writes an absolute DPI through the device's HID++ session (direct, or its receiver slot).
  // False, without calling the completion, when the device has no session to write through.
  bool setHardwareDPI(const std::string& deviceID, int64_t dpi, std::function<void(bool)> completion);

  // Sessions told to stop whose stop has not completed yet (their queues still talk to devices).
  bool hasStoppingSessions() const { return !sessionRetirement_.isEmpty(); }

  // Writes saved wheel settings back through each device's session without blocking the main
  // queue; `finished` runs once, with each device's result, when all have answered or
  // `bound` seconds have passed (a device that has not answered by then counts as failed).
  static constexpr double kQuitRestoreBound = 2.0;
  void restoreHardwareWheelSettings(const std::map<std::string, HardwareWheelSettings>& settingsByDevice,
                                    std::function<void(std::map<std::string, bool>)> finished,
                                    double bound = kQuitRestoreBound);

  // Wheel mode and DPI of a device, read again through its session; a device without one (or a
  // receiver mouse without an associated slot) is unsupported.
  void refreshHardwareWheelStatus(const std::string& deviceID);
  void probeHardwareWheelStatus(const std::string& deviceID) override;
  void refreshHardwareDPIStatus(const std::string& deviceID);
  // The devices whose thumb wheel must report natively; applied to every session now and once
  // more shortly after. Without a flag the current restore flag stays.
  static constexpr double kThumbWheelReportingFollowUp = 0.75;
  void setNativeThumbWheelReporting(const std::set<std::string>& deviceIDs, const std::optional<std::string>& context,
                                    std::optional<bool> restoreDiversion);
  const std::set<std::string>& nativeThumbWheelDeviceIDs() const { return nativeThumbWheelDeviceIDs_; }
  const std::optional<std::string>& nativeThumbWheelContext() const { return nativeThumbWheelContext_; }
  void scheduleThumbWheelReportingRefresh();

  // Re-reads the batteries of every connected device.
  void refreshBatteryStates();
  void recordButtonUsage(const std::string& deviceID, int64_t usage, const std::optional<std::string>& specialNameKey);
  void log(const std::string& message);
  // Announces the connected devices to the diagnostic store again (after its data was cleared).
  void reportDeviceSummaries();
  // Compares the connected devices with those saved in the configuration.
  void recordDeviceConfigurationDiagnostics(int64_t modelDeviceCount, const std::vector<DeviceIdentity>& savedIdentities);
  // Wheel activity that another engine attributes to a device.
  void showWheelActivityFeedback(const std::string& deviceID, WheelInputDirection direction);
  void recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase phase, const std::optional<std::string>& deviceID,
                                 const std::function<void(HIDLifecycleDiagnostic&)>& values = {});

  // Read access for tests and diagnostics.
  static DeviceIdentity makeDeviceIdentity(const platform::HidDevice& device,
                                           const std::optional<std::set<int64_t>>& reportedButtonUsages = {});
  static std::vector<platform::HidMatching> pointingDeviceMatching();
  // "vid=0x046D pid=0xC52B hardware-id=…", "unknown" for what the receiver did not tell.
  static std::string receiverIdentityText(const LogitechReceiverHIDPPSession::ReceiverIdentity& receiver);
  static std::vector<platform::HidMatching> inputValueMatching(bool all, bool wheels, bool buttons);
  const std::vector<platform::HidMatching>& currentValueMatching() const { return inputValueQueueMatching_; }
  size_t trackedCollectionCount() const { return deviceIDs_.size(); }
  bool isRawHIDProbeRunning() const;
  const GenericRawHIDEndpointObserver* rawEndpointObserver() const { return genericRawEndpointObserver_.get(); }
  std::shared_ptr<platform::HidDevice> deviceRef(const std::string& deviceID) const;
  bool hasNativeCursorSnapshot(const std::string& deviceID) const { return nativeCursorSnapshots_.contains(deviceID); }
  std::shared_ptr<HIDPPSessionPort> session(const std::string& deviceID) const;
  // The session that answers wheel and DPI requests for a device: its direct session, or its
  // receiver session once a slot is associated.
  std::shared_ptr<HIDPPSessionPort> hardwareSession(const std::string& deviceID) const;
  const HIDWakeRecovery& wakeRecovery() const { return wakeRecovery_; }
  bool hasManager() const { return manager_ != nullptr; }
  const HIDControlRecovery* controlRecovery(const std::string& deviceID) const;
  // The receiver slot a mouse behind a receiver is bound to.
  std::optional<uint8_t> receiverSlot(const std::string& deviceID) const;
  bool hasReceiverGestureControl(const std::string& deviceID) const {
    return receiverGestureControlDeviceIDs_.contains(deviceID);
  }

 private:
  struct HIDElementCatalog {
    std::set<int64_t> reportedButtonUsages;
    bool hasHorizontalWheel = false;
    bool hasVerticalWheel = false;
    std::vector<platform::HidElement> batteryPercentElements;
    std::vector<platform::HidElement> batteryChargingElements;
    std::vector<platform::HidElement> pointerElements;
    GenericRawHIDEndpointObserver::InputOwnership ownership;
  };
  // One unknown-button decision already recorded for the diagnostic store.
  struct DiscoveryDiagnosticKey {
    std::string deviceID;
    int64_t usage = 0;
    bool deferred = false;
    auto operator<=>(const DiscoveryDiagnosticKey&) const = default;
    bool operator==(const DiscoveryDiagnosticKey&) const = default;
  };
  struct NativeCursorSnapshot {
    DeviceIdentity identity;
    double resolution = 0;
    double acceleration = 0;
  };
  struct SessionEntry {
    std::shared_ptr<HIDPPSessionPort> session;
    uint64_t transportHandle = 0;
  };
  // The session handlers and the receiver association live with the handlers' own file.
  friend struct HIDSessionHandlerSet;

  static HIDElementCatalog makeElementCatalog(const platform::HidDevice& device);
  void handleCollectionMatched(const std::shared_ptr<platform::HidDevice>& device);
  void handleCollectionRemoved(const std::shared_ptr<platform::HidDevice>& device);
  std::shared_ptr<platform::HidDevice> preferredBluetoothCollection(const std::set<uint64_t>& handles) const;
  void removeDeviceIfBluetoothServiceGone(const std::string& deviceID);
  platform::HidService& hidServiceInUse() const;
  void deviceConnected(const std::shared_ptr<platform::HidDevice>& device, const std::string& deviceID);
  void deviceDisconnected(const std::string& deviceID);
  void openInputValueQueue(const std::shared_ptr<platform::HidDevice>& device);
  void drainInputValueQueue(uint64_t handle, const std::shared_ptr<platform::HidValueQueue>& queue);
  void stopInputValueQueues();
  void refreshInputValueMatching();
  void handleInputValue(uint64_t handle, const platform::HidValue& value);
  void handleStandardBatteryPercentage(int64_t value, const platform::HidElement& element, const std::string& deviceID);
  void handleStandardChargingState(int64_t value, const std::string& deviceID);
  void handleButtonValue(int64_t usage, bool isDown, const std::string& deviceID);
  void handleWheelValue(int64_t usagePage, int64_t usage, int64_t value, const std::string& deviceID);
  void markHorizontalWheelObserved(const std::string& deviceID);
  void publishWheelObservation(const std::string& deviceID, WheelInputDirection raw, WheelInputDirection direction);
  void publishWheelActivity(const std::string& deviceID, WheelInputDirection raw, WheelInputDirection direction,
                            double timestamp);
  bool isButtonDiscoveryDeferred(int64_t usage, const std::string& deviceID);
  void updatePointerActivityTimer();
  void pollPointerActivity();
  void stopPointerActivityTracking();
  void forwardRawInputReport(platform::HidDevice& device, const platform::HidInputReport& report);
  bool rawCaptureWanted() const;
  void updateGenericRawEndpointObservation();
  void handleGenericRawReport(const GenericRawHIDEndpointObserver::Report& report);
  GenericRawHIDEndpointObserver& genericRawEndpointObserver();
  RawHIDProbe& rawHIDProbe();
  void stopRawHIDProbe();
  void notifyControlRecoveryOfPress(int64_t usage, const std::string& deviceID);
  bool isReceiverGestureFallback(int64_t usage, const std::string& deviceID) const;
  void readStandardBattery(const std::string& deviceID, int64_t generation, int attempt,
                           const std::shared_ptr<platform::HidDevice>& expected);
  void retryBatteryRead(const std::string& deviceID, int64_t generation, int attempt,
                        const std::shared_ptr<platform::HidDevice>& expected, DeviceBatterySource source);
  void publishBatteryState(const std::string& deviceID, int64_t generation, const DeviceBatteryState& state,
                           DeviceBatterySource source);
  void scheduleBatteryReadTimeout(const std::string& deviceID, int64_t generation);
  void publishBatteryStates();
  void connectLogitechSession(const std::shared_ptr<platform::HidDevice>& device, const DeviceIdentity& identity);
  void installSessionHandlers(const std::shared_ptr<HIDPPSessionPort>& session, const DeviceIdentity& identity,
                              int64_t connectionGeneration);
  void runReceiverAttempt(const std::string& deviceID, const std::weak_ptr<HIDPPSessionPort>& session);
  bool claimIndependentRawIngress(const IndependentRawIngress& ingress, const std::string& deviceID);
  void applyThumbWheelReportingToSessions();
  // The bounded wait for the receiver interface of a mouse behind a USB receiver.
  void scheduleReceiverAssociation(const std::string& deviceID);
  void associationRetryFired(const std::string& deviceID, const std::weak_ptr<platform::HidDevice>& device);
  // Pending receiver restarts and association waits, with their counts (all devices, or one).
  void cancelReceiverRecoveryWork(const std::optional<std::string>& deviceID = std::nullopt);
  void setHardwareWheelStatus(const std::string& deviceID, const HardwareWheelStatus& status);
  void setHardwareDPIStatus(const std::string& deviceID, const HardwareDPIStatus& status);
  void startReceiverEndpointObserver();
  void handleReceiverEndpointRemoved(uint64_t handle);
  std::set<std::string> wakeRecoveryDeviceIDs() const;
  void cancelControlRecovery(const std::string& deviceID);
  void cancelControlRecoveries();
  // Standard buttons are watched while some control recovery waits for a press.
  void recomputeRecoveryButtonObservation();
  void retireSession(const std::string& deviceID, SessionEntry entry);
  // After a retirement has completed: sessions again for the devices on that transport.
  void reconnectRetiredTransport(uint64_t handle);
  // Removes the device's session (telling the owner when a receiver's goes) and retires it.
  void dropSession(const std::string& deviceID);
  // Drops the device's receiver session and retires it, so that the retirement's completion
  // starts a fresh one; nothing unless that very session still runs for a connected device whose
  // receiver interface is still there, and nothing while the system sleeps.
  void restartReceiverSession(const std::string& deviceID, const std::shared_ptr<HIDPPSessionPort>& session);
  std::shared_ptr<platform::HidDevice> findReceiverEndpoint(const platform::HidDevice& device,
                                                            const DeviceIdentity& identity) const;
  std::optional<DeviceIdentity> connectedIdentity(const std::string& deviceID) const;
  void setNativeCursorStatus(const std::string& deviceID, NativeCursorStatus status);
  bool nativeAttemptPair(const std::function<bool(NativePointerController&)>& attempt);
  bool writeNativeValues(const NativePointerMatch& match, double resolution, double acceleration,
                         NativePointerProperties& properties);
  bool extendedObservation() const;
  bool multiDeviceObservation() const;
  double uptime() const;

  platform::Host& host_;
  platform::Logger logger_;
  BluetoothBatteryReader bluetoothBatteryReader_;
  std::map<std::string, Uuid> bluetoothPeripheralIdentifiers_;
  std::unique_ptr<platform::HidManager> manager_;
  // The receivers' HID++ interfaces as they come and go; made on the first start.
  std::unique_ptr<LogitechReceiverEndpointObserver> receiverEndpointObserver_;
  std::unique_ptr<GenericRawHIDEndpointObserver> genericRawEndpointObserver_;
  std::unique_ptr<RawHIDProbe> rawHIDProbe_;
  std::map<uint64_t, std::shared_ptr<platform::HidValueQueue>> inputValueQueues_;
  std::vector<platform::HidMatching> inputValueQueueMatching_;
  std::map<uint64_t, std::string> deviceIDs_;
  std::map<uint64_t, std::map<uint32_t, int64_t>> lastElementValues_;
  std::map<uint64_t, std::shared_ptr<platform::HidDevice>> collections_;
  // The Logitech Bluetooth collections and the registry service each belongs to.
  std::map<uint64_t, std::shared_ptr<platform::HidDevice>> bluetoothCollections_;
  HIDBluetoothCollectionAliases bluetoothCollectionAliases_;
  std::map<std::string, std::set<uint64_t>> deviceHashesByIdentity_;
  std::map<std::string, std::shared_ptr<platform::HidDevice>> deviceRefs_;
  std::map<std::string, HIDElementCatalog> elementCatalogs_;
  std::map<std::string, SessionEntry> sessions_;
  std::map<std::string, uint8_t> receiverPointingSlots_;
  std::set<std::string> receiverGestureControlDeviceIDs_;
  std::map<std::string, IndependentRawIngress> independentRawIngresses_;
  // The collection handle that carried each device's last session: a new one clears the
  // receiver recovery count.
  std::map<std::string, uint64_t> transportHandles_;
  std::map<std::string, int> receiverRecoveryFailureCounts_;
  std::map<std::string, std::shared_ptr<platform::WorkItem>> receiverRecoveryWorkItems_;
  std::map<std::string, int> receiverAssociationFailureCounts_;
  std::map<std::string, std::shared_ptr<platform::WorkItem>> receiverAssociationWorkItems_;
  std::set<std::string> nativeThumbWheelDeviceIDs_;
  std::optional<std::string> nativeThumbWheelContext_;
  bool restoreThumbWheelDiversion_ = false;
  std::shared_ptr<platform::WorkItem> thumbWheelReportingRefresh_;
  std::map<std::string, std::unique_ptr<HIDControlRecoveryCoordinator>> controlRecoveries_;
  HIDSessionRetirement sessionRetirement_;
  HIDWakeRecovery wakeRecovery_;
  std::shared_ptr<platform::WorkItem> wakeRecoveryWorkItem_;
  uint64_t diagnosticManagerGeneration_ = 0;
  std::set<DiscoveryDiagnosticKey> discoveryDiagnosticKeys_;
  bool discoveryDiagnosticLimitReported_ = false;
  std::map<std::string, std::set<int64_t>> observedStandardButtons_;
  std::unique_ptr<NativePointerController> nativePointerController_;
  std::map<std::string, NativeCursorSnapshot> nativeCursorSnapshots_;
  DeviceBatteryRegistry batteryRegistry_;
  std::map<std::string, bool> standardChargingStates_;
  std::unique_ptr<platform::Timer> batteryRefreshTimer_;
  std::unique_ptr<platform::Timer> wheelFeedbackClearTimer_;
  std::unique_ptr<platform::Timer> pointerActivityTimer_;
  std::map<std::string, uint64_t> lastPointerTimestamps_;
  InterfaceFeedbackScope interfaceFeedbackScope_;
  std::unique_ptr<HIDPPSessionFactory> defaultSessionFactory_;
  std::unique_ptr<NativePointerBridge> defaultNativePointerBridge_;
  std::unique_ptr<HIDDiagnosticsPort> storeDiagnostics_;
  bool diagnosticCaptureEnabled_ = false;
  bool recoveryButtonObservationEnabled_ = false;
  bool rawReportCallbackRegistered_ = false;
  // Lets delayed work find out that the monitor has gone.
  std::shared_ptr<HIDDeviceMonitor*> self_;
};

}  // namespace corvane
