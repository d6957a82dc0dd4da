// The application model's devices: registration in the topology, selection, per-device
// settings, battery and DPI statuses with their capability records, and the DPI step.

#include <algorithm>
#include <cstdio>

#include "app/cursor/CursorEngine.h"
#include "app/cursor/CursorSnappingStore.h"
#include "app/eventtap/InputSessionActivity.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"

namespace corvane {

namespace app_model_devices {

TransportDescriptor transportOf(const DeviceIdentity& identity) {
  const TransportKind kind = transportKind(identity.transport);
  const std::string name(rawValue(kind));
  TransportDescriptor transport;
  transport.id = TransportID(identity.locationID ? "host:" + name + ":location:" + std::to_string(*identity.locationID)
                                                 : "host:" + name + ":endpoint:" + identity.id());
  transport.kind = kind;
  if (identity.locationID) transport.hostLocationToken = std::to_string(*identity.locationID);
  return transport;
}

}  // namespace app_model_devices

void AppModel::registerConnectedDevice(const DeviceIdentity& identity) {
  const TransportDescriptor transport = app_model_devices::transportOf(identity);
  HIDEndpointDescriptor endpoint;
  endpoint.id = HIDEndpointID("hid:" + identity.id());
  endpoint.transportID = transport.id;
  endpoint.role = HIDEndpointRole::pointingDevice;
  endpoint.isStableAcrossReconnects = identity.serialNumber && !identity.serialNumber->empty();
  const LogicalDeviceDescriptor descriptor = topologyRegistry_.registerEndpoint(endpoint, transport);
  inputEndpointIDs_[identity.id()] = endpoint.id;
  // A mouse attached directly is its own logical device: its statuses are recorded under it,
  // as a receiver's slot's are under the slot's (a receiver inventory replaces the entry).
  if (!logicalDeviceIDsByPointer_.contains(identity.id())) logicalDeviceIDsByPointer_[identity.id()] = descriptor.id;
  const Date now = host_.clock().now();
  capabilityRegistry_.upsert(DeviceCapability::make(descriptor.id, DeviceCapabilityKind::connection,
                                                    CapabilityAccess::readable, CapabilitySource::system,
                                                    CapabilitySupport::supported, CapabilityState::available("connected"),
                                                    "connected", now));
  for (auto kind : {DeviceCapabilityKind::battery, DeviceCapabilityKind::dpi, DeviceCapabilityKind::wheelMode,
                    DeviceCapabilityKind::smartShift, DeviceCapabilityKind::lighting}) {
    capabilityRegistry_.upsert(DeviceCapability::make(descriptor.id, kind, CapabilityAccess::unknown, std::nullopt,
                                                      CapabilitySupport::unknown));
  }
}

namespace app_model_devices {

std::string receiverHexText(std::optional<int64_t> value) {
  if (!value) return "unknown";
  char text[8];
  std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(*value & 0xFFFF));
  return text;
}

std::string receiverVidPidText(const LogitechReceiverHIDPPSession::ReceiverIdentity& receiver) {
  return "VID=" + receiverHexText(receiver.vendorID) + " PID=" + receiverHexText(receiver.productID);
}

}  // namespace app_model_devices

void AppModel::handleReceiverInventory(const std::string& deviceID,
                                       const LogitechReceiverHIDPPSession::Inventory& inventory,
                                       std::optional<uint8_t> pointingSlot) {
  const auto& devices = connectedDevices.value();
  auto pointer = std::find_if(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
  if (pointer == devices.end()) return;
  const DeviceIdentity identity = *pointer;
  registerConnectedDevice(identity);
  auto endpoint = inputEndpointIDs_.find(deviceID);
  if (endpoint == inputEndpointIDs_.end()) return;
  const HIDEndpointID pointerEndpoint = endpoint->second;
  const auto& receiver = inventory.receiver;

  using Slot = LogitechReceiverHIDPPSession::SlotIdentity;
  auto isKnown = [](const Slot& slot) { return slot.wpid.has_value() && slot.deviceType.has_value(); };
  if (pointingSlot) {
    for (const Slot& slot : inventory.slots) {
      if (slot.slot != *pointingSlot || !isKnown(slot)) continue;
      store_->assignReceiverSlotIdentity(deviceID, receiver.vendorID, receiver.productID, receiver.hardwareIdentifier,
                                         slot.slot, *slot.wpid, *slot.deviceType);
      break;
    }
  }
  std::optional<std::string> continuityToken;
  for (const auto& stored : store_->configuration().devices) {
    if (stored.id() == deviceID) continuityToken = stored.receiverSlotKey;
  }
  std::optional<std::string> receiverToken;
  if (receiver.hardwareIdentifier && pointingSlot) {
    receiverToken = "logitech-receiver:" + *receiver.hardwareIdentifier + ":slot:" + std::to_string(*pointingSlot);
  }

  const TransportDescriptor transport = app_model_devices::transportOf(identity);
  const ReceiverID receiverID(transport.id);
  if (auto previous = receiverIDsByPointer_.find(deviceID);
      previous != receiverIDsByPointer_.end() && !(previous->second == receiverID)) {
    topologyRegistry_.removeReceiver(previous->second);
  }
  receiverIDsByPointer_.insert_or_assign(deviceID, receiverID);

  const Date now = host_.clock().now();
  auto operation = [&](ReceiverOperationKind kind, CapabilitySupport support, CapabilityState state) {
    ReceiverOperationCapability capability;
    capability.receiverID = receiverID;
    capability.kind = kind;
    capability.source = CapabilitySource::vendorAdapter;
    capability.support = support;
    capability.state = std::move(state);
    capability.updatedAt = now;
    receiverCapabilityRegistry_.upsert(capability);
  };
  operation(ReceiverOperationKind::slotInventory, CapabilitySupport::supported, CapabilityState::available("enumerated"));
  operation(ReceiverOperationKind::pair, CapabilitySupport::unknown, CapabilityState::blocked("not-implemented"));
  operation(ReceiverOperationKind::unpair, CapabilitySupport::unknown, CapabilityState::blocked("not-implemented"));

  // Every inventory rebuilds the receiver's slots from scratch.
  topologyRegistry_.removeReceiver(receiverID);
  HIDEndpointDescriptor receiverEndpoint;
  receiverEndpoint.id = HIDEndpointID("hid:receiver:" + transport.id.rawValue);
  receiverEndpoint.transportID = transport.id;
  receiverEndpoint.role = HIDEndpointRole::receiver;
  receiverEndpoint.isStableAcrossReconnects = true;
  topologyRegistry_.registerReceiverEndpoint(receiverEndpoint, receiverID, transport);

  const std::string vidPid = app_model_devices::receiverVidPidText(receiver);
  for (const Slot& slot : inventory.slots) {
    if (!isKnown(slot)) continue;
    const bool isPointing = pointingSlot && slot.slot == *pointingSlot;
    std::optional<std::string> serialToken;
    if (slot.serialNumber) serialToken = "logitech-slot-serial:" + *slot.serialNumber;
    const std::optional<std::string> vendorToken = isPointing && receiverToken ? receiverToken : serialToken;
    const auto descriptor = topologyRegistry_.associate(
        ReceiverSlotID{receiverID, std::to_string(slot.slot)},
        isPointing ? std::set<HIDEndpointID>{pointerEndpoint} : std::set<HIDEndpointID>{}, vendorToken,
        isPointing ? continuityToken : std::nullopt);
    const std::string connection = slot.isOnline.value_or(true) ? "connected" : "disconnected";
    capabilityRegistry_.upsert(DeviceCapability::make(descriptor.id, DeviceCapabilityKind::connection,
                                                      CapabilityAccess::readable, CapabilitySource::vendorAdapter,
                                                      CapabilitySupport::supported,
                                                      CapabilityState::available(connection), connection, now));
    capabilityRegistry_.upsert(DeviceCapability::make(descriptor.id, DeviceCapabilityKind::battery,
                                                      CapabilityAccess::readable, CapabilitySource::vendorAdapter,
                                                      CapabilitySupport::unknown, CapabilityState::unknown()));
    const std::string origin(rawValue(descriptor.identityOrigin));
    // Device names are often their owners' names: the log says only whether there is one.
    hidMonitor_->log("Topology receiver=" + vidPid + " slot=" + std::to_string(slot.slot) +
                     " logical-device-origin=" + origin +
                     " logical-device=" + (slot.logicalDeviceName ? "named" : "unknown") + " association=" + origin +
                     " evidence=" + slot.diagnosticDescription());
    if (isPointing) logicalDeviceIDsByPointer_.insert_or_assign(deviceID, descriptor.id);
  }
  if (!pointingSlot) logicalDeviceIDsByPointer_.erase(deviceID);
  if (inventory.slots.empty()) hidMonitor_->log("Topology receiver=" + vidPid + " logical-devices=offline inventory=empty");
}

void AppModel::handleReceiverOffline(const std::string& deviceID) {
  store_->markReceiverDeviceDisconnected(deviceID);
  logicalDeviceIDsByPointer_.erase(deviceID);
  std::optional<ReceiverID> receiverID;
  if (auto it = receiverIDsByPointer_.find(deviceID); it != receiverIDsByPointer_.end()) {
    receiverID = it->second;
    receiverIDsByPointer_.erase(it);
  } else {
    const auto& devices = connectedDevices.value();
    auto pointer = std::find_if(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
    if (pointer == devices.end()) return;
    receiverID = ReceiverID(app_model_devices::transportOf(*pointer).id);
  }
  topologyRegistry_.removeReceiver(*receiverID);
  hidMonitor_->log("Topology receiver=" + receiverID->id() + " logical-devices=offline");
}

std::optional<LogicalDeviceID> AppModel::logicalDeviceID(const std::string& deviceID) const {
  auto it = logicalDeviceIDsByPointer_.find(deviceID);
  if (it == logicalDeviceIDsByPointer_.end()) return std::nullopt;
  return it->second;
}

void AppModel::handleDeviceDiscovered(const DeviceIdentity& identity) {
  registerConnectedDevice(identity);
  store_->rememberConnectedDevice(identity);
  deviceCursorSettings(identity.id());
  deviceHardwareDPISettings(identity.id());
  ensureDeviceSelection();
  ensureSelectedProfile();
  applyConfiguration();
  scheduleCursorReconcile(identity.id());
}

void AppModel::handleConnectedDevicesChange(const std::vector<DeviceIdentity>& devices) {
  connectedDevices.set(devices);
  for (const auto& device : devices) {
    deviceCursorSettings(device.id());
    deviceHardwareDPISettings(device.id());
  }
  if (activeCursorDeviceID_ &&
      std::none_of(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == *activeCursorDeviceID_; })) {
    activeCursorDeviceID_.reset();
  }
  ensureDeviceSelection();
  applyConfiguration();
  // Now that the engine knows the new list.
  recordDeviceDiagnostics();
  // A device that left with a wheel write out may come back before that write ends: its mark
  // must not make the next reconcile skip it.
  std::set<std::string> connected;
  for (const auto& device : devices) connected.insert(device.id());
  pruneHardwareWheelState(connected);
  scheduleHardwareWheelReconcile(0.3);
}

void AppModel::recordDeviceDiagnostics() {
  hidMonitor_->recordDeviceConfigurationDiagnostics(static_cast<int64_t>(connectedDevices.value().size()),
                                                    store_->configuration().devices);
  engine_->recordDeviceRoutingSnapshots();
}

void AppModel::handleDeviceActivity(const std::string& deviceID) {
  const auto& devices = connectedDevices.value();
  if (std::none_of(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; })) return;
  activeCursorDeviceID_ = deviceID;
  if (selectedDeviceID.value() != deviceID) selectDevice(deviceID);
}

void AppModel::ensureDeviceSelection() {
  const auto devices = connectedDevices.value();
  const auto selected = selectedDeviceID.value();
  if (selected && std::any_of(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == *selected; })) {
    return;
  }
  selectDevice(devices.empty() ? std::nullopt : std::optional<std::string>(devices.front().id()));
}

void AppModel::ensureSelectedProfile() {
  if (!selectedProfileID.value()) selectGlobalProfile();
}

void AppModel::selectGlobalProfile() {
  for (const auto& profile : store_->configuration().profiles) {
    if (!profile.applicationBundleID) {
      selectedProfileID.set(profile.id);
      return;
    }
  }
  selectedProfileID.set(std::nullopt);
}

void AppModel::addApplicationProfile(const std::string& bundleIdentifier, const std::string& name) {
  if (bundleIdentifier.empty()) return;
  selectedProfileID.set(store_->addApplicationProfile(bundleIdentifier, name));
}

void AppModel::selectDevice(const std::optional<std::string>& deviceID) {
  const auto previous = selectedDeviceID.value();
  if (!deviceID) {
    selectedDeviceID.set(std::nullopt);
    selectedCursorSettings.set(cursorSettingsByDevice_->fallback());
    selectedHardwareDPISettings.set(hardwareDPISettingsByDevice_->fallback());
    if (previous) reconcileCursorState(*previous);
    return;
  }
  selectedDeviceID.set(deviceID);
  selectedCursorSettings.set(deviceCursorSettings(*deviceID));
  selectedHardwareDPISettings.set(deviceHardwareDPISettings(*deviceID));
  if (previous != deviceID) applyConfiguration();
  if (previous && previous != deviceID) reconcileCursorState(*previous);
  reconcileCursorState(*deviceID);
}

CursorSettings AppModel::deviceCursorSettings(const std::string& deviceID) {
  const bool known = cursorSettingsByDevice_->values().contains(deviceID);
  const CursorSettings settings = cursorSettingsByDevice_->settings(deviceID);
  if (!known) saveCursorSettings();
  if (selectedDeviceID.value() == deviceID) selectedCursorSettings.set(settings);
  return settings;
}

HardwareDPISettings AppModel::deviceHardwareDPISettings(const std::string& deviceID) {
  const bool known = hardwareDPISettingsByDevice_->values().contains(deviceID);
  const HardwareDPISettings settings = hardwareDPISettingsByDevice_->settings(deviceID);
  if (!known) saveHardwareDPISettings();
  if (selectedDeviceID.value() == deviceID) selectedHardwareDPISettings.set(settings);
  return settings;
}

// A stored table that could not be read is kept aside by the save, never written over.
void AppModel::saveCursorSettings() {
  if (auto bytes = cursorSettingsByDevice_->encoded()) {
    saveCursorDeviceTable(*cursorDefaults_, std::string(PerDeviceCursorSettings::defaultsKey), std::move(*bytes));
  }
}

void AppModel::saveHardwareDPISettings() {
  if (auto bytes = hardwareDPISettingsByDevice_->encoded()) {
    saveCursorDeviceTable(*cursorDefaults_, std::string(PerDeviceHardwareDPISettings::defaultsKey),
                          std::move(*bytes));
  }
}

// ---------------------------------------------------------------- statuses and capabilities

void AppModel::recordDeviceCapability(const LogicalDeviceID& device, DeviceCapabilityKind kind, CapabilityAccess access,
                                      CapabilitySupport support, CapabilityState state) {
  const auto previous = capabilityRegistry_.capability(device, kind);
  if (support == CapabilitySupport::unknown && previous && previous->support == CapabilitySupport::supported) {
    support = CapabilitySupport::supported;
  }
  const auto value = state.value;
  capabilityRegistry_.upsert(DeviceCapability::make(device, kind, access, CapabilitySource::vendorAdapter, support,
                                                    std::move(state), value, host_.clock().now()));
}

void AppModel::handleBatteryStates(const std::map<std::string, DeviceBatteryState>& states) {
  batteryStates.set(states);
  for (const auto& [deviceID, state] : states) {
    const auto logical = logicalDeviceID(deviceID);
    if (!logical) continue;
    CapabilitySupport support = CapabilitySupport::unknown;
    CapabilityState capability = CapabilityState::unknown();
    if (const auto* available = std::get_if<DeviceBatteryState::Available>(&state.value)) {
      support = CapabilitySupport::supported;
      capability = CapabilityState::available(std::to_string(available->percent) + "% charging=" +
                                              (available->charging ? "true" : "false"));
    } else if (state.is<DeviceBatteryState::Unsupported>()) {
      support = CapabilitySupport::unsupported;
    } else if (state.is<DeviceBatteryState::ReadFailed>()) {
      capability = CapabilityState::temporarilyUnavailable("read-failed");
    } else if (state.is<DeviceBatteryState::Disconnected>()) {
      capability = CapabilityState::blocked("disconnected");
    }
    recordDeviceCapability(*logical, DeviceCapabilityKind::battery, CapabilityAccess::readable, support, capability);
  }
}

void AppModel::handleHardwareDPIStatuses(const std::map<std::string, HardwareDPIStatus>& statuses) {
  const auto old = hardwareDPIStatuses.value();
  hardwareDPIStateRetention_.apply(statuses);
  hardwareDPIStatuses.set(statuses);
  for (const auto& [deviceID, status] : statuses) {
    if (const auto logical = logicalDeviceID(deviceID)) {
      auto [support, capability] = unreadyCapability(status);
      if (auto state = status.state()) {
        support = CapabilitySupport::supported;
        capability = CapabilityState::available(std::to_string(state->currentDPI) + " DPI");
      }
      recordDeviceCapability(*logical, DeviceCapabilityKind::dpi, CapabilityAccess::readableWritable, support, capability);
    }
    if (status.is<HardwareDPIStatus::Disconnected>()) {
      if (auto it = hardwareDPIApplyWorkItems_.find(deviceID); it != hardwareDPIApplyWorkItems_.end()) {
        it->second->cancel();
        hardwareDPIApplyWorkItems_.erase(it);
      }
      hardwareDPIWritesInFlight_.erase(deviceID);
    } else if (status.state()) {
      // A new or changed readable DPI gets the managed value.
      auto before = old.find(deviceID);
      if (before == old.end() || !(before->second == status)) scheduleHardwareDPIReconcile(deviceID, kHardwareDPIApplyDelay);
    }
  }
}

// ---------------------------------------------------------------- hardware DPI

void AppModel::reapplyReadyHardwareDPI() {
  for (const auto& [deviceID, status] : hardwareDPIStatuses.value()) {
    if (status.state()) scheduleHardwareDPIReconcile(deviceID, kHardwareDPIApplyDelay);
  }
}

void AppModel::storeHardwareDPISettings(const std::string& deviceID, const HardwareDPISettings& settings) {
  const auto values = hardwareDPISettingsByDevice_->values();
  auto stored = values.find(deviceID);
  if (stored != values.end() && stored->second == settings) return;
  hardwareDPISettingsByDevice_->update(settings, deviceID);
  if (selectedDeviceID.value() == deviceID) selectedHardwareDPISettings.set(settings);
  saveHardwareDPISettings();
}

void AppModel::scheduleHardwareDPIReconcile(const std::string& deviceID, double delay) {
  if (auto it = hardwareDPIApplyWorkItems_.find(deviceID); it != hardwareDPIApplyWorkItems_.end()) {
    it->second->cancel();
    hardwareDPIApplyWorkItems_.erase(it);
  }
  if (hardwareDPIWritesInFlight_.contains(deviceID) || !isRuntimeAllowed() || !driverConflicts.value().empty()) return;
  const auto values = hardwareDPISettingsByDevice_->values();
  auto stored = values.find(deviceID);
  if (stored == values.end()) return;
  if (!stored->second.isEnabled() && !stored->second.restorationDPI()) return;
  auto item = std::make_shared<platform::WorkItem>(weakly([deviceID](AppModel& m) { m.reconcileHardwareDPI(deviceID); }));
  hardwareDPIApplyWorkItems_[deviceID] = item;
  host_.dispatch().mainQueue().asyncAfter(delay, item);
}

void AppModel::reconcileHardwareDPI(const std::string& deviceID) {
  hardwareDPIApplyWorkItems_.erase(deviceID);
  if (!isRuntimeAllowed() || !driverConflicts.value().empty() || hardwareDPIWritesInFlight_.contains(deviceID) ||
      !isConnected(deviceID)) {
    return;
  }
  const auto statuses = hardwareDPIStatuses.value();
  auto status = statuses.find(deviceID);
  if (status == statuses.end() || !status->second.state()) return;
  const HardwareDPIState state = *status->second.state();
  HardwareDPISettings settings = deviceHardwareDPISettings(deviceID);
  const auto target = settings.reconciliationTarget(state);
  storeHardwareDPISettings(deviceID, settings);
  if (!target) return;
  if (auto last = hardwareDPILastWrites_.find(deviceID);
      last != hardwareDPILastWrites_.end() && last->second == std::pair{*target, state}) {
    return;
  }
  hardwareDPILastWrites_[deviceID] = {*target, state};
  const Uuid token = Uuid::random();
  hardwareDPIWritesInFlight_[deviceID] = token;
  const HardwareDPISettings snapshot = hardwareDPISettingsByDevice_->settings(deviceID);
  std::weak_ptr<AppModel*> weak = self_;
  auto completion = [weak, deviceID, token, snapshot](bool succeeded) {
    auto strong = weak.lock();
    if (strong && *strong) (*strong)->finishHardwareDPIWrite(succeeded, deviceID, token, snapshot);
  };
  if (options_.collaborators.writeHardwareDPI) {
    options_.collaborators.writeHardwareDPI(deviceID, *target, std::move(completion));
    return;
  }
  // The write needs the device's session; without one it fails at once, and says so.
  if (!hidMonitor_->setHardwareDPI(deviceID, *target, std::move(completion))) {
    publishHardwareDPIFailure(deviceID, "no-session");
    finishHardwareDPIWrite(false, deviceID, token, snapshot);
  }
}

void AppModel::finishHardwareDPIWrite(bool succeeded, const std::string& deviceID, const Uuid& token,
                                      const HardwareDPISettings& snapshot) {
  auto it = hardwareDPIWritesInFlight_.find(deviceID);
  if (it == hardwareDPIWritesInFlight_.end() || it->second != token) return;
  hardwareDPIWritesInFlight_.erase(it);
  if (succeeded) {
    auto failures = hardwareDPIFailures.value();
    if (failures.erase(deviceID) > 0) hardwareDPIFailures.set(failures);
    scheduleHardwareDPIReconcile(deviceID, 0);
    return;
  }
  // A failed write waits for the next status or edit; an edit made meanwhile is tried again
  // once the device's DPI has been read afresh.
  hardwareDPILastWrites_.erase(deviceID);
  if (!(hardwareDPISettingsByDevice_->settings(deviceID) == snapshot)) hidMonitor_->refreshHardwareDPIStatus(deviceID);
}

// ---------------------------------------------------------------- the cursor page's edits

void AppModel::editSelectedCursorSettings(const std::function<CursorSettings(const CursorSettings&)>& edit) {
  const auto selected = selectedDeviceID.value();
  if (!selected) return;
  const CursorSettings current = deviceCursorSettings(*selected);
  const CursorSettings next = edit(current).sanitized();
  const CursorSettings stored = cursorSettingsByDevice_->settings(*selected);
  if (next.mode == stored.mode && next.displayedSensitivity == stored.displayedSensitivity &&
      next.displayedAcceleration == stored.displayedAcceleration) {
    return;
  }
  cursorSettingsByDevice_->update(next, *selected);
  selectedCursorSettings.set(next);
  saveCursorSettings();
  cursorEngine_->configure(false, next.displayedAcceleration, next.displayedSensitivity, std::nullopt);
  scheduleCursorReconcile(*selected);
}

void AppModel::setCursorSpeedEnabled(bool enabled) {
  editSelectedCursorSettings([enabled](const CursorSettings& c) {
    CursorSettings n = c;
    n.mode = !enabled ? CursorMode::system : c.displayedAcceleration == 0 ? CursorMode::linear : CursorMode::custom;
    return n;
  });
}

void AppModel::setCursorAcceleration(double acceleration) {
  editSelectedCursorSettings([acceleration](const CursorSettings& c) {
    CursorSettings n = c;
    n.mode = c.mode == CursorMode::system ? CursorMode::system
             : acceleration == 0          ? CursorMode::linear
                                          : CursorMode::custom;
    n.displayedAcceleration = acceleration;
    return n;
  });
}

void AppModel::setCursorSensitivity(double sensitivity) {
  editSelectedCursorSettings([sensitivity](const CursorSettings& c) {
    CursorSettings n = c;
    n.displayedSensitivity = sensitivity;
    return n;
  });
}

void AppModel::resetCursorSettings() {
  editSelectedCursorSettings([](const CursorSettings& c) {
    return CursorSettings{c.mode == CursorMode::system ? CursorMode::system : CursorMode::custom,
                          CursorSettings::defaultDisplayedSensitivity, CursorSettings::defaultDisplayedAcceleration};
  });
}

void AppModel::resetCursorSettingsOfSelection() {
  if (auto selected = selectedDeviceID.value()) {
    resetCursorSettingsToSystem({*selected});
    return;
  }
  std::vector<std::string> all;
  for (const auto& device : connectedDevices.value()) all.push_back(device.id());
  resetCursorSettingsToSystem(all);
}

void AppModel::setHardwareDPIManagementEnabled(bool enabled) {
  const auto selected = selectedDeviceID.value();
  if (!selected) return;
  const auto state = selectedHardwareDPIState(*selected);
  if (!state || (enabled && !canAdjustHardwareDPI())) return;
  HardwareDPISettings settings = deviceHardwareDPISettings(*selected);
  settings.setManagementEnabled(enabled, *state);
  storeHardwareDPISettings(*selected, settings);
  scheduleHardwareDPIReconcile(*selected, 0);
}

void AppModel::setHardwareDPI(int64_t requested) {
  const auto selected = selectedDeviceID.value();
  if (!selected || !canAdjustHardwareDPI()) return;
  const auto state = selectedHardwareDPIState(*selected);
  if (!state) return;
  const auto preferred = state->nearestSupportedDPI(requested);
  if (!preferred || !selectedHardwareDPISettings.value().isEnabled()) return;
  HardwareDPISettings settings = deviceHardwareDPISettings(*selected);
  settings.rememberBaseline(*state);
  settings.setPreferredDPI(*preferred);
  storeHardwareDPISettings(*selected, settings);
  scheduleHardwareDPIReconcile(*selected, 0.25);
}

void AppModel::handleDeviceControl(DeviceControlAction action, std::optional<DPIAdjustmentStep> step,
                                   const std::optional<std::string>& deviceID) {
  if (!deviceID || !isRuntimeAllowed()) return;
  switch (action) {
    case DeviceControlAction::switchWheelMode:
      // The session reads the wheel, writes the other mode and publishes what it reads back;
      // a device without a HID++ route reads as unsupported.
      hidMonitor_->refreshHardwareWheelStatus(*deviceID);
      break;
    case DeviceControlAction::increaseDPI:
      stepHardwareDPI(HardwareDPIAdjustment::increase, step.value_or(DPIAdjustmentStep::dpi50), *deviceID);
      break;
    case DeviceControlAction::decreaseDPI:
      stepHardwareDPI(HardwareDPIAdjustment::decrease, step.value_or(DPIAdjustmentStep::dpi50), *deviceID);
      break;
  }
}

void AppModel::stepHardwareDPI(HardwareDPIAdjustment direction, DPIAdjustmentStep step, const std::string& deviceID) {
  if (!isRuntimeAllowed() || !driverConflicts.value().empty()) return;
  const auto& devices = connectedDevices.value();
  if (std::none_of(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; })) return;
  const auto statuses = hardwareDPIStatuses.value();
  auto status = statuses.find(deviceID);
  if (status == statuses.end() || !status->second.state()) return;
  if (hardwareDPIWritesInFlight_.contains(deviceID)) return;
  if (auto it = hardwareDPIApplyWorkItems_.find(deviceID); it != hardwareDPIApplyWorkItems_.end()) {
    it->second->cancel();
    hardwareDPIApplyWorkItems_.erase(it);
  }
  const HardwareDPISettings stored = deviceHardwareDPISettings(deviceID);
  HardwareDPISettings settings = stored;
  settings.rememberBaseline(*status->second.state());
  if (!(settings == stored)) {
    hardwareDPISettingsByDevice_->update(settings, deviceID);
    if (selectedDeviceID.value() == deviceID) selectedHardwareDPISettings.set(settings);
    saveHardwareDPISettings();
  }
  // Without a session nothing can be written; say so rather than fail silently.
  if (!hidMonitor_->hardwareSession(deviceID)) {
    publishHardwareDPIFailure(deviceID, "no-session");
    return;
  }
  const Uuid token = Uuid::random();
  hardwareDPIWritesInFlight_[deviceID] = token;
  std::weak_ptr<AppModel*> weak = self_;
  hidMonitor_->adjustHardwareDPI(direction, step, deviceID,
                                 [weak, deviceID, token](std::optional<HardwareDPIState> result) {
                                   auto strong = weak.lock();
                                   if (strong && *strong) (*strong)->finishHardwareDPIStep(result, deviceID, token);
                                 });
}

void AppModel::finishHardwareDPIStep(std::optional<HardwareDPIState> state, const std::string& deviceID,
                                     const Uuid& token) {
  auto it = hardwareDPIWritesInFlight_.find(deviceID);
  if (it == hardwareDPIWritesInFlight_.end() || it->second != token) return;
  hardwareDPIWritesInFlight_.erase(it);
  if (!state) {
    publishHardwareDPIFailure(deviceID, "write-failed");
    hidMonitor_->refreshHardwareDPIStatus(deviceID);
    return;
  }
  HardwareDPISettings settings = deviceHardwareDPISettings(deviceID);
  settings.setPreferredDPI(state->currentDPI);
  hardwareDPISettingsByDevice_->update(settings, deviceID);
  if (selectedDeviceID.value() == deviceID) selectedHardwareDPISettings.set(settings);
  saveHardwareDPISettings();
  auto failures = hardwareDPIFailures.value();
  if (failures.erase(deviceID) > 0) hardwareDPIFailures.set(failures);
}

void AppModel::publishHardwareDPIFailure(const std::string& deviceID, const std::string& reason) {
  auto failures = hardwareDPIFailures.value();
  failures[deviceID] = reason;
  hardwareDPIFailures.set(failures);
  hidMonitor_->log("Hardware DPI write failed for " + deviceID + ": " + reason);
}

}  // namespace corvane
