#include "core/config/AppShortcutAction.h"

#include "core/foundation/MenuText.h"

namespace corvane {

bool bundleIdentifiersEqual(std::string_view a, std::string_view b) { return menutext::equalIgnoringCase(a, b); }

bool AppShortcutVariant::matches(std::string_view bundleIdentifier) const {
  for (const auto& id : bundleIdentifiers) {
    if (bundleIdentifiersEqual(id, bundleIdentifier)) return true;
  }
  return false;
}

AppShortcutVariant AppShortcutVariant::fromJson(const JsonIn& in) {
  AppShortcutVariant v;
  v.appIdentifier = in.required<std::string>("appIdentifier");
  v.appNameKey = in.required<std::string>("appNameKey");
  v.appName = in.required<std::string>("appName");
  v.appIcon = in.required<std::string>("appIcon");
  v.bundleIdentifiers = in.required<std::vector<std::string>>("bundleIdentifiers");
  v.shortcut = in.required<ShortcutSpec>("shortcut");
  return v;
}

Json AppShortcutVariant::toJson() const {
  Json o = Json::object();
  o["appIdentifier"] = appIdentifier;
  o["appNameKey"] = appNameKey;
  o["appName"] = appName;
  o["appIcon"] = appIcon;
  o["bundleIdentifiers"] = corvane::toJson(bundleIdentifiers);
  o["shortcut"] = shortcut.toJson();
  return o;
}

std::optional<ShortcutSpec> AppShortcutAction::resolvedShortcut(
    const std::optional<std::string>& bundleIdentifier) const {
  if (!variants || variants->empty()) return shortcut;
  if (!bundleIdentifier) return std::nullopt;
  for (const auto& variant : *variants) {
    if (variant.matches(*bundleIdentifier)) return variant.shortcut;
  }
  return std::nullopt;
}

AppShortcutAction AppShortcutAction::fromJson(const JsonIn& in) {
  AppShortcutAction a;
  a.appIdentifier = in.required<std::string>("appIdentifier");
  a.appNameKey = in.required<std::string>("appNameKey");
  a.appName = in.required<std::string>("appName");
  a.appIcon = in.required<std::string>("appIcon");
  a.bundleIdentifiers = in.required<std::vector<std::string>>("bundleIdentifiers");
  a.actionIdentifier = in.required<std::string>("actionIdentifier");
  a.actionNameKey = in.required<std::string>("actionNameKey");
  a.actionName = in.required<std::string>("actionName");
  a.actionIcon = in.required<std::string>("actionIcon");
  a.actionDescription = in.optional<std::string>("actionDescription");
  a.category = in.optional<std::string>("category");
  a.shortcut = in.required<ShortcutSpec>("shortcut");
  a.variants = in.optional<std::vector<AppShortcutVariant>>("variants");
  return a;
}

Json AppShortcutAction::toJson() const {
  Json o = Json::object();
  o["appIdentifier"] = appIdentifier;
  o["appNameKey"] = appNameKey;
  o["appName"] = appName;
  o["appIcon"] = appIcon;
  o["bundleIdentifiers"] = corvane::toJson(bundleIdentifiers);
  o["actionIdentifier"] = actionIdentifier;
  o["actionNameKey"] = actionNameKey;
  o["actionName"] = actionName;
  o["actionIcon"] = actionIcon;
  putOptional(o, "actionDescription", actionDescription);
  putOptional(o, "category", category);
  o["shortcut"] = shortcut.toJson();
  putOptional(o, "variants", variants);
  return o;
}

}  // namespace corvane

namespace {

struct Hasher {
  size_t h = 0;
  void mix(size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
  void text(const std::string& s) { mix(std::hash<std::string>{}(s)); }
  void texts(const std::vector<std::string>& list) {
    mix(list.size());
    for (const auto& s : list) text(s);
  }
  void optionalText(const std::optional<std::string>& s) {
    mix(s ? 1 : 0);
    if (s) text(*s);
  }
};

}  // namespace

size_t std::hash<corvane::AppShortcutVariant>::operator()(const corvane::AppShortcutVariant& v) const noexcept {
  Hasher h;
  h.text(v.appIdentifier);
  h.text(v.appNameKey);
  h.text(v.appName);
  h.text(v.appIcon);
  h.texts(v.bundleIdentifiers);
  h.mix(std::hash<corvane::ShortcutSpec>{}(v.shortcut));
  return h.h;
}

size_t std::hash<corvane::AppShortcutAction>::operator()(const corvane::AppShortcutAction& a) const noexcept {
  Hasher h;
  h.text(a.appIdentifier);
  h.text(a.appNameKey);
  h.text(a.appName);
  h.text(a.appIcon);
  h.texts(a.bundleIdentifiers);
  h.text(a.actionIdentifier);
  h.text(a.actionNameKey);
  h.text(a.actionName);
  h.text(a.actionIcon);
  h.optionalText(a.actionDescription);
  h.optionalText(a.category);
  h.mix(std::hash<corvane::ShortcutSpec>{}(a.shortcut));
  h.mix(a.variants ? 1 : 0);
  if (a.variants) {
    h.mix(a.variants->size());
    for (const auto& v : *a.variants) h.mix(std::hash<corvane::AppShortcutVariant>{}(v));
  }
  return h.h;
}
