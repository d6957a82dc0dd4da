#include "platform/live/TouchpadMirror.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/Multitouch.h"

namespace corvane::live {

bool TouchpadMirror::claim(InputDevice& device, int64_t now) {
  auto& mirror = device.touchMirror;
  if (!device.info.grabbed || mirror.claimed) return false;
  const bool held = mirror.held;
  if (held) {
    drop(device);
  } else if (device.touchpad->isEmpty()) {
    return false;  // a claim that comes after the fingers left is for a gesture already over
  }
  // Held, the contacts stood still at the desktop: lifted at once, they could be its tap.
  if (held && mirror.contacts != 0 && now - mirror.downAt < kTapTimeMicroseconds) {
    mirror.liftDue = true;
    ++mirror.liftEpoch;
  } else {
    lift(device);
  }
  mirror.claimed = !device.touchpad->isEmpty();
  return true;
}

void TouchpadMirror::drop(InputDevice& device) {
  auto& mirror = device.touchMirror;
  mirror.held = false;
  mirror.withheld.clear();
  mirror.frames.clear();
  mirror.replayed = 0;
  mirror.paced = false;
  mirror.wake = 0;
  mirror.contacts = mirror.shown.contacts;
  mirror.keys = mirror.shown.keys;
  mirror.slot = mirror.shown.slot;
  mirror.stale = ~uint64_t{0};
}

void TouchpadMirror::hold(InputDevice& device, bool held, int64_t now) {
  auto& mirror = device.touchMirror;
  if (held) {
    if (!device.info.grabbed || mirror.claimed || mirror.held) return;
    mirror.held = true;
    mirror.wake = 0;  // a replay still running waits as well, the desktop as it left it
    if (mirror.frames.empty()) mirror.shown = {mirror.contacts, mirror.keys, mirror.slot};
    return;
  }
  if (!mirror.held) return;
  mirror.held = false;
  if (mirror.shown.contacts == 0 && mirror.contacts != 0) mirror.downAt = now;
  playOn(device);
}

int64_t TouchpadMirror::replayGap(int64_t gap, int64_t lag) {
  gap = std::clamp<int64_t>(gap, 0, kReplayGapLimit);
  if (lag > kReplayLagLimit) gap = gap * kCatchUpPaceNumerator / kCatchUpPaceDenominator;
  return gap;
}

void TouchpadMirror::replay(InputDevice& device, uint64_t wake) {
  auto& mirror = device.touchMirror;
  if (wake == 0 || mirror.wake != wake) return;
  mirror.wake = 0;
  playOn(device, true);
}

bool TouchpadMirror::wakeAfter(InputDevice& device, int64_t wait) {
  if (!pace_.wake) return false;
  device.touchMirror.wake = ++wakes_;
  if (pace_.wake(device, wait, wakes_)) return true;
  device.touchMirror.wake = 0;
  return false;
}

void TouchpadMirror::playOn(InputDevice& device, bool woken) {
  auto& mirror = device.touchMirror;
  if (mirror.held) return;
  while (mirror.replayed < mirror.frames.size()) {
    const auto& frame = mirror.frames[mirror.replayed];
    const int64_t now = pace_.now ? pace_.now(device) : 0;
    // The frame a wake was for is due (the owner's timer keeps the pace).
    if (mirror.paced && pace_.now && !std::exchange(woken, false)) {
      const int64_t due =
          mirror.writtenAt + replayGap(frame.stamp - mirror.writtenStamp, mirror.writtenAt - mirror.writtenStamp);
      if (due > now && wakeAfter(device, due - now)) return;
    }
    // One frame a write: the kernel stamps each as it comes.
    const size_t begin = mirror.replayed == 0 ? 0 : mirror.frames[mirror.replayed - 1].end;
    out_.assign(mirror.withheld.begin() + static_cast<std::ptrdiff_t>(begin),
                mirror.withheld.begin() + static_cast<std::ptrdiff_t>(frame.end));
    mirrors_.write(device, out_);
    mirror.shown = frame.after;
    mirror.paced = true;
    mirror.writtenAt = now;
    mirror.writtenStamp = frame.stamp;
    ++mirror.replayed;
    if (mirror.replayed >= 32 && mirror.replayed < mirror.frames.size()) {
      // What was written goes, so that a long replay keeps only what still waits.
      const size_t written = mirror.frames[mirror.replayed - 1].end;
      mirror.withheld.erase(mirror.withheld.begin(), mirror.withheld.begin() + static_cast<std::ptrdiff_t>(written));
      mirror.frames.erase(mirror.frames.begin(), mirror.frames.begin() + static_cast<std::ptrdiff_t>(mirror.replayed));
      for (auto& f : mirror.frames) f.end -= written;
      mirror.replayed = 0;
    }
  }
  mirror.withheld.clear();
  mirror.frames.clear();
  mirror.replayed = 0;
}

void TouchpadMirror::lift(InputDevice& device) {
  auto& mirror = device.touchMirror;
  if (mirror.held || !mirror.frames.empty()) drop(device);
  out_.clear();
  for (size_t slot = 0; slot < 64; ++slot) {
    if (!(mirror.contacts & (uint64_t{1} << slot))) continue;
    out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, static_cast<int32_t>(slot)});
    out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_TRACKING_ID, -1});
  }
  if (mirror.contacts != 0) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, mirror.slot});
  for (auto code : mirror.keys) out_.push_back(input_event{{0, 0}, EV_KEY, code, 0});
  if (!out_.empty()) mirrors_.write(device, out_);
  mirror.contacts = 0;
  mirror.keys.clear();
  mirror.stale = ~uint64_t{0};
  mirror.liftDue = false;
}

void TouchpadMirror::put(InputDevice& device, const std::vector<input_event>& records, int64_t stamp) {
  auto& mirror = device.touchMirror;
  if (!mirror.held && mirror.frames.empty()) {
    // A frame passes as read unless it would reach the desktop sooner after the last one than a
    // catching-up replay gives it (past a replay, or read late together with others); then it
    // waits for its gap.
    const int64_t now = pace_.now ? pace_.now(device) : 0;
    const bool behind =
        mirror.paced && pace_.now &&
        mirror.writtenAt + replayGap(stamp - mirror.writtenStamp, kReplayLagLimit + 1) > now;
    if (!behind) {
      mirrors_.write(device, records);
      mirror.paced = pace_.now != nullptr;
      mirror.writtenAt = now;
      mirror.writtenStamp = stamp;
      return;
    }
  }
  const bool waiting = !mirror.frames.empty();
  mirror.withheld.insert(mirror.withheld.end(), records.begin(), records.end());
  mirror.withheld.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
  const auto& pad = *device.touchpad;
  mirror.frames.push_back({mirror.withheld.size(), stamp, {pad.touchingSlots(), pad.heldKeys(), pad.slot()}});
  // A hold nobody ends (the program stopped deciding) must not keep the pad from the desktop.
  if (mirror.held && mirror.withheld.size() > kWithheldLimit) mirror.held = false;
  // Behind a replay that waits for its wake, the frame waits too.
  if (!mirror.held && !(waiting && mirror.wake != 0)) playOn(device);
}

void TouchpadMirror::mirrorFrame(InputDevice& device, int64_t stamp) {
  auto& mirror = device.touchMirror;
  const auto& pad = *device.touchpad;
  if (pad.resynchronised()) {
    // The records lost took the contacts with them: the mirror's end too.
    lift(device);
    mirror.claimed = false;
    return;
  }
  if (mirror.claimed) {
    if (pad.isEmpty()) mirror.claimed = false;  // the next touch is the desktop's again
    return;
  }
  // A touch that comes before a claim's lift was due: the claimed contacts go first.
  if (mirror.liftDue) lift(device);
  auto& records = device.frame.records;
  const uint64_t touching = pad.touchingSlots();
  constexpr int kScrolling = platform::MultitouchService::kScrollingContacts;
  if (holdsNewTouches_ && std::popcount(mirror.contacts) < kScrolling && std::popcount(touching) >= kScrolling)
    hold(device, true, stamp);
  const uint64_t restate = mirror.stale & touching;
  const bool readdress = pad.frameStartSlot() != mirror.slot;
  if (readdress || restate != 0) {
    // After a gap the mirror may address another slot, and lack values the pad did not repeat:
    // what the frame does not set is restated.
    out_.clear();
    if (readdress) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, pad.frameStartSlot()});
    out_.insert(out_.end(), records.begin(), records.end());
    uint8_t set[64] = {};
    size_t slot = static_cast<size_t>(std::clamp(pad.frameStartSlot(), 0, 63));
    for (const auto& r : records) {
      if (r.type != EV_ABS) continue;
      if (r.code == ABS_MT_SLOT) {
        slot = static_cast<size_t>(std::clamp(r.value, 0, 63));
      } else {
        set[slot] |= EvdevTouchpad::slotCodeBit(r.code);
      }
    }
    bool restated = false;
    for (size_t s = 0; s < pad.slotCount(); ++s)
      if (restate & (uint64_t{1} << s)) restated = pad.appendSlotState(s, set[s], out_) || restated;
    if (restated) out_.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, pad.slot()});
    mirror.stale &= ~restate;
    if (!out_.empty()) put(device, out_, stamp);
  } else if (!records.empty()) {
    put(device, records, stamp);
  }
  if (mirror.contacts == 0 && touching != 0 && !mirror.held) mirror.downAt = stamp;
  mirror.contacts = touching;
  mirror.keys = pad.heldKeys();
  mirror.slot = pad.slot();
}

}  // namespace corvane::live
