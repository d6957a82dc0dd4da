#pragma once
// The mirrors: for each device the program holds (grabs), a virtual device made with the same
// name, ids and capabilities, through which what the program's taps leave of the device's input
// reaches the desktop. A mirror is made before its device is grabbed (a keyboard's when its
// grabs become possible, kept for the device's life so that the desktop does not see a keyboard
// come and go with every span) and goes with the wish for the grab. What a mirror holds at the
// desktop is the account's (`DesktopAccount`): it lets go of that when its device is let go or
// goes, and a record read once the grab went is let go on the mirror at once.
//
// A mouse's mirror keeps its buttons' changes apart as the mouse made them, up to `kButtonGap`:
// the desktop's input driver takes a button's change that comes within 25 ms of the one before
// for the switch bouncing and drops it (libinput's debouncing, on the kernel's stamps of the
// mirror's writes), so frames read late together (the program was busy) and written at once would
// lose whole clicks there. A change that would come sooner than its gap waits, with what follows
// it, on the owner's timer (`Pace`); motion between changes is not held back otherwise. What waits
// is admitted to the account at once, and is written before anything else reaches the mirror (a
// release the posting device sends there, the grab's let-go, the mirror's end).

#include <functional>
#include <optional>
#include <vector>

#include "platform/live/InputDevice.h"
#include "platform/live/InputLog.h"
#include "platform/live/VirtualDevices.h"

namespace corvane::live {

class InputMirrors {
 public:
  // The least gap (µs) a mouse's mirror leaves between two of its buttons' changes the mouse made
  // at least that far apart; one the mouse made closer keeps the mouse's own gap.
  static constexpr int64_t kButtonGap = 30'000;
  // The owner's clock and timer: `now` is the device's clock (the one its records are stamped on,
  // µs); `wake(device, wait, wake)` calls `due(device, wake)` `wait` µs later on the owner's
  // thread, false where it cannot (what waits is written at once then).
  struct Pace {
    std::function<int64_t(const InputDevice&)> now;
    std::function<bool(InputDevice&, int64_t, uint64_t)> wake;
  };

  InputMirrors(VirtualDevices& devices, InputLog& log);
  InputMirrors(const InputMirrors&) = delete;
  InputMirrors& operator=(const InputMirrors&) = delete;
  void setPace(Pace pace) { pace_ = std::move(pace); }

  // The device's mirror, made now unless it has one; false when uinput refuses (logged once).
  bool make(InputDevice& device);
  // Removes it, what waits for it written first.
  void destroy(InputDevice& device);
  // Writes a frame's records, `stamp` the device's stamp of the frame (µs; none for records the
  // program makes, which wait only behind what waits), paced as said at the top.
  bool write(InputDevice& device, const std::vector<input_event>& records, std::optional<int64_t> stamp = std::nullopt);
  // The wake a wait asked for: what is due now is written.
  void due(InputDevice& device, uint64_t wake);
  // Writes everything that waits, now (before the desktop's pointer is placed, say).
  void flush(InputDevice& device);
  // The node the mirror's readers (the desktop) open, where it is known.
  std::optional<std::filesystem::path> node(const InputDevice& device) {
    return device.mirror.exists() ? devices_.nodes().virtualDeviceNode(device.mirror.fd) : std::nullopt;
  }
  bool holds(const InputDevice& device, uint16_t code) const {
    return device.mirror.exists() && devices_.account().holds(device.mirror.fd, code);
  }
  // Lets go on the mirror of everything it holds at the desktop (after what waits).
  void releaseHeld(InputDevice& device) {
    flush(device);
    devices_.releaseAll(device.mirror);
  }
  // What these records, written to the mirror once the grab went, pressed there is let go at once:
  // the release will come from the device itself, which the desktop has again.
  void releasePressed(InputDevice& device, const std::vector<input_event>& written);

 private:
  static bool paced(const InputDevice& device);
  // When a change stamped `stamp` may be written after the last one written.
  static int64_t dueAt(const MirrorPaceState& pace, std::optional<int64_t> stamp, int64_t now);
  // Writes what waits, from the first frame on, while it is due; then asks the wake for the rest.
  void writeDue(InputDevice& device);
  void flushFd(int fd);

  VirtualDevices& devices_;
  InputLog& log_;
  Pace pace_;
  std::vector<input_event> releases_;
  std::vector<input_event> admitted_;
  // The devices whose mirrors have records waiting, by the mirror's descriptor, and the mirror
  // being written from what waits (the write-ahead hook leaves it alone).
  std::vector<std::pair<int, InputDevice*>> waiting_;
  int flushing_ = -1;
};

}  // namespace corvane::live
