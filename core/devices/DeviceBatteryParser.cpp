#include "core/devices/DeviceBatteryParser.h"

#include <algorithm>
#include <cmath>

#include "core/devices/ByteReader.h"

namespace corvane::DeviceBatteryParser {

std::optional<DeviceBatteryState> bluetoothGATT(std::span<const uint8_t> value) {
  auto level = ByteReader(value).u8(0);
  if (!level || *level > 100) return std::nullopt;
  return DeviceBatteryState::available(*level, false);
}

std::optional<int64_t> normalizedPercentage(int64_t value, int64_t logicalMinimum, int64_t logicalMaximum) {
  if (logicalMinimum >= logicalMaximum || value < logicalMinimum || value > logicalMaximum) return std::nullopt;
  // Unsigned differences are exact over the whole 64-bit range (value >= minimum, maximum > minimum).
  const double numerator = static_cast<double>(static_cast<uint64_t>(value) - static_cast<uint64_t>(logicalMinimum));
  const double denominator =
      static_cast<double>(static_cast<uint64_t>(logicalMaximum) - static_cast<uint64_t>(logicalMinimum));
  const double percent = std::round(numerator / denominator * 100.0);
  return static_cast<int64_t>(std::clamp(percent, 0.0, 100.0));
}

std::optional<DeviceBatteryState> hidpp1004(std::span<const uint8_t> capabilities, std::span<const uint8_t> status) {
  ByteReader caps(capabilities);
  ByteReader reply(status);
  auto flags = caps.u8(1);
  if (!flags || (*flags & 0x02) == 0 || !reply.has(4)) return std::nullopt;
  const uint8_t level = *reply.u8(0);
  const uint8_t charging = *reply.u8(2);
  if (level > 100 || charging > 4) return std::nullopt;
  return DeviceBatteryState::available(level, charging == 1 || charging == 2 || charging == 4);
}

std::optional<DeviceBatteryState> hidpp1000(std::span<const uint8_t> status) {
  ByteReader reply(status);
  if (!reply.has(3)) return std::nullopt;
  const uint8_t level = *reply.u8(0);
  const uint8_t batteryStatus = *reply.u8(2);
  if (batteryStatus > 7) return std::nullopt;
  // Status 3 is "full", whatever the level byte says.
  if (batteryStatus == 3) return DeviceBatteryState::available(100, false);
  if (level > 100) return std::nullopt;
  return DeviceBatteryState::available(level, batteryStatus == 1 || batteryStatus == 2 || batteryStatus == 4);
}

std::optional<DeviceBatteryState> hidpp1001(std::span<const uint8_t> voltage) {
  auto millivolts = ByteReader(voltage).be16(0);
  if (!millivolts || *millivolts < 3000 || *millivolts > 5000) return std::nullopt;
  const int clamped = std::clamp<int>(*millivolts, 3500, 4200);
  const double percent = std::round(static_cast<double>(clamped - 3500) / 700.0 * 100.0);
  return DeviceBatteryState::available(static_cast<int64_t>(percent), false);
}

}  // namespace corvane::DeviceBatteryParser
