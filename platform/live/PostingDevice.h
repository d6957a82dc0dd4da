#pragma once
// The posting device: the one virtual keyboard-and-mouse that takes what the program posts. It
// declares every key of the key table and the mouse buttons; the buttons from 17 up, which the
// kernel counts as a joystick's (it would make the device a joystick), only once the program
// posts one (`declareHighButtons`), when the device is made again with them. The old device is
// kept, retired, while it holds what was posted down there (the desktop would let go of it with
// the device, a modifier the user holds with it), and takes those releases; what follows waits
// until a reader (the desktop) has opened the new node, or `kReaderWait` has passed, so that
// the first event posted through it is not lost to a reader still opening it.
//
// Records are queued in order and written at the end of the owner's queue's turn
// (`deferWrites`), each device's run of them in one write(2): what one turn posts (a key
// combination posted as several events) goes out together. A release goes to the device that
// holds its code at the desktop (`DesktopAccount::holder`, this one first): the retired device,
// or a mirror that took the press (a press the taps rewrote as it passed); one that no device
// holds is written nowhere.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/live/InputLog.h"
#include "platform/live/QueuedOwner.h"
#include "platform/live/VirtualDevices.h"

namespace corvane::live {

class PostingDevice {
 public:
  // How long what is posted through a posting device made again waits for a reader to open it.
  static constexpr double kReaderWait = 5.0;
  struct Ports {
    // Watches a node for its first opening (inotify's IN_OPEN, seen by the owner's folder
    // watch, which calls `nodeOpened`): the watch, or -1 when it cannot be watched.
    std::function<int(const std::filesystem::path&)> watchOpens;
    std::function<void(int watch)> unwatch;
    // Runs before each write of what is queued (at the end of a turn, or when it is asked for):
    // what it queues goes out with it.
    std::function<void()> beforeWrite;
  };

  PostingDevice(VirtualDevices& devices, InputLog& log, Ports ports);
  ~PostingDevice();
  PostingDevice(const PostingDevice&) = delete;
  PostingDevice& operator=(const PostingDevice&) = delete;

  // Makes the device; false when uinput refuses.
  bool make();
  // Lets go of what it holds (and the retired one), then removes it.
  void drop();
  bool exists() const { return device_.exists(); }
  int fd() const { return device_.fd; }
  bool declaresHighButtons() const { return highButtons_; }
  // Made again with the buttons from 17 up (what was queued goes out first, on the old one);
  // when that fails the old one stays and the next call tries again.
  void declareHighButtons();

  // What is queued during one turn of `queue` is written when the work queued before it is
  // done. Without it each `writeSoon` writes at once.
  void deferWrites(platform::DispatchQueue& queue) { queue_ = &queue; }
  platform::DispatchQueue* queue() const { return queue_; }

  // Queues a record (a key record with the report's end after it, see `queueKey`): a release to
  // the device that holds its code (see the top), anything else to this device.
  void queue(const input_event& record);
  // A key's press or release as a report of its own, so that the desktop sees the order.
  void queueKey(uint16_t code, bool down);
  // A key's press as a report of its own, on the device that `beside`'s next release goes to (the
  // one being retired, where only it holds that code; else this one): a guard tapped around a
  // modifier's release goes through the device that lets it go, since the desktop reads each
  // device's records in order but two devices' in an order of its own. The guard's release
  // follows its press there (see `queue`).
  void queuePressBeside(uint16_t code, uint16_t beside);
  // Records of one event (its report ended after them).
  void queueReport(const std::vector<input_event>& records);
  // Whether this device, or the one being retired, holds a code at the desktop once what is queued
  // is written (a release queued here goes to whichever does).
  bool holds(uint16_t code) const {
    const auto& account = devices_.account();
    return (device_.exists() && account.holds(device_.fd, code)) ||
           (retiring_.exists() && account.holds(retiring_.fd, code));
  }
  // The modifier keys of those (see `DesktopAccount::modifiersHeld`).
  uint8_t modifiersHeld() const {
    const auto& account = devices_.account();
    return static_cast<uint8_t>((device_.exists() ? account.modifiersHeld(device_.fd) : 0) |
                                (retiring_.exists() ? account.modifiersHeld(retiring_.fd) : 0));
  }
  bool hasQueued() const { return !queued_.empty(); }
  // Writes what is queued now, or at the end of the turn.
  void writeSoon();
  void flush();
  bool awaitingReader() const { return awaitingReader_; }
  // A watched node was opened (see `Ports::watchOpens`).
  void nodeOpened(int watch);
  // Writes motion now, after what is queued (or with it while the device waits for its reader);
  // false without a device or when the write failed.
  bool writeMotion(const std::vector<input_event>& records);
  // Lets go of everything this device and the retired one hold at the desktop.
  void releaseAll();

 private:
  bool makeDevice(bool highButtons);
  void awaitReader();
  void readerArrived();
  void retire();
  void forgetTarget(int fd);
  struct Run {
    size_t start = 0;
    int fd = -1;
  };
  void queueTo(int fd, const input_event& record);

  VirtualDevices& devices_;
  InputLog& log_;
  Ports ports_;
  VirtualDevice device_;
  bool highButtons_ = false;
  // The device before it was made again, while it holds what was posted down there.
  VirtualDevice retiring_;
  platform::DispatchQueue* queue_ = nullptr;
  std::vector<input_event> queued_;
  std::vector<Run> runs_;  // which device each stretch of `queued_` goes to
  bool flushQueued_ = false;
  int readerWatch_ = -1;
  bool awaitingReader_ = false;
  uint64_t readerEpoch_ = 0;
  QueuedOwner<PostingDevice> owner_{this};
};

}  // namespace corvane::live
