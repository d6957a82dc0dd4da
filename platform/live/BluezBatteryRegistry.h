#pragma once
// The device batteries the system knows: the kernel's power supplies, then the batteries of the
// connected devices the Bluetooth daemon reports (its Battery1 level), each listed like a power
// supply: "BatteryPercent", "Product" (the device's name), "SerialNumber" (its address, which a
// Bluetooth HID device also carries as its serial number) and, from its modalias, "VendorID" and
// "ProductID". So the battery of a Bluetooth mouse is tied to its HID device by vendor, product
// and address. A device the kernel already lists (the same address as a power supply's serial
// number) is listed once, by the kernel. Reads only the copies in memory.

#include "platform/Batteries.h"
#include "platform/live/BluezDevices.h"

namespace corvane::live {

class BluezBatteryRegistry final : public platform::SystemRegistry {
 public:
  // Both outlive the registry.
  BluezBatteryRegistry(platform::SystemRegistry& powerSupplies, const BluezDevices& bluetooth)
      : powerSupplies_(powerSupplies), bluetooth_(bluetooth) {}

  std::vector<platform::RegistryService> matchingServices(const std::string& className) override;

 private:
  platform::SystemRegistry& powerSupplies_;
  const BluezDevices& bluetooth_;
};

}  // namespace corvane::live
