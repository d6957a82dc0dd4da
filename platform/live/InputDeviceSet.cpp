#include "platform/live/InputDeviceSet.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>

#include "core/devices/DeviceLogID.h"
#include "platform/live/InotifyEvents.h"
#include "platform/live/LiveInputNames.h"

namespace corvane::live {

namespace {
std::string readLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

uint16_t readHex(const std::filesystem::path& file) {
  const std::string text = readLine(file);
  uint32_t value = 0;
  for (char c : text) {
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0 || value > 0xFFF) return 0;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<uint16_t>(value);
}

std::optional<int> eventNumber(const std::string& name) {
  if (name.size() <= 5 || name.rfind("event", 0) != 0) return std::nullopt;
  int value = 0;
  for (size_t i = 5; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || value > 100000) return std::nullopt;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

std::string roleText(uint32_t roles) {
  std::string out;
  for (const auto& [role, name] : {std::pair{EvdevRole::pointer, "pointer"}, std::pair{EvdevRole::keyboard, "keyboard"},
                                   std::pair{EvdevRole::touchpad, "touchpad"}})
    if (roles & role) out += (out.empty() ? "" : "+") + std::string(name);
  return out;
}
}  // namespace

std::string LiveInputDevice::logIdentity() const {
  const std::string ids = std::to_string(vendor) + ":" + std::to_string(product);
  if (!uniq.empty()) return DeviceLogID::of(ids + ":serial:" + uniq);
  return ids + ":bus" + std::to_string(bus);
}

InputDeviceSet::InputDeviceSet(EvdevNodes& nodes, Paths paths, InputLog& log, Listener& listener)
    : nodes_(nodes), paths_(std::move(paths)), log_(log), listener_(listener) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = reader_.readyDescriptor();
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, reader_.readyDescriptor(), &ev);
}

InputDeviceSet::~InputDeviceSet() {
  stop();
  if (epoll_ >= 0) ::close(epoll_);
}

bool InputDeviceSet::start() {
  reader_.start();
  const auto folder = inputFolder();
  std::error_code error;
  const bool exists = std::filesystem::is_directory(folder, error);
  readable_ = nodes_.mayReadInputDevices(folder);
  if (!exists) {
    // Said as it is: without the folder no group or rule gives devices to read.
    log_.once("read", "This system has no " + folder.string() +
                          ", so there are no input devices to read (a container or a remote session may not pass "
                          "them in): mappings do not act on the machine's input");
  } else if (!readable_) {
    log_.once("read", "Cannot read the input devices (" + folder.string() +
                          "/event*): mappings do not act on the machine's input. Install the program's udev rule "
                          "(70-corvane-input.rules), or add the user to the 'input' group, then log in again");
  }
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ >= 0 &&
      ::inotify_add_watch(inotify_, folder.c_str(), IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) >= 0) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = inotify_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, inotify_, &ev);
  } else if (exists) {
    log_.once("folder", "No input device folder to follow (" + folder.string() + "): devices plugged later are not seen");
  }
  return readable_;
}

void InputDeviceSet::stop() {
  // The thread ends before the devices close; what it queued is theirs to take as they go.
  reader_.stop();
  while (!devices_.empty()) remove(devices_.begin()->first, false);
  if (inotify_ >= 0) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, inotify_, nullptr);
    ::close(inotify_);
  }
  inotify_ = -1;
}

bool InputDeviceSet::mayReadDevices() const { return nodes_.mayReadInputDevices(inputFolder()); }

void InputDeviceSet::followReadAccess(bool may) {
  const auto folder = inputFolder();
  // Node by node: a device the process may no longer read is let go (the session switched
  // away), one refused before is opened once it may be read (a device rule applied).
  // A node no longer there is a device going away, not a withdrawal: its end and the folder's
  // change remove it, in their order, before a device plugged next under its number is opened.
  std::vector<int> lost;
  for (const auto& [number, device] : devices_) {
    const auto node = folder / ("event" + std::to_string(number));
    std::error_code error;
    if (!std::filesystem::exists(node, error) && !error) continue;
    if (!nodes_.mayRead(node)) lost.push_back(number);
  }
  for (int number : lost) {
    remove(number);
    refused_.insert(number);
  }
  if (!lost.empty()) log_.notice("Input devices that can no longer be read are let go");
  std::vector<int> granted;
  for (int number : refused_)
    if (nodes_.mayRead(folder / ("event" + std::to_string(number)))) granted.push_back(number);
  for (int number : granted) open(number);
  readable_ = may || !devices_.empty();
}

void InputDeviceSet::scan() {
  std::error_code error;
  std::vector<int> numbers;
  for (const auto& entry : std::filesystem::directory_iterator(inputFolder(), error))
    if (auto n = eventNumber(entry.path().filename().string())) numbers.push_back(*n);
  std::sort(numbers.begin(), numbers.end());
  for (int n : numbers) open(n);
}

void InputDeviceSet::open(int number) {
  if (devices_.count(number)) return;
  const std::string node = "event" + std::to_string(number);
  const auto sys = paths_.sysfsRoot / "class" / "input" / node / "device";
  // One of ours is never opened: a reader's opening of a mirror is what its grab waits for.
  if (readLine(sys / "name").rfind(kVirtualDevicePrefix, 0) == 0) return;
  const int fd = nodes_.open(inputFolder() / node);
  if (fd < 0) {
    // A node is made before its permissions are set; its attribute change tries again, and so
    // does a grant seen when the permissions are asked.
    if (errno == EACCES) {
      refused_.insert(number);
      if (readable_) readable_ = mayReadDevices();
    }
    return;
  }
  refused_.erase(number);
  readable_ = true;
  // The identity is read from the device opened: the kernel makes a device's sysfs entry before
  // its node, so it is there now. Read before the open it may be none (the device unplugged
  // under this number gone, the next one not made yet) or the one unplugged.
  auto device = std::make_unique<InputDevice>();
  auto& info = device->info;
  info.number = number;
  info.name = readLine(sys / "name");
  if (info.name.rfind(kVirtualDevicePrefix, 0) == 0) {
    nodes_.close(fd);
    return;
  }
  info.bus = readHex(sys / "id" / "bustype");
  info.vendor = readHex(sys / "id" / "vendor");
  info.product = readHex(sys / "id" / "product");
  info.uniq = readLine(sys / "uniq");
  std::error_code error;
  if (auto hid = std::filesystem::canonical(sys / "device", error); !error) info.hidDevice = hid;
  if (!nodes_.stampsMonotonic(fd))
    log_.once("clock", "Input device " + node + " stamps its records on the kernel's own clock (it refused the monotonic "
                       "one): a grab's times are read on that clock");
  auto caps = nodes_.capabilities(fd);
  info.roles = caps ? evdevRoles(*caps) : 0;
  if (!(info.roles & (EvdevRole::pointer | EvdevRole::keyboard | EvdevRole::touchpad))) {
    nodes_.close(fd);
    return;
  }
  device->fd = fd;
  device->node = inputFolder() / node;
  if (struct stat file{}; ::stat(device->node.c_str(), &file) == 0) {
    device->nodeFileDevice = static_cast<uint64_t>(file.st_dev);
    device->nodeFileInode = static_cast<uint64_t>(file.st_ino);
  }
  // Asked with the node not read meanwhile: the kernel drops the key records not yet read.
  device->pressedNow = [this, number, fd] {
    DeviceReader::Paused paused(reader_, number);
    return nodes_.pressedKeys(fd);
  };
  device->capabilities = std::move(*caps);
  if (info.roles & EvdevRole::touchpad) device->touchpad = std::make_unique<EvdevTouchpad>(device->capabilities);
  // Made up after a drop as it stood where the drop ended, the records queued since on their way.
  device->pressedAtResync = [this, number, fd] {
    return reader_.keysAtResync(number, [this, fd] { return nodes_.pressedKeys(fd); });
  };
  reader_.add(number, fd, nodes_.stampsMonotonic(fd));
  auto& stored = *(devices_[number] = std::move(device));
  // Names and serial numbers stay out of the log: the node and a hashed identity tell devices
  // apart.
  log_.info("Input device " + node + ": " + stored.info.logIdentity() + " (" + roleText(stored.info.roles) + ")");
  listener_.deviceOpened(stored);
}

void InputDeviceSet::remove(int number, bool endPresses) {
  auto it = devices_.find(number);
  if (it == devices_.end() || it->second->removing) return;
  InputDevice& device = *it->second;
  device.removing = true;
  device.grab.pending = false;
  {
    // Not read while it goes: what was queued for it is the owner's to take first.
    DeviceReader::Paused paused(reader_, number);
    listener_.deviceGoing(device, endPresses);
  }
  reader_.remove(number);
  nodes_.close(device.fd);
  const std::unique_ptr<InputDevice> gone = std::move(it->second);
  devices_.erase(it);
  listener_.deviceGone(*gone);
}

InputDevice* InputDeviceSet::find(int number) {
  auto it = devices_.find(number);
  return it == devices_.end() ? nullptr : it->second.get();
}

InputDeviceSet::Numbers::Numbers(const std::map<int, std::unique_ptr<InputDevice>>& devices) : count_(devices.size()) {
  if (count_ > few_.size()) more_.reserve(count_);
  size_t i = 0;
  for (const auto& [number, device] : devices) {
    if (count_ > few_.size()) {
      more_.push_back(number);
    } else {
      few_[i++] = number;
    }
  }
}

int InputDeviceSet::pumpReady() {
  // One pass over what is ready: whatever arrives meanwhile keeps the descriptor readable and
  // brings the next pass.
  epoll_event ready[kPumpBatch];
  const int n = ::epoll_wait(epoll_, ready, kPumpBatch, 0);
  for (int i = 0; i < n; ++i) {
    const int fd = ready[i].data.fd;
    if (fd == inotify_) {
      readFolderChanges();
    } else if (fd == reader_.readyDescriptor()) {
      reader_.clearReady();
      listener_.recordsQueued();
    }
  }
  return n;
}

void InputDeviceSet::readAll() {
  // What the nodes had before what the folder says of them: a node's records before its end.
  reader_.readNow();
  listener_.recordsQueued();
  (void)pumpReady();
}

int InputDeviceSet::watchOpens(const std::filesystem::path& node, bool closesToo) {
  if (inotify_ < 0) return -1;
  return ::inotify_add_watch(inotify_, node.c_str(), IN_OPEN | (closesToo ? IN_CLOSE : 0u));
}

int InputDeviceSet::watchReads(const std::filesystem::path& node) {
  if (inotify_ < 0) return -1;
  return ::inotify_add_watch(inotify_, node.c_str(), IN_ACCESS);
}

void InputDeviceSet::unwatch(int watch) {
  if (inotify_ >= 0 && watch >= 0) ::inotify_rm_watch(inotify_, watch);
}

void InputDeviceSet::awaitWatchedNodes(double seconds) {
  if (inotify_ < 0) return;
  pollfd ready{inotify_, POLLIN, 0};
  const int milliseconds = static_cast<int>(std::clamp(std::ceil(seconds * 1000.0), 0.0, 60'000.0));
  if (::poll(&ready, 1, milliseconds) > 0) readFolderChanges();
}

void InputDeviceSet::readFolderChanges() {
  readInotifyEvents(inotify_, [this](const inotify_event& event) {
    if (event.mask & IN_OPEN) {
      listener_.watchedNodeOpened(event.wd);
      return;
    }
    if (event.mask & IN_CLOSE) {
      listener_.watchedNodeClosed(event.wd);
      return;
    }
    if (event.mask & IN_ACCESS) {
      listener_.watchedNodeRead(event.wd);
      return;
    }
    if (event.len == 0) return;
    const auto number = eventNumber(event.name);
    if (!number) return;
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) {
      // The kernel gives a device plugged next the number of one just unplugged: where the node
      // there now is the one the device was opened from, what went was an older node of that
      // name (the device opened from the new one by an earlier change of the name).
      if (const auto* device = find(*number); device && device->nodeFileInode != 0) {
        struct stat file{};
        if (::stat(device->node.c_str(), &file) == 0 && static_cast<uint64_t>(file.st_dev) == device->nodeFileDevice &&
            static_cast<uint64_t>(file.st_ino) == device->nodeFileInode)
          return;
      }
      remove(*number);
      refused_.erase(*number);
    } else if (event.mask & (IN_CREATE | IN_ATTRIB | IN_MOVED_TO)) {
      open(*number);
    }
  });
}

}  // namespace corvane::live
