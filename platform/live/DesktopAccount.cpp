#include "platform/live/DesktopAccount.h"

#include <algorithm>

namespace corvane::live {

const DesktopAccount::Entry* DesktopAccount::find(Device device) const {
  for (const auto& e : entries_)
    if (e.device == device) return &e;
  return nullptr;
}

DesktopAccount::Entry& DesktopAccount::entry(Device device) {
  for (auto& e : entries_)
    if (e.device == device) return e;
  return entries_.emplace_back(Entry{device, {}});
}

bool DesktopAccount::wouldTake(Device device, const input_event& record) const {
  if (record.type != EV_KEY || record.value == 2 || record.code >= KEY_CNT) return true;
  const Entry* e = find(device);
  const bool held = e && e->held.test(record.code);
  return held != (record.value != 0);
}

bool DesktopAccount::take(Device device, const input_event& record) {
  if (record.type != EV_KEY || record.value == 2 || record.code >= KEY_CNT) return true;
  if (!wouldTake(device, record)) return false;
  entry(device).held.set(record.code, record.value != 0);
  edge(record.code, record.value != 0);
  return true;
}

void DesktopAccount::edge(uint16_t code, bool down) {
  desktop_.set(code, down);
  lastEdge_ = code;
  lastEdgeDown_ = down;
}

void DesktopAccount::reachedDesktop(const input_event& record) {
  if (record.type != EV_KEY || record.value == 2 || record.code >= KEY_CNT) return;
  edge(record.code, record.value != 0);
}

void DesktopAccount::forget(Device device) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.device == device; });
  if (it == entries_.end()) return;
  // The kernel releases what a device held as it goes: the desktop sees those releases.
  if (it->held.any()) {
    desktop_ &= ~it->held;
    lastEdgeDown_ = false;
  }
  entries_.erase(it);
}

bool DesktopAccount::holds(Device device, uint16_t code) const {
  const Entry* e = find(device);
  return e && code < KEY_CNT && e->held.test(code);
}

bool DesktopAccount::holdsAny(Device device) const {
  const Entry* e = find(device);
  return e && e->held.any();
}

void DesktopAccount::heldCodes(Device device, std::vector<uint16_t>& out) const {
  const Entry* e = find(device);
  if (!e || e->held.none()) return;
  for (size_t code = 0; code < KEY_CNT; ++code)
    if (e->held.test(code)) out.push_back(static_cast<uint16_t>(code));
}

std::optional<DesktopAccount::Device> DesktopAccount::holder(uint16_t code, Device preferred) const {
  if (code >= KEY_CNT) return std::nullopt;
  if (preferred >= 0 && holds(preferred, code)) return preferred;
  for (const auto& e : entries_)
    if (e.held.test(code)) return e.device;
  return std::nullopt;
}

}  // namespace corvane::live
