#pragma once
// Report descriptors to elements, and input reports to element values: the parsing a HID
// manager does for its clients. Both back-ends use it (the simulated devices and the kernel's
// hidraw nodes hand over descriptor bytes and raw reports). Descriptors and reports come from
// outside: every length is checked and a malformed descriptor gives an error, never elements
// read past its end.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Hid.h"

namespace corvane::platform {

class HidReportDescriptor {
 public:
  // Limits that keep a hostile descriptor from growing without bound.
  static constexpr size_t kMaxElements = 4096;
  static constexpr size_t kMaxCollectionDepth = 32;
  static constexpr size_t kMaxGlobalStack = 16;
  static constexpr uint32_t kMaxReportBits = 8 * 4096;

  struct Result;
  // The parsed descriptor, or the reason it could not be read.
  static Result parse(std::span<const uint8_t> bytes);

  const std::vector<HidElement>& elements() const { return elements_; }
  // Sizes in bytes, report id byte included when the device numbers its reports.
  uint32_t maxInputReportSize() const { return maxSize(HidReportType::input); }
  uint32_t maxOutputReportSize() const { return maxSize(HidReportType::output); }
  uint32_t maxFeatureReportSize() const { return maxSize(HidReportType::feature); }
  // The size in bytes of one report of that type and id, report id byte included when the
  // device numbers its reports; 0 for a report the descriptor does not declare.
  uint32_t reportSize(HidReportType type, uint32_t reportID) const;
  bool usesReportIDs() const { return usesReportIDs_; }
  // Usage pairs of the top-level (application) collections, in order, without duplicates.
  const std::vector<HidUsagePair>& applicationUsages() const { return applicationUsages_; }
  std::vector<uint32_t> reportIDs(HidReportType type) const;

  // The values an input report carries: one per input element of its report id, in element
  // order. A report shorter than its declared size gives values for the fields it holds.
  std::vector<HidValue> decodeInput(std::span<const uint8_t> report, uint64_t timestamp) const;
  // The values a feature report the device answered carries, alike: one per feature element of
  // its report id, and only for the fields the report holds whole.
  std::vector<HidValue> decodeFeature(std::span<const uint8_t> report, uint64_t timestamp) const;

 private:
  uint32_t maxSize(HidReportType type) const;
  std::vector<HidValue> decode(HidReportType type, std::span<const uint8_t> report, uint64_t timestamp) const;

  std::vector<HidElement> elements_;
  std::map<std::pair<HidReportType, uint32_t>, uint32_t> reportBits_;
  std::vector<HidUsagePair> applicationUsages_;
  bool usesReportIDs_ = false;
};

struct HidReportDescriptor::Result {
  std::optional<HidReportDescriptor> descriptor;
  std::string error;  // empty on success
};

// The field's bits as a number, little-endian, sign-extended when signedValue; 0 for bits past
// the end of the bytes. Fields wider than 32 bits read their low 32 bits.
int64_t hidExtractField(std::span<const uint8_t> bytes, uint32_t bitOffset, uint32_t bitCount, bool signedValue);

}  // namespace corvane::platform
