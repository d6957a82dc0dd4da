#pragma once
// The device set: every /dev/input/eventN whose capabilities make it a pointer, a keyboard or a
// touchpad is opened (never one of the program's own virtual devices); its identity (name, bus,
// vendor, product, uniq and the HID device folder behind it) is read from sysfs, as the HID monitor
// reads the same device's. Nodes that appear or go away are followed through inotify on the node
// folder, which also tells when a watched node is opened (the posting device's first reader).
// Changes come by name, and the kernel gives a device plugged next the number of one just
// unplugged: a node's removal removes the device opened from that very node file alone.
// Access is asked of the system each time: a node the process may not read is kept aside and
// opened once it may be (a device rule applied), and a device that may no longer be read is let
// go (the session switched away); one whose node is gone is going away, and is left to its end
// and the folder's change, so that a device plugged next under its number is opened in turn.
//
// The nodes are read off the owner's thread (`DeviceReader`), into one queue in the order the
// records were read: a modifier pressed on a keyboard just before a click is seen before the
// click. One descriptor (`pollDescriptor`) says there are records queued or folder changes to
// follow. A device is removed only once its node is no longer read. What a device's opening, its
// records and its removal mean is the owner's (`Listener`).

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/live/DeviceReader.h"
#include "platform/live/EvdevNodes.h"
#include "platform/live/InputDevice.h"
#include "platform/live/InputLog.h"

namespace corvane::live {

class InputDeviceSet {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // A device was opened and added.
    virtual void deviceOpened(InputDevice& device) = 0;
    // A device is about to be closed (`endPresses`: it went away, and what it held is to be let
    // go as its releases would; not when the input stops).
    virtual void deviceGoing(InputDevice& device, bool endPresses) = 0;
    // It was closed and removed.
    virtual void deviceGone(const InputDevice& device) = 0;
    // Records were queued (`reader().next()`).
    virtual void recordsQueued() = 0;
    // A node watched with `watchOpens` was opened; one watched for its closes too was closed.
    virtual void watchedNodeOpened(int watch) = 0;
    virtual void watchedNodeClosed(int) {}
    // A node watched with `watchReads` was read.
    virtual void watchedNodeRead(int) {}
  };
  struct Paths {
    std::filesystem::path sysfsRoot = "/sys";
    std::filesystem::path deviceFolder = "/dev";
  };
  // Descriptors ready at once, at most, in one pass of `pumpReady`.
  static constexpr int kPumpBatch = 16;

  InputDeviceSet(EvdevNodes& nodes, Paths paths, InputLog& log, Listener& listener);
  ~InputDeviceSet();
  InputDeviceSet(const InputDeviceSet&) = delete;
  InputDeviceSet& operator=(const InputDeviceSet&) = delete;

  // Starts following the folder (logged once where there is none). Whether the devices may be
  // read (logged once where not).
  bool start();
  // Opens the devices there are.
  void scan();
  // Removes every device (without ending their presses) and stops following the folder.
  void stop();
  int pollDescriptor() const { return epoll_; }
  // One pass over what is ready; how many descriptors were.
  int pumpReady();
  // Everything ready now: every node read at once and what is queued handled, then the folder's
  // changes.
  void readAll();
  DeviceReader& reader() { return reader_; }

  void open(int number);
  void remove(int number, bool endPresses = true);
  // Follows the process's access to the nodes: lets go of the devices it may no longer read,
  // opens those refused before that it may read now. `may`: the access to the folder as asked.
  void followReadAccess(bool may);
  bool mayReadDevices() const;
  // Whether devices can be read (some is open, or the folder may be read).
  bool readable() const { return readable_; }
  std::filesystem::path inputFolder() const { return paths_.deviceFolder / "input"; }

  // inotify's IN_OPEN on a node (and IN_CLOSE, `closesToo`): -1 where it cannot be watched.
  int watchOpens(const std::filesystem::path& node, bool closesToo = false);
  // inotify's IN_ACCESS on a node (a read of it that returned records): -1 where it cannot be
  // watched.
  int watchReads(const std::filesystem::path& node);
  void unwatch(int watch);
  // Waits at most `seconds` for news of the watched nodes and the folder, and follows what came.
  void awaitWatchedNodes(double seconds);

  InputDevice* find(int number);
  const std::map<int, std::unique_ptr<InputDevice>>& devices() const { return devices_; }
  bool empty() const { return devices_.empty(); }
  size_t size() const { return devices_.size(); }

  // The numbers of the devices present, taken before work that may remove some; grabs change on
  // the input path, so no heap is needed below 32 devices.
  class Numbers {
   public:
    explicit Numbers(const std::map<int, std::unique_ptr<InputDevice>>& devices);
    const int* begin() const { return more_.empty() ? few_.data() : more_.data(); }
    const int* end() const { return begin() + count_; }

   private:
    std::array<int, 32> few_{};
    std::vector<int> more_;
    size_t count_ = 0;
  };
  Numbers numbers() const { return Numbers(devices_); }

 private:
  void readFolderChanges();

  EvdevNodes& nodes_;
  Paths paths_;
  InputLog& log_;
  Listener& listener_;
  std::map<int, std::unique_ptr<InputDevice>> devices_;  // by node number
  std::set<int> refused_;  // nodes the process may not read (yet)
  int epoll_ = -1;
  int inotify_ = -1;
  DeviceReader reader_;
  bool readable_ = true;
};

}  // namespace corvane::live
