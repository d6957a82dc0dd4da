#include "core/appactions/AppActionProjection.h"

#include <algorithm>
#include <set>

#include "core/appactions/AppActionCurationRules.h"
#include "core/appactions/AppActionDiscoveryRules.h"

namespace corvane {
namespace {

bool anyBundleMatches(const std::vector<std::string>& identifiers, std::string_view bundleIdentifier) {
  return std::any_of(identifiers.begin(), identifiers.end(),
                     [&](const std::string& id) { return bundleIdentifiersEqual(id, bundleIdentifier); });
}

// The first application that a library entry stands for.
const AppActionApplication* applicationFor(const DiscoveredApplicationActions& entry,
                                           const std::vector<AppActionApplication>& applications) {
  for (const auto& application : applications) {
    if (application.id == entry.id || anyBundleMatches(application.bundleIdentifiers, entry.bundleIdentifier)) {
      return &application;
    }
  }
  return nullptr;
}

const AppActionApplication* storedApplication(const AppActionCatalog& catalog, std::string_view id) {
  for (const auto& application : catalog.applications) {
    if (application.id == id) return &application;
  }
  return nullptr;
}

const AppActionSet* storedSet(const AppActionCatalog& catalog, std::string_view id) {
  for (const auto& set : catalog.actionSets) {
    if (set.id == id) return &set;
  }
  return nullptr;
}

}  // namespace

bool AppActionProjection::matches(const AppActionApplication& application, std::string_view id,
                                  const std::vector<std::string>& bundleIdentifiers) {
  if (application.id == id) return true;
  for (const auto& mine : application.bundleIdentifiers) {
    if (anyBundleMatches(bundleIdentifiers, mine)) return true;
  }
  return false;
}

AppActionCatalog AppActionProjection::discoveredCatalog(const DiscoveredAppActionsLibrary& library,
                                                        const AppActionCatalog& official) {
  const std::vector<AppActionApplication> officialApplications = official.resolvedApplications();
  AppActionCatalog catalog;
  catalog.schemaVersion = AppActionCatalog::currentSchemaVersion;
  for (const auto& entry : library.applications) {
    const AppActionApplication* match = applicationFor(entry, officialApplications);
    const std::optional<AppActionApplication> officialApplication =
        match ? std::optional<AppActionApplication>(*match) : std::nullopt;
    const std::string category = AppActionDiscoveryRules::correctedCategoryID(entry.categoryID, entry.bundleIdentifier);

    AppActionApplication application;
    application.id = entry.id;
    application.nameKey = "";
    application.name = entry.name;
    application.icon = std::string(AppActionApplication::defaultIcon);
    application.categoryID = category;
    application.bundleIdentifiers = {entry.bundleIdentifier};
    for (const auto& action : AppActionCurationRules::searchableActions(entry.actions, category)) {
      application.actions.push_back(catalogDefinition(action, officialApplication));
    }
    catalog.applications.push_back(std::move(application));
  }
  return catalog;
}

AppActionDefinition AppActionProjection::catalogDefinition(
    const DiscoveredAppAction& action, const std::optional<AppActionApplication>& officialApplication) {
  const bool scanned = action.source == DiscoveredAppActionSource::scanned;
  const AppActionDefinition* match = nullptr;
  if (officialApplication) {
    const std::string name = AppActionDiscoveryRules::normalizedComponent(action.name);
    for (const auto& candidate : officialApplication->actions) {
      if (AppActionDiscoveryRules::normalizedComponent(candidate.name) == name ||
          (scanned && candidate.shortcut == action.shortcut)) {
        match = &candidate;
        break;
      }
    }
  }

  AppActionDefinition d;
  d.id = scanned && match ? match->id : action.id;
  d.nameKey = match ? match->nameKey : "";
  d.name = action.name;
  d.icon = match ? match->icon : fallbackSymbolName(action.name);
  if (!action.menuPath.empty()) {
    std::string description;
    for (size_t i = 0; i < action.menuPath.size(); ++i) {
      if (i > 0) description += " \u203A ";
      description += action.menuPath[i];
    }
    d.description = std::move(description);
  }
  d.menuPath = action.menuPath;
  d.source = action.source;
  d.shortcut = action.shortcut;
  return d;
}

std::string AppActionProjection::fallbackSymbolName(std::string_view actionName) {
  struct Row {
    std::initializer_list<std::string_view> keywords;
    std::string_view symbol;
  };
  static const Row kRows[] = {
      {{"save", "\u4FDD\u5B58"}, "square.and.arrow.down"},
      {{"copy", "\u590D\u5236"}, "doc.on.doc"},
      {{"paste", "\u7C98\u8D34"}, "clipboard"},
      {{"find", "search", "\u67E5\u627E"}, "magnifyingglass"},
      {{"new", "\u65B0\u5EFA"}, "plus.square"},
      {{"close", "\u5173\u95ED"}, "xmark.square"},
      {{"play", "\u64AD\u653E"}, "playpause"},
  };
  const std::string name = AppActionDiscoveryRules::normalizedComponent(actionName);
  for (const auto& row : kRows) {
    for (auto keyword : row.keywords) {
      if (name.find(keyword) != std::string::npos) return std::string(row.symbol);
    }
  }
  return "bolt.square";
}

std::optional<std::string> AppActionProjection::applicationURL(const AppActionApplication& application,
                                                               const DiscoveredAppActionsLibrary& library,
                                                               const ApplicationLocator& locator) {
  for (const auto& entry : library.applications) {
    if (entry.id != application.id && !anyBundleMatches(application.bundleIdentifiers, entry.bundleIdentifier)) {
      continue;
    }
    if (locator.fileExists && locator.fileExists(entry.path)) return entry.path;
  }
  if (locator.applicationPath) {
    for (const auto& bundleIdentifier : application.bundleIdentifiers) {
      if (auto path = locator.applicationPath(bundleIdentifier)) return path;
    }
  }
  return std::nullopt;
}

std::vector<AppActionApplication> AppActionProjection::addedApplications(const DiscoveredAppActionsLibrary& library,
                                                                         const AppActionCatalog& catalog,
                                                                         const ApplicationLocator& locator) {
  const std::vector<AppActionApplication> resolved = catalog.resolvedApplications();
  std::vector<AppActionApplication> added;
  std::set<std::string> addedIDs;
  for (const auto& entry : library.applications) {
    const AppActionApplication* application = applicationFor(entry, resolved);
    if (application == nullptr || addedIDs.contains(application->id)) continue;
    if (!applicationURL(*application, library, locator)) continue;
    addedIDs.insert(application->id);
    added.push_back(*application);
  }
  return added;
}

AppShortcutAction AppActionProjection::makeShortcutAction(const AppActionDefinition& definition,
                                                          const AppActionApplication& application,
                                                          const AppActionCatalog& catalog,
                                                          const AppActionCatalog& officialCatalog) {
  AppShortcutAction a = application.shortcutAction(definition);
  a.variants = variants(definition, application, catalog, officialCatalog);
  return a;
}

std::vector<AppShortcutVariant> AppActionProjection::variants(const AppActionDefinition& definition,
                                                              const AppActionApplication& application,
                                                              const AppActionCatalog& catalog,
                                                              const AppActionCatalog& officialCatalog) {
  std::vector<std::pair<const AppActionApplication*, const AppActionDefinition*>> pairs;
  const std::vector<AppActionApplication> resolved = catalog.resolvedApplications();
  auto firstActionWithID = [&](const AppActionApplication& r) -> const AppActionDefinition* {
    for (const auto& action : r.actions) {
      if (action.id == definition.id) return &action;
    }
    return nullptr;
  };

  // Applications that share an official action set holding this action.
  std::set<std::string> sharedSets;
  if (const AppActionApplication* official = storedApplication(officialCatalog, application.id)) {
    for (const auto& setID : official->actionSetIDs) {
      const AppActionSet* set = storedSet(officialCatalog, setID);
      if (set && std::any_of(set->actions.begin(), set->actions.end(),
                             [&](const AppActionDefinition& a) { return a.id == definition.id; })) {
        sharedSets.insert(setID);
      }
    }
  }

  const std::optional<std::string> groupingKey = definition.exactGroupingKey();
  if (!sharedSets.empty()) {
    for (const auto& r : resolved) {
      const AppActionApplication* official = storedApplication(officialCatalog, r.id);
      if (official == nullptr ||
          std::none_of(official->actionSetIDs.begin(), official->actionSetIDs.end(),
                       [&](const std::string& id) { return sharedSets.contains(id); })) {
        continue;
      }
      if (const AppActionDefinition* action = firstActionWithID(r)) pairs.emplace_back(&r, action);
    }
  } else if (groupingKey) {
    // Scanned actions at the same menu location in other applications.
    for (const auto& r : resolved) {
      for (const auto& action : r.actions) {
        if (action.exactGroupingKey() == groupingKey) {
          pairs.emplace_back(&r, &action);
          break;
        }
      }
    }
  } else {
    pairs.emplace_back(&application, &definition);
  }

  std::vector<AppShortcutVariant> result;
  for (const auto& [r, action] : pairs) {
    result.push_back(
        AppShortcutVariant{r->id, r->nameKey, r->name, r->icon, r->bundleIdentifiers, action->shortcut});
  }
  return result;
}

}  // namespace corvane
