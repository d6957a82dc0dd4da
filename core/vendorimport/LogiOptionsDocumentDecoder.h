#pragma once
// Decodes the vendor utility's settings document (schema version 26), with its device catalogue
// and a map from the utility's application identifiers to bundle identifiers, into an import
// report. Only the document's shape, version and size limits throw; everything below the
// document level that cannot be taken over becomes an issue. Pure apart from fresh mapping ids.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/vendorimport/LogiOptionsImportReport.h"

namespace corvane::LogiOptionsImport {

inline constexpr int64_t kSchemaVersion = 26;
inline constexpr size_t kMaxDocumentBytes = 33'554'432;
inline constexpr int64_t kMaxJsonValues = 100'000;
inline constexpr int kMaxJsonDepth = 32;
inline constexpr size_t kMaxProfileKeys = 256;
inline constexpr size_t kMaxCatalogDevices = 4'096;
inline constexpr size_t kMaxApplicationEntries = 4'096;
inline constexpr size_t kMaxProfileAssignments = 2'048;
inline constexpr size_t kMaxTotalAssignments = 20'000;

using ApplicationBundleIDs = std::map<std::string, std::string>;

// Throws LogiOptionsImportException.
LogiOptionsImportReport decode(std::string_view document, std::optional<std::string_view> deviceCatalog,
                               const ApplicationBundleIDs& applicationBundleIDs);
// The same for a document already parsed by jsonObject, so a caller that also needs the
// document's application list parses it only once.
LogiOptionsImportReport decodeDocument(const Json& document, std::optional<std::string_view> deviceCatalog,
                                       const ApplicationBundleIDs& applicationBundleIDs);

// Bytes to a JSON object. The size bound is checked before parsing and the value and depth
// limits while parsing, so a hostile document costs neither memory nor time beyond them.
// Throws tooLarge past a limit, invalidFormat for anything that is not a JSON object.
Json jsonObject(std::string_view bytes);

struct Device {
  std::string prefix;
  std::string name;
  bool isVirtual = false;

  static std::optional<Device> fromCatalogEntry(const Json& entry);
  bool operator==(const Device&) const = default;
};

struct ResolvedSlot {
  std::string deviceID;
  std::string deviceName;
  bool isVirtual = false;
  std::string inputName;
  bool operator==(const ResolvedSlot&) const = default;
};

// `devices` sorted as the decoder sorts them (longer prefix first, then ascending).
std::optional<ResolvedSlot> resolveSlot(std::string_view slotID, const std::vector<Device>& devices);

std::optional<std::string> bundleIdentifier(const Json& application, const std::string& applicationID,
                                            const ApplicationBundleIDs& bundleIDs);

// Input name ("_c82") → button number.
const std::unordered_map<std::string, int64_t>& buttonNumbers();

}  // namespace corvane::LogiOptionsImport
