#pragma once
// The HID++ session with one Logitech receiver endpoint and, through it, the devices paired to
// its slots 1-6: register reads of the receiver (short reports), feature requests to the slots
// (long reports), the inventory of paired slots with its diagnostic probes, and each slot's
// battery. The HID device monitor creates one per receiver endpoint, sets the callbacks, starts
// it and stops it when the endpoint goes away.
//
// Threads: requests run on `queue` and wait there (0.75 s at most), never on the main thread;
// input reports and every callback arrive on the main queue. Queued work holds the session
// weakly.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/devices/LogitechHIDPPFeatures.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "core/foundation/Published.h"
#include "platform/Hid.h"
#include "platform/Host.h"

namespace corvane {

class LogitechReceiverHIDPPSession final : public std::enable_shared_from_this<LogitechReceiverHIDPPSession> {
 public:
  enum class Failure {
    receiverNotVerified,
    slotNotFound,
    logicalDeviceOffline,
    featureNotSupported,
    featureDiscoveryTimeout,
    requestTimeout,
    malformedResponse,
    endpointUnavailable,
  };
  static std::string rawValue(Failure failure);

  struct ReceiverIdentity {
    std::optional<int64_t> vendorID;
    std::optional<int64_t> productID;
    std::optional<std::string> hardwareIdentifier;
    bool operator==(const ReceiverIdentity&) const = default;
  };

  struct SlotIdentity {
    uint8_t slot = 0;
    std::optional<uint16_t> wpid;
    std::optional<uint8_t> deviceType;
    std::optional<bool> isOnline;
    std::optional<std::string> serialNumber;
    std::optional<std::string> receiverName;
    std::optional<uint8_t> deviceNameFeatureIndex;
    std::optional<std::string> logicalDeviceName;
    // "B5 pairing WPID=4082 type=2 online ...": for the owner's diagnostic log.
    std::string diagnosticDescription() const;
    bool operator==(const SlotIdentity&) const = default;
  };

  struct Inventory {
    ReceiverIdentity receiver;
    std::vector<SlotIdentity> slots;
    bool operator==(const Inventory&) const = default;
  };

  struct ReceiverSlotProbe {
    enum class Stage {
      receiverConnectionState, pairingInfo, extendedPairingInfo, pairingName, boltPairingInfo, boltPairingName
    };
    enum class Outcome { request, response, success, empty, malformed, timeout, rejected, unavailable };
    std::optional<uint8_t> slot;
    Stage stage = Stage::receiverConnectionState;
    Outcome outcome = Outcome::request;
    std::vector<uint8_t> request;
    std::optional<std::vector<uint8_t>> response;
    std::optional<uint8_t> protocolError;

    static std::string rawValue(Stage stage);
    static std::string rawValue(Outcome outcome);
    bool operator==(const ReceiverSlotProbe&) const = default;
  };

  struct BatteryObservation {
    uint8_t slot = 0;
    uint16_t featureID = 0;
    uint8_t featureIndex = 0;
    std::vector<uint8_t> rawStatus;
    DeviceBatteryState state = DeviceBatteryState::reading();
    bool operator==(const BatteryObservation&) const = default;
  };

  struct HorizontalWheelCapability {
    uint8_t slot = 0;
    uint8_t featureIndex = 0;
    WheelInputDirection positiveDirection = WheelInputDirection::horizontalLeft;
    bool operator==(const HorizontalWheelCapability&) const = default;
  };
  struct HorizontalWheelObservation {
    uint8_t slot = 0;
    uint8_t featureIndex = 0;
    int16_t rawRotation = 0;
    WheelInputDirection direction = WheelInputDirection::horizontalLeft;
    bool operator==(const HorizontalWheelObservation&) const = default;
  };

  struct ReprogrammableControl {
    uint16_t controlID = 0;
    uint16_t taskID = 0;
    uint16_t flags = 0;
    int pseudoButton = 0;
    std::string nameKey;
    bool operator==(const ReprogrammableControl&) const = default;
  };
  struct ReprogrammableControlsCapability {
    uint8_t slot = 0;
    uint8_t featureIndex = 0;
    std::vector<ReprogrammableControl> controls;
    std::set<int> expectedButtons;
    bool operator==(const ReprogrammableControlsCapability&) const = default;
  };
  struct ReprogrammableControlObservation {
    uint8_t slot = 0;
    uint8_t featureIndex = 0;
    ReprogrammableControl control;
    bool isDown = false;
    bool operator==(const ReprogrammableControlObservation&) const = default;
  };

  // What every request answers.
  struct RequestResult {
    enum class Kind { payload, protocolError, unavailable, timedOut };
    Kind kind = Kind::unavailable;
    std::vector<uint8_t> payload;
    uint8_t errorCode = 0;
    bool isPayload() const { return kind == Kind::payload; }
  };

  struct FeatureLookup {
    enum class Kind { found, absent, timedOut, unavailable };
    Kind kind = Kind::unavailable;
    uint8_t index = 0;
  };

  static constexpr double kReplyTimeout = 0.75;

  // Callbacks, set by the owner before start; all run on the main queue.
  std::function<void(uint8_t slot)> onReconfigurationRequested;
  std::function<void(const Inventory&)> onInventory;
  std::function<void(const BatteryObservation&)> onBattery;
  std::function<void(const ReceiverSlotProbe&)> onReceiverSlotProbe;
  std::function<void(const std::vector<uint8_t>&)> onUnsolicitedLongReport;
  std::function<void(Failure, std::optional<uint8_t> slot)> onFailure;
  std::function<void(const ReprogrammableControlsCapability&)> onReprogrammableControlsCapability;
  std::function<void(const ReprogrammableControlObservation&)> onReprogrammableControl;
  std::function<void(uint8_t slot)> onControlConfigurationFinished;
  std::function<void(uint8_t slot, const HIDLifecycleDiagnostic&)> onControlConfigurationAttempt;
  std::function<void(uint8_t slot, const HardwareWheelStatus&)> onHardwareWheelStatus;
  std::function<void(const HorizontalWheelCapability&)> onHorizontalWheelCapability;
  std::function<void(const HorizontalWheelObservation&)> onHorizontalWheel;
  std::function<void(uint8_t slot, const HardwareDPIStatus&)> onHardwareDPIStatus;

  static std::shared_ptr<LogitechReceiverHIDPPSession> make(platform::Host& host,
                                                            std::shared_ptr<platform::HidDevice> device,
                                                            std::set<int> expectedSpecialButtons);
  ~LogitechReceiverHIDPPSession();
  LogitechReceiverHIDPPSession(const LogitechReceiverHIDPPSession&) = delete;
  LogitechReceiverHIDPPSession& operator=(const LogitechReceiverHIDPPSession&) = delete;

  // Owner's operations, from the main thread.
  void start();
  void stop(std::function<void()> completion = {});
  // Ends the session at once, without the restoring writes of a stop, for an owner that goes
  // without stopping it: work due now runs (its requests fail at once), later work is dropped,
  // the endpoint is let go, and once this returns nothing of the session runs on its queue or
  // reaches the host from there.
  void abandon();
  void requestInventoryRefresh(double delay);
  void discoverWirelessDeviceStatus(uint8_t slot);
  // Diverts the slot's gesture and SmartShift buttons (reset: configure again from scratch).
  void configureReprogrammableControls(uint8_t slot, bool reset);
  // A slot's thumb wheel, and which slot's thumb wheel must report natively (none: no slot).
  void configureHorizontalWheel(uint8_t slot);
  void setNativeThumbWheelReporting(std::optional<uint8_t> slot, bool restoreDiversion);
  // A slot's wheel mode, SmartShift and DPI.
  void toggleHardwareWheelMode(uint8_t slot);
  void probeHardwareWheelStatus(uint8_t slot);
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings, uint8_t slot, std::function<void(bool)> completion);
  void refreshHardwareDPIStatus(uint8_t slot);
  void setHardwareDPI(int64_t dpi, uint8_t slot, std::function<void(bool)> completion);
  void adjustHardwareDPI(uint8_t slot, HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                         std::function<void(std::optional<HardwareDPIState>)> completion);
  void publishHardwareWheelStatus(const HardwareWheelStatus& status, uint8_t slot);
  void publishHardwareDPIStatus(const HardwareDPIStatus& status, uint8_t slot);
  // The body of applyHardwareWheelSettings, for work already running on the session queue. Never
  // run it through a sync from the main thread: its replies arrive through the main queue, so
  // every request would time out. At quit, use applyHardwareWheelSettings and stop with their
  // completions and let the run loop turn until they have run.
  bool writeHardwareWheelSettings(const HardwareWheelSettings& settings, uint8_t slot);

  bool isRunning() const { return running_; }
  bool isStopping() const { return stopping_; }
  platform::DispatchQueue& queue() { return *queue_; }
  const ReceiverIdentity& receiverIdentity() const { return receiverIdentity_; }
  int64_t reportBufferLength() const { return reportBufferLength_; }
  std::set<uint8_t> verifiedSlots() const;
  std::set<int> expectedSpecialButtons() const;

  // The request channel (queue only: these block the calling queue while they wait).
  RequestResult sendRequest(uint8_t reportID, const std::vector<uint8_t>& request,
                            std::function<bool(std::span<const uint8_t>)> matcher);
  FeatureLookup featureIndex(uint16_t featureID, uint8_t slot);
  RequestResult featureRequest(uint8_t slot, uint8_t featureIndex, uint8_t function,
                               const std::vector<uint8_t>& parameters = {});
  RequestResult readShortRegister(uint8_t subID, uint8_t reg);
  RequestResult readPairingRegister(uint8_t reg, uint8_t subRegister, const std::vector<uint8_t>& parameters);
  static std::vector<uint8_t> pairingRegisterRequest(uint8_t subRegister, const std::vector<uint8_t>& parameters);
  std::optional<std::vector<uint8_t>> lastRequestResponse() const;

  static bool shortRegisterReplyMatches(std::span<const uint8_t> report, uint8_t subID, uint8_t reg);
  static bool pairingRegisterReplyMatches(std::span<const uint8_t> report, uint8_t reg, uint8_t subRegister);

  // The input path (main thread); public so that a test or fuzz target can feed raw reports.
  void handleInputReport(const std::vector<uint8_t>& report);

 private:
  struct InputContext;

  LogitechReceiverHIDPPSession(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                               std::set<int> expectedSpecialButtons);

  void postToMain(std::function<void(LogitechReceiverHIDPPSession&)> work);
  // Main thread: lets go of the endpoint's input and of the session's hold on itself.
  void tearDown();
  void onQueue(double delay, std::function<void(LogitechReceiverHIDPPSession&)> work);
  void reportFailure(Failure failure, std::optional<uint8_t> slot);
  bool refreshCancelled() const { return !running_ || stopping_; }

  // Inventory.
  void scheduleInventoryRefresh(double delay);
  void refreshInventory();
  std::vector<SlotIdentity> probeUnifyingSlots(const RequestResult& first);
  std::vector<SlotIdentity> probeBoltSlots();
  RequestResult probedRead(std::optional<uint8_t> slot, ReceiverSlotProbe::Stage stage, uint8_t subRegister,
                           const std::vector<uint8_t>& parameters);
  void publishSlotProbe(const RequestResult& result, std::optional<uint8_t> slot, ReceiverSlotProbe::Stage stage,
                        const std::vector<uint8_t>& request);
  void postProbe(ReceiverSlotProbe probe);
  std::optional<std::pair<uint8_t, std::string>> readDeviceName(uint8_t slot);

  // Slot controls.
  struct ControlSubscription {
    uint8_t featureIndex = 0;
    std::map<uint16_t, ReprogrammableControl> controls;
  };
  void controlDiscoveryAttempt(uint8_t slot, int attempt, uint64_t generation);
  void finishControlConfigurationAttempt(uint8_t slot, int attempt, uint64_t generation, bool succeeded,
                                         bool retryAllowed);
  void installControlSubscription(uint8_t slot, uint8_t featureIndex, const std::vector<ReprogrammableControl>& controls);
  std::optional<std::vector<ReprogrammableControlObservation>> controlObservations(const std::vector<uint8_t>& report);
  void releaseHeldControls(std::optional<uint8_t> onlySlot);
  void restoreControlReporting();
  void postObservations(std::vector<ReprogrammableControlObservation> observations);

  // Thumb wheel.
  struct HorizontalWheelSubscription {
    uint8_t featureIndex = 0;
    WheelInputDirection positiveDirection = WheelInputDirection::horizontalLeft;
  };
  void nativeReportingStep(uint8_t slot, bool required);
  void releaseThumbWheelLeases();
  bool handleThumbWheelNotification(const std::vector<uint8_t>& report);

  // Wheel and DPI.
  template <class Value>
  struct SlotRead {
    std::optional<Value> value;
    HardwareWheelStatus wheelFailure = HardwareWheelStatus::readFailed();
    HardwareDPIStatus dpiFailure = HardwareDPIStatus::readFailed();
  };
  SlotRead<LogitechSmartShiftFeature> smartShiftFeature(uint8_t slot);
  SlotRead<HardwareWheelState> readWheelState(uint8_t slot);
  bool writeWheel(uint8_t slot, std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                  std::optional<int64_t> threshold);
  SlotRead<HardwareDPIState> readDPIState(uint8_t slot);
  void refreshDPIOnQueue(uint8_t slot);
  bool setDPIOnQueue(int64_t dpi, uint8_t slot);

  // Battery.
  void discoverBattery(uint8_t slot);
  std::optional<LogitechBatteryFeature> batterySubscription(uint8_t slot) const;

  platform::Host& host_;
  platform::Logger logger_;
  std::shared_ptr<platform::HidDevice> device_;
  std::set<int> expectedSpecialButtons_;  // stateLock_: grows on the queue with the controls found
  ReceiverIdentity receiverIdentity_;
  std::shared_ptr<platform::DispatchQueue> queue_;

  mutable std::mutex requestLock_;
  mutable std::mutex pendingLock_;
  mutable std::mutex subscriptionLock_;
  mutable std::mutex stateLock_;

  int64_t reportBufferLength_ = 64;
  int64_t outputReportLength_ = 0;
  std::set<uint32_t> outputReportIDs_;

  // pendingLock_
  std::function<bool(std::span<const uint8_t>)> pendingMatcher_;
  std::optional<std::vector<uint8_t>> pendingResponse_;
  std::shared_ptr<platform::Semaphore> pendingSemaphore_;
  std::optional<std::vector<uint8_t>> lastRequestResponse_;  // stateLock_

  // subscriptionLock_: read by the input path.
  std::map<uint8_t, uint8_t> wirelessStatusSubscriptions_;
  std::map<uint8_t, LogitechBatteryFeature> batterySubscriptions_;

  std::map<uint8_t, ControlSubscription> controlSubscriptions_;    // subscriptionLock_
  std::map<uint8_t, std::set<uint16_t>> pressedControls_;           // subscriptionLock_
  std::map<uint8_t, std::map<uint16_t, uint16_t>> originalReporting_;  // queue
  std::map<uint8_t, uint8_t> originalFeatureIndices_;                  // queue
  std::set<uint8_t> configuringSlots_;                                 // queue
  std::map<uint8_t, std::set<int>> expectedButtons_;                   // queue
  bool restoringAtStop_ = false;                                       // queue
  std::map<uint8_t, LogitechSmartShiftFeature> smartShiftFeatures_;           // queue
  std::map<uint8_t, HorizontalWheelSubscription> horizontalWheelSubscriptions_;  // subscriptionLock_
  std::optional<uint8_t> thumbWheelReportingRecoverySlot_;                        // subscriptionLock_
  double lastThumbWheelReportingRecovery_ = -std::numeric_limits<double>::infinity();  // subscriptionLock_
  std::optional<uint8_t> nativeThumbWheelSlot_;                                   // queue
  bool restoreThumbWheelDiversion_ = false;                                       // queue
  std::map<uint8_t, LogitechThumbWheelReportingLease> thumbWheelReportingLeases_;  // queue
  std::map<uint8_t, uint8_t> hardwareDPIFeatureIndices_;               // queue

  // Queue only, except verifiedSlots_ (stateLock_) which tests and the owner read.
  bool inventoryRefreshScheduled_ = false;
  std::set<uint8_t> verifiedSlots_;
  uint64_t configurationGeneration_ = 0;

  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> abandoned_{false};
  bool didOpenDevice_ = false;                           // main thread
  std::vector<std::function<void()>> stopCompletions_;  // main thread
  std::shared_ptr<InputContext> inputContext_;           // main thread
  Subscription inputSubscription_;                       // main thread
};

}  // namespace corvane
