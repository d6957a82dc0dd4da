#include "core/appactions/AppActionSearchIndex.h"

#include "core/foundation/MenuText.h"
#include "core/foundation/Text.h"

namespace corvane {

std::string AppActionSearchIndex::normalized(std::string_view text) const {
  // Inner white space is kept as it is: "save  as" does not find "Save As".
  return text::trimmed(menutext::fullyFolded(text, locale_));
}

AppActionSearchIndex::AppActionSearchIndex(const std::vector<AppActionApplication>& applications,
                                           const Localize& localize, std::string currentLocale)
    : locale_(std::move(currentLocale)) {
  applications_.reserve(applications.size());
  for (const auto& application : applications) {
    ApplicationEntry entry;
    entry.id = application.id;
    entry.searchText = normalized(localize(application.nameKey, application.name) + " " + application.name);
    for (const auto& action : application.actions) {
      const std::string displayName = localize(action.nameKey, action.name);
      const std::string plainDescription = action.description.value_or("");
      const std::string displayDescription =
          action.descriptionKey ? localize(*action.descriptionKey, plainDescription) : plainDescription;
      entry.actionIDs.push_back(action.id);
      entry.actions.push_back(ActionEntry{
          action.id, normalized(displayName + " " + action.name + " " + displayDescription + " " + plainDescription)});
    }
    applications_.push_back(std::move(entry));
  }
}

std::vector<AppActionSearchResult> AppActionSearchIndex::search(std::string_view query) const {
  const std::string q = normalized(query);
  std::vector<AppActionSearchResult> results;
  if (q.empty()) return results;
  for (const auto& application : applications_) {
    if (application.searchText.find(q) != std::string::npos) {
      results.push_back(AppActionSearchResult{application.id, application.actionIDs, true});
      continue;
    }
    AppActionSearchResult result{application.id, {}, false};
    for (const auto& action : application.actions) {
      if (action.searchText.find(q) != std::string::npos) result.actionIDs.push_back(action.id);
    }
    if (!result.actionIDs.empty()) results.push_back(std::move(result));
  }
  return results;
}

}  // namespace corvane
