#pragma once
// What the mapping editor offers of another application's menu actions: undo and redo under a
// stable title, which menu items may be offered at all, and the short list of featured actions.
// The word lists cover English, German, French, Spanish, Italian, Portuguese, Chinese, Japanese
// and Korean menu titles; applications of the category "media" get their own rules.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/appactions/AppActionCatalog.h"
#include "core/appactions/DiscoveredAppActions.h"
#include "core/config/ShortcutSpec.h"

namespace corvane {

struct AppActionCurationRules {
  AppActionCurationRules() = delete;

  static constexpr int automaticFeaturedLimit = 24;

  // Folded under "en_US_POSIX", white space collapsed, runs of anything but letters and numbers
  // turned into one space, trimmed: lower-case words separated by single spaces.
  static std::string searchForm(std::string_view text);

  // Undo and redo items keep one title whatever they would undo ("Undo Typing" → "Undo").
  static std::string stableTitle(const std::string& title, const ShortcutSpec& shortcut);

  static bool isSearchable(const std::string& title, const std::vector<std::string>& menuPath,
                           const ShortcutSpec& shortcut);

  // The filter applied to one application's discovered actions before they enter the catalog.
  static std::vector<DiscoveredAppAction> searchableActions(const std::vector<DiscoveredAppAction>& actions,
                                                            const std::optional<std::string>& categoryID);

  // False for the standard editing commands in a media application.
  static bool isRelevantToCategory(const std::string& title, const ShortcutSpec& shortcut,
                                   const std::optional<std::string>& categoryID);

  // The rank of a scanned action among the automatically featured ones; lower comes first.
  static std::optional<int> featuredRank(const AppActionDefinition& action,
                                         const std::optional<std::string>& categoryID);

  // Manual actions, then official ones, then up to the room left by the official ones of the
  // well-known scanned actions by rank.
  static std::vector<AppActionDefinition> featuredActions(const std::vector<AppActionDefinition>& actions,
                                                          const std::set<std::string>& officialActionIDs,
                                                          const std::optional<std::string>& categoryID,
                                                          int automaticLimit);
};

}  // namespace corvane
