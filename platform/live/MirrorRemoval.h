#pragma once
// The removal of a mouse's or touchpad's mirror: the kernel drops what a removed virtual device's
// readers have not read yet, so a mirror that goes (its device let go or gone, the program
// ending) is removed only once the desktop has read what was last written to it. From the moment
// it goes its node is watched for the next read (inotify's IN_ACCESS, through the device set's
// watch), and it is removed at that read, or `kBound` later where none comes: a desktop that
// never reads holds nothing up for long. A mirror last written to longer than that ago goes at
// once, as one goes where there is no queue to bound the wait on. The watch begins after the last
// write, so a read made in between goes unseen and the mirror waits out the bound (late, never
// early). This unit keeps the mirrors going, apart from their devices, until they are removed.

#include <cstdint>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/live/InputDevice.h"
#include "platform/live/QueuedOwner.h"
#include "platform/live/VirtualDevices.h"

namespace corvane::live {

class InputDeviceSet;

class MirrorRemoval {
 public:
  // How long a mirror waits for the desktop to read what was last written to it.
  static constexpr double kBound = 0.5;
  struct Ports {
    // The owner's queue, where the waits run out; none, and mirrors go at once.
    std::function<platform::DispatchQueue*()> queue;
  };

  MirrorRemoval(InputDeviceSet& devices, VirtualDevices& virtualDevices, Ports ports)
      : devices_(devices), virtualDevices_(virtualDevices), ports_(std::move(ports)) {}
  ~MirrorRemoval() { removeAll(); }
  MirrorRemoval(const MirrorRemoval&) = delete;
  MirrorRemoval& operator=(const MirrorRemoval&) = delete;

  // The device's mirror goes (see the top); the device has none from now on.
  void remove(InputDevice& device);
  // A watched node was read (the device set's news).
  void nodeRead(int watch);
  // Waits for the desktop to read the mirrors still going, `kBound` at most in all, then removes
  // every one (the stop).
  void finish();
  bool waiting() const { return !going_.empty(); }

 private:
  struct Going {
    VirtualDevice mirror;
    int watch = -1;
    uint64_t id = 0;
  };
  void removeNow(size_t index);
  void removeAll();

  InputDeviceSet& devices_;
  VirtualDevices& virtualDevices_;
  Ports ports_;
  std::vector<Going> going_;
  uint64_t nextId_ = 0;
  QueuedOwner<MirrorRemoval> queued_{this};
};

}  // namespace corvane::live
