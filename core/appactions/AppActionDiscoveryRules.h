#pragma once
// Turns the raw keyboard-equivalent readings of other applications' menu items into shortcuts
// the program can post and show, cleans a whole scan, and names and categorises applications.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ShortcutSpec.h"

namespace corvane {

// The raw reading of one menu item.
struct AppMenuShortcutCandidate {
  std::string title;
  std::vector<std::string> menuPath;
  std::optional<std::string> commandCharacter;
  std::optional<int64_t> virtualKey;
  std::optional<int64_t> glyph;
  uint32_t modifierMask = 0;

  bool operator==(const AppMenuShortcutCandidate&) const = default;
};

// One usable menu shortcut; never a system-defined key.
struct ResolvedAppMenuShortcut {
  std::string title;
  std::vector<std::string> menuPath;
  ShortcutSpec shortcut;

  bool operator==(const ResolvedAppMenuShortcut&) const = default;
};

struct AppActionDiscoveryRules {
  AppActionDiscoveryRules() = delete;

  // Bits of the menu item's modifier attribute.
  static constexpr uint32_t modifierShift = 1;
  static constexpr uint32_t modifierOption = 2;
  static constexpr uint32_t modifierControl = 4;
  static constexpr uint32_t modifierNoCommand = 8;

  // Category ids this system stores for applications.
  static constexpr std::string_view browserCategoryID = "browser";
  static constexpr std::string_view developmentCategoryID = "development";
  static constexpr std::string_view creativeCategoryID = "creative";
  static constexpr std::string_view mediaCategoryID = "media";
  static constexpr std::string_view documentsCategoryID = "documents";
  static constexpr std::string_view otherCategoryID = "other";

  static std::optional<ResolvedAppMenuShortcut> resolve(const AppMenuShortcutCandidate& candidate);
  // Resolves a scan in order and drops items that resolve to nothing or repeat an earlier item
  // (same normalized menu path and title, same key and modifiers).
  static std::vector<ResolvedAppMenuShortcut> sanitized(const std::vector<AppMenuShortcutCandidate>& candidates);

  // From the application's declared category type ("public.app-category.developer-tools").
  static std::string categoryID(const std::optional<std::string>& categoryType,
                                const std::optional<std::string>& bundleIdentifier);
  static std::string correctedCategoryID(const std::string& categoryID, const std::string& bundleIdentifier);

  // "com.example.App" → "com-example-app".
  static std::string slug(std::string_view text);
  static std::string normalizedComponent(std::string_view text);
};

}  // namespace corvane
