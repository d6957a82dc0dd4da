#pragma once
// Where the cursor and cursor-snapping settings live: a user-defaults store of their own
// (`openCursorDefaults`), the per-application rule list and the assembled snapping settings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.h"
#include "core/input/CursorSnapping.h"

namespace corvane::platform {
class UserDefaults;
class UserDefaultsService;
}  // namespace corvane::platform

namespace corvane {

namespace CursorDefaultsKeys {
inline constexpr const char* snapApplications = "cursor.snapApplications";
inline constexpr const char* snapSettingsByApplication = "cursor.snapSettingsByApplication";
inline constexpr const char* snapDestinationsByApplication = "cursor.snapDestinationsByApplication";
inline constexpr const char* snapDestination = "cursor.snapDestination";
inline constexpr const char* snapInstant = "cursor.snapInstant";
inline constexpr const char* snapReturn = "cursor.snapReturn";
inline constexpr const char* snapRule = "cursor.snapRule";
// Copied from the earlier stores when absent, in this order.
inline constexpr const char* copiedKeys[] = {
    "cursor.speedEnabled",       "cursor.disableSpeed",
    "cursor.acceleration",       "cursor.sensitivity",
    "cursor.didMigrateLegacyDefaults", "cursor.settingsByDevice",
    "cursor.hardwareDPIByDevice", "cursor.snapRule",
    "cursor.snapDestination",    "cursor.snapDestinationsByApplication",
    "cursor.snapSettingsByApplication", "cursor.snapInstant",
    "cursor.snapReturn",         "cursor.snapApplications",
    "cursor.debugMotionLogging",
};
}  // namespace CursorDefaultsKeys

// One application with its own snapping rule. Its identity is the bundle identifier.
struct CursorApplicationRule {
  std::string bundleIdentifier;
  std::string name;
  std::string path;
  bool isEnabled = true;

  const std::string& id() const { return bundleIdentifier; }
  static CursorApplicationRule fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const CursorApplicationRule&) const = default;
  auto operator<=>(const CursorApplicationRule&) const = default;
};

// Where the store comes from: its own suite and the earlier stores it is seeded from.
struct CursorDefaultsOrigin {
  // The suite of the store (the program's identifier, which is the standard defaults here).
  std::string applicationIdentifier;
  // The former edition's defaults domain; none when there is no former edition to read.
  std::optional<std::string> formerEditionIdentifier;
  // The sandboxed edition copies nothing.
  bool sandboxedEdition = false;
};

// The store of the cursor settings: the suite of the application identifier, or the standard
// defaults when that suite cannot be opened. Every key of `CursorDefaultsKeys::copiedKeys` that
// it lacks is copied, unchanged, from the former edition's domain, else from the standard
// defaults; a present key is never overwritten, so running it again fills only absent keys.
// The owner opens it once and keeps the reference.
platform::UserDefaults& openCursorDefaults(platform::UserDefaultsService& service, const CursorDefaultsOrigin& origin);

// The stored rules in stored order, read rule by rule: a rule that does not decode is left out
// (and kept in the store); an empty list when absent or not an array.
std::vector<CursorApplicationRule> loadCursorSnapApplications(const platform::UserDefaults& defaults);
// Writes the rules (an empty list as an empty array), followed by the stored rules that could
// not be read, unchanged; nothing when they cannot be encoded.
void saveCursorSnapApplications(const std::vector<CursorApplicationRule>& rules, platform::UserDefaults& defaults);
// The snapping settings assembled from every stored form.
CursorSnappingSettings loadCursorSnappingSettings(const platform::UserDefaults& defaults);

// Stores a per-device table ("cursor.settingsByDevice", "cursor.hardwareDPIByDevice": data
// holding one JSON object) under `key`. A stored value that is no such table (another kind of
// value, data that is not JSON or not an object) is first copied unchanged to the first free
// key of "<key>.unreadable", "<key>.unreadable-2", …, so a save never writes less than was
// stored. Answers the key it was kept under, if any.
std::optional<std::string> saveCursorDeviceTable(platform::UserDefaults& defaults, const std::string& key,
                                                 std::vector<uint8_t> bytes);

}  // namespace corvane
