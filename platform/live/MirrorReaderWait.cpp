#include "platform/live/MirrorReaderWait.h"

#include <algorithm>

#include "platform/live/InputDeviceSet.h"
#include "platform/live/InputMirrors.h"

namespace corvane::live {

bool MirrorReaderWait::await(InputDevice& device) {
  auto* queue = ports_.queue ? ports_.queue() : nullptr;
  const auto node = mirrors_.node(device);
  if (!queue || !node) return false;
  const int watch = devices_.watchOpens(*node, true);
  if (watch < 0) return false;
  device.grab.mirrorWatch = watch;
  device.grab.mirrorReaders = 0;
  // Bounded: a desktop that never opens it (none runs) must not keep the device from the program.
  queue->asyncAfter(kWait, [id = queued_.id(), number = device.info.number, epoch = ++device.grab.mirrorEpoch] {
    auto* wait = QueuedOwner<MirrorReaderWait>::find(id);
    if (!wait) return;
    auto* device = wait->devices_.find(number);
    if (device && device->grab.mirrorEpoch == epoch) wait->arrived(*device);
  });
  return true;
}

void MirrorReaderWait::nodeOpened(int watch) {
  for (int number : devices_.numbers())
    if (auto* device = devices_.find(number); device && device->grab.mirrorWatch == watch) {
      ++device->grab.mirrorReaders;
      readerOpened(*device);
    }
}

void MirrorReaderWait::nodeClosed(int watch) {
  for (int number : devices_.numbers()) {
    auto* device = devices_.find(number);
    if (!device || device->grab.mirrorWatch != watch) continue;
    auto& grab = device->grab;
    grab.mirrorReaders = std::max(0, grab.mirrorReaders - 1);
    ++grab.mirrorSettleEpoch;  // that reader did not stay
    if (grab.mirrorReaders > 0) readerOpened(*device);
  }
}

void MirrorReaderWait::forget(InputDevice& device) {
  if (device.grab.mirrorWatch >= 0) devices_.unwatch(device.grab.mirrorWatch);
  device.grab.mirrorWatch = -1;
}

void MirrorReaderWait::readerOpened(InputDevice& device) {
  auto* queue = ports_.queue ? ports_.queue() : nullptr;
  if (!queue) {
    arrived(device);
    return;
  }
  queue->asyncAfter(kSettle, [id = queued_.id(), number = device.info.number, epoch = ++device.grab.mirrorSettleEpoch] {
    auto* wait = QueuedOwner<MirrorReaderWait>::find(id);
    if (!wait) return;
    auto* device = wait->devices_.find(number);
    if (device && device->grab.mirrorSettleEpoch == epoch && device->grab.mirrorReaders > 0) wait->arrived(*device);
  });
}

void MirrorReaderWait::arrived(InputDevice& device) {
  auto& grab = device.grab;
  forget(device);
  ++grab.mirrorEpoch;
  ++grab.mirrorSettleEpoch;
  grab.mirrorReaders = 0;
  if (!grab.awaitingMirrorReader) return;
  grab.awaitingMirrorReader = false;
  if (ports_.arrived) ports_.arrived(device);
}

}  // namespace corvane::live
