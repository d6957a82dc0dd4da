#pragma once
// What the hardware wheel views of the settings pages need of the HID device monitor: the wheel
// statuses it publishes, to read and observe, and a fresh probe of one device's status. The
// monitor is the one implementation; the pages' port over the application model reaches the
// monitor through this alone for those two.

#include <map>
#include <string>

#include "core/config/HardwareWheelSettings.h"
#include "core/foundation/Published.h"

namespace corvane {

class HardwareWheelSheetMonitor {
 public:
  // The hardware wheel (ratchet, free spin, SmartShift) status of each device id; a device
  // without an entry has no status. Set by the monitor alone, on the main thread.
  Published<std::map<std::string, HardwareWheelStatus>> hardwareWheelStatuses;

  // Publishes "checking" for the device and reads its status again (with the session's
  // retries); a device without a session to ask is unsupported at once.
  virtual void probeHardwareWheelStatus(const std::string& deviceID) = 0;

 protected:
  HardwareWheelSheetMonitor() = default;
  ~HardwareWheelSheetMonitor() = default;
  HardwareWheelSheetMonitor(const HardwareWheelSheetMonitor&) = delete;
  HardwareWheelSheetMonitor& operator=(const HardwareWheelSheetMonitor&) = delete;
};

}  // namespace corvane
