#pragma once
// The machine's real input, read from the kernel's evdev nodes and written through uinput. This
// class is the owner that wires the units, each of which says what it owns at its top:
//
//   InputDeviceSet    the devices: opening, identity, removal, access
//   DeviceReader      the thread that reads their nodes into the program's queue
//   DeviceGrab        the grab of a device and what reached the desktop around it
//   InputMirrors      the mirrors of the devices held; TouchpadMirror a touchpad's
//   MirrorReaderWait  the wait for the desktop to open a mouse's new mirror before its grab
//   MirrorRemoval     a mirror that goes, kept until the desktop has read what was last written
//   PostingDevice     the posting device (made again for high buttons, retired, its reader)
//   EventPoster       what the program posts, its modifiers and the pointer's place set around it
//   DesktopAccount    what every virtual device holds at the desktop (VirtualDevices writes it)
//   DesktopModifiers  the modifiers the desktop sees around what the program posts
//
// Frames: each device's records are translated frame by frame (EvdevTranslator) and every event
// goes through `chain` (the program's taps). While grabbing is wanted, pointer devices are grabbed
// so the desktop sees only what passes: the records of each event that passed unchanged are
// written to the device's mirror as they were read, the records of a changed event are made from
// it, a swallowed event writes nothing, and records that are no event at all pass as they are. A
// changed event that needs other modifiers than the desktop holds (a scroll or a click) goes
// through the posting device, where they can be set around it. A release goes to the virtual
// device that holds its code at the desktop: a press given back through the posting device is let
// go there, a press the taps rewrote onto the mirror is let go on the mirror when the program
// posts its release. A device is grabbed only with its mirror in place and while it holds no
// button, so no press ever goes to one side and its release to the other.
//
// Where a press or release happens at the desktop: `PointerPlacement`.
//
// Keyboards are read without a grab: their events reach the taps (modifier state, Escape, the
// macro recorder) and nothing here stores or logs them. Only while a behaviour may swallow a key
// (a mouse button whose press the taps swallowed is held, as in a drag or a session, or a
// behaviour claims keys: a loop, a sequence, a trackpad session) are they grabbed, so that a key
// the taps swallow then (Escape ending it) does not reach the desktop; their other keys pass
// through the keyboard's mirror, and the grab ends with the last such button's release or claim.
//
// Touchpads: their contacts go to the touch handler as multitouch frames; their clicks, motion
// and gestures are the desktop's. Only while the program acts on gestures (`setTouchGrabWanted`,
// for the touchpads there when it is said) is a touchpad grabbed (`TouchpadMirror`); contacts the
// program may yet claim are held from the desktop until it decides (`holdTouch`, `claimTouch`).
//
// Start: a grabbed device whose records wait unread freezes the pointer, so nothing is grabbed
// until the owner reads as records arrive (`setReadingPromptly`, once its loop runs); then what
// waited is read first, and a device is grabbed only if neither what was read nor the kernel's
// key state (for keys held before the node was opened) says it holds a press.
//
// Removal: a device that goes away lets go of what it held as its release records would (the taps
// end what its presses began, the modifiers it held leave the state all devices share), and its
// mirror lets go of what it holds; keyboards keep their mirror for the device's life.
//
// Stop: the program that ends gives the devices back first (`giveBack`), so that what they send
// while it ends reaches the desktop from them: every device is let go, then what each left unread
// is relayed, no faster than the desktop reads the mirror (`VirtualDevices::paceToReads`), and
// its mirror goes once the desktop has read it (`MirrorRemoval`, bounded); then
// what was posted down is let go, the mirrors still going are waited for (bounded) and
// everything is closed. If the process dies the kernel ungrabs them with the files.
//
// Access: asked of the system each time (`mayReadDevices`, `mayPost`); a grant seen then opens the
// devices refused before or makes the posting device (and so the grabs), a withdrawal closes the
// devices that may no longer be read or removes the posting device (and so the grabs), without a
// restart. Any thread may ask; the acting is done on the main thread.
//
// Reading: the nodes are read as records come by a thread of their own (`DeviceReader`), so a main
// thread that stalls loses nothing to a grabbed node's kernel buffer; the records wait in the
// program's queue instead. All the rest runs on the thread that calls `pump()` (the main thread),
// which handles the records in the order they were read; `pollDescriptor()` becomes readable when
// there is something to pump. Where a grab's steps read what waits (`readPending`), what was
// queued for the node is taken first, then what waits on it is read at once, in one step of the
// reader's: the queue is read as the kernel's buffer was. What comes after that last read is told
// apart by the grab's witness and stamps, wherever it waits, as before; the reader goes on
// meanwhile, so neither the taps nor the slow close of the witness hold up a grabbed node.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"
#include "platform/live/DesktopAccount.h"
#include "platform/live/DesktopModifiers.h"
#include "platform/live/DeviceGrab.h"
#include "platform/live/EvdevNodes.h"
#include "platform/live/EvdevTranslation.h"
#include "platform/live/EventPoster.h"
#include "platform/live/InputDevice.h"
#include "platform/live/InputDeviceSet.h"
#include "platform/live/InputLog.h"
#include "platform/live/InputMirrors.h"
#include "platform/live/LiveInputNames.h"
#include "platform/live/MirrorReaderWait.h"
#include "platform/live/MirrorRemoval.h"
#include "platform/live/PointerPlacement.h"
#include "platform/live/PostingDevice.h"
#include "platform/live/QueuedOwner.h"
#include "platform/live/TouchpadMirror.h"
#include "platform/live/VirtualDevices.h"

namespace corvane::live {

class LiveInput final : InputDeviceSet::Listener, DeviceGrab::Owner {
 public:
  struct Options {
    std::shared_ptr<EvdevNodes> nodes;  // the kernel's when empty
    std::filesystem::path sysfsRoot = "/sys";
    std::filesystem::path deviceFolder = "/dev";
  };
  // What reached the end of the program's taps: the event (changed or not), or none.
  using Chain = std::function<std::optional<platform::Event>(const platform::Event&)>;

  LiveInput(Options options, platform::Logger logger, Chain chain);
  ~LiveInput() override;
  LiveInput(const LiveInput&) = delete;
  LiveInput& operator=(const LiveInput&) = delete;

  // Opens the devices there are, starts following the folder and makes the posting device.
  void start();
  // Releases what was posted down, ungrabs and closes everything. Also done by the destructor.
  void stop();
  // The program is ending: every device is let go now (what waits unread is the caller's to read
  // first) and none is taken again, whatever is asked later; devices stay open and what the
  // program posts still goes out until `stop`.
  void giveBack();
  // The program is ending: what the devices left unread is relayed at once, however far the
  // program fell behind, so each mirror is written from now on no faster than the desktop reads
  // it (`VirtualDevices::paceToReads`) and its reader's buffer keeps every record. `giveBack`
  // begins with it.
  void paceMirrorsToReads();

  int pollDescriptor() const { return devices_.pollDescriptor(); }
  // Reads and handles everything that is ready, without waiting.
  void pump() { devices_.readAll(); }
  // Whether the owner reads records as they arrive (on by default). Off, no device is grabbed;
  // turned on, what waited is read, then the devices are grabbed that may be.
  void setReadingPromptly(bool promptly);
  // What is posted during one turn of `queue` is written when the work queued before it is
  // done: a key combination posted as several events goes out in one write(2). Without it each
  // post is written at once.
  void deferPostedWrites(platform::DispatchQueue& queue) { posting_.deferWrites(queue); }
  // Writes what was posted and not yet written.
  void flushPosted() { posting_.flush(); }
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
  // The contacts now on a touchpad may yet be claimed (true): the desktop gets nothing more of them
  // until the claim, or until they are given back (false), when it gets what was kept.
  void holdTouch(int number, bool held);
  // Every touchpad's touch is held from the frame it reaches a scrolling touch's contacts, as
  // `holdTouch` holds it, while this is wanted; no longer wanted, what is held is given back.
  void setTouchHoldWanted(bool wanted);
  // A behaviour may swallow keys now: the keyboards are grabbed while an active tap runs.
  void setKeysClaimed(bool claimed);
  // Writes an event the program posts to the posting device (now, or with the turn's other
  // posts); false when it has no records or there is no posting device.
  bool post(const platform::Event& event);
  // Lets go of everything the program posted down.
  void releasePosted();
  // Moves the pointer the program follows (`state().pointer`) to `location` by relative motion
  // through the posting device, for a display server that offers no absolute position; false
  // without a posting device.
  bool moveRelatively(Point location) { return poster_.moveRelatively(location); }
  // Puts the desktop's pointer exactly at a point, after what was written before has been taken
  // (see the top); false when it could not. Without one, presses and releases are written
  // wherever the desktop's pointer is.
  using PointerPlacer = PointerPlacement::Placer;
  void setPointerPlacer(PointerPlacer placer) { placement_.setPlacer(std::move(placer)); }
  bool placesPointer() const { return placement_.places(); }
  // How far the desktop's pointer stands from `state().pointer` (`PointerPlacement`).
  Point desktopPointerShift() const { return placement_.shift(); }
  // Counts the placements (`PointerPlacement::placements`).
  uint64_t pointerPlacements() const { return placement_.placements(); }
  // Whether the followed pointer stands ahead of the desktop's by motion the desktop was not
  // given (`PointerPlacement::lag`): the display server's positions are not taken meanwhile.
  // The desktop's pointer was put where the followed one now stands.
  void pointerPutAt(Point at) {
    state_.pointer = at;
    placement_.motionWrittenAsRead();
  }
  bool pointerLagsAtDesktop() const {
    const Point lag = placement_.lag();
    return lag.x != 0 || lag.y != 0;
  }
  static constexpr double kReaderWait = PostingDevice::kReaderWait;
  static constexpr double kScrollStreamGap = DesktopModifiers::kScrollStreamGap;

  std::vector<LiveInputDevice> devices() const;
  // Touchpad contact frames, by node number, on the pumping thread.
  void setTouchFrameHandler(std::function<void(int, const platform::MultitouchFrame&)> handler) {
    touchHandler_ = std::move(handler);
  }
  // A device opened (true) or gone (false), on the pumping thread, after the fact.
  void setDeviceChangeHandler(std::function<void(const LiveInputDevice&, bool added)> handler) {
    deviceHandler_ = std::move(handler);
  }
  bool readsDevices() const { return devices_.readable(); }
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
  // --- InputDeviceSet::Listener ---
  void deviceOpened(InputDevice& device) override;
  void deviceGoing(InputDevice& device, bool endPresses) override;
  void deviceGone(const InputDevice& device) override;
  void recordsQueued() override;
  void watchedNodeOpened(int watch) override {
    posting_.nodeOpened(watch);
    mirrorWait_.nodeOpened(watch);
  }
  void watchedNodeClosed(int watch) override { mirrorWait_.nodeClosed(watch); }
  void watchedNodeRead(int watch) override { removal_.nodeRead(watch); }

  bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }
  void followAccessSoon();
  void followPostAccess(bool may);
  void makePostingDevice();
  void dropPostingDevice();
  void updateAllGrabs();
  void settlePendingGrabs();
  // --- DeviceGrab::Owner ---
  bool mayGrab(const InputDevice& device) const override;
  bool wantsGrab(const InputDevice& device) const override;
  bool readsPromptly() const override { return readingPromptly_; }
  bool reading() const override { return reading_ > 0; }
  bool readPending(InputDevice& device, bool* readAny) override;
  void handleMadeUpFrame(InputDevice& device) override;
  bool awaitMirrorReader(InputDevice& device) override { return mirrorWait_.await(device); }
  void removeMirror(InputDevice& device) override;
  bool retryGrabAfter(InputDevice& device, double seconds) override;
  void updateGrab(InputDevice& device) { grabs_.update(device); }
  // Updates the grab now, or marks it pending for the end of the read in hand.
  void updateGrabOutsideReads(InputDevice& device);
  // Handles a chunk the reader queued; false when the device went.
  bool handleChunk(const DeviceReader::Chunk& chunk);
  void handleRecords(InputDevice& device, const input_event* records, size_t count);
  void handleTouchRecords(InputDevice& device, const input_event* records, size_t count);
  void handleFrame(InputDevice& device);
  // The records of a frame the taps changed: those that pass as read, those made of the changed
  // events, and the releases and scrolls that go to the posting device.
  void writeChangedFrame(InputDevice& device, const std::optional<platform::Event>* results);
  bool spanWanted() const;
  void updateKeyboardSpan();
  void noteTakenButtons(InputDevice& device, const std::optional<platform::Event>* results);
  // A key or a click the user makes (one that passes as read) carries the user's modifiers.
  void beforeUsersInput();
  // The modifier keys a keyboard holds whose press the desktop had (see `DesktopModifiers::Ports`).
  uint8_t keyboardsHold() const;
  // A changed event that must carry other modifiers than the desktop holds: it is posted.
  bool needsOtherModifiers(const platform::Event& event) const;
  // A release of a button the device's mirror does not hold: it goes where the press went.
  void releaseWherePressed(const platform::Event& event);
  // Follows how much of a frame's motion reached the desktop (`PointerPlacement::lag`).
  void noteMotionWritten(const platform::Event& read, const platform::Event* result);

  Options options_;
  InputLog log_;
  Chain chain_;
  EvdevInputState state_;
  // The units; the account and the writes before the devices that write through them.
  DesktopAccount account_;
  VirtualDevices virtualDevices_;
  PostingDevice posting_;
  DesktopModifiers modifiers_;
  InputMirrors mirrors_;
  TouchpadMirror touchMirrors_;
  DeviceGrab grabs_;
  InputDeviceSet devices_;
  MirrorReaderWait mirrorWait_;
  MirrorRemoval removal_;

  std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<bool> started_ = false;
  std::atomic<bool> followQueued_ = false;  // an access follow waits in the owner's queue
  std::atomic<bool> posts_ = false;  // the posting device exists, for any thread
  bool grabWanted_ = false;
  bool givenBack_ = false;
  bool keysClaimed_ = false;
  bool keyboardSpan_ = false;
  bool readingPromptly_ = true;
  // Devices being read (a grab waits until they are: records read after a grab must be ones
  // the desktop did not see).
  int reading_ = 0;
  int turns_ = 0;  // open Turns
  uint64_t refusedEpochs_ = 0;  // the waits of refused grabs (`retryGrabAfter`)
  bool spanDue_ = false;  // the keyboards' span changed during a turn
  timeval lastRecordTime_{};  // of the latest frame read, for the releases of a device gone
  std::vector<input_event> out_;
  std::vector<std::optional<platform::Event>> results_;  // of a frame of several events
  // By event of the frame in hand: 1 passes as read, 0 is changed or swallowed, 2 is a release
  // that goes where its press went (`releaseWherePressed`).
  std::vector<uint8_t> unchanged_;
  PointerPlacement placement_;
  EventPoster poster_{posting_, modifiers_, placement_, state_, log_};
  std::function<void(int, const platform::MultitouchFrame&)> touchHandler_;
  std::function<void(const LiveInputDevice&, bool)> deviceHandler_;
  QueuedOwner<LiveInput> queued_{this};
};

}  // namespace corvane::live
