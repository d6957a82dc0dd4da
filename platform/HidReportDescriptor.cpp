#include "platform/HidReportDescriptor.h"

#include <algorithm>
#include <set>

namespace corvane::platform {

namespace HidReportDescriptorParsing {

struct Globals {
  uint32_t usagePage = 0;
  int64_t logicalMinimum = 0;
  int64_t logicalMaximum = 0;
  uint32_t logicalMaximumUnsigned = 0;
  uint32_t reportSize = 0;
  uint32_t reportID = 0;
  uint32_t reportCount = 0;
};

struct Usage {
  uint32_t value = 0;
  bool extended = false;  // page in the high 16 bits
};

struct Locals {
  std::vector<Usage> usages;
  std::optional<Usage> minimum;
  std::optional<Usage> maximum;
};

int64_t signedData(uint32_t data, size_t size) {
  switch (size) {
    case 1: return static_cast<int8_t>(data & 0xFF);
    case 2: return static_cast<int16_t>(data & 0xFFFF);
    case 4: return static_cast<int32_t>(data);
    default: return 0;
  }
}

HidUsagePair resolve(const Usage& usage, uint32_t page) {
  if (usage.extended) return {usage.value >> 16, usage.value & 0xFFFF};
  return {page, usage.value & 0xFFFF};
}

// The usages of an item: the listed ones, then the range.
std::vector<HidUsagePair> usageList(const Locals& locals, uint32_t page, size_t limit) {
  std::vector<HidUsagePair> out;
  for (const auto& u : locals.usages) {
    if (out.size() >= limit) return out;
    out.push_back(resolve(u, page));
  }
  if (locals.minimum && locals.maximum) {
    const HidUsagePair lo = resolve(*locals.minimum, page);
    const HidUsagePair hi = resolve(*locals.maximum, page);
    for (uint32_t u = lo.usage; u <= hi.usage && out.size() < limit; ++u) out.push_back({lo.usagePage, u});
  }
  return out;
}

HidElementType inputType(const HidUsagePair& usage, uint32_t reportSize) {
  if (usage.usagePage == 0x09 || reportSize == 1) return HidElementType::inputButton;
  if ((usage.usagePage == 0x01 && usage.usage >= 0x30 && usage.usage <= 0x38) ||
      (usage.usagePage == 0x0C && usage.usage == 0x238))
    return HidElementType::inputAxis;
  return HidElementType::inputMisc;
}

}  // namespace HidReportDescriptorParsing

int64_t hidExtractField(std::span<const uint8_t> bytes, uint32_t bitOffset, uint32_t bitCount, bool signedValue) {
  if (bitCount == 0) return 0;
  const uint32_t bits = std::min<uint32_t>(bitCount, 32);
  uint64_t raw = 0;
  for (uint32_t i = 0; i < bits; ++i) {
    const uint64_t bit = uint64_t{bitOffset} + i;
    const uint64_t byte = bit / 8;
    if (byte >= bytes.size()) break;
    if ((bytes[byte] >> (bit % 8)) & 1u) raw |= uint64_t{1} << i;
  }
  if (signedValue && bits < 64 && (raw & (uint64_t{1} << (bits - 1)))) {
    raw |= ~((uint64_t{1} << bits) - 1);
    return static_cast<int64_t>(raw);
  }
  return static_cast<int64_t>(raw);
}

HidReportDescriptor::Result HidReportDescriptor::parse(std::span<const uint8_t> bytes) {
  using namespace HidReportDescriptorParsing;
  HidReportDescriptor d;
  Globals globals;
  std::vector<Globals> stack;
  Locals locals;
  std::vector<uint32_t> collections;
  uint32_t nextCookie = 1;
  auto fail = [](std::string text) { return Result{std::nullopt, std::move(text)}; };

  size_t at = 0;
  while (at < bytes.size()) {
    const uint8_t prefix = bytes[at];
    if (prefix == 0xFE) {  // long item: size, tag, data
      if (bytes.size() - at < 3) return fail("truncated long item at offset " + std::to_string(at));
      const size_t size = bytes[at + 1];
      if (bytes.size() - at - 3 < size) return fail("truncated long item at offset " + std::to_string(at));
      at += 3 + size;
      continue;
    }
    const size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
    if (bytes.size() - at - 1 < size) return fail("truncated item at offset " + std::to_string(at));
    uint32_t data = 0;
    for (size_t i = 0; i < size; ++i) data |= uint32_t{bytes[at + 1 + i]} << (8 * i);
    const uint8_t type = (prefix >> 2) & 0x03;
    const uint8_t tag = prefix >> 4;
    const size_t itemOffset = at;
    at += 1 + size;

    if (type == 1) {  // global
      switch (tag) {
        case 0x0: globals.usagePage = data & 0xFFFF; break;
        case 0x1: globals.logicalMinimum = signedData(data, size); break;
        case 0x2:
          globals.logicalMaximum = signedData(data, size);
          globals.logicalMaximumUnsigned = data;
          break;
        case 0x7:
          if (data > 32 * 8) return fail("report size too large at offset " + std::to_string(itemOffset));
          globals.reportSize = data;
          break;
        case 0x8:
          if (data == 0 || data > 0xFF) return fail("invalid report id at offset " + std::to_string(itemOffset));
          globals.reportID = data;
          d.usesReportIDs_ = true;
          break;
        case 0x9:
          if (data > kMaxReportBits) return fail("report count too large at offset " + std::to_string(itemOffset));
          globals.reportCount = data;
          break;
        case 0xA:
          if (stack.size() >= kMaxGlobalStack) return fail("push stack overflow at offset " + std::to_string(itemOffset));
          stack.push_back(globals);
          break;
        case 0xB:
          if (stack.empty()) return fail("pop without push at offset " + std::to_string(itemOffset));
          globals = stack.back();
          stack.pop_back();
          break;
        default: break;  // physical range, units: not needed
      }
      continue;
    }
    if (type == 2) {  // local
      const Usage usage{size == 4 ? data : (data & 0xFFFF), size == 4};
      switch (tag) {
        case 0x0:
          if (locals.usages.size() < kMaxElements) locals.usages.push_back(usage);
          break;
        case 0x1: locals.minimum = usage; break;
        case 0x2: locals.maximum = usage; break;
        default: break;
      }
      continue;
    }
    if (type != 0) return fail("reserved item type at offset " + std::to_string(itemOffset));

    // Main items.
    switch (tag) {
      case 0xA: {  // collection
        if (collections.size() >= kMaxCollectionDepth) return fail("collections nested too deep");
        if (d.elements_.size() >= kMaxElements) return fail("too many elements");
        const auto usages = usageList(locals, globals.usagePage, 1);
        const HidUsagePair usage = usages.empty() ? HidUsagePair{globals.usagePage, 0} : usages.front();
        HidElement e;
        e.cookie = nextCookie++;
        e.usagePage = usage.usagePage;
        e.usage = usage.usage;
        e.type = HidElementType::collection;
        e.reportID = globals.reportID;
        if (!collections.empty()) e.parent = collections.back();
        if (collections.empty() &&
            std::find(d.applicationUsages_.begin(), d.applicationUsages_.end(), usage) == d.applicationUsages_.end())
          d.applicationUsages_.push_back(usage);
        collections.push_back(e.cookie);
        d.elements_.push_back(e);
        break;
      }
      case 0xC:
        if (collections.empty()) return fail("end collection without collection at offset " + std::to_string(itemOffset));
        collections.pop_back();
        break;
      case 0x8:
      case 0x9:
      case 0xB: {
        const HidReportType reportType =
            tag == 0x8 ? HidReportType::input : (tag == 0x9 ? HidReportType::output : HidReportType::feature);
        uint32_t& bits = d.reportBits_[{reportType, globals.reportID}];
        const uint64_t itemBits = uint64_t{globals.reportSize} * globals.reportCount;
        if (bits + itemBits > kMaxReportBits) return fail("report too long at offset " + std::to_string(itemOffset));
        const uint32_t base = bits;
        bits += static_cast<uint32_t>(itemBits);
        const bool constant = data & 0x01;
        const bool variable = data & 0x02;
        const bool relative = data & 0x04;
        if (constant || itemBits == 0) break;
        int64_t minimum = globals.logicalMinimum;
        int64_t maximum = globals.logicalMaximum;
        if (maximum < minimum) maximum = globals.logicalMaximumUnsigned;
        auto makeElement = [&](const HidUsagePair& usage, HidElementType elementType) {
          HidElement e;
          e.cookie = nextCookie++;
          e.usagePage = usage.usagePage;
          e.usage = usage.usage;
          e.type = elementType;
          e.reportID = globals.reportID;
          e.logicalMinimum = minimum;
          e.logicalMaximum = maximum;
          if (!collections.empty()) e.parent = collections.back();
          e.reportSize = globals.reportSize;
          e.isRelative = relative;
          return e;
        };
        auto typeFor = [&](const HidUsagePair& usage) {
          if (reportType == HidReportType::output) return HidElementType::output;
          if (reportType == HidReportType::feature) return HidElementType::feature;
          return inputType(usage, globals.reportSize);
        };
        const size_t room = kMaxElements - std::min(kMaxElements, d.elements_.size());
        if (variable) {
          const auto usages = usageList(locals, globals.usagePage, globals.reportCount);
          if (globals.reportCount > room) return fail("too many elements");
          for (uint32_t i = 0; i < globals.reportCount; ++i) {
            const HidUsagePair usage =
                i < usages.size() ? usages[i] : (usages.empty() ? HidUsagePair{globals.usagePage, 0} : usages.back());
            HidElement e = makeElement(usage, typeFor(usage));
            e.bitOffset = base + i * globals.reportSize;
            d.elements_.push_back(e);
          }
        } else {
          const auto usages = usageList(locals, globals.usagePage, room + 1);
          if (usages.size() > room) return fail("too many elements");
          for (size_t k = 0; k < usages.size(); ++k) {
            HidElement e = makeElement(usages[k], reportType == HidReportType::input ? HidElementType::inputButton
                                                                                     : typeFor(usages[k]));
            e.bitOffset = base;
            e.arrayIndex = minimum + static_cast<int64_t>(k);
            e.arrayCount = globals.reportCount;
            e.logicalMinimum = 0;
            e.logicalMaximum = 1;
            d.elements_.push_back(e);
          }
        }
        break;
      }
      default: return fail("unknown main item at offset " + std::to_string(itemOffset));
    }
    locals = Locals{};
  }
  return Result{std::move(d), {}};
}

uint32_t HidReportDescriptor::maxSize(HidReportType type) const {
  uint32_t largest = 0;
  for (const auto& [key, bits] : reportBits_) {
    if (key.first != type || bits == 0) continue;
    largest = std::max(largest, (bits + 7) / 8 + (usesReportIDs_ ? 1u : 0u));
  }
  return largest;
}

uint32_t HidReportDescriptor::reportSize(HidReportType type, uint32_t reportID) const {
  const auto found = reportBits_.find({type, reportID});
  if (found == reportBits_.end() || found->second == 0) return 0;
  return (found->second + 7) / 8 + (usesReportIDs_ ? 1u : 0u);
}

std::vector<uint32_t> HidReportDescriptor::reportIDs(HidReportType type) const {
  std::vector<uint32_t> ids;
  for (const auto& [key, bits] : reportBits_) {
    if (key.first == type && bits > 0) ids.push_back(key.second);
  }
  return ids;
}

std::vector<HidValue> HidReportDescriptor::decodeInput(std::span<const uint8_t> report, uint64_t timestamp) const {
  return decode(HidReportType::input, report, timestamp);
}

std::vector<HidValue> HidReportDescriptor::decodeFeature(std::span<const uint8_t> report, uint64_t timestamp) const {
  return decode(HidReportType::feature, report, timestamp);
}

std::vector<HidValue> HidReportDescriptor::decode(HidReportType type, std::span<const uint8_t> report,
                                                  uint64_t timestamp) const {
  std::vector<HidValue> values;
  uint32_t reportID = 0;
  std::span<const uint8_t> payload = report;
  if (usesReportIDs_) {
    if (report.empty()) return values;
    reportID = report[0];
    payload = report.subspan(1);
  }
  // The fields of each array item, read once however many usages it lists.
  std::map<uint32_t, std::set<int64_t>> arrays;
  const bool feature = type == HidReportType::feature;
  for (const auto& e : elements_) {
    if ((feature ? e.type != HidElementType::feature : !e.isInput()) || e.reportID != reportID) continue;
    // A feature answer is the device's word on each value: a field it cut short is no value.
    if (feature && !e.arrayIndex && uint64_t{e.bitOffset} + e.reportSize > uint64_t{payload.size()} * 8) continue;
    int64_t value = 0;
    if (e.arrayIndex) {
      auto [it, isNew] = arrays.try_emplace(e.bitOffset);
      if (isNew) {
        for (uint32_t i = 0; i < e.arrayCount; ++i) {
          const uint64_t offset = uint64_t{e.bitOffset} + uint64_t{i} * e.reportSize;
          if (offset >= uint64_t{payload.size()} * 8) break;
          it->second.insert(hidExtractField(payload, static_cast<uint32_t>(offset), e.reportSize, false));
        }
      }
      value = it->second.count(*e.arrayIndex) ? 1 : 0;
    } else {
      value = hidExtractField(payload, e.bitOffset, e.reportSize, e.logicalMinimum < 0);
    }
    values.push_back(HidValue{e, value, timestamp});
  }
  return values;
}

}  // namespace corvane::platform
