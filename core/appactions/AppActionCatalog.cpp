#include "core/appactions/AppActionCatalog.h"

#include <map>
#include <set>

#include "core/foundation/MenuText.h"
#include "core/foundation/Text.h"

namespace corvane {

// ----- definitions and their parts -----

std::optional<std::string> AppActionDefinition::exactGroupingKey() const {
  if (source != DiscoveredAppActionSource::scanned || !menuPath) return std::nullopt;
  return menuGroupingKey(*menuPath, name);
}

AppActionDefinition AppActionDefinition::fromJson(const JsonIn& in) {
  AppActionDefinition d;
  d.id = in.required<std::string>("id");
  d.nameKey = in.required<std::string>("nameKey");
  d.name = in.required<std::string>("name");
  d.icon = in.required<std::string>("icon");
  d.descriptionKey = in.optional<std::string>("descriptionKey");
  d.description = in.optional<std::string>("description");
  d.category = in.optional<std::string>("category");
  d.menuPath = in.optional<std::vector<std::string>>("menuPath");
  d.source = in.optional<DiscoveredAppActionSource>("source");
  d.shortcut = in.required<ShortcutSpec>("shortcut");
  return d;
}

Json AppActionDefinition::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["nameKey"] = nameKey;
  o["name"] = name;
  o["icon"] = icon;
  putOptional(o, "descriptionKey", descriptionKey);
  putOptional(o, "description", description);
  putOptional(o, "category", category);
  putOptional(o, "menuPath", menuPath);
  putOptional(o, "source", source);
  o["shortcut"] = shortcut.toJson();
  return o;
}

AppActionCategory AppActionCategory::fromJson(const JsonIn& in) {
  AppActionCategory c;
  c.id = in.required<std::string>("id");
  c.nameKey = in.required<std::string>("nameKey");
  c.name = in.required<std::string>("name");
  c.icon = in.required<std::string>("icon");
  c.sortOrder = in.required<int64_t>("sortOrder");
  return c;
}

Json AppActionCategory::toJson() const {
  return Json{{"id", id}, {"nameKey", nameKey}, {"name", name}, {"icon", icon}, {"sortOrder", sortOrder}};
}

AppActionSet AppActionSet::fromJson(const JsonIn& in) {
  AppActionSet s;
  s.id = in.required<std::string>("id");
  s.actions = in.required<std::vector<AppActionDefinition>>("actions");
  return s;
}

Json AppActionSet::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["actions"] = corvane::toJson(actions);
  return o;
}

// ----- applications -----

AppShortcutAction AppActionApplication::shortcutAction(const AppActionDefinition& definition) const {
  AppShortcutAction a;
  a.appIdentifier = id;
  a.appNameKey = nameKey;
  a.appName = name;
  a.appIcon = icon;
  a.bundleIdentifiers = bundleIdentifiers;
  a.actionIdentifier = definition.id;
  a.actionNameKey = definition.nameKey;
  a.actionName = definition.name;
  a.actionIcon = definition.icon;
  a.actionDescription = definition.description;
  a.category = definition.category ? definition.category : categoryID;
  a.shortcut = definition.shortcut;
  return a;
}

AppActionApplication AppActionApplication::fromJson(const JsonIn& in) {
  AppActionApplication a;
  a.id = in.required<std::string>("id");
  a.nameKey = in.value<std::string>("nameKey", "");
  a.name = in.required<std::string>("name");
  a.icon = in.value<std::string>("icon", std::string(defaultIcon));
  a.categoryID = in.optional<std::string>("categoryID");
  a.bundleIdentifiers = in.value<std::vector<std::string>>("bundleIdentifiers", {});
  a.actionSetIDs = in.value<std::vector<std::string>>("actionSetIDs", {});
  a.actions = in.value<std::vector<AppActionDefinition>>("actions", {});
  return a;
}

Json AppActionApplication::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["nameKey"] = nameKey;
  o["name"] = name;
  o["icon"] = icon;
  putOptional(o, "categoryID", categoryID);
  o["bundleIdentifiers"] = corvane::toJson(bundleIdentifiers);
  o["actionSetIDs"] = corvane::toJson(actionSetIDs);
  o["actions"] = corvane::toJson(actions);
  return o;
}

// ----- catalog -----

void upsertAction(const AppActionDefinition& action, std::vector<AppActionDefinition>& into) {
  for (auto& entry : into) {
    if (entry.id == action.id || menutext::equalIgnoringCase(entry.name, action.name)) {
      entry = action;
      return;
    }
  }
  into.push_back(action);
}

std::string categorySlug(std::string_view text, std::string_view locale) {
  return menutext::dashed(text::folded(text, text::FoldOptions{true, true, false}, locale), true);
}

std::vector<AppActionApplication> AppActionCatalog::resolvedApplications() const {
  std::map<std::string_view, const AppActionSet*> setsByID;
  for (const auto& set : actionSets) setsByID.emplace(set.id, &set);  // the first of an id wins

  std::vector<AppActionApplication> resolved;
  resolved.reserve(applications.size());
  for (const auto& application : applications) {
    std::vector<AppActionDefinition> actions;
    for (const auto& setID : application.actionSetIDs) {
      auto found = setsByID.find(setID);
      if (found == setsByID.end()) continue;
      for (const auto& action : found->second->actions) upsertAction(action, actions);
    }
    for (const auto& action : application.actions) upsertAction(action, actions);
    AppActionApplication r = application;
    r.actions = std::move(actions);
    resolved.push_back(std::move(r));
  }
  return resolved;
}

namespace {

// Schema 1 had no categories: derive them from the first free category name of each
// application's own actions.
void upgradeFromSchema1(AppActionCatalog& catalog, std::string_view locale) {
  auto firstCategory = [](const AppActionApplication& application) -> const std::string* {
    for (const auto& action : application.actions) {
      if (action.category) return &*action.category;
    }
    return nullptr;
  };
  std::set<std::string> used;
  for (const auto& application : catalog.applications) {
    const std::string* name = firstCategory(application);
    if (name == nullptr) continue;
    std::string slug = categorySlug(*name, locale);
    if (slug.empty() || !used.insert(slug).second) continue;
    catalog.categories.push_back(AppActionCategory{slug, "", *name, "square.grid.2x2",
                                                   static_cast<int64_t>(catalog.categories.size())});
  }
  for (auto& application : catalog.applications) {
    if (application.categoryID) continue;
    if (const std::string* name = firstCategory(application)) application.categoryID = categorySlug(*name, locale);
  }
}

}  // namespace

AppActionCatalog AppActionCatalog::fromJson(const JsonIn& in, std::string_view currentLocale) {
  AppActionCatalog c;
  c.schemaVersion = in.value<int64_t>("schemaVersion", 1);
  c.categories = in.value<std::vector<AppActionCategory>>("categories", {});
  c.actionSets = in.value<std::vector<AppActionSet>>("actionSets", {});
  c.applications = in.value<std::vector<AppActionApplication>>("applications", {});
  if (c.schemaVersion == 1 && c.categories.empty()) upgradeFromSchema1(c, currentLocale);
  return c;
}

AppActionCatalog AppActionCatalog::decode(std::string_view text, std::string_view currentLocale) {
  Json json;
  try {
    json = parseJson(text);
  } catch (const Json::exception& e) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, "", std::string("The given data was not valid JSON. ") + e.what());
  }
  return fromJson(JsonIn(json), currentLocale);
}

Json AppActionCatalog::toJson() const {
  Json o = Json::object();
  o["schemaVersion"] = schemaVersion;
  o["categories"] = corvane::toJson(categories);
  o["actionSets"] = corvane::toJson(actionSets);
  o["applications"] = corvane::toJson(applications);
  return o;
}

AppActionCatalog AppActionCatalog::official(const std::optional<std::string>& resourceText,
                                            std::string_view currentLocale) {
  if (!resourceText) return empty();
  try {
    AppActionCatalog catalog = decode(*resourceText, currentLocale);
    if (!catalog.validationIssues().empty()) return empty();
    return catalog;
  } catch (const DecodingError&) {
    return empty();
  }
}

}  // namespace corvane
