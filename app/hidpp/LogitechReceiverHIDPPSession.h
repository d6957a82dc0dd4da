#pragma once
// The HID++ session with one Logitech receiver endpoint and, through it, the devices paired to
// its slots 1-6: register reads of the receiver (short reports to the receiver itself), the
// inventory of paired slots with its diagnostic probes, and one shared HIDPPDevice per verified
// slot (long reports addressed to the slot) for its controls, thumb wheel, wheel, DPI and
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

#include "app/hidpp/HIDPPDevice.h"
#include "app/hidpp/HIDPPSessionLifecycle.h"
#include "app/hidpp/HIDPPTransport.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HardwareDPI.h"
#include "core/devices/LogitechHIDPP.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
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
  // The failure whose raw value is exactly `raw`; none for any other text.
  static std::optional<Failure> failureFromRaw(const std::string& raw);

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

  using ReprogrammableControl = HIDPPDivertedControl;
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

  bool isRunning() const { return lifecycle_.isRunning(); }
  bool isStopping() const { return lifecycle_.isStopping(); }
  platform::DispatchQueue& queue() { return lifecycle_.queue(); }
  HIDPPTransport& transport() { return lifecycle_.transport(); }
  const ReceiverIdentity& receiverIdentity() const { return receiverIdentity_; }
  int64_t reportBufferLength() const { return lifecycle_.transport().reportBufferLength(); }
  std::set<uint8_t> verifiedSlots() const;
  std::set<int> expectedSpecialButtons() const;

  // Register reads of the receiver itself (queue only: these block the calling queue while they
  // wait). A pairing-register read takes at most two parameter bytes.
  HIDPPReply readShortRegister(uint8_t subID, uint8_t reg);
  HIDPPReply readPairingRegister(uint8_t reg, uint8_t subRegister, const std::vector<uint8_t>& parameters);
  static std::vector<uint8_t> pairingRegisterRequest(uint8_t subRegister, const std::vector<uint8_t>& parameters);
  static bool shortRegisterReplyMatches(std::span<const uint8_t> report, uint8_t subID, uint8_t reg);
  static bool pairingRegisterReplyMatches(std::span<const uint8_t> report, uint8_t reg, uint8_t subRegister);

 private:
  LogitechReceiverHIDPPSession(platform::Host& host, std::shared_ptr<platform::HidDevice> device,
                               std::set<int> expectedSpecialButtons);

  bool refreshCancelled() const { return lifecycle_.cancelled(); }
  void handleInputReport(const std::vector<uint8_t>& report);
  void postToMain(std::function<void(LogitechReceiverHIDPPSession&)> work);
  void onQueue(double delay, std::function<void(LogitechReceiverHIDPPSession&)> work);
  // Runs `work` on the queue with the slot's device, while it is still the slot's: an inventory
  // refresh or a stop replaces or drops it, and work for the old one is dropped with it.
  using SlotWork = std::function<void(LogitechReceiverHIDPPSession&, const std::shared_ptr<HIDPPDevice>&)>;
  void onSlot(uint8_t slot, SlotWork work);
  void onDevice(const std::shared_ptr<HIDPPDevice>& device, double delay, SlotWork work);
  std::shared_ptr<HIDPPDevice> slotDevice(uint8_t slot) const;
  bool isCurrent(const std::shared_ptr<HIDPPDevice>& device) const;
  static uint8_t slotOf(const HIDPPDevice& device);
  void reportFailure(Failure failure, std::optional<uint8_t> slot);

  // Inventory.
  void scheduleInventoryRefresh(double delay);
  void refreshInventory();
  void forgetSlots();
  std::vector<SlotIdentity> probeUnifyingSlots(const HIDPPReply& first);
  std::vector<SlotIdentity> probeBoltSlots();
  HIDPPReply probedRead(std::optional<uint8_t> slot, ReceiverSlotProbe::Stage stage, uint8_t subRegister,
                        const std::vector<uint8_t>& parameters);
  void publishSlotProbe(const HIDPPReply& result, std::optional<uint8_t> slot, ReceiverSlotProbe::Stage stage,
                        const std::vector<uint8_t>& request);
  void postProbe(ReceiverSlotProbe probe);
  std::optional<std::pair<uint8_t, std::string>> readDeviceName(uint8_t slot);
  void discoverBattery(const std::shared_ptr<HIDPPDevice>& device);

  // Slot features.
  void controlsAttempt(const std::shared_ptr<HIDPPDevice>& device);
  void postObservations(uint8_t slot, const std::vector<HIDPPDevice::ControlEdge>& edges);

  platform::Host& host_;
  platform::Logger logger_;
  ReceiverIdentity receiverIdentity_;
  HIDPPSessionLifecycle lifecycle_;

  mutable std::mutex stateLock_;
  std::set<int> expectedSpecialButtons_;  // stateLock_: grows on the queue with the controls found
  // The devices of the slots the latest inventory verified (stateLock_: replaced on the queue,
  // read by the input path).
  std::map<uint8_t, std::shared_ptr<HIDPPDevice>> devices_;

  // Queue only.
  bool inventoryRefreshScheduled_ = false;
  std::optional<uint8_t> nativeThumbWheelSlot_;
  bool restoreThumbWheelDiversion_ = false;

};

}  // namespace corvane
