// The application model's per-device pointer speed: settings stored per device, applied
// through the HID monitor's native pointer path with a few retries, the Command-key bypass and
// the reset key (Command-Control-Shift-0).

#include <algorithm>

#include "app/eventtap/InputSessionActivity.h"
#include "app/shell/AppModel.h"

namespace corvane {

namespace app_model_cursor {
constexpr platform::EventFlags kCommand = 0x100000;
constexpr platform::EventFlags kShift = 0x20000;
constexpr platform::EventFlags kControl = 0x40000;
}  // namespace app_model_cursor

void AppModel::installModifierMonitors() {
  auto& events = host_.eventSystem();
  isCursorSpeedBypassActive_ = CursorSpeedBypassPolicy::isActive(
      CursorModifierState::fromEventFlags(events.flagsState(platform::EventSourceStateID::combinedSessionState)));
  std::weak_ptr<AppModel*> weak = self_;
  cursorResetLocalMonitor_ = events.addLocalMonitor(
      platform::eventMaskBit(platform::EventType::keyDown),
      [weak](const platform::LocalEvent& e) -> std::optional<platform::LocalEvent> {
        auto strong = weak.lock();
        if (!strong || *strong == nullptr) return e;
        const int64_t keyCode = e.event.integerField(platform::EventField::keyboardEventKeycode);
        if ((*strong)->handleCursorResetKey(keyCode, e.event.flags())) return std::nullopt;
        return e;
      });
  cursorBypassLocalMonitor_ = events.addLocalMonitor(
      platform::eventMaskBit(platform::EventType::flagsChanged),
      [weak](const platform::LocalEvent& e) -> std::optional<platform::LocalEvent> {
        auto strong = weak.lock();
        if (strong && *strong != nullptr) (*strong)->updateCursorSpeedBypass(e.event.flags());
        return e;
      });
}

bool AppModel::isConnected(const std::string& deviceID) const {
  const auto devices = connectedDevices.value();
  return std::any_of(devices.begin(), devices.end(), [&](const DeviceIdentity& d) { return d.id() == deviceID; });
}

void AppModel::forEachConnectedDevice(const std::function<void(AppModel&, const std::string&)>& body) {
  for (const auto& device : connectedDevices.value()) body(*this, device.id());
}

bool AppModel::wantsCustomCursor(const std::string& deviceID, const CursorSettings& settings) const {
  const auto selected = selectedDeviceID.value();
  const bool bypassed = isCursorSpeedBypassActive_ && selected && *selected == deviceID;
  return isRuntimeAllowed() && settings.mode != CursorMode::system && !bypassed;
}

void AppModel::scheduleCursorReconcile(const std::string& deviceID) {
  if (!isInputSessionActive()) return;
  const uint64_t generation = ++cursorReconcileGenerations_[deviceID];
  scheduleCursorReconcileAttempt(deviceID, generation, 0);
}

void AppModel::scheduleCursorReconcileAttempt(const std::string& deviceID, uint64_t generation, size_t attempt) {
  constexpr size_t attempts = std::size(kCursorReconcileAttemptTimes);
  if (attempt >= attempts) return;
  const double delay =
      kCursorReconcileAttemptTimes[attempt] - (attempt == 0 ? 0 : kCursorReconcileAttemptTimes[attempt - 1]);
  host_.dispatch().mainQueue().asyncAfter(delay, weakly([deviceID, generation, attempt](AppModel& m) {
    m.runCursorReconcileAttempt(deviceID, generation, attempt);
  }));
}

void AppModel::runCursorReconcileAttempt(const std::string& deviceID, uint64_t generation, size_t attempt) {
  auto it = cursorReconcileGenerations_.find(deviceID);
  if (it == cursorReconcileGenerations_.end() || it->second != generation) return;
  if (!isConnected(deviceID)) return;
  // A retry starts from a fresh native pointer controller.
  if (attempt > 0) hidMonitor_->destroyNativePointerController();
  if (applyNativeCursor(deviceID)) {
    ++cursorReconcileGenerations_[deviceID];
  } else {
    scheduleCursorReconcileAttempt(deviceID, generation, attempt + 1);
  }
}

bool AppModel::applyNativeCursor(const std::string& deviceID) {
  if (!isInputSessionActive() || !isConnected(deviceID)) return false;
  const CursorSettings settings = deviceCursorSettings(deviceID);
  return hidMonitor_->applyNativeCursorSettings(deviceID, wantsCustomCursor(deviceID, settings), settings.mode,
                                                settings.displayedSensitivity, settings.displayedAcceleration);
}

void AppModel::reconcileCursorState(const std::string& deviceID) {
  if (!isConnected(deviceID)) return;
  const CursorSettings settings = deviceCursorSettings(deviceID);
  const NativeCursorStatus expected =
      wantsCustomCursor(deviceID, settings) ? NativeCursorStatus::applied : NativeCursorStatus::systemDefault;
  const auto statuses = hidMonitor_->nativeCursorStatuses.value();
  if (auto found = statuses.find(deviceID); found != statuses.end() && found->second == expected) return;
  scheduleCursorReconcile(deviceID);
}

void AppModel::updateCursorSpeedBypass(platform::EventFlags flags) {
  const bool active = CursorSpeedBypassPolicy::isActive(CursorModifierState::fromEventFlags(flags));
  if (active == isCursorSpeedBypassActive_) return;
  isCursorSpeedBypassActive_ = active;
  if (auto selected = selectedDeviceID.value()) scheduleCursorReconcile(*selected);
}

bool AppModel::handleCursorResetKey(int64_t keyCode, platform::EventFlags flags) {
  using namespace app_model_cursor;
  const platform::EventFlags required = kCommand | kControl | kShift;
  if (keyCode != kCursorResetKeyCode || (flags & required) != required) return false;
  if (activeCursorDeviceID_ && isConnected(*activeCursorDeviceID_)) {
    resetCursorSettingsToSystem({*activeCursorDeviceID_});
    return true;
  }
  std::vector<std::string> all;
  for (const auto& device : connectedDevices.value()) all.push_back(device.id());
  resetCursorSettingsToSystem(all);
  return true;
}

void AppModel::resetCursorSettingsToSystem(const std::vector<std::string>& listed) {
  std::vector<std::string> deviceIDs;
  for (const auto& id : listed) {
    if (std::find(deviceIDs.begin(), deviceIDs.end(), id) == deviceIDs.end()) deviceIDs.push_back(id);
  }
  if (deviceIDs.empty()) {
    hidMonitor_->restoreAllNativeCursors();
    return;
  }
  const CursorSettings system{CursorMode::system, CursorSettings::defaultDisplayedSensitivity,
                              CursorSettings::defaultDisplayedAcceleration};
  for (const auto& id : deviceIDs) cursorSettingsByDevice_->update(system, id);
  saveCursorSettings();
  if (auto selected = selectedDeviceID.value()) selectedCursorSettings.set(cursorSettingsByDevice_->settings(*selected));
  for (const auto& id : deviceIDs) {
    if (isConnected(id)) scheduleCursorReconcile(id);
  }
}

}  // namespace corvane
