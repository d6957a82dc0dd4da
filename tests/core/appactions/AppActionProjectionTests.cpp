#include <gtest/gtest.h>

#include "core/appactions/AppActionProjection.h"

namespace corvane {
namespace {

using P = AppActionProjection;
const ShortcutSpec kProjectionCmdS{1, ModifierSet::command, "\u2318S"};
const ShortcutSpec kCmdShiftS{1, ModifierSet::command | ModifierSet::shift, "\u2318\u21E7S"};
const ShortcutSpec kCmdE{14, ModifierSet::command, "\u2318E"};
const ShortcutSpec kCtrlE{14, ModifierSet::control, "\u2303E"};

AppActionDefinition official(std::string id, std::string name, ShortcutSpec shortcut, std::string icon) {
  AppActionDefinition d;
  d.id = std::move(id);
  d.nameKey = "action." + d.id;
  d.name = std::move(name);
  d.icon = std::move(icon);
  d.shortcut = std::move(shortcut);
  return d;
}

DiscoveredAppAction found(std::string id, std::string name, std::vector<std::string> path, ShortcutSpec shortcut,
                          DiscoveredAppActionSource source = DiscoveredAppActionSource::scanned) {
  return DiscoveredAppAction{std::move(id), std::move(name), std::move(path), std::move(shortcut), source};
}

AppActionApplication officialEditor() {
  AppActionApplication a;
  a.id = "editor";
  a.nameKey = "app.editor";
  a.name = "Editor";
  a.icon = "pencil";
  a.bundleIdentifiers = {"org.example.editor"};
  a.actions = {official("save", "Save", kProjectionCmdS, "square.and.arrow.down"),
               official("export", "Export", kCmdE, "square.and.arrow.up")};
  return a;
}

TEST(AppActionProjection, CatalogDefinitionBorrowsOfficialIdentity) {
  const auto editor = officialEditor();
  // Scanned, other name, same shortcut as the official Export.
  auto d = P::catalogDefinition(found("scan-1", "Export File\u2026", {"File", "Export"}, kCmdE), editor);
  EXPECT_EQ(d.id, "export");
  EXPECT_EQ(d.nameKey, "action.export");
  EXPECT_EQ(d.icon, "square.and.arrow.up");
  EXPECT_EQ(d.name, "Export File\u2026");
  EXPECT_EQ(d.shortcut, kCmdE);
  EXPECT_EQ(d.description, "File \u203A Export");
  EXPECT_EQ(d.menuPath, (std::vector<std::string>{"File", "Export"}));
  EXPECT_EQ(d.source, DiscoveredAppActionSource::scanned);
  EXPECT_EQ(d.descriptionKey, std::nullopt);
  EXPECT_EQ(d.category, std::nullopt);

  // Manual with the same shortcut but another name stays separate.
  auto m = P::catalogDefinition(found("manual-a", "Renew Feed", {}, kCmdE, DiscoveredAppActionSource::manual), editor);
  EXPECT_EQ(m.id, "manual-a");
  EXPECT_EQ(m.nameKey, "");
  EXPECT_EQ(m.icon, "plus.square");
  EXPECT_EQ(m.description, std::nullopt);
  EXPECT_EQ(m.menuPath, std::vector<std::string>{});

  // Manual whose normalized name matches keeps its id but borrows key and icon; never the shortcut.
  auto n = P::catalogDefinition(found("manual-b", " SAVE ", {}, kCtrlE, DiscoveredAppActionSource::manual), editor);
  EXPECT_EQ(n.id, "manual-b");
  EXPECT_EQ(n.nameKey, "action.save");
  EXPECT_EQ(n.icon, "square.and.arrow.down");
  EXPECT_EQ(n.shortcut, kCtrlE);

  // No official application: the fallback icon.
  EXPECT_EQ(P::catalogDefinition(found("x", "Save a Copy", {}, kProjectionCmdS), std::nullopt).icon, "square.and.arrow.down");
}

TEST(AppActionProjection, FallbackSymbols) {
  for (const auto& [name, symbol] : std::vector<std::pair<std::string, std::string>>{
           {"Renew Feed", "plus.square"},
           {"Save a Copy", "square.and.arrow.down"},
           {"Find & Replace", "magnifyingglass"},
           {"Close Tab", "xmark.square"},
           {"\u64AD\u653E", "playpause"},
           {"Frobnicate", "bolt.square"}}) {
    EXPECT_EQ(P::fallbackSymbolName(name), symbol) << name;
  }
}

DiscoveredApplicationActions entry(std::string id, std::string bundle, std::string path,
                                   std::vector<DiscoveredAppAction> actions, std::string category = "documents") {
  return DiscoveredApplicationActions{std::move(id), id + " name", std::move(bundle), std::move(path), std::nullopt,
                                      std::move(category), std::nullopt, std::move(actions)};
}

TEST(AppActionProjection, DiscoveredCatalogMergesIntoTheOfficialApplication) {
  AppActionCatalog officialCatalog;
  officialCatalog.applications = {officialEditor()};
  DiscoveredAppActionsLibrary library;
  library.applications = {
      entry("editor-local", "ORG.EXAMPLE.EDITOR", "/Apps/Editor.app",
            {found("s1", "Export Now", {"File"}, kCmdE), found("s2", "Quit Editor", {"Editor"}, ShortcutSpec{12, ModifierSet::command, "\u2318Q"}),
             found("s3", "Undo Typing", {"Edit"}, ShortcutSpec{6, ModifierSet::command, "\u2318Z"})}),
      entry("player", "com.bytedance.douyin.desktop", "/Apps/Player.app",
            {found("c", "Copy", {"Edit"}, ShortcutSpec{8, ModifierSet::command, "\u2318C"})}, "other"),
  };
  const auto discovered = P::discoveredCatalog(library, officialCatalog);
  EXPECT_EQ(discovered.schemaVersion, 2);
  EXPECT_TRUE(discovered.categories.empty() && discovered.actionSets.empty());
  ASSERT_EQ(discovered.applications.size(), 2u);
  const auto& editor = discovered.applications[0];
  EXPECT_EQ(editor.id, "editor-local");
  EXPECT_EQ(editor.nameKey, "");
  EXPECT_EQ(editor.icon, "app");
  EXPECT_EQ(editor.categoryID, "documents");
  EXPECT_EQ(editor.bundleIdentifiers, std::vector<std::string>{"ORG.EXAMPLE.EDITOR"});
  ASSERT_EQ(editor.actions.size(), 2u);  // Quit is not offered
  EXPECT_EQ(editor.actions[0].id, "export");
  EXPECT_EQ(editor.actions[1].name, "Undo");
  EXPECT_EQ(discovered.applications[1].categoryID, "media");
  EXPECT_TRUE(discovered.applications[1].actions.empty());  // Copy is dropped in a media application
}

TEST(AppActionProjection, AddedApplicationsNeedALocatableBundleAndAppearOnce) {
  AppActionCatalog merged;
  merged.applications = {officialEditor()};
  AppActionApplication other;
  other.id = "other";
  other.name = "Other";
  other.bundleIdentifiers = {"org.example.other"};
  merged.applications.push_back(other);

  DiscoveredAppActionsLibrary library;
  library.applications = {entry("editor", "org.example.editor", "/gone/Editor.app", {}),
                          entry("editor-2", "Org.Example.Editor", "/Apps/Editor.app", {}),
                          entry("other", "org.example.other", "/gone/Other.app", {}),
                          entry("unknown", "org.example.unknown", "/Apps/Unknown.app", {})};
  ApplicationLocator locator{[](const std::string& path) { return path.starts_with("/Apps/"); },
                             [](const std::string&) { return std::optional<std::string>(); }};
  auto added = P::addedApplications(library, merged, locator);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].id, "editor");
  EXPECT_EQ(P::applicationURL(merged.applications[0], library, locator), "/Apps/Editor.app");
  EXPECT_EQ(P::applicationURL(other, library, locator), std::nullopt);

  locator.applicationPath = [](const std::string& bundle) -> std::optional<std::string> {
    if (bundle == "org.example.other") return "/System/Other.app";
    return std::nullopt;
  };
  EXPECT_EQ(P::applicationURL(other, library, locator), "/System/Other.app");
  EXPECT_EQ(P::addedApplications(library, merged, locator).size(), 2u);

  EXPECT_TRUE(P::matches(merged.applications[0], "editor", {}));
  EXPECT_TRUE(P::matches(merged.applications[0], "x", {"a.b", "ORG.example.EDITOR"}));
  EXPECT_FALSE(P::matches(merged.applications[0], "Editor", {"org.example.editor2"}));
}

TEST(AppActionProjection, VariantsBySharedSetsByGroupingKeyOrAlone) {
  AppActionCatalog officialCatalog;
  officialCatalog.actionSets = {AppActionSet{"office", {official("save", "Save", kProjectionCmdS, "s")}}};
  auto writer = officialEditor();
  writer.id = "writer";
  writer.bundleIdentifiers = {"org.example.writer"};
  writer.actions = {};
  writer.actionSetIDs = {"office"};
  auto sheets = writer;
  sheets.id = "sheets";
  sheets.bundleIdentifiers = {"org.example.sheets"};
  sheets.actions = {official("save", "Save", kCmdShiftS, "s")};
  auto loner = officialEditor();
  loner.id = "loner";
  officialCatalog.applications = {writer, sheets, loner};
  const AppActionCatalog catalog = officialCatalog;  // nothing discovered

  const auto resolved = catalog.resolvedApplications();
  auto v = P::variants(resolved[0].actions[0], resolved[0], catalog, officialCatalog);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].appIdentifier, "writer");
  EXPECT_EQ(v[0].shortcut, kProjectionCmdS);
  EXPECT_EQ(v[1].appIdentifier, "sheets");
  EXPECT_EQ(v[1].shortcut, kCmdShiftS);
  EXPECT_EQ(v[1].bundleIdentifiers, std::vector<std::string>{"org.example.sheets"});

  // Scanned actions at the same menu location in two discovered applications.
  AppActionDefinition a1 = official("a1", "Export  As", kCmdE, "x");
  a1.source = DiscoveredAppActionSource::scanned;
  a1.menuPath = std::vector<std::string>{"File"};
  AppActionDefinition a2 = a1;
  a2.id = "a2";
  a2.name = "export as";
  a2.shortcut = kCtrlE;
  AppActionApplication one, two;
  one.id = "one";
  one.name = "One";
  one.actions = {a1};
  two.id = "two";
  two.name = "Two";
  two.actions = {official("m", "Manual", kProjectionCmdS, "x"), a2};
  AppActionCatalog scannedCatalog;
  scannedCatalog.applications = {one, two};
  auto payload = P::makeShortcutAction(a1, one, scannedCatalog, AppActionCatalog::empty());
  ASSERT_TRUE(payload.variants);
  ASSERT_EQ(payload.variants->size(), 2u);
  EXPECT_EQ((*payload.variants)[1].appIdentifier, "two");
  EXPECT_EQ(payload.resolvedShortcut(std::nullopt), std::nullopt);

  // A manual action of an unknown application: exactly its own variant.
  AppActionDefinition manual = official("manual-1", "Mine", kCtrlE, "bolt.square");
  manual.source = DiscoveredAppActionSource::manual;
  auto alone = P::makeShortcutAction(manual, one, scannedCatalog, AppActionCatalog::empty());
  ASSERT_EQ(alone.variants->size(), 1u);
  EXPECT_EQ((*alone.variants)[0].appIdentifier, "one");
  EXPECT_EQ((*alone.variants)[0].shortcut, kCtrlE);
  EXPECT_EQ(alone.actionIdentifier, "manual-1");
}

}  // namespace
}  // namespace corvane
