#pragma once
// The wait for the desktop to open a mouse's new mirror before the mouse is grabbed: what is
// written to a mirror before a reader has its node open reaches nobody, so the grab goes on only
// once a reader of the node (inotify's opens and closes, through the device set's watch) has
// stayed open `kSettle`, or once `kWait` has passed where nobody opens it (no desktop runs). X's
// input driver opens a device to look at it, closes it and opens it for good a moment later: a
// close starts the wait again at the next opening. This unit keeps the watch, the readers counted
// and the epochs of the waits in `InputDevice::grab`, and tells the owner when the grab may go on
// (`Ports::arrived`); meanwhile the mouse passes straight to the desktop.

#include <functional>

#include "platform/Dispatch.h"
#include "platform/live/InputDevice.h"
#include "platform/live/QueuedOwner.h"

namespace corvane::live {

class InputDeviceSet;
class InputMirrors;

class MirrorReaderWait {
 public:
  // How long a grab waits for the desktop to open a mirror just made.
  static constexpr double kWait = 5.0;
  // How long the desktop's reader of a mirror stays open before the grab goes on.
  static constexpr double kSettle = 1.0;
  struct Ports {
    // The owner's queue, where the waits run out; none, and nothing is waited for.
    std::function<platform::DispatchQueue*()> queue;
    // The wait for the device's mirror is over: its grab goes on.
    std::function<void(InputDevice&)> arrived;
  };

  MirrorReaderWait(InputDeviceSet& devices, InputMirrors& mirrors, Ports ports)
      : devices_(devices), mirrors_(mirrors), ports_(std::move(ports)) {}
  MirrorReaderWait(const MirrorReaderWait&) = delete;
  MirrorReaderWait& operator=(const MirrorReaderWait&) = delete;

  // The device's mirror was just made: its node is watched for the desktop's reader, the wait
  // bounded. False where there is no queue or the node cannot be watched: the grab goes on at once.
  bool await(InputDevice& device);
  // A watched node was opened, or closed (the device set's news).
  void nodeOpened(int watch);
  void nodeClosed(int watch);
  // The device goes: its watch with it.
  void forget(InputDevice& device);

 private:
  // A reader came (or one of several went): the grab goes on once one has stayed a while.
  void readerOpened(InputDevice& device);
  void arrived(InputDevice& device);

  InputDeviceSet& devices_;
  InputMirrors& mirrors_;
  Ports ports_;
  QueuedOwner<MirrorReaderWait> queued_{this};
};

}  // namespace corvane::live
