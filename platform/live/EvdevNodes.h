#pragma once
// The kernel's input device nodes as the live input uses them: opening an evdev node, the few
// requests made of it (capabilities, grab, the keys held now) and virtual devices made through
// uinput. Records are read from and written to the descriptors with plain read(2)/write(2) of
// `input_event`s, so a fake that answers with one end of a socket pair drives the same code as
// the kernel does (`FakeEvdevNodes`).

#include <linux/input.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::live {

struct EvdevAbsRange {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t resolution = 0;  // units per millimetre; 0 when unknown
  bool operator==(const EvdevAbsRange&) const = default;
};

// The event codes a device can send, by type, and its input properties.
struct EvdevCapabilities {
  std::set<uint16_t> keys;  // EV_KEY codes (keys and buttons)
  std::set<uint16_t> relative;
  std::map<uint16_t, EvdevAbsRange> absolute;
  std::set<uint16_t> misc;
  std::set<uint16_t> properties;  // INPUT_PROP_*
  bool operator==(const EvdevCapabilities&) const = default;
};

// A virtual device to make: its name, ids and what it sends.
struct VirtualDeviceSpec {
  std::string name;
  std::string phys;  // none when empty
  uint16_t bus = BUS_VIRTUAL;
  uint16_t vendor = 0;
  uint16_t product = 0;
  EvdevCapabilities capabilities;
};

class EvdevNodes {
 public:
  virtual ~EvdevNodes() = default;
  // Opens an event node for reading, non-blocking, its records stamped on the monotonic clock
  // where the node takes that clock (see `stampsMonotonic`); -1 with errno.
  virtual int open(const std::filesystem::path& node) = 0;
  // Whether the descriptor's records are stamped on the monotonic clock `open` asked for; false
  // where the node refused it, and they carry the kernel's own (the real-time clock).
  virtual bool stampsMonotonic(int fd) const;
  virtual void close(int fd) = 0;
  virtual std::optional<EvdevCapabilities> capabilities(int fd) = 0;
  // Takes the device for this descriptor alone (nobody else, the desktop included, sees its
  // events) or gives it back.
  virtual bool grab(int fd, bool on) = 0;
  // Now on the clock the descriptor's records are stamped with (`stampsMonotonic`), in whole
  // microseconds as a record's time is: a record the kernel stamps after this was delivered
  // after it (the kernel takes the time before it hands the record to its readers).
  virtual int64_t clockMicroseconds(int fd) const;
  // Returns once the kernel has finished handing out a record it was handing out to the node's
  // readers as this was called: a grab holds for what comes after (a record on its way as the
  // grab was taken can still reach every reader once the grab's ioctl has returned).
  virtual void awaitDelivery(int fd) const;
  // The keys and buttons the device holds down now. Asking drops the key records this reader has
  // not read yet: the kernel keeps the queue in step with the answer.
  virtual std::optional<std::set<uint16_t>> pressedKeys(int fd) = 0;
  // A uinput device; the descriptor takes the records written to it. -1 with errno.
  virtual int createVirtualDevice(const VirtualDeviceSpec& spec) = 0;
  virtual void destroyVirtualDevice(int fd) = 0;
  // The event node a virtual device's readers open, when it is known.
  virtual std::optional<std::filesystem::path> virtualDeviceNode(int /*fd*/) const { return std::nullopt; }
  // The desktop's reads of a virtual device's node, followed from `followDesktopReads` (false
  // where they cannot be) until the device goes or `forgetDesktopReads`: `awaitDesktopRead`
  // answers whether the desktop read the node since the last answer that said so, waiting up to
  // `seconds` for a read.
  virtual bool followDesktopReads(int /*fd*/) { return false; }
  virtual void forgetDesktopReads(int /*fd*/) {}
  virtual bool awaitDesktopRead(int /*fd*/, double /*seconds*/) { return false; }
  // Writes records to a virtual device's descriptor in one write(2); false unless all of them
  // went. Everything the program writes to its virtual devices goes this way.
  virtual bool writeRecords(int fd, const input_event* records, size_t count);
  // What the process may do: read event nodes of `folder` (some node of it; any node when the
  // folder holds none to try; nothing when there is no folder) and write the uinput node.
  virtual bool mayReadInputDevices(const std::filesystem::path& folder) const = 0;
  virtual bool mayCreateVirtualDevices() const = 0;
  // Whether the process may read this event node now (its access can change while the program
  // runs: a device rule applied, the session switched away).
  virtual bool mayRead(const std::filesystem::path& node) const;
};

// The kernel's nodes, through libevdev.
std::unique_ptr<EvdevNodes> systemEvdevNodes(std::filesystem::path uinputNode = "/dev/uinput");

}  // namespace corvane::live
