// The decisions of the settings window shell: tables of state to what the window shows, and the
// model on the simulated host for what it calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/settings/ConfigurationTransfer.h"
#include "app/settings/MainSettingsModel.h"
#include "app/settings/PermissionOnboardingModel.h"
#include "app/settings/SettingsPalette.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/IcuLocale.h"
#include "core/foundation/RelativeDateFormat.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

using Status = PermissionManager::Status;

DeviceIdentity mouse(std::string product, std::set<int64_t> buttons = {1, 2, 3}, std::optional<std::string> custom = {}) {
  DeviceIdentity d;
  d.vendorID = 0x46d;
  d.productID = 0xb034;
  d.serialNumber = product;
  d.transport = "Bluetooth";
  d.productName = std::move(product);
  d.buttonUsages = std::move(buttons);
  d.customName = std::move(custom);
  return d;
}

class SettingsShellTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization;
};

TEST_F(SettingsShellTest, TabsRawValuesTitlesAndFeedbackScopes) {
  struct Row {
    SettingsTab tab;
    const char* raw;
    const char* title;
    uint8_t scope;
  };
  for (const Row& row : {Row{SettingsTab::buttons, "buttons", "tab.buttons", 3}, Row{SettingsTab::wheel, "wheel", "tab.wheel", 2},
                         Row{SettingsTab::chords, "chords", "tab.chords", 0}, Row{SettingsTab::cursor, "cursor", "tab.cursor", 0},
                         Row{SettingsTab::trackpad, "trackpad", "tab.trackpad", 0},
                         Row{SettingsTab::device, "device", "settings.title", 0}}) {
    EXPECT_EQ(SettingsTabs::rawValue(row.tab), row.raw);
    EXPECT_EQ(SettingsTabs::fromRawValue(row.raw), row.tab);
    EXPECT_EQ(SettingsTabs::titleKey(row.tab), row.title);
    EXPECT_EQ(SettingsTabs::interfaceFeedbackScope(row.tab), row.scope) << row.raw;
  }
  for (std::string_view other : {"Buttons", "settings", ""}) EXPECT_FALSE(SettingsTabs::fromRawValue(other)) << other;
}

TEST_F(SettingsShellTest, OnboardingUntilBothGrantedWithoutRestart) {
  struct Row {
    Status accessibility, inputMonitoring;
    SettingsRootContent expected;
  };
  for (const Row& row : {Row{Status::granted, Status::deniedOrNotGranted, SettingsRootContent::onboarding},
                         Row{Status::granted, Status::needsRestart, SettingsRootContent::onboarding},
                         Row{Status::unknown, Status::granted, SettingsRootContent::onboarding},
                         Row{Status::granted, Status::granted, SettingsRootContent::mainSettings}}) {
    EXPECT_EQ(settingsRootContent(row.accessibility, row.inputMonitoring), row.expected);
  }
}

TEST_F(SettingsShellTest, PageForTheSelection) {
  Profile profile;
  profile.id = Uuid::random();
  // The settings page shows the dashboard even without a profile.
  EXPECT_EQ(mainSettingsPage(SettingsTab::device, std::nullopt, std::nullopt).kind, MainSettingsPageKind::dashboard);
  EXPECT_EQ(mainSettingsPage(SettingsTab::wheel, std::nullopt, mouse("MX")).kind, MainSettingsPageKind::emptyDevice);
  // A profile without a selected device: the five-button placeholder, no live feedback.
  const auto placeholder = mainSettingsPage(SettingsTab::buttons, profile, std::nullopt);
  EXPECT_EQ(placeholder.kind, MainSettingsPageKind::profile);
  EXPECT_EQ(placeholder.device.productName, "Mouse");
  EXPECT_EQ(placeholder.device.transport, "Unknown");
  EXPECT_EQ(placeholder.device.buttonUsages, (std::set<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(placeholder.device.vendorID);
  EXPECT_FALSE(placeholder.showsLiveInputFeedback);
  EXPECT_EQ(placeholder.rename, "Mouse");
  const auto named = mainSettingsPage(SettingsTab::chords, profile, mouse("MX", {}, "Desk"));
  EXPECT_TRUE(named.showsLiveInputFeedback);
  EXPECT_EQ(named.rename, "Desk");
  EXPECT_EQ(mainSettingsPage(SettingsTab::chords, profile, mouse("MX", {}, "")).rename, "MX");
}

TEST_F(SettingsShellTest, TopBarDeviceTexts) {
  const DeviceIdentity mx = mouse("MX Anywhere", {1, 2});
  struct Row {
    std::optional<DeviceIdentity> device;
    bool connected;
    bool enabled;
    std::string name;
    std::optional<std::string> details;
    DeviceStatusColour colour;
  };
  const std::vector<Row> rows{
      {std::nullopt, false, true, "No Mouse", std::nullopt, DeviceStatusColour::grey},
      {mx, true, true, "MX Anywhere", "Bluetooth \u00B7 3 buttons", DeviceStatusColour::green},
      {mx, true, false, "MX Anywhere", "Bluetooth \u00B7 3 buttons", DeviceStatusColour::red},
      {mx, false, true, "MX Anywhere", "Bluetooth \u00B7 3 buttons", DeviceStatusColour::grey},
      {mouse("Seven", {1, 2, 3, 4, 5, 6, 7}), true, true, "Seven", "Bluetooth \u00B7 7 buttons", DeviceStatusColour::green},
      {mouse("MX", {1, 2, 3}, ""), true, true, "MX", "Bluetooth \u00B7 3 buttons", DeviceStatusColour::green},
      {mouse("MX", {1, 2, 3}, " "), true, true, " ", "Bluetooth \u00B7 3 buttons", DeviceStatusColour::green},
  };
  for (const Row& row : rows) {
    std::vector<DeviceIdentity> connected;
    if (row.connected && row.device) connected.push_back(*row.device);
    const auto status = mainWindowDeviceStatus(row.device, connected, row.enabled, DeviceBatteryState::reading());
    const auto text = mainWindowDeviceText(status);
    EXPECT_EQ(text.name, row.name);
    EXPECT_EQ(text.details, row.details) << row.name;
    EXPECT_EQ(text.colour, row.colour) << row.name;
    EXPECT_EQ(text.showsBattery, row.device.has_value());
    EXPECT_EQ(text.tooltip, row.device ? row.device->productName : "");
  }
  // Without a device: not online, not enabled, battery disconnected.
  const auto none = mainWindowDeviceStatus(std::nullopt, {mx}, true, DeviceBatteryState::reading());
  EXPECT_FALSE(none.isEnabled);
  EXPECT_EQ(none.batteryState, DeviceBatteryState::disconnected());
}

TEST_F(SettingsShellTest, StatusBarShowsTheStoreErrorBeforeTheConflict) {
  AppModel::DriverConflict a{"a", "Mouse Helper", {}, {}, {}};
  AppModel::DriverConflict b{"b", "Wheel Tool", {}, {}, {}};
  EXPECT_EQ(conflictDetail({a, b}), "Mouse Helper\u3001Wheel Tool may change the same buttons and wheel.");

  const PreservedFileNotice damaged{"The file is not valid JSON.", "config.v1.json.damaged", "/home/u/.config/Corvane"};
  using Kind = StatusBarNotice::Kind;
  struct Row {
    std::optional<std::string> error;
    bool dismissed;
    std::optional<PreservedFileNotice> preserved;
    std::vector<AppModel::DriverConflict> conflicts;
    std::optional<Kind> shown;
  };
  const std::vector<Row> rows{
      {std::nullopt, false, std::nullopt, {}, std::nullopt},
      {std::nullopt, false, std::nullopt, {a}, Kind::driverConflict},
      {"Disk full", false, std::nullopt, {a}, Kind::storeError},
      {"Disk full", true, std::nullopt, {a}, Kind::driverConflict},
      {"Disk full", false, damaged, {}, Kind::storeError},
      {std::nullopt, false, damaged, {a, b}, Kind::preservedFile},
  };
  for (const Row& row : rows) {
    const auto content = statusBarContent(row.error, row.dismissed, row.preserved, row.conflicts);
    ASSERT_EQ(content.notice.has_value(), row.shown.has_value());
    EXPECT_EQ(content.height(), row.shown ? 63 : 34);
    if (!row.shown) continue;
    EXPECT_EQ(content.notice->kind, *row.shown);
    EXPECT_FALSE(titles_test::looksLikeRawKey(content.notice->title)) << content.notice->title;
    EXPECT_FALSE(titles_test::looksLikeRawKey(content.notice->buttonTitle)) << content.notice->buttonTitle;
  }
  const auto error = statusBarContent("Disk full", false, std::nullopt, {a});
  EXPECT_EQ(error.notice->detail, "Disk full");
  EXPECT_EQ(error.notice->buttonTitle, "Dismiss");
  const auto preserved = statusBarContent(std::nullopt, false, damaged, {});
  EXPECT_NE(preserved.notice->detail.find("config.v1.json.damaged"), std::string::npos);
  EXPECT_NE(preserved.notice->detail.find("not valid JSON"), std::string::npos);
  // Where the copy lies comes first, so the cut line still shows it; the title alone says the
  // file could not be read.
  EXPECT_EQ(preserved.notice->detail.find("“config.v1.json.damaged” in “/home/u/.config/Corvane”"), 15u)
      << preserved.notice->detail;
  EXPECT_EQ(preserved.notice->title, "The configuration file could not be read");
  EXPECT_EQ(preserved.notice->detail.find("read"), std::string::npos) << preserved.notice->detail;

  // Before the copy is made: where the file lies, that it is left as it is, and why, once.
  const PreservedFileNotice atLoad{"The file is not valid JSON.", "config.v1.json", "/home/u/.config/Corvane", false};
  const auto unread = statusBarContent(std::nullopt, false, atLoad, {a});
  ASSERT_TRUE(unread.notice);
  EXPECT_EQ(unread.notice->kind, Kind::preservedFile);
  EXPECT_EQ(unread.notice->title, "The configuration file could not be read");
  EXPECT_EQ(unread.notice->detail.find("“config.v1.json” in “/home/u/.config/Corvane” is left as it is"), 0u)
      << unread.notice->detail;
  EXPECT_NE(unread.notice->detail.find("new configuration"), std::string::npos) << unread.notice->detail;
  EXPECT_NE(unread.notice->detail.find("not valid JSON"), std::string::npos) << unread.notice->detail;
  EXPECT_EQ(unread.notice->detail.find("kept as"), std::string::npos) << unread.notice->detail;
  EXPECT_EQ(unread.notice->detail.find("read"), std::string::npos) << unread.notice->detail;
}

TEST_F(SettingsShellTest, OnboardingCardsAndFinishHint) {
  const auto partial = permissionOnboardingState(Status::granted, Status::deniedOrNotGranted);
  EXPECT_TRUE(partial.cards[0].granted);
  EXPECT_EQ(partial.cards[0].buttonKey, "permission.granted");
  EXPECT_FALSE(partial.cards[0].buttonEnabled);
  EXPECT_FALSE(partial.cards[1].granted);
  EXPECT_EQ(partial.cards[1].buttonKey, "permission.allow");
  EXPECT_TRUE(partial.cards[1].buttonEnabled);
  EXPECT_EQ(partial.finishHintKey, "permission.staleRecordHint");
  const auto restart = permissionOnboardingState(Status::needsRestart, Status::granted);
  EXPECT_TRUE(restart.cards[0].granted);
  EXPECT_EQ(restart.finishHintKey, "permission.restartHint");
  EXPECT_FALSE(permissionOnboardingState(Status::unknown, Status::granted).cards[0].granted);
}

TEST_F(SettingsShellTest, PaletteValuesByAppearance) {
  const SettingsSystemColours system{{1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1}, {0, 122, 255, 1}, {4, 4, 4, 1}};
  const auto dark = SettingsPalette::make(true, system);
  const auto light = SettingsPalette::make(false, system);
  EXPECT_EQ(dark.primaryText, (SettingsColour{0xF5, 0xF5, 0xF5, 1.0}));
  EXPECT_EQ(light.primaryText, (SettingsColour{0x1A, 0x1A, 0x1A, 1.0}));
  EXPECT_EQ(dark.contrastOverlayFaint, (SettingsColour{255, 255, 255, 0.03}));
  EXPECT_EQ(light.contrastOverlayFaint, (SettingsColour{0, 0, 0, 0.03}));
  EXPECT_EQ(light.pageBackgroundBottom, (SettingsColour{0xE9, 0xEB, 0xED, 1.0}));
  EXPECT_DOUBLE_EQ(light.primaryTextTint.opacity, 0.045);
  EXPECT_EQ(light.iconAccent, system.accent);
  EXPECT_EQ(light.highlightAccent, system.accent);
}

// Every key the shell looks up has an English text.
TEST_F(SettingsShellTest, EveryShellKeyHasAnEnglishText) {
  std::vector<std::string> keys{"menu.enabled", "device.none", "device.buttonsFormat", "device.connectHint",
                                "conflict.title", "conflict.detail", "conflict.quit", "status.storeError.title",
                                "status.preservedFile.title", "status.preservedFile.detail", "status.unreadableFile.detail",
                                "status.dismiss",
                                "settings.exportSuccess", "settings.exportFailure", "settings.importSuccess",
                                "settings.importFailure", "logi.import.success", "onboarding.title",
                                "onboarding.subtitle", "permission.finishSetup", "settings.page.placeholder"};
  for (SettingsTab tab : SettingsTabs::allCases) keys.emplace_back(SettingsTabs::titleKey(tab));
  for (const auto& card : permissionOnboardingState(Status::granted, Status::unknown).cards) {
    keys.insert(keys.end(), {card.titleKey, card.detailKey, card.buttonKey});
  }
  keys.insert(keys.end(), {"permission.granted", "permission.restartHint", "permission.staleRecordHint"});
  for (const auto& key : keys) EXPECT_NE(localizedString(key, AppLanguage::english), key) << key;
}

// The suggested name writes the local day as the user's locale does, in its calendar and its
// digits, whatever the interface language; the day is the one of the local time zone.
TEST_F(SettingsShellTest, ExportNameIsTheLocalDayInTheUsersLocale) {
  // 2025-03-14 and 2026-03-07, 12:00 UTC.
  const Date march14 = Date::fromUnix(1741953600);
  const Date march7 = Date::fromUnix(1772884800);
  struct Row {
    const char* locale;
    const char* interfaceLanguage;
    Date now;
    int utcOffsetSeconds;
    const char* name;
  };
  for (const Row& row : {
           Row{"en_US", "en", march14, 0, "Corvane 2025-03-14.corvaneconfig"},
           Row{"C", "en", march7, 0, "Corvane 2026-03-07.corvaneconfig"},
           // Another interface language changes nothing.
           Row{"en_US", "ja", march7, 9 * 3600, "Corvane 2026-03-07.corvaneconfig"},
           // Late in the evening east of Greenwich it is already the next day; west, still the same.
           Row{"en_US", "en", march14.addingSeconds(11 * 3600), 2 * 3600, "Corvane 2025-03-15.corvaneconfig"},
           Row{"en_US", "en", march14.addingSeconds(11 * 3600), -5 * 3600, "Corvane 2025-03-14.corvaneconfig"},
           // The Persian calendar in Persian digits: 16 Esfand 1404, and after midnight in Tehran the 17th.
           Row{"fa_IR", "en", march7, 12600, "Corvane \u06F1\u06F4\u06F0\u06F4-\u06F1\u06F2-\u06F1\u06F6.corvaneconfig"},
           Row{"fa_IR", "en", march7.addingSeconds(10 * 3600), 12600,
               "Corvane \u06F1\u06F4\u06F0\u06F4-\u06F1\u06F2-\u06F1\u06F7.corvaneconfig"},
           Row{"fa_IR", "en", march7.addingSeconds(10 * 3600), 0,
               "Corvane \u06F1\u06F4\u06F0\u06F4-\u06F1\u06F2-\u06F1\u06F6.corvaneconfig"},
           // The Buddhist era's year in ASCII digits.
           Row{"th_TH", "de", march7, 7 * 3600, "Corvane 2569-03-07.corvaneconfig"},
       }) {
    SCOPED_TRACE(std::string(row.locale) + " " + row.interfaceLanguage);
    const std::string locale = row.locale;
    const std::string language = row.interfaceLanguage;
    const ScopedLocalization user(LanguageSource{[language] { return std::optional<std::string>(language); },
                                                 [language] { return std::vector<std::string>{language}; },
                                                 [locale] { return locale; }},
                                  std::string(CORVANE_SOURCE_DIR) + "/resources");
    EXPECT_EQ(ConfigurationTransfer::exportFileName(row.now, row.utcOffsetSeconds), row.name);
  }
}

// The stored interface language gives one locale, and every formatter reads it the same way: the
// numbers, the relative dates and the ICU locale all follow it, "pt" in the decimal comma of
// Portugal and "zh-Hant" in Taiwan's clock; "system", an absent value or one that names no
// language follow the user's locale, which the suggested export name follows whatever the language.
TEST_F(SettingsShellTest, InterfaceLocaleIsReadTheSameWayByEveryFormatter) {
  const Date now = *Date::parseIso8601("2026-03-07T15:00:00Z");
  const Date morning = *Date::parseIso8601("2026-03-07T09:05:00Z");
  struct Row {
    std::optional<std::string> stored;
    const char* systemLocale;
    const char* icuName;
    const char* number;
    const char* today;
    const char* exportName;
  };
  const Row rows[] = {
      {"de", "en_US", "de", "1.234,5", "Heute, 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"en", "en_US", "en", "1,234.5", "Today, 9:05\u202FAM", "Corvane 2026-03-07.corvaneconfig"},
      {"es", "en_US", "es", "1234,5", "Hoy, 9:05", "Corvane 2026-03-07.corvaneconfig"},
      {"fr", "en_US", "fr", "1\u202F234,5", "Aujourd\u2019hui, 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"it", "en_US", "it", "1.234,5", "Oggi, 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"ja", "en_US", "ja", "1,234.5", "今日 9:05", "Corvane 2026-03-07.corvaneconfig"},
      {"ko", "en_US", "ko", "1,234.5", "오늘 오전 9:05", "Corvane 2026-03-07.corvaneconfig"},
      // Portugal's grouping (none below five digits), not Brazil's "1.234,5"; the export name
      // stays in the user's Arabic digits.
      {"pt", "ar_EG", "pt_PT", "1234,5", "Hoje, 09:05", "Corvane \u0662\u0660\u0662\u0666-\u0660\u0663-\u0660\u0667.corvaneconfig"},
      {"zh-Hans", "en_US", "zh_Hans", "1,234.5", "今天 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"zh-Hant", "en_US", "zh_Hant_TW", "1,234.5", "今天 上午9:05", "Corvane 2026-03-07.corvaneconfig"},
      {"system", "en_US", "en_US", "1,234.5", "Today, 9:05\u202FAM", "Corvane 2026-03-07.corvaneconfig"},
      {"system", "de_DE", "de_DE", "1.234,5", "Heute, 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"system", "ar_EG", "ar_EG", "\u0661\u066C\u0662\u0663\u0664\u066B\u0665",
       "\u0627\u0644\u064A\u0648\u0645\u060C \u0669:\u0660\u0665 \u0635", "Corvane \u0662\u0660\u0662\u0666-\u0660\u0663-\u0660\u0667.corvaneconfig"},
      // The C locale is no language ICU knows: its root data.
      {"system", "C", "c", "1234.5", "Today, 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"pt-BR", "de_DE", "de_DE", "1.234,5", "Heute, 09:05", "Corvane 2026-03-07.corvaneconfig"},
      {"PT", "en_US", "en_US", "1,234.5", "Today, 9:05\u202FAM", "Corvane 2026-03-07.corvaneconfig"},
      {std::nullopt, "fr_CA", "fr_CA", "1\u00A0234,5", "Aujourd\u2019hui, 09 h 05", "Corvane 2026-03-07.corvaneconfig"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored.value_or("(absent)") + " on " + row.systemLocale);
    const std::optional<std::string> stored = row.stored;
    const std::string systemLocale = row.systemLocale;
    const ScopedLocalization user(LanguageSource{[stored] { return stored; }, [] { return std::vector<std::string>{"en"}; },
                                                 [systemLocale] { return systemLocale; }},
                                  std::string(CORVANE_SOURCE_DIR) + "/resources");
    const std::string locale = AppLanguages::locale(AppLanguages::current());
    EXPECT_STREQ(icuLocale(locale).getName(), row.icuName);
    EXPECT_EQ(localizedNumberString(1234.5, 1), row.number);
    EXPECT_EQ(formatRelativeDateTime(morning, now, locale, "UTC"), row.today);
    EXPECT_EQ(ConfigurationTransfer::exportFileName(now, 0), row.exportName);
  }
}

class SettingsModelOnHost : public SettingsShellTest {
 protected:
  SettingsModelOnHost() {
    AppModel::Options options;
    options.configurationFile = folder.path() / "config.v1.json";
    model = std::make_unique<AppModel>(host, std::move(options));
  }
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  MainSettingsNavigation navigation;
};

TEST_F(SettingsModelOnHost, FeedbackScopeFollowsTheSelectionOnlyWhenItChanges) {
  std::vector<uint8_t> scopes;
  MainSettingsModel settings(*model, navigation, [&](uint8_t scope) { scopes.push_back(scope); });
  EXPECT_TRUE(scopes.empty());  // not for the first value
  settings.appeared();
  settings.selectTab(SettingsTab::wheel);
  settings.selectTab(SettingsTab::cursor);
  settings.selectTab(SettingsTab::chords);  // same scope: nothing
  settings.openSettings();
  settings.selectTab(SettingsTab::buttons);
  EXPECT_EQ(scopes, (std::vector<uint8_t>{3, 2, 0, 3}));
  EXPECT_EQ(navigation.selection.value(), SettingsTab::buttons);
  // Without a sink the application model takes the scope.
  MainSettingsModel wired(*model, navigation);
  wired.selectTab(SettingsTab::wheel);
  EXPECT_EQ(model->interfaceFeedbackScope().rawValue, 2);
  // Hiding the window ends the scope; showing it again applies the selected page's scope.
  wired.disappeared();
  EXPECT_TRUE(model->interfaceFeedbackScope().isEmpty());
  wired.appeared();
  EXPECT_EQ(model->interfaceFeedbackScope().rawValue, 2);
}

TEST_F(SettingsModelOnHost, StateFollowsTheModelAndTheSwitchWritesThrough) {
  MainSettingsModel settings(*model, navigation, [](uint8_t) {});
  int changes = 0;
  auto subscriptions = settings.observe([&] { ++changes; });
  const int initial = changes;
  auto state = settings.state();
  EXPECT_EQ(state.root, SettingsRootContent::mainSettings);
  EXPECT_EQ(state.page.kind, MainSettingsPageKind::profile);  // the global profile is selected
  EXPECT_EQ(state.deviceText.name, "No Mouse");
  EXPECT_EQ(state.statusBar.height(), 34);

  settings.setEnabled(false);
  EXPECT_FALSE(model->isEnabled.value());
  EXPECT_FALSE(settings.state().isEnabled);
  model->driverConflicts.set({AppModel::DriverConflict{"x", "Helper", {}, {}, {}}});
  EXPECT_EQ(settings.state().statusBar.notice->kind, StatusBarNotice::Kind::driverConflict);
  settings.openSettings();
  EXPECT_TRUE(settings.state().isSettingsSelected);
  EXPECT_EQ(settings.state().page.kind, MainSettingsPageKind::dashboard);
  EXPECT_GT(changes, initial + 2);
  host.permissions().setProcessTrusted(false);
  model->pollPermissions();
  EXPECT_EQ(settings.state().root, SettingsRootContent::onboarding);
}

// A failed write shows in the status bar until dismissed; after a successful write a new
// failure shows again.
TEST_F(SettingsModelOnHost, FailedWriteShowsUntilDismissed) {
  MainSettingsModel settings(*model, navigation, [](uint8_t) {});
  model->driverConflicts.set({AppModel::DriverConflict{"x", "Helper", {}, {}, {}}});
  const auto file = folder.path() / "config.v1.json";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "in-the-way");  // the write cannot replace a folder
  auto configuration = model->store().configuration();
  model->store().save(configuration);
  host.runDue();  // the store's writer
  ASSERT_TRUE(model->store().lastError());
  auto notice = settings.state().statusBar.notice;
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->kind, StatusBarNotice::Kind::storeError);
  EXPECT_EQ(notice->detail, *model->store().lastError());

  settings.pressStatusBarButton();
  EXPECT_EQ(settings.state().statusBar.notice->kind, StatusBarNotice::Kind::driverConflict);
  model->store().save(configuration);  // fails again with the same text: still dismissed
  host.runDue();
  EXPECT_EQ(settings.state().statusBar.notice->kind, StatusBarNotice::Kind::driverConflict);

  std::filesystem::remove_all(file);
  model->store().save(configuration);
  host.runDue();  // the store's writer
  ASSERT_FALSE(model->store().lastError());
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "in-the-way");
  model->store().save(configuration);
  host.runDue();  // the store's writer
  EXPECT_EQ(settings.state().statusBar.notice->kind, StatusBarNotice::Kind::storeError);
}

// A failed write is named for what it was for: an import or a reset whose document could not be
// written changed nothing, and the bar says so rather than that a change was lost; an edit's
// failure keeps the edit's title.
TEST_F(SettingsModelOnHost, AFailedWriteIsNamedForWhatFailed) {
  MainSettingsModel settings(*model, navigation, [](uint8_t) {});
  ConfigurationTransfer transfer(model->store());
  const auto exported = folder.path() / "out.corvaneconfig";
  transfer.exportTo(exported);
  const auto file = folder.path() / "config.v1.json";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "in-the-way");  // the write cannot replace a folder
  const auto before = model->store().configuration();
  auto title = [&] {
    const auto notice = settings.state().statusBar.notice;
    EXPECT_TRUE(notice && notice->kind == StatusBarNotice::Kind::storeError);
    return notice ? notice->title : std::string();
  };

  transfer.chooseImportFile(exported);
  transfer.importPending(true);
  EXPECT_EQ(transfer.transferMessage(), "The configuration could not be imported.");
  EXPECT_EQ(model->store().lastFailedCommit(), StoreCommit::import);
  EXPECT_EQ(title(), localizedString("status.storeError.import.title"));
  EXPECT_NE(title(), localizedString("status.storeError.title"));
  EXPECT_EQ(model->store().configuration(), before);

  transfer.resetConfiguration();
  EXPECT_EQ(title(), localizedString("status.storeError.reset.title"));

  model->store().save(before);
  host.runDue();  // the store's writer
  EXPECT_EQ(model->store().lastFailedCommit(), StoreCommit::change);
  EXPECT_EQ(title(), "Your last change could not be saved");
  for (const auto commit : {StoreCommit::change, StoreCommit::import, StoreCommit::reset, StoreCommit::vendorImport}) {
    const std::string_view key = storeErrorTitleKey(commit);
    EXPECT_NE(localizedString(key), key);
  }
}

TEST_F(SettingsModelOnHost, TransferOutcomesAndPendingImport) {
  int imports = 0;
  ConfigurationTransfer transfer(model->store(), [&] { ++imports; });
  transfer.exportTo(folder.path() / "missing-folder" / "x.corvaneconfig");
  EXPECT_EQ(transfer.transferMessage(), "The configuration could not be exported.");
  const auto exported = folder.path() / "out.corvaneconfig";
  transfer.exportTo(exported);
  EXPECT_EQ(transfer.transferMessage(), "The configuration was exported.");

  const auto broken = folder.path() / "broken.corvaneconfig";
  std::ofstream(broken) << "{ not json";
  const auto before = model->store().configuration();
  transfer.chooseImportFile(broken);
  transfer.importPending(false);
  EXPECT_EQ(transfer.transferMessage(), "The configuration could not be imported.");
  EXPECT_FALSE(transfer.pendingImportFile());
  EXPECT_EQ(imports, 0);
  EXPECT_EQ(model->store().configuration(), before);

  transfer.importPending(true);  // nothing pending: nothing happens
  EXPECT_EQ(imports, 0);
  transfer.chooseImportFile(exported);
  transfer.cancelImport();
  EXPECT_FALSE(transfer.pendingImportFile());
  transfer.chooseImportFile(exported);
  transfer.importPending(true);
  EXPECT_EQ(transfer.transferMessage(), "The configuration was imported.");
  EXPECT_EQ(imports, 1);
  // The count picks the sentence's plural form.
  const std::pair<int64_t, const char*> counts[] = {
      {1, "1 setting was imported."}, {4, "4 settings were imported."}, {0, "0 settings were imported."}};
  for (const auto& [count, message] : counts) {
    transfer.vendorImportFinished(count);
    EXPECT_EQ(transfer.transferMessage(), message);
  }
}

}  // namespace
}  // namespace corvane
