#pragma once
// The monitor's diagnostic and native pointer ports over the application's own pieces: the
// diagnostic store, and the native bridge's pointer controller over a HID event system client.

#include <functional>
#include <memory>

#include "app/hid/HIDMonitorPorts.h"

namespace corvane {

class DiagnosticStore;
class NBHIDEventSystemClient;

namespace platform {
class Host;
}

class DiagnosticStoreHIDDiagnostics final : public HIDDiagnosticsPort {
 public:
  explicit DiagnosticStoreHIDDiagnostics(DiagnosticStore& store) : store_(store) {}
  void deviceConnected(const std::string& deviceID, std::optional<int64_t> vendorID, std::optional<int64_t> productID,
                       const std::string& transport, const std::set<int64_t>& reportedButtons,
                       bool reportsVerticalWheel, bool reportsHorizontalWheel) override;
  void deviceDisconnected(const std::string& deviceID) override;
  void record(DiagnosticSeverity severity, DiagnosticStage stage, DiagnosticCode code,
              const std::optional<std::string>& deviceID, const std::optional<DiagnosticEventDetail>& detail) override;
  void setBatteryCapabilitySupported(const std::string& deviceID) override;
  void observeButton(const std::string& deviceID, int64_t button, DiagnosticObservationSource source,
                     DiagnosticInputSource inputSource, DiagnosticInputPhase phase) override;
  void observeWheelDirection(const std::string& deviceID, DiagnosticWheelDirection direction) override;
  void setHardwareWheelCapability(DiagnosticHardwareWheelCapability capability, const std::string& deviceID) override;
  bool isReproducing() const override;
  void recordInputObservation(const std::string& deviceID, const DiagnosticEventDetail& detail) override;
  void beginRawHIDProbe() override;
  void updateRawHIDProbeInventory(std::vector<RawHIDProbeEndpointInventory> endpoints) override;
  void appendRawHIDProbeRecord(const RawHIDProbeRecord& record) override;
  void finishRawHIDProbe() override;

 private:
  DiagnosticStore& store_;
};

// Each controller gets its client from `clientProvider`; without one (or when it gives none) no
// controller is made and the native settings count as unavailable.
class NativeBridgePointerBridge final : public NativePointerBridge {
 public:
  using ClientProvider = std::function<std::shared_ptr<NBHIDEventSystemClient>()>;
  explicit NativeBridgePointerBridge(ClientProvider clientProvider = {}) : clientProvider_(std::move(clientProvider)) {}
  std::unique_ptr<NativePointerController> createController() override;

 private:
  ClientProvider clientProvider_;
};

// The clients over the host's per-device pointer speeds: one client for every controller (it
// remembers the pairs it wrote), none where the host keeps no such speed. `host` outlives it.
NativeBridgePointerBridge::ClientProvider pointerSpeedClientProvider(platform::Host& host);

}  // namespace corvane
