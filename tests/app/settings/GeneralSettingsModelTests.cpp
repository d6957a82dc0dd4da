// The general settings page's decisions on the simulated host.
#include <gtest/gtest.h>

#include "app/settings/GeneralSettingsModel.h"
#include "app/settings/VersionInformation.h"
#include "app/diagnostics/CrashReportingController.h"
#include "app/shell/UpdateController.h"
#include "app/shell/AppModel.h"
#include "app/shell/StatusItemPresentation.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

class GeneralSettingsTest : public ::testing::Test {
 protected:
  GeneralSettingsTest() {
    AppModel::Options options;
    options.configurationFile = folder.path() / "config.v1.json";
    model = std::make_unique<AppModel>(host, std::move(options));
    page = std::make_unique<GeneralSettingsModel>(*model, host.defaults().standard());
  }
  platform::UserDefaults& defaults() { return host.defaults().standard(); }

  titles_test::ResourceLocalization localization;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<GeneralSettingsModel> page;
};

TEST_F(GeneralSettingsTest, SectionsAndChoicesInOrder) {
  const auto& sections = generalSettingsSections();
  for (size_t i = 0; i < sections.size(); ++i) {
    EXPECT_TRUE(sections[i].anchorIdentifier.starts_with("preferences.settings."));
    EXPECT_TRUE(sections[i].anchorIdentifier.ends_with("." + std::to_string(i)));
    EXPECT_NE(localizedString(sections[i].titleKey), sections[i].titleKey);
  }
  const auto appearance = GeneralSettingsModel::appearanceChoices();
  ASSERT_EQ(appearance.size(), 3u);
  EXPECT_EQ(appearance[0].value, "system");
  EXPECT_EQ(appearance[2].title, "Light");
  const auto languages = GeneralSettingsModel::languageChoices();
  ASSERT_EQ(languages.size(), 11u);
  EXPECT_EQ(languages[0].value, "system");
  EXPECT_EQ(languages[0].title, "Follow System");
  for (const auto& choice : languages) EXPECT_FALSE(titles_test::looksLikeRawKey(choice.title)) << choice.value;
  page->setLanguageMode("fr");
  EXPECT_EQ(defaults().string("settings.language"), "fr");
  EXPECT_EQ(page->appearanceMode(), "system");
  page->setAppearanceMode("dark");
  EXPECT_EQ(defaults().string("appearance.mode"), "dark");
}

TEST_F(GeneralSettingsTest, NeverBothWaysBackHidden) {
  using StatusItemPresentation::kHideDockIconKey;
  using StatusItemPresentation::kShowMenuBarKey;
  // Absent keys: both shown.
  EXPECT_TRUE(page->showsMenuBar());
  EXPECT_TRUE(page->showsDockIcon());
  page->setShowsDockIcon(false);
  EXPECT_EQ(defaults().boolean(kHideDockIconKey), true);
  page->setShowsMenuBar(false);  // refused: the Dock icon is hidden
  EXPECT_TRUE(page->showingEntryPointRequiredAlert());
  EXPECT_FALSE(defaults().boolean(kShowMenuBarKey).has_value());
  page->dismissEntryPointRequiredAlert();
  page->setShowsDockIcon(true);
  EXPECT_EQ(defaults().boolean(kHideDockIconKey), false);
  page->setShowsMenuBar(false);
  EXPECT_EQ(defaults().boolean(kShowMenuBarKey), false);
  page->setShowsDockIcon(false);  // refused: the menu bar item is off
  EXPECT_TRUE(page->showingEntryPointRequiredAlert());
  EXPECT_EQ(defaults().boolean(kHideDockIconKey), false);
  // Both off, written elsewhere: either can come back on.
  defaults().set(kHideDockIconKey, platform::DefaultsValue(true));
  EXPECT_FALSE(page->showsMenuBar());
  EXPECT_FALSE(page->showsDockIcon());
  page->setShowsMenuBar(true);
  EXPECT_TRUE(page->showsMenuBar());
}

TEST_F(GeneralSettingsTest, LaunchAtLoginGoesThroughTheModel) {
  EXPECT_FALSE(page->launchAtLogin());
  page->setLaunchAtLogin(true);
  EXPECT_TRUE(model->launchAtLogin.value());
  EXPECT_TRUE(page->launchAtLogin());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(GeneralSettingsTest, VersionTextsAndFeedbackInformation) {
  const std::string revision(40, 'a');
  struct Row {
    std::optional<std::string> revision;
    std::optional<bool> dirty;
    std::string expected;
  };
  for (const Row& row : {Row{revision, std::nullopt, revision}, Row{revision, true, revision + " (modified source)"},
                         Row{revision, false, revision}, Row{std::string(39, 'a'), true, "unknown"},
                         Row{std::string(40, 'A'), std::nullopt, "unknown"}, Row{std::nullopt, true, "unknown"},
                         Row{std::string(39, 'a') + "g", std::nullopt, "unknown"}}) {
    BuildInformation build;
    build.revision = row.revision;
    build.sourceDirty = row.dirty;
    EXPECT_EQ(VersionInformation::versionText(build), row.expected);
  }
  EXPECT_EQ(VersionInformation::versionLine({}), "Corvane 1.0.0 (0)");
  BuildInformation sandbox;
  sandbox.bundleIdentifier = "app.corvane.Corvane.sandbox";
  EXPECT_EQ(VersionInformation::packageKind(sandbox), "sandbox");
  EXPECT_EQ(VersionInformation::packageKind({}), "production");

  BuildInformation build{"2.4.1", "310", revision, false, std::nullopt, "Debian 12"};
  const std::string text = VersionInformation::feedbackInformation(*model, nullptr, build);
  EXPECT_EQ(text,
            "Corvane Feedback Information\n"
            "Version: Corvane 2.4.1 (310)\n"
            "Build revision: " + revision + "\n"
            "Package: production\n"
            "Bundle ID: app.corvane.Corvane\n"
            "macOS: Debian 12\n"
            "Architecture: x86_64\n"
            "Interface language: en\n"
            "Update channel: stable\n"
            "Permissions: accessibility=true input_monitoring=true\n"
            "Engine: " + std::string(model->engineStatus.value().kind == EventTapEngine::StatusKind::running ? "running" : "stopped") +
                "; HID monitor: " + (model->hidMonitor().isOpen.value() ? "open" : "closed") + "\n"
            "Connected mice: 0\n"
            "Latest diagnostic code: none");
  ASSERT_TRUE(VersionInformation::copyFeedbackInformation(host.pasteboard(), *model, nullptr, build));
  EXPECT_EQ(host.pasteboard().string(), text);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(GeneralSettingsTest, UpdateAndCrashReportingRows) {
  // Without the controllers: the rows are disabled and say so.
  EXPECT_FALSE(page->automaticChecksEnabled());
  EXPECT_FALSE(page->channelEnabled());
  EXPECT_EQ(page->lastResultText(), "Not checked yet.");
  EXPECT_EQ(page->lastResultTooltip(), localizedString("settings.updates.unconfigured"));
  EXPECT_EQ(page->crashReportingCaption(), localizedString("settings.crashReporting.unconfigured"));

  UpdateController updates(host, {"2.4.1", "310", std::nullopt, false, true});
  CrashReportingController crash(host, {"", DiagnosticAppInfo{"2.4.1", "310", false}, folder.path() / "Crashes"});
  GeneralSettingsModel::Services services;
  services.updates = &updates;
  services.hasUpdateKey = true;
  services.crashReporting = &crash;
  services.build.shortVersion = "2.4.1";
  services.build.buildNumber = "310";
  GeneralSettingsModel full(*model, defaults(), services);
  EXPECT_TRUE(full.automaticChecksEnabled());
  full.setAutomaticChecks(false);
  EXPECT_FALSE(updates.automaticChecks.value());
  EXPECT_FALSE(full.automaticChecks());
  full.setChannel(UpdateChannel::beta);
  EXPECT_EQ(updates.channel.value(), UpdateChannel::beta);
  updates.isUpdateSessionInProgress.set(true);
  EXPECT_FALSE(full.channelEnabled());
  full.setChannel(UpdateChannel::stable);  // the control is disabled meanwhile
  EXPECT_EQ(full.channel(), UpdateChannel::beta);
  EXPECT_EQ(full.versionLine(), "Corvane 2.4.1 (310)");
  ASSERT_EQ(GeneralSettingsModel::channelChoices().size(), 2u);

  // A missing consent shows off (nothing is sent until the user says yes); turning it on stores
  // it for the crash reporter.
  EXPECT_FALSE(full.crashReportingEnabled());
  full.setCrashReportingEnabled(true);
  EXPECT_EQ(defaults().boolean("diagnostics.crashReportingEnabled"), true);
  EXPECT_TRUE(full.crashReportingEnabled());
  EXPECT_FALSE(crash.isRunning().value());  // no endpoint in this build
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(GeneralSettingsTest, PermissionsAboutAndFooter) {
  auto rows = page->permissionRows();
  EXPECT_TRUE(rows[0].granted);
  EXPECT_TRUE(rows[1].granted);
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  model->pollPermissions();
  rows = page->permissionRows();
  EXPECT_FALSE(rows[1].granted);
  EXPECT_EQ(rows[1].titleKey, "permission.inputMonitoring");
  page->openPrivacySettings(PermissionKind::inputMonitoring);
  EXPECT_EQ(page->aboutVersion(), "1.0.0");
  EXPECT_EQ(page->checkButtonTitle(), "Check for Updates");
  EXPECT_FALSE(page->checkButtonEnabled());
  page->checkForUpdates();  // nothing to check with

  int quits = 0;
  GeneralSettingsModel::Services services;
  services.quit = [&] { ++quits; };
  services.build.shortVersion = "3.0";
  GeneralSettingsModel withQuit(*model, defaults(), services);
  withQuit.quit();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(withQuit.aboutVersion(), "3.0");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The version button says "copied" from a copy until two minutes after the latest copy; a
// copy that cannot reach the pasteboard shows nothing.
TEST_F(GeneralSettingsTest, CopyNoticeLastsTwoMinutesAfterTheLatestCopy) {
  GeneralSettingsModel::Services services;
  services.build.shortVersion = "2.4.1";
  services.build.buildNumber = "310";
  services.mainQueue = &host.dispatch().mainQueue();
  GeneralSettingsModel without(*model, defaults(), services);
  EXPECT_FALSE(without.copyFeedbackInformation());
  EXPECT_EQ(without.versionButtonTitle(), "Corvane 2.4.1");

  services.pasteboard = &host.pasteboard();
  GeneralSettingsModel page(*model, defaults(), services);
  int changes = 0;
  page.onCopyNoticeChange = [&] { ++changes; };
  ASSERT_TRUE(page.copyFeedbackInformation());
  const std::string copied = "Corvane 2.4.1 \u00B7 " + localizedString("settings.version.copied");
  EXPECT_EQ(page.versionButtonTitle(), copied);
  host.advance(60);
  ASSERT_TRUE(page.copyFeedbackInformation());
  host.advance(60.5);  // the first copy's wait has ended: the second one's still runs
  EXPECT_EQ(page.versionButtonTitle(), copied);
  EXPECT_EQ(changes, 1);
  host.advance(60);
  EXPECT_EQ(page.versionButtonTitle(), "Corvane 2.4.1");
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace corvane
