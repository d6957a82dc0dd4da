#pragma once
// The grab of a device: taking it for the program alone (EVIOCGRAB) and giving it back, and what
// reached the desktop from the device itself around either. A record the kernel delivers while
// the grab is being taken reaches the desktop as well: for a mouse's or touchpad's grab a second
// reader of the node (the witness), opened before the owner's last read and read once the grab
// holds, has exactly what reached the desktop meanwhile; a press there the desktop still holds
// lets the grab go at once (it is taken again once the desktop has seen it end), and the last
// record it had is where the desktop's records end. Otherwise (keyboards, whose grab is on a
// press's way; a node that cannot be opened twice) a record's stamp against the grab's and the
// ungrab's ioctls tells whether the desktop had it; one stamped while the grab held reaches the
// mirror even when read after the ungrab. The let-go has a witness of its own: a reader opened
// while the grab held, whose first record is the desktop's first again.
//
// A device is grabbed only with its mirror in place and while it holds nothing that keeps a grab
// off (a keyboard any key, a mouse its buttons, a touchpad a touch), so no press ever goes to one
// side and its release to the other; and not while records may wait unread (the pointer would
// freeze until they are read): what waits is read first, as the desktop's. What is wanted is the
// owner's to say (`Owner`); this unit keeps `InputDevice::grab` and decides the rest.

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <span>

#include "platform/live/EvdevNodes.h"
#include "platform/live/InputDevice.h"
#include "platform/live/InputLog.h"

namespace corvane::live {

class InputMirrors;
class TouchpadMirror;

class DeviceGrab {
 public:
  // What the grab asks of the owner.
  class Owner {
   public:
    virtual ~Owner() = default;
    // Whether the device may be grabbed now (the posting device is there, the grab is wished for
    // its kind), and whether it is to be grabbed now.
    virtual bool mayGrab(const InputDevice& device) const = 0;
    virtual bool wantsGrab(const InputDevice& device) const = 0;
    // Whether the owner reads records as they arrive, and whether a read is under way now.
    virtual bool readsPromptly() const = 0;
    virtual bool reading() const = 0;
    // Reads what waits for the device (what the owner's reader queued of it, then what is on its
    // node), no other reader of the owner's reading it meanwhile; false when the device went while
    // it was read.
    virtual bool readPending(InputDevice& device, bool* readAny) = 0;
    // Handles the frame of releases made up for records the kernel dropped (`device.frame`).
    virtual void handleMadeUpFrame(InputDevice& device) = 0;
    // The device's mirror was just made: the owner waits for the desktop to open its node
    // (`MirrorReaderWait`), then updates the grab again. False where it cannot be watched: the
    // grab goes on at once.
    virtual bool awaitMirrorReader(InputDevice& device) = 0;
    // The device's mirror is no longer wanted: it goes (once the desktop has read what was last
    // written to it, `MirrorRemoval`), and the device has none from now on.
    virtual void removeMirror(InputDevice& device) = 0;
    // Another program holds the device's grab: the grab is updated again after `seconds`, unless
    // the device has gone or `device.grab.refusedEpoch` has moved on meanwhile. False where
    // nothing can wait (no queue): it is not asked again.
    virtual bool retryGrabAfter(InputDevice& device, double seconds) = 0;
  };
  // How long a grab that another program held waits before it is asked for again. A program that
  // took a device for a moment (a tool reading it, a test's probe) lets it go again; one that
  // keeps it costs a failed call this often.
  static constexpr double kRefusedRetry = 1.0;
  DeviceGrab(EvdevNodes& nodes, InputLog& log, InputMirrors& mirrors, TouchpadMirror& touchMirrors,
             EvdevInputState& state, Owner& owner)
      : nodes_(nodes), log_(log), mirrors_(mirrors), touchMirrors_(touchMirrors), state_(state), owner_(owner) {}
  DeviceGrab(const DeviceGrab&) = delete;
  DeviceGrab& operator=(const DeviceGrab&) = delete;

  // A second reader of a device's node for the moment of its grab; none for an empty path.
  class Witness {
   public:
    Witness(EvdevNodes& nodes, const std::filesystem::path& node);
    ~Witness() { close(); }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;
    // What it was handed until now, read once the grab holds; none when it could not be opened or
    // read. More than it keeps counts as lost, as the kernel's own overflow does.
    std::optional<std::span<const input_event>> take();

   private:
    void close();
    EvdevNodes& nodes_;
    int fd_;
    std::array<input_event, 64> records_;
  };

  // Takes or gives back the device's grab as the owner wants it now, or keeps it pending until
  // what keeps it off is over (`InputDevice::grab.pending`). May read the device, which may go.
  void update(InputDevice& device);
  // Gives the grab back, the mirror letting go of what it holds first.
  void letGo(InputDevice& device);
  // Gives the grab back now where it is held and no longer wanted, the rest (what the device left
  // unread, its mirror) left to `update`: of devices given back together, every one is let go
  // before what any of them left is read, so that none sends into its grab meanwhile.
  void letGoUnwanted(InputDevice& device);

  enum class Taken {
    refused,  // another program holds the device (logged once; a mouse's or pad's asked again)
    grabbed,
    // The desktop had a press or touch from the device as the grab was taken (or the witness lost
    // records): the grab is let go again at once (the owner's mirror lets go of what it holds
    // first), to be taken once the desktop has seen it end.
    desktopHolds,
  };
  // The grab's ioctl itself; the witness tells what reached the desktop.
  Taken takeGrab(InputDevice& device, Witness& witness);
  // The ungrab's ioctl itself (the mirror let go of what it holds first).
  void release(InputDevice& device);

  // Records read from the device (before they are handled): the last one's stamp, and the
  // let-go's witness asked whether the desktop has the device again.
  void noteRead(InputDevice& device, const input_event* records, size_t count);
  // Whether a record of the device (by its stamp) may have reached the desktop from the device
  // itself: always while it is not grabbed, and for what was stamped until its grab held.
  bool reachedDesktop(const InputDevice& device, const input_event& record) const;
  // A press or a touch the desktop saw begin on the device itself and has not seen end, apart
  // from what the program read (a release only the program had): a grab waits for it.
  static bool desktopHolds(const InputDevice& device) {
    return !device.grab.desktopHeld.empty() || device.grab.desktopTouch;
  }
  // Follows that from a frame's records (`end` its last, with the frame's stamp).
  void followDesktopHolds(InputDevice& device, const std::vector<input_event>& records, const input_event& end);
  // The device goes: its releases are the program's, however they are stamped (the kernel lets go
  // of what the desktop saw pressed on the device itself as the device goes).
  static void goingAway(InputDevice& device);
  void closeWitnesses(InputDevice& device);

 private:
  void followUngrabWitness(InputDevice& device);
  // Takes the grab once nothing keeps it off, or lets it go again where the desktop held a press.
  void take(InputDevice& device, Witness& witness);
  // The device's mirror, made now unless it has one; a new one is waited on (`awaitMirrorReader`).
  bool makeMirror(InputDevice& device);
  bool keyStateAllowsGrab(InputDevice& device);
  void releaseUnreadReleases(InputDevice& device, const std::set<uint16_t>& pressed);
  EvdevNodes& nodes_;
  InputLog& log_;
  InputMirrors& mirrors_;
  TouchpadMirror& touchMirrors_;
  EvdevInputState& state_;
  Owner& owner_;
};

}  // namespace corvane::live
