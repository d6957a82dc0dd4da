#include "platform/live/MirrorRemoval.h"

#include <chrono>

#include "platform/live/InputDeviceSet.h"

namespace corvane::live {

void MirrorRemoval::remove(InputDevice& device) {
  VirtualDevice mirror = device.mirror;
  device.mirror = VirtualDevice{};
  if (!mirror.exists()) return;
  auto& nodes = virtualDevices_.nodes();
  auto* queue = ports_.queue ? ports_.queue() : nullptr;
  const auto written = virtualDevices_.lastWritten(mirror.fd);
  constexpr auto kBoundMicroseconds = static_cast<int64_t>(kBound * 1e6);
  const bool readSince = !written || nodes.clockMicroseconds(mirror.fd) - *written > kBoundMicroseconds;
  if (!queue || readSince) {
    virtualDevices_.destroy(mirror);
    return;
  }
  // Nothing more is written to it: what holds its codes at the desktop is its own business now.
  virtualDevices_.account().forget(mirror.fd);
  const auto node = nodes.virtualDeviceNode(mirror.fd);
  const uint64_t id = ++nextId_;
  going_.push_back(Going{mirror, node ? devices_.watchReads(*node) : -1, id});
  queue->asyncAfter(kBound, [owner = queued_.id(), id] {
    auto* self = QueuedOwner<MirrorRemoval>::find(owner);
    if (!self) return;
    for (size_t i = 0; i < self->going_.size(); ++i)
      if (self->going_[i].id == id) return self->removeNow(i);
  });
}

void MirrorRemoval::nodeRead(int watch) {
  for (size_t i = 0; i < going_.size(); ++i)
    if (going_[i].watch >= 0 && going_[i].watch == watch) return removeNow(i);
}

void MirrorRemoval::finish() {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(kBound);
  while (!going_.empty()) {
    const double left = std::chrono::duration<double>(end - Clock::now()).count();
    if (!(left > 0)) break;
    devices_.awaitWatchedNodes(left);
  }
  removeAll();
}

void MirrorRemoval::removeNow(size_t index) {
  Going going = going_[index];
  going_.erase(going_.begin() + static_cast<std::ptrdiff_t>(index));
  devices_.unwatch(going.watch);
  virtualDevices_.destroy(going.mirror);
}

void MirrorRemoval::removeAll() {
  while (!going_.empty()) removeNow(going_.size() - 1);
}

}  // namespace corvane::live
