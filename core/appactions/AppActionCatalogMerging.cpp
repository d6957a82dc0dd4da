// Validation and merging of catalogs (declared in AppActionCatalog.h).

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/appactions/AppActionCatalog.h"
#include "core/foundation/MenuText.h"

namespace corvane {
namespace {

void validateActions(const std::string& prefix, const std::vector<AppActionDefinition>& actions,
                     std::vector<std::string>& issues) {
  std::set<std::string> seen;
  for (const auto& action : actions) {
    if (action.id.empty() || !seen.insert(action.id).second) {
      issues.push_back(prefix + " has invalid or duplicate action id " + action.id);
    }
    if (action.name.empty() || action.shortcut.display.empty()) {
      issues.push_back(prefix + " action " + action.id + " is incomplete");
    }
  }
}

// Replaces in place the first entry with the same id, or appends.
template <class T>
void replaceOrAppendByID(std::vector<T>& list, const T& item) {
  for (auto& entry : list) {
    if (entry.id == item.id) {
      entry = item;
      return;
    }
  }
  list.push_back(item);
}

}  // namespace

std::vector<std::string> AppActionCatalog::validationIssues() const {
  std::vector<std::string> issues;
  if (schemaVersion != 1 && schemaVersion != 2) {
    issues.push_back("unsupported schema version " + std::to_string(schemaVersion));
  }

  std::set<std::string> categoryIDs;
  for (const auto& category : categories) {
    if (category.id.empty() || !categoryIDs.insert(category.id).second) {
      issues.push_back("invalid or duplicate category id " + category.id);
    }
    if (category.name.empty()) issues.push_back("category " + category.id + " has no display name");
  }

  std::set<std::string> setIDs;
  for (const auto& set : actionSets) {
    if (set.id.empty() || !setIDs.insert(set.id).second) {
      issues.push_back("invalid or duplicate action set id " + set.id);
    }
    validateActions("action set " + set.id, set.actions, issues);
  }

  if (applications.empty()) issues.push_back("catalog has no applications");

  const std::vector<AppActionApplication> resolved = resolvedApplications();
  std::map<std::string_view, const AppActionApplication*> resolvedByID;
  for (const auto& application : resolved) resolvedByID.emplace(application.id, &application);

  std::set<std::string> applicationIDs;
  for (const auto& application : applications) {
    const std::string prefix = "application " + application.id;
    if (application.id.empty() || !applicationIDs.insert(application.id).second) {
      issues.push_back("invalid or duplicate application id " + application.id);
    }
    if (application.name.empty()) issues.push_back(prefix + " has no display name");
    if (application.categoryID && !application.categoryID->empty() &&
        !categoryIDs.contains(*application.categoryID)) {
      issues.push_back(prefix + " references missing category " + *application.categoryID);
    }
    std::set<std::string> listed;
    for (const auto& setID : application.actionSetIDs) {
      if (listed.insert(setID).second) {
        if (!setIDs.contains(setID)) issues.push_back(prefix + " references missing action set " + setID);
      } else {
        issues.push_back(prefix + " repeats action set " + setID);
      }
    }
    if (resolvedByID.at(application.id)->actions.empty()) issues.push_back(prefix + " has no actions");
    validateActions(prefix, application.actions, issues);
  }
  return issues;
}

AppActionCatalog AppActionCatalog::merging(const AppActionCatalog& overlay) const {
  AppActionCatalog result;
  result.schemaVersion = currentSchemaVersion;
  result.categories = categories;
  for (const auto& category : overlay.categories) replaceOrAppendByID(result.categories, category);
  result.actionSets = actionSets;
  for (const auto& set : overlay.actionSets) replaceOrAppendByID(result.actionSets, set);

  result.applications = applications;
  for (const auto& incoming : overlay.applications) {
    auto entry = std::find_if(result.applications.begin(), result.applications.end(), [&](const auto& a) {
      return a.id == incoming.id || menutext::equalIgnoringCase(a.name, incoming.name);
    });
    if (entry == result.applications.end()) {
      result.applications.push_back(incoming);
      continue;
    }
    // The entry keeps its id, so mappings that name it keep working.
    if (!incoming.nameKey.empty()) entry->nameKey = incoming.nameKey;
    if (!incoming.name.empty()) entry->name = incoming.name;
    if (!(incoming.icon == AppActionApplication::defaultIcon && !entry->icon.empty())) entry->icon = incoming.icon;
    if (incoming.categoryID) entry->categoryID = incoming.categoryID;

    std::set<std::string> bundles(entry->bundleIdentifiers.begin(), entry->bundleIdentifiers.end());
    bundles.insert(incoming.bundleIdentifiers.begin(), incoming.bundleIdentifiers.end());
    entry->bundleIdentifiers.assign(bundles.begin(), bundles.end());  // byte order is code-point order in UTF-8

    std::vector<std::string> setIDs;
    std::set<std::string> seenSetIDs;
    for (const std::vector<std::string>* list : {&std::as_const(entry->actionSetIDs), &incoming.actionSetIDs}) {
      for (const auto& setID : *list) {
        if (seenSetIDs.insert(setID).second) setIDs.push_back(setID);
      }
    }
    entry->actionSetIDs = std::move(setIDs);
    for (const auto& action : incoming.actions) upsertAction(action, entry->actions);
  }
  return result;
}

}  // namespace corvane
