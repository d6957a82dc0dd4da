// The application model's hardware wheel: the wheel mode the user chose per device is written
// through the device's HID++ session, one write per device at a time, and the state the
// program found is given back at shutdown.

#include <algorithm>

#include "app/eventtap/InputSessionActivity.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"

namespace corvane {

void AppModel::handleHardwareWheelStatuses(const std::map<std::string, HardwareWheelStatus>& statuses) {
  applyConfiguration();
  bool anyReady = false;
  for (const auto& [deviceID, status] : statuses) {
    const auto state = status.state();
    anyReady = anyReady || state.has_value();
    const auto logical = logicalDeviceID(deviceID);
    if (!logical) continue;
    auto [support, capability] = unreadyCapability(status);
    if (state) {
      support = CapabilitySupport::supported;
      capability = CapabilityState::available(
          std::string("mode=") + (state->mode == HardwareWheelMode::freeSpin ? "freeSpin" : "ratchet") +
          " smart-shift=" + (state->smartShiftEnabled ? "true" : "false") +
          " threshold=" + std::to_string(state->threshold));
    }
    recordDeviceCapability(*logical, DeviceCapabilityKind::wheelMode, CapabilityAccess::readableWritable, support,
                           capability);
  }
  if (anyReady) scheduleHardwareWheelReconcile(0);
}

void AppModel::pruneHardwareWheelState(const std::set<std::string>& connectedDeviceIDs) {
  std::erase_if(hardwareWheelSnapshots_, [&](const auto& entry) { return !connectedDeviceIDs.contains(entry.first); });
  std::erase_if(hardwareWheelApplyInFlight_, [&](const std::string& id) { return !connectedDeviceIDs.contains(id); });
}

void AppModel::reconcileHardwareWheel() {
  if (!isInputSessionActive()) return;
  const CorvaneConfiguration configuration = store_->configuration();
  std::set<std::string> connected;
  for (const auto& device : hidMonitor_->connectedDevices.value()) connected.insert(device.id());
  pruneHardwareWheelState(connected);
  const uint64_t generation = hardwareWheelReconcileGeneration_;
  const auto statuses = hidMonitor_->hardwareWheelStatuses.value();
  for (const auto& device : hidMonitor_->connectedDevices.value()) {
    const std::string id = device.id();
    if (hardwareWheelApplyInFlight_.contains(id)) continue;
    auto status = statuses.find(id);
    if (status == statuses.end() || !status->second.state()) continue;
    const HardwareWheelState live = *status->second.state();
    std::optional<HardwareWheelSettings> settings;
    for (const auto& stored : configuration.devices) {
      if (stored.id() == id) settings = stored.hardwareWheelSettings;
    }
    std::optional<HardwareWheelState> snapshot;
    if (auto it = hardwareWheelSnapshots_.find(id); it != hardwareWheelSnapshots_.end()) snapshot = it->second;
    const HardwareWheelTransitionPlan plan =
        HardwareWheelTransitionPlanner::plan(live, settings, std::nullopt, snapshot, false, isRuntimeAllowed());
    if (plan.snapshot) {
      hardwareWheelSnapshots_[id] = *plan.snapshot;
    } else {
      hardwareWheelSnapshots_.erase(id);
    }
    if (!plan.target) continue;
    if (HardwareWheelTransitionPlanner::state(live, *plan.target)) {
      if (plan.clearsSnapshotAfterSuccess) hardwareWheelSnapshots_.erase(id);
      continue;
    }
    auto session = hidMonitor_->hardwareSession(id);
    if (!session) {
      if (hardwareWheelReconcileGeneration_ != generation) scheduleHardwareWheelReconcile(0);
      continue;
    }
    hardwareWheelApplyInFlight_.insert(id);
    std::weak_ptr<AppModel*> weak = self_;
    session->applyHardwareWheelSettings(*plan.target, [weak, id, plan, generation](bool succeeded) {
      auto strong = weak.lock();
      if (strong && *strong) (*strong)->finishHardwareWheelWrite(succeeded, id, plan, generation);
    });
  }
}

void AppModel::finishHardwareWheelWrite(bool succeeded, const std::string& deviceID,
                                        const HardwareWheelTransitionPlan& plan, uint64_t generation) {
  hardwareWheelApplyInFlight_.erase(deviceID);
  if (succeeded && plan.clearsSnapshotAfterSuccess) hardwareWheelSnapshots_.erase(deviceID);
  if (hardwareWheelReconcileGeneration_ != generation) scheduleHardwareWheelReconcile(0);
}

void AppModel::restoreHardwareWheelSnapshots() {
  const CorvaneConfiguration configuration = store_->configuration();
  std::map<std::string, HardwareWheelSettings> writes;
  for (const auto& [id, snapshot] : hardwareWheelSnapshots_) {
    std::optional<HardwareWheelSettings> chosen;
    for (const auto& stored : configuration.devices) {
      if (stored.id() == id && stored.hardwareWheelSettings &&
          stored.hardwareWheelSettings->preferredMode != HardwareWheelModePreference::unchanged) {
        chosen = stored.hardwareWheelSettings;
      }
    }
    writes[id] = chosen ? *chosen : HardwareWheelTransitionPlanner::settings(snapshot);
  }
  hardwareWheelSnapshots_.clear();
  if (writes.empty()) return;
  wheelRestoreInFlight_ = true;
  std::weak_ptr<AppModel*> weak = self_;
  hidMonitor_->restoreHardwareWheelSettings(writes, [weak](std::map<std::string, bool>) {
    if (auto strong = weak.lock(); strong && *strong) (*strong)->wheelRestoreInFlight_ = false;
  });
}

}  // namespace corvane
