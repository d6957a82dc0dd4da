#pragma once
// Fakes for the monitor's ports: a recording diagnostic store, HID++ sessions that answer (or
// not) on the main queue, and a native pointer bridge with scripted values.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/hid/HIDDeviceMonitor.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::hid_test {

inline const std::string kUsbID = "7511:44311:USB:336592896";
inline const std::string kBluetoothID = "1133:45108:serial:C0FFEE42";

struct RecordingDiagnostics final : HIDDiagnosticsPort {
  struct Entry {
    DiagnosticSeverity severity;
    DiagnosticCode code;
    std::optional<std::string> deviceID;
    std::optional<DiagnosticEventDetail> detail;
  };
  std::vector<Entry> entries;
  std::vector<std::string> connected;
  std::vector<std::string> disconnected;
  std::vector<std::string> batterySupported;

  void deviceConnected(const std::string& deviceID, std::optional<int64_t>, std::optional<int64_t>, const std::string&,
                       const std::set<int64_t>&, bool, bool) override {
    connected.push_back(deviceID);
  }
  void deviceDisconnected(const std::string& deviceID) override { disconnected.push_back(deviceID); }
  void record(DiagnosticSeverity severity, DiagnosticStage, DiagnosticCode code,
              const std::optional<std::string>& deviceID, const std::optional<DiagnosticEventDetail>& detail) override {
    entries.push_back({severity, code, deviceID, detail});
  }
  void setBatteryCapabilitySupported(const std::string& deviceID) override { batterySupported.push_back(deviceID); }
  struct ButtonObservation {
    std::string deviceID;
    int64_t button;
    DiagnosticInputPhase phase;
    bool operator==(const ButtonObservation&) const = default;
  };
  std::vector<ButtonObservation> buttons;
  std::vector<std::pair<std::string, DiagnosticWheelDirection>> wheelDirections;
  std::vector<std::pair<std::string, DiagnosticHardwareWheelCapability>> wheelCapabilities;
  bool reproducing = false;
  void observeButton(const std::string& deviceID, int64_t button, DiagnosticObservationSource, DiagnosticInputSource,
                     DiagnosticInputPhase phase) override {
    buttons.push_back({deviceID, button, phase});
  }
  void observeWheelDirection(const std::string& deviceID, DiagnosticWheelDirection direction) override {
    wheelDirections.emplace_back(deviceID, direction);
  }
  void setHardwareWheelCapability(DiagnosticHardwareWheelCapability capability, const std::string& deviceID) override {
    wheelCapabilities.emplace_back(deviceID, capability);
  }
  bool isReproducing() const override { return reproducing; }
  std::vector<std::pair<std::string, DiagnosticEventDetail>> inputObservations;
  std::vector<std::string> probeTrail;  // "begin", "inventory", "record", "finish"
  void recordInputObservation(const std::string& deviceID, const DiagnosticEventDetail& detail) override {
    inputObservations.emplace_back(deviceID, detail);
  }
  void beginRawHIDProbe() override { probeTrail.push_back("begin"); }
  void updateRawHIDProbeInventory(std::vector<RawHIDProbeEndpointInventory>) override {
    probeTrail.push_back("inventory");
  }
  void appendRawHIDProbeRecord(const RawHIDProbeRecord&) override { probeTrail.push_back("record"); }
  void finishRawHIDProbe() override { probeTrail.push_back("finish"); }

  // The lifecycle records of one phase, in order.
  std::vector<HIDLifecycleDiagnostic> records(HIDLifecycleDiagnostic::Phase phase) const {
    std::vector<HIDLifecycleDiagnostic> out;
    for (const Entry& e : entries) {
      if (e.detail && e.detail->hidLifecycle && e.detail->hidLifecycle->phase == phase) out.push_back(*e.detail->hidLifecycle);
    }
    return out;
  }

  // "phase" or "phase@device" per lifecycle record, other events by their code text.
  std::vector<std::string> trail() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) {
      if (e.code == DiagnosticCode::hidLifecycle && e.detail && e.detail->hidLifecycle) {
        std::string text(rawValue(e.detail->hidLifecycle->phase));
        out.push_back(e.deviceID ? text + "@" + *e.deviceID : text);
      } else {
        out.push_back(std::string(rawValue(e.code)));
      }
    }
    return out;
  }
};

struct FakeSession final : HIDPPSessionPort {
  sim::SimulatedHost* host = nullptr;
  HIDLifecycleDiagnostic::SessionKind sessionKind = HIDLifecycleDiagnostic::SessionKind::direct;
  std::string deviceID;
  bool running = false;
  bool answers = true;       // false: requests are never answered
  double latency = 0.1;
  bool stopAnswers = true;
  bool stopAtOnce = false;  // the stop completes inside the call, as a session never started does
  int starts = 0;
  int stops = 0;
  int abandons = 0;
  std::vector<HardwareWheelSettings> wheelWrites;
  Handlers handlers;
  int configureAttempts = 0;
  std::vector<double> attemptTimes;
  std::vector<bool> attemptResets;     // whether each attempt configured from scratch
  std::set<int64_t> configuredAnswer;  // what an attempt manages to configure
  bool discoveryAnswer = true;
  std::optional<bool> interfaceFeedback;
  std::optional<uint8_t> associatedSlot;
  ReceiverIdentity receiver;  // a receiver session's, from its endpoint
  int inventoryRefreshes = 0;
  int horizontalWheelConfigurations = 0;
  std::vector<std::string> calls;  // wheel and DPI requests and thumb-wheel demands, in order

  HIDLifecycleDiagnostic::SessionKind kind() const override { return sessionKind; }
  void start() override {
    running = true;
    ++starts;
  }
  void abandon() override {
    running = false;
    ++abandons;
  }
  void stop(std::function<void()> completion) override {
    running = false;
    ++stops;
    if (stopAtOnce && completion) return completion();
    if (stopAnswers) host->dispatch().mainQueue().asyncAfter(latency, std::move(completion));
  }
  bool isRunning() const override { return running; }
  ReceiverIdentity receiverIdentity() const override { return receiver; }
  void setInterfaceFeedbackEnabled(bool enabled) override { interfaceFeedback = enabled; }
  void setHandlers(Handlers h) override { handlers = std::move(h); }
  void configureControls(bool reset) override {
    ++configureAttempts;
    attemptResets.push_back(reset);
    attemptTimes.push_back(host->clock().uptime());
    host->dispatch().mainQueue().asyncAfter(latency, [this] {
      HIDLifecycleDiagnostic record(HIDLifecycleDiagnostic::Phase::configurationAttempt);
      record.sessionKind = sessionKind;
      record.attempt = 1;
      record.discoverySucceeded = discoveryAnswer;
      record.expectedButtons = std::vector<int64_t>{};
      record.configuredButtons = std::vector<int64_t>(configuredAnswer.begin(), configuredAnswer.end());
      record.willRetry = false;
      if (sessionKind == HIDLifecycleDiagnostic::SessionKind::direct) {
        if (handlers.onConfigurationAttempt) handlers.onConfigurationAttempt(record);
        if (handlers.onConfigurationFinished) handlers.onConfigurationFinished();
      } else if (associatedSlot) {
        if (handlers.onControlConfigurationAttempt) handlers.onControlConfigurationAttempt(*associatedSlot, record);
        if (handlers.onControlConfigurationFinished) handlers.onControlConfigurationFinished(*associatedSlot);
      }
    });
  }
  void setAssociatedSlot(std::optional<uint8_t> slot) override { associatedSlot = slot; }
  void requestInventoryRefresh() override { ++inventoryRefreshes; }
  void configureHorizontalWheel() override { ++horizontalWheelConfigurations; }
  void setNativeThumbWheelReporting(bool required, bool restoreDiversion) override {
    calls.push_back(std::string("thumbWheel required=") + (required ? "1" : "0") + " restore=" +
                    (restoreDiversion ? "1" : "0"));
  }
  void refreshHardwareWheelStatus() override { calls.push_back("refreshWheel"); }
  void probeHardwareWheelStatus() override { calls.push_back("probeWheel"); }
  void refreshHardwareDPIStatus() override { calls.push_back("refreshDPI"); }
  void applyHardwareWheelSettings(const HardwareWheelSettings& settings, std::function<void(bool)> completion) override {
    wheelWrites.push_back(settings);
    if (answers) host->dispatch().mainQueue().asyncAfter(latency, [completion] { completion(true); });
  }
  void adjustHardwareDPI(HardwareDPIAdjustment, DPIAdjustmentStep,
                         std::function<void(std::optional<HardwareDPIState>)> completion) override {
    if (!answers) return;
    host->dispatch().mainQueue().asyncAfter(latency, [completion] {
      completion(HardwareDPIState{1600, {}, std::nullopt});
    });
  }
  void setHardwareDPI(int64_t dpi, std::function<void(bool)> completion) override {
    calls.push_back("setDPI " + std::to_string(dpi));
    if (answers) host->dispatch().mainQueue().asyncAfter(latency, [completion] { completion(true); });
  }
};

struct FakeSessionFactory final : HIDPPSessionFactory {
  sim::SimulatedHost* host = nullptr;
  std::vector<std::shared_ptr<FakeSession>> made;
  std::map<std::string, bool> answersByDevice;
  std::optional<std::set<int64_t>> configuredAnswer;

  std::shared_ptr<HIDPPSessionPort> make(const DeviceIdentity& identity, HIDLifecycleDiagnostic::SessionKind kind) {
    auto session = std::make_shared<FakeSession>();
    session->host = host;
    session->sessionKind = kind;
    session->deviceID = identity.id();
    if (auto a = answersByDevice.find(identity.id()); a != answersByDevice.end()) session->answers = a->second;
    if (configuredAnswer) session->configuredAnswer = *configuredAnswer;
    made.push_back(session);
    return session;
  }
  std::shared_ptr<HIDPPSessionPort> makeDirectSession(const std::shared_ptr<platform::HidDevice>&,
                                                      const DeviceIdentity& identity) override {
    return make(identity, HIDLifecycleDiagnostic::SessionKind::direct);
  }
  std::shared_ptr<HIDPPSessionPort> makeReceiverSession(const std::shared_ptr<platform::HidDevice>& endpoint,
                                                        const DeviceIdentity& identity) override {
    auto session = make(identity, HIDLifecycleDiagnostic::SessionKind::receiver);
    auto& receiver = static_cast<FakeSession&>(*session).receiver;
    receiver.vendorID = endpoint->integerProperty(platform::HidKey::vendorID);
    receiver.productID = endpoint->integerProperty(platform::HidKey::productID);
    receiver.hardwareIdentifier = endpoint->textProperty(platform::HidKey::serialNumber);
    return session;
  }
};

// One paired slot of a receiver inventory: a verified device (with wpid) unless said otherwise.
struct SlotSpec {
  SlotSpec(uint8_t slot, std::optional<uint8_t> deviceType, std::optional<bool> online = true, bool verified = true,
           std::optional<std::string> logicalName = {}, std::optional<std::string> receiverName = {})
      : slot(slot), deviceType(deviceType), online(online), verified(verified), logicalName(std::move(logicalName)),
        receiverName(std::move(receiverName)) {}
  uint8_t slot;
  std::optional<uint8_t> deviceType;
  std::optional<bool> online;
  bool verified;
  std::optional<std::string> logicalName;
  std::optional<std::string> receiverName;
};

inline HIDPPSessionPort::Inventory receiverInventory(const std::vector<SlotSpec>& specs) {
  HIDPPSessionPort::Inventory inventory;
  inventory.receiver.vendorID = 0x046D;
  inventory.receiver.productID = 0xC52B;
  for (const SlotSpec& spec : specs) {
    LogitechReceiverHIDPPSession::SlotIdentity slot;
    slot.slot = spec.slot;
    if (spec.verified) slot.wpid = static_cast<uint16_t>(0x4000 + spec.slot);
    slot.deviceType = spec.deviceType;
    slot.isOnline = spec.online;
    slot.logicalDeviceName = spec.logicalName;
    slot.receiverName = spec.receiverName;
    inventory.slots.push_back(slot);
  }
  return inventory;
}

// A pointer service per device (by vendor id) holding resolution and acceleration.
struct FakePointerService {
  double resolution = 400;
  double acceleration = 0.6875;
  bool writable = true;
  double readBackOffset = 0;  // the service stores fixed-point values: a read-back may differ slightly
  bool exists = true;
};

struct FakeNativeBridge final : NativePointerBridge {
  std::map<int32_t, FakePointerService> services;
  int created = 0;

  struct Controller final : NativePointerController {
    FakeNativeBridge* bridge;
    explicit Controller(FakeNativeBridge* b) : bridge(b) {}
    bool read(const NativePointerMatch& match, NativePointerProperties& p) override {
      auto s = bridge->services.find(match.vendorID);
      if (s == bridge->services.end() || !s->second.exists) return false;
      p.found = true;
      p.hasResolution = p.hasAcceleration = true;
      p.resolution = s->second.resolution;
      p.acceleration = s->second.acceleration;
      return true;
    }
    bool write(const NativePointerMatch& match, bool, double resolution, double acceleration, bool,
               NativePointerProperties& p) override {
      auto s = bridge->services.find(match.vendorID);
      if (s == bridge->services.end() || !s->second.exists || !s->second.writable) return false;
      s->second.resolution = resolution + s->second.readBackOffset;
      s->second.acceleration = acceleration;
      p.found = true;
      p.hasResolution = p.hasAcceleration = true;
      p.resolution = s->second.resolution;
      p.acceleration = s->second.acceleration;
      p.resolutionWriteSucceeded = p.accelerationWriteSucceeded = true;
      return true;
    }
  };
  std::unique_ptr<NativePointerController> createController() override {
    ++created;
    return std::make_unique<Controller>(this);
  }
};

// A monitor on a simulated host with every fake wired in.
struct MonitorRig {
  sim::SimulatedHost host;
  RecordingDiagnostics diagnostics;
  FakeSessionFactory sessions;
  FakeNativeBridge bridge;
  std::unique_ptr<HIDDeviceMonitor> monitor;

  MonitorRig() {
    sessions.host = &host;
    monitor = std::make_unique<HIDDeviceMonitor>(host, std::vector<DeviceIdentity>{}, HIDWakeRecovery{});
    monitor->diagnostics = &diagnostics;
    monitor->sessionFactory = &sessions;
    monitor->nativePointerBridge = &bridge;
  }
  std::vector<std::string> connectedIDs() const {
    std::vector<std::string> ids;
    for (const DeviceIdentity& d : monitor->connectedDevices.value()) ids.push_back(d.id());
    return ids;
  }
};

}  // namespace corvane::hid_test
