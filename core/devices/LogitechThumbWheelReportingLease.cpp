#include "core/devices/LogitechThumbWheelReportingLease.h"

#include <algorithm>

#include "core/config/DeviceIdentity.h"
#include "core/config/MouseMapping.h"
#include "core/devices/LogitechHIDPP.h"

namespace corvane {

namespace {

// The mode the lease writes to take a wheel over: native, its direction kept.
LogitechThumbWheelReporting nativeReporting(const LogitechThumbWheelReporting& mode) { return {false, mode.inverted}; }

}  // namespace

bool LogitechThumbWheelReportingLease::reconcile(bool required, bool restoreDiversion, const Read& read,
                                                 const Write& write) {
  if (!required && !written && !original) return true;
  const auto current = read();
  if (!current) return false;
  // A write of ours whose answer was lost may have landed all the same: a wheel that shows the
  // very mode we asked for holds our write, so its own mode is still given back later.
  if (original && !written && *current == nativeReporting(*original)) written = current;

  if (required) {
    if (!current->diverted) return true;
    original = current;
    const LogitechThumbWheelReporting native = nativeReporting(*current);
    if (!write(native)) return false;
    written = native;
    const auto after = read();
    return after && !after->diverted && after->inverted == native.inverted;
  }

  if (!written) {
    // Our write never reached the wheel: it still has its own mode.
    original.reset();
    return true;
  }
  if (*current != *written) {
    // Somebody else changed the wheel since; it is theirs now.
    original.reset();
    written.reset();
    return true;
  }
  if (!original) return false;
  const LogitechThumbWheelReporting target{original->diverted && restoreDiversion,
                                           restoreDiversion ? original->inverted : current->inverted};
  if (target != *current && !write(target)) return false;
  const auto after = read();
  if (!after || *after != target) return false;
  original.reset();
  written.reset();
  return true;
}

namespace LogitechThumbWheelReportingScope {

std::set<std::string> deviceIDs(const std::vector<MouseMapping>& mappings, const std::vector<DeviceIdentity>& devices) {
  auto isThumbWheelButton = [](int64_t button) { return button == 31 || button == 32 || button == 103 || button == 104; };
  const bool needed = std::any_of(mappings.begin(), mappings.end(), [&](const MouseMapping& m) {
    return m.isEnabled && m.trigger.isSafe() &&
           (isThumbWheelButton(m.trigger.sourceButton) ||
            (m.trigger.chordButton && isThumbWheelButton(*m.trigger.chordButton)));
  });
  std::set<std::string> ids;
  if (!needed) return ids;
  for (const auto& device : devices) {
    if (device.vendorID == kLogitechVendorID) ids.insert(device.id());
  }
  return ids;
}

}  // namespace LogitechThumbWheelReportingScope

}  // namespace corvane
