#pragma once
// HID devices from the kernel's hidraw interface: <sysfs>/class/hidraw/hidrawN/device gives the
// ids (uevent's HID_ID, HID_NAME, HID_PHYS, HID_UNIQ), the transport (from the bus type) and the
// report descriptor; /dev/hidrawN carries the reports. One reader thread per open device hands
// each report to the main queue. A feature report is asked of the device (HIDIOCGFEATURE) on a
// thread of its own while the main queue waits for the answer at most kFeatureReportWait: a
// device that never answers holds up the main queue no longer, and is not asked again until
// the kernel gave up on it. Devices appearing and going away are noticed by a rescan every
// few seconds and whenever a reader sees its node fail. A node the user may not open is logged
// once and turns the input-monitoring access to denied. Plain POSIX, no Qt.
//
// The sysfs root, the device folder, the way a node is opened and the way a feature report is
// asked of it are parameters, so tests use a fake tree and a socket pair.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <thread>

#include "platform/Dispatch.h"
#include "platform/HidManagerBase.h"
#include "platform/Log.h"
#include "platform/Timer.h"

namespace corvane::live {

class HidrawService;

// The location id of a device on bus `bus` (the kernel's bus type): one number for all
// interfaces of a device on one port, from its physical path without the "/inputN" tail, or for
// a Bluetooth device from its address (`uniq`); none when there is neither.
std::optional<int64_t> hidLocationID(uint32_t bus, const std::string& uniq, std::string phys);

// What sysfs says about one hidraw node.
struct HidrawNodeInfo {
  std::string name;  // "hidraw3"
  std::filesystem::path devicePath;  // the HID device's sysfs folder, resolved
  platform::HidProperties properties;
};

class HidrawDevice final : public platform::HidDeviceBase {
 public:
  // Asks the node `fd` for a feature report: `buffer` holds the report number first and has the
  // report's size (with that byte); answers the length read, report number first, or -1 with
  // errno set. May block until the device answers or the kernel gives up.
  using FeatureReportReader = std::function<ssize_t(int fd, std::span<uint8_t> buffer)>;
  // The node's own: HIDIOCGFEATURE.
  static ssize_t readFeatureReportFromNode(int fd, std::span<uint8_t> buffer);
  // How long the main queue waits for a feature report (seconds). A device answers within a few
  // milliseconds over USB and well within it over Bluetooth, even from its power-saving mode;
  // the kernel's own wait is several seconds.
  static constexpr double kFeatureReportWait = 1.0;

  HidrawDevice(std::weak_ptr<HidrawService*> service, platform::DispatchQueue& mainQueue, uint64_t handle,
               HidrawNodeInfo info, std::filesystem::path node, std::function<int(const std::filesystem::path&)> opener,
               FeatureReportReader featureReader = readFeatureReportFromNode,
               double featureReportWait = kFeatureReportWait);
  ~HidrawDevice() override;

  const std::string& nodeName() const { return name_; }
  const std::filesystem::path& devicePath() const { return devicePath_; }

 protected:
  platform::HidResult openTransport(bool seize) override;
  void closeTransport() override;
  platform::HidResult writeReport(platform::HidReportType type, uint32_t reportID,
                                  std::span<const uint8_t> bytes) override;
  std::optional<FeatureReport> readFeatureReport(uint32_t reportID, size_t size) override;

 private:
  struct FeatureRequest;
  void readLoop(const std::weak_ptr<platform::HidDeviceBase>& weak, int fd, int wakeFd);

  std::weak_ptr<HidrawService*> service_;
  platform::DispatchQueue& main_;
  std::string name_;
  std::filesystem::path devicePath_;
  std::filesystem::path node_;
  std::function<int(const std::filesystem::path&)> opener_;
  FeatureReportReader featureReader_;
  double featureReportWait_;
  // The last feature report asked for, while the device may still be answering it (main queue).
  std::shared_ptr<FeatureRequest> featureRequest_;
  std::mutex fdLock_;  // guards fd_ and the wake pipe against a concurrent write
  int fd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::thread reader_;
};

class HidrawService final : public platform::HidService, public platform::HidDeviceSource {
 public:
  struct Options {
    std::filesystem::path sysfsRoot = "/sys";
    std::filesystem::path deviceFolder = "/dev";
    // Opens a node read-write and non-blocking; answers the descriptor or -1 with errno set.
    std::function<int(const std::filesystem::path&)> openNode;
    // Seconds between rescans; 0 leaves rescanning to rescan().
    double rescanInterval = 3.0;
    // Asks a node for a feature report; none: HIDIOCGFEATURE.
    HidrawDevice::FeatureReportReader readFeatureReport;
    // How long a read of a feature report may hold up the main queue (seconds).
    double featureReportWait = HidrawDevice::kFeatureReportWait;
  };

  HidrawService(platform::Dispatch& dispatch, platform::Logger logger, Options options);
  ~HidrawService() override;

  // Reads sysfs again: new nodes are plugged, vanished ones removed, and a node name that now
  // leads to another device counts as both. Main queue.
  void rescan();
  // One node's sysfs entries; none when the node has no readable device folder.
  static std::optional<HidrawNodeInfo> readNode(const std::filesystem::path& sysfsRoot, const std::string& name);

  // HidService
  std::unique_ptr<platform::HidManager> makeManager() override;
  // Denied while the node of a pointing device (a mouse, or a Logitech vendor interface) that
  // the program tried to open refused it for want of permission: on a stock system hidraw nodes
  // belong to root. Granted otherwise. Any thread.
  platform::HidAccess checkInputMonitoringAccess() override;
  // Nothing to ask the user here: answers whether access is granted now.
  bool requestInputMonitoringAccess() override;
  bool registryServiceExists(uint64_t) const override { return false; }

  // HidDeviceSource
  std::vector<std::shared_ptr<platform::HidDeviceBase>> attachedDevices() const override;
  Subscription observeDevices(
      std::function<void(const std::shared_ptr<platform::HidDeviceBase>&, bool)> observer) override;

  struct Observer;

 private:
  friend class HidrawDevice;
  // Main queue: how opening a node ended, from its device.
  void noteOpenResult(const std::string& node, platform::HidResult result, bool pointing);

  platform::Dispatch& dispatch_;
  platform::Logger logger_;
  Options options_;
  std::map<std::string, std::shared_ptr<HidrawDevice>> devices_;
  std::vector<std::shared_ptr<Observer>> observers_;
  std::unique_ptr<platform::Timer> timer_;
  uint64_t nextHandle_ = 1;
  bool reportedEmpty_ = false;
  mutable std::mutex accessLock_;
  std::set<std::string> refusedNodes_;  // present nodes whose last open was refused
  std::set<std::string> reportedRefusals_;  // each node's refusal is logged once

  // Readers hold it weakly to ask for a rescan; cleared first in the destructor.
  std::shared_ptr<HidrawService*> self_;
};

}  // namespace corvane::live
