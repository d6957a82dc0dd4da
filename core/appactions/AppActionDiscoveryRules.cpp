#include "core/appactions/AppActionDiscoveryRules.h"

#include <set>

#include "core/appactions/AppActionCurationRules.h"
#include "core/foundation/MenuText.h"
#include "core/foundation/Text.h"

namespace corvane {
namespace {

struct KeyEntry {
  uint16_t keyCode;
  std::string_view text;
};

// Menu glyph codes of the Accessibility menu attribute.
std::optional<KeyEntry> glyphKey(int64_t glyph) {
  static constexpr uint16_t kFunctionKeyCodes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
  static constexpr std::string_view kFunctionKeyTexts[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                           "F7", "F8", "F9", "F10", "F11", "F12"};
  if (glyph >= 111 && glyph <= 122) {
    const auto i = static_cast<size_t>(glyph - 111);
    return KeyEntry{kFunctionKeyCodes[i], kFunctionKeyTexts[i]};
  }
  struct Row {
    int64_t glyph;
    KeyEntry key;
  };
  static constexpr Row kMenuGlyphKeys[] = {
      {2, {48, "Tab"}},         {3, {48, "Tab"}},       {4, {76, "Enter"}},         {9, {49, "Space"}},
      {10, {117, "\u2326"}},    {11, {36, "\u21A9"}},   {12, {36, "\u21A9"}},       {13, {36, "\u21A9"}},
      {23, {51, "\u232B"}},     {27, {53, "Esc"}},      {98, {116, "Page Up"}},     {100, {123, "\u2190"}},
      {101, {124, "\u2192"}},   {104, {126, "\u2191"}}, {106, {125, "\u2193"}},     {107, {121, "Page Down"}},
  };
  for (const auto& row : kMenuGlyphKeys) {
    if (row.glyph == glyph) return row.key;
  }
  return std::nullopt;
}

// Upper-case command characters on the US keyboard layout; the key text is the character.
std::optional<uint16_t> commandCharacterKeyCode(std::string_view character) {
  struct Row {
    std::string_view character;
    uint16_t keyCode;
  };
  static constexpr Row kCommandCharacterKeys[] = {
      {"A", 0},   {"S", 1},   {"D", 2},   {"F", 3},   {"H", 4},   {"G", 5},   {"Z", 6},   {"X", 7},
      {"C", 8},   {"V", 9},   {"B", 11},  {"Q", 12},  {"W", 13},  {"E", 14},  {"R", 15},  {"Y", 16},
      {"T", 17},  {"O", 31},  {"U", 32},  {"I", 34},  {"P", 35},  {"L", 37},  {"J", 38},  {"K", 40},
      {"N", 45},  {"M", 46},
      {"1", 18},  {"2", 19},  {"3", 20},  {"4", 21},  {"6", 22},  {"5", 23},  {"9", 25},  {"7", 26},
      {"8", 28},  {"0", 29},
      {"=", 24},  {"-", 27},  {"]", 30},  {"[", 33},  {"'", 39},  {";", 41},  {"\\", 42}, {",", 43},
      {"/", 44},  {".", 47},  {"`", 50},
  };
  for (const auto& row : kCommandCharacterKeys) {
    if (row.character == character) return row.keyCode;
  }
  return std::nullopt;
}

std::optional<std::string_view> keyDisplayName(uint16_t keyCode) {
  switch (keyCode) {
    case 36: return "\u21A9";
    case 48: return "Tab";
    case 49: return "Space";
    case 51: return "\u232B";
    case 53: return "Esc";
    case 76: return "Enter";
    case 116: return "Page Up";
    case 117: return "\u2326";
    case 121: return "Page Down";
    case 123: return "\u2190";
    case 124: return "\u2192";
    case 125: return "\u2193";
    case 126: return "\u2191";
    default: return std::nullopt;
  }
}

constexpr uint16_t kSpaceKeyCode = 49;

// Normalized bundle identifier → category, for applications that declare a misleading type.
std::optional<std::string> categoryOverride(std::string_view bundleIdentifier) {
  if (menutext::normalizedComponent(bundleIdentifier) == "com.bytedance.douyin.desktop") {
    return std::string(AppActionDiscoveryRules::mediaCategoryID);
  }
  return std::nullopt;
}

}  // namespace

std::string AppActionDiscoveryRules::normalizedComponent(std::string_view text) {
  return menutext::normalizedComponent(text);
}

std::string AppActionDiscoveryRules::slug(std::string_view text) {
  return menutext::dashed(menutext::normalizedComponent(text), false);
}

std::optional<ResolvedAppMenuShortcut> AppActionDiscoveryRules::resolve(const AppMenuShortcutCandidate& candidate) {
  const std::string title = text::trimmed(candidate.title);
  if (title.empty()) return std::nullopt;

  const std::optional<KeyEntry> fromGlyph = candidate.glyph ? glyphKey(*candidate.glyph) : std::nullopt;

  std::optional<KeyEntry> fromCharacter;
  std::string upperCharacter;
  if (candidate.commandCharacter) {
    if (*candidate.commandCharacter == " ") {
      fromCharacter = KeyEntry{kSpaceKeyCode, "Space"};
    } else {
      upperCharacter = text::uppercased(text::trimmed(*candidate.commandCharacter));
      if (auto code = commandCharacterKeyCode(upperCharacter)) fromCharacter = KeyEntry{*code, upperCharacter};
    }
  }

  uint16_t keyCode = 0;
  if (candidate.virtualKey && *candidate.virtualKey >= 0 && *candidate.virtualKey <= 65535) {
    keyCode = static_cast<uint16_t>(*candidate.virtualKey);
  } else if (fromGlyph) {
    keyCode = fromGlyph->keyCode;
  } else if (fromCharacter) {
    keyCode = fromCharacter->keyCode;
  } else {
    return std::nullopt;
  }

  const uint32_t mask = candidate.modifierMask;
  ModifierSet modifiers;
  if (mask & modifierNoCommand) {
    if (mask & modifierShift) modifiers = ModifierSet::shift;
  } else {
    modifiers = (mask & modifierShift) ? ModifierSet::command | ModifierSet::shift : ModifierSet::command;
  }
  if (mask & modifierOption) modifiers.insert(ModifierSet::option);
  if (mask & modifierControl) modifiers.insert(ModifierSet::control);

  std::string keyText;
  if (fromGlyph) {
    keyText = fromGlyph->text;
  } else if (fromCharacter) {
    keyText = fromCharacter->text;  // upperCharacter is alive here
  } else if (candidate.commandCharacter) {
    keyText = text::uppercased(*candidate.commandCharacter);
  } else if (auto name = keyDisplayName(keyCode)) {
    keyText = *name;
  } else {
    keyText = "Key " + std::to_string(keyCode);
  }

  ShortcutSpec shortcut(keyCode, modifiers, modifiers.symbols() + keyText);
  std::vector<std::string> menuPath;
  for (const auto& entry : candidate.menuPath) {
    std::string trimmedEntry = text::trimmed(entry);
    if (!trimmedEntry.empty()) menuPath.push_back(std::move(trimmedEntry));
  }
  std::string stable = AppActionCurationRules::stableTitle(title, shortcut);
  if (!AppActionCurationRules::isSearchable(stable, menuPath, shortcut)) return std::nullopt;
  return ResolvedAppMenuShortcut{std::move(stable), std::move(menuPath), std::move(shortcut)};
}

std::vector<ResolvedAppMenuShortcut> AppActionDiscoveryRules::sanitized(
    const std::vector<AppMenuShortcutCandidate>& candidates) {
  std::vector<ResolvedAppMenuShortcut> result;
  std::set<std::string> seen;
  for (const auto& candidate : candidates) {
    auto resolved = resolve(candidate);
    if (!resolved) continue;
    std::string key;
    for (const auto& entry : resolved->menuPath) key += normalizedComponent(entry) + '\x1F';
    key += normalizedComponent(resolved->title) + '\x1F' + std::to_string(resolved->shortcut.keyCode) + '\x1F' +
           std::to_string(resolved->shortcut.modifiers.rawValue);
    if (seen.insert(std::move(key)).second) result.push_back(std::move(*resolved));
  }
  return result;
}

std::string AppActionDiscoveryRules::categoryID(const std::optional<std::string>& categoryType,
                                                const std::optional<std::string>& bundleIdentifier) {
  if (bundleIdentifier) {
    if (auto overridden = categoryOverride(*bundleIdentifier)) return *overridden;
  }
  const std::string type = text::lowercased(categoryType.value_or(""));
  struct Rule {
    std::string_view word;
    std::string_view category;
  };
  static constexpr Rule kRules[] = {
      {"browser", browserCategoryID},         {"developer", developmentCategoryID},
      {"graphics", creativeCategoryID},       {"video", creativeCategoryID},
      {"music", mediaCategoryID},             {"productivity", documentsCategoryID},
      {"business", documentsCategoryID},      {"word-processing", documentsCategoryID},
      {"spreadsheet", documentsCategoryID},
  };
  for (const auto& rule : kRules) {
    if (type.find(rule.word) != std::string::npos) return std::string(rule.category);
  }
  return std::string(otherCategoryID);
}

std::string AppActionDiscoveryRules::correctedCategoryID(const std::string& categoryID,
                                                         const std::string& bundleIdentifier) {
  return categoryOverride(bundleIdentifier).value_or(categoryID);
}

}  // namespace corvane
