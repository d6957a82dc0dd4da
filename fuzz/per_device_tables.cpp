// Feeds arbitrary bytes to the per-device cursor and hardware-DPI tables. Construction never
// fails; whatever was stored comes back: every entry, readable or not, survives a save and a
// second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/devices/HardwareDPI.h"
#include "core/input/PerDeviceCursorSettings.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  PerDeviceCursorSettings cursor(bytes, CursorSettings{});
  (void)cursor.settings("fuzz-device");
  auto saved = cursor.encoded();
  if (saved) {
    PerDeviceCursorSettings again(saved, CursorSettings{});
    if (again.values() != cursor.values() || again.undecodableEntries() != cursor.undecodableEntries()) std::abort();
  }
  PerDeviceHardwareDPISettings dpi(bytes, HardwareDPISettings(false, std::nullopt));
  auto dpiSaved = dpi.encoded();
  if (dpiSaved) {
    PerDeviceHardwareDPISettings again(dpiSaved, HardwareDPISettings(false, std::nullopt));
    if (again.values() != dpi.values() || again.undecodableEntries() != dpi.undecodableEntries()) std::abort();
  }
  return 0;
}
