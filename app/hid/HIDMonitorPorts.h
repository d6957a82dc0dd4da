#pragma once
// What the HID device monitor needs from its neighbours, as narrow interfaces: the HID++
// sessions (built elsewhere and wired by the application), the native pointer controller of
// the system bridge and the diagnostic store. Each is called on the main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/hidpp/LogitechReceiverHIDPPSession.h"
#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/controls/RawHIDProbe.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/HardwareDPI.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/diagnostics/DiagnosticSummaries.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "app/nativebridge/NativePointerController.h"
#include "core/vocabulary/DPIAdjustmentStep.h"
#include "platform/Hid.h"

namespace corvane {

struct DeviceIdentity;

// One HID++ session, direct (the mouse's own interface) or through a receiver. Completions and
// handlers run on the main queue, never inside the call. A receiver session addresses the slot
// the monitor associated with the mouse (`setAssociatedSlot`); its slot requests fail while
// there is none. Operations that only one kind has do nothing on the other.
class HIDPPSessionPort {
 public:
  using Inventory = LogitechReceiverHIDPPSession::Inventory;
  using ReceiverSlotProbe = LogitechReceiverHIDPPSession::ReceiverSlotProbe;
  using BatteryObservation = LogitechReceiverHIDPPSession::BatteryObservation;
  using HorizontalWheelCapability = LogitechReceiverHIDPPSession::HorizontalWheelCapability;
  using HorizontalWheelObservation = LogitechReceiverHIDPPSession::HorizontalWheelObservation;
  using ReprogrammableControlsCapability = LogitechReceiverHIDPPSession::ReprogrammableControlsCapability;
  using ReprogrammableControlObservation = LogitechReceiverHIDPPSession::ReprogrammableControlObservation;
  using Failure = LogitechReceiverHIDPPSession::Failure;
  using ReceiverIdentity = LogitechReceiverHIDPPSession::ReceiverIdentity;

  virtual ~HIDPPSessionPort() = default;
  virtual HIDLifecycleDiagnostic::SessionKind kind() const = 0;
  virtual void start() = 0;
  // Ends the session; the completion runs once its I/O has stopped.
  virtual void stop(std::function<void()> completion) = 0;
  // Ends the session at once, without restoring the device, when the monitor goes without a
  // stop: nothing of it runs or reaches the host afterwards.
  virtual void abandon() = 0;
  virtual bool isRunning() const = 0;
  virtual void setInterfaceFeedbackEnabled(bool enabled) = 0;
  // A receiver session: the receiver it talks to, read from its endpoint; nothing known for a
  // direct one.
  virtual ReceiverIdentity receiverIdentity() const { return {}; }

  struct Handlers {
    // Direct sessions.
    std::function<void(const std::map<int, std::string>& namesByPseudoButton)> onReady;
    std::function<void(int pseudoButton, bool isDown, const std::string& nameKey)> onControl;
    std::function<void(uint16_t controlID, int pseudoButton, bool isDown, const std::string& nameKey)>
        onObservedControl;
    std::function<void(WheelInputDirection)> onThumbWheelInput;
    std::function<void(WheelInputDirection)> onThumbWheelActivity;
    std::function<void(const DeviceBatteryState&)> onBatteryState;
    std::function<void(const HardwareWheelStatus&)> onHardwareWheelStatus;
    std::function<void(const HardwareDPIStatus&)> onHardwareDPIStatus;
    // One attempt to configure the diverted controls ended; `onConfigurationFinished` follows
    // the attempt that ends a round.
    std::function<void(const HIDLifecycleDiagnostic&)> onConfigurationAttempt;
    std::function<void()> onConfigurationFinished;
    // The device asked to be configured again (it reconnected or was reset).
    std::function<void()> onReconfigurationRequested;

    // Receiver sessions: every report names the slot it is about.
    std::function<void(const Inventory&)> onInventory;
    std::function<void(const ReceiverSlotProbe&)> onReceiverSlotProbe;
    std::function<void(const BatteryObservation&)> onBattery;
    std::function<void(const HorizontalWheelCapability&)> onHorizontalWheelCapability;
    std::function<void(const HorizontalWheelObservation&)> onHorizontalWheel;
    std::function<void(const ReprogrammableControlsCapability&)> onReprogrammableControlsCapability;
    std::function<void(const ReprogrammableControlObservation&)> onReprogrammableControl;
    std::function<void(uint8_t slot, const HardwareWheelStatus&)> onSlotHardwareWheelStatus;
    std::function<void(uint8_t slot, const HardwareDPIStatus&)> onSlotHardwareDPIStatus;
    std::function<void(const std::vector<uint8_t>&)> onUnsolicitedLongReport;
    std::function<void(uint8_t slot, const HIDLifecycleDiagnostic&)> onControlConfigurationAttempt;
    std::function<void(uint8_t slot)> onControlConfigurationFinished;
    std::function<void(uint8_t slot)> onSlotReconfigurationRequested;
    std::function<void(Failure, std::optional<uint8_t> slot)> onFailure;
  };
  virtual void setHandlers(Handlers handlers) = 0;

  // One attempt to divert and configure the device's extra controls (a receiver: of the
  // associated slot; reset configures it again from scratch).
  virtual void configureControls(bool reset) = 0;
  // Receiver sessions: the slot that is the mouse, a fresh inventory, and the associated slot's
  // thumb wheel and wireless status notifications.
  virtual void setAssociatedSlot(std::optional<uint8_t> slot) = 0;
  virtual void requestInventoryRefresh() = 0;
  virtual void configureHorizontalWheel() = 0;
  // Whether the thumb wheel reports natively instead of being diverted.
  virtual void setNativeThumbWheelReporting(bool required, bool restoreDiversion) = 0;

  // Wheel mode and DPI; statuses come back through the handlers.
  virtual void refreshHardwareWheelStatus() = 0;
  virtual void probeHardwareWheelStatus() = 0;
  virtual void refreshHardwareDPIStatus() = 0;
  virtual void applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                          std::function<void(bool succeeded)> completion) = 0;
  virtual void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                                 std::function<void(std::optional<HardwareDPIState>)> completion) = 0;
  // Writes an absolute DPI; the completion says whether the device took it. A session that
  // cannot write one says no.
  virtual void setHardwareDPI(int64_t /*dpi*/, std::function<void(bool succeeded)> completion) {
    if (completion) completion(false);
  }
};

class HIDPPSessionFactory {
 public:
  virtual ~HIDPPSessionFactory() = default;
  virtual std::shared_ptr<HIDPPSessionPort> makeDirectSession(const std::shared_ptr<platform::HidDevice>& device,
                                                              const DeviceIdentity& identity) = 0;
  virtual std::shared_ptr<HIDPPSessionPort> makeReceiverSession(const std::shared_ptr<platform::HidDevice>& endpoint,
                                                                const DeviceIdentity& identity) = 0;
};

// The result of every native pointer read and write, as the bridge reports it.
using NativePointerProperties = NBNativePointerProperties;

struct NativePointerMatch {
  int32_t vendorID = 0;
  int32_t productID = 0;
  uint32_t locationID = 0;
  bool matchLocation = false;
};

class NativePointerController {
 public:
  virtual ~NativePointerController() = default;
  // Whether a service was found.
  virtual bool read(const NativePointerMatch& match, NativePointerProperties& properties) = 0;
  // Whether both requested writes succeeded; the properties hold the values read back after.
  virtual bool write(const NativePointerMatch& match, bool writeResolution, double resolution, double acceleration,
                     bool writeAcceleration, NativePointerProperties& properties) = 0;
};

class NativePointerBridge {
 public:
  virtual ~NativePointerBridge() = default;
  virtual std::unique_ptr<NativePointerController> createController() = 0;
};

// The diagnostic store, as far as the monitor writes to it.
class HIDDiagnosticsPort {
 public:
  virtual ~HIDDiagnosticsPort() = default;
  virtual void deviceConnected(const std::string& deviceID, std::optional<int64_t> vendorID,
                               std::optional<int64_t> productID, const std::string& transport,
                               const std::set<int64_t>& reportedButtons, bool reportsVerticalWheel,
                               bool reportsHorizontalWheel) = 0;
  virtual void deviceDisconnected(const std::string& deviceID) = 0;
  virtual void record(DiagnosticSeverity severity, DiagnosticStage stage, DiagnosticCode code,
                      const std::optional<std::string>& deviceID, const std::optional<DiagnosticEventDetail>& detail) = 0;
  virtual void setBatteryCapabilitySupported(const std::string& deviceID) = 0;
  virtual void observeButton(const std::string& deviceID, int64_t button, DiagnosticObservationSource source,
                             DiagnosticInputSource inputSource, DiagnosticInputPhase phase) = 0;
  virtual void observeWheelDirection(const std::string& deviceID, DiagnosticWheelDirection direction) = 0;
  virtual void setHardwareWheelCapability(DiagnosticHardwareWheelCapability capability,
                                          const std::string& deviceID) = 0;
  // A reproduction capture is running and the store can write.
  virtual bool isReproducing() const = 0;
  // One high-frequency "HID_INPUT_OBSERVED" event of the running capture.
  virtual void recordInputObservation(const std::string& deviceID, const DiagnosticEventDetail& detail) = 0;
  // The raw HID probe's snapshot, begun and finished with the diagnostic capture.
  virtual void beginRawHIDProbe() = 0;
  virtual void updateRawHIDProbeInventory(std::vector<RawHIDProbeEndpointInventory> endpoints) = 0;
  virtual void appendRawHIDProbeRecord(const RawHIDProbeRecord& record) = 0;
  virtual void finishRawHIDProbe() = 0;
};

}  // namespace corvane
