#pragma once
// Translation between the discovered library and the catalog vocabulary: the catalog built from
// the library, the catalog definition of one discovered action, the applications the user added,
// and the mapping payload of a chosen action with its variants in other applications.
// The provider owns the library and the catalogs and calls these with them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/appactions/AppActionCatalog.h"
#include "core/appactions/DiscoveredAppActions.h"
#include "core/config/AppShortcutAction.h"

namespace corvane {

// What locating an application's bundle asks of the system.
struct ApplicationLocator {
  std::function<bool(const std::string& path)> fileExists;
  // The workspace's application for a bundle identifier, as a file-system path.
  std::function<std::optional<std::string>(const std::string& bundleIdentifier)> applicationPath;
};

struct AppActionProjection {
  AppActionProjection() = delete;

  static AppActionCatalog discoveredCatalog(const DiscoveredAppActionsLibrary& library,
                                            const AppActionCatalog& official);

  // A discovered action in catalog terms, borrowing the identity, name key and icon of the
  // matching official action (same normalized name, or for a scanned action the same shortcut).
  static AppActionDefinition catalogDefinition(const DiscoveredAppAction& action,
                                               const std::optional<AppActionApplication>& officialApplication);

  static std::string fallbackSymbolName(std::string_view actionName);

  // The path of the application's bundle: a library entry's recorded path while it exists,
  // else the workspace's application for one of its bundle identifiers.
  static std::optional<std::string> applicationURL(const AppActionApplication& application,
                                                   const DiscoveredAppActionsLibrary& library,
                                                   const ApplicationLocator& locator);

  // The applications the user added, as they appear in the merged catalog, each once.
  static std::vector<AppActionApplication> addedApplications(const DiscoveredAppActionsLibrary& library,
                                                             const AppActionCatalog& catalog,
                                                             const ApplicationLocator& locator);

  // The mapping payload of `definition` chosen in `application`, variants always present.
  static AppShortcutAction makeShortcutAction(const AppActionDefinition& definition,
                                              const AppActionApplication& application,
                                              const AppActionCatalog& catalog, const AppActionCatalog& officialCatalog);

  // The same action in every application that offers it, each with its own shortcut.
  static std::vector<AppShortcutVariant> variants(const AppActionDefinition& definition,
                                                  const AppActionApplication& application,
                                                  const AppActionCatalog& catalog,
                                                  const AppActionCatalog& officialCatalog);

  // An application matches an id exactly or one of the bundle identifiers ignoring case.
  static bool matches(const AppActionApplication& application, std::string_view id,
                      const std::vector<std::string>& bundleIdentifiers);
};

}  // namespace corvane
