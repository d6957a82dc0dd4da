#include "core/input/PerDeviceCursorSettings.h"

namespace corvane {

PerDeviceCursorSettings::PerDeviceCursorSettings(const std::optional<std::vector<uint8_t>>& data,
                                                 CursorSettings fallback)
    : table_(LenientTable<CursorSettings>::decode(data)), fallback_(fallback.sanitized()) {
  for (auto& [key, value] : table_.mutableValues()) value = value.sanitized();
}

CursorSettings PerDeviceCursorSettings::settings(const std::string& deviceKey) {
  if (const CursorSettings* found = table_.find(deviceKey)) return *found;
  return table_.insertDefault(deviceKey, fallback_);
}

void PerDeviceCursorSettings::update(const CursorSettings& settings, const std::string& deviceKey) {
  table_.set(deviceKey, settings.sanitized());
}

}  // namespace corvane
