#include "app/hid/HIDMonitorDefaultPorts.h"

#include "app/diagnostics/DiagnosticStore.h"
#include "app/nativebridge/NativePointerController.h"
#include "app/nativebridge/PointerSpeedEventSystem.h"
#include "platform/Host.h"

namespace corvane {

void DiagnosticStoreHIDDiagnostics::deviceConnected(const std::string& deviceID, std::optional<int64_t> vendorID,
                                                    std::optional<int64_t> productID, const std::string& transport,
                                                    const std::set<int64_t>& reportedButtons,
                                                    bool reportsVerticalWheel, bool reportsHorizontalWheel) {
  store_.deviceConnected(deviceID, vendorID, productID, transport, reportedButtons, reportsVerticalWheel,
                         reportsHorizontalWheel);
}

void DiagnosticStoreHIDDiagnostics::deviceDisconnected(const std::string& deviceID) {
  store_.deviceDisconnected(deviceID);
}

void DiagnosticStoreHIDDiagnostics::record(DiagnosticSeverity severity, DiagnosticStage stage, DiagnosticCode code,
                                           const std::optional<std::string>& deviceID,
                                           const std::optional<DiagnosticEventDetail>& detail) {
  // Events during a reproduction capture carry its trace.
  store_.record(stage, code, severity, deviceID, store_.reproductionTraceID(), false, detail);
}

void DiagnosticStoreHIDDiagnostics::setBatteryCapabilitySupported(const std::string& deviceID) {
  store_.setBatteryCapability(DiagnosticBatteryCapability::supported, deviceID);
}

void DiagnosticStoreHIDDiagnostics::observeButton(const std::string& deviceID, int64_t button,
                                                  DiagnosticObservationSource source, DiagnosticInputSource inputSource,
                                                  DiagnosticInputPhase phase) {
  store_.observeButton(deviceID, button, source, inputSource, phase);
}

void DiagnosticStoreHIDDiagnostics::observeWheelDirection(const std::string& deviceID,
                                                          DiagnosticWheelDirection direction) {
  store_.observeWheelDirection(deviceID, direction);
}

void DiagnosticStoreHIDDiagnostics::setHardwareWheelCapability(DiagnosticHardwareWheelCapability capability,
                                                               const std::string& deviceID) {
  store_.setHardwareWheelCapability(capability, deviceID);
}

bool DiagnosticStoreHIDDiagnostics::isReproducing() const {
  return store_.isReproducing().value() && store_.isAvailable().value();
}

void DiagnosticStoreHIDDiagnostics::recordInputObservation(const std::string& deviceID,
                                                           const DiagnosticEventDetail& detail) {
  store_.record(DiagnosticStage::hid, DiagnosticCode::hidInputObserved, DiagnosticSeverity::info, deviceID,
                store_.reproductionTraceID(), true, detail);
}

void DiagnosticStoreHIDDiagnostics::beginRawHIDProbe() { store_.beginRawHIDProbe(); }

void DiagnosticStoreHIDDiagnostics::updateRawHIDProbeInventory(std::vector<RawHIDProbeEndpointInventory> endpoints) {
  store_.updateRawHIDProbeInventory(std::move(endpoints));
}

void DiagnosticStoreHIDDiagnostics::appendRawHIDProbeRecord(const RawHIDProbeRecord& record) {
  store_.appendRawHIDProbeRecord(record);
}

void DiagnosticStoreHIDDiagnostics::finishRawHIDProbe() { store_.finishRawHIDProbe(); }

namespace hid_monitor_default_ports {

class BridgeController final : public NativePointerController {
 public:
  explicit BridgeController(NBNativePointerController* controller) : controller_(controller) {}
  ~BridgeController() override { NBNativePointerControllerDestroy(controller_); }
  BridgeController(const BridgeController&) = delete;
  BridgeController& operator=(const BridgeController&) = delete;

  bool read(const NativePointerMatch& match, NativePointerProperties& properties) override {
    return NBNativePointerControllerRead(controller_, match.vendorID, match.productID,
                                         static_cast<int32_t>(match.locationID), match.matchLocation, &properties);
  }
  bool write(const NativePointerMatch& match, bool writeResolution, double resolution, double acceleration,
             bool writeAcceleration, NativePointerProperties& properties) override {
    return NBNativePointerControllerWrite(controller_, match.vendorID, match.productID,
                                          static_cast<int32_t>(match.locationID), match.matchLocation,
                                          writeResolution, resolution, acceleration, writeAcceleration, &properties);
  }

 private:
  NBNativePointerController* controller_;
};

}  // namespace hid_monitor_default_ports

std::unique_ptr<NativePointerController> NativeBridgePointerBridge::createController() {
  if (!clientProvider_) return nullptr;
  NBNativePointerController* controller = NBNativePointerControllerCreate(clientProvider_());
  if (!controller) return nullptr;
  return std::make_unique<hid_monitor_default_ports::BridgeController>(controller);
}

NativeBridgePointerBridge::ClientProvider pointerSpeedClientProvider(platform::Host& host) {
  return [&host, client = std::shared_ptr<NBHIDEventSystemClient>()]() mutable -> std::shared_ptr<NBHIDEventSystemClient> {
    platform::DevicePointerSpeeds* speeds = host.devicePointerSpeeds();
    if (!speeds) return nullptr;
    if (!client) client = std::make_shared<NBPointerSpeedEventSystemClient>(*speeds);
    return client;
  };
}

}  // namespace corvane
