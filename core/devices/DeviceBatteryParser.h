#pragma once
// Battery payloads to battery states: the Bluetooth Battery Level characteristic, a standard
// HID battery value, and the HID++ battery features 0x1004, 0x1000 and 0x1001 (parameter bytes
// of the reply, byte 0 being byte 4 of the report). Each answers none for a short payload or an
// out-of-range value.

#include <cstdint>
#include <optional>
#include <span>

#include "core/devices/DeviceBatteryState.h"

namespace corvane::DeviceBatteryParser {

std::optional<DeviceBatteryState> bluetoothGATT(std::span<const uint8_t> value);
std::optional<int64_t> normalizedPercentage(int64_t value, int64_t logicalMinimum, int64_t logicalMaximum);
std::optional<DeviceBatteryState> hidpp1004(std::span<const uint8_t> capabilities, std::span<const uint8_t> status);
std::optional<DeviceBatteryState> hidpp1000(std::span<const uint8_t> status);
std::optional<DeviceBatteryState> hidpp1001(std::span<const uint8_t> voltage);

}  // namespace corvane::DeviceBatteryParser
