#pragma once
// What the wheel and cursor pages read from and ask of the application model and its HID
// device monitor, as two narrow ports: the pages' decisions are tested with fakes and the
// program wires the real model (AppModelPagesPorts.h).

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/config/HardwareWheelSettings.h"
#include "core/config/WheelInputDirection.h"
#include "core/devices/HardwareDPI.h"
#include "core/foundation/Published.h"
#include "core/input/CursorSettings.h"

namespace corvane::platform {
class SymbolicHotKeys;
class UserDefaults;
}

namespace corvane {

// One horizontal or vertical wheel observation of the device under calibration; `sequence`
// grows with each, so two turns the same way are two changes.
struct ThumbWheelCalibrationObservationValue {
  std::string deviceID;
  WheelInputDirection rawDirection = WheelInputDirection::horizontalLeft;
  uint64_t sequence = 0;
  bool operator==(const ThumbWheelCalibrationObservationValue&) const = default;
};

// The last wheel event the monitor saw: which device, which way (after calibration).
struct PagesWheelEvent {
  std::string deviceID;
  WheelInputDirection direction = WheelInputDirection::verticalUp;
  bool operator==(const PagesWheelEvent&) const = default;
};

class WheelPageModelPort {
 public:
  virtual ~WheelPageModelPort() = default;
  // The device's hardware wheel status; none when the monitor has no entry.
  virtual std::optional<HardwareWheelStatus> hardwareWheelStatus(const std::string& deviceID) const = 0;
  virtual void retryHardwareWheelStatus(const std::string& deviceID) = 0;
  virtual void scheduleHardwareWheelReconcile(double delay) = 0;
  // The monitor has seen a horizontal wheel on the device.
  virtual bool hasObservedHorizontalWheel(const std::string& deviceID) const = 0;
  virtual std::optional<PagesWheelEvent> lastWheelEvent() const = 0;
  virtual std::optional<WheelInputDirection> activeWheelDirection() const = 0;
  virtual void beginThumbWheelCalibration(const std::string& deviceID) = 0;
  virtual void endThumbWheelCalibration() = 0;
  virtual bool hasHardwareDPIState(const std::string& deviceID) const = 0;
  // The system's symbolic hot keys: a direction card's shortcut that equals one is named after it.
  virtual const platform::SymbolicHotKeys& symbolicHotKeys() const = 0;
  // Calls `changed` after any change of the monitor state above (never at once).
  virtual Subscription observeMonitor(std::function<void()> changed) = 0;
  // Hands every new calibration observation over (the current one at once).
  virtual Subscription observeCalibration(
      std::function<void(const std::optional<ThumbWheelCalibrationObservationValue>&)> observer) = 0;
};

class CursorPageModelPort {
 public:
  virtual ~CursorPageModelPort() = default;
  virtual std::optional<std::string> selectedDeviceID() const = 0;
  virtual CursorSettings selectedCursorSettings() const = 0;
  virtual HardwareDPISettings selectedHardwareDPISettings() const = 0;
  virtual std::optional<HardwareDPIState> selectedHardwareDPIState() const = 0;
  virtual std::optional<HardwareDPIStatus> selectedHardwareDPIStatus() const = 0;
  virtual bool canAdjustHardwareDPI() const = 0;
  virtual void setCursorSpeedEnabled(bool enabled) = 0;
  virtual void setCursorAcceleration(double acceleration) = 0;
  virtual void setCursorSensitivity(double sensitivity) = 0;
  // Sensitivity and acceleration back to their defaults, the on/off state kept.
  virtual void resetCursorSettings() = 0;
  // The system cursor for the device (mode system, default numbers); for every connected
  // device when none is given.
  virtual void restoreSystemCursorSettings(const std::optional<std::string>& deviceID) = 0;
  virtual void setHardwareDPIManagementEnabled(bool enabled) = 0;
  virtual void setHardwareDPI(int64_t dpi) = 0;
  // The cursor defaults store (snapping rules and settings).
  virtual platform::UserDefaults& cursorDefaults() = 0;
  virtual void beep() = 0;
  // Calls `changed` after any change of the state above (the page notices a new selected
  // device itself).
  virtual Subscription observe(std::function<void()> changed) = 0;
};

}  // namespace corvane
