#pragma once
// The machine's real input, read from the kernel's evdev nodes and written through uinput.
//
// Devices: every /dev/input/eventN whose capabilities make it a pointer, a keyboard or a
// touchpad is opened; its identity (name, bus, vendor, product, uniq and the HID device folder
// behind it) is read from sysfs, as the HID monitor reads the same device's. Nodes that appear
// or go away are followed through inotify on the node folder.
//
// Touchpads: their contacts go to the touch handler as multitouch frames; their clicks, motion
// and gestures are the desktop's. Only while the program acts on gestures
// (`setTouchGrabWanted`) is a touchpad grabbed, when no finger is on it, and its frames pass
// to the desktop through its mirror as read; a gesture the program claims (`claimTouch`) is
// lifted on the mirror (every contact's tracking id ended, its touch keys and tools released)
// and the pad's frames go nowhere until every finger is off. A frame written after a gap first
// addresses the slot its records are for and restates the slots whose values the mirror missed.
//
// Frames: each device's records are translated frame by frame (EvdevTranslator) and every
// event goes through `chain` (the program's taps). While grabbing is wanted, pointer devices
// are grabbed so the desktop sees only what passes: the records of each event that passed
// unchanged are written to a virtual mirror of the device as they were read, the records of
// a changed event are made from it, a swallowed event writes nothing, and records that are no
// event at all pass as they are. A device is grabbed only with its mirror in place and
// while it holds no button, so no press ever goes to one side and its release to the other.
// Keyboards are read without a grab: their events reach the taps (modifier state, Escape, the
// macro recorder) and nothing here stores or logs them. Only while a behaviour may swallow a key
// (a mouse button whose press the taps swallowed is held, as in a drag or a session, or a
// behaviour claims keys: a loop, a sequence, a trackpad session) are they grabbed, so that a
// key the taps swallow then (Escape ending it) does not reach the desktop; their other keys pass
// through the keyboard's mirror, and the grab ends with the last such button's release or claim.
//
// Posting: one virtual keyboard-and-mouse device takes what the program posts. It remembers
// what it holds down and releases all of it when the input stops (or `releasePosted()`), and
// a stop ungrabs every device; if the process dies the kernel ungrabs them with the files.
//
// All of it runs on the thread that calls `pump()` (the main thread); `pollDescriptor()`
// becomes readable when there is something to pump.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/EventSystem.h"
#include "platform/Log.h"
#include "platform/live/EvdevNodes.h"
#include "platform/live/EvdevTouchpad.h"
#include "platform/live/EvdevTranslation.h"

namespace corvane::live {

// Names of the program's own virtual devices begin with it, so it never reads them back.
inline constexpr const char* kVirtualDevicePrefix = "Corvane ";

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
};

class LiveInput final {
 public:
  struct Options {
    std::shared_ptr<EvdevNodes> nodes;  // the kernel's when empty
    std::filesystem::path sysfsRoot = "/sys";
    std::filesystem::path deviceFolder = "/dev";
  };
  // What reached the end of the program's taps: the event (changed or not), or none.
  using Chain = std::function<std::optional<platform::Event>(const platform::Event&)>;

  LiveInput(Options options, platform::Logger logger, Chain chain);
  ~LiveInput();
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  // Opens the devices there are, starts following the folder and makes the posting device.
  void start();
  // Releases what was posted down, ungrabs and closes everything. Also done by the destructor.
  void stop();

  int pollDescriptor() const { return epoll_; }
  // Reads and handles everything that is ready, without waiting.
  void pump();
  // Handles records as read from a device's node (what pump() does with each read).
  void handleRecords(int number, const input_event* records, size_t count);

  // Grab the pointer devices (an active tap wants to be able to swallow or change them).
  void setGrabWanted(bool wanted);
  // Grab the touchpads: the program acts on their gestures.
  void setTouchGrabWanted(bool wanted);
  // The contacts now on a touchpad (by node number) are a gesture the program acts on.
  void claimTouch(int number);
  // A behaviour may swallow keys now: the keyboards are grabbed while an active tap runs.
  void setKeysClaimed(bool claimed);
  // Writes an event the program posts to the posting device; false when it has no records or
  // there is no posting device.
  bool post(const platform::Event& event);
  void releasePosted();
  // Moves the pointer the program follows (`state().pointer`) to `location` by relative motion
  // through the posting device, for a display server that offers no absolute position; false
  // without a posting device.
  bool moveRelatively(Point location);

  std::vector<LiveInputDevice> devices() const;
  // Touchpad contact frames, by node number, on the pumping thread.
  void setTouchFrameHandler(std::function<void(int, const platform::MultitouchFrame&)> handler) {
    touchHandler_ = std::move(handler);
  }
  bool readsDevices() const { return readable_; }
  bool postsEvents() const { return postingFd_ >= 0; }
  // What the process may do now, asked of the system each time (access can be granted while
  // the program runs): read the input devices' nodes, and post (it does, or may make uinput
  // devices).
  bool mayReadDevices() const { return options_.nodes->mayReadInputDevices(options_.deviceFolder / "input"); }
  bool mayPost() const { return postsEvents() || options_.nodes->mayCreateVirtualDevices(); }
  EvdevInputState& state() { return state_; }
  // The offset from monotonic nanoseconds to event ticks.
  void setTickOffset(int64_t nanoseconds) { state_.tickOffsetNanoseconds = nanoseconds; }

 private:
  struct Device;
  void scan();
  void openNode(int number);
  void removeDevice(int number);
  void readDevice(Device& device);
  void handleRecords(Device& device, const input_event* records, size_t count);
  void handleFrame(Device& device);
  void updateGrab(Device& device);
  bool makeMirror(Device& device);
  bool spanWanted() const;
  void updateKeyboardSpan();
  void noteTakenButtons(Device& device, const std::optional<platform::Event>* results);
  void handleTouchRecords(Device& device, const input_event* records, size_t count);
  void mirrorTouchFrame(Device& device);
  void liftTouchMirror(Device& device);
  void readFolderChanges();
  bool writeRecords(int fd, std::vector<input_event>& records);
  void once(const std::string& key, const std::string& message);

  Options options_;
  platform::Logger logger_;
  Chain chain_;
  EvdevInputState state_;
  std::map<int, std::unique_ptr<Device>> devices_;  // by node number
  std::map<int, int> numberOfFd_;
  int epoll_ = -1;
  int inotify_ = -1;
  bool started_ = false;
  bool grabWanted_ = false;
  bool touchGrabWanted_ = false;
  bool keysClaimed_ = false;
  bool keyboardSpan_ = false;
  bool readable_ = true;
  int postingFd_ = -1;
  EvdevEmitter postingEmitter_;
  std::set<uint16_t> postedDown_;
  std::vector<input_event> out_;
  std::vector<std::optional<platform::Event>> results_;  // of a frame of several events
  std::vector<uint8_t> unchanged_;  // by event of the frame in hand
  std::set<std::string> said_;
  std::function<void(int, const platform::MultitouchFrame&)> touchHandler_;
};

}  // namespace corvane::live
