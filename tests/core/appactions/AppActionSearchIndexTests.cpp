#include <gtest/gtest.h>

#include "core/appactions/AppActionSearchIndex.h"

namespace corvane {
namespace {

AppActionDefinition act(std::string id, std::string name, std::optional<std::string> description = {}) {
  AppActionDefinition d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.description = std::move(description);
  d.shortcut = ShortcutSpec(1, ModifierSet::command, "\u2318S");
  return d;
}

AppActionApplication app(std::string id, std::string name, std::vector<AppActionDefinition> actions) {
  AppActionApplication a;
  a.id = std::move(id);
  a.name = std::move(name);
  a.actions = std::move(actions);
  return a;
}

const AppActionSearchIndex::Localize kDefaults = [](const std::string&, const std::string& text) { return text; };

TEST(AppActionSearchIndex, MatchesApplicationsThenActionsInOrder) {
  const std::vector<AppActionApplication> apps = {
      app("writer", "Writer", {act("resume", "R\u00E9sum\u00E9"), act("save-as", "Save As\u2026"),
                               act("save-copy", "Save (as copy)"), act("export", "Export", "PDF file")}),
      app("saver", "Screen Saver", {act("start", "Start")}),
      app("empty", "Empty", {}),
  };
  const AppActionSearchIndex index(apps, kDefaults, "en_US");
  using R = AppActionSearchResult;
  EXPECT_EQ(index.search("RESUME"), (std::vector<R>{{"writer", {"resume"}, false}}));
  EXPECT_EQ(index.search("\uFF32\uFF45\uFF53\uFF55\uFF4D\uFF45"), (std::vector<R>{{"writer", {"resume"}, false}}));
  EXPECT_EQ(index.search(" save as "), (std::vector<R>{{"writer", {"save-as"}, false}}));
  EXPECT_EQ(index.search("save  as"), std::vector<R>{});
  EXPECT_EQ(index.search("export pdf"), (std::vector<R>{{"writer", {"export"}, false}}));
  EXPECT_EQ(index.search("sav"), (std::vector<R>{{"writer", {"save-as", "save-copy"}, false},
                                                 {"saver", {"start"}, true}}));
  EXPECT_EQ(index.search("WRITER"), (std::vector<R>{{"writer", {"resume", "save-as", "save-copy", "export"}, true}}));
  EXPECT_EQ(index.search(""), std::vector<R>{});
  EXPECT_EQ(index.search(" \n "), std::vector<R>{});
  EXPECT_EQ(AppActionSearchIndex({}, kDefaults, "en_US").search("save"), std::vector<R>{});
}

TEST(AppActionSearchIndex, LocalizesOnceAndSearchesOnlyWhatItWasGiven) {
  AppActionDefinition copy = act("copy", "Copy");
  copy.nameKey = "action.copy";
  copy.descriptionKey = "action.copy.description";
  AppActionCatalog catalog;
  catalog.actionSets = {AppActionSet{"edit", {act("paste", "Paste")}}};
  auto editor = app("editor", "Editor", {copy});
  editor.nameKey = "app.editor";
  editor.actionSetIDs = {"edit"};
  catalog.applications = {editor};

  std::vector<std::string> keys;
  const AppActionSearchIndex::Localize german = [&](const std::string& key, const std::string& text) {
    keys.push_back(key);
    if (key == "action.copy") return std::string("Kopieren");
    if (key == "action.copy.description") return std::string("In die Zwischenablage");
    if (key == "app.editor") return std::string("Bearbeiter");
    return text;
  };
  const AppActionSearchIndex unresolved(catalog.applications, german, "de_DE");
  EXPECT_EQ(keys, (std::vector<std::string>{"app.editor", "action.copy", "action.copy.description"}));
  const size_t calls = keys.size();
  EXPECT_EQ(unresolved.search("zwischenablage").size(), 1u);
  EXPECT_EQ(unresolved.search("bearbeiter").at(0).matchedApplicationName, true);
  EXPECT_TRUE(unresolved.search("paste").empty());
  EXPECT_EQ(keys.size(), calls);

  const AppActionSearchIndex resolved(catalog.resolvedApplications(), german, "de_DE");
  EXPECT_EQ(resolved.search("paste"), (std::vector<AppActionSearchResult>{{"editor", {"paste"}, false}}));
  EXPECT_EQ(keys[calls + 1], "");  // the set action's empty key is passed as it stands
}

}  // namespace
}  // namespace corvane
