#pragma once
// One input device the live input has open (an evdev node that is a pointer, a keyboard or a
// touchpad), with what each unit keeps of it: its identity and capabilities (the device set), its
// translation into the program's events, its grab (`DeviceGrab`), its mirror (`InputMirrors`) and
// a touchpad's mirror (`TouchpadMirror`).

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Multitouch.h"
#include "platform/live/EvdevNodes.h"
#include "platform/live/EvdevTouchpad.h"
#include "platform/live/EvdevTranslation.h"
#include "platform/live/VirtualDevices.h"

namespace corvane::live {

struct LiveInputDevice {
  int number = 0;  // N of eventN
  std::string name;
  uint16_t bus = 0;
  uint16_t vendor = 0;
  uint16_t product = 0;
  std::string uniq;  // the serial number the HID monitor reads as HID_UNIQ
  std::filesystem::path hidDevice;  // the HID device's sysfs folder, when it is one
  uint32_t roles = 0;  // EvdevRole bits
  bool grabbed = false;
  bool operator==(const LiveInputDevice&) const = default;
  // How the log names the device: its ids with the serial number hashed as the HID monitor's
  // log hashes it ("1133:49271:serial#1a2b3c4d"), or with its bus when it has none; never
  // its name.
  std::string logIdentity() const;
};

// What the grab of a device knows of what reached the desktop (see `DeviceGrab`).
struct GrabState {
  bool pending = false;  // wanted, and kept off until what keeps it off is over
  // The grab's ioctl on the nodes' clock: called at, returned at; and the last ungrab's. The
  // kernel stamps a record just before it hands it to its readers, so a record stamped before
  // the grab's call reached the desktop, one stamped after its return and before the ungrab's
  // call the program alone (also when it is read after the ungrab), and one stamped within
  // either ioctl either way.
  int64_t calledAt = 0;
  int64_t grabbedAt = 0;
  int64_t ungrabCalledAt = 0;
  int64_t ungrabbedAt = 0;
  // Where the grab's witness told it: the stamp of the last record the desktop had from the
  // device before the grab held. Exact where the ioctl's times leave a record either way, and it
  // holds when this reader lost the records around the grab.
  std::optional<int64_t> desktopUntil;
  // The stamp of the last record read here.
  int64_t lastReadStamp = std::numeric_limits<int64_t>::min();
  // The let-go's witness, the same for the ungrab: a reader opened while the grab held, which the
  // kernel hands nothing until the grab is gone. Its first record is the desktop's first again
  // (`desktopFrom`); while it has none, what this reader reads was the program's alone. Open
  // until it has that record; not for keyboards (the stamps tell there, `ungrabWitnessed`).
  int ungrabWitnessFd = -1;
  bool ungrabWitnessed = false;
  std::optional<int64_t> desktopFrom;
  // What the desktop saw pressed on the device itself as the grab was taken, and has not been
  // seen to let go since: keys and buttons by code, a touch. The grab waits for them.
  std::vector<uint16_t> desktopHeld;
  bool desktopTouch = false;
  // The kernel's key state was once seen to hold nothing that keeps a grab off: every press
  // since was read here.
  bool keyStateKnown = false;
  bool grabLogged = false;  // the log said once that the device is grabbed
  bool refusalLogged = false;  // and that another program held it
  // Another program held the grab when it was asked for: it is asked again a while later
  // (`DeviceGrab::kRefusedRetry`), the latest wait's number (the owner's, across devices) here.
  uint64_t refusedEpoch = 0;
  // A mirror just made has no reader yet: what is written to it before the desktop opens it is
  // lost. The grab waits for that opening (the watch of the mirror's node) or its bound, the
  // device passing straight to the desktop meanwhile (`MirrorReaderWait`).
  bool awaitingMirrorReader = false;
  int mirrorWatch = -1;
  uint64_t mirrorEpoch = 0;
  // Readers of the mirror open now (as the watch saw them), and the wait for the one opened last
  // to stay (`MirrorReaderWait::kSettle`).
  int mirrorReaders = 0;
  uint64_t mirrorSettleEpoch = 0;
};

// A grabbed touchpad's mirror: the contacts (slot bits) and keys it was last given, the slot it
// addresses, the slots whose values it may lack, and whether the contacts on the pad are claimed.
struct TouchMirrorState {
  uint64_t contacts = 0;  // slot bits
  std::vector<uint16_t> keys;
  int32_t slot = 0;
  uint64_t stale = ~uint64_t{0};
  bool claimed = false;
  // The program may yet claim the contacts on the pad: what the mirror is given meanwhile waits in
  // `withheld` (whole reports, in order; `frames` says where each ends, its stamp and what the pad
  // held after it), and `shown` is what the desktop has of the pad: what it had when the hold
  // began, then what the replay gave it.
  bool held = false;
  std::vector<input_event> withheld;
  struct Shown {
    uint64_t contacts = 0;
    std::vector<uint16_t> keys;
    int32_t slot = 0;
  } shown;
  struct Frame {
    size_t end = 0;  // in `withheld`
    int64_t stamp = 0;  // as read (the pad's clock, µs)
    Shown after;
  };
  std::vector<Frame> frames;
  // Given back, the frames waiting are replayed at the pace they were read (`TouchpadMirror`):
  // the first of them not yet written, when the last one was written and its stamp, and the wake
  // the replay waits for.
  size_t replayed = 0;
  bool paced = false;  // a frame was replayed, and what follows keeps its pace
  int64_t writtenAt = 0;
  int64_t writtenStamp = 0;
  uint64_t wake = 0;
  int64_t downAt = 0;  // when the desktop's contacts came down (the pad's clock, µs)
  // A claim's lift waits until the desktop can no longer take the touch for a tap.
  bool liftDue = false;
  uint64_t liftEpoch = 0;
};

// A mouse's mirror keeps its buttons' changes apart as the mouse made them (`InputMirrors`): when
// it last wrote one (the nodes' clock, µs) and the mouse's stamp of it, and what waits behind a
// change not due yet (admitted to the account, whole reports; each frame's end in `waiting`, its
// stamp, and whether it changes a button), with the wake the wait is for.
struct MirrorPaceState {
  bool changed = false;
  int64_t changeWrittenAt = 0;
  int64_t changeStamp = 0;
  std::vector<input_event> waiting;
  struct Frame {
    size_t end = 0;
    std::optional<int64_t> stamp;
    bool change = false;
  };
  std::vector<Frame> frames;
  uint64_t wake = 0;
};

struct InputDevice {
  LiveInputDevice info;
  int fd = -1;
  std::filesystem::path node;
  // The node file it was opened from (its inode): a change the folder reports by name may be of
  // an older node of the same name, one of a device unplugged before this one came.
  uint64_t nodeFileDevice = 0;
  uint64_t nodeFileInode = 0;
  EvdevCapabilities capabilities;
  EvdevTranslator translator;
  // The kernel's key state, asked with the node not read meanwhile.
  EvdevTranslator::PressedKeys pressedNow;
  // The key state where the translation makes up what a drop lost (`DeviceReader::keysAtResync`).
  EvdevTranslator::PressedKeys pressedAtResync;
  EvdevFrame frame;
  VirtualDevice mirror;
  EvdevEmitter mirrorEmitter;
  MirrorPaceState mirrorPace;
  GrabState grab;
  bool removing = false;
  // Buttons whose press the taps swallowed and that are still held, by button number: a
  // behaviour has the pointer, and may swallow keys (Escape) until they are let go.
  uint64_t takenButtons = 0;
  std::unique_ptr<EvdevTouchpad> touchpad;
  platform::MultitouchFrame touchFrame;
  // The touchpad is taken for the program's gestures: it was there when they were last wanted
  // (one opened since waits for the next wish, by when its owner reads its frames).
  bool touchWanted = false;
  TouchMirrorState touchMirror;
};

// Device kinds by their roles.
inline bool isKeyboardRole(uint32_t roles) { return (roles & EvdevRole::keyboard) != 0; }
inline bool isPointerRole(uint32_t roles) { return (roles & EvdevRole::pointer) != 0; }
// A keyboard and nothing else: grabbed only for a span, its mirror kept for the device's life.
inline bool isKeyboardOnly(const InputDevice& device) {
  return isKeyboardRole(device.info.roles) && !device.touchpad && !isPointerRole(device.info.roles);
}
// What a device must not hold when it is grabbed or let go (the desktop would see a press
// without its release): a keyboard any key, a mouse its buttons.
inline bool blocksGrab(uint32_t roles, uint16_t code) {
  return isKeyboardRole(roles) || buttonNumberOfLinuxCode(code).has_value();
}
// A record's stamp in microseconds, clamped: a record may hold any time (the kernel's come
// nowhere near the limits).
int64_t stampMicroseconds(const input_event& record);

}  // namespace corvane::live
