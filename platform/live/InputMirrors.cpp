#include "platform/live/InputMirrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/live/LiveInputNames.h"

namespace corvane::live {

std::string mirrorName(const std::string& name) {
  constexpr size_t kNameBytes = 79;  // the kernel's limit for a virtual device, its end byte aside
  std::string out = std::string(kVirtualDevicePrefix) + "mirror of " + name;
  if (out.size() > kNameBytes) out.resize(kNameBytes);
  return out;
}

std::string mirrorPhys(int number) { return "corvane-mirror/event" + std::to_string(number); }

InputMirrors::InputMirrors(VirtualDevices& devices, InputLog& log) : devices_(devices), log_(log) {
  devices_.setBeforeWrite([this](int fd) { flushFd(fd); });
}

bool InputMirrors::make(InputDevice& device) {
  if (device.mirror.exists()) return true;
  VirtualDeviceSpec spec;
  spec.name = mirrorName(device.info.name);
  spec.phys = mirrorPhys(device.info.number);
  spec.bus = device.info.bus;
  spec.vendor = device.info.vendor;
  spec.product = device.info.product;
  spec.capabilities = device.capabilities;
  device.mirror = devices_.make(spec);
  if (device.mirror.exists()) return true;
  log_.once("mirror", "Cannot make a virtual mirror of an input device: it is not grabbed (" +
                          std::string(std::strerror(errno)) + ")");
  return false;
}

void InputMirrors::destroy(InputDevice& device) {
  flush(device);
  devices_.destroy(device.mirror);
  device.mirrorPace = {};
}

bool InputMirrors::paced(const InputDevice& device) {
  return !device.touchpad && isPointerRole(device.info.roles);
}

int64_t InputMirrors::dueAt(const MirrorPaceState& pace, std::optional<int64_t> stamp, int64_t now) {
  // A record is stamped before it is read: one stamped after the clock reads now is on another
  // clock than the one read here, and its gap cannot be told (it goes at once).
  if (stamp && *stamp > now) return now;
  // A change the program makes (no stamp of the mouse's: a release that lets go at once what the
  // mirror pressed) goes as soon as nothing waits; it counts as stamped when written (the stamps
  // are on the device's clock, as the pace's `now`).
  const int64_t gap = stamp ? std::clamp<int64_t>(*stamp - pace.changeStamp, 0, kButtonGap) : 0;
  return pace.changeWrittenAt + gap;
}

bool InputMirrors::write(InputDevice& device, const std::vector<input_event>& records, std::optional<int64_t> stamp) {
  if (!device.mirror.exists()) return false;
  if (!paced(device) || !pace_.now) return devices_.write(device.mirror, records);
  auto& pace = device.mirrorPace;
  const bool waited = !pace.waiting.empty();
  admitted_.clear();
  devices_.admitReports(device.mirror, records, admitted_);
  if (admitted_.empty()) return true;
  const bool change = std::any_of(admitted_.begin(), admitted_.end(), [](const input_event& r) {
    return r.type == EV_KEY && buttonNumberOfLinuxCode(r.code).has_value();
  });
  const int64_t now = pace_.now(device);
  if (!waited && (!change || !pace.changed || now >= dueAt(pace, stamp, now))) {
    if (change) {
      pace.changed = true;
      pace.changeWrittenAt = now;
      pace.changeStamp = stamp.value_or(now);
    }
    return devices_.writeAdmitted(device.mirror.fd, admitted_.data(), admitted_.size());
  }
  pace.waiting.insert(pace.waiting.end(), admitted_.begin(), admitted_.end());
  pace.frames.push_back({pace.waiting.size(), stamp, change});
  if (!waited) {
    waiting_.emplace_back(device.mirror.fd, &device);
    writeDue(device);
  }
  return true;
}

void InputMirrors::writeDue(InputDevice& device) {
  auto& pace = device.mirrorPace;
  size_t begin = 0;  // of the first frame not written yet, in `waiting`
  size_t frame = 0;
  while (frame < pace.frames.size()) {
    const auto& f = pace.frames[frame];
    const int64_t now = pace_.now(device);
    const int64_t due = dueAt(pace, f.stamp, now);
    if (f.change && pace.changed && now < due) {
      if (pace_.wake && pace_.wake(device, due - now, ++pace.wake)) break;
      // No timer: the rest goes at once.
    }
    if (f.change) {
      pace.changed = true;
      pace.changeWrittenAt = now;
      pace.changeStamp = f.stamp.value_or(now);
    }
    // The frames up to this one, in one write, the timer left as it is meanwhile.
    const size_t end = f.end;
    ++frame;
    std::vector<input_event> out(pace.waiting.begin() + static_cast<std::ptrdiff_t>(begin),
                                 pace.waiting.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
    const int fd = device.mirror.fd;
    // Written past the hook: nothing of this mirror's waits before it.
    auto hook = std::exchange(flushing_, fd);
    devices_.writeAdmitted(fd, out.data(), out.size());
    flushing_ = hook;
  }
  pace.waiting.erase(pace.waiting.begin(), pace.waiting.begin() + static_cast<std::ptrdiff_t>(begin));
  pace.frames.erase(pace.frames.begin(), pace.frames.begin() + static_cast<std::ptrdiff_t>(frame));
  for (auto& f : pace.frames) f.end -= begin;
  if (pace.frames.empty()) {
    ++pace.wake;  // a wake asked before is no longer wanted
    std::erase_if(waiting_, [&](const auto& entry) { return entry.second == &device; });
  }
}

void InputMirrors::due(InputDevice& device, uint64_t wake) {
  if (wake != device.mirrorPace.wake || device.mirrorPace.frames.empty()) return;
  writeDue(device);
}

void InputMirrors::flush(InputDevice& device) {
  auto& pace = device.mirrorPace;
  if (pace.frames.empty()) return;
  std::vector<input_event> out;
  out.swap(pace.waiting);
  const bool change = std::any_of(pace.frames.begin(), pace.frames.end(), [](const auto& f) { return f.change; });
  if (change && pace_.now) {
    pace.changed = true;
    pace.changeWrittenAt = pace_.now(device);
    const auto last = std::find_if(pace.frames.rbegin(), pace.frames.rend(), [](const auto& f) { return f.change; });
    pace.changeStamp = last->stamp.value_or(pace.changeWrittenAt);
  }
  pace.frames.clear();
  ++pace.wake;
  std::erase_if(waiting_, [&](const auto& entry) { return entry.second == &device; });
  const int fd = device.mirror.fd;
  auto hook = std::exchange(flushing_, fd);
  devices_.writeAdmitted(fd, out.data(), out.size());
  flushing_ = hook;
}

void InputMirrors::flushFd(int fd) {
  if (fd == flushing_) return;
  for (const auto& [mirrorFd, device] : waiting_)
    if (mirrorFd == fd) {
      flush(*device);
      return;
    }
}

void InputMirrors::releasePressed(InputDevice& device, const std::vector<input_event>& written) {
  releases_.clear();
  for (const auto& r : written) {
    if (r.type != EV_KEY || r.value == 2) continue;
    auto it = std::find_if(releases_.begin(), releases_.end(), [&](const input_event& e) { return e.code == r.code; });
    if (r.value != 0 && it == releases_.end()) {
      releases_.push_back(input_event{{0, 0}, EV_KEY, r.code, 0});
    } else if (r.value == 0 && it != releases_.end()) {
      releases_.erase(it);
    }
  }
  if (!releases_.empty()) write(device, releases_);
}

}  // namespace corvane::live
