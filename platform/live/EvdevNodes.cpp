#include "platform/live/EvdevNodes.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/live/InotifyEvents.h"

namespace corvane::live {

namespace {

class SystemEvdevNodes final : public EvdevNodes {
 public:
  explicit SystemEvdevNodes(std::filesystem::path uinputNode) : uinputNode_(std::move(uinputNode)) {}
  ~SystemEvdevNodes() override {
    for (auto& [fd, device] : virtualDevices_) libevdev_uinput_destroy(device);
    if (reads_ >= 0) ::close(reads_);
  }

  int open(const std::filesystem::path& node) override {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Timestamps on the clock the program's uptime runs on, where the node lets it be chosen.
    int clock = CLOCK_MONOTONIC;
    if (::ioctl(fd, EVIOCSCLOCKID, &clock) != 0) {
      std::scoped_lock hold(lock_);
      ownClock_.insert(fd);
    }
    return fd;
  }

  bool stampsMonotonic(int fd) const override {
    std::scoped_lock hold(lock_);
    return ownClock_.count(fd) == 0;
  }

  void close(int fd) override {
    if (fd < 0) return;
    {
      std::scoped_lock hold(lock_);
      ownClock_.erase(fd);
    }
    ::close(fd);
  }

  std::optional<EvdevCapabilities> capabilities(int fd) override {
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(fd, &device) != 0) return std::nullopt;
    EvdevCapabilities caps;
    for (unsigned code = 0; code <= KEY_MAX; ++code)
      if (libevdev_has_event_code(device, EV_KEY, code)) caps.keys.insert(static_cast<uint16_t>(code));
    for (unsigned code = 0; code <= REL_MAX; ++code)
      if (libevdev_has_event_code(device, EV_REL, code)) caps.relative.insert(static_cast<uint16_t>(code));
    for (unsigned code = 0; code <= MSC_MAX; ++code)
      if (libevdev_has_event_code(device, EV_MSC, code)) caps.misc.insert(static_cast<uint16_t>(code));
    for (unsigned code = 0; code <= ABS_MAX; ++code) {
      if (!libevdev_has_event_code(device, EV_ABS, code)) continue;
      const input_absinfo* info = libevdev_get_abs_info(device, code);
      caps.absolute[static_cast<uint16_t>(code)] =
          info ? EvdevAbsRange{info->minimum, info->maximum, info->resolution} : EvdevAbsRange{};
    }
    for (unsigned prop = 0; prop <= INPUT_PROP_MAX; ++prop)
      if (libevdev_has_property(device, prop)) caps.properties.insert(static_cast<uint16_t>(prop));
    libevdev_free(device);
    return caps;
  }

  bool grab(int fd, bool on) override { return ::ioctl(fd, EVIOCGRAB, on ? 1 : 0) == 0; }

  std::optional<std::set<uint16_t>> pressedKeys(int fd) override {
    unsigned char bits[KEY_MAX / 8 + 1] = {};
    if (::ioctl(fd, EVIOCGKEY(sizeof bits), bits) < 0) return std::nullopt;
    std::set<uint16_t> out;
    for (unsigned code = 0; code <= KEY_MAX; ++code)
      if (bits[code / 8] & (1u << (code % 8))) out.insert(static_cast<uint16_t>(code));
    return out;
  }

  int createVirtualDevice(const VirtualDeviceSpec& spec) override {
    libevdev* device = libevdev_new();
    if (!device) {
      errno = ENOMEM;
      return -1;
    }
    libevdev_set_name(device, spec.name.c_str());
    libevdev_set_id_bustype(device, spec.bus);
    libevdev_set_id_vendor(device, spec.vendor);
    libevdev_set_id_product(device, spec.product);
    const auto& caps = spec.capabilities;
    if (!caps.keys.empty()) libevdev_enable_event_type(device, EV_KEY);
    for (auto code : caps.keys) libevdev_enable_event_code(device, EV_KEY, code, nullptr);
    if (!caps.relative.empty()) libevdev_enable_event_type(device, EV_REL);
    for (auto code : caps.relative) libevdev_enable_event_code(device, EV_REL, code, nullptr);
    if (!caps.misc.empty()) libevdev_enable_event_type(device, EV_MSC);
    for (auto code : caps.misc) libevdev_enable_event_code(device, EV_MSC, code, nullptr);
    if (!caps.absolute.empty()) libevdev_enable_event_type(device, EV_ABS);
    for (const auto& [code, range] : caps.absolute) {
      input_absinfo info{};
      info.minimum = range.minimum;
      info.maximum = range.maximum;
      info.resolution = range.resolution;
      libevdev_enable_event_code(device, EV_ABS, code, &info);
    }
    for (auto prop : caps.properties) libevdev_enable_property(device, prop);
    const int uinput = ::open(uinputNode_.c_str(), O_RDWR | O_CLOEXEC);
    if (uinput < 0) {
      const int error = errno;
      libevdev_free(device);
      errno = error;
      return -1;
    }
    // The library does not pass a physical path on to the kernel: it is set on the descriptor
    // before the library makes the device on it.
    if (!spec.phys.empty()) (void)::ioctl(uinput, UI_SET_PHYS, spec.phys.c_str());
    libevdev_uinput* created = nullptr;
    const int rc = libevdev_uinput_create_from_device(device, uinput, &created);
    libevdev_free(device);
    if (rc != 0) {
      ::close(uinput);
      errno = -rc;
      return -1;
    }
    std::scoped_lock hold(lock_);
    virtualDevices_[uinput] = created;
    return uinput;
  }

  std::optional<std::filesystem::path> virtualDeviceNode(int fd) const override {
    std::scoped_lock hold(lock_);
    auto it = virtualDevices_.find(fd);
    if (it == virtualDevices_.end()) return std::nullopt;
    const char* node = libevdev_uinput_get_devnode(it->second);
    if (!node) return std::nullopt;
    return std::filesystem::path(node);
  }

  // Reads of a node raise inotify's IN_ACCESS (a read that returns records does), on an instance
  // of these nodes' own, apart from any other watch of the node.
  bool followDesktopReads(int fd) override {
    const auto node = virtualDeviceNode(fd);
    if (!node) return false;
    std::scoped_lock hold(readsLock_);
    if (reads_ < 0) reads_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (reads_ < 0) return false;
    const int watch = ::inotify_add_watch(reads_, node->c_str(), IN_ACCESS);
    if (watch < 0) return false;
    readWatches_[fd] = watch;
    return true;
  }

  void forgetDesktopReads(int fd) override {
    std::scoped_lock hold(readsLock_);
    auto it = readWatches_.find(fd);
    if (it == readWatches_.end()) return;
    ::inotify_rm_watch(reads_, it->second);
    readWatches_.erase(it);
    readSeen_.erase(fd);
  }

  bool awaitDesktopRead(int fd, double seconds) override {
    std::scoped_lock hold(readsLock_);
    if (!readWatches_.count(fd)) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, seconds));
    for (;;) {
      takeReads();
      if (readSeen_.erase(fd) > 0) return true;
      const auto left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{reads_, POLLIN, 0};
      (void)::poll(&ready, 1, static_cast<int>(std::ceil(std::min(left, 60.0) * 1000.0)));
    }
  }

  void destroyVirtualDevice(int fd) override {
    forgetDesktopReads(fd);
    libevdev_uinput* device = nullptr;
    {
      std::scoped_lock hold(lock_);
      auto it = virtualDevices_.find(fd);
      if (it == virtualDevices_.end()) return;
      device = it->second;
      virtualDevices_.erase(it);
    }
    libevdev_uinput_destroy(device);
    ::close(fd);  // the device was made on a descriptor the library does not own
  }

  bool mayReadInputDevices(const std::filesystem::path& folder) const override {
    // No folder (a machine or container without input devices) or one that cannot be listed:
    // nothing can be read, so the permission is not there.
    // Any node the process may read says it may: a node made a moment ago (a device just
    // plugged, or one of the program's own virtual devices) belongs to root until the device
    // manager applies its rules, and the folder lists the newest first.
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return false;
    bool any = false;
    for (const auto& entry : entries) {
      if (entry.path().filename().string().rfind("event", 0) != 0) continue;
      if (::access(entry.path().c_str(), R_OK) == 0) return true;
      any = true;
    }
    return !any;
  }

  bool mayCreateVirtualDevices() const override { return ::access(uinputNode_.c_str(), W_OK) == 0; }

 private:
  std::filesystem::path uinputNode_;
  mutable std::mutex lock_;
  std::map<int, libevdev_uinput*> virtualDevices_;
  std::set<int> ownClock_;  // descriptors whose node refused the monotonic clock

  // What the reads' instance has told (under `readsLock_`).
  void takeReads() {
    readInotifyEvents(reads_, [this](const inotify_event& event) {
      if (!(event.mask & IN_ACCESS)) return;
      for (const auto& [fd, watch] : readWatches_)
        if (watch == event.wd) readSeen_.insert(fd);
    });
  }
  std::mutex readsLock_;
  int reads_ = -1;
  std::map<int, int> readWatches_;  // virtual device descriptor: its node's watch
  std::set<int> readSeen_;          // read since the last answer
};

}  // namespace

bool EvdevNodes::writeRecords(int fd, const input_event* records, size_t count) {
  const auto bytes = count * sizeof(input_event);
  return ::write(fd, records, bytes) == static_cast<ssize_t>(bytes);
}

bool EvdevNodes::mayRead(const std::filesystem::path& node) const { return ::access(node.c_str(), R_OK) == 0; }

bool EvdevNodes::stampsMonotonic(int) const { return true; }

void EvdevNodes::awaitDelivery(int fd) const {
  // The kernel hands out records holding the device's event lock, which asking for its LED
  // state takes too. Asking drops the reader's unread LED records (a mouse has none; keyboards
  // are not asked).
  unsigned char leds[(LED_CNT + 7) / 8];
  (void)::ioctl(fd, EVIOCGLED(sizeof leds), leds);
}

int64_t EvdevNodes::clockMicroseconds(int fd) const {
  timespec now{};
  ::clock_gettime(stampsMonotonic(fd) ? CLOCK_MONOTONIC : CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;  // truncated, as the kernel's stamps
}

std::unique_ptr<EvdevNodes> systemEvdevNodes(std::filesystem::path uinputNode) {
  return std::make_unique<SystemEvdevNodes>(std::move(uinputNode));
}

}  // namespace corvane::live
