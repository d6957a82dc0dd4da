// The kernel's power-supply class as the live back-end reads it: the input makes a fake sysfs
// tree of up to three supplies, each file present or not with any text (the type and scope
// usually the ones read, so the rest is reached), and the registry's services go through the
// battery reader as the HID monitor reads them. A reading's percentage is always 0 to 100.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/hid/SystemBatteryRegistryReader.h"
#include "fuzz/FuzzSupport.h"
#include "platform/live/PowerSupplyRegistry.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const auto root = fuzz::processFolder() / "sys";
  const auto supplies = root / "class" / "power_supply";
  std::error_code error;
  std::filesystem::remove_all(root, error);
  std::filesystem::create_directories(supplies, error);
  const int count = 1 + in.byte() % 3;
  for (int i = 0; i < count && !in.done(); ++i) {
    std::string name = in.text(40);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") name = "supply" + std::to_string(i);
    const auto supply = supplies / name;
    std::filesystem::create_directories(supply, error);
    // Mostly the values that let the reader go on, sometimes anything.
    fuzz::writeFile(supply / "type", in.flag() ? std::string("Battery") : in.text(16));
    fuzz::writeFile(supply / "scope", in.flag() ? std::string("Device") : in.text(16));
    for (const char* file : {"capacity", "status", "model_name", "manufacturer", "serial_number"}) {
      if (in.flag()) fuzz::writeFile(supply / file, in.text(300));
    }
    if (in.flag()) fuzz::writeFile(supply / "device" / "uevent", in.text(400));
  }

  live::PowerSupplyRegistry registry(root);
  (void)registry.matchingServices("Other");
  for (const auto& reading : SystemBatteryRegistryReader(registry).readings()) {
    if (reading.percent < 0 || reading.percent > 100) std::abort();
  }
  return 0;
}
