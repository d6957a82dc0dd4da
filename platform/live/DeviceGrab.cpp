#include "platform/live/DeviceGrab.h"

#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <limits>

#include "platform/live/InputMirrors.h"
#include "platform/live/TouchpadMirror.h"

namespace corvane::live {

int64_t stampMicroseconds(const input_event& record) {
  constexpr int64_t kSeconds = std::numeric_limits<int64_t>::max() / 1'000'000 - 1;
  const auto seconds = std::clamp<int64_t>(static_cast<int64_t>(record.input_event_sec), -kSeconds, kSeconds);
  const auto microseconds = std::clamp<int64_t>(static_cast<int64_t>(record.input_event_usec), 0, 999'999);
  return seconds * 1'000'000 + microseconds;
}

DeviceGrab::Witness::Witness(EvdevNodes& nodes, const std::filesystem::path& node)
    : nodes_(nodes), fd_(node.empty() ? -1 : nodes.open(node)) {}

void DeviceGrab::Witness::close() {
  if (fd_ >= 0) nodes_.close(fd_);
  fd_ = -1;
}

std::optional<std::span<const input_event>> DeviceGrab::Witness::take() {
  if (fd_ < 0) return std::nullopt;
  nodes_.awaitDelivery(fd_);  // what was on its way as the grab was taken is in
  size_t count = 0;
  for (;;) {
    if (count == records_.size()) {
      records_[0] = input_event{records_[count - 1].time, EV_SYN, SYN_DROPPED, 0};
      count = 1;
    }
    const ssize_t n = ::read(fd_, records_.data() + count, (records_.size() - count) * sizeof(input_event));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      close();
      return std::nullopt;
    }
    count += static_cast<size_t>(n) / sizeof(input_event);
  }
  close();
  return std::span<const input_event>(records_.data(), count);
}

DeviceGrab::Taken DeviceGrab::takeGrab(InputDevice& device, Witness& witness) {
  auto& grab = device.grab;
  const uint32_t roles = device.info.roles;
  const bool touch = device.touchpad != nullptr;
  grab.desktopUntil.reset();
  closeWitnesses(device);
  grab.ungrabWitnessed = false;
  grab.calledAt = nodes_.clockMicroseconds(device.fd);
  if (!nodes_.grab(device.fd, true)) {
    if (!grab.refusalLogged) {
      // Once per device: a device plugged later under its number is another.
      grab.refusalLogged = true;
      log_.notice("Cannot grab input device event" + std::to_string(device.info.number) + " (" + device.info.logIdentity() +
                "; another program holds it): its events reach the desktop whatever the mappings say");
    }
    return Taken::refused;
  }
  grab.grabbedAt = nodes_.clockMicroseconds(device.fd);
  device.info.grabbed = true;
  if (const auto seen = witness.take()) {
    // What came after this reader's last read reached the desktop alone so far. A press in it
    // that the desktop still holds (or records the witness lost too) lets go at once, before
    // its release can come: it must reach the desktop, which holds the press.
    int64_t until = std::numeric_limits<int64_t>::min();  // none but what the witness had
    std::bitset<KEY_CNT> heldThere;
    bool lost = false;
    for (const auto& r : *seen) {
      const int64_t stamp = stampMicroseconds(r);
      // A drop is stamped as the newest record then, every one it threw away older: one stamped
      // before the last record read here threw away only what was read here too (a press among
      // them keeps the grab off as read), and lost nothing the desktop alone had.
      lost = lost || (r.type == EV_SYN && r.code == SYN_DROPPED && stamp >= grab.lastReadStamp);
      // Read here before the grab; one stamped in the very microsecond of the last record read may
      // be one that came after it (programs writing through uinput stamp several frames alike):
      // where the stamp cannot tell, the record is the desktop's.
      if (stamp < grab.lastReadStamp) continue;
      until = std::max(until, stamp);
      if (r.type != EV_KEY || !(blocksGrab(roles, r.code) || (touch && r.code == BTN_TOUCH))) continue;
      if (r.code < KEY_CNT && r.value != 2) heldThere[r.code] = r.value != 0;
    }
    grab.desktopUntil = until;
    if (lost || heldThere.any()) {
      // The grab comes back once the desktop has seen them end: their releases may come while
      // the grab still holds, the program's alone, and the desktop would hold them for good.
      // A touchpad's (a touch, a pad's button under it) end with the touch.
      if (touch) grab.desktopTouch = heldThere.any();
      for (uint16_t code = 0; code < KEY_CNT && !touch; ++code)
        if (heldThere[code] && std::find(grab.desktopHeld.begin(), grab.desktopHeld.end(), code) == grab.desktopHeld.end())
          grab.desktopHeld.push_back(code);
      return Taken::desktopHolds;
    }
  }
  if (!grab.grabLogged) {
    // Once per device, with no record's content: what holds it is the kernel's to tell (a second
    // descriptor's grab fails while this one holds it).
    grab.grabLogged = true;
    log_.info("Input device event" + std::to_string(device.info.number) +
              " is grabbed: what the mappings leave reaches the desktop through the program's mirror");
  }
  return Taken::grabbed;
}

void DeviceGrab::release(InputDevice& device) {
  auto& grab = device.grab;
  closeWitnesses(device);
  grab.ungrabWitnessFd = isKeyboardOnly(device) ? -1 : nodes_.open(device.node);
  grab.ungrabWitnessed = grab.ungrabWitnessFd >= 0;
  grab.desktopFrom.reset();
  grab.ungrabCalledAt = nodes_.clockMicroseconds(device.fd);
  nodes_.grab(device.fd, false);
  grab.ungrabbedAt = nodes_.clockMicroseconds(device.fd);
  device.info.grabbed = false;
}

void DeviceGrab::closeWitnesses(InputDevice& device) {
  if (device.grab.ungrabWitnessFd >= 0) nodes_.close(device.grab.ungrabWitnessFd);
  device.grab.ungrabWitnessFd = -1;
}

void DeviceGrab::noteRead(InputDevice& device, const input_event* records, size_t count) {
  if (count > 0) device.grab.lastReadStamp = stampMicroseconds(records[count - 1]);
  if (device.grab.ungrabWitnessFd >= 0) followUngrabWitness(device);
}

void DeviceGrab::followUngrabWitness(InputDevice& device) {
  auto& grab = device.grab;
  // Asked as this reader reads: once what was on its way is handed out, an empty witness says
  // all this reader has was handed out before the ungrab.
  nodes_.awaitDelivery(grab.ungrabWitnessFd);
  input_event first{};
  const ssize_t n = ::read(grab.ungrabWitnessFd, &first, sizeof first);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n == static_cast<ssize_t>(sizeof first) && !(first.type == EV_SYN && first.code == SYN_DROPPED)) {
    grab.desktopFrom = stampMicroseconds(first);
  } else {
    // Unreadable, or its buffer overflowed before it was asked: the kernel threw away its oldest
    // records, the desktop's first among them, and stamped the drop as the newest. The stamps tell.
    grab.ungrabWitnessed = false;
  }
  closeWitnesses(device);
}

void DeviceGrab::goingAway(InputDevice& device) {
  auto& grab = device.grab;
  if (device.info.grabbed) {
    grab.grabbedAt = std::numeric_limits<int64_t>::min();
  } else {
    grab.ungrabCalledAt = grab.grabbedAt;  // none is the program's alone: it is not grabbed
  }
}

bool DeviceGrab::reachedDesktop(const InputDevice& device, const input_event& record) const {
  // A record stamped while the grab was being taken may have gone either way: it is not
  // mirrored, which loses it at worst (a motion, or a click the desktop then never sees), where
  // mirroring it could show the desktop a press twice and end it on the mirror alone, the
  // device's own press left held at the desktop.
  // One stamped while the grab held and read once it went (it waited unread as the grab was let
  // go) reached the program alone: it is mirrored as late as it comes.
  const auto& grab = device.grab;
  const int64_t stamp = stampMicroseconds(record);
  const int64_t until = grab.desktopUntil.value_or(grab.grabbedAt);
  if (device.info.grabbed) return stamp <= until;
  return stamp <= until || (grab.ungrabWitnessed ? grab.desktopFrom && stamp >= *grab.desktopFrom
                                                  : stamp >= grab.ungrabCalledAt);
}

void DeviceGrab::followDesktopHolds(InputDevice& device, const std::vector<input_event>& records, const input_event& end) {
  auto& grab = device.grab;
  // Elsewhere the desktop holds what the device does, which the grab's checks ask the translator
  // and the touchpad: only a press or touch it saw begin as the grab was taken is followed here.
  const bool grabbed = device.info.grabbed;
  const int64_t stamp = stampMicroseconds(end);
  // Where the grab's witness told, the desktop held nothing at the grab (or it went at once).
  if (grabbed ? grab.desktopUntil || stamp > grab.grabbedAt : !desktopHolds(device)) return;
  // A press that may have reached the desktop counts as held there; a release ends it only if
  // it surely did: stamped before the grab was asked for, or after the grab went again. So one
  // stamped in between keeps the grab off until the next release (the mappings wait a click),
  // rather than letting a press the desktop saw be held there for good.
  const bool began = grabbed;
  const bool ended = grabbed                ? stamp < grab.calledAt
                     : grab.ungrabWitnessed ? grab.desktopFrom && stamp >= *grab.desktopFrom
                                            : stamp > grab.ungrabbedAt;
  if (device.touchpad) {
    if (!device.touchpad->isEmpty()) {
      grab.desktopTouch = grab.desktopTouch || began;
    } else if (ended) {
      grab.desktopTouch = false;
    }
  } else {
    auto& held = grab.desktopHeld;
    for (const auto& r : records) {
      if (r.type != EV_KEY || !blocksGrab(device.info.roles, r.code)) continue;
      auto it = std::find(held.begin(), held.end(), r.code);
      if (r.value == 0 && ended && it != held.end()) {
        held.erase(it);
      } else if (r.value != 0 && began && it == held.end()) {
        held.push_back(r.code);
      }
    }
  }
  if (grabbed && desktopHolds(device)) grab.pending = true;  // the grab goes after the read
}

void DeviceGrab::update(InputDevice& device) {
  if (device.removing) return;
  const uint32_t roles = device.info.roles;
  const bool touch = device.touchpad != nullptr;
  // Mice are grabbed while an active tap runs; keyboards only while a behaviour may swallow a
  // key (a swallowed press held, a claim), touchpads while the program acts on gestures. All
  // need the posting device. A keyboard keeps its mirror for the device's life once made, so
  // that the desktop does not see a keyboard come and go with every span.
  const bool keyboardOnly = isKeyboardOnly(device);
  const bool keepMirror =
      keyboardOnly ? (owner_.mayGrab(device) || device.mirror.exists()) : owner_.mayGrab(device);
  const bool want = owner_.wantsGrab(device);
  auto& grab = device.grab;
  if (!want) {
    grab.pending = false;
    if (device.info.grabbed) letGo(device);
    if (!keepMirror && device.mirror.exists()) {
      // What came while the grab held waits unread: it was the program's alone, and reaches the
      // desktop through the mirror before the mirror goes.
      if (!owner_.reading() && !owner_.readPending(device, nullptr)) return;  // gone
      device.grab.awaitingMirrorReader = false;
      owner_.removeMirror(device);
    } else if (keepMirror) {
      (void)makeMirror(device);  // ready before the first span
    }
    return;
  }
  if (device.info.grabbed) {
    // A press or a touch the desktop saw begin as the grab was taken must end there too: the
    // grab goes again once the read that found it is done, until the desktop sees it end.
    grab.pending = desktopHolds(device);
    if (grab.pending && !owner_.reading()) letGo(device);
    return;
  }
  // Not while records may wait unread: the pointer would freeze until they are read.
  if (!owner_.readsPromptly()) {
    grab.pending = true;
    return;
  }
  // What waits unread on the node reached the desktop already: it is read first, as the
  // desktop's, so that a press in it keeps the grab off until its release.
  // Within a read the grab waits until the read is done.
  if (owner_.reading() || desktopHolds(device)) {
    grab.pending = true;
    return;
  }
  // The slow steps (the kernel's key state, making the mirror) come before that read, so that
  // what it finds held is still so at the grab; a record that comes after it is told apart by
  // its stamp (`reachedDesktop`).
  if (!keyStateAllowsGrab(device)) {
    grab.pending = true;
    return;
  }
  grab.pending = false;
  if (!makeMirror(device)) return;
  // The desktop has not opened the mirror yet: until it has, the device is its own.
  if (grab.awaitingMirrorReader) {
    grab.pending = true;
    return;
  }
  // Read until a read finds nothing (bounded: a device may never pause), so that the last read,
  // below, has little to handle between it and the grab. A keyboard's grab goes by the stamps and
  // is on a press's way: its one read is the last.
  constexpr int kGrabDrainRounds = 4;
  for (int round = 0; round < (keyboardOnly ? 0 : kGrabDrainRounds); ++round) {
    bool readAny = false;
    if (!owner_.readPending(device, &readAny)) return;  // gone
    if (!readAny) break;
  }
  // A second reader of the node, opened before the last read: the kernel hands each record to
  // every reader until the grab holds and to the grabber alone after, so what it has once the
  // grab holds is what reached the desktop meanwhile. A keyboard is grabbed for each span, on the
  // way of the press that begins it, where an open would cost that press as much again: its grab
  // goes by the stamps alone.
  Witness witness(nodes_, keyboardOnly ? std::filesystem::path() : device.node);
  if (!owner_.readPending(device, nullptr)) return;  // gone
  // The reads ran the taps, which may have ended the wish for the grab (a tap that went) and
  // with it the mirror: that was settled as it came, or waits for the read's end.
  if (!owner_.wantsGrab(device) || !device.mirror.exists()) return;
  // A touch or a press the desktop saw begin must end there too.
  if (touch && !device.touchpad->isEmpty()) {
    grab.pending = true;
    return;
  }
  for (auto code : device.translator.heldCodes())
    if (blocksGrab(roles, code)) {
      grab.pending = true;  // after the last release the desktop sees
      return;
    }
  take(device, witness);
}

void DeviceGrab::take(InputDevice& device, Witness& witness) {
  switch (takeGrab(device, witness)) {
    case Taken::refused:
      // A keyboard tries again at its next span. A mouse or a touchpad keeps its mirror, which the
      // desktop has open, and is asked for again a while later: the other program may have held
      // it only for a moment. Where that cannot wait, the mirror goes.
      if (isKeyboardOnly(device)) return;
      if (!owner_.retryGrabAfter(device, kRefusedRetry)) owner_.removeMirror(device);
      return;
    case Taken::desktopHolds:
      letGo(device);
      device.grab.pending = true;  // tried again once this reader has read the press's release
      return;
    case Taken::grabbed:
      if (device.touchpad) TouchpadMirror::begin(device);
      return;
  }
}

void DeviceGrab::letGo(InputDevice& device) {
  if (device.touchpad) {
    touchMirrors_.lift(device);
  } else if (!isKeyboardOnly(device)) {
    // What the mirror holds is let go with the grab: the device's own release comes to the
    // desktop now, which never saw its press. A keyboard's mirror, which lives on, keeps what it
    // holds until the keyboard lets go (the owner's frames): the user's modifier stays held there.
    mirrors_.releaseHeld(device);
  }
  release(device);
}

void DeviceGrab::letGoUnwanted(InputDevice& device) {
  if (device.removing || !device.info.grabbed || owner_.wantsGrab(device)) return;
  device.grab.pending = false;
  letGo(device);
}

bool DeviceGrab::makeMirror(InputDevice& device) {
  if (device.mirror.exists()) return true;
  if (!mirrors_.make(device)) return false;
  device.grab.awaitingMirrorReader = owner_.awaitMirrorReader(device);
  return true;
}

bool DeviceGrab::keyStateAllowsGrab(InputDevice& device) {
  // Keys held since before the node was opened are known only to the kernel: asked until the
  // device has once been seen holding nothing, since when every press was read here.
  if (device.grab.keyStateKnown) return true;
  // Asked with the node not read meanwhile, where the device says how (`pressedNow`).
  if (auto pressed = device.pressedNow ? device.pressedNow() : nodes_.pressedKeys(device.fd)) {
    releaseUnreadReleases(device, *pressed);
    for (auto code : *pressed)
      if (blocksGrab(device.info.roles, code)) return false;
  }
  device.grab.keyStateKnown = true;
  return true;
}

void DeviceGrab::releaseUnreadReleases(InputDevice& device, const std::set<uint16_t>& pressed) {
  // Asked its key state, the kernel dropped the key records this reader had not read yet. A
  // release among them reached the desktop (the device is free): unmade, the device would seem
  // to hold the key for good, a modifier with it.
  const int64_t now = std::max<int64_t>(0, nodes_.clockMicroseconds(device.fd));
  const timeval time{static_cast<time_t>(now / 1'000'000), static_cast<suseconds_t>(now % 1'000'000)};
  EvdevFrame partial;  // a frame read in part waits for its end
  std::swap(partial, device.frame);
  if (device.translator.releaseWhatIsNotPressed(pressed, time, state_, device.frame)) owner_.handleMadeUpFrame(device);
  device.frame = std::move(partial);
}

}  // namespace corvane::live
