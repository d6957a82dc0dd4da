#include "platform/live/HidrawService.h"

#include "platform/live/SysfsText.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "core/devices/LogitechHIDPP.h"

namespace corvane::live {

namespace fs = std::filesystem;
using platform::HidResult;

struct HidrawService::Observer {
  std::function<void(const std::shared_ptr<platform::HidDeviceBase>&, bool)> callback;
  bool active = true;
};

namespace HidrawSysfs {

constexpr size_t kMaxDescriptorSize = 4096;  // the kernel's limit
constexpr size_t kMaxReportSize = 4096;

std::optional<std::string> readSmallFile(const fs::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

using sysfs::hexNumber;

const char* transportForBus(uint32_t bus) {
  switch (bus) {
    case 0x03: return platform::HidTransport::usb;
    case 0x05: return platform::HidTransport::bluetooth;
    case 0x18: return platform::HidTransport::i2c;
    case 0x06: return platform::HidTransport::virtualDevice;
    default: return nullptr;
  }
}

// One number for all interfaces of a device on one port (the physical path without its
// "/inputN" tail), as a location id is.
int64_t locationFor(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

uint64_t nowNanoseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

HidResult resultForErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return HidResult::notPermitted;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
    case EPIPE:
    case ECONNRESET: return HidResult::noDevice;
    case EBUSY: return HidResult::exclusiveAccess;
    case EAGAIN: return HidResult::timeout;
    default: return HidResult::error;
  }
}

// Whether a node matters to a mouse utility: a mouse or pointer collection, or a Logitech
// vendor collection (HID++ of a mouse or a receiver). A keyboard's node does not.
bool servesPointing(const platform::HidDevice& device) {
  for (const auto& pair : device.usagePairs()) {
    if (pair.usagePage == 0x01 && (pair.usage == 0x01 || pair.usage == 0x02)) return true;
    if (pair.usagePage >= 0xFF00 && device.integerProperty(platform::HidKey::vendorID) == kLogitechVendorID) return true;
  }
  return false;
}

// Vendor and product ids and the transport: what tells devices apart in a log without saying
// whose they are.
std::string logIdentity(const platform::HidDeviceBase& device) {
  auto hex = [&](const char* key) {
    const auto value = device.integerProperty(key);
    if (!value) return std::string("unknown");
    char text[8];
    std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(*value) & 0xFFFFull);
    return std::string(text);
  };
  return "ids=" + hex(platform::HidKey::vendorID) + ":" + hex(platform::HidKey::productID) +
         " transport=" + device.textProperty(platform::HidKey::transport).value_or("unknown");
}

}  // namespace HidrawSysfs

std::optional<int64_t> hidLocationID(uint32_t bus, const std::string& uniq, std::string phys) {
  if (auto input = phys.rfind("/input"); input != std::string::npos) phys.resize(input);
  if (bus == 0x05 && !uniq.empty()) return HidrawSysfs::locationFor(uniq);
  if (!phys.empty()) return HidrawSysfs::locationFor(phys);
  return std::nullopt;
}

std::optional<HidrawNodeInfo> HidrawService::readNode(const fs::path& sysfsRoot, const std::string& name) {
  using namespace HidrawSysfs;
  std::error_code ec;
  const fs::path device = fs::canonical(sysfsRoot / "class" / "hidraw" / name / "device", ec);
  if (ec) return std::nullopt;
  auto uevent = readSmallFile(device / "uevent", 16384);
  if (!uevent) return std::nullopt;

  std::map<std::string, std::string> keys;
  std::istringstream lines(*uevent);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys[line.substr(0, eq)] = trimmed(line.substr(eq + 1));
  }

  HidrawNodeInfo info;
  info.name = name;
  info.devicePath = device;
  auto& p = info.properties;
  std::optional<uint32_t> bus;
  if (auto it = keys.find("HID_ID"); it != keys.end()) {
    // BBBB:VVVVVVVV:PPPPPPPP
    const std::string& id = it->second;
    const auto first = id.find(':');
    const auto second = first == std::string::npos ? std::string::npos : id.find(':', first + 1);
    if (second != std::string::npos) {
      bus = hexNumber(id.substr(0, first));
      auto vendor = hexNumber(id.substr(first + 1, second - first - 1));
      auto product = hexNumber(id.substr(second + 1));
      if (vendor && product && *vendor <= 0xFFFF && *product <= 0xFFFF) {
        p[platform::HidKey::vendorID] = int64_t{*vendor};
        p[platform::HidKey::productID] = int64_t{*product};
      }
    }
  }
  if (bus) {
    if (const char* transport = transportForBus(*bus)) p[platform::HidKey::transport] = std::string(transport);
  }

  // A USB device folder above the interface holds the strings the device reports.
  fs::path usb;
  fs::path up = device.parent_path();
  for (int i = 0; i < 3 && !up.empty() && up != up.root_path(); ++i, up = up.parent_path()) {
    if (fs::exists(up / "idVendor", ec)) {
      usb = up;
      break;
    }
  }
  auto usbString = [&](const char* file) -> std::optional<std::string> {
    if (usb.empty()) return std::nullopt;
    auto text = readSmallFile(usb / file, 256);
    if (!text) return std::nullopt;
    auto t = trimmed(*text);
    if (t.empty()) return std::nullopt;
    return t;
  };
  if (auto product = usbString("product")) {
    p[platform::HidKey::product] = *product;
  } else if (auto it = keys.find("HID_NAME"); it != keys.end() && !it->second.empty()) {
    p[platform::HidKey::product] = it->second;
  }
  if (auto manufacturer = usbString("manufacturer")) p[platform::HidKey::manufacturer] = *manufacturer;
  const std::string uniq = keys.count("HID_UNIQ") ? keys["HID_UNIQ"] : "";
  if (!uniq.empty()) {
    p[platform::HidKey::serialNumber] = uniq;
  } else if (auto serial = usbString("serial")) {
    p[platform::HidKey::serialNumber] = *serial;
  }
  if (auto location = hidLocationID(bus.value_or(0), uniq, keys.count("HID_PHYS") ? keys["HID_PHYS"] : "")) {
    p[platform::HidKey::locationID] = *location;
  }
  if (auto descriptor = readSmallFile(device / "report_descriptor", kMaxDescriptorSize)) {
    p[platform::HidKey::reportDescriptor] = std::vector<uint8_t>(descriptor->begin(), descriptor->end());
  }
  return info;
}

// One feature report asked of the device: the thread that asks fills it in, the main queue
// waits for it within its bound and may leave before it is answered.
struct HidrawDevice::FeatureRequest {
  std::mutex lock;
  std::condition_variable answered;
  bool done = false;
  std::vector<uint8_t> bytes;  // the answer, report number first; empty: none
  uint64_t timestamp = 0;
};

ssize_t HidrawDevice::readFeatureReportFromNode(int fd, std::span<uint8_t> buffer) {
  return ::ioctl(fd, HIDIOCGFEATURE(buffer.size()), buffer.data());
}

HidrawDevice::HidrawDevice(std::weak_ptr<HidrawService*> service, platform::DispatchQueue& mainQueue, uint64_t handle,
                           HidrawNodeInfo info, fs::path node, std::function<int(const fs::path&)> opener,
                           FeatureReportReader featureReader, double featureReportWait)
    : HidDeviceBase(handle, std::move(info.properties)),
      service_(std::move(service)),
      main_(mainQueue),
      name_(std::move(info.name)),
      devicePath_(std::move(info.devicePath)),
      node_(std::move(node)),
      opener_(std::move(opener)),
      featureReader_(featureReader ? std::move(featureReader) : readFeatureReportFromNode),
      featureReportWait_(featureReportWait) {}

HidrawDevice::~HidrawDevice() { closeTransport(); }

HidResult HidrawDevice::openTransport(bool) {
  const int fd = opener_(node_);
  const HidResult opened = fd < 0 ? HidrawSysfs::resultForErrno(errno) : HidResult::success;
  main_.async([service = service_, name = name_, opened, pointing = HidrawSysfs::servesPointing(*this)] {
    if (auto s = service.lock(); s && *s) (*s)->noteOpenResult(name, opened, pointing);
  });
  if (fd < 0) return opened;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) {
    ::close(fd);
    return HidResult::error;
  }
  {
    std::scoped_lock guard(fdLock_);
    fd_ = fd;
    wakePipe_[0] = wake[0];
    wakePipe_[1] = wake[1];
  }
  reader_ = std::thread([this, fd, wakeFd = wake[0], weak = weak_from_this()] { readLoop(weak, fd, wakeFd); });
  return HidResult::success;
}

void HidrawDevice::closeTransport() {
  int fd = -1;
  int wake[2] = {-1, -1};
  {
    std::scoped_lock guard(fdLock_);
    if (fd_ < 0) return;
    fd = std::exchange(fd_, -1);
    wake[0] = std::exchange(wakePipe_[0], -1);
    wake[1] = std::exchange(wakePipe_[1], -1);
  }
  const char stop = 1;
  [[maybe_unused]] auto written = ::write(wake[1], &stop, 1);
  if (reader_.joinable()) reader_.join();
  ::close(wake[0]);
  ::close(wake[1]);
  ::close(fd);
}

void HidrawDevice::readLoop(const std::weak_ptr<platform::HidDeviceBase>& weak, int fd, int wakeFd) {
  std::vector<uint8_t> buffer(HidrawSysfs::kMaxReportSize);
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) return;  // closing
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      std::vector<uint8_t> report(buffer.begin(), buffer.begin() + n);
      main_.async([weak, report = std::move(report), stamp = HidrawSysfs::nowNanoseconds()]() mutable {
        if (auto device = weak.lock()) device->deliverInputReport(std::move(report), stamp);
      });
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;  // end of file or a failed read: the node went away
  }
  main_.async([service = service_] {
    if (auto s = service.lock(); s && *s) (*s)->rescan();
  });
}

HidResult HidrawDevice::writeReport(platform::HidReportType type, uint32_t reportID, std::span<const uint8_t> bytes) {
  // hidraw wants the report number first, 0 for devices that do not number their reports.
  std::vector<uint8_t> data;
  if (reportID == 0) data.push_back(0);
  data.insert(data.end(), bytes.begin(), bytes.end());
  if (data.size() > HidrawSysfs::kMaxReportSize) return HidResult::badArgument;
  std::scoped_lock guard(fdLock_);
  if (fd_ < 0) return HidResult::notOpen;
  ssize_t n = -1;
  if (type == platform::HidReportType::feature) {
    n = ::ioctl(fd_, HIDIOCSFEATURE(data.size()), data.data());
  } else if (type == platform::HidReportType::output) {
    n = ::write(fd_, data.data(), data.size());
  } else {
    return HidResult::badArgument;
  }
  if (n < 0) return HidrawSysfs::resultForErrno(errno);
  return HidResult::success;
}

std::optional<platform::HidDeviceBase::FeatureReport> HidrawDevice::readFeatureReport(uint32_t reportID, size_t size) {
  // hidraw takes the report number first, 0 for devices that do not number their reports, and
  // answers it there too.
  const size_t length = size + (reportID == 0 ? 1 : 0);
  if (reportID > 0xFF || length > HidrawSysfs::kMaxReportSize) return std::nullopt;
  if (featureRequest_) {
    // A device still answering the last request (or the kernel still waiting for it) is not
    // asked again: its next read would only wait out the bound once more.
    std::scoped_lock guard(featureRequest_->lock);
    if (!featureRequest_->done) return std::nullopt;
  }
  int fd = -1;
  {
    std::scoped_lock guard(fdLock_);
    if (fd_ < 0) return std::nullopt;
    // A descriptor of the thread's own: the device may close its node while the kernel waits.
    fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  }
  if (fd < 0) return std::nullopt;
  auto request = std::make_shared<FeatureRequest>();
  featureRequest_ = request;
  try {
    std::thread([request, fd, length, reportID, reader = featureReader_] {
      std::vector<uint8_t> buffer(length, 0);
      buffer[0] = static_cast<uint8_t>(reportID);
      const ssize_t n = reader(fd, buffer);
      ::close(fd);
      {
        std::scoped_lock guard(request->lock);
        // A numbered report answered as another is no answer.
        if (n > 0 && (reportID == 0 || buffer[0] == reportID)) {
          buffer.resize(std::min(static_cast<size_t>(n), buffer.size()));
          request->bytes = std::move(buffer);
          request->timestamp = HidrawSysfs::nowNanoseconds();
        }
        request->done = true;
      }
      request->answered.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
    featureRequest_.reset();
    return std::nullopt;
  }
  std::unique_lock guard(request->lock);
  const auto wait = std::chrono::duration<double>(featureReportWait_);
  if (!request->answered.wait_for(guard, wait, [&] { return request->done; }) || request->bytes.empty())
    return std::nullopt;
  FeatureReport report{std::move(request->bytes), request->timestamp};
  // Without report numbers the device's report starts after the 0 that stood for one.
  if (reportID == 0) report.bytes.erase(report.bytes.begin());
  return report;
}

HidrawService::HidrawService(platform::Dispatch& dispatch, platform::Logger logger, Options options)
    : dispatch_(dispatch), logger_(std::move(logger)), options_(std::move(options)),
      self_(std::make_shared<HidrawService*>(this)) {
  if (!options_.openNode) {
    options_.openNode = [](const fs::path& node) { return ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); };
  }
  rescan();
  if (options_.rescanInterval > 0)
    timer_ = dispatch_.scheduleTimer(options_.rescanInterval, true, [this] { rescan(); });
}

HidrawService::~HidrawService() {
  *self_ = nullptr;
  timer_.reset();
  for (auto& [name, device] : devices_) device->detach();
}

void HidrawService::rescan() {
  std::error_code ec;
  std::set<std::string> present;
  const fs::path folder = options_.sysfsRoot / "class" / "hidraw";
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("hidraw", 0) == 0) present.insert(name);
  }
  std::vector<std::pair<std::shared_ptr<HidrawDevice>, bool>> changes;
  for (auto it = devices_.begin(); it != devices_.end();) {
    std::error_code pathError;
    const bool same = present.count(it->first) &&
                      fs::canonical(folder / it->first / "device", pathError) == it->second->devicePath() && !pathError;
    if (same) {
      ++it;
      continue;
    }
    logger_.info("HID device removed node=" + it->first);
    {
      std::scoped_lock guard(accessLock_);
      refusedNodes_.erase(it->first);
    }
    it->second->detach();
    changes.emplace_back(it->second, false);
    it = devices_.erase(it);
  }
  for (const auto& name : present) {
    if (devices_.count(name)) continue;
    auto info = readNode(options_.sysfsRoot, name);
    if (!info) continue;
    auto device = std::make_shared<HidrawDevice>(self_, dispatch_.mainQueue(), nextHandle_++, std::move(*info),
                                                 options_.deviceFolder / name, options_.openNode,
                                                 options_.readFeatureReport, options_.featureReportWait);
    if (!device->descriptorError().empty())
      logger_.error("HID device node=" + name + " has an unreadable report descriptor: " + device->descriptorError());
    // Never the product name nor the serial number: names often carry the owner's name.
    logger_.info("HID device added node=" + name + " " + HidrawSysfs::logIdentity(*device));
    devices_.emplace(name, device);
    changes.emplace_back(device, true);
  }
  if (devices_.empty() && !reportedEmpty_) {
    reportedEmpty_ = true;
    logger_.notice("No HID devices found under " + folder.string());
  }
  const auto observers = observers_;
  for (const auto& [device, added] : changes) {
    for (const auto& o : observers) {
      if (!o->active) continue;
      auto callback = o->callback;
      callback(device, added);
    }
  }
}

void HidrawService::noteOpenResult(const std::string& node, HidResult result, bool pointing) {
  const bool refused = result == HidResult::notPermitted;
  bool firstReport = false;
  {
    std::scoped_lock guard(accessLock_);
    if (refused && !devices_.count(node)) return;  // gone meanwhile
    if (refused) {
      // Only a pointing device's refusal denies access: a keyboard opened by a diagnostic
      // capture is no reason to stop the mice that work.
      if (pointing) refusedNodes_.insert(node);
      firstReport = reportedRefusals_.insert(node).second;
    } else if (result == HidResult::success) {
      refusedNodes_.erase(node);
    }
  }
  if (firstReport) {
    logger_.error("HID device node=" + (options_.deviceFolder / node).string() +
                  " cannot be opened: permission denied. The device is listed but not used until the user may "
                  "read and write its node (see the udev rule 70-corvane-hidraw.rules and the README)");
  }
}

platform::HidAccess HidrawService::checkInputMonitoringAccess() {
  std::scoped_lock guard(accessLock_);
  return refusedNodes_.empty() ? platform::HidAccess::granted : platform::HidAccess::denied;
}

bool HidrawService::requestInputMonitoringAccess() {
  return checkInputMonitoringAccess() == platform::HidAccess::granted;
}

std::unique_ptr<platform::HidManager> HidrawService::makeManager() {
  return std::make_unique<platform::HidManagerBase>(dispatch_.mainQueue(), *this, [] { return HidResult::success; });
}

std::vector<std::shared_ptr<platform::HidDeviceBase>> HidrawService::attachedDevices() const {
  std::vector<std::shared_ptr<platform::HidDeviceBase>> out;
  for (const auto& [name, device] : devices_) out.push_back(device);
  return out;
}

Subscription HidrawService::observeDevices(
    std::function<void(const std::shared_ptr<platform::HidDeviceBase>&, bool)> observer) {
  auto entry = std::make_shared<Observer>();
  entry->callback = std::move(observer);
  observers_.push_back(entry);
  return Subscription([weak = std::weak_ptr<HidrawService*>(self_), entry] {
    entry->active = false;
    if (auto s = weak.lock(); s && *s) std::erase((*s)->observers_, entry);
  });
}

}  // namespace corvane::live
