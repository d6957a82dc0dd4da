#include "platform/live/DeviceReader.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace corvane::live {

namespace {
constexpr uint64_t kWakeKey = ~uint64_t{0};
// Reads of one node per turn of the thread: a node that never pauses leaves the others their turn.
constexpr int kReadsPerTurn = 16;
}  // namespace

DeviceReader::DeviceReader() {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  ready_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeKey;
  if (epoll_ >= 0 && wake_ >= 0) ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
}

DeviceReader::~DeviceReader() {
  stop();
  for (int fd : {epoll_, wake_, ready_})
    if (fd >= 0) ::close(fd);
}

void DeviceReader::start() {
  if (thread_.joinable() || epoll_ < 0 || wake_ < 0) return;
  {
    std::scoped_lock hold(lock);
    stopping_ = false;
  }
  thread_ = std::thread([this] { run(); });
}

void DeviceReader::stop() {
  if (!thread_.joinable()) return;
  {
    std::scoped_lock hold(lock);
    stopping_ = true;
  }
  const uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
  thread_.join();
  uint64_t count = 0;
  (void)!::read(wake_, &count, sizeof count);
}

void DeviceReader::clearReady() {
  uint64_t count = 0;
  (void)!::read(ready_, &count, sizeof count);
}

void DeviceReader::signalReady() {
  const uint64_t one = 1;
  (void)!::write(ready_, &one, sizeof one);
}

void DeviceReader::watch(Node& node, bool on) {
  if (node.watched == on || node.gone) return;
  node.watched = on;
  if (!on) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, node.fd, nullptr);
    return;
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = static_cast<uint64_t>(node.number);
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, node.fd, &ev);
}

void DeviceReader::add(int number, int fd) {
  std::scoped_lock hold(lock);
  auto [it, added] = nodes_.try_emplace(number);
  if (!added) return;
  it->second.number = number;
  it->second.fd = fd;
  watch(it->second, true);
}

void DeviceReader::remove(int number) {
  std::scoped_lock hold(lock);
  auto it = nodes_.find(number);
  if (it == nodes_.end()) return;
  watch(it->second, false);
  nodes_.erase(it);
  std::erase_if(queue_, [number](const Chunk& chunk) { return chunk.number == number; });
}

void DeviceReader::pause(int number) {
  std::scoped_lock hold(lock);  // the thread reads holding it: no read is under way after this
  auto it = nodes_.find(number);
  if (it == nodes_.end()) return;
  if (it->second.paused++ == 0) watch(it->second, false);
}

void DeviceReader::resume(int number) {
  std::scoped_lock hold(lock);
  auto it = nodes_.find(number);
  if (it == nodes_.end() || it->second.paused == 0) return;
  if (--it->second.paused == 0) watch(it->second, true);
}

void DeviceReader::readNow() {
  std::scoped_lock hold(lock);
  for (auto& [number, node] : nodes_)
    if (node.paused == 0) (void)drain(node);
}

std::vector<DeviceReader::Chunk> DeviceReader::readAndTake(int number) {
  std::scoped_lock hold(lock);
  if (auto it = nodes_.find(number); it != nodes_.end()) (void)drain(it->second);
  return takeLocked(number);
}

std::optional<DeviceReader::Chunk> DeviceReader::next() {
  std::scoped_lock hold(lock);
  if (queue_.empty()) return std::nullopt;
  Chunk chunk = std::move(queue_.front());
  queue_.pop_front();
  if (auto it = nodes_.find(chunk.number); it != nodes_.end()) it->second.queued -= chunk.records.size();
  return chunk;
}

std::vector<DeviceReader::Chunk> DeviceReader::take(int number) {
  std::scoped_lock hold(lock);
  return takeLocked(number);
}

std::vector<DeviceReader::Chunk> DeviceReader::takeLocked(int number) {
  std::vector<Chunk> out;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->number != number) {
      ++it;
      continue;
    }
    out.push_back(std::move(*it));
    it = queue_.erase(it);
  }
  if (auto it = nodes_.find(number); it != nodes_.end()) it->second.queued = 0;
  return out;
}

size_t DeviceReader::queued(int number) const {
  std::scoped_lock hold(lock);
  auto it = nodes_.find(number);
  return it == nodes_.end() ? 0 : it->second.queued;
}

size_t DeviceReader::chunks() const {
  std::scoped_lock hold(lock);
  return queue_.size();
}

void DeviceReader::append(Node& node, const input_event* records, size_t count) {
  if (count == 0) return;
  if (node.dropping && node.queued < kQueuedPerNode) node.dropping = false;
  if (node.dropping) return;
  if (node.queued + count > kQueuedPerNode) {
    // What does not fit is dropped, and the queue says so where it happened: the translation
    // drops what follows up to the next report's end and asks the kernel what is held.
    node.dropping = true;
    Chunk chunk{node.number, false, true, {input_event{records[0].time, EV_SYN, SYN_DROPPED, kOwnDrop}}};
    ++node.queued;
    queue_.push_back(std::move(chunk));
    return;
  }
  Chunk chunk{node.number, false, false, std::vector<input_event>(records, records + count)};
  node.queued += count;
  queue_.push_back(std::move(chunk));
}

bool DeviceReader::drain(Node& node) {
  if (node.gone) return false;
  input_event records[kRecordsPerRead];
  bool queued = false;
  for (int round = 0; round < kReadsPerTurn; ++round) {
    const ssize_t n = ::read(node.fd, records, sizeof records);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      // Gone (ENODEV, or the end of the file): its end is queued after what it sent.
      watch(node, false);
      node.gone = true;
      queue_.push_back(Chunk{node.number, true, false, {}});
      return true;
    }
    const auto count = static_cast<size_t>(n) / sizeof(input_event);
    const size_t before = queue_.size();
    append(node, records, count);
    queued = queued || queue_.size() != before;
  }
  return queued;
}

void DeviceReader::run() {
  epoll_event ready[16];
  for (;;) {
    const int n = ::epoll_wait(epoll_, ready, static_cast<int>(std::size(ready)), -1);
    if (n < 0 && errno != EINTR) return;
    bool queued = false;
    {
      std::scoped_lock hold(lock);
      if (stopping_) return;
      for (int i = 0; i < n; ++i) {
        if (ready[i].data.u64 == kWakeKey) continue;
        auto it = nodes_.find(static_cast<int>(ready[i].data.u64));
        // Paused or removed since the wait returned: not read.
        if (it == nodes_.end() || it->second.paused > 0 || !it->second.watched) continue;
        queued = drain(it->second) || queued;
      }
    }
    if (queued) signalReady();
  }
}

}  // namespace corvane::live
