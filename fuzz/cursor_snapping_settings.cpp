// Feeds arbitrary bytes to the readers of the stored cursor-snapping settings (as the profiles
// and as the legacy destinations). Whatever is read must survive every edit, and what it
// writes must read back to the same profiles and the same kept entries.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/input/CursorSnapping.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<CursorSnappingData> bytes(CursorSnappingData(data, data + size));
  const CursorSnappingDestinations legacy(bytes, "defaultButton");
  const std::vector<std::string> ruleIDs{"com.a", "default", ""};
  CursorSnappingSettings settings(bytes, legacy, true, false, ruleIDs);
  (void)settings.resolvedProfile("com.a");
  (void)legacy.encoded();

  if (auto encoded = settings.encoded()) {
    const CursorSnappingSettings again(encoded, legacy, true, false, ruleIDs);
    if (again.profiles != settings.profiles || again.undecodableProfiles != settings.undecodableProfiles) std::abort();
  }
  std::vector<std::string> kept;
  for (const auto& entry : settings.undecodableProfiles) kept.push_back(entry.first);
  for (const auto& key : kept) settings.setDestination("cancelButton", key);
  if (!settings.undecodableProfiles.empty()) std::abort();
  settings.addApplication("com.b");
  settings.removeApplication("com.a");
  (void)settings.encoded();
  return 0;
}
