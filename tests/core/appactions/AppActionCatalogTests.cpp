#include <gtest/gtest.h>

#include "core/appactions/AppActionCatalog.h"

namespace corvane {
namespace {

const ShortcutSpec kCmdC{8, ModifierSet::command, "\u2318C"};
const ShortcutSpec kCmdS{1, ModifierSet::command, "\u2318S"};

AppActionDefinition action(std::string id, std::string name, ShortcutSpec shortcut = kCmdC) {
  return AppActionDefinition{std::move(id), "", std::move(name), "bolt", {}, {}, {}, {}, {}, std::move(shortcut)};
}

AppActionApplication application(std::string id, std::string name, std::vector<AppActionDefinition> actions = {},
                                 std::vector<std::string> sets = {}) {
  AppActionApplication a;
  a.id = std::move(id);
  a.name = std::move(name);
  a.bundleIdentifiers = {"org.example." + a.id};
  a.actionSetIDs = std::move(sets);
  a.actions = std::move(actions);
  return a;
}

AppActionCatalog read(const std::string& text) { return AppActionCatalog::decode(text, "en_US"); }

// ----- format -----

TEST(AppActionCatalogFormat, DefaultsOnReadAndKeysWrittenBack) {
  auto empty = read("{}");
  EXPECT_EQ(empty.schemaVersion, 1);
  EXPECT_TRUE(empty.categories.empty() && empty.actionSets.empty() && empty.applications.empty());

  auto c = read(R"({"schemaVersion":2,"applications":[{"id":"ed","name":"Editor","unknown":1}]})");
  const auto& app = c.applications.at(0);
  EXPECT_EQ(app.nameKey, "");
  EXPECT_EQ(app.icon, "app");
  EXPECT_EQ(app.categoryID, std::nullopt);
  EXPECT_TRUE(app.bundleIdentifiers.empty() && app.actionSetIDs.empty() && app.actions.empty());
  const Json written = app.toJson();
  for (const char* key : {"nameKey", "icon", "bundleIdentifiers", "actionSetIDs", "actions"}) {
    EXPECT_TRUE(written.contains(key)) << key;
  }
  EXPECT_FALSE(written.contains("categoryID"));
  const Json catalog = c.toJson();
  for (const char* key : {"schemaVersion", "categories", "actionSets", "applications"}) {
    EXPECT_TRUE(catalog.contains(key)) << key;
  }
}

TEST(AppActionCatalogFormat, FullCatalogRoundTrips) {
  AppActionDefinition scanned = action("export", "Export\u2026", kCmdS);
  scanned.descriptionKey = "export.description";
  scanned.description = "File \u203A Export";
  scanned.category = "Files";
  scanned.menuPath = std::vector<std::string>{"File"};
  scanned.source = DiscoveredAppActionSource::scanned;
  AppActionCatalog catalog;
  catalog.categories = {AppActionCategory{"documents", "category.documents", "Documents", "doc", -3}};
  catalog.actionSets = {AppActionSet{"edit", {action("copy", "Copy")}}};
  auto app = application("ed", "Editor", {scanned}, {"edit"});
  app.categoryID = "documents";
  catalog.applications = {app};
  const Json json = catalog.toJson();
  EXPECT_FALSE(json["actionSets"][0]["actions"][0].contains("source"));
  EXPECT_EQ(AppActionCatalog::fromJson(JsonIn(parseJson(dumpFile(json))), "en_US"), catalog);
}

TEST(AppActionCatalogFormat, MalformedPartsFailTheWholeCatalog) {
  const std::string head = R"({"schemaVersion":2,"applications":[{"id":"ed","name":"Editor","actions":[)";
  const std::string good =
      R"({"id":"c","nameKey":"","name":"Copy","icon":"i","shortcut":{"keyCode":8,"modifiers":1,"display":"x"}})";
  EXPECT_NO_THROW(read(head + good + "]}]}"));
  for (const std::string& bad : {
           std::string(R"({"id":"c","nameKey":"","name":"Copy","icon":"i","source":"typed","shortcut":{"keyCode":8,"modifiers":1,"display":"x"}})"),
           std::string(R"({"id":"c","nameKey":"","name":"Copy","icon":"i"})"),
           std::string(R"({"id":"c","nameKey":null,"name":"Copy","icon":"i","shortcut":{"keyCode":8,"modifiers":1,"display":"x"}})"),
           std::string(R"({"id":"c","nameKey":"","name":"Copy","icon":"i","shortcut":{"keyCode":8,"modifiers":256,"display":"x"}})"),
           std::string(R"({"id":"c","nameKey":"","name":"Copy","icon":"i","menuPath":"File","shortcut":{"keyCode":8,"modifiers":1,"display":"x"}})"),
       }) {
    EXPECT_THROW(read(head + bad + "]}]}"), DecodingError) << bad;
  }
  EXPECT_THROW(read(R"({"categories":[{"id":"x","nameKey":"","name":"X","icon":"i","sortOrder":1.5}]})"), DecodingError);
  EXPECT_THROW(read(R"({"applications":{}})"), DecodingError);
}

TEST(AppActionCatalogFormat, SchemaOneDerivesCategoriesFromFreeCategoryNames) {
  auto categorised = [](std::string id, std::optional<std::string> category) {
    AppActionDefinition plain = action(id + "-plain", "Plain");
    AppActionDefinition named = action(id + "-named", "Named");
    named.category = std::move(category);
    return application(id, id, {plain, named});
  };
  AppActionCatalog source;
  source.schemaVersion = 1;
  source.applications = {categorised("a", "Photo & Video"), categorised("b", "photo video"),
                         categorised("c", "D\u00E9veloppement"), categorised("d", std::nullopt),
                         categorised("e", "&&")};
  source.applications[3].categoryID = "kept";

  auto upgraded = AppActionCatalog::fromJson(JsonIn(source.toJson()), "en_US");
  ASSERT_EQ(upgraded.categories.size(), 2u);
  EXPECT_EQ(upgraded.categories[0], (AppActionCategory{"photo-video", "", "Photo & Video", "square.grid.2x2", 0}));
  EXPECT_EQ(upgraded.categories[1], (AppActionCategory{"developpement", "", "D\u00E9veloppement", "square.grid.2x2", 1}));
  EXPECT_EQ(upgraded.applications[0].categoryID, "photo-video");
  EXPECT_EQ(upgraded.applications[1].categoryID, "photo-video");
  EXPECT_EQ(upgraded.applications[2].categoryID, "developpement");
  EXPECT_EQ(upgraded.applications[3].categoryID, "kept");
  EXPECT_EQ(upgraded.applications[4].categoryID, "");  // no letters or digits
  EXPECT_EQ(upgraded.schemaVersion, 1);

  source.schemaVersion = 2;
  auto asTwo = AppActionCatalog::fromJson(JsonIn(source.toJson()), "en_US");
  EXPECT_TRUE(asTwo.categories.empty());
  EXPECT_EQ(asTwo.applications[0].categoryID, std::nullopt);

  source.schemaVersion = 1;
  source.categories = {AppActionCategory{"x", "", "X", "i", 0}};
  EXPECT_EQ(AppActionCatalog::fromJson(JsonIn(source.toJson()), "en_US").categories.size(), 1u);
}

TEST(AppActionCatalogFormat, OfficialCatalogFallsBackToEmpty) {
  const std::string sound = R"({"schemaVersion":2,"applications":[{"id":"ed","name":"Editor","actions":[)"
                            R"({"id":"c","nameKey":"","name":"Copy","icon":"i","shortcut":{"keyCode":8,"modifiers":1,"display":"x"}}]}]})";
  EXPECT_EQ(AppActionCatalog::official(sound, "en_US").applications.size(), 1u);
  for (const std::optional<std::string>& text :
       {std::optional<std::string>(), std::optional<std::string>("{oops"), std::optional<std::string>("{}"),
        std::optional<std::string>(R"({"applications":[{"id":"ed"}]})")}) {
    EXPECT_EQ(AppActionCatalog::official(text, "en_US"), AppActionCatalog::empty());
  }
  EXPECT_EQ(AppActionCatalog::empty().schemaVersion, 2);
}

// ----- behaviour -----

TEST(AppShortcutAction, ResolvesByVariantIgnoringCaseWithoutFallback) {
  AppShortcutAction a = application("ed", "Editor").shortcutAction(action("copy", "Copy", kCmdC));
  EXPECT_EQ(a.resolvedShortcut(std::nullopt), kCmdC);
  a.variants = std::vector<AppShortcutVariant>{};
  EXPECT_EQ(a.resolvedShortcut(std::nullopt), kCmdC);
  EXPECT_EQ(a.resolvedShortcut("anything"), kCmdC);

  const ShortcutSpec first{8, ModifierSet::option, "\u2325C"};
  const ShortcutSpec second{8, ModifierSet::control, "\u2303C"};
  a.variants = std::vector<AppShortcutVariant>{
      AppShortcutVariant{"ed", "", "Editor", "app", {"org.example.editor"}, first},
      AppShortcutVariant{"ed2", "", "Editor 2", "app", {"org.example.editor", "org.example.two"}, second}};
  EXPECT_EQ(a.resolvedShortcut("ORG.EXAMPLE.EDITOR"), first);
  EXPECT_EQ(a.resolvedShortcut("org.example.two"), second);
  EXPECT_EQ(a.resolvedShortcut("org.example.other"), std::nullopt);
  EXPECT_EQ(a.resolvedShortcut(std::nullopt), std::nullopt);
  EXPECT_FALSE((AppShortcutVariant{"x", "", "X", "app", {}, first}.matches("")));

  EXPECT_EQ(decodeJson<AppShortcutAction>(parseJson(dumpFile(toJson(a)))), a);
  EXPECT_EQ(std::hash<AppShortcutAction>{}(a), std::hash<AppShortcutAction>{}(decodeJson<AppShortcutAction>(toJson(a))));
}

TEST(AppShortcutAction, JsonKeysAndRequiredFields) {
  AppShortcutAction a = application("ed", "Editor").shortcutAction(action("copy", "Copy"));
  const Json j = toJson(a);
  EXPECT_FALSE(j.contains("variants"));
  EXPECT_FALSE(j.contains("actionDescription"));
  EXPECT_FALSE(j.contains("category"));
  for (const char* key : {"appIdentifier", "appNameKey", "appName", "appIcon", "bundleIdentifiers", "actionIdentifier",
                          "actionNameKey", "actionName", "actionIcon", "shortcut"}) {
    Json missing = j;
    missing.erase(key);
    EXPECT_THROW(decodeJson<AppShortcutAction>(missing), DecodingError) << key;
  }
  Json nulls = j;
  nulls["variants"] = nullptr;
  nulls["category"] = nullptr;
  EXPECT_EQ(decodeJson<AppShortcutAction>(nulls), a);
}

TEST(AppActionApplication, ShortcutActionTakesTheApplicationCategoryAsFallback) {
  auto app = application("ed", "Editor");
  app.nameKey = "app.editor";
  app.icon = "pencil";
  app.categoryID = "documents";
  auto def = action("copy", "Copy");
  def.descriptionKey = "copy.description";
  def.description = "Copies";
  auto a = app.shortcutAction(def);
  EXPECT_EQ(a.appIdentifier, "ed");
  EXPECT_EQ(a.appNameKey, "app.editor");
  EXPECT_EQ(a.appIcon, "pencil");
  EXPECT_EQ(a.bundleIdentifiers, app.bundleIdentifiers);
  EXPECT_EQ(a.actionDescription, "Copies");
  EXPECT_EQ(a.category, "documents");
  EXPECT_EQ(a.variants, std::nullopt);
  def.category = "edit";
  EXPECT_EQ(app.shortcutAction(def).category, "edit");
  app.categoryID.reset();
  def.category.reset();
  EXPECT_EQ(app.shortcutAction(def).category, std::nullopt);
}

TEST(AppActionDefinition, ExactGroupingKeyOnlyForScannedActionsWithAPath) {
  const std::string us = "\x1F";
  auto a = action("s", "Save  As");
  a.source = DiscoveredAppActionSource::scanned;
  EXPECT_EQ(a.exactGroupingKey(), std::nullopt);
  a.menuPath = std::vector<std::string>{"File"};
  EXPECT_EQ(a.exactGroupingKey(), "file" + us + "save as");
  a.menuPath = std::vector<std::string>{};
  EXPECT_EQ(a.exactGroupingKey(), "save as");
  a.name = "   ";
  EXPECT_EQ(a.exactGroupingKey(), std::nullopt);
  a.name = "Save";
  a.source = DiscoveredAppActionSource::manual;
  EXPECT_EQ(a.exactGroupingKey(), std::nullopt);
}

TEST(AppActionCatalog, ResolvedApplicationsUpsertSetActionsThenOwnActions) {
  AppActionCatalog c;
  c.actionSets = {AppActionSet{"edit", {action("copy", "Copy"), action("paste", "Paste")}},
                  AppActionSet{"edit", {action("ignored", "Ignored")}}};
  c.applications = {application("ed", "Editor", {action("copy-2", "COPY", kCmdS), action("own", "Own")}, {"missing", "edit"}),
                    application("plain", "Plain", {action("a", "A"), action("b", "B"), action("a", "Again"), action("c", "b")})};
  auto resolved = c.resolvedApplications();
  ASSERT_EQ(resolved.size(), 2u);
  std::vector<std::string> ids;
  for (const auto& a : resolved[0].actions) ids.push_back(a.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"copy-2", "paste", "own"}));
  EXPECT_EQ(resolved[0].actions[0].shortcut, kCmdS);
  EXPECT_EQ(resolved[0].actionSetIDs, (std::vector<std::string>{"missing", "edit"}));
  ids.clear();
  for (const auto& a : resolved[1].actions) ids.push_back(a.name);
  EXPECT_EQ(ids, (std::vector<std::string>{"Again", "b"}));
}

TEST(AppActionCatalog, CategorySlug) {
  EXPECT_EQ(categorySlug("Photo & Video", "en_US"), "photo-video");
  EXPECT_EQ(categorySlug("  --D\u00E9veloppement__Web 2  ", "en_US"), "developpement-web-2");
  EXPECT_EQ(categorySlug("& / !", "en_US"), "");
}

// ----- validation -----

AppActionCatalog soundCatalog() {
  AppActionCatalog c;
  c.categories = {AppActionCategory{"tools", "", "Tools", "hammer", 0}};
  c.actionSets = {AppActionSet{"common", {action("copy", "Copy")}}};
  auto editor = application("editor", "Editor", {action("save", "Save", kCmdS)}, {"common"});
  editor.categoryID = "tools";
  c.applications = {editor};
  return c;
}

TEST(AppActionCatalogValidation, SoundCatalogsHaveNoIssues) {
  for (int64_t schema : {1, 2}) {
    auto c = soundCatalog();
    c.schemaVersion = schema;
    EXPECT_EQ(c.validationIssues(), std::vector<std::string>{});
  }
  for (int64_t schema : {0, 3}) {
    auto c = soundCatalog();
    c.schemaVersion = schema;
    auto issues = c.validationIssues();
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues[0], "unsupported schema version " + std::to_string(schema));
  }
  EXPECT_EQ(AppActionCatalog::empty().validationIssues(), std::vector<std::string>{"catalog has no applications"});
  auto blankCategory = soundCatalog();
  blankCategory.applications[0].categoryID = "";
  EXPECT_TRUE(blankCategory.validationIssues().empty());
}

TEST(AppActionCatalogValidation, BrokenCatalogListsEveryIssueInOrder) {
  AppActionCatalog c;
  c.schemaVersion = 7;
  c.categories = {AppActionCategory{"tools", "", "Tools", "i", 0}, AppActionCategory{"tools", "", "Tools 2", "i", 1},
                  AppActionCategory{"", "", "", "i", 2}};
  ShortcutSpec noDisplay{8, ModifierSet::command, ""};
  c.actionSets = {AppActionSet{"common", {action("copy", "Copy"), action("copy", "Copy again", noDisplay)}},
                  AppActionSet{"empty", {}}, AppActionSet{"common", {}}};
  auto editor = application("editor", "Editor", {action("", "Nameless"), action("x", "")}, {"common", "common", "missing"});
  editor.categoryID = "gone";
  auto lonely = application("lonely", "", {}, {"empty", "missing"});
  auto twin = application("editor", "Editor twin", {}, {});
  c.applications = {editor, lonely, twin};

  EXPECT_EQ(c.validationIssues(), (std::vector<std::string>{
                                      "unsupported schema version 7",
                                      "invalid or duplicate category id tools",
                                      "invalid or duplicate category id ",
                                      "category  has no display name",
                                      "action set common has invalid or duplicate action id copy",
                                      "action set common action copy is incomplete",
                                      "invalid or duplicate action set id common",
                                      "application editor references missing category gone",
                                      "application editor repeats action set common",
                                      "application editor references missing action set missing",
                                      "application editor has invalid or duplicate action id ",
                                      "application editor action x is incomplete",
                                      "application lonely has no display name",
                                      "application lonely references missing action set missing",
                                      "application lonely has no actions",
                                      // The twin's resolved actions are looked up under the first "editor".
                                      "invalid or duplicate application id editor",
                                  }));
}

// ----- merging -----

TEST(AppActionCatalogMerging, OverlayExtendsAndOverridesTheBase) {
  AppActionCatalog base;
  base.schemaVersion = 1;
  base.categories = {AppActionCategory{"a", "", "A", "i", 0}, AppActionCategory{"b", "", "B", "i", 1}};
  base.actionSets = {AppActionSet{"s", {action("x", "X")}}};
  auto ed = application("ed-1", "Editor", {action("copy", "Copy"), action("save", "Save")}, {"s1", "s2", "s1"});
  ed.icon = "pencil";
  ed.nameKey = "app.editor";
  ed.categoryID = "a";
  ed.bundleIdentifiers = {"b.x", "a.y"};
  base.applications = {ed, application("other", "Other")};

  AppActionCatalog overlay;
  overlay.schemaVersion = 1;
  overlay.categories = {AppActionCategory{"c", "", "C", "i", 2}, AppActionCategory{"a", "", "A2", "i", 9}};
  overlay.actionSets = {AppActionSet{"s", {}}};
  auto ed2 = application("ed-2", "EDITOR", {action("save-2", "SAVE", kCmdS), action("new", "New")}, {"s2", "s3"});
  ed2.bundleIdentifiers = {"a.y", "C.z"};
  ed2.categoryID = "";
  overlay.applications = {ed2, application("added", "Added")};

  auto m = base.merging(overlay);
  EXPECT_EQ(m.schemaVersion, 2);
  ASSERT_EQ(m.categories.size(), 3u);
  EXPECT_EQ(m.categories[0].name, "A2");
  EXPECT_EQ(m.categories[2].id, "c");
  EXPECT_TRUE(m.actionSets.at(0).actions.empty());
  ASSERT_EQ(m.applications.size(), 3u);
  const auto& merged = m.applications[0];
  EXPECT_EQ(merged.id, "ed-1");
  EXPECT_EQ(merged.name, "EDITOR");
  EXPECT_EQ(merged.nameKey, "app.editor");  // the overlay's is empty
  EXPECT_EQ(merged.icon, "pencil");
  EXPECT_EQ(merged.categoryID, "");
  EXPECT_EQ(merged.bundleIdentifiers, (std::vector<std::string>{"C.z", "a.y", "b.x"}));
  EXPECT_EQ(merged.actionSetIDs, (std::vector<std::string>{"s1", "s2", "s3"}));
  ASSERT_EQ(merged.actions.size(), 3u);
  EXPECT_EQ(merged.actions[1].id, "save-2");
  EXPECT_EQ(merged.actions[2].id, "new");
  EXPECT_EQ(m.applications[2].id, "added");
}

TEST(AppActionCatalogMerging, IconRules) {
  struct Case {
    std::string base, overlay, expected;
  };
  for (const auto& [baseIcon, overlayIcon, expected] :
       {Case{"pencil", "app", "pencil"}, Case{"pencil", "brush", "brush"}, Case{"", "app", "app"}, Case{"pencil", "", ""}}) {
    AppActionCatalog base, overlay;
    base.applications = {application("ed", "Editor")};
    base.applications[0].icon = baseIcon;
    overlay.applications = {application("ed", "")};
    overlay.applications[0].icon = overlayIcon;
    auto m = base.merging(overlay);
    EXPECT_EQ(m.applications[0].icon, expected) << baseIcon << " + " << overlayIcon;
    EXPECT_EQ(m.applications[0].name, "Editor");
    EXPECT_EQ(m.applications[0].categoryID, std::nullopt);
  }
}

}  // namespace
}  // namespace corvane
