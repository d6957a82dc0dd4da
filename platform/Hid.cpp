#include "platform/Hid.h"

namespace corvane::platform {

bool hidPropertyMatches(const HidProperties& properties, const HidMatching& matching) {
  std::optional<int64_t> wantedPage;
  std::optional<int64_t> wantedUsage;
  for (const auto& [key, wanted] : matching) {
    if (key == HidKey::deviceUsagePage || key == HidKey::deviceUsage) {
      const auto* number = std::get_if<int64_t>(&wanted);
      if (!number) return false;
      (key == HidKey::deviceUsagePage ? wantedPage : wantedUsage) = *number;
      continue;
    }
    auto it = properties.find(key);
    if (it == properties.end()) return false;
    if (const auto* number = std::get_if<int64_t>(&wanted)) {
      const auto* have = std::get_if<int64_t>(&it->second);
      if (!have || *have != *number) return false;
    } else {
      const auto* have = std::get_if<std::string>(&it->second);
      if (!have || *have != std::get<std::string>(wanted)) return false;
    }
  }
  if (!wantedPage && !wantedUsage) return true;
  // Usage keys match one of the device's usage pairs (both from the same pair).
  auto it = properties.find(HidKey::deviceUsagePairs);
  if (it == properties.end()) return false;
  const auto* pairs = std::get_if<std::vector<HidUsagePair>>(&it->second);
  if (!pairs) return false;
  for (const auto& pair : *pairs) {
    if (wantedPage && pair.usagePage != *wantedPage) continue;
    if (wantedUsage && pair.usage != *wantedUsage) continue;
    return true;
  }
  return false;
}

bool hidPropertiesMatchAny(const HidProperties& properties, const std::vector<HidMatching>& matching) {
  if (matching.empty()) return true;
  for (const auto& m : matching) {
    if (hidPropertyMatches(properties, m)) return true;
  }
  return false;
}

bool hidElementMatches(const HidElement& element, const HidMatching& matching) {
  for (const auto& [key, wanted] : matching) {
    const auto* number = std::get_if<int64_t>(&wanted);
    if (!number) return false;
    int64_t have = 0;
    if (key == HidKey::usagePage) {
      have = element.usagePage;
    } else if (key == HidKey::usage) {
      have = element.usage;
    } else if (key == HidKey::type) {
      have = static_cast<int64_t>(element.type);
    } else if (key == HidKey::reportID) {
      have = element.reportID;
    } else if (key == HidKey::elementCookie) {
      have = element.cookie;
    } else {
      return false;
    }
    if (have != *number) return false;
  }
  return true;
}

std::optional<HidPropertyValue> HidDevice::property(const std::string& key) const {
  const auto& all = properties();
  auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> HidDevice::integerProperty(const std::string& key) const {
  const auto& all = properties();
  auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  if (const auto* v = std::get_if<int64_t>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> HidDevice::textProperty(const std::string& key) const {
  const auto& all = properties();
  auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> HidDevice::dataProperty(const std::string& key) const {
  const auto& all = properties();
  auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  if (const auto* v = std::get_if<std::vector<uint8_t>>(&it->second)) return *v;
  return std::nullopt;
}

std::vector<HidUsagePair> HidDevice::usagePairs() const {
  const auto& all = properties();
  auto it = all.find(HidKey::deviceUsagePairs);
  if (it == all.end()) return {};
  if (const auto* v = std::get_if<std::vector<HidUsagePair>>(&it->second)) return *v;
  return {};
}

std::vector<HidElement> HidDevice::matchingElements(const HidMatching& matching) const {
  std::vector<HidElement> out;
  for (const auto& e : elements()) {
    if (hidElementMatches(e, matching)) out.push_back(e);
  }
  return out;
}

}  // namespace corvane::platform
