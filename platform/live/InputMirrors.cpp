#include "platform/live/InputMirrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/live/LiveInputNames.h"

namespace corvane::live {

std::string mirrorName(const std::string& name) {
  constexpr size_t kNameBytes = 79;  // the kernel's limit for a virtual device, its end byte aside
  std::string out = std::string(kVirtualDevicePrefix) + "mirror of " + name;
  if (out.size() > kNameBytes) out.resize(kNameBytes);
  return out;
}

std::string mirrorPhys(int number) { return "corvane-mirror/event" + std::to_string(number); }

bool InputMirrors::make(InputDevice& device) {
  if (device.mirror.exists()) return true;
  VirtualDeviceSpec spec;
  spec.name = mirrorName(device.info.name);
  spec.phys = mirrorPhys(device.info.number);
  spec.bus = device.info.bus;
  spec.vendor = device.info.vendor;
  spec.product = device.info.product;
  spec.capabilities = device.capabilities;
  device.mirror = devices_.make(spec);
  if (device.mirror.exists()) return true;
  log_.once("mirror", "Cannot make a virtual mirror of an input device: it is not grabbed (" +
                          std::string(std::strerror(errno)) + ")");
  return false;
}

void InputMirrors::releasePressed(InputDevice& device, const std::vector<input_event>& written) {
  releases_.clear();
  for (const auto& r : written) {
    if (r.type != EV_KEY || r.value == 2) continue;
    auto it = std::find_if(releases_.begin(), releases_.end(), [&](const input_event& e) { return e.code == r.code; });
    if (r.value != 0 && it == releases_.end()) {
      releases_.push_back(input_event{{0, 0}, EV_KEY, r.code, 0});
    } else if (r.value == 0 && it != releases_.end()) {
      releases_.erase(it);
    }
  }
  if (!releases_.empty()) devices_.write(device.mirror, releases_);
}

}  // namespace corvane::live
