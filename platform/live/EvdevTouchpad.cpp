#include "platform/live/EvdevTouchpad.h"

#include <algorithm>
#include <cstdint>

namespace corvane::live {

namespace {

EvdevAbsRange rangeOf(const EvdevCapabilities& caps, uint16_t code) {
  auto it = caps.absolute.find(code);
  return it == caps.absolute.end() ? EvdevAbsRange{} : it->second;
}

// In double: a pad's values and ranges may lie anywhere in int32, and their differences not.
float normalised(int32_t value, const EvdevAbsRange& range) {
  if (range.maximum <= range.minimum) return 0;
  const double t = (static_cast<double>(value) - range.minimum) / (static_cast<double>(range.maximum) - range.minimum);
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

float millimetres(double value, const EvdevAbsRange& range) {
  if (range.resolution <= 0) return 0;
  return static_cast<float>((value - range.minimum) / range.resolution);
}

}  // namespace

EvdevTouchpad::EvdevTouchpad(const EvdevCapabilities& caps)
    : x_(rangeOf(caps, ABS_MT_POSITION_X)),
      y_(rangeOf(caps, ABS_MT_POSITION_Y)),
      pressure_(rangeOf(caps, ABS_MT_PRESSURE)),
      major_(rangeOf(caps, ABS_MT_TOUCH_MAJOR)),
      minor_(rangeOf(caps, ABS_MT_TOUCH_MINOR)) {
  const auto slots = rangeOf(caps, ABS_MT_SLOT);
  slots_.resize(static_cast<size_t>(std::clamp<int64_t>(int64_t{slots.maximum} + 1, 1, 64)));
  hasPressure_ = caps.absolute.count(ABS_MT_PRESSURE) != 0;
  hasMajor_ = caps.absolute.count(ABS_MT_TOUCH_MAJOR) != 0;
  hasMinor_ = caps.absolute.count(ABS_MT_TOUCH_MINOR) != 0;
}

uint64_t EvdevTouchpad::touchingSlots() const {
  uint64_t bits = 0;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].trackingID >= 0) bits |= uint64_t{1} << i;
  return bits;
}

uint8_t EvdevTouchpad::slotCodeBit(uint16_t code) {
  switch (code) {
    case ABS_MT_TRACKING_ID: return 1;
    case ABS_MT_POSITION_X: return 2;
    case ABS_MT_POSITION_Y: return 4;
    case ABS_MT_PRESSURE: return 8;
    case ABS_MT_TOUCH_MAJOR: return 16;
    case ABS_MT_TOUCH_MINOR: return 32;
    default: return 0;
  }
}

bool EvdevTouchpad::appendSlotState(size_t slot, uint8_t set, std::vector<input_event>& out) const {
  if (slot >= slots_.size()) return false;
  const Slot& s = slots_[slot];
  const size_t before = out.size();
  out.push_back(input_event{{0, 0}, EV_ABS, ABS_MT_SLOT, static_cast<int32_t>(slot)});
  auto abs = [&out, set](uint16_t code, int32_t value, bool present) {
    if (present && !(set & slotCodeBit(code))) out.push_back(input_event{{0, 0}, EV_ABS, code, value});
  };
  abs(ABS_MT_TRACKING_ID, s.trackingID, true);
  abs(ABS_MT_POSITION_X, s.x, true);
  abs(ABS_MT_POSITION_Y, s.y, true);
  abs(ABS_MT_PRESSURE, s.pressure, hasPressure_);
  abs(ABS_MT_TOUCH_MAJOR, s.major, hasMajor_);
  abs(ABS_MT_TOUCH_MINOR, s.minor, hasMinor_);
  if (out.size() == before + 1) {
    out.pop_back();
    return false;
  }
  return true;
}

EvdevTouchpad::Slot& EvdevTouchpad::current() { return slots_[std::min(slot_, slots_.size() - 1)]; }

bool EvdevTouchpad::feed(const input_event& record, int64_t tickOffsetNanoseconds, platform::MultitouchFrame& frame) {
  if (record.type == EV_SYN && record.code == SYN_DROPPED) {
    dropping_ = true;
    return false;
  }
  if (dropping_) {
    // The slots' state was lost with the records: every contact ends, and the next touches
    // start afresh.
    if (record.type != EV_SYN || record.code != SYN_REPORT) return false;
    dropping_ = false;
    resynchronised_ = true;
    for (auto& slot : slots_) {
      if (slot.trackingID >= 0) {
        slot.lifted = true;
        slot.liftedID = slot.trackingID;
      }
      slot.trackingID = -1;
    }
    heldKeys_.clear();
  } else if (record.type == EV_SYN && record.code == SYN_REPORT) {
    resynchronised_ = false;
  }
  if (record.type == EV_KEY && (record.value == 0 || record.value == 1)) {
    auto it = std::find(heldKeys_.begin(), heldKeys_.end(), record.code);
    if (record.value == 1 && it == heldKeys_.end()) heldKeys_.push_back(record.code);
    if (record.value == 0 && it != heldKeys_.end()) heldKeys_.erase(it);
    return false;
  }
  if (record.type == EV_ABS) {
    switch (record.code) {
      case ABS_MT_SLOT:
        slot_ = record.value < 0 ? 0 : static_cast<size_t>(record.value);
        break;
      case ABS_MT_TRACKING_ID: {
        Slot& s = current();
        if (record.value < 0 && s.trackingID >= 0) {
          s.lifted = true;
          s.liftedID = s.trackingID;
        }
        s.trackingID = record.value;
        break;
      }
      case ABS_MT_POSITION_X: current().x = record.value; break;
      case ABS_MT_POSITION_Y: current().y = record.value; break;
      case ABS_MT_PRESSURE: current().pressure = record.value; break;
      case ABS_MT_TOUCH_MAJOR: current().major = record.value; break;
      case ABS_MT_TOUCH_MINOR: current().minor = record.value; break;
      default: break;
    }
    return false;
  }
  if (record.type != EV_SYN || record.code != SYN_REPORT) return false;

  frameStartSlot_ = nextFrameStartSlot_;
  nextFrameStartSlot_ = static_cast<int32_t>(slot_);
  frame.contacts.clear();
  // Unsigned, so that a time from the device wraps rather than overflows.
  const auto ns = static_cast<int64_t>(static_cast<uint64_t>(record.input_event_sec) * 1000000000ull +
                                       static_cast<uint64_t>(record.input_event_usec) * 1000ull -
                                       static_cast<uint64_t>(tickOffsetNanoseconds));
  frame.timestamp = static_cast<double>(ns) / 1e9;
  for (auto& s : slots_) {
    const bool touching = s.trackingID >= 0;
    if (!touching && !s.lifted) continue;
    platform::MultitouchContact c;
    c.identifier = touching ? s.trackingID : s.liftedID;
    c.state = touching ? kTouching : kLifting;
    c.x = normalised(s.x, x_);
    c.y = 1.0f - normalised(s.y, y_);
    c.physicalX = millimetres(s.x, x_);
    c.physicalY = millimetres(static_cast<double>(y_.maximum) - (static_cast<double>(s.y) - y_.minimum), y_);
    c.size = pressure_.maximum > 0 ? normalised(s.pressure, pressure_) : normalised(s.major, major_);
    c.majorAxis = millimetres(static_cast<double>(s.major) + major_.minimum, major_.resolution > 0 ? major_ : x_);
    c.minorAxis = millimetres(static_cast<double>(s.minor) + minor_.minimum, minor_.resolution > 0 ? minor_ : x_);
    frame.contacts.push_back(c);
    s.lifted = false;
  }
  return true;
}

}  // namespace corvane::live
