#include "core/devices/DeviceBatteryState.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <set>

#include "core/config/DeviceIdentity.h"
#include "core/foundation/Text.h"

namespace corvane {

std::optional<int64_t> DeviceBatteryState::percent() const {
  if (const auto* a = std::get_if<Available>(&value)) return a->percent;
  return std::nullopt;
}

std::optional<DeviceBatteryChargeLevel> DeviceBatteryState::chargeLevel() const {
  auto p = percent();
  if (!p) return std::nullopt;
  if (*p <= 10) return DeviceBatteryChargeLevel::critical;
  if (*p <= 20) return DeviceBatteryChargeLevel::low;
  return DeviceBatteryChargeLevel::sufficient;
}

std::string DeviceBatteryState::description() const {
  struct Describe {
    std::string operator()(const Available& a) const {
      return "available(" + std::to_string(a.percent) + (a.charging ? ", charging)" : ")");
    }
    std::string operator()(const Reading&) const { return "reading"; }
    std::string operator()(const Unsupported&) const { return "unsupported"; }
    std::string operator()(const ReadFailed&) const { return "readFailed"; }
    std::string operator()(const Disconnected&) const { return "disconnected"; }
  };
  return std::visit(Describe{}, value);
}

namespace SystemDeviceBatteryMatcher {

namespace {

constexpr std::array<std::string_view, 5> kGenericNames{"", "mouse", "bluetoothmouse", "wirelessmouse", "genericmouse"};

std::set<std::u32string> grams(const std::u32string& text) {
  std::set<std::u32string> out;
  if (text.size() < 4) {
    out.insert(text);
    return out;
  }
  for (size_t i = 0; i + 3 <= text.size(); ++i) out.insert(text.substr(i, 3));
  return out;
}

// Words that any mouse's name may carry: they say nothing about which mouse it is.
constexpr std::array<std::string_view, 4> kGenericWords{"bluetooth", "wireless", "generic", "mouse"};

std::string withoutGenericWords(std::string name) {
  for (std::string_view word : kGenericWords) {
    for (size_t at; (at = name.find(word)) != std::string::npos;) name.erase(at, word.size());
  }
  return name;
}

}  // namespace

std::string normalized(std::string_view text) {
  const std::string folded = text::lowercased(text::folded(text, {true, true, false}));
  std::u32string kept;
  for (char32_t c : text::toUtf32(folded)) {
    if (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) kept.push_back(c);
  }
  return text::fromUtf32(kept);
}

double trigramSimilarity(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return 0;
  const auto ga = grams(text::toUtf32(a));
  const auto gb = grams(text::toUtf32(b));
  size_t common = 0;
  for (const auto& g : ga) common += gb.count(g);
  return static_cast<double>(common) / static_cast<double>(std::min(ga.size(), gb.size()));
}

std::optional<int> score(const Subject& device, const SystemDeviceBatteryReading& reading) {
  int total = 0;
  if (device.vendorID && reading.vendorID) {
    if (*device.vendorID != *reading.vendorID) return std::nullopt;
    total += 60;
  }
  if (device.productID && reading.productID) {
    if (*device.productID != *reading.productID) return std::nullopt;
    total += 60;
  }
  const std::string deviceSerial = normalized(device.serialNumber.value_or(""));
  if (!deviceSerial.empty() && deviceSerial == normalized(reading.serialNumber.value_or(""))) total += 100;
  if (device.locationID && reading.locationID && *device.locationID == *reading.locationID) total += 40;

  const std::string deviceName = normalized(device.productName);
  const std::string readingName = normalized(reading.productName);
  auto generic = [](const std::string& n) {
    return std::find(kGenericNames.begin(), kGenericNames.end(), n) != kGenericNames.end();
  };
  if (!generic(deviceName) && !generic(readingName)) {
    // A partial likeness counts only in what the names say beyond the generic words: "Odd
    // Mouse" and "Other Mouse" share "mouse" and nothing else.
    const std::string deviceWords = withoutGenericWords(deviceName);
    const std::string readingWords = withoutGenericWords(readingName);
    if (deviceName == readingName) {
      total += 80;
    } else if (deviceWords.empty() || readingWords.empty()) {
      // Only generic words on one side: no evidence.
    } else if (deviceWords.find(readingWords) != std::string::npos ||
               readingWords.find(deviceWords) != std::string::npos) {
      total += 55;
    } else if (trigramSimilarity(deviceWords, readingWords) >= 0.5) {
      total += 40;
    }
  }
  const std::string deviceMaker = normalized(device.manufacturer);
  if (!deviceMaker.empty() && deviceMaker == normalized(reading.manufacturer)) total += 20;
  return total;
}

std::optional<SystemDeviceBatteryReading> bestMatch(const Subject& device,
                                                    const std::vector<SystemDeviceBatteryReading>& readings) {
  std::vector<std::pair<int, const SystemDeviceBatteryReading*>> ranked;
  for (const auto& reading : readings) {
    if (reading.percent < 0 || reading.percent > 100) continue;
    if (auto s = score(device, reading)) ranked.emplace_back(*s, &reading);
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second->registryID < b.second->registryID;
  });
  if (ranked.empty() || ranked[0].first < 40) return std::nullopt;
  if (ranked.size() >= 2 && ranked[1].first == ranked[0].first) return std::nullopt;
  return *ranked[0].second;
}

std::optional<SystemDeviceBatteryReading> bestMatch(const DeviceIdentity& device,
                                                    const std::vector<SystemDeviceBatteryReading>& readings) {
  return bestMatch(Subject{device.vendorID, device.productID, device.serialNumber, device.locationID,
                           device.manufacturer, device.productName},
                   readings);
}

}  // namespace SystemDeviceBatteryMatcher

}  // namespace corvane
