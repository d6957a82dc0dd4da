#pragma once
// The device lists shown to the user: connected devices merged with what the configuration
// knows of them, and for the device center also known devices that are offline, without the
// duplicates that a receiver's own entry would make.

#include <vector>

#include "core/config/DeviceIdentity.h"

namespace corvane::DeviceListPolicy {

std::vector<DeviceIdentity> visibleDevices(const std::vector<DeviceIdentity>& knownDevices,
                                           const std::vector<DeviceIdentity>& connectedDevices);
std::vector<DeviceIdentity> deviceCenterDevices(const std::vector<DeviceIdentity>& knownDevices,
                                                const std::vector<DeviceIdentity>& connectedDevices);

}  // namespace corvane::DeviceListPolicy
