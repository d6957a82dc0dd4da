#include "core/devices/HardwareDPI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/devices/ByteReader.h"

namespace corvane {

namespace {

// |a - b| without overflow.
uint64_t distance(int64_t a, int64_t b) {
  return a >= b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b) : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}

// Of the candidates, the one nearest to `aim`; ties to the smaller (candidates ascending).
std::optional<int64_t> nearestOf(const std::vector<int64_t>& candidates, int64_t aim) {
  std::optional<int64_t> best;
  uint64_t bestDistance = 0;
  for (int64_t v : candidates) {
    const uint64_t d = distance(v, aim);
    if (!best || d < bestDistance) {
      best = v;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// ----- DPICapability -----

DPICapability::DPICapability(std::vector<int64_t> values) {
  std::erase_if(values, [](int64_t v) { return v <= 0; });
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  values_ = std::move(values);
}

std::optional<std::pair<int64_t, int64_t>> DPICapability::range() const {
  if (values_.empty()) return std::nullopt;
  return std::pair{values_.front(), values_.back()};
}

std::optional<int64_t> DPICapability::step() const {
  if (values_.size() < 2) return std::nullopt;
  const int64_t first = values_[1] - values_[0];  // both positive: no overflow
  if (first <= 0) return std::nullopt;
  for (size_t i = 2; i < values_.size(); ++i) {
    if (values_[i] - values_[i - 1] != first) return std::nullopt;
  }
  return first;
}

std::optional<int64_t> DPICapability::nearestValue(int64_t dpi) const { return nearestOf(values_, dpi); }

bool DPICapability::contains(int64_t dpi) const { return std::binary_search(values_.begin(), values_.end(), dpi); }

std::optional<size_t> DPICapability::sliderIndex(int64_t dpi) const {
  auto nearest = nearestValue(dpi);
  if (!nearest) return std::nullopt;
  return static_cast<size_t>(std::lower_bound(values_.begin(), values_.end(), *nearest) - values_.begin());
}

std::optional<int64_t> DPICapability::value(double sliderPosition) const {
  if (values_.empty() || !std::isfinite(sliderPosition)) return std::nullopt;
  // Clamped while still a double, so no out-of-range value is ever converted.
  const double rounded = std::round(sliderPosition);
  const double last = static_cast<double>(values_.size() - 1);
  const double index = std::clamp(rounded, 0.0, last);
  return values_[static_cast<size_t>(index)];
}

std::optional<int64_t> DPICapability::adjacentValue(int64_t dpi, HardwareDPIAdjustment direction) const {
  if (direction == HardwareDPIAdjustment::increase) {
    auto it = std::upper_bound(values_.begin(), values_.end(), dpi);
    if (it == values_.end()) return std::nullopt;
    return *it;
  }
  auto it = std::lower_bound(values_.begin(), values_.end(), dpi);
  if (it == values_.begin()) return std::nullopt;
  return *(it - 1);
}

std::optional<int64_t> DPICapability::adjustedValue(int64_t dpi, HardwareDPIAdjustment direction, int64_t step) const {
  if (step < 1) return std::nullopt;
  std::vector<int64_t> candidates;
  int64_t aim = 0;
  if (direction == HardwareDPIAdjustment::increase) {
    std::copy_if(values_.begin(), values_.end(), std::back_inserter(candidates), [&](int64_t v) { return v > dpi; });
    aim = saturatingAdd(dpi, step);
  } else {
    std::copy_if(values_.begin(), values_.end(), std::back_inserter(candidates), [&](int64_t v) { return v < dpi; });
    aim = saturatingAdd(dpi, -step);
  }
  return nearestOf(candidates, aim);
}

// ----- HardwareDPIState -----

HardwareDPIState HardwareDPIState::make(int64_t currentDPI, DPICapability capability, std::optional<int64_t> defaultDPI) {
  if (defaultDPI && !std::binary_search(capability.values().begin(), capability.values().end(), *defaultDPI))
    defaultDPI.reset();
  return HardwareDPIState{currentDPI, std::move(capability), defaultDPI};
}

HardwareDPIState HardwareDPIState::make(int64_t currentDPI, std::vector<int64_t> supportedDPIs) {
  return HardwareDPIState{currentDPI, DPICapability(std::move(supportedDPIs)), std::nullopt};
}

// ----- HardwareDPISettings -----

HardwareDPISettings::HardwareDPISettings(bool isEnabled, std::optional<int64_t> preferredDPI)
    : isEnabled_(isEnabled), preferredDPI_(positiveOrNone(preferredDPI)) {}

bool HardwareDPISettings::runsAtPreferredValue(const HardwareDPIState& state) const {
  if (!needsLegacyBaseline_ || !preferredDPI_ || state.capability.empty()) return false;
  return state.currentDPI == state.capability.nearestValue(*preferredDPI_);
}

void HardwareDPISettings::rememberBaseline(const HardwareDPIState& state) {
  if (restorationDPI_) return;
  if (runsAtPreferredValue(state)) {
    // Settings from before baselines existed: the device may already run at our value, so
    // its own default is the better baseline.
    restorationDPI_ = positiveOrNone(state.defaultDPI);
    if (restorationDPI_) needsLegacyBaseline_ = false;
    return;
  }
  restorationDPI_ = positiveOrNone(state.currentDPI);
  needsLegacyBaseline_ = false;
}

void HardwareDPISettings::setManagementEnabled(bool enabled, const HardwareDPIState& state) {
  if (enabled == isEnabled_) return;
  if (enabled) {
    rememberBaseline(state);
    isEnabled_ = true;
    if (!preferredDPI_) preferredDPI_ = positiveOrNone(state.currentDPI);
    return;
  }
  if (runsAtPreferredValue(state)) rememberBaseline(state);
  isEnabled_ = false;
  needsLegacyBaseline_ = false;
}

std::optional<int64_t> HardwareDPISettings::reconciliationTarget(const HardwareDPIState& state) {
  if (isEnabled_) {
    if (!preferredDPI_ || state.capability.empty()) return std::nullopt;
    rememberBaseline(state);
    auto target = state.capability.nearestValue(*preferredDPI_);
    if (!target || *target == state.currentDPI) return std::nullopt;
    return target;
  }
  if (!restorationDPI_) return std::nullopt;
  if (state.currentDPI == *restorationDPI_) {
    restorationDPI_.reset();  // the restoration is complete
    return std::nullopt;
  }
  const auto& values = state.capability.values();
  if (std::binary_search(values.begin(), values.end(), *restorationDPI_)) return restorationDPI_;
  return std::nullopt;
}

Json HardwareDPISettings::toJson() const {
  Json o{{"isEnabled", isEnabled_}, {"needsLegacyBaseline", needsLegacyBaseline_}};
  putOptional(o, "preferredDPI", preferredDPI_);
  putOptional(o, "restorationDPI", restorationDPI_);
  return o;
}

HardwareDPISettings HardwareDPISettings::fromJson(const JsonIn& in) {
  in.requireObject();
  HardwareDPISettings s;
  s.isEnabled_ = in.value<bool>("isEnabled", false);
  s.preferredDPI_ = positiveOrNone(in.optional<int64_t>("preferredDPI"));
  s.restorationDPI_ = positiveOrNone(in.optional<int64_t>("restorationDPI"));
  s.needsLegacyBaseline_ = in.value<bool>("needsLegacyBaseline", s.preferredDPI_.has_value());
  return s;
}

// ----- PerDeviceHardwareDPISettings -----

PerDeviceHardwareDPISettings::PerDeviceHardwareDPISettings(const std::optional<std::vector<uint8_t>>& data,
                                                           HardwareDPISettings fallback)
    : table_(LenientTable<HardwareDPISettings>::decode(data)), fallback_(std::move(fallback)) {}

HardwareDPISettings PerDeviceHardwareDPISettings::settings(const std::string& deviceID) {
  if (const HardwareDPISettings* found = table_.find(deviceID)) return *found;
  return table_.insertDefault(deviceID, fallback_);
}

// ----- HardwareDPIStateRetention -----

void HardwareDPIStateRetention::apply(const std::map<std::string, HardwareDPIStatus>& statuses) {
  std::erase_if(states, [&](const auto& entry) { return !statuses.contains(entry.first); });
  for (const auto& [deviceID, status] : statuses) {
    if (auto state = status.state()) {
      states.insert_or_assign(deviceID, *state);
    } else if (status.is<HardwareDPIStatus::Unsupported>() || status.is<HardwareDPIStatus::Disconnected>()) {
      states.erase(deviceID);
    }
  }
}

std::optional<HardwareDPIState> HardwareDPIStateRetention::state(const std::string& deviceID) const {
  auto found = states.find(deviceID);
  if (found == states.end()) return std::nullopt;
  return found->second;
}

// ----- HardwareDPIHIDPPCodec -----

namespace HardwareDPIHIDPPCodec {

std::vector<int64_t> parseSupportedDPIs(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  // The values as read, then sorted without repeats. Every entry and range end is 16-bit, so the
  // sorted list never holds more than 65,535 values: a crafted reply of many overlapping ranges
  // is folded down whenever the list passes twice that, and cannot make it grow without bound.
  constexpr size_t kFoldAt = 2 * 65535;
  std::vector<int64_t> values;
  const auto fold = [&values] {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
  };
  std::optional<int64_t> previous;
  for (size_t offset = 0; auto entry = r.be16(offset); offset += 2) {
    if (*entry == 0) break;
    if (*entry < 0xE000) {
      values.push_back(*entry);
      previous = *entry;
      continue;
    }
    const int64_t step = *entry & 0x1FFF;
    auto end = r.be16(offset + 2);
    // A step of 0 or a range that does not go up is malformed: no reply can make this loop.
    if (!previous || !end || step == 0 || *end <= *previous) return {};
    for (int64_t v = *previous + step; v <= *end; v += step) {
      values.push_back(v);
      previous = v;
    }
    if (values.size() > kFoldAt) fold();
    offset += 2;  // past the end entry
  }
  fold();
  return values;
}

std::vector<int64_t> normalized(std::vector<int64_t> values) {
  std::erase_if(values, [](int64_t v) { return v < 1 || v > 65535; });
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

std::optional<int64_t> currentDPI(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(5) || *r.be16(1) == 0) return std::nullopt;
  return *r.be16(1);
}

std::optional<int64_t> defaultDPI(std::span<const uint8_t> payload) {
  ByteReader r(payload);
  if (!r.has(5) || *r.u8(0) != 0 || *r.be16(3) == 0) return std::nullopt;
  return *r.be16(3);
}

std::optional<std::vector<uint8_t>> setParameters(int64_t dpi) {
  if (dpi < 1 || dpi > 65535) return std::nullopt;
  return std::vector<uint8_t>{0, static_cast<uint8_t>(dpi >> 8), static_cast<uint8_t>(dpi & 0xFF)};
}

std::optional<std::vector<uint8_t>> setParameters(const DPICapability& capability, int64_t dpi) {
  if (!capability.contains(dpi)) return std::nullopt;
  return setParameters(dpi);
}

}  // namespace HardwareDPIHIDPPCodec

}  // namespace corvane
