#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/appactions/AppActionProvider.h"
#include "app/editor/AppActionScanAdapter.h"
#include "app/editor/AppActionsPanelModel.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/appactions/FakeMenus.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

// The panel over the real library: an added running application is scanned from the simulated
// desktop's menus, and a cleared library whose write fails stays as the file holds it.
class AppActionsPanelOverTheProvider : public ::testing::Test {
 protected:
  AppActionsPanelOverTheProvider() {
    platform::RunningApplication editorApp;
    editorApp.processIdentifier = 812;
    editorApp.bundleIdentifier = "com.example.Editor";
    editorApp.bundleURL = "/Applications/Editor.app";
    host.workspace().install("com.example.Editor", "/Applications/Editor.app");
    host.workspace().launch(editorApp);
    menus.standardMenus();
    AppActionProviderOptions options{std::nullopt, folder() / "DiscoveredAppActions.json", "en_US"};
    options.menus = menus.port();
    options.bundleInfo = [](const std::filesystem::path& p) -> std::optional<std::map<std::string, std::string>> {
      if (p == "/Applications/Editor.app") return std::map<std::string, std::string>{
          {"CFBundleIdentifier", "com.example.Editor"}, {"CFBundleName", "Editor"}};
      return std::nullopt;
    };
    provider = std::make_unique<AppActionProvider>(host, options);
    MappingEditorInputs in;
    in.appActionScans = appActionScanPort(*provider);
    model = std::make_unique<MappingEditorModel>(in, [](const MouseMapping&) { return EditResult::written(true); });
    panel = std::make_unique<AppActionsPanelModel>(*model, appActionLibraryPort(*provider, host));
  }
  std::filesystem::path folder() const { return host.paths().applicationSupport / "library"; }

  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  AppActionsTest::FakeMenus menus{host, {}};
  std::unique_ptr<AppActionProvider> provider;
  std::unique_ptr<MappingEditorModel> model;
  std::unique_ptr<AppActionsPanelModel> panel;
};

TEST_F(AppActionsPanelOverTheProvider, AnAddedRunningApplicationIsScannedAndItsMenusListed) {
  panel->addRunningApplication("/Applications/Editor.app");
  EXPECT_EQ(panel->emptyStateKey(), std::optional<std::string>("appAction.noScannedActions"));
  host.advance(1);
  EXPECT_EQ(model->draft().appActionFailureMessage, std::nullopt);
  panel->setShowsAllOperations(true);
  std::vector<std::string> titles;
  for (const auto& row : panel->operations()) titles.push_back(row.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Save As…", "Find Next"}));
  EXPECT_EQ(panel->removableApplication()->name, "Editor");

  // The library file can no longer be written: clearing keeps the application in memory, so
  // the next save cannot write an empty library the user never saw stored.
  std::filesystem::remove_all(folder());
  std::ofstream(folder()) << "not a folder";
  panel->clearApplications();
  EXPECT_EQ(model->draft().appActionFailureMessage, std::optional<std::string>("appAction.removeApplicationFailed"));
  EXPECT_EQ(provider->discoveredLibrary().applications.size(), 1u);
  EXPECT_EQ(panel->applicationList().size(), 1u);
  std::filesystem::remove(folder());
  panel->removeSelectedApplication();
  EXPECT_TRUE(provider->discoveredLibrary().applications.empty());
  EXPECT_TRUE(panel->applicationList().empty());
}

}  // namespace
}  // namespace corvane::editor
