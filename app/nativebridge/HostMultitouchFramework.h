#pragma once
// The multitouch framework of the trackpad bridge over the host's multitouch service: frames the
// service delivers are written into the framework's 96-byte contact records and handed to the
// bridge's frame function on the service's own thread, as the framework would.

#include <map>
#include <mutex>

#include "app/nativebridge/TrackpadContactFrameBridge.h"
#include "core/foundation/Published.h"
#include "platform/Multitouch.h"

namespace corvane {

class NBHostMultitouchFramework final : public NBMultitouchFramework {
 public:
  // The service must outlive this object.
  explicit NBHostMultitouchFramework(platform::MultitouchService& service);
  ~NBHostMultitouchFramework() override;

  std::optional<std::vector<int64_t>> deviceCreateList() override;
  void registerContactFrameCallback(int64_t device, NBTrackpadBridge& bridge) override;
  void unregisterContactFrameCallback(int64_t device, NBTrackpadBridge& bridge) override;
  void deviceStart(int64_t device) override;
  void deviceStop(int64_t device) override;
  uint64_t deviceGetService(int64_t device) override;
  std::optional<std::string> searchStringProperty(uint64_t service, const std::string& key) override;
  // The service has no registry search of its own: the services of the attached devices.
  std::optional<std::vector<uint64_t>> multitouchServices() override;

  // The framework's contact records for one frame (`kNBContactRecordSize` bytes per contact).
  static std::vector<uint8_t> contactRecords(const platform::MultitouchFrame& frame);

 private:
  platform::MultitouchService& service_;
  std::mutex lock;  // registrations: the bridge calls from its owner's thread
  std::map<std::pair<int64_t, NBTrackpadBridge*>, Subscription> registrations_;
};

}  // namespace corvane
