#pragma once
// Device batteries from the kernel's power-supply class (<sysfs>/class/power_supply/*, those of
// type "Battery" with scope "Device": the kernel's HID++ driver and Bluetooth devices publish
// mouse batteries there), as registry services of the device-battery class. Each lists
// "BatteryPercent" (capacity), "BatteryStatus" (status), "BatteryCharging" (1 only while the
// status is "Charging": "Discharging" and "Not charging" contain the word too), "Product"
// (model_name), "Manufacturer", "SerialNumber" (serial_number) and, when the supply belongs to a
// HID device, its "VendorID" and "ProductID". Plain POSIX files, read afresh on every call.

#include <filesystem>

#include "platform/Batteries.h"

namespace corvane::live {

class PowerSupplyRegistry final : public platform::SystemRegistry {
 public:
  explicit PowerSupplyRegistry(std::filesystem::path sysfsRoot = "/sys") : root_(std::move(sysfsRoot)) {}

  std::vector<platform::RegistryService> matchingServices(const std::string& className) override;

 private:
  std::filesystem::path root_;
};

}  // namespace corvane::live
