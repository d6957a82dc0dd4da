#pragma once
// Cursor settings per device key, with a fallback for devices without an entry. Stored as the
// JSON object of the entries alone under "cursor.settingsByDevice"; the fallback comes from the
// caller each time. Values are kept inside their valid ranges whenever they enter. An entry
// that cannot be read is kept as written and saved back unchanged (see LenientTable).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/LenientTable.h"
#include "core/input/CursorSettings.h"

namespace corvane {

class PerDeviceCursorSettings {
 public:
  static constexpr std::string_view defaultsKey = "cursor.settingsByDevice";

  // Never fails: absent or unreadable data gives an empty table.
  PerDeviceCursorSettings(const std::optional<std::vector<uint8_t>>& data, CursorSettings fallback);

  const std::map<std::string, CursorSettings>& values() const { return table_.values(); }
  const std::map<std::string, Json>& undecodableEntries() const { return table_.undecodable(); }
  const CursorSettings& fallback() const { return fallback_; }

  // The device's entry; a device without one gets a copy of the fallback stored as its own.
  CursorSettings settings(const std::string& deviceKey);
  void update(const CursorSettings& settings, const std::string& deviceKey);
  std::optional<std::vector<uint8_t>> encoded() const { return table_.encoded(); }

  bool operator==(const PerDeviceCursorSettings& other) const {
    return table_ == other.table_ && fallback_ == other.fallback_;
  }

 private:
  LenientTable<CursorSettings> table_;
  CursorSettings fallback_;
};

}  // namespace corvane
