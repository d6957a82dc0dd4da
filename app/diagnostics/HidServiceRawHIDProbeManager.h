#pragma once
// The raw HID probe's manager over the platform's HID service: one manager of its own that
// matches every device and hears every input report and input value, without seizing anything.
// Devices are named by their handle; their numeric and text properties and their elements pass
// to the probe as they are (the probe decides what to keep). Main thread only.

#include <memory>

#include "app/diagnostics/RawHIDProbe.h"

namespace corvane::platform {
class HidDevice;
class HidManager;
class HidService;
}  // namespace corvane::platform

namespace corvane {

class HidServiceRawHIDProbeManager final : public RawHIDProbeManager {
 public:
  explicit HidServiceRawHIDProbeManager(platform::HidService& service);
  ~HidServiceRawHIDProbeManager() override;

  // Makes one of these over `service` each time (what the probe uses with a host).
  static RawHIDProbeManagerFactory factory(platform::HidService& service);
  static RawHIDDeviceInfo describe(const platform::HidDevice& device);

  void schedule(Callbacks callbacks) override;
  bool open() override;
  std::vector<RawHIDDeviceInfo> devices() override;
  void close() override;

 private:
  platform::HidService& service_;
  std::unique_ptr<platform::HidManager> manager_;
};

}  // namespace corvane
