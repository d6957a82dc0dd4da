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
// (`setTouchGrabWanted`, for the touchpads there when it is said) is a touchpad grabbed, when
// no finger is on it, and its frames pass to the desktop through its mirror as read; a gesture
// the program claims (`claimTouch`) is lifted on the mirror (every contact's tracking id ended,
// its touch keys and tools released) and the pad's frames go nowhere until every finger is off.
// A frame written after a gap first addresses the slot its records are for and restates the
// slots whose values the mirror missed.
//
// Frames: each device's records are translated frame by frame (EvdevTranslator) and every
// event goes through `chain` (the program's taps). While grabbing is wanted, pointer devices
// are grabbed so the desktop sees only what passes: the records of each event that passed
// unchanged are written to a virtual mirror of the device as they were read, the records of
// a changed event are made from it, a swallowed event writes nothing, and records that are no
// event at all pass as they are. A device is grabbed only with its mirror in place and
// while it holds no button, so no press ever goes to one side and its release to the other.
// A record the kernel delivers while the grab is being taken reaches the desktop as well: the
// records stamped until the grab's ioctl returned are the desktop's (never mirrored), and a
// press or touch among them lets the grab go again until the desktop sees it end.
// Keyboards are read without a grab: their events reach the taps (modifier state, Escape, the
// macro recorder) and nothing here stores or logs them. Only while a behaviour may swallow a key
// (a mouse button whose press the taps swallowed is held, as in a drag or a session, or a
// behaviour claims keys: a loop, a sequence, a trackpad session) are they grabbed, so that a
// key the taps swallow then (Escape ending it) does not reach the desktop; their other keys pass
// through the keyboard's mirror, and the grab ends with the last such button's release or claim.
//
// Start: a grabbed device whose records wait unread freezes the pointer, so nothing is grabbed
// until the owner reads as records arrive (`setReadingPromptly`, once its loop runs); then what
// waited is read first, and a device is grabbed only if neither what was read nor the kernel's
// key state (for keys held before the node was opened) says it holds a press.
//
// Removal: a device that goes away lets go of what it held as its release records would (the
// taps end what its presses began, the modifiers it held leave the state all devices share),
// and its mirror lets go of what passed; keyboards keep their mirror for the device's life.
//
// Posting: one virtual keyboard-and-mouse device takes what the program posts, declaring every
// key of the key table and the mouse buttons; the buttons from 17 up, which the kernel counts
// as a joystick's (it would make the device a joystick), only once the program posts one, when
// the device is made again with them. Each key is a report of its own (the desktop sees the
// order); a modifier key a keyboard holds is left to the keyboard (the desktop lets a modifier
// go at any device's release of it). What one turn of the owner's queue posts is written in one
// write(2) at the end of the turn (`deferPostedWrites`). It remembers what it holds down and
// releases all of it when the input stops (or `releasePosted()`), and a stop ungrabs every
// device; if the process dies the kernel ungrabs them with the files. Nothing is written to a
// virtual device but the codes it declares, every write ending its report with SYN_REPORT.
//
// Access: asked of the system each time (`mayReadDevices`, `mayPost`); a grant seen then opens
// the devices refused before or makes the posting device (and so the grabs), a withdrawal
// closes the devices that may no longer be read or removes the posting device (and so the
// grabs), without a restart. Any thread may ask; the acting is done on the main thread.
//
// Log: a device is named by its node and a hashed identity, never by its name or serial.
//
// All of it runs on the thread that calls `pump()` (the main thread); `pollDescriptor()`
// becomes readable when there is something to pump. One descriptor for all devices, rather than
// a notifier per node, keeps devices read in the order they became ready: a modifier pressed on
// a keyboard just before a click is seen before the click.

#include <array>
#include <atomic>
#include <bitset>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"
#include "platform/live/EvdevNodes.h"
#include "platform/live/EvdevTouchpad.h"
#include "platform/live/EvdevTranslation.h"

namespace corvane::live {

// Names of the program's own virtual devices begin with it, so it never reads them back.
inline constexpr const char* kVirtualDevicePrefix = "Corvane ";

// The program's mirror of the input device eventN named `name`, as the kernel keeps it: its
// name (cut to the 79 bytes a virtual device's name holds) and its physical path, which names
// the device's node, so that the mirrors of two devices alike are told apart. Other programs
// find a device's mirror by them.
std::string mirrorName(const std::string& name);
std::string mirrorPhys(int number);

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
  // Whether the owner reads records as they arrive (on by default). Off, no device is grabbed;
  // turned on, what waited is read, then the devices are grabbed that may be.
  void setReadingPromptly(bool promptly);
  // What is posted during one turn of `queue` is written when the work queued before it is
  // done: a key combination posted as several events goes out in one write(2). Without it each
  // post is written at once.
  void deferPostedWrites(platform::DispatchQueue& queue) { flushQueue_ = &queue; }
  // Writes what was posted and not yet written.
  void flushPosted();
  // Handles records as read from a device's node (what pump() does with each read).
  void handleRecords(int number, const input_event* records, size_t count);

  // A turn of input (its records read and handled, then the main queue work they cause): while
  // one is open, the keyboards' grabs for a span (a behaviour that may swallow keys) wait for
  // its end, after what the turn writes, so that a mapped press's shortcut is not held up by a
  // read and a grab of every keyboard.
  class Turn {
   public:
    explicit Turn(LiveInput& input) : input_(input) { ++input_.turns_; }
    ~Turn() {
      if (--input_.turns_ == 0 && input_.spanDue_) input_.updateKeyboardSpan();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    LiveInput& input_;
  };

  // Grab the pointer devices (an active tap wants to be able to swallow or change them).
  void setGrabWanted(bool wanted);
  // Grab the touchpads there now: the program acts on their gestures. A touchpad opened later
  // is not taken until the next call: the program reads nothing of it before then, and a
  // grabbed pad whose gestures nothing reads would only seem to be acted on.
  void setTouchGrabWanted(bool wanted);
  // The contacts now on a touchpad (by node number) are a gesture the program acts on.
  void claimTouch(int number);
  // A behaviour may swallow keys now: the keyboards are grabbed while an active tap runs.
  void setKeysClaimed(bool claimed);
  // Writes an event the program posts to the posting device (now, or with the turn's other
  // posts); false when it has no records or there is no posting device.
  bool post(const platform::Event& event);
  void releasePosted();
  // Moves the pointer the program follows (`state().pointer`) to `location` by relative motion
  // through the posting device, for a display server that offers no absolute position; false
  // without a posting device.
  bool moveRelatively(Point location);
  // How long what is posted through a posting device made again waits for a reader to open it.
  static constexpr double kReaderWait = 5.0;
  // A scroll event no other follows within this long ends its stream (the smooth animator's
  // frames come at the display's rate, a wheel's notches faster than this when turned on).
  static constexpr double kScrollStreamGap = 0.3;

  std::vector<LiveInputDevice> devices() const;
  // Touchpad contact frames, by node number, on the pumping thread.
  void setTouchFrameHandler(std::function<void(int, const platform::MultitouchFrame&)> handler) {
    touchHandler_ = std::move(handler);
  }
  // A device opened (true) or gone (false), on the pumping thread, after the fact.
  void setDeviceChangeHandler(std::function<void(const LiveInputDevice&, bool added)> handler) {
    deviceHandler_ = std::move(handler);
  }
  bool readsDevices() const { return readable_; }
  // From any thread.
  bool postsEvents() const { return posts_; }
  // What the process may do now, asked of the system each time (access can be granted or
  // withdrawn while the program runs): read the input devices' nodes, and post (make uinput
  // devices). The answer is acted on: a grant opens the devices or makes the posting device
  // (and so the grabs), a withdrawal closes or removes them. Asked from any thread: the acting
  // is done on the thread that made the input (the main thread), at once when it asks, else in
  // the owner's queue (`deferPostedWrites`); another thread is told it may post only once the
  // posting device is there.
  bool mayReadDevices();
  bool mayPost();
  EvdevInputState& state() { return state_; }
  // The offset from monotonic nanoseconds to event ticks.
  void setTickOffset(int64_t nanoseconds) { state_.tickOffsetNanoseconds = nanoseconds; }

 private:
  struct Device;
  // The codes a virtual device was made with: the kernel drops any other, so none is written.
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

  void scan();
  void openNode(int number);
  // `endPresses`: what the device held is released through the taps first (it went away);
  // not when the input stops.
  void removeDevice(int number, bool endPresses = true);
  // Reads what waits on every device.
  void readDevices();
  // One pass of pump(): how many descriptors were ready.
  static constexpr int kPumpBatch = 16;
  // Reads before a grab until one finds nothing, at most this many.
  static constexpr int kGrabDrainRounds = 4;
  int pumpReady();
  void makePostingDevice();
  bool onOwnerThread() const;
  void followAccessSoon();
  void followReadAccess(bool may);
  void followPostAccess(bool may);
  // The posting device made again with the high buttons, at the first post of one.
  void declareHighButtons();
  // Writes to a posting device made again wait until its node is opened (or `kReaderWait`).
  void awaitReader();
  void readerArrived();
  // The old posting device goes.
  void retire();
  void dropPostingDevice();
  void updateAllGrabs();
  bool keyStateAllowsGrab(Device& device);
  void releaseUnreadReleases(Device& device, const std::set<uint16_t>& pressed);
  void readDevice(Device& device);
  // Reads what waits on the device's node; false when the device went while it was read.
  bool readPending(Device& device, bool* readAny = nullptr);
  void settlePendingGrabs();
  // The numbers of the devices present, taken before work that may remove some; grabs change
  // on the input path, so no heap is needed below 32 devices.
  class DeviceNumbers {
   public:
    explicit DeviceNumbers(const std::map<int, std::unique_ptr<Device>>& devices);
    const int* begin() const { return more_.empty() ? few_.data() : more_.data(); }
    const int* end() const { return begin() + count_; }

   private:
    std::array<int, 32> few_{};
    std::vector<int> more_;
    size_t count_ = 0;
  };
  DeviceNumbers deviceNumbers() const { return DeviceNumbers(devices_); }
  void handleRecords(Device& device, const input_event* records, size_t count);
  void handleFrame(Device& device);
  // Whether the device may be grabbed now (the posting device, the wish for it), and whether it
  // is to be grabbed now.
  bool mayGrab(const Device& device) const;
  bool wantsGrab(const Device& device) const;
  void updateGrab(Device& device);
  // A second reader of a device's node for the moment of its grab.
  class Witness;
  // The grab itself, once nothing keeps it off: the witness tells what reached the desktop.
  void takeGrab(Device& device, Witness& witness);
  // Ungrabs the device, the mirror letting go of what it holds first; `said` logs it.
  void letGo(Device& device, bool said = true);
  // The let-go's witness (see the device's `ungrabWitnessFd`).
  void closeUngrabWitness(Device& device);
  void followUngrabWitness(Device& device);
  // Whether a record of the device (by its stamp) may have reached the desktop from the device
  // itself: always while it is not grabbed, and for what was stamped until its grab held.
  bool reachedDesktop(const Device& device, const input_event& record) const;
  // A press or a touch the desktop saw begin on the device itself and has not seen end, apart
  // from what the program read (a release only the program had): a grab waits for it.
  bool desktopHolds(const Device& device) const;
  // Follows that from a frame's records (`end` its last, with the frame's stamp).
  void followDesktopHolds(Device& device, const std::vector<input_event>& records, const input_event& end);
  bool makeMirror(Device& device);
  bool spanWanted() const;
  void updateKeyboardSpan();
  void noteTakenButtons(Device& device, const std::optional<platform::Event>* results);
  void handleTouchRecords(Device& device, const input_event* records, size_t count);
  void mirrorTouchFrame(Device& device);
  void liftTouchMirror(Device& device);
  void readFolderChanges();
  // Writes records (reports ended by SYN_REPORT, the last one ended if it is not) to a virtual
  // device, its undeclared codes and empty reports left out, in one write(2).
  bool writeRecords(int fd, const DeclaredCodes& declared, const input_event* records, size_t count);
  bool writeRecords(int fd, const DeclaredCodes& declared, const std::vector<input_event>& records) {
    return writeRecords(fd, declared, records.data(), records.size());
  }
  // Lets go on the mirror of what these records written to it pressed and left held.
  void releaseOnMirror(Device& device, const std::vector<input_event>& written);
  bool writeMirror(Device& device, const std::vector<input_event>& records);
  // Whether a posted modifier key's record is written now (see `heldByKeyboards_`).
  bool writesPostedModifier(const input_event& record);
  bool keyboardsHold(uint16_t modifierKey) const;
  // Whether a keyboard holds this very key.
  bool keyboardsHoldKey(uint16_t code) const;
  // The modifiers held at the desktop: the keyboards' and the posting device's.
  platform::EventFlags desktopModifierFlags() const;
  // A scroll whose modifiers are not those held at the desktop: it is posted, with the
  // modifiers set around it.
  bool scrollNeedsOtherModifiers(const platform::Event& event) const;
  // A release of a button the device's mirror does not hold: its press was posted, or is on
  // its way to the posting device, or was swallowed.
  bool releasesUnmirroredPress(const Device& device, const platform::Event& event) const;
  // Such a release goes to the posting device once the press is there (see the .cpp).
  void releaseWherePressed(const platform::Event& event);
  void releasePostedModifier(uint16_t code);
  void postWhatKeyboardsLetGo();
  // The modifiers let go at the desktop for a stream of scroll events are pressed again (all, or
  // the one code): after its last event, before a key or click, or when a scroll wants them.
  void restoreLiftedModifiers();
  void restoreLiftedModifier(uint16_t code);
  // After the last scroll event of a stream: one that no other follows within `kScrollStreamGap`.
  void restoreLiftedModifiersSoon();
  // What was posted is written now, or at the end of the turn (`deferPostedWrites`).
  void writePostedSoon();
  void once(const std::string& key, const std::string& message);
  static void flushPostedOf(uint64_t id);

  Options options_;
  platform::Logger logger_;
  Chain chain_;
  EvdevInputState state_;
  std::map<int, std::unique_ptr<Device>> devices_;  // by node number
  std::map<int, int> numberOfFd_;
  std::set<int> refused_;  // nodes the process may not read (yet)
  int epoll_ = -1;
  int inotify_ = -1;
  std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<bool> started_ = false;
  std::atomic<bool> followQueued_ = false;  // an access follow waits in the owner's queue
  bool grabWanted_ = false;
  bool keysClaimed_ = false;
  bool keyboardSpan_ = false;
  bool readable_ = true;
  bool readingPromptly_ = true;
  // Devices being read (a grab waits until they are: records read after a grab must be ones
  // the desktop did not see).
  int reading_ = 0;
  int turns_ = 0;  // open Turns
  bool spanDue_ = false;  // the keyboards' span changed during a turn
  int postingFd_ = -1;
  std::atomic<bool> posts_ = false;  // postingFd_ >= 0, for any thread
  DeclaredCodes postingDeclared_;
  bool postsHighButtons_ = false;  // the posting device declares buttons 17 and up
  // The posting device before it was made again, while it holds what was posted down there; its
  // codes; what it holds.
  int retiringFd_ = -1;
  DeclaredCodes retiringDeclared_;
  std::bitset<KEY_CNT> retiringHeld_;
  // The new posting device's node is watched for its first reader, until then nothing is written.
  int readerWatch_ = -1;
  bool awaitingReader_ = false;
  uint64_t readerEpoch_ = 0;
  EvdevEmitter postingEmitter_;
  std::bitset<KEY_CNT> postedDown_;
  // Modifier keys the posted events hold but that were not pressed here, because a keyboard held
  // their modifier then: pressed once the keyboards let it go (a sequence holding ⌘ across a
  // wait keeps it). And those pressed here whose posted release came while a keyboard held the
  // modifier: let go once the keyboards do (the desktop would drop the user's modifier at once).
  std::bitset<KEY_CNT> heldByKeyboards_;
  std::bitset<KEY_CNT> releaseOnceKeyboardsLetGo_;
  // The modifiers held at the desktop that the scroll stream in hand must not carry, let go
  // there before its first event and pressed again after its last: those a posted hold held,
  // and those a keyboard holds; which stream's last event restores them.
  std::bitset<KEY_CNT> liftedPosted_;
  std::bitset<KEY_CNT> liftedKeyboards_;
  uint64_t liftEpoch_ = 0;
  // The modifier keys pressed for a posted button's press (its flags) that no device held: kept
  // pressed until its release, by button code.
  std::map<uint16_t, std::vector<uint16_t>> modifiersOfButtons_;
  // Reports posted and not yet written; whether their write is queued.
  std::vector<input_event> posted_;
  bool flushQueued_ = false;
  platform::DispatchQueue* flushQueue_ = nullptr;
  uint64_t id_ = 0;  // for the queued write, which may outlive this
  timeval lastRecordTime_{};  // of the latest frame read, for the releases of a device gone
  std::vector<input_event> out_;
  std::vector<input_event> written_;  // what writeRecords hands to the kernel
  std::vector<std::optional<platform::Event>> results_;  // of a frame of several events
  // By event of the frame in hand: 1 passes as read, 0 is changed or swallowed, 2 is a release
  // that goes to the posting device (`releasesUnmirroredPress`).
  std::vector<uint8_t> unchanged_;
  std::set<std::string> said_;
  std::function<void(int, const platform::MultitouchFrame&)> touchHandler_;
  std::function<void(const LiveInputDevice&, bool)> deviceHandler_;
};

}  // namespace corvane::live
