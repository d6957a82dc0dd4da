// The HID++ sessions the monitor owns, native pointer settings, and sleep and wake.
#include <algorithm>
#include <cmath>

#include "app/hid/HIDDeviceMonitor.h"
#include "app/hidpp/LogitechReceiverEndpointObserver.h"
#include "core/devices/DeviceLogID.h"

namespace corvane {

namespace hid_device_monitor_sessions {

bool isBluetooth(const std::string& transport) {
  std::string lower = transport;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.starts_with("bluetooth");
}

std::optional<NativePointerMatch> nativePointerMatch(const DeviceIdentity& identity) {
  if (!identity.vendorID || !identity.productID) return std::nullopt;
  auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  if (!fits(*identity.vendorID) || !fits(*identity.productID)) return std::nullopt;
  NativePointerMatch match;
  match.vendorID = static_cast<int32_t>(*identity.vendorID);
  match.productID = static_cast<int32_t>(*identity.productID);
  if (identity.locationID) {
    match.locationID = static_cast<uint32_t>(static_cast<uint64_t>(*identity.locationID) & 0xFFFFFFFFu);
    match.matchLocation = true;
  }
  return match;
}

// Log lines name a device by its id without the serial number, never by its product name.
std::string logName(const std::string& deviceID) { return "device=" + DeviceLogID::of(deviceID); }

}  // namespace hid_device_monitor_sessions

// ---------------------------------------------------------------------------------------------
// Sessions

std::shared_ptr<HIDPPSessionPort> HIDDeviceMonitor::session(const std::string& deviceID) const {
  auto found = sessions_.find(deviceID);
  return found == sessions_.end() ? nullptr : found->second.session;
}

std::shared_ptr<platform::HidDevice> HIDDeviceMonitor::findReceiverEndpoint(const platform::HidDevice& device,
                                                                            const DeviceIdentity& identity) const {
  if (identity.vendorID != kLogitechVendorID || !manager_) return nullptr;
  auto location = device.integerProperty(platform::HidKey::locationID);
  auto transport = device.textProperty(platform::HidKey::transport);
  if (!location || !transport) return nullptr;
  // The receiver's HID++ interface: its vendor collection at the same location and transport.
  if (!receiverEndpointObserver_) return nullptr;
  for (const auto& [key, candidate] : receiverEndpointObserver_->endpoints()) {
    if (candidate->integerProperty(platform::HidKey::vendorID) == kLogitechVendorID &&
        candidate->integerProperty(platform::HidKey::locationID) == location &&
        candidate->textProperty(platform::HidKey::transport) == transport) {
      return candidate;
    }
  }
  return nullptr;
}

void HIDDeviceMonitor::startReceiverEndpointObserver() {
  if (!receiverEndpointObserver_) {
    receiverEndpointObserver_ =
        std::make_unique<LogitechReceiverEndpointObserver>(hidService ? *hidService : host_.hid());
    std::weak_ptr<HIDDeviceMonitor*> weak = self_;
    // A new receiver interface: the devices behind it get their sessions now.
    receiverEndpointObserver_->onConnected = [weak](const std::shared_ptr<platform::HidDevice>&) {
      auto self = weak.lock();
      if (!self || !*self) return;
      HIDDeviceMonitor& monitor = **self;
      for (const auto& [deviceID, device] : std::map(monitor.deviceRefs_)) {
        auto identity = monitor.connectedIdentity(deviceID);
        if (identity && monitor.findReceiverEndpoint(*device, *identity)) monitor.connectLogitechSession(device, *identity);
      }
    };
    receiverEndpointObserver_->onDisconnected = [weak](const std::shared_ptr<platform::HidDevice>& endpoint) {
      auto self = weak.lock();
      if (!self || !*self) return;
      (*self)->handleReceiverEndpointRemoved(endpoint->handle());
    };
  }
  receiverEndpointObserver_->start();
}

void HIDDeviceMonitor::dropSession(const std::string& deviceID) {
  auto entry = sessions_.find(deviceID);
  if (entry == sessions_.end()) return;
  SessionEntry removed = entry->second;
  sessions_.erase(entry);
  if (removed.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver && onLogitechReceiverOffline) {
    onLogitechReceiverOffline(deviceID, receiverIdentityText(removed.session->receiverIdentity()));
  }
  retireSession(deviceID, removed);
}

void HIDDeviceMonitor::restartReceiverSession(const std::string& deviceID,
                                              const std::shared_ptr<HIDPPSessionPort>& session) {
  auto entry = sessions_.find(deviceID);
  if (entry == sessions_.end() || entry->second.session != session) return;
  auto device = deviceRef(deviceID);
  auto identity = connectedIdentity(deviceID);
  if (!device || !identity || !findReceiverEndpoint(*device, *identity)) return;
  if (wakeRecovery_.isSleeping()) return;
  SessionEntry removed = entry->second;
  sessions_.erase(entry);
  cancelControlRecovery(deviceID);
  receiverPointingSlots_.erase(deviceID);
  independentRawIngresses_.erase(deviceID);
  if (onLogitechReceiverOffline) onLogitechReceiverOffline(deviceID, receiverIdentityText(removed.session->receiverIdentity()));
  log("Logitech receiver recovery restarting device=" + deviceID);
  retireSession(deviceID, removed);
}

void HIDDeviceMonitor::handleReceiverEndpointRemoved(uint64_t handle) {
  // The receiver took its sessions with it; its devices are set up again on what remains.
  for (const auto& [deviceID, device] : std::map(deviceRefs_)) {
    auto transport = transportHandles_.find(deviceID);
    if (transport == transportHandles_.end() || transport->second != handle) continue;
    auto identity = connectedIdentity(deviceID);
    if (!identity) continue;
    dropSession(deviceID);
    cancelControlRecovery(deviceID);
    cancelReceiverRecoveryWork(deviceID);
    receiverPointingSlots_.erase(deviceID);
    independentRawIngresses_.erase(deviceID);
    transportHandles_.erase(deviceID);
    connectLogitechSession(device, *identity);
  }
}

void HIDDeviceMonitor::connectLogitechSession(const std::shared_ptr<platform::HidDevice>& device,
                                              const DeviceIdentity& identity) {
  HIDPPSessionFactory* factory = sessionFactory ? sessionFactory : defaultSessionFactory_.get();
  if (identity.vendorID != kLogitechVendorID || !factory) return;
  std::string deviceID = identity.id();
  auto endpoint = findReceiverEndpoint(*device, identity);
  if (endpoint || hid_device_monitor_sessions::isBluetooth(identity.transport)) wakeRecovery_.trackDevice(deviceID);
  if (wakeRecovery_.isSleeping() || wakeRecoveryWorkItem_) return;
  if (!batteryRegistry_.generation(deviceID)) return;
  uint64_t handle = endpoint ? endpoint->handle() : device->handle();
  if (sessionRetirement_.holds(handle)) return;
  if (auto running = sessions_.find(deviceID);
      running != sessions_.end() && running->second.transportHandle == handle) {
    return;
  }
  dropSession(deviceID);
  receiverPointingSlots_.erase(deviceID);
  // A device on a new transport starts its receiver recovery afresh.
  if (auto previous = transportHandles_.find(deviceID); previous == transportHandles_.end() || previous->second != handle) {
    receiverRecoveryFailureCounts_.erase(deviceID);
  }
  transportHandles_[deviceID] = handle;
  std::shared_ptr<HIDPPSessionPort> session = endpoint ? factory->makeReceiverSession(endpoint, identity)
                                                       : factory->makeDirectSession(device, identity);
  if (!session) return;
  const bool receiver = session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver;
  sessions_[deviceID] = SessionEntry{session, handle};
  installSessionHandlers(session, identity, *batteryRegistry_.generation(deviceID));
  if (receiver) wakeRecovery_.beginConfiguration(deviceID);
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::sessionStarted, deviceID,
                            [&](HIDLifecycleDiagnostic& r) { r.sessionKind = session->kind(); });
  if (!receiver) session->setInterfaceFeedbackEnabled(interfaceFeedbackScope_.contains(InterfaceFeedbackScope::wheel));
  session->start();
  // A receiver session hears the demand with its inventory.
  if (!receiver) {
    session->setNativeThumbWheelReporting(nativeThumbWheelDeviceIDs_.contains(deviceID), restoreThumbWheelDiversion_);
  }
  std::set<int64_t> expected;
  if (identity.specialButtonKeys) {
    for (const auto& [usage, key] : *identity.specialButtonKeys) expected.insert(usage);
  }
  cancelControlRecovery(deviceID);
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  std::weak_ptr<HIDPPSessionPort> weakSession = session;
  std::function<void()> attempt;
  if (receiver) {
    attempt = [weak, weakSession, deviceID] {
      if (auto self = weak.lock(); self && *self) (*self)->runReceiverAttempt(deviceID, weakSession);
    };
  } else {
    attempt = [weak, weakSession, deviceID] {
      auto self = weak.lock();
      auto s = weakSession.lock();
      if (!self || !*self || !s || !s->isRunning() || (*self)->session(deviceID) != s) return;
      if (auto found = (*self)->controlRecoveries_.find(deviceID); found != (*self)->controlRecoveries_.end()) {
        found->second->beginConfiguration();
      }
      s->configureControls(false);
    };
  }
  auto coordinator = std::make_unique<HIDControlRecoveryCoordinator>(
      host_.dispatch(), expected, std::move(attempt),
      [weak, deviceID](const HIDControlRecovery& recovery, std::optional<double> delay) {
        auto self = weak.lock();
        if (!self || !*self) return;
        HIDDeviceMonitor& monitor = **self;
        if (recovery.phase() == HIDControlRecovery::Phase::ready) monitor.wakeRecovery_.finish(deviceID);
        // Runs after the coordinator is stored: its first report comes from the first attempt's start.
        monitor.recomputeRecoveryButtonObservation();
        monitor.recordLifecycleDiagnostic(
            HIDLifecycleDiagnostic::Phase::recoveryStateChanged, deviceID, [&](HIDLifecycleDiagnostic& r) {
              r.recoveryState = std::string(rawValue(recovery.phase()));
              r.expectedButtons = std::vector<int64_t>(recovery.expectedButtons().begin(), recovery.expectedButtons().end());
              r.configuredButtons =
                  std::vector<int64_t>(recovery.configuredButtons().begin(), recovery.configuredButtons().end());
              r.willRetry = delay.has_value();
              if (delay) r.retryDelayMilliseconds = static_cast<int64_t>(*delay * 1000);
            });
      });
  HIDControlRecoveryCoordinator& started = *coordinator;
  controlRecoveries_[deviceID] = std::move(coordinator);
  // A receiver's mouse is looked for in the inventory the session reads when it starts.
  if (receiver) {
    started.beginDeviceSearch();
  } else {
    // The session's first attempt: the one its start runs.
    started.beginConfiguration();
    session->configureControls(false);
    // A mouse behind a USB receiver may show up before the receiver's HID++ interface.
    scheduleReceiverAssociation(deviceID);
  }
}

std::optional<uint8_t> HIDDeviceMonitor::receiverSlot(const std::string& deviceID) const {
  auto found = receiverPointingSlots_.find(deviceID);
  return found == receiverPointingSlots_.end() ? std::nullopt : std::optional<uint8_t>(found->second);
}

const HIDControlRecovery* HIDDeviceMonitor::controlRecovery(const std::string& deviceID) const {
  auto found = controlRecoveries_.find(deviceID);
  return found == controlRecoveries_.end() ? nullptr : &found->second->recovery();
}

void HIDDeviceMonitor::cancelControlRecovery(const std::string& deviceID) {
  auto found = controlRecoveries_.find(deviceID);
  if (found == controlRecoveries_.end()) return;
  auto coordinator = std::move(found->second);
  controlRecoveries_.erase(found);
  coordinator->cancel();
  recomputeRecoveryButtonObservation();
}

void HIDDeviceMonitor::recomputeRecoveryButtonObservation() {
  bool wanted = std::any_of(controlRecoveries_.begin(), controlRecoveries_.end(), [](const auto& entry) {
    return entry.second->recovery().requiresButtonObservation();
  });
  if (wanted == recoveryButtonObservationEnabled_) return;
  recoveryButtonObservationEnabled_ = wanted;
  updateInputReportCallbackRegistration();
}

void HIDDeviceMonitor::cancelControlRecoveries() {
  auto all = std::move(controlRecoveries_);
  controlRecoveries_.clear();
  for (auto& [deviceID, coordinator] : all) coordinator->cancel();
  recomputeRecoveryButtonObservation();
}

void HIDDeviceMonitor::retireSession(const std::string& deviceID, SessionEntry entry) {
  HIDLifecycleDiagnostic::SessionKind kind = entry.session->kind();
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::sessionRetiring, deviceID,
                            [&](HIDLifecycleDiagnostic& r) { r.sessionKind = kind; });
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  uint64_t handle = entry.transportHandle;
  sessionRetirement_.retire(handle, entry.session, [weak, handle, deviceID, kind] {
    auto self = weak.lock();
    if (!self || !*self) return;
    HIDDeviceMonitor& monitor = **self;
    monitor.recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::sessionRetired, deviceID,
                                      [&](HIDLifecycleDiagnostic& r) { r.sessionKind = kind; });
    monitor.reconnectRetiredTransport(handle);
  });
}

void HIDDeviceMonitor::reconnectRetiredTransport(uint64_t handle) {
  // Every device waiting on this transport gets its session now, not only the retired one's:
  // several devices can run their sessions on one receiver interface.
  if (!isOpen.value() || wakeRecovery_.isSleeping() || wakeRecoveryWorkItem_) return;
  for (const auto& [deviceID, device] : std::map(deviceRefs_)) {
    auto identity = connectedIdentity(deviceID);
    if (!identity) continue;
    auto endpoint = findReceiverEndpoint(*device, *identity);
    if ((endpoint ? endpoint->handle() : device->handle()) == handle) connectLogitechSession(device, *identity);
  }
}

std::shared_ptr<HIDPPSessionPort> HIDDeviceMonitor::hardwareSession(const std::string& deviceID) const {
  auto found = sessions_.find(deviceID);
  if (found == sessions_.end()) return nullptr;
  // A receiver session without an associated slot has no mouse to ask.
  if (found->second.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver && !receiverSlot(deviceID)) {
    return nullptr;
  }
  return found->second.session;
}

void HIDDeviceMonitor::setHardwareWheelStatus(const std::string& deviceID, const HardwareWheelStatus& status) {
  auto statuses = hardwareWheelStatuses.value();
  statuses[deviceID] = status;
  hardwareWheelStatuses.set(std::move(statuses));
}

void HIDDeviceMonitor::setHardwareDPIStatus(const std::string& deviceID, const HardwareDPIStatus& status) {
  auto statuses = hardwareDPIStatuses.value();
  statuses[deviceID] = status;
  hardwareDPIStatuses.set(std::move(statuses));
}

void HIDDeviceMonitor::refreshHardwareWheelStatus(const std::string& deviceID) {
  if (auto session = hardwareSession(deviceID)) return session->refreshHardwareWheelStatus();
  setHardwareWheelStatus(deviceID, HardwareWheelStatus::unsupported());
}

void HIDDeviceMonitor::probeHardwareWheelStatus(const std::string& deviceID) {
  if (auto session = hardwareSession(deviceID)) return session->probeHardwareWheelStatus();
  setHardwareWheelStatus(deviceID, HardwareWheelStatus::unsupported());
}

void HIDDeviceMonitor::refreshHardwareDPIStatus(const std::string& deviceID) {
  if (auto session = hardwareSession(deviceID)) return session->refreshHardwareDPIStatus();
  setHardwareDPIStatus(deviceID, HardwareDPIStatus::unsupported());
}

void HIDDeviceMonitor::setNativeThumbWheelReporting(const std::set<std::string>& deviceIDs,
                                                    const std::optional<std::string>& context,
                                                    std::optional<bool> restoreDiversion) {
  bool flag = restoreDiversion.value_or(restoreThumbWheelDiversion_);
  if (deviceIDs == nativeThumbWheelDeviceIDs_ && context == nativeThumbWheelContext_ &&
      flag == restoreThumbWheelDiversion_) {
    return;
  }
  restoreThumbWheelDiversion_ = flag;
  nativeThumbWheelDeviceIDs_ = deviceIDs;
  nativeThumbWheelContext_ = context;
  scheduleThumbWheelReportingRefresh();
}

void HIDDeviceMonitor::scheduleThumbWheelReportingRefresh() {
  if (thumbWheelReportingRefresh_) thumbWheelReportingRefresh_->cancel();
  thumbWheelReportingRefresh_.reset();
  applyThumbWheelReportingToSessions();
  if (nativeThumbWheelDeviceIDs_.empty()) return;
  // Once more a moment later: a session that was still configuring its wheel hears it then.
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  thumbWheelReportingRefresh_ = std::make_shared<platform::WorkItem>([weak] {
    auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->thumbWheelReportingRefresh_.reset();
    (*self)->applyThumbWheelReportingToSessions();
  });
  host_.dispatch().mainQueue().asyncAfter(kThumbWheelReportingFollowUp, thumbWheelReportingRefresh_);
}

void HIDDeviceMonitor::applyThumbWheelReportingToSessions() {
  for (const auto& [deviceID, entry] : sessions_) {
    bool required = nativeThumbWheelDeviceIDs_.contains(deviceID);
    if (entry.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver && !receiverSlot(deviceID)) {
      required = false;
    }
    entry.session->setNativeThumbWheelReporting(required, restoreThumbWheelDiversion_);
  }
}

void HIDDeviceMonitor::adjustHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step,
                                         const std::string& deviceID,
                                         std::function<void(std::optional<HardwareDPIState>)> completion) {
  auto found = hardwareSession(deviceID);
  if (!found) {
    host_.dispatch().mainQueue().async([completion] {
      if (completion) completion(std::nullopt);
    });
    return;
  }
  setHardwareDPIStatus(deviceID, HardwareDPIStatus::checking());
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  std::weak_ptr<HIDPPSessionPort> weakSession = found;
  host_.dispatch().mainQueue().async([weak, weakSession, direction, step, deviceID, completion] {
    auto session = weakSession.lock();
    if (!session || !session->isRunning()) {
      // The session went away before it could answer: "checking" must not stay for ever.
      if (auto self = weak.lock(); self && *self) (*self)->setHardwareDPIStatus(deviceID, HardwareDPIStatus::requestTimedOut());
      if (completion) completion(std::nullopt);
      return;
    }
    session->adjustHardwareDPI(direction, step, [weak, deviceID, completion](std::optional<HardwareDPIState> state) {
      if (auto self = weak.lock(); self && *self) {
        (*self)->setHardwareDPIStatus(deviceID, state ? HardwareDPIStatus::ready(*state) : HardwareDPIStatus::readFailed());
      }
      if (completion) completion(state);
    });
  });
}

bool HIDDeviceMonitor::setHardwareDPI(const std::string& deviceID, int64_t dpi, std::function<void(bool)> completion) {
  auto found = hardwareSession(deviceID);
  if (!found) return false;
  std::weak_ptr<HIDPPSessionPort> weakSession = found;
  // On the main queue like every other answer, so the caller never sees it before returning.
  host_.dispatch().mainQueue().async([weakSession, dpi, completion] {
    auto session = weakSession.lock();
    if (!session || !session->isRunning()) {
      if (completion) completion(false);
      return;
    }
    session->setHardwareDPI(dpi, completion);
  });
  return true;
}

namespace hid_device_monitor_sessions {

// Collects the answers of one quit-time restore; finishes once, on the last answer or the bound.
struct QuitRestore {
  std::map<std::string, bool> results;
  size_t outstanding = 0;
  bool finished = false;
  std::function<void(std::map<std::string, bool>)> done;
  platform::Dispatch* dispatch = nullptr;
  std::shared_ptr<platform::Timer> bound;

  void finish() {
    if (finished) return;
    finished = true;
    if (bound) {
      // The timer's action holds this restore: let it go after the current work.
      bound->invalidate();
      dispatch->mainQueue().async([timer = std::move(bound)] {});
      bound.reset();
    }
    auto callback = std::move(done);
    if (callback) callback(results);
  }
};

}  // namespace hid_device_monitor_sessions

void HIDDeviceMonitor::restoreHardwareWheelSettings(const std::map<std::string, HardwareWheelSettings>& settingsByDevice,
                                                    std::function<void(std::map<std::string, bool>)> finished,
                                                    double bound) {
  // Replies arrive on the main queue, so this never waits on it: the restores run while the
  // main queue keeps turning, and the caller continues from `finished`.
  auto restore = std::make_shared<hid_device_monitor_sessions::QuitRestore>();
  restore->done = std::move(finished);
  restore->dispatch = &host_.dispatch();
  std::vector<std::pair<std::string, std::shared_ptr<HIDPPSessionPort>>> started;
  for (const auto& [deviceID, settings] : settingsByDevice) {
    auto session = hardwareSession(deviceID);
    restore->results[deviceID] = false;
    if (!session || !session->isRunning()) continue;
    ++restore->outstanding;
    started.emplace_back(deviceID, session);
  }
  if (restore->outstanding == 0) {
    host_.dispatch().mainQueue().async([restore] { restore->finish(); });
    return;
  }
  restore->bound = host_.dispatch().scheduleTimer(bound, false, [restore] { restore->finish(); });
  for (const auto& [deviceID, session] : started) {
    std::string id = deviceID;
    session->applyHardwareWheelSettings(settingsByDevice.at(deviceID), [restore, id](bool succeeded) {
      if (restore->finished) return;
      restore->results[id] = succeeded;
      if (--restore->outstanding == 0) restore->finish();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Native pointer settings

bool HIDDeviceMonitor::nativeAttemptPair(const std::function<bool(NativePointerController&)>& attempt) {
  NativePointerBridge* bridge = nativePointerBridge ? nativePointerBridge : defaultNativePointerBridge_.get();
  if (!bridge) return false;
  for (int round = 0; round < 2; ++round) {
    if (!nativePointerController_) nativePointerController_ = bridge->createController();
    if (nativePointerController_ && attempt(*nativePointerController_)) return true;
    destroyNativePointerController();
  }
  return false;
}

void HIDDeviceMonitor::destroyNativePointerController() { nativePointerController_.reset(); }

bool HIDDeviceMonitor::writeNativeValues(const NativePointerMatch& match, double resolution, double acceleration,
                                         NativePointerProperties& properties) {
  return nativeAttemptPair([&](NativePointerController& controller) {
    properties = {};
    bool ok = controller.write(match, true, resolution, acceleration, true, properties);
    return ok && properties.hasResolution && properties.hasAcceleration &&
           std::fabs(properties.resolution - resolution) < 0.001 &&
           std::fabs(properties.acceleration - acceleration) < 0.001;
  });
}

bool HIDDeviceMonitor::applyNativeCursorSettings(const std::string& deviceID, bool enabled, CursorMode mode,
                                                 double sensitivity, double acceleration) {
  auto identity = connectedIdentity(deviceID);
  if (!identity) {
    setNativeCursorStatus(deviceID, NativeCursorStatus::disconnected);
    return false;
  }
  if (!enabled) return restoreNativeCursor(deviceID);
  setNativeCursorStatus(deviceID, NativeCursorStatus::pending);
  auto match = hid_device_monitor_sessions::nativePointerMatch(*identity);
  if (!match) {
    logger_.error("Native pointer controller unavailable for " + hid_device_monitor_sessions::logName(deviceID));
    setNativeCursorStatus(deviceID, NativeCursorStatus::unavailable);
    return false;
  }
  if (!nativeCursorSnapshots_.contains(deviceID)) {
    NativePointerProperties read;
    bool ok = nativeAttemptPair([&](NativePointerController& controller) {
      read = {};
      return controller.read(*match, read) && read.hasResolution && read.hasAcceleration;
    });
    if (!ok) {
      std::string reason = read.ambiguousMatch    ? "multiple property-capable services matched"
                           : !read.found          ? "service not found"
                           : !read.hasResolution  ? "resolution property missing"
                           : !read.hasAcceleration ? "acceleration property missing"
                                                   : "unknown read failure";
      logger_.error("Could not snapshot native pointer properties for " + hid_device_monitor_sessions::logName(deviceID) + ": " + reason);
      setNativeCursorStatus(deviceID, NativeCursorStatus::unavailable);
      return false;
    }
    nativeCursorSnapshots_[deviceID] = NativeCursorSnapshot{*identity, read.resolution, read.acceleration};
  }
  const CursorSettings setting{mode, sensitivity, acceleration};
  const double resolution = setting.nativePointerResolution();
  const double accel = setting.nativePointerAcceleration();
  NativePointerProperties written;
  if (writeNativeValues(*match, resolution, accel, written)) {
    setNativeCursorStatus(deviceID, NativeCursorStatus::applied);
    logger_.info("Native cursor applied to " + hid_device_monitor_sessions::logName(deviceID) + ": resolution=" +
                 std::to_string(written.resolution) + " acceleration=" + std::to_string(written.acceleration) +
                 " fallbackMatch=" + (written.usedFallbackMatch ? "1" : "0"));
    return true;
  }
  logger_.error("Native cursor apply failed for " + hid_device_monitor_sessions::logName(deviceID) + "; rolling back this device");
  bool restored = restoreNativeCursor(deviceID);
  setNativeCursorStatus(deviceID, restored ? NativeCursorStatus::unavailable : NativeCursorStatus::restoreFailed);
  return false;
}

bool HIDDeviceMonitor::restoreNativeCursor(const std::string& deviceID) {
  auto snapshot = nativeCursorSnapshots_.find(deviceID);
  if (snapshot == nativeCursorSnapshots_.end()) {
    setNativeCursorStatus(deviceID, connectedIdentity(deviceID) ? NativeCursorStatus::systemDefault
                                                                : NativeCursorStatus::disconnected);
    return true;
  }
  auto match = hid_device_monitor_sessions::nativePointerMatch(snapshot->second.identity);
  if (!match) {
    setNativeCursorStatus(deviceID, NativeCursorStatus::restoreFailed);
    return false;
  }
  setNativeCursorStatus(deviceID, NativeCursorStatus::pending);
  NativePointerProperties written;
  std::string name = hid_device_monitor_sessions::logName(deviceID);
  if (writeNativeValues(*match, snapshot->second.resolution, snapshot->second.acceleration, written)) {
    nativeCursorSnapshots_.erase(deviceID);
    setNativeCursorStatus(deviceID, NativeCursorStatus::systemDefault);
    logger_.info("Restored native cursor properties for " + name);
    return true;
  }
  setNativeCursorStatus(deviceID, NativeCursorStatus::restoreFailed);
  logger_.error("Failed to restore native cursor properties for " + name);
  return false;
}

void HIDDeviceMonitor::restoreAllNativeCursors() {
  std::set<std::string> ids;
  for (const auto& [deviceID, snapshot] : nativeCursorSnapshots_) ids.insert(deviceID);
  for (const DeviceIdentity& identity : connectedDevices.value()) ids.insert(identity.id());
  for (const std::string& deviceID : ids) restoreNativeCursor(deviceID);
}

// ---------------------------------------------------------------------------------------------
// Sleep and wake

std::set<std::string> HIDDeviceMonitor::wakeRecoveryDeviceIDs() const {
  std::set<std::string> ids;
  for (const auto& [deviceID, entry] : sessions_) {
    if (entry.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver) ids.insert(deviceID);
  }
  for (const DeviceIdentity& identity : connectedDevices.value()) {
    if (identity.vendorID == kLogitechVendorID && hid_device_monitor_sessions::isBluetooth(identity.transport)) ids.insert(identity.id());
  }
  return ids;
}

void HIDDeviceMonitor::prepareForSleep() {
  if (wakeRecoveryWorkItem_) wakeRecoveryWorkItem_->cancel();
  wakeRecoveryWorkItem_.reset();
  std::set<std::string> ids = wakeRecoveryDeviceIDs();
  wakeRecovery_.prepareForSleep(ids);
  cancelControlRecoveries();
  cancelReceiverRecoveryWork();
  discoveryDiagnosticKeys_.clear();
  discoveryDiagnosticLimitReported_ = false;
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::sleepPrepared, std::nullopt);
}

void HIDDeviceMonitor::handleWake() {
  if (!isOpen.value()) {
    recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::wakeSkipped, std::nullopt);
    return;
  }
  if (wakeRecoveryWorkItem_) wakeRecoveryWorkItem_->cancel();
  std::set<std::string> ids = wakeRecoveryDeviceIDs();
  uint64_t generation = wakeRecovery_.beginWake(ids);
  cancelReceiverRecoveryWork();
  discoveryDiagnosticKeys_.clear();
  discoveryDiagnosticLimitReported_ = false;
  recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::wakeScheduled, std::nullopt);
  log("Logitech HID wake recovery scheduled");
  std::weak_ptr<HIDDeviceMonitor*> weak = self_;
  wakeRecoveryWorkItem_ = std::make_shared<platform::WorkItem>([weak, generation] {
    auto self = weak.lock();
    if (!self || !*self) return;
    HIDDeviceMonitor& monitor = **self;
    monitor.wakeRecoveryWorkItem_.reset();
    if (!monitor.isOpen.value() || !monitor.wakeRecovery_.isCurrent(generation)) return;
    monitor.recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::wakeStarted, std::nullopt);
    // Bluetooth collections whose service went away during sleep are removed first.
    for (const auto& [deviceID, device] : std::map(monitor.deviceRefs_)) monitor.removeDeviceIfBluetoothServiceGone(deviceID);
    // Receivers that went or came back while the system slept are reported now.
    if (monitor.receiverEndpointObserver_) monitor.receiverEndpointObserver_->refreshDevices();
    // Receiver sessions and Bluetooth direct sessions come back fresh; the others keep running.
    for (const auto& [deviceID, entry] : std::map(monitor.sessions_)) {
      if (entry.session->kind() == HIDLifecycleDiagnostic::SessionKind::receiver) {
        monitor.restartReceiverSession(deviceID, entry.session);
        continue;
      }
      auto identity = monitor.connectedIdentity(deviceID);
      if (!identity || !HIDWakeRecovery::shouldRestartDirectMonitor(identity->vendorID, identity->transport)) continue;
      if (monitor.sessions_.find(deviceID) == monitor.sessions_.end()) continue;
      monitor.log("Logitech Bluetooth wake recovery restarting device=" + deviceID);
      monitor.sessions_.erase(deviceID);
      monitor.retireSession(deviceID, entry);
    }
    for (const auto& [deviceID, device] : std::map(monitor.deviceRefs_)) {
      if (auto identity = monitor.connectedIdentity(deviceID)) monitor.connectLogitechSession(device, *identity);
    }
    for (const DeviceIdentity& identity : monitor.connectedDevices.value()) {
      if (identity.vendorID == kLogitechVendorID) monitor.scheduleReceiverAssociation(identity.id());
    }
  });
  host_.dispatch().mainQueue().asyncAfter(0.75, wakeRecoveryWorkItem_);
  host_.dispatch().mainQueue().asyncAfter(30.0, [weak, generation] {
    auto self = weak.lock();
    if (!self || !*self) return;
    HIDDeviceMonitor& monitor = **self;
    if (monitor.wakeRecovery_.isSleeping() || monitor.wakeRecovery_.generation() != generation) return;
    monitor.recordLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::wakeExpired, std::nullopt);
    monitor.wakeRecovery_.finishAll();
  });
}

}  // namespace corvane
