#pragma once
// Takes over a thumb wheel's reporting (HID++ 0x2150) for as long as native reporting is
// needed, remembering the device's own mode so that it can be given back. The caller passes
// the reader and writer; the lease never talks to the device itself.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/devices/LogitechHIDPP.h"

namespace corvane {

struct DeviceIdentity;
struct MouseMapping;

class LogitechThumbWheelReportingLease {
 public:
  using Read = std::function<std::optional<LogitechThumbWheelReporting>()>;
  using Write = std::function<bool(const LogitechThumbWheelReporting&)>;

  // True when the wheel is verified to be in the wanted state.
  bool reconcile(bool required, bool restoreDiversion, const Read& read, const Write& write);

  bool operator==(const LogitechThumbWheelReportingLease&) const = default;

 private:
  std::optional<LogitechThumbWheelReporting> original;
  std::optional<LogitechThumbWheelReporting> written;
};

namespace LogitechThumbWheelReportingScope {

// Every Logitech device's id when an enabled, safe mapping uses a thumb-wheel button
// (31, 32, 103, 104) as source or chord button; otherwise none.
std::set<std::string> deviceIDs(const std::vector<MouseMapping>& mappings, const std::vector<DeviceIdentity>& devices);

}  // namespace LogitechThumbWheelReportingScope

}  // namespace corvane
