#pragma once
// Free-text search over applications and their actions: which applications match by name and
// which of their actions match by name or description. All folding and localization happen once
// when the index is built; a search only folds the query and runs substring tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/appactions/AppActionCatalog.h"

namespace corvane {

struct AppActionSearchResult {
  std::string applicationID;
  std::vector<std::string> actionIDs;
  bool matchedApplicationName = false;

  bool operator==(const AppActionSearchResult&) const = default;
};

class AppActionSearchIndex {
 public:
  // (localization key, default text) → text to show; called only while the index is built.
  using Localize = std::function<std::string(const std::string& key, const std::string& defaultText)>;

  // Takes each application's actions as given: pass resolved applications to find the actions
  // of action sets. Texts are folded under `currentLocale`, the user's locale.
  AppActionSearchIndex(const std::vector<AppActionApplication>& applications, const Localize& localize,
                       std::string currentLocale);

  // Results in application order, action ids in action order; an empty query finds nothing.
  std::vector<AppActionSearchResult> search(std::string_view query) const;

 private:
  struct ActionEntry {
    std::string id;
    std::string searchText;
  };
  struct ApplicationEntry {
    std::string id;
    std::string searchText;
    std::vector<std::string> actionIDs;
    std::vector<ActionEntry> actions;
  };

  std::string normalized(std::string_view text) const;

  std::string locale_;
  std::vector<ApplicationEntry> applications_;
};

}  // namespace corvane
