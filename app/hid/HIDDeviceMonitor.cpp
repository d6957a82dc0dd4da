#include "app/hid/HIDDeviceMonitor.h"
#include "core/devices/DeviceLogID.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/hid/HIDMonitorDefaultPorts.h"
#include "app/diagnostics/HidServiceRawHIDProbeManager.h"
#include "app/diagnostics/RawHIDProbe.h"
#include "app/hid/HIDPPSessionAdapters.h"
#include "app/hidpp/LogitechReceiverEndpointObserver.h"
#include "app/hid/SystemBatteryRegistryReader.h"
#include "core/devices/DeviceBatteryParser.h"
#include "core/foundation/Date.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace hid_device_monitor {

// "yyyy-MM-dd HH:mm:ss" in the user's own time zone, as the device log shows its lines; empty
// for a date without a calendar form.
std::string localLogStamp(Date date) {
  if (!(date.secondsSinceReferenceDate > Date::kCalendarFormLowerBound &&
        date.secondsSinceReferenceDate < Date::kCalendarFormUpperBound)) {
    return {};
  }
  const auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return {};
  char buffer[40];
  if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
  return buffer;
}

// "available(percent: 64, charging: true)", or the state's case name alone.
std::string batteryReadText(const DeviceBatteryState& state) {
  if (const auto* available = std::get_if<DeviceBatteryState::Available>(&state.value)) {
    return "available(percent: " + std::to_string(available->percent) +
           ", charging: " + (available->charging ? "true" : "false") + ")";
  }
  const std::string text = state.description();
  return text.substr(0, text.find('('));
}

std::string hexID(std::optional<int64_t> id) {
  if (!id) return "unknown";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%04llX", static_cast<unsigned long long>(*id));
  return buffer;
}

bool isBluetoothTransport(const std::string& transport) {
  std::string lower = transport;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.starts_with("bluetooth");
}

bool isBatteryPercentUsage(uint32_t page, uint32_t usage) {
  return (page == 0x85 && (usage == 0x64 || usage == 0x65)) || (page == 0x06 && usage == 0x20);
}

}  // namespace hid_device_monitor

HIDDeviceMonitor::HIDDeviceMonitor(platform::Host& host, std::vector<DeviceIdentity> initialDevices,
                                   HIDWakeRecovery wakeRecovery)
    : connectedDevices(std::move(initialDevices)),
      host_(host),
      logger_(host.logger("HIDDeviceMonitor")),
      bluetoothBatteryReader_(host.bluetooth(), host.dispatch()),
      wakeRecovery_(std::move(wakeRecovery)),
      defaultSessionFactory_(std::make_unique<LogitechHIDPPSessionFactory>(host)),
      defaultNativePointerBridge_(std::make_unique<NativeBridgePointerBridge>(pointerSpeedClientProvider(host))),
      self_(std::make_shared<HIDDeviceMonitor*>(this)) {}

void HIDDeviceMonitor::useDiagnosticStore(DiagnosticStore& store) {
  storeDiagnostics_ = std::make_unique<DiagnosticStoreHIDDiagnostics>(store);
  diagnostics = storeDiagnostics_.get();
}

HIDDeviceMonitor::~HIDDeviceMonitor() {
  *self_ = nullptr;
  if (manager_) {
    manager_->setDeviceMatchingCallback({});
    manager_->setDeviceRemovalCallback({});
    manager_->setInputReportCallback({});
  }
  for (auto& [handle, queue] : inputValueQueues_) queue->stop();
  // Sessions that were not stopped would go on working, on their own threads, with a host that
  // may be gone next, and would keep themselves alive.
  for (auto& [id, entry] : sessions_) entry.session->abandon();
  sessionRetirement_.abandonAll();
}

double HIDDeviceMonitor::uptime() const { return host_.clock().uptime(); }

// ---------------------------------------------------------------------------------------------
// Matching

std::vector<platform::HidMatching> HIDDeviceMonitor::pointingDeviceMatching() {
  std::vector<platform::HidMatching> list;
  for (const char* transport : {platform::HidTransport::usb, platform::HidTransport::bluetooth,
                                platform::HidTransport::bluetoothLowEnergy}) {
    for (int64_t usage : {2, 1}) {
      list.push_back({{platform::HidKey::deviceUsagePage, int64_t{1}},
                      {platform::HidKey::deviceUsage, usage},
                      {platform::HidKey::transport, std::string(transport)}});
    }
  }
  return list;
}

std::vector<platform::HidMatching> HIDDeviceMonitor::inputValueMatching(bool all, bool wheels, bool buttons) {
  using platform::HidKey::usage;
  using platform::HidKey::usagePage;
  std::vector<platform::HidMatching> list;
  if (all || buttons) list.push_back({{usagePage, int64_t{9}}});
  if (all || wheels) {
    list.push_back({{usagePage, int64_t{1}}, {usage, int64_t{0x38}}});
    list.push_back({{usagePage, int64_t{0x0C}}, {usage, int64_t{0x238}}});
  }
  list.push_back({{usagePage, int64_t{6}}, {usage, int64_t{0x20}}});
  list.push_back({{usagePage, int64_t{0x85}}, {usage, int64_t{0x64}}});
  list.push_back({{usagePage, int64_t{0x85}}, {usage, int64_t{0x65}}});
  list.push_back({{usagePage, int64_t{0x85}}, {usage, int64_t{0x44}}});
  return list;
}

bool HIDDeviceMonitor::extendedObservation() const {
  return !interfaceFeedbackScope_.isEmpty() || extendedInputCaptureRequirements.standardHIDValues ||
         diagnosticCaptureEnabled_ || extendedInputCaptureRequirements.rawHIDReports || rawHIDLearningCaptureEnabled;
}

bool HIDDeviceMonitor::multiDeviceObservation() const {
  return WheelSourceObservationPolicy::requiresStandardWheelValues(
      runtimeWheelObservationEnabled, static_cast<int64_t>(connectedDevices.value().size()));
}

// ---------------------------------------------------------------------------------------------
// Start and stop

void HIDDeviceMonitor::startMonitoring() {
  if (manager_) return;
  ++diagnosticManagerGeneration_;
  discoveryDiagnosticKeys_.clear();
  discoveryDiagnosticLimitReported_ = false;
  log("HID monitor starting");
  manager_ = (hidService ? *hidService : host_.hid()).makeManager();
  manager_->setInputValueMatching(inputValueMatching(false, false, false));
  manager_->setDeviceMatching(pointingDeviceMatching());
  updateInputReportCallbackRegistration();
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  manager_->setDeviceMatchingCallback([weak](std::shared_ptr<platform::HidDevice> device) {
    if (auto self = weak.lock(); self && *self) (*self)->handleCollectionMatched(device);
  });
  manager_->setDeviceRemovalCallback([weak](std::shared_ptr<platform::HidDevice> device) {
    if (auto self = weak.lock(); self && *self) (*self)->handleCollectionRemoved(device);
  });
  platform::HidResult result = manager_->open();
  isOpen.set(result == platform::HidResult::success);
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::managerStarted, std::nullopt);
  if (result != platform::HidResult::success) {
    int32_t code = platform::hidResultCode(result);
    logger_.error("IOHIDManagerOpen failed: " + std::to_string(code));
    log("HID manager open failed result=" + std::to_string(code));
    if (diagnostics) {
      diagnostics->record(DiagnosticSeverity::warning, DiagnosticStage::hid, DiagnosticCode::hidMonitorOpenFailed,
                          std::nullopt, std::nullopt);
    }
    return;
  }
  log("HID manager opened");
  if (diagnostics) {
    diagnostics->record(DiagnosticSeverity::notice, DiagnosticStage::hid, DiagnosticCode::hidMonitorOpened,
                        std::nullopt, std::nullopt);
  }
  refreshInputValueMatching();
  // A capture that outlived a stop gets its probe back.
  if (diagnosticCaptureEnabled_ && !isRawHIDProbeRunning()) {
    if (diagnostics) diagnostics->beginRawHIDProbe();
    rawHIDProbe().start();
  }
  startReceiverEndpointObserver();
  for (const auto& [deviceID, device] : deviceRefs_) {
    if (auto identity = connectedIdentity(deviceID)) connectLogitechSession(device, *identity);
  }
  batteryRefreshTimer_ = host_.dispatch().scheduleTimer(kBatteryRefreshInterval, true, [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->refreshBatteryStates();
  });
  refreshBatteryStates();
}

void HIDDeviceMonitor::stopMonitoring() {
  log("HID monitor stopping");
  if (thumbWheelReportingRefresh_) thumbWheelReportingRefresh_->cancel();
  thumbWheelReportingRefresh_.reset();
  isOpen.set(false);
  inputValueQueueMatching_.clear();
  stopInputValueQueues();
  if (wakeRecoveryWorkItem_) wakeRecoveryWorkItem_->cancel();
  wakeRecoveryWorkItem_.reset();
  wakeRecovery_.cancel();
  discoveryDiagnosticKeys_.clear();
  discoveryDiagnosticLimitReported_ = false;
  observedStandardButtons_.clear();
  cancelControlRecoveries();
  receiverGestureControlDeviceIDs_.clear();
  if (batteryRefreshTimer_) batteryRefreshTimer_->invalidate();
  batteryRefreshTimer_.reset();
  bluetoothBatteryReader_.cancelAll();
  stopPointerActivityTracking();
  for (const auto& [deviceID, state] : std::map(batteryRegistry_.states())) batteryRegistry_.disconnect(deviceID);
  publishBatteryStates();
  restoreAllNativeCursors();
  stopRawHIDProbe();
  if (genericRawEndpointObserver_) genericRawEndpointObserver_->stop();
  if (receiverEndpointObserver_) receiverEndpointObserver_->stop();
  destroyNativePointerController();
  // Snapshots whose restore failed stay, so the next stop or the device's return tries again.
  std::map<std::string, NativeCursorStatus> kept;
  for (const auto& [deviceID, snapshot] : nativeCursorSnapshots_) kept[deviceID] = NativeCursorStatus::restoreFailed;
  nativeCursorStatuses.set(kept);
  if (!manager_) return;
  manager_->setInputReportCallback({});
  rawReportCallbackRegistered_ = false;
  manager_->setDeviceMatchingCallback({});
  manager_->setDeviceRemovalCallback({});
  manager_->close();
  manager_.reset();
  for (auto& [deviceID, entry] : std::map(sessions_)) retireSession(deviceID, entry);
  sessions_.clear();
  cancelReceiverRecoveryWork();
  independentRawIngresses_.clear();
  transportHandles_.clear();
  standardChargingStates_.clear();
  bluetoothPeripheralIdentifiers_.clear();
  receiverPointingSlots_.clear();
  connectedDevices.set({});
  deviceIDs_.clear();
  collections_.clear();
  lastElementValues_.clear();
  deviceHashesByIdentity_.clear();
  deviceRefs_.clear();
  bluetoothCollectionAliases_ = HIDBluetoothCollectionAliases();
  bluetoothCollections_.clear();
  elementCatalogs_.clear();
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::managerStopped, std::nullopt);
}

void HIDDeviceMonitor::setInterfaceFeedbackScope(InterfaceFeedbackScope scope) {
  if (scope == interfaceFeedbackScope_) return;
  interfaceFeedbackScope_ = scope;
  for (auto& [deviceID, entry] : sessions_) {
    if (entry.session->kind() == HIDLifecycleDiagnostic::SessionKind::direct) {
      entry.session->setInterfaceFeedbackEnabled(scope.contains(InterfaceFeedbackScope::wheel));
    }
  }
  updateInputReportCallbackRegistration();
  if (!scope.contains(InterfaceFeedbackScope::buttons)) lastButtonEvent.set(std::nullopt);
  if (!scope.contains(InterfaceFeedbackScope::wheel)) {
    if (wheelFeedbackClearTimer_) wheelFeedbackClearTimer_->invalidate();
    wheelFeedbackClearTimer_.reset();
    lastWheelEvent.set(std::nullopt);
    activeWheelDirection.set(std::nullopt);
  }
}

bool HIDDeviceMonitor::rawCaptureWanted() const {
  return RawInputCapturePolicy::requiresRawReports(
      diagnosticCaptureEnabled_, extendedInputCaptureRequirements.rawHIDReports, rawHIDLearningCaptureEnabled);
}

void HIDDeviceMonitor::updateInputReportCallbackRegistration() {
  if (manager_) {
    bool wanted = rawCaptureWanted();
    if (diagnosticCaptureEnabled_ && rawReportCallbackRegistered_) wanted = true;
    if (wanted != rawReportCallbackRegistered_) {
      if (wanted) {
        std::weak_ptr<HIDDeviceMonitor*> weak = self_;
        manager_->setInputReportCallback([weak](platform::HidDevice& device, const platform::HidInputReport& report) {
          if (auto self = weak.lock(); self && *self) (*self)->forwardRawInputReport(device, report);
        });
      } else {
        manager_->setInputReportCallback({});
      }
      rawReportCallbackRegistered_ = wanted;
    }
  }
  updateGenericRawEndpointObservation();
  refreshInputValueMatching();
}

GenericRawHIDEndpointObserver& HIDDeviceMonitor::genericRawEndpointObserver() {
  if (!genericRawEndpointObserver_) {
    genericRawEndpointObserver_ =
        std::make_unique<GenericRawHIDEndpointObserver>(hidService ? *hidService : host_.hid(), host_.clock());
    std::weak_ptr<HIDDeviceMonitor*> weak = self_;
    genericRawEndpointObserver_->onReport = [weak](const GenericRawHIDEndpointObserver::Report& report) {
      if (auto self = weak.lock(); self && *self) (*self)->handleGenericRawReport(report);
    };
  }
  return *genericRawEndpointObserver_;
}

void HIDDeviceMonitor::updateGenericRawEndpointObservation() {
  // Other collections of a device are watched only while someone wants raw reports.
  if (!manager_ || !rawCaptureWanted()) {
    if (genericRawEndpointObserver_) genericRawEndpointObserver_->stop();
    return;
  }
  GenericRawHIDEndpointObserver& observer = genericRawEndpointObserver();
  observer.start();
  for (const auto& [deviceID, device] : deviceRefs_) observer.registerPointingOwner(*device, deviceID);
  observer.captureEnabled = true;
}

void HIDDeviceMonitor::handleGenericRawReport(const GenericRawHIDEndpointObserver::Report& report) {
  if (onAdditionalRawHIDReport) {
    onAdditionalRawHIDReport(report.ownerDeviceID, report.endpointID, report.reportID, report.bytes, report.timestamp);
  }
  if (report.isIndependentVendorControlEndpoint &&
      claimIndependentRawIngress(IndependentRawIngress::generic(report.endpointID), report.ownerDeviceID) &&
      onIndependentVendorTiltEvidenceReport) {
    onIndependentVendorTiltEvidenceReport(report.ownerDeviceID, report.endpointID, report.reportID, report.bytes,
                                          report.timestamp);
  }
}

void HIDDeviceMonitor::setDiagnosticCaptureEnabled(bool enabled) {
  if (enabled == diagnosticCaptureEnabled_) return;
  diagnosticCaptureEnabled_ = enabled;
  if (enabled) {
    if (diagnostics) diagnostics->beginRawHIDProbe();
    rawHIDProbe().start();
  } else {
    stopRawHIDProbe();
  }
  updateInputReportCallbackRegistration();
}

RawHIDProbe& HIDDeviceMonitor::rawHIDProbe() {
  if (!rawHIDProbe_) {
    RawHIDProbe::Options options;
    options.privateNames = RawHIDProbe::ownerNames();
    auto factory =
        rawHIDProbeManagerFactory ? rawHIDProbeManagerFactory : HidServiceRawHIDProbeManager::factory(hidServiceInUse());
    rawHIDProbe_ = std::make_unique<RawHIDProbe>(host_, std::move(factory), std::move(options));
    std::weak_ptr<HIDDeviceMonitor*> weak = self_;
    rawHIDProbe_->onInventory = [weak](std::vector<RawHIDProbeEndpointInventory> endpoints) {
      auto self = weak.lock();
      if (self && *self && (*self)->diagnostics) (*self)->diagnostics->updateRawHIDProbeInventory(std::move(endpoints));
    };
    rawHIDProbe_->onRecord = [weak](const RawHIDProbeRecord& record) {
      auto self = weak.lock();
      if (self && *self && (*self)->diagnostics) (*self)->diagnostics->appendRawHIDProbeRecord(record);
    };
  }
  return *rawHIDProbe_;
}

bool HIDDeviceMonitor::isRawHIDProbeRunning() const { return rawHIDProbe_ && rawHIDProbe_->isStarted(); }

void HIDDeviceMonitor::stopRawHIDProbe() {
  if (!isRawHIDProbeRunning()) return;
  // The probe flushes what it still holds before the store closes the snapshot.
  rawHIDProbe_->stop();
  if (diagnostics) diagnostics->finishRawHIDProbe();
}

void HIDDeviceMonitor::refreshInputValueMatching() {
  if (!isOpen.value() || !manager_) return;
  bool all = extendedObservation();
  bool wheels = multiDeviceObservation();
  std::vector<platform::HidMatching> list;
  if (wheels) {
    list = inputValueMatching(all, true, true);
  } else if (all || recoveryButtonObservationEnabled_) {
    list = inputValueMatching(all, false, recoveryButtonObservationEnabled_);
  }
  if (list == inputValueQueueMatching_) return;
  inputValueQueueMatching_ = std::move(list);
  stopInputValueQueues();
  if (inputValueQueueMatching_.empty()) return;
  for (const auto& [handle, device] : std::map(collections_)) openInputValueQueue(device);
}

void HIDDeviceMonitor::stopInputValueQueues() {
  auto queues = std::move(inputValueQueues_);
  inputValueQueues_.clear();
  for (auto& [handle, queue] : queues) queue->stop();
}

// ---------------------------------------------------------------------------------------------
// Collections

void HIDDeviceMonitor::handleCollectionMatched(const std::shared_ptr<platform::HidDevice>& device) {
  if (auto builtIn = device->integerProperty(platform::HidKey::builtIn); builtIn && *builtIn != 0) return;
  uint64_t handle = device->handle();
  if (deviceIDs_.contains(handle)) return;
  DeviceIdentity provisional = makeDeviceIdentity(*device);
  std::string deviceID = provisional.id();
  bool logitechBluetooth =
      provisional.vendorID == kLogitechVendorID && hid_device_monitor::isBluetoothTransport(provisional.transport);
  if (logitechBluetooth) {
    // A Bluetooth device's collections belong to one registry service; a collection whose
    // service has gone is a leftover of an earlier connection.
    if (deviceRefs_.contains(deviceID)) removeDeviceIfBluetoothServiceGone(deviceID);
    if (auto entry = device->integerProperty(platform::HidKey::registryEntryID)) {
      if (!hidServiceInUse().registryServiceExists(static_cast<uint64_t>(*entry))) return;
      bluetoothCollectionAliases_.insert(handle, static_cast<uint64_t>(*entry));
    }
    bluetoothCollections_[handle] = device;
  }
  deviceIDs_[handle] = deviceID;
  collections_[handle] = device;
  deviceHashesByIdentity_[deviceID].insert(handle);
  if (!deviceRefs_.contains(deviceID)) {
    deviceConnected(device, deviceID);
    openInputValueQueue(device);
    return;
  }
  // A Logitech Bluetooth mouse talks HID++ only on a collection with room for long reports:
  // move to such a collection when the current one has none.
  if (logitechBluetooth) {
    auto current = deviceRefs_.at(deviceID);
    bool currentIsLong = current->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0) >= 20;
    bool newIsLong = device->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0) >= 20;
    if (!currentIsLong && newIsLong) {
      deviceDisconnected(deviceID);
      deviceConnected(device, deviceID);
      openInputValueQueue(device);
      return;
    }
  }
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::collectionAdded, deviceID);
  openInputValueQueue(device);
}

void HIDDeviceMonitor::handleCollectionRemoved(const std::shared_ptr<platform::HidDevice>& device) {
  uint64_t handle = device->handle();
  auto found = deviceIDs_.find(handle);
  if (found == deviceIDs_.end()) return;
  std::string deviceID = found->second;
  const bool bluetooth = bluetoothCollections_.contains(handle);
  // Every collection of the same Bluetooth service goes with it.
  std::set<uintptr_t> gone = bluetoothCollectionAliases_.remove(static_cast<uintptr_t>(handle));
  auto ref = deviceRefs_.find(deviceID);
  std::shared_ptr<platform::HidDevice> current = ref == deviceRefs_.end() ? nullptr : ref->second;
  const bool currentGoes = current && gone.contains(static_cast<uintptr_t>(current->handle()));
  for (uintptr_t h : gone) {
    if (auto queue = inputValueQueues_.find(h); queue != inputValueQueues_.end()) {
      queue->second->stop();
      inputValueQueues_.erase(queue);
    }
    deviceIDs_.erase(h);
    collections_.erase(h);
    bluetoothCollections_.erase(h);
    lastElementValues_.erase(h);
  }
  auto& remaining = deviceHashesByIdentity_[deviceID];
  for (uintptr_t h : gone) remaining.erase(h);
  std::set<uint64_t> left = remaining;
  if (left.empty()) deviceHashesByIdentity_.erase(deviceID);

  if (!bluetooth) {
    if (!left.empty()) {
      if (currentGoes) {
        // The device's own collection went away while others remain: its reference must not
        // stay on a dead collection, so it moves to the remaining one with the most room for
        // output reports.
        std::shared_ptr<platform::HidDevice> replacement;
        int64_t best = -1;
        for (uint64_t other : left) {
          const auto& candidate = collections_.at(other);
          int64_t size = candidate->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0);
          if (candidate->isAttached() && size > best) {
            best = size;
            replacement = candidate;
          }
        }
        if (genericRawEndpointObserver_) genericRawEndpointObserver_->unregisterPointingOwner(*current, deviceID);
        ref->second = replacement ? replacement : collections_.at(*left.begin());
        updateGenericRawEndpointObservation();
      }
      recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::collectionRemoved, deviceID);
      return;
    }
    if (deviceRefs_.contains(deviceID)) deviceDisconnected(deviceID);
    recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::collectionRemoved, deviceID);
    return;
  }
  if (!currentGoes && !left.empty()) {
    recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::collectionRemoved, deviceID);
    return;
  }
  if (deviceRefs_.contains(deviceID)) deviceDisconnected(deviceID);
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::collectionRemoved, deviceID);
  if (auto replacement = preferredBluetoothCollection(left)) {
    deviceConnected(replacement, deviceID);
    openInputValueQueue(replacement);
  }
}

std::shared_ptr<platform::HidDevice> HIDDeviceMonitor::preferredBluetoothCollection(const std::set<uint64_t>& handles) const {
  std::shared_ptr<platform::HidDevice> best;
  int64_t bestSize = -1;
  for (uint64_t handle : handles) {  // ascending
    auto collection = bluetoothCollections_.find(handle);
    if (collection == bluetoothCollections_.end()) continue;
    if (auto service = bluetoothCollectionAliases_.serviceID(static_cast<uintptr_t>(handle));
        service && !hidServiceInUse().registryServiceExists(*service)) {
      continue;
    }
    int64_t size = collection->second->integerProperty(platform::HidKey::maxOutputReportSize).value_or(0);
    if (size > bestSize) {
      bestSize = size;
      best = collection->second;
    }
  }
  return best;
}

void HIDDeviceMonitor::removeDeviceIfBluetoothServiceGone(const std::string& deviceID) {
  auto ref = deviceRefs_.find(deviceID);
  if (ref == deviceRefs_.end()) return;
  auto device = ref->second;
  auto service = bluetoothCollectionAliases_.serviceID(static_cast<uintptr_t>(device->handle()));
  if (!service || hidServiceInUse().registryServiceExists(*service)) return;
  handleCollectionRemoved(device);
}

platform::HidService& HIDDeviceMonitor::hidServiceInUse() const { return hidService ? *hidService : host_.hid(); }

// ---------------------------------------------------------------------------------------------
// Identity, connection, disconnection

DeviceIdentity HIDDeviceMonitor::makeDeviceIdentity(const platform::HidDevice& device,
                                                    const std::optional<std::set<int64_t>>& reportedButtonUsages) {
  DeviceIdentity identity;
  identity.vendorID = device.integerProperty(platform::HidKey::vendorID);
  identity.productID = device.integerProperty(platform::HidKey::productID);
  identity.serialNumber = device.textProperty(platform::HidKey::serialNumber);
  identity.locationID = device.integerProperty(platform::HidKey::locationID);
  identity.transport = device.textProperty(platform::HidKey::transport).value_or("Unknown");
  identity.manufacturer = device.textProperty(platform::HidKey::manufacturer).value_or("");
  identity.productName = device.textProperty(platform::HidKey::product).value_or(localizedString("device.genericMouse"));
  identity.buttonUsages = DeviceIdentity::initiallyAvailableButtonUsages(reportedButtonUsages.value_or(std::set<int64_t>{}));
  identity.hasHorizontalWheel = false;
  return identity;
}

HIDDeviceMonitor::HIDElementCatalog HIDDeviceMonitor::makeElementCatalog(const platform::HidDevice& device) {
  HIDElementCatalog catalog;
  for (const platform::HidElement& element : device.elements()) {
    if (element.type == platform::HidElementType::collection) continue;
    uint32_t page = element.usagePage;
    uint32_t usage = element.usage;
    if (page == 0x09 && usage >= 1 && usage <= 32) catalog.reportedButtonUsages.insert(usage);
    if (page == 0x0C && usage == 0x238) catalog.hasHorizontalWheel = true;
    if (page == 0x01 && usage == 0x38) catalog.hasVerticalWheel = true;
    if (hid_device_monitor::isBatteryPercentUsage(page, usage)) catalog.batteryPercentElements.push_back(element);
    if (page == 0x85 && usage == 0x44) catalog.batteryChargingElements.push_back(element);
    if (page == 0x01 && (usage == 0x30 || usage == 0x31)) catalog.pointerElements.push_back(element);
  }
  catalog.ownership = GenericRawHIDEndpointObserver::InputOwnership::of(device);
  return catalog;
}

void HIDDeviceMonitor::deviceConnected(const std::shared_ptr<platform::HidDevice>& device, const std::string& deviceID) {
  std::erase_if(discoveryDiagnosticKeys_, [&](const auto& key) { return key.deviceID == deviceID; });
  HIDElementCatalog catalog = makeElementCatalog(*device);
  DeviceIdentity identity = makeDeviceIdentity(*device, catalog.reportedButtonUsages);
  if (identity.vendorID == kLogitechVendorID && hid_device_monitor::isBluetoothTransport(identity.transport) && savedSpecialButtonKeys) {
    if (auto keys = savedSpecialButtonKeys(deviceID); keys && !keys->empty()) {
      identity.specialButtonKeys = *keys;
      for (const auto& [usage, key] : *keys) identity.buttonUsages.insert(usage);
    }
  }
  elementCatalogs_[deviceID] = catalog;
  int64_t generation = batteryRegistry_.connect(deviceID);
  publishBatteryStates();
  destroyNativePointerController();
  deviceRefs_[deviceID] = device;
  auto devices = connectedDevices.value();
  auto existing = std::find_if(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
  if (existing != devices.end()) {
    *existing = identity;
  } else {
    devices.push_back(identity);
  }
  if (auto snapshot = nativeCursorSnapshots_.find(deviceID); snapshot != nativeCursorSnapshots_.end()) {
    snapshot->second.identity = identity;
  }
  setNativeCursorStatus(deviceID, NativeCursorStatus::pending);
  if (auto unique = device->textProperty(platform::HidKey::physicalDeviceUniqueID)) {
    if (auto uuid = Uuid::parse(*unique)) bluetoothPeripheralIdentifiers_[deviceID] = *uuid;
  }
  // Product names often carry the owner's name: the log names the device by its ids only.
  log("Device connected device=" + deviceID + " vid=" + hid_device_monitor::hexID(identity.vendorID) + " pid=" + hid_device_monitor::hexID(identity.productID) +
      " transport=" + identity.transport + " batteryElements=" + std::to_string(catalog.batteryPercentElements.size()));
  if (diagnostics) {
    diagnostics->deviceConnected(deviceID, identity.vendorID, identity.productID, identity.transport,
                                 catalog.reportedButtonUsages, catalog.hasVerticalWheel,
                                 identity.hasHorizontalWheel.value_or(false));
  }
  standardChargingStates_[deviceID] = false;
  std::stable_sort(devices.begin(), devices.end(), [](const DeviceIdentity& a, const DeviceIdentity& b) {
    return text::lowercased(a.displayName()) < text::lowercased(b.displayName());
  });
  connectedDevices.set(std::move(devices));
  updateInputReportCallbackRegistration();
  updatePointerActivityTimer();
  if (onDeviceDiscovered) onDeviceDiscovered(identity);
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::collectionAdded, deviceID);
  if (isOpen.value()) connectLogitechSession(device, identity);
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  std::weak_ptr<platform::HidDevice> weakDevice = device;
  host_.dispatch().mainQueue().async([weak, weakDevice, deviceID, generation] {
    auto self = weak.lock();
    auto strong = weakDevice.lock();
    if (self && *self && strong) (*self)->readStandardBattery(deviceID, generation, 0, strong);
  });
  scheduleBatteryReadTimeout(deviceID, generation);
}

void HIDDeviceMonitor::deviceDisconnected(const std::string& deviceID) {
  auto identity = connectedIdentity(deviceID);
  if (identity) {
    log("Device disconnected device=" + deviceID + " vid=" + hid_device_monitor::hexID(identity->vendorID) +
        " pid=" + hid_device_monitor::hexID(identity->productID));
  }
  if (diagnostics) diagnostics->deviceDisconnected(deviceID);
  setNativeCursorStatus(deviceID, NativeCursorStatus::disconnected);
  batteryRegistry_.disconnect(deviceID);
  publishBatteryStates();
  setHardwareWheelStatus(deviceID, HardwareWheelStatus::disconnected());
  setHardwareDPIStatus(deviceID, HardwareDPIStatus::disconnected());
  if (auto ref = deviceRefs_.find(deviceID); ref != deviceRefs_.end() && genericRawEndpointObserver_) {
    genericRawEndpointObserver_->unregisterPointingOwner(*ref->second, deviceID);
  }
  deviceRefs_.erase(deviceID);
  dropSession(deviceID);
  wakeRecovery_.finish(deviceID);
  observedStandardButtons_.erase(deviceID);
  cancelControlRecovery(deviceID);
  cancelReceiverRecoveryWork(deviceID);
  receiverPointingSlots_.erase(deviceID);
  receiverGestureControlDeviceIDs_.erase(deviceID);
  independentRawIngresses_.erase(deviceID);
  transportHandles_.erase(deviceID);
  standardChargingStates_.erase(deviceID);
  bluetoothPeripheralIdentifiers_.erase(deviceID);
  elementCatalogs_.erase(deviceID);
  auto horizontal = observedHorizontalWheelDeviceIDs.value();
  if (horizontal.erase(deviceID)) observedHorizontalWheelDeviceIDs.set(std::move(horizontal));
  auto devices = connectedDevices.value();
  std::erase_if(devices, [&](const DeviceIdentity& d) { return d.id() == deviceID; });
  connectedDevices.set(std::move(devices));
  lastPointerTimestamps_.erase(deviceID);
  updateInputReportCallbackRegistration();
  updatePointerActivityTimer();
  destroyNativePointerController();
}

std::optional<DeviceIdentity> HIDDeviceMonitor::connectedIdentity(const std::string& deviceID) const {
  for (const DeviceIdentity& identity : connectedDevices.value()) {
    if (identity.id() == deviceID) return identity;
  }
  return std::nullopt;
}

std::shared_ptr<platform::HidDevice> HIDDeviceMonitor::deviceRef(const std::string& deviceID) const {
  auto found = deviceRefs_.find(deviceID);
  return found == deviceRefs_.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// Values

void HIDDeviceMonitor::openInputValueQueue(const std::shared_ptr<platform::HidDevice>& device) {
  uint64_t handle = device->handle();
  if (inputValueQueueMatching_.empty() || !deviceIDs_.contains(handle) || inputValueQueues_.contains(handle)) return;
  std::vector<platform::HidElement> elements;
  for (const platform::HidMatching& matching : inputValueQueueMatching_) {
    for (platform::HidElement& element : device->matchingElements(matching)) elements.push_back(std::move(element));
  }
  if (elements.empty()) return;
  std::shared_ptr<platform::HidValueQueue> queue = device->makeValueQueue(20);
  for (const platform::HidElement& element : elements) queue->addElement(element);
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  std::weak_ptr<platform::HidValueQueue> weakQueue = queue;
  queue->setValueAvailableCallback([weak, weakQueue, handle] {
    auto self = weak.lock();
    auto strongQueue = weakQueue.lock();
    if (self && *self && strongQueue) (*self)->drainInputValueQueue(handle, strongQueue);
  });
  inputValueQueues_[handle] = queue;
  queue->start();
}

void HIDDeviceMonitor::drainInputValueQueue(uint64_t handle, const std::shared_ptr<platform::HidValueQueue>& queue) {
  while (true) {
    auto current = inputValueQueues_.find(handle);
    if (current == inputValueQueues_.end() || current->second != queue) return;
    std::optional<platform::HidValue> value = queue->copyNextValue();
    if (!value) return;
    // A report may carry every field of the collection: only what changed is an edge (an
    // absolute field with a new value, a relative one that moved).
    auto& last = lastElementValues_[handle];
    int64_t before = last.contains(value->element.cookie) ? last[value->element.cookie] : 0;
    last[value->element.cookie] = value->integerValue;
    if (value->element.isRelative ? value->integerValue == 0 : value->integerValue == before) continue;
    handleInputValue(handle, *value);
  }
}

void HIDDeviceMonitor::handleInputValue(uint64_t handle, const platform::HidValue& value) {
  auto found = deviceIDs_.find(handle);
  if (found == deviceIDs_.end()) return;
  const std::string deviceID = found->second;
  const platform::HidElement& element = value.element;
  int64_t page = element.usagePage;
  int64_t usage = element.usage;
  if (hid_device_monitor::isBatteryPercentUsage(element.usagePage, element.usage)) {
    handleStandardBatteryPercentage(value.integerValue, element, deviceID);
    return;
  }
  if (page == 0x85 && usage == 0x44) {
    handleStandardChargingState(value.integerValue, deviceID);
    return;
  }
  if (extendedObservation()) {
    bool report = true;
    if (page == 9 && usage >= 6) {
      if (isButtonDiscoveryDeferred(usage, deviceID)) {
        report = false;
      } else if (value.integerValue != 0) {
        observedStandardButtons_[deviceID].insert(usage);
      } else {
        auto identity = connectedIdentity(deviceID);
        bool known = (identity && identity->buttonUsages.contains(usage)) ||
                     (observedStandardButtons_.contains(deviceID) && observedStandardButtons_[deviceID].contains(usage));
        report = known;
      }
    }
    if (report && onStandardHIDValue) {
      onStandardHIDValue(deviceID, page, usage, int64_t{element.reportID}, value.integerValue, uptime());
    }
    if (page == 9) {
      handleButtonValue(usage, value.integerValue != 0, deviceID);
    } else {
      handleWheelValue(page, usage, value.integerValue, deviceID);
    }
    return;
  }
  if (page == 9) {
    if (multiDeviceObservation() || recoveryButtonObservationEnabled_) {
      handleButtonValue(usage, value.integerValue != 0, deviceID);
    }
    return;
  }
  handleWheelValue(page, usage, value.integerValue, deviceID);
}

void HIDDeviceMonitor::handleStandardBatteryPercentage(int64_t value, const platform::HidElement& element,
                                                       const std::string& deviceID) {
  auto generation = batteryRegistry_.generation(deviceID);
  if (!generation) return;
  auto percent = DeviceBatteryParser::normalizedPercentage(value, element.logicalMinimum, element.logicalMaximum);
  if (!percent) return;
  bool charging = standardChargingStates_.contains(deviceID) && standardChargingStates_[deviceID];
  if (batteryRegistry_.update(deviceID, *generation, DeviceBatteryState::available(*percent, charging),
                              DeviceBatterySource::standardHID)) {
    if (diagnostics) diagnostics->setBatteryCapabilitySupported(deviceID);
    publishBatteryStates();
  }
}

void HIDDeviceMonitor::handleStandardChargingState(int64_t value, const std::string& deviceID) {
  standardChargingStates_[deviceID] = value != 0;
  auto generation = batteryRegistry_.generation(deviceID);
  if (!generation) return;
  auto state = batteryRegistry_.states().find(deviceID);
  if (state == batteryRegistry_.states().end() || !state->second.isAvailable()) return;
  int64_t percent = std::get<DeviceBatteryState::Available>(state->second.value).percent;
  if (batteryRegistry_.update(deviceID, *generation, DeviceBatteryState::available(percent, value != 0),
                              DeviceBatterySource::standardHID)) {
    if (diagnostics) diagnostics->setBatteryCapabilitySupported(deviceID);
    publishBatteryStates();
  }
}

void HIDDeviceMonitor::handleWheelValue(int64_t usagePage, int64_t usage, int64_t value, const std::string& deviceID) {
  if (value == 0) return;
  if (!extendedObservation() && !multiDeviceObservation()) return;
  if (!connectedIdentity(deviceID)) return;
  int64_t vertical = 0;
  int64_t horizontal = 0;
  if (usagePage == 0x0C && usage == 0x238) {
    horizontal = value;
  } else if (usagePage == 0x01 && usage == 0x38) {
    vertical = value;
  } else {
    return;
  }
  auto raw = wheel_direction::resolve(vertical, horizontal, std::nullopt);
  if (!raw) return;
  WheelInputDirection direction = *raw;
  if (*raw == WheelInputDirection::horizontalLeft || *raw == WheelInputDirection::horizontalRight) {
    markHorizontalWheelObserved(deviceID);
    if (horizontalWheelDirectionTransform) direction = horizontalWheelDirectionTransform(deviceID, *raw);
  }
  publishWheelObservation(deviceID, *raw, direction);
}

void HIDDeviceMonitor::markHorizontalWheelObserved(const std::string& deviceID) {
  auto observed = observedHorizontalWheelDeviceIDs.value();
  if (observed.insert(deviceID).second) observedHorizontalWheelDeviceIDs.set(std::move(observed));
  auto devices = connectedDevices.value();
  for (DeviceIdentity& identity : devices) {
    if (identity.id() != deviceID) continue;
    if (identity.hasHorizontalWheel.value_or(false)) return;
    identity.hasHorizontalWheel = true;
    DeviceIdentity updated = identity;
    connectedDevices.set(std::move(devices));
    if (onDeviceDiscovered) onDeviceDiscovered(updated);
    return;
  }
}

void HIDDeviceMonitor::publishWheelObservation(const std::string& deviceID, WheelInputDirection raw,
                                               WheelInputDirection direction) {
  if (diagnostics && diagnostics->isReproducing()) {
    DiagnosticWheelDirection noted = direction == WheelInputDirection::verticalUp     ? DiagnosticWheelDirection::up
                                     : direction == WheelInputDirection::verticalDown ? DiagnosticWheelDirection::down
                                     : direction == WheelInputDirection::horizontalLeft ? DiagnosticWheelDirection::left
                                                                                        : DiagnosticWheelDirection::right;
    diagnostics->observeWheelDirection(deviceID, noted);
    DiagnosticEventDetail detail;
    detail.inputSource = DiagnosticInputSource::hid;
    detail.inputPhase = DiagnosticInputPhase::scroll;
    detail.wheelDirection = noted;
    diagnostics->recordInputObservation(deviceID, detail);
  }
  double now = uptime();
  if (onWheelEvent) onWheelEvent(WheelEvent{deviceID, raw, direction, now});
  if (interfaceFeedbackScope_.contains(InterfaceFeedbackScope::wheel)) {
    publishWheelActivity(deviceID, raw, direction, now);
    if (onDeviceActivity) onDeviceActivity(deviceID);
  }
}

void HIDDeviceMonitor::publishWheelActivity(const std::string& deviceID, WheelInputDirection raw,
                                            WheelInputDirection direction, double timestamp) {
  auto last = lastWheelEvent.value();
  if (!last || last->deviceID != deviceID || last->direction != direction) {
    lastWheelEvent.set(WheelEvent{deviceID, raw, direction, timestamp});
  }
  if (activeWheelDirection.value() != direction) activeWheelDirection.set(direction);
  // A pending clear moves on with each turn of the wheel; once it has fired, a new one starts.
  if (wheelFeedbackClearTimer_ && wheelFeedbackClearTimer_->isValid()) {
    wheelFeedbackClearTimer_->setFireDate(uptime() + kWheelFeedbackClearDelay);
    return;
  }
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  wheelFeedbackClearTimer_ = host_.dispatch().scheduleTimer(kWheelFeedbackClearDelay, false, [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->activeWheelDirection.set(std::nullopt);
  });
}

void HIDDeviceMonitor::handleButtonValue(int64_t usage, bool isDown, const std::string& deviceID) {
  if (usage < 1 || usage > 32) return;
  auto identity = connectedIdentity(deviceID);
  if (!identity) return;
  ButtonEvent event{deviceID, usage, isDown, uptime(), std::nullopt};
  if (extendedObservation() || multiDeviceObservation()) {
    if (onButtonSourceEvent) onButtonSourceEvent(event);
  }
  // The store records the observation as input during a reproduction capture.
  if (diagnostics) {
    diagnostics->observeButton(deviceID, usage, DiagnosticObservationSource::hid, DiagnosticInputSource::hid,
                               isDown ? DiagnosticInputPhase::down : DiagnosticInputPhase::up);
  }
  if (isDown) notifyControlRecoveryOfPress(usage, deviceID);
  if (!interfaceFeedbackScope_.contains(InterfaceFeedbackScope::buttons)) return;
  if (isButtonDiscoveryDeferred(usage, deviceID)) return;
  if (!isDown && usage >= 6 && !identity->buttonUsages.contains(usage)) return;
  lastButtonEvent.set(event);
  if (!identity->buttonUsages.contains(usage)) {
    auto devices = connectedDevices.value();
    for (DeviceIdentity& d : devices) {
      if (d.id() == deviceID) d.buttonUsages.insert(usage);
    }
    connectedDevices.set(std::move(devices));
    recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::buttonPublished, deviceID,
                              [usage](HIDLifecycleDiagnostic& r) { r.button = usage; });
  }
  if (isDown && onDeviceActivity) onDeviceActivity(deviceID);
  if (onButtonEvent) onButtonEvent(event);
}

bool HIDDeviceMonitor::isButtonDiscoveryDeferred(int64_t usage, const std::string& deviceID) {
  if (usage < 6) return false;
  auto identity = connectedIdentity(deviceID);
  std::set<int64_t> known = identity ? identity->buttonUsages : std::set<int64_t>{};
  bool result = isReceiverGestureFallback(usage, deviceID) || wakeRecovery_.defersButtonDiscovery(deviceID, usage, known);
  if (diagnostics && !known.contains(usage)) {
    if (discoveryDiagnosticKeys_.size() >= kDiscoveryDiagnosticKeyLimit) {
      if (!discoveryDiagnosticLimitReported_) {
        discoveryDiagnosticLimitReported_ = true;
        recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::discoveryDiagnosticLimit, std::nullopt);
      }
    } else if (discoveryDiagnosticKeys_.insert(DiscoveryDiagnosticKey{deviceID, usage, result}).second) {
      recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::unknownButtonDecision, deviceID,
                                [&](HIDLifecycleDiagnostic& r) {
                                  r.button = usage;
                                  r.discoveryDeferred = result;
                                });
    }
  }
  return result;
}

bool HIDDeviceMonitor::isReceiverGestureFallback(int64_t usage, const std::string& deviceID) const {
  // A receiver mouse's gesture button arrives as button 6 until its diverted control is known.
  if (usage != 6) return false;
  auto identity = connectedIdentity(deviceID);
  return identity && LogitechControlConfigurationPolicy::isGestureFallback(
                         usage, *identity, receiverGestureControlDeviceIDs_.contains(deviceID));
}

void HIDDeviceMonitor::notifyControlRecoveryOfPress(int64_t usage, const std::string& deviceID) {
  auto coordinator = controlRecoveries_.find(deviceID);
  if (coordinator == controlRecoveries_.end()) return;
  coordinator->second->acceptActivity(usage >= 6 && isReceiverGestureFallback(usage, deviceID));
}

void HIDDeviceMonitor::recordButtonUsage(const std::string& deviceID, int64_t usage,
                                         const std::optional<std::string>& specialNameKey) {
  auto devices = connectedDevices.value();
  auto entry = std::find_if(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
  if (entry == devices.end()) return;
  entry->buttonUsages.insert(usage);
  auto keys = entry->specialButtonKeys.value_or(std::map<int64_t, std::string>{});
  if (specialNameKey) {
    keys[usage] = *specialNameKey;
  } else {
    keys.erase(usage);
  }
  entry->specialButtonKeys = std::move(keys);
  connectedDevices.set(std::move(devices));
  lastButtonEvent.set(ButtonEvent{deviceID, usage, true, uptime(), specialNameKey});
  // The feedback shows the press and, a moment later, its release.
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  host_.dispatch().mainQueue().asyncAfter(kWheelFeedbackClearDelay, [weak, deviceID, usage, specialNameKey] {
    auto self = weak.lock();
    if (!self || !*self) return;
    HIDDeviceMonitor& monitor = **self;
    auto last = monitor.lastButtonEvent.value();
    if (!last || last->deviceID != deviceID || last->button != usage) return;
    monitor.lastButtonEvent.set(ButtonEvent{deviceID, usage, false, monitor.uptime(), specialNameKey});
  });
}

void HIDDeviceMonitor::reportDeviceSummaries() {
  if (!diagnostics) return;
  for (const DeviceIdentity& identity : connectedDevices.value()) {
    std::string deviceID = identity.id();
    if (!deviceRefs_.contains(deviceID)) continue;
    auto catalog = elementCatalogs_.find(deviceID);
    bool hasCatalog = catalog != elementCatalogs_.end();
    diagnostics->deviceConnected(deviceID, identity.vendorID, identity.productID, identity.transport,
                                 hasCatalog ? catalog->second.reportedButtonUsages : std::set<int64_t>{},
                                 hasCatalog && catalog->second.hasVerticalWheel,
                                 identity.hasHorizontalWheel.value_or(false));
  }
}

void HIDDeviceMonitor::recordDeviceConfigurationDiagnostics(int64_t modelDeviceCount,
                                                            const std::vector<DeviceIdentity>& savedIdentities) {
  if (!diagnostics) return;
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::exportSnapshot, std::nullopt, [&](HIDLifecycleDiagnostic& r) {
    r.modelDeviceCount = modelDeviceCount;
    r.savedDeviceCount = static_cast<int64_t>(savedIdentities.size());
  });
  for (const DeviceIdentity& identity : connectedDevices.value()) {
    std::string deviceID = identity.id();
    auto saved = std::find_if(savedIdentities.begin(), savedIdentities.end(),
                              [&](const DeviceIdentity& s) { return s.id() == deviceID; });
    const HIDControlRecovery* recovery = controlRecovery(deviceID);
    recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::deviceSnapshot, deviceID, [&](HIDLifecycleDiagnostic& r) {
      r.savedIdentityMatched = saved != savedIdentities.end();
      std::vector<int64_t> buttons;
      std::vector<int64_t> special;
      if (saved != savedIdentities.end()) {
        buttons.assign(saved->buttonUsages.begin(), saved->buttonUsages.end());
        if (saved->specialButtonKeys) {
          for (const auto& [usage, key] : *saved->specialButtonKeys) special.push_back(usage);
        }
      }
      r.savedButtons = buttons;
      r.savedSpecialButtons = special;
      r.recoveryState = recovery ? std::string(rawValue(recovery->phase())) : std::string();
      r.expectedButtons = recovery ? std::vector<int64_t>(recovery->expectedButtons().begin(),
                                                          recovery->expectedButtons().end())
                                   : std::vector<int64_t>{};
      r.configuredButtons = recovery ? std::vector<int64_t>(recovery->configuredButtons().begin(),
                                                            recovery->configuredButtons().end())
                                     : std::vector<int64_t>{};
    });
  }
}

void HIDDeviceMonitor::showWheelActivityFeedback(const std::string& deviceID, WheelInputDirection direction) {
  if (!interfaceFeedbackScope_.contains(InterfaceFeedbackScope::wheel) || !connectedIdentity(deviceID)) return;
  publishWheelActivity(deviceID, direction, direction, uptime());
}

void HIDDeviceMonitor::updatePointerActivityTimer() {
  if (connectedDevices.value().size() < 2) {
    stopPointerActivityTracking();
    return;
  }
  if (pointerActivityTimer_) return;
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  pointerActivityTimer_ = host_.dispatch().scheduleTimer(kPointerActivityInterval, true, [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->pollPointerActivity();
  });
  pollPointerActivity();
}

void HIDDeviceMonitor::pollPointerActivity() {
  if (connectedDevices.value().size() < 2) {
    stopPointerActivityTracking();
    return;
  }
  std::optional<std::string> candidate;
  uint64_t candidateStamp = 0;
  for (const DeviceIdentity& identity : connectedDevices.value()) {
    std::string deviceID = identity.id();
    auto device = deviceRef(deviceID);
    auto catalog = elementCatalogs_.find(deviceID);
    if (!device || catalog == elementCatalogs_.end() || catalog->second.pointerElements.empty()) continue;
    uint64_t latest = 0;
    for (const platform::HidElement& element : catalog->second.pointerElements) {
      auto value = device->getValue(element);
      if (!value || value->integerValue == 0) continue;
      latest = std::max(latest, value->timestamp);
    }
    if (latest == 0) continue;
    auto previous = lastPointerTimestamps_.find(deviceID);
    bool moved = previous != lastPointerTimestamps_.end() && previous->second < latest;
    lastPointerTimestamps_[deviceID] = latest;
    if (moved && (!candidate || candidateStamp < latest)) {
      candidate = deviceID;
      candidateStamp = latest;
    }
  }
  if (candidate && onDeviceActivity) onDeviceActivity(*candidate);
}

void HIDDeviceMonitor::stopPointerActivityTracking() {
  if (pointerActivityTimer_) pointerActivityTimer_->invalidate();
  pointerActivityTimer_.reset();
  lastPointerTimestamps_.clear();
}

void HIDDeviceMonitor::forwardRawInputReport(platform::HidDevice& device, const platform::HidInputReport& report) {
  if (!rawCaptureWanted() || report.bytes.empty()) return;
  auto found = deviceIDs_.find(device.handle());
  if (found == deviceIDs_.end() || !onRawHIDReport) return;
  // Only the mouse's own input: a keyboard collection of the same device never.
  auto catalog = elementCatalogs_.find(found->second);
  if (catalog == elementCatalogs_.end() || !catalog->second.ownership.isOwnInput(report)) return;
  onRawHIDReport(found->second, report.reportID, report.bytes, uptime());
}

// ---------------------------------------------------------------------------------------------
// Batteries

void HIDDeviceMonitor::publishBatteryStates() { batteryStates.set(batteryRegistry_.states()); }

void HIDDeviceMonitor::readStandardBattery(const std::string& deviceID, int64_t generation, int attempt,
                                           const std::shared_ptr<platform::HidDevice>& expected) {
  // Work for an older connection, or for a collection the device no longer uses, ends here.
  if (batteryRegistry_.generation(deviceID) != generation) return;
  auto device = deviceRef(deviceID);
  auto catalog = elementCatalogs_.find(deviceID);
  auto identity = connectedIdentity(deviceID);
  if (!device || device != expected || catalog == elementCatalogs_.end() || !identity) return;
  bool elementReadFailed = false;
  for (const platform::HidElement& element : catalog->second.batteryPercentElements) {
    auto value = device->getValue(element);
    if (!value) {
      elementReadFailed = true;
      continue;
    }
    auto percent = DeviceBatteryParser::normalizedPercentage(value->integerValue, element.logicalMinimum,
                                                             element.logicalMaximum);
    if (!percent) continue;
    bool charging = false;
    for (const platform::HidElement& chargingElement : catalog->second.batteryChargingElements) {
      if (auto flag = device->getValue(chargingElement); flag && flag->integerValue != 0) {
        charging = true;
        break;
      }
    }
    // Later levels from the value queue carry the flag read here.
    standardChargingStates_[deviceID] = charging;
    const auto state = DeviceBatteryState::available(*percent, charging);
    publishBatteryState(deviceID, generation, state, DeviceBatterySource::standardHID);
    log("Battery read device=" + deviceID + " source=standardHID state=" + hid_device_monitor::batteryReadText(state));
    return;
  }
  auto readings = SystemBatteryRegistryReader(host_.registry()).readings();
  if (auto match = SystemDeviceBatteryMatcher::bestMatch(*identity, readings)) {
    const auto state = DeviceBatteryState::available(match->percent, match->charging);
    publishBatteryState(deviceID, generation, state, DeviceBatterySource::macOSSystem);
    log("Battery read device=" + deviceID + " source=macOSSystem state=" + hid_device_monitor::batteryReadText(state));
    return;
  }
  bool logitech = identity->vendorID == kLogitechVendorID;
  auto peripheral = bluetoothPeripheralIdentifiers_.find(deviceID);
  if (!logitech && peripheral != bluetoothPeripheralIdentifiers_.end()) {
    std::weak_ptr<HIDDeviceMonitor*> weak = self_;
    bluetoothBatteryReader_.readBatteryLevel(
        peripheral->second, [weak, deviceID, generation, attempt, expected](const BluetoothBatteryReader::ReadResult& r) {
          auto self = weak.lock();
          if (!self || !*self) return;
          HIDDeviceMonitor& monitor = **self;
          if (monitor.batteryRegistry_.generation(deviceID) != generation || monitor.deviceRef(deviceID) != expected) {
            return;
          }
          if (r.isAvailable()) {
            const auto& state = std::get<DeviceBatteryState>(r.value);
            monitor.publishBatteryState(deviceID, generation, state, DeviceBatterySource::macOSSystem);
            monitor.log("Battery read device=" + deviceID + " source=bluetoothGATT state=" +
                        hid_device_monitor::batteryReadText(state));
            return;
          }
          monitor.log("Bluetooth battery read failed device=" + deviceID + " attempt=" + std::to_string(attempt + 1) +
                      " reason=" + std::get<std::string>(r.value));
          monitor.retryBatteryRead(deviceID, generation, attempt, expected, DeviceBatterySource::macOSSystem);
        });
    return;
  }
  if (!elementReadFailed) {
    if (logitech) return;
    log("Battery unsupported device=" + deviceID + "; no HID or system reading");
    publishBatteryState(deviceID, generation, DeviceBatteryState::unsupported(), DeviceBatterySource::standardHID);
    return;
  }
  log("Battery read failed device=" + deviceID + " attempt=" + std::to_string(attempt + 1));
  if (logitech && attempt >= 2) return;
  retryBatteryRead(deviceID, generation, attempt, expected, DeviceBatterySource::standardHID);
}

void HIDDeviceMonitor::retryBatteryRead(const std::string& deviceID, int64_t generation, int attempt,
                                        const std::shared_ptr<platform::HidDevice>& expected, DeviceBatterySource source) {
  if (attempt >= 2) {
    publishBatteryState(deviceID, generation, DeviceBatteryState::readFailed(), source);
    return;
  }
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  std::weak_ptr<platform::HidDevice> weakDevice = expected;
  host_.dispatch().mainQueue().asyncAfter(attempt == 0 ? 2.0 : 8.0, [weak, weakDevice, deviceID, generation, attempt] {
    auto self = weak.lock();
    auto device = weakDevice.lock();
    if (self && *self && device) (*self)->readStandardBattery(deviceID, generation, attempt + 1, device);
  });
}

void HIDDeviceMonitor::publishBatteryState(const std::string& deviceID, int64_t generation,
                                           const DeviceBatteryState& state, DeviceBatterySource source) {
  if (!batteryRegistry_.update(deviceID, generation, state, source)) return;
  if (diagnostics && state.isAvailable()) diagnostics->setBatteryCapabilitySupported(deviceID);
  if (diagnostics && state.is<DeviceBatteryState::ReadFailed>()) {
    diagnostics->record(DiagnosticSeverity::warning, DiagnosticStage::hid, DiagnosticCode::batteryReadFailed, deviceID,
                        std::nullopt);
  }
  publishBatteryStates();
}

void HIDDeviceMonitor::scheduleBatteryReadTimeout(const std::string& deviceID, int64_t generation) {
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  host_.dispatch().mainQueue().asyncAfter(20.0, [weak, deviceID, generation] {
    auto self = weak.lock();
    if (!self || !*self) return;
    if ((*self)->batteryRegistry_.failIfStillReading(deviceID, generation)) (*self)->publishBatteryStates();
  });
}

void HIDDeviceMonitor::refreshBatteryStates() {
  for (const DeviceIdentity& identity : connectedDevices.value()) {
    std::string deviceID = identity.id();
    auto generation = batteryRegistry_.generation(deviceID);
    if (!generation || !deviceRefs_.contains(deviceID)) continue;
    std::weak_ptr<HIDDeviceMonitor*> weak = self_;
    int64_t g = *generation;
    std::weak_ptr<platform::HidDevice> weakDevice = deviceRefs_.at(deviceID);
    host_.dispatch().mainQueue().async([weak, weakDevice, deviceID, g] {
      auto self = weak.lock();
      auto strong = weakDevice.lock();
      if (self && *self && strong) (*self)->readStandardBattery(deviceID, g, 0, strong);
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Logging and lifecycle records

void HIDDeviceMonitor::log(const std::string& line) {
  // The device log can be copied and sent: no serial number leaves in a device id. The ids
  // the monitor knows are found whole, whatever their serial numbers hold.
  std::vector<std::string> known;
  for (const auto& [id, device] : deviceRefs_) known.push_back(id);
  for (const auto& identity : connectedDevices.value()) known.push_back(identity.id());
  const std::string message = DeviceLogID::redacted(line, known);
  const std::string stamp = hid_device_monitor::localLogStamp(host_.clock().now());
  auto entries = diagnosticLogEntries.value();
  if (entries.size() >= kLogCapacity) entries.erase(entries.begin(), entries.begin() + (entries.size() - (kLogCapacity - 1)));
  entries.push_back(stamp + "  " + message);
  diagnosticLogEntries.set(std::move(entries));
  logger_.info(message);
}

void HIDDeviceMonitor::recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase phase,
                                                 const std::optional<std::string>& deviceID,
                                                 const std::function<void(HIDLifecycleDiagnostic&)>& values) {
  if (!diagnostics) return;
  using P = HIDLifecycleDiagnostic::Phase;
  HIDLifecycleDiagnostic record(phase);
  record.uptimeMilliseconds = static_cast<uint64_t>(uptime() * 1000);
  record.managerGeneration = diagnosticManagerGeneration_;
  record.managerOpen = isOpen.value();
  bool frequent = phase == P::recoveryStateChanged || phase == P::unknownButtonDecision ||
                  phase == P::buttonPublished || phase == P::discoveryDiagnosticLimit;
  if (!frequent && manager_) record.matchedCollectionCount = static_cast<int64_t>(manager_->devices().size());
  record.trackedCollectionCount = static_cast<int64_t>(deviceIDs_.size());
  record.retainedPointerCount = static_cast<int64_t>(deviceRefs_.size());
  record.runtimeDeviceCount = static_cast<int64_t>(connectedDevices.value().size());
  int64_t direct = 0;
  for (const auto& [id, entry] : sessions_) direct += entry.session->kind() == HIDLifecycleDiagnostic::SessionKind::direct;
  record.directSessionCount = direct;
  record.receiverSessionCount = static_cast<int64_t>(sessions_.size()) - direct;
  record.wakeGeneration = wakeRecovery_.generation();
  record.isSleeping = wakeRecovery_.isSleeping();
  record.isRecovering = wakeRecovery_.isRecovering();
  record.recoveringDeviceCount = static_cast<int64_t>(wakeRecovery_.recoveringDeviceCount());
  if (deviceID) {
    record.connectionGeneration = batteryRegistry_.generation(*deviceID);
    if (auto identity = connectedIdentity(*deviceID)) {
      record.knownButtons = std::vector<int64_t>(identity->buttonUsages.begin(), identity->buttonUsages.end());
      std::vector<int64_t> special;
      if (identity->specialButtonKeys) {
        for (const auto& [usage, key] : *identity->specialButtonKeys) special.push_back(usage);
      }
      record.specialButtons = special;
    }
  }
  if (values) values(record);
  DiagnosticEventDetail detail;
  detail.hidLifecycle = record;
  diagnostics->record(DiagnosticSeverity::info, DiagnosticStage::hid, DiagnosticCode::hidLifecycle, deviceID, detail);
}

void HIDDeviceMonitor::setNativeCursorStatus(const std::string& deviceID, NativeCursorStatus status) {
  auto statuses = nativeCursorStatuses.value();
  statuses[deviceID] = status;
  nativeCursorStatuses.set(std::move(statuses));
}

}  // namespace corvane
