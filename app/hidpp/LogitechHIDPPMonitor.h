#pragma once
// The HID++ 2.0 session with one directly attached Logitech HID interface: a request channel on
// its own serial queue (one request at a time, matched to its reply within 1.2 s), feature
// look-ups, the input-report dispatch, diverted controls reported as pseudo buttons, the hardware
// DPI and the battery. The HID device monitor creates it, sets the callbacks, starts it and stops
// it when the device goes away.
//
// Threads: requests run on `queue` and wait on a semaphore there, never on the main thread; the
// replies arrive with the input reports on the main queue. Callbacks run on the main queue.
// Queued work holds the session weakly and does nothing once it is gone or stopped.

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
#include <variant>
#include <vector>

#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/devices/LogitechHIDPPFeatures.h"
#include "core/devices/LogitechThumbWheelReportingLease.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "core/foundation/Published.h"
#include "platform/Hid.h"
#include "platform/Host.h"

namespace corvane {

class LogitechHIDPPMonitor final : public std::enable_shared_from_this<LogitechHIDPPMonitor> {
 public:
  enum class Mode { fullDevice, receiverProbe };

  // Why the latest request failed.
  struct RequestFailure {
    enum class Kind { transport, timedOut, protocolError, unavailableReport };
    Kind kind = Kind::timedOut;
    int32_t status = 0;  // the platform status of a refused write
    bool operator==(const RequestFailure&) const = default;
  };

  struct RequestOutcome {
    enum class Kind { reply, protocolError, failed };
    Kind kind = Kind::failed;
    std::vector<uint8_t> payload;  // reply: the bytes from index 4
    uint8_t errorCode = 0;         // protocolError: byte 5

    static RequestOutcome reply(std::vector<uint8_t> bytes) { return {Kind::reply, std::move(bytes), 0}; }
    static RequestOutcome protocolError(uint8_t code) { return {Kind::protocolError, {}, code}; }
    static RequestOutcome failed() { return {}; }
    bool isReply() const { return kind == Kind::reply; }
  };

  struct Control {
    uint16_t id = 0;
    uint16_t taskID = 0;
    uint16_t flags = 0;
    int pseudoButton = 0;
    std::string nameKey;
  };

  // Callbacks, set by the owner before start.
  std::function<void()> onReconfigurationRequested;
  std::function<void(int pseudoButton, bool pressed, const std::string& nameKey)> onControl;
  std::function<void(uint16_t controlID, int pseudoButton, bool pressed, const std::string& nameKey)> onObservedControl;
  std::function<void(const std::map<int, std::string>&)> onReady;
  std::function<void()> onConfigurationFinished;
  std::function<void(const HIDLifecycleDiagnostic&)> onConfigurationAttempt;
  std::function<void(const DeviceBatteryState&)> onBatteryState;
  std::function<void(const HardwareDPIStatus&)> onHardwareDPIStatus;
  std::function<void(const HardwareWheelStatus&)> onHardwareWheelStatus;
  // These two run synchronously on the main thread, inside the input-report path.
  std::function<void(WheelInputDirection)> onThumbWheelInput;
  std::function<void(WheelInputDirection)> onThumbWheelActivity;

  static constexpr double kReplyTimeout = 1.2;

  static std::shared_ptr<LogitechHIDPPMonitor> make(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                                                    LogitechHIDPPAddress address, Mode mode,
                                                    std::set<int> expectedSpecialButtons);
  ~LogitechHIDPPMonitor();
  LogitechHIDPPMonitor(const LogitechHIDPPMonitor&) = delete;
  LogitechHIDPPMonitor& operator=(const LogitechHIDPPMonitor&) = delete;

  // Owner's operations, from the main thread.
  void start();
  void stop(std::function<void()> completion = {});
  // Ends the session at once, without the restoring writes of a stop, for an owner that goes
  // without stopping it: work due now runs (its requests fail at once), later work is dropped,
  // the device is let go, and once this returns nothing of the session runs on its queue or
  // reaches the host from there.
  void abandon();
  void reconfigureControls();
  void setHardwareDPI(int64_t dpi, std::function<void(bool)> completion);
  void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                         std::function<void(std::optional<HardwareDPIState>)> completion);
  void scheduleBatteryRefresh(int attempt, double delay);
  void scheduleHardwareDPIStatusProbe(int attempt, double delay);
  void publishHardwareDPIStatus(const HardwareDPIStatus& status);
  void setInterfaceFeedbackEnabled(bool enabled);
  void setThumbWheelReporting(bool required, bool restoreDiversion);
  void toggleHardwareWheelMode();
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings, std::function<void(bool)> completion);
  void scheduleHardwareWheelStatusProbe(int attempt, double delay);
  void publishHardwareWheelStatus(const HardwareWheelStatus& status);
  // The body of applyHardwareWheelSettings, for work already running on the session queue. Never
  // run it through a sync from the main thread: its replies arrive through the main queue, so
  // every request would time out. At quit, use applyHardwareWheelSettings and stop with their
  // completions and let the run loop turn until they have run.
  bool writeHardwareWheelSettings(const HardwareWheelSettings& settings);

  // State, for the owner and tests.
  bool isRunning() const { return running_; }
  bool isStopping() const { return stopping_; }
  platform::DispatchQueue& queue() { return *queue_; }
  bool hasLongHIDPPOutputReport() const { return hasLongReport_; }
  bool hasShortHIDPPOutputReport() const { return hasShortReport_; }
  int64_t outputReportLength() const { return outputReportLength_; }
  int64_t reportBufferLength() const { return reportBufferLength_; }
  std::optional<RequestFailure> lastRequestFailure() const;
  std::set<int> expectedSpecialButtons() const;
  std::map<uint16_t, Control> controls() const;
  std::set<uint16_t> pressedControls() const;

  // The request channel (queue only: these block the calling queue while they wait).
  RequestOutcome sendRequest(uint8_t featureIndex, uint8_t function, const std::vector<uint8_t>& parameters);
  std::optional<uint8_t> lookUpFeatureIndexByte(uint16_t featureID);
  static bool replyMatches(std::span<const uint8_t> report, const LogitechHIDPPAddress& address, uint8_t featureIndex,
                           uint8_t functionByte);
  // The status of the latest failed request (transport, time-out, anything else).
  template <class Status>
  Status failureStatus() const;

  // The input path (main thread); public so that a test or fuzz target can feed raw reports.
  void handleInputReport(const std::vector<uint8_t>& report);

 private:
  struct InputContext;

  LogitechHIDPPMonitor(platform::Host& host, std::shared_ptr<platform::HidDevice> device, LogitechHIDPPAddress address,
                       Mode mode, std::set<int> expectedSpecialButtons);

  void discoverOutputReports();
  void open();
  void registerInputReports();
  void tearDown();
  void restoreDeviceReporting();
  void reopenAfterTransportFailure();
  bool offerToPendingRequest(const std::vector<uint8_t>& report);
  bool isAddressedToSession(const std::vector<uint8_t>& report) const;
  std::optional<LogitechHIDPPAddress> address() const;
  void postToMain(std::function<void(LogitechHIDPPMonitor&)> work);
  void onQueue(double delay, std::function<void(LogitechHIDPPMonitor&)> work);

  // Controls.
  void configureControls();
  void finishControlConfiguration(bool discoverySucceeded, const std::set<int>& candidates);
  void reconfigureControlsOnQueue();
  void handleDivertedControls(const std::vector<uint8_t>& report);
  void postReleases(const std::vector<Control>& released, bool observed);

  // Thumb wheel and SmartShift.
  struct SmartShiftResolution {
    enum class Kind { found, absent, failed };
    Kind kind = Kind::failed;
    LogitechSmartShiftFeature feature = {};
  };
  void detectThumbWheel();
  void applyThumbWheelReporting(bool required, bool restoreDiversion);
  void reconcileThumbWheelReporting();
  void handleThumbWheelRotation(const std::vector<uint8_t>& report);
  SmartShiftResolution resolveSmartShiftFeature();
  std::optional<HardwareWheelState> readWheelStatus(const LogitechSmartShiftFeature& feature);
  void probeHardwareWheelStatus(int attempt);
  void toggleHardwareWheelModeOnQueue();
  bool writeAndVerifyWheel(std::optional<HardwareWheelMode> mode, std::optional<bool> smartShiftEnabled,
                           std::optional<int64_t> threshold);

  // DPI and battery.
  struct DPIRead {
    enum class Kind { ready, unsupported, failed };
    Kind kind = Kind::failed;
    HardwareDPIState state = {};
  };
  DPIRead readHardwareDPIState();
  void probeHardwareDPIStatus(int attempt);
  bool writeHardwareDPI(int64_t dpi);
  struct BatteryRead {
    enum class Kind { state, unsupported, failed };
    Kind kind = Kind::failed;
    DeviceBatteryState state = DeviceBatteryState::readFailed();
  };
  BatteryRead readBattery();
  void probeBattery(int attempt);
  void publishBatteryState(const DeviceBatteryState& state);
  void handleBatteryNotification(const std::vector<uint8_t>& report);

  platform::Host& host_;
  platform::Logger logger_;
  std::shared_ptr<platform::HidDevice> device_;
  Mode mode_;
  std::shared_ptr<platform::DispatchQueue> queue_;

  mutable std::mutex requestLock_;
  mutable std::mutex pendingLock_;
  mutable std::mutex addressLock_;
  mutable std::mutex controlLock_;
  mutable std::mutex featureLock_;
  mutable std::mutex stateLock_;

  // Output report capabilities, set once at creation.
  int64_t reportBufferLength_ = 64;
  int64_t outputReportLength_ = 0;
  std::set<uint32_t> outputReportIDs_;
  bool hasShortReport_ = false;
  bool hasLongReport_ = false;
  // The missing long report is said once: every probe and retry would say it again.
  std::atomic<bool> reportedMissingLongReport_ = false;

  // The outstanding request (pendingLock_).
  std::function<bool(std::span<const uint8_t>)> pendingMatcher_;
  std::optional<std::vector<uint8_t>> pendingResponse_;
  std::shared_ptr<platform::Semaphore> pendingSemaphore_;
  std::optional<RequestFailure> lastRequestFailure_;  // stateLock_

  std::optional<LogitechHIDPPAddress> deviceAddress_;  // addressLock_

  // controlLock_
  std::optional<uint8_t> featureIndex_;
  std::optional<uint8_t> wirelessStatusFeatureIndex_;
  std::map<uint16_t, Control> controls_;
  std::set<uint16_t> pressedControls_;
  std::set<int> expectedSpecialButtons_;

  // Queue only.
  std::map<uint16_t, uint16_t> originalReporting_;
  int configureAttempt_ = 0;
  bool configurationInProgress_ = false;
  std::optional<uint8_t> hardwareDPIFeatureIndex_;

  // featureLock_: written on the queue, read by the input path.
  std::optional<LogitechBatteryFeature> batteryFeature_;

  // Thumb wheel: the index and direction are written on the queue and read by the input path
  // (featureLock_); the recovery fields under interfaceFeedbackLock_.
  std::optional<uint8_t> thumbWheelFeatureIndex_;
  WheelInputDirection thumbWheelPositiveDirection_ = WheelInputDirection::horizontalLeft;
  bool nativeThumbWheelReportingRequired_ = false;  // queue
  bool restoreThumbWheelDiversion_ = false;         // queue
  LogitechThumbWheelReportingLease thumbWheelReportingLease_;  // queue
  mutable std::mutex interfaceFeedbackLock_;
  double lastThumbWheelReportingRequest_ = -std::numeric_limits<double>::infinity();
  bool thumbWheelReportingRecoveryEnabled_ = false;
  std::optional<LogitechSmartShiftFeature> smartShiftFeature_;  // queue

  std::atomic<bool> interfaceFeedbackEnabled_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> didOpenDevice_{false};  // main thread, and the queue when it reopens
  std::vector<std::function<void()>> stopCompletions_;  // main thread
  std::shared_ptr<InputContext> inputContext_;           // main thread
  Subscription inputSubscription_;                       // main thread
};

template <class Status>
Status LogitechHIDPPMonitor::failureStatus() const {
  const auto failure = lastRequestFailure();
  if (!failure) return Status::readFailed();
  switch (failure->kind) {
    case RequestFailure::Kind::transport: return Status::transportRejected();
    case RequestFailure::Kind::timedOut: return Status::requestTimedOut();
    default: return Status::readFailed();
  }
}

}  // namespace corvane
