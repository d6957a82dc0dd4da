#include "platform/live/DeviceReader.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <bitset>
#include <cerrno>
#include <tuple>

namespace corvane::live {

namespace {
constexpr uint64_t kWakeKey = ~uint64_t{0};
// Reads of one node per turn of the thread: a node that never pauses leaves the others their turn.
constexpr int kReadsPerTurn = 16;

int64_t stampOf(const input_event& record) {
  return static_cast<int64_t>(record.input_event_sec) * 1'000'000 + static_cast<int64_t>(record.input_event_usec);
}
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

void DeviceReader::add(int number, int fd, bool monotonicStamps) {
  std::scoped_lock hold(lock);
  auto [it, added] = nodes_.try_emplace(number);
  if (!added) return;
  it->second.number = number;
  it->second.fd = fd;
  it->second.monotonic = monotonicStamps;
  watch(it->second, true);
}

void DeviceReader::remove(int number) {
  std::scoped_lock hold(lock);
  auto it = nodes_.find(number);
  if (it == nodes_.end()) return;
  watch(it->second, false);
  chunks_ -= it->second.chunks.size();
  nodes_.erase(it);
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
  // The oldest read; before it, another node's oldest where the kernel stamped that one earlier
  // (both on the monotonic clock; equal stamps go in the order read).
  auto stamped = [](const Node& node) {
    const auto& chunk = node.chunks.front().chunk;
    return node.monotonic && !chunk.gone && !chunk.records.empty();
  };
  auto key = [](const Node& node) {
    return std::tuple(stampOf(node.chunks.front().chunk.records.front()), node.chunks.front().order);
  };
  Node* oldest = nullptr;
  for (auto& [number, node] : nodes_)
    if (!node.chunks.empty() && (!oldest || node.chunks.front().order < oldest->chunks.front().order)) oldest = &node;
  if (!oldest) return std::nullopt;
  Node* pick = oldest;
  if (stamped(*oldest))
    for (auto& [number, node] : nodes_)
      if (&node != pick && !node.chunks.empty() && stamped(node) && key(node) < key(*pick)) pick = &node;
  Chunk chunk = std::move(pick->chunks.front().chunk);
  pick->chunks.pop_front();
  --chunks_;
  pick->queued -= chunk.records.size();
  return chunk;
}

std::vector<DeviceReader::Chunk> DeviceReader::take(int number) {
  std::scoped_lock hold(lock);
  return takeLocked(number);
}

std::vector<DeviceReader::Chunk> DeviceReader::takeLocked(int number) {
  std::vector<Chunk> out;
  auto it = nodes_.find(number);
  if (it == nodes_.end()) return out;
  for (auto& queued : it->second.chunks) out.push_back(std::move(queued.chunk));
  chunks_ -= it->second.chunks.size();
  it->second.chunks.clear();
  it->second.queued = 0;
  return out;
}

DeviceReader::KeyState DeviceReader::keysAtResync(int number, const std::function<KeyState()>& ask) {
  std::scoped_lock hold(lock);  // nothing is read from the node until the state is made
  auto it = nodes_.find(number);
  if (it == nodes_.end()) return ask();
  Node& node = it->second;
  (void)drain(node);  // what waits is read first: the kernel drops the key records left unread
  const KeyState now = ask();
  if (node.resyncPoints.empty() || !now) return now;
  const size_t from = node.resyncPoints.front();
  node.resyncPoints.pop_front();
  // Each key changed since that report: as it was before its first record, and as its last
  // record leaves it.
  std::bitset<KEY_CNT> seen, before, after;
  input_event last{};
  for (size_t i = from; i < node.keysSince.size(); ++i) {
    const auto& r = node.keysSince[i];
    last = r;
    if (r.code >= KEY_CNT) continue;
    if (!seen[r.code]) before[r.code] = r.value != 1;  // a press came up, a release or repeat came down
    seen[r.code] = true;
    after[r.code] = r.value != 0;
  }
  std::set<uint16_t> then;
  std::vector<input_event> amends;
  for (uint16_t code = 0; code < KEY_CNT; ++code) {
    const bool down = now->count(code) != 0;
    if (seen[code] ? before[code] : down) then.insert(code);
    // The kernel changed it in records it dropped as it was asked: its record comes after those read.
    if (seen[code] && after[code] != down) amends.push_back(input_event{last.time, EV_KEY, code, down ? 1 : 0});
  }
  if (node.resyncPoints.empty()) {
    node.keysSince.clear();
  } else {
    const size_t drop = node.resyncPoints.front();
    node.keysSince.erase(node.keysSince.begin(), node.keysSince.begin() + static_cast<std::ptrdiff_t>(drop));
    for (auto& point : node.resyncPoints) point -= drop;
  }
  if (!amends.empty()) {
    amends.push_back(input_event{last.time, EV_SYN, SYN_REPORT, 0});
    append(node, amends.data(), amends.size());
    signalReady();
  }
  return then;
}

size_t DeviceReader::queued(int number) const {
  std::scoped_lock hold(lock);
  auto it = nodes_.find(number);
  return it == nodes_.end() ? 0 : it->second.queued;
}

size_t DeviceReader::chunks() const {
  std::scoped_lock hold(lock);
  return chunks_;
}

void DeviceReader::queueChunk(Node& node, Chunk chunk) {
  node.queued += chunk.records.size();
  node.chunks.push_back(Queued{order_++, std::move(chunk)});
  ++chunks_;
}

void DeviceReader::follow(Node& node, const input_event& record) {
  // Where a drop ends, and the key records queued after that.
  if (record.type == EV_SYN && record.code == SYN_DROPPED) {
    node.awaitingReport = true;
  } else if (node.awaitingReport) {
    if (record.type == EV_SYN && record.code == SYN_REPORT) {
      node.awaitingReport = false;
      node.resyncPoints.push_back(node.keysSince.size());
    }
  } else if (record.type == EV_KEY && !node.resyncPoints.empty()) {
    // Bounded as the queue is: a drop nothing makes up (a touchpad's, which its own state
    // follows) is forgotten.
    if (node.keysSince.size() >= kQueuedPerNode) {
      node.resyncPoints.clear();
      node.keysSince.clear();
      return;
    }
    node.keysSince.push_back(record);
  }
}

void DeviceReader::append(Node& node, const input_event* records, size_t count) {
  if (count == 0) return;
  if (node.dropping && node.queued < kQueuedPerNode) node.dropping = false;
  if (node.dropping) return;
  if (node.queued + count > kQueuedPerNode) {
    // What does not fit is dropped, and the queue says so where it happened: the translation
    // drops what follows up to the next report's end and asks the kernel what is held.
    node.dropping = true;
    const input_event drop{records[0].time, EV_SYN, SYN_DROPPED, kOwnDrop};
    follow(node, drop);
    queueChunk(node, Chunk{node.number, false, true, {drop}});
    return;
  }
  // One report a chunk, so that the nodes' records can be handed out in the kernel's order.
  size_t begin = 0;
  for (size_t i = 0; i < count; ++i) {
    follow(node, records[i]);
    if (i + 1 < count && !(records[i].type == EV_SYN && records[i].code == SYN_REPORT)) continue;
    queueChunk(node, Chunk{node.number, false, false, std::vector<input_event>(records + begin, records + i + 1)});
    begin = i + 1;
  }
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
      queueChunk(node, Chunk{node.number, true, false, {}});
      return true;
    }
    const auto count = static_cast<size_t>(n) / sizeof(input_event);
    const size_t before = chunks_;
    append(node, records, count);
    queued = queued || chunks_ != before;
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
