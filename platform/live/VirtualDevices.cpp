#include "platform/live/VirtualDevices.h"

#include <algorithm>
#include <chrono>

namespace corvane::live {

DeclaredCodes::DeclaredCodes(const EvdevCapabilities& caps) {
  for (auto code : caps.keys)
    if (code < KEY_CNT) keys_.set(code);
  for (auto code : caps.relative)
    if (code < REL_CNT) relative_.set(code);
  for (const auto& [code, range] : caps.absolute)
    if (code < ABS_CNT) absolute_.set(code);
  for (auto code : caps.misc)
    if (code < MSC_CNT) misc_.set(code);
}

bool DeclaredCodes::has(const input_event& r) const {
  switch (r.type) {
    case EV_KEY: return r.code < KEY_CNT && keys_.test(r.code);
    case EV_REL: return r.code < REL_CNT && relative_.test(r.code);
    case EV_ABS: return r.code < ABS_CNT && absolute_.test(r.code);
    case EV_MSC: return r.code < MSC_CNT && misc_.test(r.code);
    default: return false;
  }
}

VirtualDevice VirtualDevices::make(const VirtualDeviceSpec& spec) {
  VirtualDevice device;
  device.fd = nodes_.createVirtualDevice(spec);
  if (device.fd >= 0) device.declared = DeclaredCodes(spec.capabilities);
  return device;
}

void VirtualDevices::destroy(VirtualDevice& device) {
  if (device.fd < 0) return;
  const int fd = device.fd;
  nodes_.destroyVirtualDevice(fd);
  account_.forget(fd);
  lastWritten_.erase(fd);
  paced_.erase(fd);
  device.fd = -1;
  if (destroyed_) destroyed_(fd);
}

namespace {
// Appends records to `out` with every report ended by SYN_REPORT and empty reports left out;
// `admit` decides each record that is no report's end.
template <class Admit>
void appendReports(std::vector<input_event>& out, const input_event* records, size_t count, Admit admit) {
  size_t reportStart = out.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& r = records[i];
    if (r.type == EV_SYN && r.code == SYN_REPORT) {
      if (out.size() > reportStart) {  // an empty report says nothing
        out.push_back(r);
        reportStart = out.size();
      }
      continue;
    }
    if (admit(r)) out.push_back(r);
  }
  if (out.size() > reportStart) out.push_back(input_event{{0, 0}, EV_SYN, SYN_REPORT, 0});
}
}  // namespace

bool VirtualDevices::write(const VirtualDevice& device, const input_event* records, size_t count) {
  if (device.fd < 0) return false;
  if (beforeWrite_) beforeWrite_(device.fd);
  written_.clear();
  appendReports(written_, records, count, [&](const input_event& r) { return admit(device, r); });
  return writeOut(device.fd);
}

bool VirtualDevices::writeAdmitted(int fd, const input_event* records, size_t count) {
  if (fd < 0) return false;
  if (beforeWrite_) beforeWrite_(fd);
  written_.clear();
  appendReports(written_, records, count, [](const input_event& r) { return r.type != EV_SYN; });
  return writeOut(fd);
}

bool VirtualDevices::paceToReads(const VirtualDevice& device) {
  if (device.fd < 0 || paced_.count(device.fd)) return device.fd >= 0;
  if (!nodes_.followDesktopReads(device.fd)) return false;
  paced_[device.fd] = 0;
  return true;
}

bool VirtualDevices::writeOut(int fd) {
  if (written_.empty()) return true;
  auto paced = paced_.find(fd);
  size_t from = 0;
  while (from < written_.size()) {
    size_t to = written_.size();
    if (paced != paced_.end() && paced->second) {
      // Whole reports, as many as the room the desktop's reader has takes (one at least); beyond
      // it, the rest waits for the desktop to read.
      auto& unread = *paced->second;
      size_t cut = from;
      for (size_t i = from; i < written_.size(); ++i) {
        if (written_[i].type != EV_SYN || written_[i].code != SYN_REPORT) continue;
        if (cut > from && i + 1 - from > kDesktopRoom) break;
        cut = i + 1;
      }
      to = cut > from ? cut : written_.size();
      if (unread > 0 && unread + (to - from) > kDesktopRoom) {
        const double left = kPacingBound - pacingWaited_;
        const auto began = std::chrono::steady_clock::now();
        const bool read = left > 0 && nodes_.awaitDesktopRead(fd, std::min(kReadWait, left));
        pacingWaited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (read) {
          unread = 0;
        } else {
          paced->second.reset();  // not reading, or waited long enough: what follows goes out at once
          to = written_.size();
        }
      }
      if (paced->second) *paced->second += to - from;
    }
    if (!nodes_.writeRecords(fd, written_.data() + from, to - from)) return false;
    from = to;
  }
  lastWritten_[fd] = nodes_.clockMicroseconds(fd);
  return true;
}

void VirtualDevices::admitReports(const VirtualDevice& device, const std::vector<input_event>& records,
                                  std::vector<input_event>& out) {
  if (device.fd < 0) return;
  appendReports(out, records.data(), records.size(), [&](const input_event& r) { return admit(device, r); });
}

bool VirtualDevices::releaseAll(const VirtualDevice& device) {
  if (device.fd < 0) return false;
  codes_.clear();
  account_.heldCodes(device.fd, codes_);
  if (codes_.empty()) return true;
  std::vector<input_event> releases;
  releases.reserve(codes_.size());
  for (auto code : codes_) releases.push_back(input_event{{0, 0}, EV_KEY, code, 0});
  return write(device, releases);
}

}  // namespace corvane::live
