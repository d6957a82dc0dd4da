#pragma once
// Evdev nodes without a kernel, for tests and benchmarks: devices are described as data, each
// gets a sysfs entry (<root>/sys/class/input/eventN/device/…) and a node file
// (<root>/dev/input/eventN) so that discovery and hot-plug run on real folders, and opening the
// node answers one end of a socket pair whose other end the test writes `input_event` records
// to. Virtual devices are socket pairs too: what the program writes to them the test reads.
// Single-threaded: everything runs on the thread that drives the live input, but for the access
// answers (`mayCreateVirtualDevices`, `mayReadInputDevices`), which any thread may ask; a call
// of any other kind from another thread is counted (`callsFromOtherThreads`). The program's end of
// a node is a descriptor like the kernel's: any thread may wait on it and read it.

#include <atomic>
#include <bitset>
#include <deque>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/live/EvdevNodes.h"

namespace corvane::live {

class FakeEvdevNodes final : public EvdevNodes {
 public:
  struct Device {
    std::string name;
    uint16_t bus = BUS_USB;
    uint16_t vendor = 0;
    uint16_t product = 0;
    std::string uniq;
    EvdevCapabilities capabilities;
    // Like a USB HID device: every key and button record sent goes after an MSC_SCAN record
    // with its HID usage (buttons 0x90001…, keys 0x70000 + the key code), and MSC_SCAN is
    // declared.
    bool sendsScanCodes = false;
    // Like a node that refuses EVIOCSCLOCKID: its records carry the kernel's own clock, which
    // runs kOwnClockAhead microseconds ahead of the monotonic one (`setClock`).
    bool refusesMonotonicClock = false;
  };
  static constexpr int64_t kOwnClockAhead = 1'700'000'000'000'000;
  struct Sink {
    VirtualDeviceSpec spec;
    int testFd = -1;
    bool destroyed = false;
    // The keys and buttons the kernel holds down on the device after what was written to it: a
    // key record that does not change this is dropped (its readers never see it).
    std::bitset<KEY_CNT> held;
    std::deque<int64_t> writtenAt;  // of each write not yet drained
    int readerFd = -1;  // the desktop's reader of its node (see `drain`)
    std::deque<std::pair<int64_t, std::vector<input_event>>> read;  // by a prompt desktop, not drained yet
    // Records written to a mirror that nobody had drained when it was removed: the kernel drops
    // what a removed device's readers have not read yet.
    size_t lostAtRemoval = 0;
  };

  // `root` must exist; the sys and dev folders are made inside it.
  explicit FakeEvdevNodes(std::filesystem::path root);
  ~FakeEvdevNodes() override;
  FakeEvdevNodes(const FakeEvdevNodes&) = delete;
  FakeEvdevNodes& operator=(const FakeEvdevNodes&) = delete;

  std::filesystem::path sysfsRoot() const { return root_ / "sys"; }
  std::filesystem::path deviceFolder() const { return root_ / "dev"; }

  // Describes the device in sysfs, then makes its node: returns N of eventN.
  int plug(const Device& description);
  // Whether a device plugged takes the lowest number no device has, as the kernel gives them out
  // (a mouse plugged after one unplugged gets its number), rather than a number never used.
  void setNumbersReused(bool reused) { numbersReused_ = reused; }
  // Removes the node and the sysfs entry and hangs up the open descriptors.
  void unplug(int number);
  // Writes records to every open descriptor of the device (to the grabbing one alone while it is
  // grabbed), its key records kept in its key state; false when none is open.
  bool send(int number, const std::vector<input_event>& records);
  // The kernel's key state of the device (a key held before the program opened it, say). Asking
  // it (`pressedKeys`) drops the key records the asker has not read yet, as the kernel does.
  void setPressedKeys(int number, std::set<uint16_t> keys);
  bool isGrabbed(int number) const;
  int openCount(int number) const;

  const std::vector<Sink>& sinks() const { return sinks_; }
  // The sink of the virtual device of that name the program still has; -1 when there is none.
  int liveSink(const std::string& name) const;
  // The records written to a virtual device since the last call, in order: what the desktop reads.
  // A read that finds some is a read of the device's node (inotify's IN_ACCESS), as the kernel
  // tells of a reader's read of an event node; records still unread when a mirror is removed
  // are dropped (`Sink::lostAtRemoval`).
  std::vector<input_event> drain(size_t sink);
  // The same, one list per write(2).
  std::vector<std::vector<input_event>> drainWrites(size_t sink);
  // The same, each write with the time the kernel stamps its records with (the monotonic clock
  // as it was written, µs).
  struct TimedWrite {
    int64_t at = 0;
    std::vector<input_event> records;
  };
  std::vector<TimedWrite> drainTimedWrites(size_t sink);
  // The desktop reads every write as it comes (a prompt reader, as a desktop that is not busy):
  // nothing written is lost as a device goes, and `drain` hands it out all the same.
  void setDesktopReadsAtOnce(bool atOnce) { readsAtOnce_ = atOnce; }
  // The desktop's reader of each virtual device keeps fewer than this many records unread, as
  // the kernel's buffer does: the write that would fill it throws away everything unread
  // (`lostToDesktopOverflow`). 0, the default: no bound.
  void setDesktopBuffer(size_t records) { desktopBuffer_ = records; }
  size_t lostToDesktopOverflow() const { return lostToDesktopOverflow_; }
  // Whether the desktop reads a virtual device when the program waits for it to
  // (`awaitDesktopRead`, counted): it reads everything written so far, as a prompt reader would.
  void setDesktopReadsWhenAwaited(bool reads) { readsWhenAwaited_ = reads; }
  int desktopReadWaits() const { return desktopReadWaits_; }
  // What a virtual device holds down now, as its readers (the desktop) have it.
  std::bitset<KEY_CNT> heldKeys(size_t sink) const { return sink < sinks_.size() ? sinks_[sink].held : std::bitset<KEY_CNT>{}; }

  // Once started, grabs and writes to virtual devices in the order the program made them:
  // "grab N", "ungrab N" (N of eventN), "write K" (K the sink's index), "place X Y" (below).
  void startJournal() {
    journaling_ = true;
    journal_.clear();
  }
  const std::vector<std::string>& journal() const { return journal_; }
  // The display server's warp of the pointer, as a test gives the program one: journalled
  // "place X Y", in order with the writes.
  void placePointer(double x, double y) {
    if (journaling_) journal_.push_back("place " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)));
  }

  // Runs while a virtual device is being made (a record that comes in meanwhile, say).
  std::function<void(const VirtualDeviceSpec&)> whileCreatingVirtualDevice;
  // Runs as a node is opened, before it is looked at (a device plugged then, say).
  std::function<void(const std::filesystem::path& node)> whileOpening;
  // Runs as device N is grabbed, before the grab holds: a record sent then came between the
  // program's last read and its grab, and reached the desktop as well.
  std::function<void(int number)> whileGrabbing;
  // Runs as device N is let go, before the grab ends: a record sent then came after the
  // program's last read while the grab still held, and reached the program alone.
  std::function<void(int number)> whileLettingGo;
  // The monotonic clock records are stamped on (`clockMicroseconds`). Until set it reads before
  // any time a record has, so that every record a test sends counts as sent after a grab.
  void setClock(int64_t microseconds) { clock_ = microseconds; }
  // Or the clock read from elsewhere (a manual clock's uptime), while set.
  void setClockSource(std::function<int64_t()> source) { clockSource_ = std::move(source); }

  // As the kernel hands a record to one reader after another: while set, what is sent reaches the
  // device's first reader (in the order they were opened) at once and the others only once the
  // kernel is done handing it out, which a reader waits for (`awaitDelivery`) and the next record
  // sent, a key state asked or an unplug finishes first. Off, every reader has it at once.
  void setHandedOutInTurns(bool inTurns) { inTurns_ = inTurns; }

  // Like the kernel's buffer of each reader: fewer than this many records wait unread on a
  // descriptor; the record that would fill it throws away everything unread, and the reader's
  // next records are SYN_DROPPED (stamped as that record), that record and what follows
  // (`droppedRecords` counts what was thrown away). 0, the default: no bound.
  void setBufferRecords(size_t records) { bufferRecords_ = records; }
  size_t droppedRecords() const { return dropped_; }
  // Waits until the device's readers have read everything sent to them, at most `seconds` (a
  // reader on another thread); false when something is still unread then.
  bool awaitRead(int number, double seconds = 10.0) const;
  bool followDesktopReads(int fd) override { return sinkOfFd_.count(fd) > 0; }
  bool awaitDesktopRead(int fd, double seconds) override;

  void setNodesReadable(bool readable) { readable_ = readable; }
  // A node already open cannot be opened again (as when the process has no descriptor left).
  void setReopenRefused(bool refused) { reopenRefused_ = refused; }
  void setUinputAvailable(bool available) { uinputAvailable_ = available; }
  // Calls on the devices (opening, grabbing, making or writing a virtual device…) made from a
  // thread other than the one that made these nodes.
  int callsFromOtherThreads() const { return callsFromOtherThreads_; }

  // --- EvdevNodes ---
  int open(const std::filesystem::path& node) override;
  void close(int fd) override;
  std::optional<EvdevCapabilities> capabilities(int fd) override;
  bool grab(int fd, bool on) override;
  bool stampsMonotonic(int fd) const override;
  int64_t clockMicroseconds(int fd) const override {
    const int64_t now = clockSource_ ? clockSource_() : clock_;
    return stampsMonotonic(fd) ? now : now + kOwnClockAhead;
  }
  // Hands out what is on its way to the device's readers (`setHandedOutInTurns`).
  void awaitDelivery(int fd) const override;
  std::optional<std::set<uint16_t>> pressedKeys(int fd) override;
  int createVirtualDevice(const VirtualDeviceSpec& spec) override;
  void destroyVirtualDevice(int fd) override;
  // A file of its own for each virtual device: a reader of the device opens it (`openVirtualNode`).
  // A mirror's is given only once `setMirrorReadersWatched` says so: by default the program
  // cannot watch its mirrors' readers, and grabs at once, as most tests want.
  std::optional<std::filesystem::path> virtualDeviceNode(int fd) const override;
  void setMirrorReadersWatched(bool watched) { mirrorReadersWatched_ = watched; }
  // Opens a virtual device's node as its reader (a desktop) would; closed with the nodes, or by
  // `closeVirtualNode` (every reader of it).
  void openVirtualNode(size_t sink);
  void closeVirtualNode(size_t sink);
  bool writeRecords(int fd, const input_event* records, size_t count) override;
  bool mayReadInputDevices(const std::filesystem::path&) const override { return readable_; }
  bool mayCreateVirtualDevices() const override { return uinputAvailable_; }
  bool mayRead(const std::filesystem::path& node) const override { return readable_ && std::filesystem::exists(node); }

 private:
  struct Open {
    int number = 0;
    int testFd = -1;
    bool grabbed = false;
    uint64_t opened = 0;  // the order of opening
    bool hungUp = false;  // its device was unplugged
  };
  struct OnItsWay {
    int fd = -1;  // the program's descriptor it is on its way to
    std::vector<input_event> records;
  };
  struct Plugged {
    Device device;
    std::set<uint16_t> pressed;
  };

  std::filesystem::path root_;
  int nextNumber_ = 0;
  std::map<int, Plugged> devices_;
  std::map<int, Open> opens_;  // by the program's descriptor
  std::vector<Sink> sinks_;
  std::vector<std::pair<int, size_t>> virtualNodeReaders_;  // descriptor, sink
  std::map<int, size_t> sinkOfFd_;
  void countThread();
  bool handOut(int fd, int testFd, const std::vector<input_event>& records) const;
  static size_t unreadRecords(int fd);
  void handOutWaiting(int number) const;
  void dropUnreadKeyRecords(int fd, int testFd);

  std::thread::id thread_ = std::this_thread::get_id();
  std::atomic<int> callsFromOtherThreads_ = 0;
  std::atomic<bool> readable_ = true;
  std::atomic<bool> uinputAvailable_ = true;
  std::vector<input_event> buffer_;
  bool journaling_ = false;
  bool reopenRefused_ = false;
  bool numbersReused_ = false;
  bool mirrorReadersWatched_ = false;
  bool inTurns_ = false;
  bool readsAtOnce_ = false;
  size_t desktopBuffer_ = 0;
  size_t lostToDesktopOverflow_ = 0;
  bool readsWhenAwaited_ = true;
  int desktopReadWaits_ = 0;
  uint64_t opened_ = 0;
  // Handed out by const calls (a reader's wait), as the kernel finishes what it was doing.
  mutable std::map<int, std::vector<OnItsWay>> onItsWay_;  // by device number
  int64_t clock_ = -1;
  size_t bufferRecords_ = 0;
  mutable size_t dropped_ = 0;
  std::function<int64_t()> clockSource_;
  std::vector<std::string> journal_;
};

// Records for tests: one record, and a frame ended by SYN_REPORT.
input_event evdevRecord(uint16_t type, uint16_t code, int32_t value, uint64_t microseconds = 0);

}  // namespace corvane::live
