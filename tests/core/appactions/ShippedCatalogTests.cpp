#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/appactions/AppActionCatalog.h"
#include "core/appactions/AppActionDiscoveryRules.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

std::string shippedCatalogText() {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/resources/AppActions.json", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShippedCatalog, ValidatesWithNoIssue) {
  const std::string text = shippedCatalogText();
  ASSERT_FALSE(text.empty());
  const auto catalog = AppActionCatalog::decode(text, "en_US");
  EXPECT_EQ(catalog.schemaVersion, AppActionCatalog::currentSchemaVersion);
  EXPECT_EQ(catalog.validationIssues(), std::vector<std::string>{});
  EXPECT_EQ(AppActionCatalog::official(text, "en_US"), catalog);
}

// Every shortcut's key code is the key its display text names, as a menu scan would read it,
// so the catalog cannot post one key while showing another.
TEST(ShippedCatalog, KeyCodesAgreeWithTheirDisplayText) {
  const auto catalog = AppActionCatalog::decode(shippedCatalogText(), "en_US");
  const std::map<std::string, int64_t> namedKeys = {{"Space", 49},  {"\u232B", 51}, {"\u2190", 123},
                                                    {"\u2192", 124}, {"\u2193", 125}, {"\u2191", 126}};
  auto check = [&](const AppActionDefinition& action, const std::string& where) {
    const ShortcutSpec& s = action.shortcut;
    const std::string symbols = s.modifiers.symbols();
    ASSERT_TRUE(s.display.starts_with(symbols)) << where << " " << action.id;
    const std::string key = s.display.substr(symbols.size());
    uint32_t mask = 0;
    if (!s.modifiers.contains(ModifierSet::command)) mask |= AppActionDiscoveryRules::modifierNoCommand;
    if (s.modifiers.contains(ModifierSet::shift)) mask |= AppActionDiscoveryRules::modifierShift;
    if (s.modifiers.contains(ModifierSet::option)) mask |= AppActionDiscoveryRules::modifierOption;
    if (s.modifiers.contains(ModifierSet::control)) mask |= AppActionDiscoveryRules::modifierControl;
    AppMenuShortcutCandidate candidate{"Check", {}, {}, {}, {}, mask};
    if (auto named = namedKeys.find(key); named != namedKeys.end()) {
      candidate.virtualKey = named->second;
    } else {
      candidate.commandCharacter = key == "+" ? "=" : key;  // zoom in is shown as "+" on the "=" key
    }
    auto resolved = AppActionDiscoveryRules::resolve(candidate);
    ASSERT_TRUE(resolved) << where << " " << action.id;
    EXPECT_EQ(resolved->shortcut.keyCode, s.keyCode) << where << " " << action.id;
    EXPECT_EQ(resolved->shortcut.modifiers, s.modifiers) << where << " " << action.id;
    EXPECT_FALSE(s.systemDefinedKey) << where << " " << action.id;
  };
  for (const auto& set : catalog.actionSets) {
    for (const auto& action : set.actions) check(action, set.id);
  }
  for (const auto& application : catalog.applications) {
    for (const auto& action : application.actions) check(action, application.id);
  }
}

}  // namespace
}  // namespace corvane
