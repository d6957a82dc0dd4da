#include "platform/live/DeviceGrab.h"

#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <limits>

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

DeviceGrab::Taken DeviceGrab::take(InputDevice& device, Witness& witness) {
  auto& grab = device.grab;
  const uint32_t roles = device.info.roles;
  const bool touch = device.touchpad != nullptr;
  grab.desktopUntil.reset();
  closeWitnesses(device);
  grab.ungrabWitnessed = false;
  grab.calledAt = nodes_.clockMicroseconds(device.fd);
  if (!nodes_.grab(device.fd, true)) {
    log_.once("grab" + std::to_string(device.info.number),
              "Cannot grab input device event" + std::to_string(device.info.number) + " (" + device.info.logIdentity() +
                  "; another program holds it): its events reach the desktop whatever the mappings say");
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
      lost = lost || (r.type == EV_SYN && r.code == SYN_DROPPED);
      if (stamp <= grab.lastReadStamp) continue;  // read here before the grab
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
  if (n == static_cast<ssize_t>(sizeof first)) {
    grab.desktopFrom = stampMicroseconds(first);
  } else {
    grab.ungrabWitnessed = false;  // the stamps tell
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

}  // namespace corvane::live
