#pragma once
// The user's own record of other applications and their menu actions: found by scanning an
// application's menu bar, or typed in by hand. Stored as "DiscoveredAppActions.json"
// (DiscoveredAppActionsFile).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ShortcutSpec.h"
#include "core/foundation/Date.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class DiscoveredAppActionSource { scanned, manual };

template <>
struct EnumTraits<DiscoveredAppActionSource> {
  static constexpr std::string_view typeName = "DiscoveredAppActionSource";
  static constexpr std::array table{std::pair{DiscoveredAppActionSource::scanned, std::string_view("scanned")},
                                    std::pair{DiscoveredAppActionSource::manual, std::string_view("manual")}};
};

struct DiscoveredAppAction {
  std::string id;
  std::string name;
  std::vector<std::string> menuPath;
  ShortcutSpec shortcut;
  DiscoveredAppActionSource source = DiscoveredAppActionSource::scanned;

  // The identity of a scanned action by its place in the menus: the normalized menu path and
  // title joined with U+001F; none for a manual action or when a component is blank.
  std::optional<std::string> exactGroupingKey() const;

  static DiscoveredAppAction fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const DiscoveredAppAction&) const = default;
};

struct DiscoveredApplicationActions {
  std::string id;
  std::string name;
  std::string bundleIdentifier;
  std::string path;
  std::optional<std::string> version;
  std::string categoryID;
  std::optional<Date> lastScannedAt;
  std::vector<DiscoveredAppAction> actions;

  static DiscoveredApplicationActions fromJson(const JsonIn& in);
  // Throws EncodingError for a scan date that has no whole-second ISO 8601 form.
  Json toJson() const;
  bool operator==(const DiscoveredApplicationActions&) const = default;
};

struct DiscoveredAppActionsLibrary {
  static constexpr int64_t currentSchemaVersion = 1;

  int64_t schemaVersion = currentSchemaVersion;
  std::vector<DiscoveredApplicationActions> applications;

  static DiscoveredAppActionsLibrary fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const DiscoveredAppActionsLibrary&) const = default;
};

// The grouping key of a menu location: each component normalized (folded under "en_US_POSIX",
// trimmed, white space collapsed); none when any component is empty. Shared with catalog actions.
std::optional<std::string> menuGroupingKey(const std::vector<std::string>& menuPath, const std::string& name);

}  // namespace corvane
