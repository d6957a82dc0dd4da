#pragma once
// One menu action of another application as a mapping payload: the application, the action and
// its shortcut, with optional variants for the other applications (editions) that offer the
// same action. The executor asks it for the shortcut of the frontmost application.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ShortcutSpec.h"
#include "core/foundation/Json.h"

namespace corvane {

// The shortcut of one action in one edition of an application.
struct AppShortcutVariant {
  std::string appIdentifier;
  std::string appNameKey;
  std::string appName;
  std::string appIcon;
  std::vector<std::string> bundleIdentifiers;
  ShortcutSpec shortcut;

  // One of the bundle identifiers equals the given one ignoring case.
  bool matches(std::string_view bundleIdentifier) const;

  static AppShortcutVariant fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const AppShortcutVariant&) const = default;
};

struct AppShortcutAction {
  std::string appIdentifier;
  std::string appNameKey;
  std::string appName;
  std::string appIcon;
  std::vector<std::string> bundleIdentifiers;
  std::string actionIdentifier;
  std::string actionNameKey;
  std::string actionName;
  std::string actionIcon;
  std::optional<std::string> actionDescription;
  std::optional<std::string> category;
  ShortcutSpec shortcut;
  std::optional<std::vector<AppShortcutVariant>> variants;

  // The shortcut to send to the application with the given bundle identifier. Without variants
  // the action's own shortcut always applies; once variants exist only a matching variant does,
  // so nothing is sent to an application the action does not know.
  std::optional<ShortcutSpec> resolvedShortcut(const std::optional<std::string>& bundleIdentifier) const;

  static AppShortcutAction fromJson(const JsonIn& in);
  Json toJson() const;
  bool operator==(const AppShortcutAction&) const = default;
};

// Bundle identifiers compare ignoring case wherever applications are matched.
bool bundleIdentifiersEqual(std::string_view a, std::string_view b);

}  // namespace corvane

template <>
struct std::hash<corvane::AppShortcutVariant> {
  size_t operator()(const corvane::AppShortcutVariant& v) const noexcept;
};
template <>
struct std::hash<corvane::AppShortcutAction> {
  size_t operator()(const corvane::AppShortcutAction& a) const noexcept;
};
