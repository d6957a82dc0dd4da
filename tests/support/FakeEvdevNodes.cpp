#include "tests/support/FakeEvdevNodes.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>

namespace corvane::live {

namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

std::string hex4(uint16_t value) {
  static const char* digits = "0123456789abcdef";
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = digits[value & 0xF];
  return out;
}

}  // namespace

input_event evdevRecord(uint16_t type, uint16_t code, int32_t value, uint64_t microseconds) {
  input_event record{};
  record.input_event_sec = static_cast<decltype(record.input_event_sec)>(microseconds / 1000000);
  record.input_event_usec = static_cast<decltype(record.input_event_usec)>(microseconds % 1000000);
  record.type = type;
  record.code = code;
  record.value = value;
  return record;
}

FakeEvdevNodes::FakeEvdevNodes(std::filesystem::path root) : root_(std::move(root)) {
  std::filesystem::create_directories(sysfsRoot() / "class" / "input");
  std::filesystem::create_directories(deviceFolder() / "input");
}

FakeEvdevNodes::~FakeEvdevNodes() {
  for (const auto& [fd, sink] : virtualNodeReaders_) ::close(fd);
  for (auto& [fd, open] : opens_) {
    ::close(fd);
    ::close(open.testFd);
  }
  for (auto& sink : sinks_) {
    ::close(sink.testFd);
    if (sink.readerFd >= 0) ::close(sink.readerFd);
  }
}

int FakeEvdevNodes::plug(const Device& description) {
  int number = nextNumber_++;
  if (numbersReused_) {
    // As the kernel gives out numbers: the lowest no device has.
    number = 0;
    while (devices_.count(number)) ++number;
  }
  Device device = description;
  if (device.sendsScanCodes) device.capabilities.misc.insert(MSC_SCAN);
  devices_[number] = Plugged{device, {}};
  const auto folder = sysfsRoot() / "class" / "input" / ("event" + std::to_string(number)) / "device";
  writeText(folder / "name", device.name);
  writeText(folder / "uniq", device.uniq);
  writeText(folder / "id" / "bustype", hex4(device.bus));
  writeText(folder / "id" / "vendor", hex4(device.vendor));
  writeText(folder / "id" / "product", hex4(device.product));
  std::ofstream(deviceFolder() / "input" / ("event" + std::to_string(number)));
  return number;
}

void FakeEvdevNodes::unplug(int number) {
  handOutWaiting(number);
  std::error_code error;
  // As the kernel's device folder does: the node's mode is reset (an attribute change) before it
  // is removed.
  const auto node = deviceFolder() / "input" / ("event" + std::to_string(number));
  std::filesystem::permissions(node, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  std::filesystem::remove(node, error);
  std::filesystem::remove_all(sysfsRoot() / "class" / "input" / ("event" + std::to_string(number)), error);
  devices_.erase(number);
  for (auto& [fd, open] : opens_) {
    if (open.number != number || open.testFd < 0) continue;
    ::close(open.testFd);  // the program's end reads end of file, as from a node gone away
    open.testFd = -1;
    open.hungUp = true;  // what is asked of it fails, and it holds no grab of a device plugged later
  }
}

bool FakeEvdevNodes::send(int number, const std::vector<input_event>& given) {
  auto plugged = devices_.find(number);
  const std::vector<input_event>* sending = &given;
  std::vector<input_event> withScanCodes;
  if (plugged != devices_.end() && plugged->second.device.sendsScanCodes) {
    for (const auto& r : given) {
      if (r.type == EV_KEY) {
        const bool button = r.code >= BTN_MOUSE && r.code < BTN_MOUSE + 16;
        const int32_t usage = button ? 0x90001 + (r.code - BTN_MOUSE) : 0x70000 + r.code;
        withScanCodes.push_back(input_event{r.time, EV_MSC, MSC_SCAN, usage});
      }
      withScanCodes.push_back(r);
    }
    sending = &withScanCodes;
  }
  const auto& records = *sending;
  if (plugged != devices_.end()) {
    for (const auto& r : records) {
      if (r.type != EV_KEY) continue;
      if (r.value == 0) {
        plugged->second.pressed.erase(r.code);
      } else {
        plugged->second.pressed.insert(r.code);
      }
    }
  }
  handOutWaiting(number);  // done with the last record before the next comes
  // As the kernel hands records: to every reader, or to the one that holds the grab alone.
  const bool grabbed = isGrabbed(number);
  std::vector<std::pair<uint64_t, int>> readers;  // in the order they were opened
  for (const auto& [fd, open] : opens_)
    if (open.number == number && open.testFd >= 0 && !(grabbed && !open.grabbed)) readers.emplace_back(open.opened, fd);
  std::sort(readers.begin(), readers.end());
  for (size_t i = 0; i < readers.size(); ++i) {
    const int fd = readers[i].second;
    if (inTurns_ && i > 0) {
      onItsWay_[number].push_back(OnItsWay{fd, records});
    } else if (!handOut(fd, opens_.at(fd).testFd, records)) {
      return false;
    }
  }
  return !readers.empty();
}

size_t FakeEvdevNodes::unreadRecords(int fd) {
  int bytes = 0;
  if (::ioctl(fd, SIOCINQ, &bytes) != 0 || bytes < 0) return 0;
  return static_cast<size_t>(bytes) / sizeof(input_event);
}

bool FakeEvdevNodes::handOut(int fd, int testFd, const std::vector<input_event>& records) const {
  const std::vector<input_event>* sending = &records;
  std::vector<input_event> afterDrop;
  if (bufferRecords_ > 0) {
    // As the kernel's buffer for a reader that falls behind: the record that would fill it
    // throws away everything unread, and the reader finds SYN_DROPPED (stamped as that record)
    // followed by that record and what comes after it. The newest are kept, never the oldest.
    size_t unread = unreadRecords(fd);
    std::optional<size_t> from;
    for (size_t i = 0; i < records.size(); ++i) {
      if (unread + 1 < bufferRecords_) {
        ++unread;
        continue;
      }
      dropped_ += unread;
      from = i;
      unread = 2;
    }
    if (from) {
      // What this reader had not read yet goes.
      std::vector<input_event> discard(1024);
      while (::recv(fd, discard.data(), discard.size() * sizeof(input_event), MSG_DONTWAIT) > 0) {
      }
      afterDrop.push_back(input_event{records[*from].time, EV_SYN, SYN_DROPPED, 0});
      afterDrop.insert(afterDrop.end(), records.begin() + static_cast<std::ptrdiff_t>(*from), records.end());
      sending = &afterDrop;
    }
  }
  // One message: the reader takes the records in one read, as from the kernel.
  const auto bytes = static_cast<ssize_t>(sending->size() * sizeof(input_event));
  return ::send(testFd, sending->data(), static_cast<size_t>(bytes), MSG_NOSIGNAL) == bytes;
}

bool FakeEvdevNodes::awaitRead(int number, double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    bool unread = false;
    for (const auto& [fd, open] : opens_)
      if (open.number == number && open.testFd >= 0 && unreadRecords(fd) > 0) unread = true;
    if (!unread) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
}

void FakeEvdevNodes::handOutWaiting(int number) const {
  auto waiting = onItsWay_.find(number);
  if (waiting == onItsWay_.end()) return;
  const std::vector<OnItsWay> records = std::move(waiting->second);
  onItsWay_.erase(waiting);
  for (const auto& [fd, list] : records)
    if (auto open = opens_.find(fd); open != opens_.end() && open->second.testFd >= 0) (void)handOut(fd, open->second.testFd, list);
}

void FakeEvdevNodes::awaitDelivery(int fd) const {
  if (auto it = opens_.find(fd); it != opens_.end()) handOutWaiting(it->second.number);
}

void FakeEvdevNodes::setPressedKeys(int number, std::set<uint16_t> keys) {
  if (auto it = devices_.find(number); it != devices_.end()) it->second.pressed = std::move(keys);
}

bool FakeEvdevNodes::isGrabbed(int number) const {
  for (const auto& [fd, open] : opens_)
    if (open.number == number && open.grabbed && !open.hungUp) return true;
  return false;
}

int FakeEvdevNodes::openCount(int number) const {
  int count = 0;
  for (const auto& [fd, open] : opens_)
    if (open.number == number) ++count;
  return count;
}

std::vector<input_event> FakeEvdevNodes::drain(size_t sink) {
  std::vector<input_event> out;
  for (const auto& written : drainWrites(sink)) out.insert(out.end(), written.begin(), written.end());
  return out;
}

std::vector<std::vector<input_event>> FakeEvdevNodes::drainWrites(size_t sink) {
  std::vector<std::vector<input_event>> out;
  for (auto& write : drainTimedWrites(sink)) out.push_back(std::move(write.records));
  return out;
}

std::vector<FakeEvdevNodes::TimedWrite> FakeEvdevNodes::drainTimedWrites(size_t sink) {
  std::vector<TimedWrite> out;
  if (sink >= sinks_.size()) return out;
  for (auto& [at, records] : sinks_[sink].read) out.push_back({at, std::move(records)});
  sinks_[sink].read.clear();
  // The program writes a frame, or a turn's posted frames, at a time: one message each.
  buffer_.resize(1024);
  for (;;) {
    const ssize_t n = ::recv(sinks_[sink].testFd, buffer_.data(), buffer_.size() * sizeof(input_event), MSG_DONTWAIT);
    if (n <= 0) break;
    auto& times = sinks_[sink].writtenAt;
    const int64_t at = times.empty() ? 0 : times.front();
    if (!times.empty()) times.pop_front();
    out.push_back({at, {buffer_.begin(), buffer_.begin() + n / static_cast<ssize_t>(sizeof(input_event))}});
  }
  char byte = 0;
  if (!out.empty() && sinks_[sink].readerFd >= 0) (void)!::pread(sinks_[sink].readerFd, &byte, 1, 0);
  return out;
}

void FakeEvdevNodes::countThread() {
  if (std::this_thread::get_id() != thread_) ++callsFromOtherThreads_;
}

int FakeEvdevNodes::open(const std::filesystem::path& node) {
  countThread();
  if (whileOpening) whileOpening(node);
  if (node.parent_path() != deviceFolder() / "input" || !std::filesystem::exists(node)) {
    errno = ENOENT;
    return -1;
  }
  if (!readable_) {
    errno = EACCES;
    return -1;
  }
  const std::string name = node.filename().string();
  if (name.rfind("event", 0) != 0) {
    errno = ENOENT;
    return -1;
  }
  const int number = std::stoi(name.substr(5));
  if (!devices_.count(number)) {
    errno = ENODEV;
    return -1;
  }
  if (reopenRefused_ && openCount(number) > 0) {
    errno = EMFILE;
    return -1;
  }
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
  opens_[pair[0]] = Open{number, pair[1], false, opened_++};
  return pair[0];
}

bool FakeEvdevNodes::stampsMonotonic(int fd) const {
  auto it = opens_.find(fd);
  if (it == opens_.end()) return true;
  auto device = devices_.find(it->second.number);
  return device == devices_.end() || !device->second.device.refusesMonotonicClock;
}

void FakeEvdevNodes::close(int fd) {
  countThread();
  auto it = opens_.find(fd);
  if (it == opens_.end()) return;
  if (it->second.testFd >= 0) ::close(it->second.testFd);
  opens_.erase(it);
  ::close(fd);
}

std::optional<EvdevCapabilities> FakeEvdevNodes::capabilities(int fd) {
  countThread();
  auto it = opens_.find(fd);
  if (it == opens_.end() || it->second.hungUp) return std::nullopt;
  auto device = devices_.find(it->second.number);
  if (device == devices_.end()) return std::nullopt;
  return device->second.device.capabilities;
}

bool FakeEvdevNodes::grab(int fd, bool on) {
  countThread();
  auto it = opens_.find(fd);
  if (it == opens_.end()) return false;
  if (it->second.hungUp) {
    errno = ENODEV;
    return false;
  }
  if (on) {
    for (const auto& [other, open] : opens_)
      if (other != fd && open.number == it->second.number && open.grabbed && !open.hungUp) {
        errno = EBUSY;
        return false;
      }
  }
  if (on && whileGrabbing) whileGrabbing(it->second.number);
  if (!on && whileLettingGo) whileLettingGo(it->second.number);
  it->second.grabbed = on;
  if (journaling_) journal_.push_back((on ? "grab " : "ungrab ") + std::to_string(it->second.number));
  return true;
}

std::optional<std::set<uint16_t>> FakeEvdevNodes::pressedKeys(int fd) {
  countThread();
  auto it = opens_.find(fd);
  if (it == opens_.end() || it->second.hungUp) return std::nullopt;
  auto device = devices_.find(it->second.number);
  if (device == devices_.end()) return std::nullopt;
  handOutWaiting(it->second.number);
  dropUnreadKeyRecords(fd, it->second.testFd);
  return device->second.pressed;
}

void FakeEvdevNodes::dropUnreadKeyRecords(int fd, int testFd) {
  // As the kernel keeps a reader's queue in step with the state it is told: its key records go,
  // and the reports left empty with them, but a leading one.
  std::vector<input_event> queued;
  buffer_.resize(1024);
  for (;;) {
    const ssize_t n = ::recv(fd, buffer_.data(), buffer_.size() * sizeof(input_event), MSG_DONTWAIT);
    if (n <= 0) break;
    queued.insert(queued.end(), buffer_.begin(), buffer_.begin() + n / static_cast<ssize_t>(sizeof(input_event)));
  }
  std::vector<input_event> kept;
  size_t sinceReport = 1;
  for (const auto& r : queued) {
    const bool report = r.type == EV_SYN && r.code == SYN_REPORT;
    if (r.type == EV_KEY || (report && sinceReport == 0)) continue;
    kept.push_back(r);
    sinceReport = report ? 0 : sinceReport + 1;
  }
  if (kept.empty() || testFd < 0) return;
  (void)::send(testFd, kept.data(), kept.size() * sizeof(input_event), MSG_NOSIGNAL);
}

int FakeEvdevNodes::liveSink(const std::string& name) const {
  for (size_t i = 0; i < sinks_.size(); ++i)
    if (sinks_[i].spec.name == name && !sinks_[i].destroyed) return static_cast<int>(i);
  return -1;
}

bool FakeEvdevNodes::awaitDesktopRead(int fd, double) {
  countThread();
  auto it = sinkOfFd_.find(fd);
  if (it == sinkOfFd_.end()) return false;
  ++desktopReadWaits_;
  if (!readsWhenAwaited_) return false;
  auto& sink = sinks_[it->second];
  for (auto& write : drainTimedWrites(it->second)) sink.read.emplace_back(write.at, std::move(write.records));
  return true;
}

bool FakeEvdevNodes::writeRecords(int fd, const input_event* records, size_t count) {
  countThread();
  if (auto it = sinkOfFd_.find(fd); journaling_ && it != sinkOfFd_.end())
    journal_.push_back("write " + std::to_string(it->second));
  if (auto it = sinkOfFd_.find(fd); it != sinkOfFd_.end() && desktopBuffer_ > 0 && !readsAtOnce_) {
    // The write would fill the desktop's reader: what it had not read goes, as the kernel throws
    // it away.
    auto& sink = sinks_[it->second];
    if (unreadRecords(sink.testFd) + count >= desktopBuffer_) {
      std::vector<input_event> discard(1024);
      for (;;) {
        const ssize_t n = ::recv(sink.testFd, discard.data(), discard.size() * sizeof(input_event), MSG_DONTWAIT);
        if (n <= 0) break;
        lostToDesktopOverflow_ += static_cast<size_t>(n) / sizeof(input_event);
      }
      sink.writtenAt.clear();
    }
  }
  if (!EvdevNodes::writeRecords(fd, records, count)) return false;
  if (auto it = sinkOfFd_.find(fd); it != sinkOfFd_.end()) {
    sinks_[it->second].writtenAt.push_back(clockSource_ ? clockSource_() : clock_);
    if (readsAtOnce_) {
      auto& sink = sinks_[it->second];
      for (auto& write : drainTimedWrites(it->second)) sink.read.emplace_back(write.at, std::move(write.records));
    }
    auto& held = sinks_[it->second].held;
    for (size_t i = 0; i < count; ++i) {
      if (records[i].type == EV_KEY && records[i].code < KEY_CNT && records[i].value != 2)
        held.set(records[i].code, records[i].value != 0);
    }
  }
  return true;
}

int FakeEvdevNodes::createVirtualDevice(const VirtualDeviceSpec& spec) {
  countThread();
  if (whileCreatingVirtualDevice) whileCreatingVirtualDevice(spec);
  if (!uinputAvailable_) {
    errno = EACCES;
    return -1;
  }
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
  sinkOfFd_[pair[0]] = sinks_.size();
  Sink sink;
  sink.spec = spec;
  sink.testFd = pair[1];
  sinks_.push_back(std::move(sink));
  std::filesystem::create_directories(root_ / "uinput");
  // One byte to read: a read that returns something is what inotify tells of (IN_ACCESS). The
  // desktop's reader is open before the program can watch the node.
  const auto node = root_ / "uinput" / ("sink" + std::to_string(sinks_.size() - 1));
  std::ofstream(node) << 'r';
  sinks_.back().readerFd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
  return pair[0];
}

std::optional<std::filesystem::path> FakeEvdevNodes::virtualDeviceNode(int fd) const {
  auto it = sinkOfFd_.find(fd);
  if (it == sinkOfFd_.end()) return std::nullopt;
  if (!mirrorReadersWatched_ && sinks_[it->second].spec.name.rfind("Corvane mirror of ", 0) == 0) return std::nullopt;
  return root_ / "uinput" / ("sink" + std::to_string(it->second));
}

void FakeEvdevNodes::openVirtualNode(size_t sink) {
  const int fd = ::open((root_ / "uinput" / ("sink" + std::to_string(sink))).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) virtualNodeReaders_.emplace_back(fd, sink);
}

void FakeEvdevNodes::closeVirtualNode(size_t sink) {
  std::erase_if(virtualNodeReaders_, [sink](const std::pair<int, size_t>& reader) {
    if (reader.second != sink) return false;
    ::close(reader.first);
    return true;
  });
}

void FakeEvdevNodes::destroyVirtualDevice(int fd) {
  countThread();
  auto it = sinkOfFd_.find(fd);
  if (it == sinkOfFd_.end()) return;
  auto& sink = sinks_[it->second];
  sink.destroyed = true;
  sinkOfFd_.erase(it);
  ::close(fd);
  // What the desktop had not read goes with a mirror. (The posting device's is kept for the tests
  // that read it after the device went: its removal does not wait for its reader yet.)
  buffer_.resize(1024);
  for (const bool mirror = sink.spec.name.rfind("Corvane mirror of ", 0) == 0; mirror;) {
    const ssize_t n = ::recv(sink.testFd, buffer_.data(), buffer_.size() * sizeof(input_event), MSG_DONTWAIT);
    if (n <= 0) break;
    sink.lostAtRemoval += static_cast<size_t>(n) / sizeof(input_event);
  }
  sink.writtenAt.clear();
  if (sink.readerFd >= 0) ::close(sink.readerFd);
  sink.readerFd = -1;
}

}  // namespace corvane::live
