#include "platform/live/DesktopAccount.h"

#include <algorithm>

namespace corvane::live {

namespace {
// The bit of a modifier key among `DesktopAccount::kModifierKeys`; 0 for any other code.
uint8_t modifierBit(uint16_t code) {
  for (size_t k = 0; k < std::size(DesktopAccount::kModifierKeys); ++k)
    if (DesktopAccount::kModifierKeys[k] == code) return static_cast<uint8_t>(1u << k);
  return 0;
}
void setBit(uint8_t& bits, uint8_t bit, bool on) { bits = static_cast<uint8_t>(on ? bits | bit : bits & ~bit); }
}  // namespace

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
  Entry& e = entry(device);
  e.held.set(record.code, record.value != 0);
  if (const uint8_t bit = modifierBit(record.code)) setBit(e.modifiers, bit, record.value != 0);
  edge(record.code, record.value != 0);
  return true;
}

void DesktopAccount::edge(uint16_t code, bool down) {
  desktop_.set(code, down);
  if (const uint8_t bit = modifierBit(code)) setBit(desktopModifiers_, bit, down);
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
    desktopModifiers_ = static_cast<uint8_t>(desktopModifiers_ & ~it->modifiers);
    lastEdgeDown_ = false;
  }
  entries_.erase(it);
}

bool DesktopAccount::holds(Device device, uint16_t code) const {
  const Entry* e = find(device);
  return e && code < KEY_CNT && e->held.test(code);
}

uint8_t DesktopAccount::modifiersHeld(Device device) const {
  const Entry* e = find(device);
  return e ? e->modifiers : 0;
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
