#pragma once
// What the HID device monitor needs from its neighbours, as narrow interfaces: the HID++
// sessions (built elsewhere and wired by the application), the native pointer controller of
// the system bridge and the diagnostic store. Each is called on the main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/config/HardwareWheelSettings.h"
#include "core/devices/DPIAdjustmentStep.h"
#include "core/devices/DeviceBatteryState.h"
#include "core/devices/HIDControlRecovery.h"
#include "core/devices/HardwareDPI.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/diagnostics/HIDLifecycleDiagnostic.h"
#include "app/nativebridge/NativePointerController.h"
#include "platform/Hid.h"

namespace corvane {

struct DeviceIdentity;

// One HID++ session, direct (the mouse's own interface) or through a receiver. Completions run
// on the main queue, never inside the call.
class HIDPPSessionPort {
 public:
  virtual ~HIDPPSessionPort() = default;
  virtual HIDLifecycleDiagnostic::SessionKind kind() const = 0;
  virtual void start() = 0;
  // Ends the session; the completion runs once its I/O has stopped.
  virtual void stop(std::function<void()> completion) = 0;
  virtual bool isRunning() const = 0;
  virtual void setInterfaceFeedbackEnabled(bool enabled) = 0;

  struct Handlers {
    // An attempt to configure the diverted controls ended.
    std::function<void(bool discoverySucceeded, const std::set<int64_t>& expected, const std::set<int64_t>& configured)>
        onConfigurationFinished;
    std::function<void(const DeviceBatteryState&)> onBatteryState;
    std::function<void(const HardwareWheelStatus&)> onHardwareWheelStatus;
    std::function<void(const HardwareDPIStatus&)> onHardwareDPIStatus;
    // The device asked to be configured again (it reconnected or was reset).
    std::function<void()> onReconfigurationRequested;
    // A receiver session's inventory: one candidate per paired slot.
    std::function<void(const std::vector<ReceiverPointingAssociation::Candidate>&)> onReceiverInventory;
  };
  virtual void setHandlers(Handlers handlers) = 0;
  // One attempt to divert and configure the device's extra controls.
  virtual void configureControls() = 0;
  virtual void applyHardwareWheelSettings(const HardwareWheelSettings& settings,
                                          std::function<void(bool succeeded)> completion) = 0;
  virtual void adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                                 std::function<void(std::optional<HardwareDPIState>)> completion) = 0;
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
};

}  // namespace corvane
