#pragma once
// The program's virtual input devices, made through uinput, and every write to them: the mirrors
// of the devices it holds and the posting device (and one being retired). A virtual device takes
// only the codes it was made with (the kernel drops any other), so nothing else is written; a
// write ends its reports with SYN_REPORT, leaves empty reports out and goes out in one write(2).
// Each key record is given to the desktop's account as it is written, and one the kernel would
// drop (a release of a code the device does not hold, a press of one it holds) is left out, so
// the account knows what every device holds at the desktop.

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/live/DesktopAccount.h"
#include "platform/live/EvdevNodes.h"

namespace corvane::live {

// The codes a virtual device was made with.
class DeclaredCodes {
 public:
  DeclaredCodes() = default;
  explicit DeclaredCodes(const EvdevCapabilities& capabilities);
  bool has(const input_event& record) const;

 private:
  std::bitset<KEY_CNT> keys_;
  std::bitset<REL_CNT> relative_;
  std::bitset<ABS_CNT> absolute_;
  std::bitset<MSC_CNT> misc_;
};

// One virtual device; none while `fd` is negative.
struct VirtualDevice {
  int fd = -1;
  DeclaredCodes declared;
  bool exists() const { return fd >= 0; }
};

class VirtualDevices {
 public:
  VirtualDevices(EvdevNodes& nodes, DesktopAccount& account) : nodes_(nodes), account_(account) {}
  VirtualDevices(const VirtualDevices&) = delete;
  VirtualDevices& operator=(const VirtualDevices&) = delete;

  // None (errno set) when uinput refuses.
  VirtualDevice make(const VirtualDeviceSpec& spec);
  // Removes it: the kernel lets go of what it held at the desktop, and the account forgets it.
  void destroy(VirtualDevice& device);
  // Writes records (see the top); true when there was nothing to write.
  bool write(const VirtualDevice& device, const input_event* records, size_t count);
  bool write(const VirtualDevice& device, const std::vector<input_event>& records) {
    return write(device, records.data(), records.size());
  }
  // Lets go on the device of everything it holds at the desktop.
  bool releaseAll(const VirtualDevice& device);
  // Whether the record is written to the device: a code it declares, taken by the account (see
  // the top). A record admitted goes out later through `writeAdmitted`, in the order admitted.
  bool admit(const VirtualDevice& device, const input_event& record) {
    return device.declared.has(record) && account_.take(device.fd, record);
  }
  // Writes records admitted before (reports ended, empty ones left out, in one write(2)).
  bool writeAdmitted(int fd, const input_event* records, size_t count);
  // When records last went to the device (the nodes' clock, µs); none before the first write.
  std::optional<int64_t> lastWritten(int fd) const {
    auto it = lastWritten_.find(fd);
    return it == lastWritten_.end() ? std::nullopt : std::optional<int64_t>(it->second);
  }
  // Admits records as `write` would and appends what it would write to `out`, for a later
  // `writeAdmitted`.
  void admitReports(const VirtualDevice& device, const std::vector<input_event>& records, std::vector<input_event>& out);
  // Told before anything is written to a device (by its descriptor): an owner that keeps admitted
  // records of it waiting writes them first, so that nothing overtakes them.
  void setBeforeWrite(std::function<void(int)> handler) { beforeWrite_ = std::move(handler); }
  // Told of every device destroyed (by its descriptor), after the fact.
  void setDestroyedHandler(std::function<void(int)> handler) { destroyed_ = std::move(handler); }

  // The kernel keeps 64 to 128 records for each reader of a mouse's or keyboard's node (by what
  // it declares) and, once they are full, throws away everything unread: a backlog written at
  // once reaches the desktop as its newest records alone. A device paced to the desktop's reads
  // is written in whole reports, `kDesktopRoom` records at a time (one report at least), each
  // batch once the desktop has read since the one before (`EvdevNodes::awaitDesktopRead`). A
  // read seen may have come before the last batch, so up to two batches may wait unread: well
  // under the 63 records the smallest reader's buffer holds. A desktop that has not read the
  // device for `kReadWait` is taken not to be reading it, and the rest goes out at once; all the
  // waits together take at most `kPacingBound`, after which every device is written at once.
  static constexpr size_t kDesktopRoom = 24;
  static constexpr double kReadWait = 0.5;
  static constexpr double kPacingBound = 5.0;
  // Paces the device's writes to the desktop's reads from now until it is destroyed (the stop,
  // where the main thread may wait); false where its reads cannot be followed.
  bool paceToReads(const VirtualDevice& device);

  DesktopAccount& account() { return account_; }
  const DesktopAccount& account() const { return account_; }
  EvdevNodes& nodes() { return nodes_; }

 private:
  bool writeOut(int fd);  // what `written_` holds
  EvdevNodes& nodes_;
  DesktopAccount& account_;
  std::vector<input_event> written_;  // what a write hands to the kernel
  std::vector<uint16_t> codes_;
  std::function<void(int)> destroyed_;
  std::map<int, int64_t> lastWritten_;  // by descriptor
  // Of each paced device: records written since the desktop's last read, none once it is taken
  // not to read.
  std::map<int, std::optional<size_t>> paced_;
  double pacingWaited_ = 0;  // seconds, all the paced devices' waits together
  std::function<void(int)> beforeWrite_;
};

}  // namespace corvane::live
