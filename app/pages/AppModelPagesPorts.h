#pragma once
// The wheel and cursor pages' ports over the application model, for the program's wiring
// (tests use fakes). Header-only so the pages' library does not link the model.

#include <memory>
#include <vector>

#include "app/hid/HIDDeviceMonitor.h"
#include "app/hid/HardwareWheelSheetMonitor.h"
#include "app/pages/PagesPorts.h"
#include "app/shell/AppModel.h"
#include "platform/Host.h"

namespace corvane {

namespace app_model_pages_ports {
// Several subscriptions ended as one.
inline Subscription combined(std::vector<Subscription> parts) {
  auto held = std::make_shared<std::vector<Subscription>>(std::move(parts));
  return Subscription([held] { held->clear(); });
}
// Hands later changes of a published value to `changed` (not the value it holds now).
template <class T>
Subscription onLaterChange(Published<T>& published, std::function<void()> changed) {
  auto first = std::make_shared<bool>(true);
  return published.subscribe([first, changed](const T&) {
    if (std::exchange(*first, false)) return;
    changed();
  });
}
}  // namespace app_model_pages_ports

class AppModelWheelPagePort final : public WheelPageModelPort {
 public:
  AppModelWheelPagePort(AppModel& model, platform::Host& host)
      : model_(model), host_(host), wheelMonitor_(model.hidMonitor()) {}

  std::optional<HardwareWheelStatus> hardwareWheelStatus(const std::string& deviceID) const override {
    const auto statuses = wheelMonitor_.hardwareWheelStatuses.value();
    auto it = statuses.find(deviceID);
    if (it == statuses.end()) return std::nullopt;
    return it->second;
  }
  // The Retry of the hardware wheel views: "checking" first, then the status read again.
  void retryHardwareWheelStatus(const std::string& deviceID) override {
    wheelMonitor_.probeHardwareWheelStatus(deviceID);
  }
  void scheduleHardwareWheelReconcile(double delay) override { model_.scheduleHardwareWheelReconcile(delay); }
  bool hasObservedHorizontalWheel(const std::string& deviceID) const override {
    return model_.hidMonitor().observedHorizontalWheelDeviceIDs.value().count(deviceID) > 0;
  }
  std::optional<PagesWheelEvent> lastWheelEvent() const override {
    const auto e = model_.hidMonitor().lastWheelEvent.value();
    if (!e) return std::nullopt;
    return PagesWheelEvent{e->deviceID, e->direction};
  }
  std::optional<WheelInputDirection> activeWheelDirection() const override {
    return model_.hidMonitor().activeWheelDirection.value();
  }
  void beginThumbWheelCalibration(const std::string& deviceID) override { model_.beginThumbWheelCalibration(deviceID); }
  void endThumbWheelCalibration() override { model_.endThumbWheelCalibration(); }
  bool hasHardwareDPIState(const std::string& deviceID) const override {
    return model_.selectedHardwareDPIState(deviceID).has_value();
  }
  const platform::SymbolicHotKeys& symbolicHotKeys() const override { return host_.symbolicHotKeys(); }
  Subscription observeMonitor(std::function<void()> changed) override {
    using namespace app_model_pages_ports;
    auto& m = model_.hidMonitor();
    std::vector<Subscription> parts;
    parts.push_back(onLaterChange(wheelMonitor_.hardwareWheelStatuses, changed));
    parts.push_back(onLaterChange(m.observedHorizontalWheelDeviceIDs, changed));
    parts.push_back(onLaterChange(m.lastWheelEvent, changed));
    parts.push_back(onLaterChange(m.activeWheelDirection, changed));
    parts.push_back(onLaterChange(model_.hardwareDPIStatuses, changed));
    return combined(std::move(parts));
  }
  Subscription observeCalibration(
      std::function<void(const std::optional<ThumbWheelCalibrationObservationValue>&)> observer) override {
    return model_.thumbWheelCalibrationObservation.subscribe(
        [observer](const std::optional<AppModel::ThumbWheelCalibrationObservation>& o) {
          if (!o) return observer(std::nullopt);
          observer(ThumbWheelCalibrationObservationValue{o->deviceID, o->rawDirection, o->sequence});
        });
  }

 private:
  AppModel& model_;
  platform::Host& host_;
  // The hardware wheel views' side of the monitor.
  HardwareWheelSheetMonitor& wheelMonitor_;
};

class AppModelCursorPagePort final : public CursorPageModelPort {
 public:
  AppModelCursorPagePort(AppModel& model, platform::Host& host) : model_(model), host_(host) {}

  std::optional<std::string> selectedDeviceID() const override { return model_.selectedDeviceID.value(); }
  CursorSettings selectedCursorSettings() const override { return model_.selectedCursorSettings.value(); }
  HardwareDPISettings selectedHardwareDPISettings() const override { return model_.selectedHardwareDPISettings.value(); }
  std::optional<HardwareDPIState> selectedHardwareDPIState() const override {
    const auto id = model_.selectedDeviceID.value();
    return id ? model_.selectedHardwareDPIState(*id) : std::nullopt;
  }
  std::optional<HardwareDPIStatus> selectedHardwareDPIStatus() const override { return model_.selectedHardwareDPIStatus(); }
  bool canAdjustHardwareDPI() const override { return model_.canAdjustHardwareDPI(); }
  void setCursorSpeedEnabled(bool enabled) override { model_.setCursorSpeedEnabled(enabled); }
  void setCursorAcceleration(double acceleration) override { model_.setCursorAcceleration(acceleration); }
  void setCursorSensitivity(double sensitivity) override { model_.setCursorSensitivity(sensitivity); }
  void resetCursorSettings() override { model_.resetCursorSettings(); }
  void restoreSystemCursorSettings(const std::optional<std::string>& deviceID) override {
    if (deviceID) {
      model_.resetCursorSettingsToSystem({*deviceID});
    } else {
      model_.resetCursorSettingsOfSelection();
    }
  }
  void setHardwareDPIManagementEnabled(bool enabled) override { model_.setHardwareDPIManagementEnabled(enabled); }
  void setHardwareDPI(int64_t dpi) override { model_.setHardwareDPI(dpi); }
  platform::UserDefaults& cursorDefaults() override { return model_.cursorDefaults(); }
  void beep() override { host_.systemSounds().beep(); }
  Subscription observe(std::function<void()> changed) override {
    using namespace app_model_pages_ports;
    std::vector<Subscription> parts;
    parts.push_back(onLaterChange(model_.selectedDeviceID, changed));
    parts.push_back(onLaterChange(model_.selectedCursorSettings, changed));
    parts.push_back(onLaterChange(model_.selectedHardwareDPISettings, changed));
    parts.push_back(onLaterChange(model_.hardwareDPIStatuses, changed));
    return combined(std::move(parts));
  }

 private:
  AppModel& model_;
  platform::Host& host_;
};

}  // namespace corvane
