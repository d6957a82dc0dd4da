// The settings dashboard's rows and actions over the application model on the simulated host.
#include <gtest/gtest.h>

#include "app/dashboard/SettingsDashboardModel.h"
#include "app/shell/AppModel.h"
#include "app/shell/UpdateController.h"
#include "app/store/ConfigStore.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

class SettingsDashboardTest : public ::testing::Test {
 protected:
  SettingsDashboardTest() {
    AppModel::Options options;
    options.configurationFile = folder.path() / "config.v1.json";
    model = std::make_unique<AppModel>(host, std::move(options));
  }
  std::unique_ptr<SettingsDashboardModel> dashboard(SettingsDashboardModel::Services services = {}) {
    services.general.pasteboard = &host.pasteboard();
    services.general.workspace = &host.workspace();
    return std::make_unique<SettingsDashboardModel>(*model, host.defaults().standard(), std::move(services));
  }

  titles_test::ResourceLocalization english;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
};

TEST_F(SettingsDashboardTest, FirstStartRowsAndFooter) {
  auto page = dashboard();
  const auto rows = page->switchRows();
  const char* labels[] = {"settings.launchAtLogin", "settings.showMenuBar", "settings.showDockIcon",
                          "settings.updates.automatic"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].labelKey, labels[i]);
  EXPECT_FALSE(rows[0].isOn);
  EXPECT_TRUE(rows[1].isOn);
  EXPECT_TRUE(rows[2].isOn);
  // Without an update key the automatic checks cannot be switched and say why.
  EXPECT_FALSE(rows[3].isEnabled);
  EXPECT_EQ(rows[3].tooltip, localizedString("settings.updates.unconfigured"));
  EXPECT_EQ(page->general().appearanceMode(), "system");
  EXPECT_EQ(page->general().languageMode(), "system");
  std::vector<std::string> codes;
  for (const auto& choice : GeneralSettingsModel::languageChoices()) codes.push_back(choice.value);
  EXPECT_EQ(codes, (std::vector<std::string>{"system", "de", "en", "es", "fr", "it", "ja", "ko", "pt", "zh-Hans",
                                             "zh-Hant"}));

  const auto footer = page->footerButtons();
  EXPECT_EQ(footer[0].title, localizedString("settings.officialWebsite"));
  EXPECT_EQ(footer[1].title, "Feedback");
  EXPECT_EQ(footer[2].title, localizedString("settings.checkUpdates"));
  EXPECT_FALSE(footer[2].isEnabled);
  EXPECT_EQ(footer[3].title, localizedString("settings.quit"));

  // A refused switch leaves the stored value and raises the alert.
  page->setSwitch(SettingsDashboardModel::Switch::showDockIcon, false);
  page->setSwitch(SettingsDashboardModel::Switch::showMenuBar, false);
  EXPECT_TRUE(page->general().showingEntryPointRequiredAlert());
  EXPECT_TRUE(page->switchRows()[1].isOn);
  EXPECT_FALSE(page->switchRows()[2].isOn);
}

TEST_F(SettingsDashboardTest, CheckButtonFollowsTheUpdateController) {
  UpdateController updates(host, {"2.4.1", "310", std::nullopt, false, true});
  SettingsDashboardModel::Services services;
  services.general.updates = &updates;
  services.general.hasUpdateKey = true;
  int quits = 0;
  services.general.quit = [&] { ++quits; };
  auto page = dashboard(std::move(services));
  EXPECT_TRUE(page->switchRows()[3].isEnabled);
  page->setSwitch(SettingsDashboardModel::Switch::automaticUpdates, false);
  EXPECT_FALSE(updates.automaticChecks.value());
  host.updater().setFeed(updates.feedURL(), std::vector<platform::UpdateFeedItem>{});
  page->press(SettingsDashboardModel::FooterButton::checkForUpdates);
  EXPECT_EQ(page->footerButtons()[2].title, localizedString("settings.updates.result.checking"));
  page->press(SettingsDashboardModel::FooterButton::quit);
  EXPECT_EQ(quits, 1);
}

TEST_F(SettingsDashboardTest, ResetAskAndSelectTheGlobalProfile) {
  auto page = dashboard();
  model->addApplicationProfile("com.example.editor", "Editor");
  ASSERT_NE(model->selectedProfile()->applicationBundleID, std::nullopt);
  page->chooseReset();
  EXPECT_TRUE(page->showingResetConfirmation());
  page->answerReset(false);
  EXPECT_FALSE(page->showingResetConfirmation());
  EXPECT_EQ(model->store().configuration().profiles.size(), 2u);
  EXPECT_FALSE(page->transferMessage());

  page->chooseReset();
  page->answerReset(true);
  EXPECT_EQ(model->store().configuration().profiles.size(), 1u);
  EXPECT_EQ(model->selectedProfile()->applicationBundleID, std::nullopt);
  EXPECT_EQ(page->transferMessage(), std::optional<std::string>("The configuration was reset."));
  page->dismissTransferMessage();
  EXPECT_FALSE(page->transferMessage());

  page->chooseVendorImport();
  EXPECT_TRUE(page->showingVendorImport());
  page->vendorImportEnded(5);
  EXPECT_FALSE(page->showingVendorImport());
  EXPECT_EQ(page->transferMessage(), formatLocalized(localizedString("logi.import.success"), {int64_t{5}}));
}

TEST_F(SettingsDashboardTest, FeedbackOutcomes) {
  std::function<SupportBundleOutcome(SupportFeedbackCategory)> answer;
  std::vector<SupportFeedbackCategory> asked;
  SettingsDashboardModel::Services services;
  services.general.sendFeedback = [&](SupportFeedbackCategory category) {
    asked.push_back(category);
    return answer(category);
  };
  services.general.supportAddress = "help@example.org";
  auto page = dashboard(std::move(services));

  page->press(SettingsDashboardModel::FooterButton::feedback);
  EXPECT_TRUE(page->showingSupportDisclosure());
  page->answerSupportDisclosure(std::nullopt);
  EXPECT_TRUE(asked.empty());

  answer = [](SupportFeedbackCategory) -> SupportBundleOutcome { throw SupportBundleError("zip"); };
  page->answerSupportDisclosure(SupportFeedbackCategory::crash);
  EXPECT_EQ(host.pasteboard().string(), "help@example.org");
  EXPECT_EQ(page->transferMessage(), localizedString("support.failed"));

  answer = [](SupportFeedbackCategory) { return SupportBundleOutcome{SupportBundleOutcome::Kind::mailOpened, {}}; };
  page->answerSupportDisclosure(SupportFeedbackCategory::general);
  EXPECT_EQ(page->transferMessage(), localizedString("support.mailOpened"));

  answer = [](SupportFeedbackCategory) {
    return SupportBundleOutcome{SupportBundleOutcome::Kind::saved, std::filesystem::path("/tmp/bundle.zip")};
  };
  page->answerSupportDisclosure(SupportFeedbackCategory::update);
  const std::string text = page->transferMessage().value_or("");
  const auto path = text.find("/tmp/bundle.zip");
  const auto address = text.find("help@example.org");
  ASSERT_NE(path, std::string::npos);
  ASSERT_NE(address, std::string::npos);
  EXPECT_LT(path, address);
  EXPECT_EQ(asked, (std::vector<SupportFeedbackCategory>{SupportFeedbackCategory::crash,
                                                         SupportFeedbackCategory::general,
                                                         SupportFeedbackCategory::update}));
  const auto& categories = SettingsDashboardModel::feedbackCategories();
  EXPECT_EQ(localizationKey(categories[1]), "support.category.crash");
}

TEST_F(SettingsDashboardTest, TheWebsiteOpensOnlyAWebAddress) {
  SettingsDashboardModel::Services services;
  services.general.websiteAddress = "file:///etc/passwd";
  dashboard(services)->press(SettingsDashboardModel::FooterButton::website);
  EXPECT_TRUE(host.workspace().requests().empty());
  services.general.websiteAddress = "https://corvane.app";
  dashboard(services)->press(SettingsDashboardModel::FooterButton::website);
  ASSERT_EQ(host.workspace().requests().size(), 1u);
  EXPECT_EQ(host.workspace().requests()[0].target, "https://corvane.app");
}

TEST_F(SettingsDashboardTest, TheExportNameIsTheLocalDay) {
  const Date march7 = *Date::parseIso8601("2026-03-07T23:30:00Z");
  EXPECT_EQ(SettingsDashboardModel::exportFileName(march7, 0), "Corvane 2026-03-07.corvaneconfig");
  EXPECT_EQ(SettingsDashboardModel::exportFileName(march7, 3600), "Corvane 2026-03-08.corvaneconfig");
}

}  // namespace
}  // namespace corvane
