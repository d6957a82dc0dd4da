#include "platform/EventSystem.h"

#include <bit>
#include <cmath>
#include <limits>

namespace corvane::platform {

namespace EventSystemValues {
// Truncation toward zero, saturating at the ends of the range; NaN reads as 0.
int64_t truncatedInteger(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}
constexpr bool isFixedPoint(uint32_t field) { return field >= 93 && field <= 95; }

// The raw 16.16 value of a double, rounded, saturating at the 32-bit range.
int64_t fixedPointRaw(double v) {
  if (std::isnan(v)) return 0;
  const double raw = std::round(v * 65536.0);
  if (raw >= 2147483647.0) return 2147483647;
  if (raw <= -2147483648.0) return -2147483648LL;
  return static_cast<int64_t>(raw);
}
}  // namespace EventSystemValues

// Members taken straight from `other`, not set to their defaults first: events are copied into
// every posted slot and every record.
Event::Event(const Event& other)
    : type_(other.type_),
      flags_(other.flags_),
      location_(other.location_),
      timestamp_(other.timestamp_),
      systemDefined_(other.systemDefined_),
      present_(other.present_),
      inlineCount_(other.inlineCount_) {
  for (int i = 0; i < inlineCount_; ++i) inline_[i] = other.inline_[i];
  if (other.overflow_ && !other.overflow_->empty()) overflow_ = std::make_unique<std::vector<Value>>(*other.overflow_);
}

Event& Event::operator=(const Event& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

Event::Event(Event&& other) noexcept
    : type_(other.type_),
      flags_(other.flags_),
      location_(other.location_),
      timestamp_(other.timestamp_),
      systemDefined_(other.systemDefined_),
      present_(other.present_),
      inlineCount_(other.inlineCount_),
      overflow_(std::move(other.overflow_)) {
  for (int i = 0; i < inlineCount_; ++i) inline_[i] = other.inline_[i];
}

Event& Event::operator=(Event&& other) noexcept {
  if (this == &other) return *this;
  type_ = other.type_;
  flags_ = other.flags_;
  location_ = other.location_;
  timestamp_ = other.timestamp_;
  systemDefined_ = other.systemDefined_;
  present_ = other.present_;
  inlineCount_ = other.inlineCount_;
  for (int i = 0; i < inlineCount_; ++i) inline_[i] = other.inline_[i];
  overflow_ = std::move(other.overflow_);
  return *this;
}

void Event::copyFrom(const Event& other) {
  type_ = other.type_;
  flags_ = other.flags_;
  location_ = other.location_;
  timestamp_ = other.timestamp_;
  systemDefined_ = other.systemDefined_;
  present_ = other.present_;
  inlineCount_ = other.inlineCount_;
  for (int i = 0; i < inlineCount_; ++i) inline_[i] = other.inline_[i];
  overflow_ = other.overflow_ && !other.overflow_->empty() ? std::make_unique<std::vector<Value>>(*other.overflow_)
                                                           : nullptr;
}

const Event::Value* Event::find(uint32_t field) const {
  if (!mayHold(field)) return nullptr;
  for (int i = 0; i < inlineCount_; ++i)
    if (inline_[i].field == field) return &inline_[i];
  if (overflow_)
    for (const auto& v : *overflow_)
      if (v.field == field) return &v;
  return nullptr;
}

void Event::store(uint32_t field, bool isDouble, int64_t bits) {
  const bool zero = isDouble ? std::bit_cast<double>(bits) == 0.0 : bits == 0;
  for (int i = mayHold(field) ? 0 : inlineCount_; i < inlineCount_; ++i) {
    if (inline_[i].field != field) continue;
    if (!zero) {
      inline_[i] = Value{field, isDouble ? 1u : 0u, bits};
    } else {
      // Keep the inline part dense: the last inline value takes the freed place.
      inline_[i] = inline_[--inlineCount_];
    }
    return;
  }
  if (overflow_ && mayHold(field)) {
    for (auto it = overflow_->begin(); it != overflow_->end(); ++it) {
      if (it->field != field) continue;
      if (!zero)
        *it = Value{field, isDouble ? 1u : 0u, bits};
      else
        overflow_->erase(it);
      return;
    }
  }
  if (zero) return;
  markStored(field);
  if (inlineCount_ < kInlineFields) {
    inline_[inlineCount_++] = Value{field, isDouble ? 1u : 0u, bits};
    return;
  }
  if (!overflow_) overflow_ = std::make_unique<std::vector<Value>>();
  overflow_->push_back(Value{field, isDouble ? 1u : 0u, bits});
}

int64_t Event::integerFieldSlow(EventField field) const {
  if (field == EventField::eventType) return static_cast<int64_t>(rawValue(type_));
  const Value* v = find(rawValue(field));
  if (!v) return 0;
  // Fixed-point fields are always stored as their raw integer, so they read back as is.
  return v->isDouble ? EventSystemValues::truncatedInteger(std::bit_cast<double>(v->bits)) : v->bits;
}

void Event::setIntegerFieldSlow(EventField field, int64_t value) {
  if (field == EventField::eventType) {
    type_ = static_cast<EventType>(static_cast<uint32_t>(value));
    return;
  }
  store(rawValue(field), false, value);
}

double Event::doubleField(EventField field) const {
  if (field == EventField::eventType) return static_cast<double>(rawValue(type_));
  const Value* v = find(rawValue(field));
  if (!v) return 0;
  if (EventSystemValues::isFixedPoint(v->field)) return static_cast<double>(v->bits) / 65536.0;
  return v->isDouble ? std::bit_cast<double>(v->bits) : static_cast<double>(v->bits);
}

void Event::setDoubleField(EventField field, double value) {
  if (field == EventField::eventType) {
    type_ = static_cast<EventType>(static_cast<uint32_t>(EventSystemValues::truncatedInteger(value)));
    return;
  }
  if (EventSystemValues::isFixedPoint(rawValue(field))) {
    store(rawValue(field), false, EventSystemValues::fixedPointRaw(value));
    return;
  }
  store(rawValue(field), true, std::bit_cast<int64_t>(value));
}

bool Event::operator==(const Event& other) const {
  if (type_ != other.type_ || flags_ != other.flags_ || !(location_ == other.location_) ||
      timestamp_ != other.timestamp_ || !(systemDefined_ == other.systemDefined_))
    return false;
  const auto count = [](const Event& e) { return e.inlineCount_ + (e.overflow_ ? int(e.overflow_->size()) : 0); };
  if (count(*this) != count(other)) return false;
  const auto sameIn = [](const Value& v, const Event& e) {
    const Value* w = e.find(v.field);
    return w && w->isDouble == v.isDouble && w->bits == v.bits;
  };
  for (int i = 0; i < inlineCount_; ++i)
    if (!sameIn(inline_[i], other)) return false;
  if (overflow_)
    for (const auto& v : *overflow_)
      if (!sameIn(v, other)) return false;
  return true;
}

}  // namespace corvane::platform
