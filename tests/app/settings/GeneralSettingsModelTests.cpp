// The general settings page's decisions on the simulated host.
#include <gtest/gtest.h>

#include "app/settings/GeneralSettingsModel.h"
#include "app/settings/VersionInformation.h"
#include "app/diagnostics/CrashReportingController.h"
#include "app/diagnostics/SupportBundleController.h"
#include "app/shell/UpdateController.h"
#include "app/shell/AppModel.h"
#include "app/shell/ShellNotifications.h"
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

// Each switch that the page writes tells the shell afterwards, which shows or removes the
// status item; a refused choice writes nothing and tells nothing.
TEST_F(GeneralSettingsTest, TheTwoEntryPointSwitchesTellTheShell) {
  using StatusItemPresentation::kShowMenuBarKey;
  auto& center = ShellNotifications::defaultCenter();
  std::vector<std::pair<ShellNotification, std::optional<bool>>> told;
  std::vector<Subscription> observers;
  for (auto name : {ShellNotification::menuBarVisibilityChanged, ShellNotification::dockIconVisibilityChanged}) {
    // The value as the observer finds it: written before the post.
    observers.push_back(center.observe(name, [&, name] { told.emplace_back(name, defaults().boolean(kShowMenuBarKey)); }));
  }
  page->setShowsMenuBar(false);
  page->setShowsDockIcon(false);  // refused: the menu bar item is off
  page->setShowsMenuBar(true);
  page->setShowsDockIcon(false);
  EXPECT_EQ(told, (std::vector<std::pair<ShellNotification, std::optional<bool>>>{
                      {ShellNotification::menuBarVisibilityChanged, false},
                      {ShellNotification::menuBarVisibilityChanged, true},
                      {ShellNotification::dockIconVisibilityChanged, true}}));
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
            "System: Debian 12\n"
            "Architecture: " + std::string(SupportBundleController::processorArchitecture()) + "\n"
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

  // The last check's age, on the program's clock; none before the first check or without a clock.
  EXPECT_EQ(full.lastCheckAge(), std::nullopt);
  services.clock = &host.clock();
  GeneralSettingsModel clocked(*model, defaults(), services);
  EXPECT_EQ(clocked.lastCheckAge(), std::nullopt);
  updates.checkState.set(UpdateCheckState{UpdateCheckResult::upToDate, host.clock().now(), std::nullopt});
  host.advance(5 * 60 + 10);
  EXPECT_EQ(clocked.lastCheckAge(), "5 minutes ago");

  // A missing consent shows as given (the first start writes it so); withdrawing it stores it
  // for the crash reporter, and giving it again starts nothing in a build without an address.
  EXPECT_TRUE(full.crashReportingEnabled());
  full.setCrashReportingEnabled(false);
  EXPECT_EQ(defaults().boolean("diagnostics.crashReportingEnabled"), false);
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

namespace corvane {
namespace {

// The footer: the web site opens only for a web address; the feedback dialog offers general,
// crash and update; every outcome of the feedback mail becomes the page's message, and a
// failure leaves the support address on the pasteboard.
TEST_F(GeneralSettingsTest, FooterOpensTheWebSiteAndSendsFeedback) {
  GeneralSettingsModel::Services services;
  services.workspace = &host.workspace();
  services.pasteboard = &host.pasteboard();
  for (const auto& [address, opens] : std::vector<std::pair<std::string, bool>>{
           {"https://corvane.app/", true},
           {"http://example.com", true},
           {"corvane.app", false},
           {"https:///path", false},
           {"https://exa mple.com", false},
           {"file:///etc/passwd", false}}) {
    services.websiteAddress = address;
    GeneralSettingsModel footer(*model, defaults(), services);
    const size_t before = host.workspace().requests().size();
    EXPECT_EQ(footer.openWebsite(), opens) << address;
    EXPECT_EQ(host.workspace().requests().size(), before + (opens ? 1 : 0)) << address;
  }

  const auto categories = GeneralSettingsModel::feedbackCategories();
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0].first, SupportFeedbackCategory::general);
  EXPECT_EQ(categories[1].first, SupportFeedbackCategory::crash);
  EXPECT_EQ(categories[2].first, SupportFeedbackCategory::update);
  EXPECT_EQ(categories[1].second, localizedString("support.category.crash"));

  std::vector<SupportFeedbackCategory> sent;
  std::function<SupportBundleOutcome()> outcome;
  services.supportAddress = "help@example.com";
  services.sendFeedback = [&](SupportFeedbackCategory category) {
    sent.push_back(category);
    return outcome();
  };
  GeneralSettingsModel page(*model, defaults(), services);
  outcome = []() -> SupportBundleOutcome { throw SupportBundleError("no events"); };
  host.pasteboard().setString("before");
  page.sendFeedback(SupportFeedbackCategory::crash);
  EXPECT_EQ(sent, std::vector{SupportFeedbackCategory::crash});
  EXPECT_EQ(page.transfer().transferMessage(), localizedString("support.failed"));
  EXPECT_EQ(host.pasteboard().string(), "help@example.com");

  outcome = [] { return SupportBundleOutcome{SupportBundleOutcome::Kind::mailOpened, std::nullopt}; };
  page.sendFeedback(SupportFeedbackCategory::general);
  EXPECT_EQ(page.transfer().transferMessage(), localizedString("support.mailOpened"));

  outcome = [] { return SupportBundleOutcome{SupportBundleOutcome::Kind::saved, std::filesystem::path("/tmp/b.zip")}; };
  page.sendFeedback(SupportFeedbackCategory::update);
  const std::string saved = *page.transfer().transferMessage();
  EXPECT_NE(saved.find("/tmp/b.zip"), std::string::npos);
  EXPECT_NE(saved.find("help@example.com"), std::string::npos);
  EXPECT_LT(saved.find("/tmp/b.zip"), saved.find("help@example.com"));

  // Without a way to send, the mail fails the same way.
  GeneralSettingsModel::Services none;
  none.pasteboard = &host.pasteboard();
  GeneralSettingsModel bare(*model, defaults(), none);
  bare.sendFeedback(SupportFeedbackCategory::general);
  EXPECT_EQ(bare.transfer().transferMessage(), localizedString("support.failed"));
  EXPECT_EQ(host.pasteboard().string(), std::string(kDefaultSupportAddress));

  // The window buttons: only close acts; only minimise is dimmed.
  const auto buttons = GeneralSettingsModel::windowButtons();
  EXPECT_TRUE(buttons[0].isEnabled);
  EXPECT_FALSE(buttons[1].isEnabled);
  EXPECT_FALSE(buttons[2].isEnabled);
  EXPECT_EQ(buttons[1].opacity, 0.45);
  EXPECT_EQ(buttons[2].opacity, 1.0);
  EXPECT_EQ(buttons[0].symbol, "xmark");
}

}  // namespace
}  // namespace corvane

#include "app/settings/ContentListDividers.h"

namespace corvane {
namespace {

// Dividers go between consecutive rows of one section, halfway between them, across the width
// of all rows kept; collapsed rows are skipped.
TEST(ContentListDividers, PairRowsOfOneSectionAcrossTheWidestSpan) {
  using Row = ContentListRowFrame;
  using Line = ContentListDividerLine;
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::vector<Line> lines;
  };
  const std::vector<Case> cases{
      {"none", {}, {}},
      {"one row", {{"a", 0, 0, 100, 20}}, {}},
      {"ten points apart", {{"a", 10, 0, 100, 20}, {"a", 10, 30, 100, 20}}, {{60, 25, 100}}},
      {"sections apart", {{"a", 0, 0, 100, 20}, {"b", 0, 30, 100, 20}}, {}},
      {"collapsed row skipped",
       {{"a", 0, 0, 100, 20}, {"a", 0, 25, 0, 20}, {"a", 0, 40, 100, 20}, {"a", 0, 70, 100, 0}},
       {{50, 30, 100}}},
      {"widest span", {{"a", 20, 0, 50, 20}, {"a", 0, 20, 120, 20}, {"b", 10, 50, 30, 10}},
       {{60, 20, 120}}},
  };
  for (const auto& c : cases) EXPECT_EQ(contentListDividerLines(c.rows), c.lines) << c.name;
  EXPECT_EQ(contentListDividerColour(true), (SettingsColour{53, 56, 58, 1}));
  EXPECT_EQ(contentListDividerColour(false), (SettingsColour{235, 235, 235, 1}));
}

}  // namespace
}  // namespace corvane

#include "app/settings/ApplicationProfileScope.h"

namespace corvane {
namespace {

// The application profile's marking: concentric corners never below zero, glow bands of half a
// low panel, and a tab only for an application profile.
TEST(ApplicationProfileScope, OutlineGlowAndTab) {
  titles_test::ResourceLocalization localization;
  ApplicationProfileScopePanelShape shape{true, false, 0};
  EXPECT_EQ(shape.cornerRadius(), 16);
  EXPECT_EQ(shape.inset(4).cornerRadius(), 12);
  EXPECT_EQ(shape.inset(20).cornerRadius(), 0);
  EXPECT_TRUE(shape.inset(4).hasFlatTopTrailing);
  EXPECT_FALSE(shape.inset(4).hasFlatTopLeading);
  using ApplicationProfileScope::GlowBands;
  EXPECT_EQ(ApplicationProfileScope::glowBands(300, 200), (GlowBands{30, 30}));
  EXPECT_EQ(ApplicationProfileScope::glowBands(300, 50), (GlowBands{25, 30}));
  EXPECT_EQ(ApplicationProfileScope::glowBands(40, 50), (GlowBands{25, 20}));
  EXPECT_FALSE(ApplicationProfileScope::tabText(std::nullopt));
  EXPECT_EQ(ApplicationProfileScope::tabText("Editor"),
            formatLocalized(localizedString("profile.applicationSettings.activeFormat"), {std::string("Editor")}));
  EXPECT_NE(ApplicationProfileScope::tabText("Editor")->find("Editor"), std::string::npos);
}

}  // namespace
}  // namespace corvane
