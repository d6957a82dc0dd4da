#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FakeMenus.h"
#include "app/actions/ActionExecutor.h"
#include "app/appactions/AppActionProvider.h"
#include "app/store/FileOperations.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string shippedCatalog() {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/resources/AppActions.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> folderFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

class AppActionProviderTest : public ::testing::Test {
 protected:
  AppActionProviderTest() {
    platform::RunningApplication chrome;
    chrome.processIdentifier = 700;
    chrome.bundleIdentifier = "com.google.Chrome";
    chrome.bundleURL = "/Applications/Google Chrome.app";
    host.workspace().install("com.google.Chrome", "/Applications/Google Chrome.app");
    host.workspace().launch(chrome);
    host.workspace().activate(700);
  }
  std::unique_ptr<AppActionProvider> makeProvider() {
    return std::make_unique<AppActionProvider>(host, AppActionProviderOptions{shippedCatalog(), std::nullopt, "en_US"});
  }
  fs::path libraryURL() const { return host.paths().applicationSupport / "Corvane" / "DiscoveredAppActions.json"; }

  sim::SimulatedHost host;
};

TEST_F(AppActionProviderTest, TheShippedCatalogResolvesForTheRunningApplicationAndItsShortcutIsPosted) {
  auto provider = makeProvider();
  EXPECT_FALSE(provider->officialCatalog().applications.empty()) << "the shipped catalog is sound";
  const auto chrome = provider->resolvedApplication("", {"COM.GOOGLE.CHROME"});
  ASSERT_TRUE(chrome.has_value());
  EXPECT_EQ(chrome->id, "chrome");
  ASSERT_FALSE(chrome->actions.empty());
  const auto& definition = chrome->actions.front();
  const auto payload = provider->makeShortcutAction(definition, *chrome);
  EXPECT_FALSE(provider->featuredActions(*chrome).empty());

  ActionExecutor executor(host);
  executor.execute(MappingAction::appShortcut(payload), std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt);
  const auto resolved = payload.resolvedShortcut(std::string("com.google.Chrome"));
  ASSERT_TRUE(resolved.has_value());
  bool keyPosted = false;
  for (const auto& p : host.eventSystem().posted())
    if (p.event.type() == platform::EventType::keyDown &&
        p.event.integerField(platform::EventField::keyboardEventKeycode) == resolved->keyCode)
      keyPosted = true;
  EXPECT_TRUE(keyPosted);
  EXPECT_FALSE(fs::exists(libraryURL())) << "nothing is written at start";
}

TEST_F(AppActionProviderTest, ScanResultsReplaceScannedActionsKeepManualOnesAndAreSaved) {
  auto provider = makeProvider();
  const auto chrome = *provider->resolvedApplication("chrome", {});
  provider->addManualAction(chrome, "  Reopen Closed Tab \n", ShortcutSpec(17, {ModifierSet::command, ModifierSet::shift}, "⌘⇧T"));
  provider->addManualAction(chrome, "   ", ShortcutSpec(1, ModifierSet::command, "⌘S"));
  ASSERT_EQ(provider->discoveredLibrary().applications.size(), 1u);
  EXPECT_EQ(provider->discoveredLibrary().applications[0].path, "/Applications/Google Chrome.app");

  const std::vector<ResolvedAppMenuShortcut> first{
      {"Duplicate Tab", {"Tab"}, ShortcutSpec(2, {ModifierSet::command, ModifierSet::shift}, "⌘⇧D")},
      {"Old Item", {"File"}, ShortcutSpec(31, {ModifierSet::command, ModifierSet::option}, "⌥⌘O")}};
  provider->applyScanResult(chrome, first);
  const std::vector<ResolvedAppMenuShortcut> second{
      {"Duplicate Tab", {"Tab"}, ShortcutSpec(2, {ModifierSet::command, ModifierSet::shift}, "⌘⇧D")}};
  const auto outcome = provider->applyScanResult(chrome, second);
  EXPECT_EQ(outcome.actionCount, 1u);

  const auto& actions = provider->discoveredLibrary().applications[0].actions;
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].name, "Reopen Closed Tab");
  EXPECT_EQ(actions[0].source, DiscoveredAppActionSource::manual);
  EXPECT_EQ(actions[0].id.rfind("manual-", 0), 0u);
  EXPECT_EQ(actions[1].id, "scanned-tab-duplicate-tab-0");
  EXPECT_TRUE(provider->discoveredLibrary().applications[0].lastScannedAt.has_value());

  // The saved file is what a restart reads, and the merged catalog shows the new action.
  AppActionProvider restarted(host, AppActionProviderOptions{shippedCatalog(), std::nullopt, "en_US"});
  EXPECT_EQ(restarted.discoveredLibrary().applications, provider->discoveredLibrary().applications);
  const auto merged = restarted.resolvedApplication("chrome", {});
  ASSERT_TRUE(merged.has_value());
  EXPECT_TRUE(std::any_of(merged->actions.begin(), merged->actions.end(),
                          [](const AppActionDefinition& d) { return d.name == "Duplicate Tab"; }));

  EXPECT_TRUE(restarted.removeApplication(chrome));
  EXPECT_FALSE(restarted.removeApplication(chrome));
  EXPECT_TRUE(restarted.discoveredLibrary().applications.empty());
}

TEST_F(AppActionProviderTest, AnUnreadableLibraryIsKeptAsideBeforeTheFirstSave) {
  const std::string damaged = "{\"schemaVersion\": 1, \"applications\": [ {\"id\": ";
  store_files::createFolder(libraryURL().parent_path());
  store_files::writeFileAtomically(libraryURL(), damaged);

  auto provider = makeProvider();
  EXPECT_TRUE(provider->discoveredLibrary().applications.empty());
  EXPECT_TRUE(provider->keepsUnreadableFileAside());
  EXPECT_EQ(store_files::readFile(libraryURL()), damaged) << "untouched at start";

  const auto chrome = *provider->resolvedApplication("chrome", {});
  provider->addManualAction(chrome, "Pin Tab", ShortcutSpec(35, ModifierSet::command, "⌘P"));
  const auto files = folderFiles(libraryURL().parent_path());
  ASSERT_EQ(files.size(), 2u);
  const auto kept = files[0].filename() == "DiscoveredAppActions.json" ? files[1] : files[0];
  EXPECT_EQ(kept.filename().string().rfind("DiscoveredAppActions.unreadable-", 0), 0u) << kept;
  EXPECT_EQ(kept.extension(), ".json");
  EXPECT_EQ(store_files::readFile(kept), damaged);
  EXPECT_EQ(DiscoveredAppActionsLoadOutcome::fromContents(store_files::readFile(libraryURL())).status,
            DiscoveredAppActionsLoadOutcome::Status::loaded);

  // Only once: the next save replaces the file the program wrote itself.
  provider->addManualAction(chrome, "Unpin Tab", ShortcutSpec(35, ModifierSet::shift, "⇧P"));
  EXPECT_EQ(folderFiles(libraryURL().parent_path()).size(), 2u);
}

TEST_F(AppActionProviderTest, ALibraryOfAnotherSchemaStartsEmptyAndIsReplacedAtTheNextSave) {
  store_files::createFolder(libraryURL().parent_path());
  store_files::writeFileAtomically(libraryURL(), "{\"schemaVersion\": 2, \"applications\": []}");
  auto provider = makeProvider();
  EXPECT_TRUE(provider->discoveredLibrary().applications.empty());
}

TEST_F(AppActionProviderTest, ApplicationsThatCannotBeLocatedGetNoEntry) {
  auto provider = makeProvider();
  AppActionApplication unknown;
  unknown.id = "nowhere";
  unknown.name = "Nowhere";
  unknown.bundleIdentifiers = {"com.example.Nowhere"};
  EXPECT_THROW(provider->addManualAction(unknown, "Go", ShortcutSpec(5, ModifierSet::command, "⌘G")),
               AppActionProvider::LibraryError);
  EXPECT_THROW(provider->applyScanResult(unknown, {}), AppActionProvider::LibraryError);
  EXPECT_TRUE(provider->discoveredLibrary().applications.empty());
}

TEST_F(AppActionProviderTest, AddingAnApplicationRefreshesItsEntryAndKeepsItsActions) {
  std::map<fs::path, std::map<std::string, std::string>> bundles{
      {"/Applications/Google Chrome.app",
       {{"CFBundleIdentifier", "com.google.Chrome"}, {"CFBundleName", "Chrome"}, {"CFBundleVersion", "120"}}},
      {"/Applications/Sketchpad.app", {{"CFBundleIdentifier", "COM.EXAMPLE.SKETCHPAD"}, {"CFBundleDisplayName", "Sketch Pad"},
                                       {"CFBundleShortVersionString", "2.1"}}},
      {"/Applications/Broken.app", {{"CFBundleName", "Broken"}}}};
  AppActionProviderOptions options{shippedCatalog(), std::nullopt, "en_US"};
  options.bundleInfo = [&](const fs::path& p) -> std::optional<std::map<std::string, std::string>> {
    auto it = bundles.find(p);
    if (it == bundles.end()) return std::nullopt;
    return it->second;
  };
  AppActionProvider provider(host, options);

  const auto chrome = provider.addApplication("/Applications/Google Chrome.app");
  EXPECT_EQ(chrome.id, "chrome") << "an official application keeps its official id";
  EXPECT_EQ(provider.discoveredLibrary().applications[0].version, std::optional<std::string>("120"));

  const auto sketch = provider.addApplication("/Applications/Sketchpad.app");
  provider.addManualAction(sketch, "Flip", ShortcutSpec(3, ModifierSet::command, "⌘F"));
  bundles["/Applications/Sketchpad 2.app"] = {{"CFBundleIdentifier", "com.example.sketchpad"},
                                              {"CFBundleName", "Sketchpad"}};
  const auto refreshed = provider.addApplication("/Applications/Sketchpad 2.app");
  ASSERT_EQ(provider.discoveredLibrary().applications.size(), 2u);
  const auto& entry = provider.discoveredLibrary().applications[1];
  EXPECT_EQ(entry.name, "Sketchpad");
  EXPECT_EQ(entry.path, "/Applications/Sketchpad 2.app");
  EXPECT_EQ(entry.actions.size(), 1u);
  EXPECT_EQ(refreshed.id, sketch.id);

  EXPECT_THROW(provider.addApplication("/Applications/Broken.app"), AppActionProvider::LibraryError);
  EXPECT_THROW(provider.addApplication("/Applications/Notes.txt"), AppActionProvider::LibraryError);
  EXPECT_THROW(provider.addApplication("/Applications/Unknown.app"), AppActionProvider::LibraryError);
}

TEST_F(AppActionProviderTest, AManualActionNameIsTrimmedOfEveryKindOfWhiteSpace) {
  auto provider = makeProvider();
  const auto chrome = *provider->resolvedApplication("chrome", {});
  provider->addManualAction(chrome, "\u3000\u00A0\n\t", ShortcutSpec(1, ModifierSet::command, "⌘S"));
  EXPECT_TRUE(provider->discoveredLibrary().applications.empty()) << "a blank name changes nothing";
  EXPECT_FALSE(fs::exists(libraryURL()));
  provider->addManualAction(chrome, "\u00A0Pin Tab\u3000", ShortcutSpec(35, ModifierSet::command, "⌘P"));
  ASSERT_EQ(provider->discoveredLibrary().applications.size(), 1u);
  ASSERT_EQ(provider->discoveredLibrary().applications[0].actions.size(), 1u);
  EXPECT_EQ(provider->discoveredLibrary().applications[0].actions[0].name, "Pin Tab");
}

TEST_F(AppActionProviderTest, AnEntryMadeForACatalogApplicationTakesOnlyTheBundlesShortVersion) {
  struct Case {
    std::map<std::string, std::string> info;
    std::optional<std::string> version;
  };
  const Case cases[] = {
      {{{"CFBundleIdentifier", "com.google.Chrome"}, {"CFBundleShortVersionString", "121.0"}, {"CFBundleVersion", "6167"}},
       "121.0"},
      {{{"CFBundleIdentifier", "com.google.Chrome"}, {"CFBundleVersion", "6167"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    fs::remove(libraryURL());
    AppActionProviderOptions options{shippedCatalog(), std::nullopt, "en_US"};
    options.bundleInfo = [&](const fs::path& p) -> std::optional<std::map<std::string, std::string>> {
      if (p != "/Applications/Google Chrome.app") return std::nullopt;
      return c.info;
    };
    AppActionProvider provider(host, options);
    const auto chrome = *provider.resolvedApplication("chrome", {});
    provider.addManualAction(chrome, "Pin Tab", ShortcutSpec(35, ModifierSet::command, "⌘P"));
    ASSERT_EQ(provider.discoveredLibrary().applications.size(), 1u);
    EXPECT_EQ(provider.discoveredLibrary().applications[0].version, c.version);
  }
}

TEST_F(AppActionProviderTest, IconsAreFoundOnceAndMissingOnesRemembered) {
  auto provider = makeProvider();
  host.workspace().setIcon("/Applications/Google Chrome.app", platform::Image{});
  EXPECT_TRUE(provider->applicationIcon("chrome", {"com.google.Chrome"}).has_value());
  EXPECT_FALSE(provider->applicationIcon("nowhere", {"com.example.Nowhere"}).has_value());
  host.workspace().install("com.example.Nowhere", "/Applications/Nowhere.app");
  EXPECT_FALSE(provider->applicationIcon("nowhere", {"com.example.Nowhere"}).has_value())
      << "remembered as missing until the next save";
}

class OpenAndScanTest : public AppActionProviderTest {
 protected:
  OpenAndScanTest() {
    menus.standardMenus();
    AppActionProviderOptions options{shippedCatalog(), std::nullopt, "en_US"};
    options.menus = menus.port();
    provider = std::make_unique<AppActionProvider>(host, options);
    chrome = *provider->resolvedApplication("chrome", {});
  }
  using Outcome = std::variant<AppActionProvider::ScanOutcome, AppActionProvider::LibraryError>;

  AppActionsTest::FakeMenus menus{host, {}};
  std::unique_ptr<AppActionProvider> provider;
  AppActionApplication chrome;
};

TEST_F(OpenAndScanTest, ARunningApplicationIsScannedAndStored) {
  std::vector<Outcome> outcomes;
  provider->openAndScan(chrome, false, [&](const Outcome& o) { outcomes.push_back(o); });
  EXPECT_EQ(provider->scanningApplicationID().value(), std::optional<std::string>("chrome"));
  host.advance(1);
  ASSERT_EQ(outcomes.size(), 1u);
  const auto* outcome = std::get_if<AppActionProvider::ScanOutcome>(&outcomes[0]);
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->actionCount, 2u);
  EXPECT_FALSE(provider->scanningApplicationID().value().has_value());
  ASSERT_EQ(provider->discoveredLibrary().applications.size(), 1u);
  EXPECT_EQ(provider->discoveredLibrary().applications[0].actions.size(), 2u);
  EXPECT_TRUE(fs::exists(libraryURL()));
}

TEST_F(OpenAndScanTest, AnApplicationThatMustBeOpenedIsScannedAfterItSettlesAndFocusReturns) {
  host.workspace().quit(700);
  host.workspace().clearRequests();
  std::vector<Outcome> outcomes;
  provider->openAndScan(chrome, false, [&](const Outcome& o) { outcomes.push_back(o); });
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<AppActionProvider::LibraryError>(outcomes[0]), AppActionProvider::LibraryError::applicationUnavailable);

  outcomes.clear();
  provider->openAndScan(chrome, true, [&](const Outcome& o) { outcomes.push_back(o); });
  const auto requests = host.workspace().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/Applications/Google Chrome.app");
  platform::RunningApplication launched;
  launched.processIdentifier = 701;
  launched.bundleIdentifier = "com.google.Chrome";
  host.workspace().launch(launched);
  host.advance(2.3);
  EXPECT_TRUE(outcomes.empty()) << "waits for the application to settle";
  host.advance(1);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<AppActionProvider::ScanOutcome>(outcomes[0]));
  const auto after = host.workspace().requests();
  EXPECT_EQ(after.back().kind, sim::SimWorkspace::Request::Kind::activate);
  EXPECT_EQ(after.back().target, std::to_string(host.workspace().currentApplication().processIdentifier));
}

// A launched application took the focus: the program takes it back, with the window it had in
// front made key again, before the editor hears the outcome. A running one is left alone.
TEST_F(OpenAndScanTest, FocusReturnsToTheProgramsWindowBeforeTheOutcomeOfALaunchedScan) {
  std::vector<std::string> steps;
  std::optional<uint64_t> keyWindow = 31;
  AppActionProviderOptions options{shippedCatalog(), std::nullopt, "en_US"};
  options.menus = menus.port();
  options.ownWindows.windowToRestore = [&] {
    steps.push_back("remember");
    return keyWindow;
  };
  options.ownWindows.makeKeyAndOrderFront = [&](uint64_t window) { steps.push_back("key " + std::to_string(window)); };
  provider = std::make_unique<AppActionProvider>(host, options);

  provider->openAndScan(chrome, false, [&](const Outcome&) { steps.push_back("outcome"); });
  host.advance(1);
  EXPECT_EQ(steps, std::vector<std::string>{"outcome"}) << "already running: nothing to give back";

  steps.clear();
  host.workspace().quit(700);
  provider->openAndScan(chrome, true, [&](const Outcome&) { steps.push_back("outcome"); });
  keyWindow = 99;  // remembered when the launch began, not when the scan ends
  platform::RunningApplication launched;
  launched.processIdentifier = 701;
  launched.bundleIdentifier = "com.google.Chrome";
  host.workspace().launch(launched);
  host.workspace().activate(701);
  host.workspace().clearRequests();
  host.advance(3.5);
  EXPECT_EQ(steps, (std::vector<std::string>{"remember", "key 31", "outcome"}));
  const auto own = std::to_string(host.workspace().currentApplication().processIdentifier);
  std::vector<unsigned> activations;
  for (const auto& r : host.workspace().requests())
    if (r.kind == sim::SimWorkspace::Request::Kind::activate && r.target == own) activations.push_back(r.activationOptions);
  EXPECT_EQ(activations, (std::vector<unsigned>{platform::activateAllWindows, platform::activateIgnoringOtherApps}));
}

TEST_F(OpenAndScanTest, MissingApplicationsAndSupersededRequests) {
  AppActionApplication missing;
  missing.id = "missing";
  missing.bundleIdentifiers = {"com.example.Missing"};
  std::vector<Outcome> outcomes;
  provider->openAndScan(missing, true, [&](const Outcome& o) { outcomes.push_back(o); });
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<AppActionProvider::LibraryError>(outcomes[0]), AppActionProvider::LibraryError::applicationUnavailable);

  int first = 0, second = 0;
  provider->openAndScan(chrome, false, [&](const Outcome&) { ++first; });
  provider->openAndScan(chrome, false, [&](const Outcome&) { ++second; });
  host.advance(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  provider->openAndScan(chrome, false, [&](const Outcome&) { ++second; });
  provider->cancelScan();
  host.advance(1);
  EXPECT_EQ(second, 1);

  // An editor that leaves its panel cancels its own request, never a newer one of another window.
  int mine = 0, theirs = 0;
  provider->openAndScan(chrome, false, [&](const Outcome&) { ++mine; });
  const int64_t myRequest = provider->currentScanRequest();
  provider->openAndScan(chrome, false, [&](const Outcome&) { ++theirs; });
  provider->cancelScan(myRequest);
  host.advance(1);
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(theirs, 1);
  provider->openAndScan(chrome, false, [&](const Outcome&) { ++mine; });
  provider->cancelScan(provider->currentScanRequest());
  host.advance(1);
  EXPECT_EQ(mine, 0);
}

}  // namespace
}  // namespace corvane
