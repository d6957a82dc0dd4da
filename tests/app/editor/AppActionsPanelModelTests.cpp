#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/editor/AppActionsPanelModel.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

AppActionApplication panelApp(const std::string& id, std::vector<std::string> bundles = {}) {
  AppActionApplication a;
  a.id = id;
  a.name = id;
  a.bundleIdentifiers = bundles.empty() ? std::vector<std::string>{"com.example." + id} : std::move(bundles);
  AppActionDefinition save;
  save.id = id + ".save";
  save.name = "Save";
  save.shortcut = ShortcutSpec(1, ModifierSet{ModifierSet::command}, "\u2318S");
  save.description = "Saves the document";
  AppActionDefinition find;
  find.id = id + ".find";
  find.name = "Find";
  find.category = "edit";
  a.categoryID = "documents";
  a.actions = {save, find};
  return a;
}

// The library, the running applications and the scans, as the panel sees them.
struct PanelFixture {
  titles_test::ResourceLocalization localization;
  std::vector<AppActionApplication> added;
  std::map<std::string, AppActionApplication> installable;  // by bundle path
  std::set<std::string> running;
  bool writesFail = false;
  std::vector<std::function<void()>> nextTurn;
  struct Scan {
    std::string id;
    bool openIfNeeded;
    std::function<void(bool)> completion;
    bool cancelled = false;
  };
  std::vector<Scan> scans;
  std::unique_ptr<MappingEditorModel> model;
  std::unique_ptr<AppActionsPanelModel> panel;

  explicit PanelFixture(std::optional<AppShortcutAction> chosen = std::nullopt) {
    MappingEditorInputs in;
    in.appActionScans.start = [this](const AppActionApplication& a, bool open, std::function<void(bool)> done) {
      scans.push_back({a.id, open, std::move(done)});
      return static_cast<int64_t>(scans.size());
    };
    in.appActionScans.cancel = [this](int64_t request) { scans[static_cast<size_t>(request - 1)].cancelled = true; };
    if (chosen) {
      MouseMapping m;
      m.trigger = MouseTrigger(4, ModifierSet{});
      m.action = MappingAction::appShortcut(*chosen);
      in.original = m;
    }
    model = std::make_unique<MappingEditorModel>(in, [](const MouseMapping&) { return EditResult::written(true); });
    AppActionLibraryPort port;
    port.addedApplications = [this] { return added; };
    port.resolvedApplication = [](const std::string&, const std::vector<std::string>&) {
      return std::optional<AppActionApplication>();
    };
    port.featuredActions = [](const AppActionApplication& a) {
      return std::vector<AppActionDefinition>(a.actions.begin(), a.actions.begin() + 1);
    };
    port.addApplication = [this](const std::filesystem::path& p) -> std::optional<AppActionApplication> {
      auto it = installable.find(p.string());
      if (it == installable.end()) return std::nullopt;
      added.push_back(it->second);
      return it->second;
    };
    port.removeApplication = [this](const AppActionApplication& a) {
      if (writesFail) return AppActionLibraryPort::Removal::failed;
      return std::erase_if(added, [&](const AppActionApplication& x) { return x.id == a.id; })
                 ? AppActionLibraryPort::Removal::removed
                 : AppActionLibraryPort::Removal::nothingRemoved;
    };
    port.clearApplications = [this] {
      if (writesFail) return false;
      added.clear();
      return true;
    };
    port.isRunning = [this](const std::string& bundle) { return running.contains(bundle); };
    port.nextTurn = [this](std::function<void()> work) { nextTurn.push_back(std::move(work)); };
    panel = std::make_unique<AppActionsPanelModel>(*model, port);
  }

  void install(const std::string& id, bool isRunning, std::vector<std::string> bundles = {}) {
    auto a = panelApp(id, std::move(bundles));
    installable["/Applications/" + id + ".app"] = a;
    if (isRunning && !a.bundleIdentifiers.empty()) running.insert(a.bundleIdentifiers.front());
  }
  std::optional<std::string> failure() const { return model->draft().appActionFailureMessage; }
  void runNextTurn() {
    auto work = std::move(nextTurn);
    nextTurn.clear();
    for (auto& w : work) w();
  }
  std::vector<std::string> scanned() const {
    std::vector<std::string> out;
    for (const auto& s : scans) out.push_back(s.id + (s.openIfNeeded ? " (open)" : "") + (s.cancelled ? " x" : ""));
    return out;
  }
};

TEST(AppActionsPanelModel, AnEmptyLibraryOffersNothing) {
  PanelFixture f;
  EXPECT_FALSE(f.panel->applicationIcon(panelApp("mail")));  // no icon source: the symbol serves
  EXPECT_TRUE(f.panel->applicationList().empty());
  EXPECT_FALSE(f.panel->removableApplication());
  EXPECT_FALSE(f.panel->canClearApplications());
  EXPECT_EQ(f.panel->emptyStateKey(), std::optional<std::string>("appAction.libraryUnavailable"));
  EXPECT_EQ(f.panel->scopeControlMaximumWidth(400.2), 0);
  EXPECT_EQ(f.panel->scopeControlMaximumWidth(59.2), 388 - 60 - 128 - 58 - 18);
}

// The mapping's own application stays offered after it left the library, with its one
// operation, selected, and it cannot be removed.
TEST(AppActionsPanelModel, TheEditedMappingsApplicationIsAlwaysOffered) {
  AppShortcutAction chosen = panelApp("gone").shortcutAction(panelApp("gone").actions[1]);
  PanelFixture f(chosen);
  f.added = {panelApp("mail")};
  const auto list = f.panel->applicationList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "gone");
  ASSERT_EQ(list[0].actions.size(), 1u);
  EXPECT_EQ(list[0].actions[0].id, "gone.find");
  EXPECT_EQ(f.panel->selectedApplication()->id, "gone");
  EXPECT_FALSE(f.panel->removableApplication());
  f.panel->setShowsAllOperations(true);
  const auto rows = f.panel->operations();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].isSelected);
  EXPECT_EQ(rows[0].helpText, "Find");  // no help text: the title

  // A browsing id that names nothing falls back to the first application.
  f.panel->chooseApplication("nowhere");
  EXPECT_EQ(f.panel->selectedApplication()->id, "gone");
  f.panel->chooseApplication("mail");
  f.panel->setShowsAllOperations(false);
  ASSERT_EQ(f.panel->operations().size(), 1u);  // the featured ones
  EXPECT_EQ(f.panel->operations()[0].helpText, "Saves the document");
  EXPECT_EQ(f.panel->removableApplication()->id, "mail");

  // An operation without a category takes its application's.
  f.panel->selectAction(f.panel->operations()[0].definition, f.panel->operations()[0].application);
  EXPECT_EQ(f.model->draft().appShortcutAction->category, std::optional<std::string>("documents"));
  EXPECT_EQ(f.model->draft().appShortcutAction->actionIdentifier, "mail.save");
}

TEST(AppActionsPanelModel, AddingScansRunningApplicationsAndAsksBeforeOpeningOthers) {
  PanelFixture f;
  f.install("mail", true);
  f.install("notes", false);
  f.panel->addRunningApplication("/Applications/mail.app");
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::optional<std::string>("mail"));
  ASSERT_EQ(f.scanned(), std::vector<std::string>{"mail"});
  f.model->edit([](MappingEditorDraft& d) { d.appActionFailureMessage = "stale"; });
  f.scans[0].completion(true);
  EXPECT_EQ(f.failure(), std::nullopt);

  f.panel->addRunningApplication("/Applications/notes.app");
  ASSERT_TRUE(f.panel->openScanApplication());
  EXPECT_EQ(f.panel->openScanMessage(), "notes isn't running. Open it to read its menu actions.");
  f.panel->cancelOpenScan();
  f.runNextTurn();
  EXPECT_EQ(f.scanned().size(), 1u);
  EXPECT_TRUE(f.model->draft().appActionScanQueue.empty());

  f.panel->addRunningApplication("/Applications/missing.app");
  EXPECT_EQ(f.failure(), std::optional<std::string>("appAction.addApplicationFailed"));
}

TEST(AppActionsPanelModel, AQueueScansOneAfterAnother) {
  PanelFixture f;
  f.install("a", true);
  f.install("b", false);
  f.install("c", true, {});
  f.install("d", true);
  f.install("bare", true, {""});
  f.installable["/Applications/bare.app"].bundleIdentifiers.clear();
  f.panel->addApplications({"/Applications/a.app", "/Applications/broken.app", "/Applications/b.app",
                            "/Applications/a.app", "/Applications/bare.app", "/Applications/c.app",
                            "/Applications/d.app"});
  EXPECT_EQ(f.failure(), std::optional<std::string>("appAction.addApplicationFailed"));
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::optional<std::string>("d"));
  EXPECT_EQ(f.scanned(), std::vector<std::string>{"a"});
  f.scans[0].completion(false);  // a failure is said and the queue moves on
  EXPECT_EQ(f.failure(), std::optional<std::string>("appAction.scanFailed"));
  ASSERT_TRUE(f.panel->openScanApplication());
  EXPECT_EQ(f.panel->openScanApplication()->id, "b");
  f.panel->cancelOpenScan();
  EXPECT_EQ(f.scanned().size(), 1u);  // only on the next turn
  f.runNextTurn();
  // "bare" has no bundle identifier: failed at once, then c.
  EXPECT_EQ(f.scanned(), (std::vector<std::string>{"a", "c"}));
  f.scans[1].completion(true);
  EXPECT_EQ(f.scanned(), (std::vector<std::string>{"a", "c", "d"}));
  f.scans[2].completion(true);
  EXPECT_EQ(f.failure(), std::optional<std::string>("appAction.scanFailed"));  // kept through the queue
  EXPECT_TRUE(f.model->draft().appActionScanQueue.empty());
}

TEST(AppActionsPanelModel, AConfirmedOpenScanCarriesTheQueueOn) {
  PanelFixture f;
  f.install("b", false);
  f.install("c", true);
  f.panel->addApplications({"/Applications/b.app", "/Applications/c.app"});
  f.panel->confirmOpenScan();
  EXPECT_FALSE(f.panel->openScanApplication());
  EXPECT_EQ(f.scanned(), std::vector<std::string>{"b (open)"});
  f.panel->cancelOpenScan();  // the sheet reports its dismissal after the confirm
  f.scans[0].completion(false);
  EXPECT_EQ(f.scanned(), (std::vector<std::string>{"b (open)", "c"}));
}

// Removing an application cancels the running scan; the queue goes on rather than stalling,
// with the interrupted application first.
TEST(AppActionsPanelModel, RemovingAnotherApplicationDoesNotStallTheQueue) {
  PanelFixture f;
  f.install("a", true);
  f.install("b", true);
  f.install("c", true);
  f.panel->addApplications({"/Applications/a.app", "/Applications/b.app", "/Applications/c.app"});
  ASSERT_EQ(f.scanned(), std::vector<std::string>{"a"});
  f.panel->chooseApplication("b");
  f.panel->removeSelectedApplication();
  EXPECT_EQ(f.scanned(), (std::vector<std::string>{"a x", "a"}));
  f.scans[1].completion(true);
  EXPECT_EQ(f.scanned(), (std::vector<std::string>{"a x", "a", "c"}));
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::optional<std::string>("a"));
}

TEST(AppActionsPanelModel, LeavingThePanelEndsTheQueue) {
  PanelFixture f;
  f.install("a", true);
  f.install("b", true);
  f.panel->addApplications({"/Applications/a.app", "/Applications/b.app"});
  f.panel->panelDisappeared();
  EXPECT_EQ(f.scanned(), std::vector<std::string>{"a x"});
  EXPECT_TRUE(f.model->draft().appActionScanQueue.empty());
  // A later removal finds no scan to take up again.
  f.panel->chooseApplication("b");
  f.panel->removeSelectedApplication();
  EXPECT_EQ(f.scanned(), std::vector<std::string>{"a x"});
}

TEST(AppActionsPanelModel, RemovingTheChosenApplicationForgetsTheChoice) {
  PanelFixture f;
  f.added = {panelApp("mail"), panelApp("notes")};
  f.panel->selectAction(panelApp("mail").actions[0], panelApp("mail"));
  f.writesFail = true;
  f.panel->removeSelectedApplication();
  EXPECT_EQ(f.failure(), std::optional<std::string>("appAction.removeApplicationFailed"));
  EXPECT_TRUE(f.model->draft().appShortcutAction);
  f.writesFail = false;
  f.panel->removeSelectedApplication();
  EXPECT_FALSE(f.model->draft().appShortcutAction);
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::optional<std::string>("notes"));
  f.panel->removeSelectedApplication();
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::nullopt);
}

// When the listed application is replaced by the first of the list, that application's category
// is expanded too (an application without one expands "other"); a valid choice expands nothing.
TEST(AppActionsPanelModel, ANewlyListedApplicationExpandsItsCategory) {
  PanelFixture f;
  AppActionApplication notes = panelApp("notes");
  notes.categoryID.reset();
  f.added = {panelApp("mail"), notes};
  const std::set<std::string> before = f.model->draft().expandedAppActionCategoryIDs;
  f.panel->syncSelectedApplication();
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::optional<std::string>("mail"));
  std::set<std::string> expected = before;
  expected.insert("documents");
  EXPECT_EQ(f.model->draft().expandedAppActionCategoryIDs, expected);
  f.panel->syncSelectedApplication();  // still valid: nothing more
  EXPECT_EQ(f.model->draft().expandedAppActionCategoryIDs, expected);
  f.added = {notes};
  f.panel->syncSelectedApplication();
  EXPECT_EQ(f.model->draft().appActionBrowsingApplicationID, std::optional<std::string>("notes"));
  expected.insert("other");
  EXPECT_EQ(f.model->draft().expandedAppActionCategoryIDs, expected);
}

TEST(AppActionsPanelModel, ClearingKeepsEverythingWhenTheWriteFails) {
  PanelFixture f;
  f.install("b", false);
  f.install("c", true);
  f.added = {panelApp("mail")};
  f.panel->selectAction(panelApp("mail").actions[0], panelApp("mail"));
  f.panel->addApplications({"/Applications/b.app", "/Applications/c.app"});
  ASSERT_TRUE(f.panel->openScanApplication());
  f.writesFail = true;
  f.panel->clearApplications();
  EXPECT_FALSE(f.panel->openScanApplication());  // the confirmation closes, nothing more scans
  EXPECT_TRUE(f.model->draft().appActionScanQueue.empty());
  EXPECT_EQ(f.failure(), std::optional<std::string>("appAction.removeApplicationFailed"));
  EXPECT_EQ(f.added.size(), 3u);
  EXPECT_TRUE(f.model->draft().appShortcutAction);
  f.writesFail = false;
  f.panel->clearApplications();
  EXPECT_TRUE(f.added.empty());
  EXPECT_FALSE(f.model->draft().appShortcutAction);
  EXPECT_TRUE(f.scanned().empty());
}

}  // namespace
}  // namespace corvane::editor
