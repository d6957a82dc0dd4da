#pragma once
// The official catalog of other applications' menu actions: categories, shared action sets and
// applications with their actions. The same model carries the catalog built from the discovered
// library; the provider publishes the merge of the two.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/appactions/DiscoveredAppActions.h"
#include "core/config/AppShortcutAction.h"
#include "core/config/ShortcutSpec.h"
#include "core/foundation/Json.h"

namespace corvane {

struct AppActionDefinition {
  std::string id;
  std::string nameKey;
  std::string name;
  std::string icon;
  std::optional<std::string> descriptionKey;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::optional<std::vector<std::string>> menuPath;
  std::optional<DiscoveredAppActionSource> source;
  ShortcutSpec shortcut;

  // The normalized menu location of a scanned action; none for every other action.
  std::optional<std::string> exactGroupingKey() const;

  static AppActionDefinition fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const AppActionDefinition&) const = default;
};

struct AppActionCategory {
  std::string id;
  std::string nameKey;
  std::string name;
  std::string icon;
  int64_t sortOrder = 0;

  static AppActionCategory fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const AppActionCategory&) const = default;
};

// One list of actions that several applications share.
struct AppActionSet {
  std::string id;
  std::vector<AppActionDefinition> actions;

  static AppActionSet fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const AppActionSet&) const = default;
};

struct AppActionApplication {
  static constexpr std::string_view defaultIcon = "app";

  std::string id;
  std::string nameKey;
  std::string name;
  std::string icon{defaultIcon};
  std::optional<std::string> categoryID;
  std::vector<std::string> bundleIdentifiers;
  std::vector<std::string> actionSetIDs;
  std::vector<AppActionDefinition> actions;

  // The mapping payload of one of this application's actions, without variants.
  AppShortcutAction shortcutAction(const AppActionDefinition& definition) const;

  static AppActionApplication fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const AppActionApplication&) const = default;
};

struct AppActionCatalog {
  static constexpr int64_t currentSchemaVersion = 2;

  int64_t schemaVersion = currentSchemaVersion;
  std::vector<AppActionCategory> categories;
  std::vector<AppActionSet> actionSets;
  std::vector<AppActionApplication> applications;

  // Schema 2 and nothing in it: what stands in for a catalog that is missing or unusable.
  static AppActionCatalog empty() { return AppActionCatalog{}; }

  // Applications whose actions include those of their action sets (own actions win).
  std::vector<AppActionApplication> resolvedApplications() const;

  // Every content problem as a sentence, in a fixed order; empty when the catalog is sound.
  std::vector<std::string> validationIssues() const;
  // This catalog with `overlay` laid over it; the overlay wins where both say something.
  AppActionCatalog merging(const AppActionCatalog& overlay) const;

  // Reads a catalog; a schema-1 catalog without categories gets them derived from its actions'
  // free category names, slugged under `currentLocale` (the user's locale, passed in).
  // Throws DecodingError.
  static AppActionCatalog fromJson(const JsonIn& in, std::string_view currentLocale);
  static AppActionCatalog decode(std::string_view text, std::string_view currentLocale);
  Json toJson() const;

  // The official catalog from the bundled resource's text: the empty catalog when the resource
  // (or the bundle) is missing, does not decode or has validation issues.
  static AppActionCatalog official(const std::optional<std::string>& resourceText, std::string_view currentLocale);

  bool operator==(const AppActionCatalog&) const = default;
};

// Puts an action into a list: replaces in place the first entry with the same id, or the same
// name ignoring case; appends when there is none.
void upsertAction(const AppActionDefinition& action, std::vector<AppActionDefinition>& into);

// The id a free category name gets: folded (case and diacritics) under `locale`, letters, marks
// and digits lower-cased, everything else a "-" separator. 'Photo & Video' gives 'photo-video'.
std::string categorySlug(std::string_view text, std::string_view locale);

}  // namespace corvane
