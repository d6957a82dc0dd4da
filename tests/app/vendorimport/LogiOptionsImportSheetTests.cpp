#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/store/ConfigStore.h"
#include "app/vendorimport/LogiOptionsImportReview.h"
#include "app/vendorimport/LogiOptionsImportSheet.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "core/vendorimport/LogiOptionsSources.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/vendorimport/VendorImportTestSupport.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QueueLabelHost.h"

namespace corvane {
namespace {

using State = LogiOptionsImportPlan::State;
using corvane::testing::readFixture;

LogiOptionsImportReport fixtureReport() {
  corvane::testing::TemporaryFolder folder;
  folder.write("devices.json", readFixture("devices.json"));
  const std::string json = folder.write("settings.json", readFixture("settings-document.json"));
  LogiOptionsSourceEnvironment env;
  env.deviceCatalogPath = folder.file("devices.json");
  env.bundleIdentifier = [](const std::string&) { return std::nullopt; };
  env.uptime = [] { return 1000.0; };
  return readLogiOptionsReport(LogiOptionsSources::fileURL(json), env);
}


std::string importText(std::string_view k) { return localizedString(k); }


class ImportSheetTest : public ::testing::Test {
 protected:
  ImportSheetTest() : ids_(ScopedUuidSource::sequential(7000)) {
    store = std::make_unique<ConfigStore>(host, std::nullopt, configuration());
  }

  static CorvaneConfiguration configuration(std::vector<Profile> more = {}) {
    CorvaneConfiguration c;
    c.version = CorvaneConfiguration::kCurrentVersion;
    c.profiles.push_back(Profile::make(Uuid::fromCounter(9000), std::nullopt, std::nullopt, true, {}));
    for (auto& p : more) c.profiles.push_back(std::move(p));
    return c;
  }

  // On the fixture's host unless another (one that wraps it) is given.
  std::unique_ptr<LogiOptionsImportSheet> makeSheet(platform::Host* on = nullptr) {
    LogiOptionsImportSheet::Environment env;
    env.read = [this](const std::string& url) {
      reads.push_back(url);
      auto answer = answers.at(url);
      if (answer.error) std::rethrow_exception(answer.error);
      return *answer.report;
    };
    env.onImported = [this](int64_t count) { imported.push_back(count); };
    env.dismiss = [this] { ++dismissals; };
    auto sheet = std::make_unique<LogiOptionsImportSheet>(on ? *on : host, *store, kLocal, env);
    sheet->setOnChange([this] { ++changes; });
    return sheet;
  }

  void answer(const std::string& url, LogiOptionsImportReport report) { answers[url] = {std::move(report), nullptr}; }
  template <class E>
  void fail(const std::string& url, E error) {
    answers[url] = {std::nullopt, std::make_exception_ptr(error)};
  }

  struct Answer {
    std::optional<LogiOptionsImportReport> report;
    std::exception_ptr error;
  };
  static constexpr const char* kLocal = "file:///home/u/Library/Application%20Support/LogiOptionsPlus/settings.db";
  static constexpr const char* kChosen = "file:///tmp/export/options.json";

  ScopedLocalization localization_ = test_support::englishTexts();
  sim::SimulatedHost host;
  ScopedUuidSource ids_;
  std::unique_ptr<ConfigStore> store;
  std::map<std::string, Answer> answers;
  std::vector<std::string> reads;
  std::vector<int64_t> imported;
  int dismissals = 0;
  int changes = 0;
};

TEST_F(ImportSheetTest, AFreshSheetReadsNothingAndOffersNothing) {
  auto sheet = makeSheet();
  host.runDue();
  EXPECT_TRUE(reads.empty());
  EXPECT_EQ(sheet->contentHeight(), 224);
  EXPECT_FALSE(sheet->isReplaceEnabled());
  EXPECT_FALSE(sheet->isApplyEnabled());
  EXPECT_FALSE(sheet->hasListContent());
  EXPECT_FALSE(sheet->showsNoData());
  EXPECT_EQ(sheet->sourceName(), "settings.db");
  EXPECT_EQ(sheet->summaryText(), "");
  EXPECT_FALSE(LogiOptionsImportReview::build(*sheet).pinnedHeader);
}

// The read runs on the sheet's own queue, labelled with the application's reverse-DNS prefix
// (its identifier without the last component) as every serial queue of the program is.
TEST_F(ImportSheetTest, ReadsOnAQueueLabelledWithTheReverseDNSPrefix) {
  test_support::QueueLabelHost labelled(host);
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet(&labelled);
  sheet->readLocalSource();
  host.runDue();
  EXPECT_TRUE(sheet->report());
  EXPECT_EQ(labelled.labels(), std::vector<std::string>{"app.corvane.logi-import-read"});
}

TEST_F(ImportSheetTest, EachReadFailureShowsItsMessageAndDropsTheList) {
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet();
  sheet->readLocalSource();
  EXPECT_TRUE(sheet->loading());
  EXPECT_FALSE(sheet->isApplyEnabled());
  host.runDue();
  ASSERT_TRUE(sheet->report());
  EXPECT_EQ(sheet->contentHeight(), 398);

  const std::vector<std::pair<std::exception_ptr, std::string>> cases{
      {std::make_exception_ptr(LogiOptionsReadException(LogiOptionsReadError::noSource)), "logi.import.noSource"},
      {std::make_exception_ptr(LogiOptionsImportException(LogiOptionsImportError::unsupportedVersion)),
       "logi.import.unsupportedVersion"},
      {std::make_exception_ptr(LogiOptionsImportException(LogiOptionsImportError::tooLarge)), "logi.import.tooLarge"},
      {std::make_exception_ptr(LogiOptionsImportException(LogiOptionsImportError::invalidFormat)),
       "logi.import.invalidFile"},
      {std::make_exception_ptr(LogiOptionsReadException(LogiOptionsReadError::unreadable)), "logi.import.invalidFile"},
      {std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::permission_denied))),
       "logi.import.invalidFile"},
  };
  for (const auto& [error, expected] : cases) {
    SCOPED_TRACE(expected);
    answers[kChosen] = {std::nullopt, error};
    sheet->fileChosen(std::string(kChosen));
    host.runDue();
    EXPECT_EQ(sheet->errorKey(), expected);
    EXPECT_FALSE(sheet->report());
    EXPECT_FALSE(sheet->loading());
    EXPECT_EQ(sheet->contentHeight(), 224);
    EXPECT_FALSE(sheet->isApplyEnabled());
    EXPECT_FALSE(sheet->isReplaceEnabled());
  }
  // A new read clears the message as it starts.
  sheet->readLocalSource();
  EXPECT_FALSE(sheet->errorKey());
  host.runDue();
  EXPECT_TRUE(sheet->report());
  EXPECT_EQ(sheet->sourceName(), "settings.db");
}

TEST_F(ImportSheetTest, OnlyTheLatestReadCountsAndALeftSheetIgnoresItsRead) {
  LogiOptionsImportReport empty;
  answer(kLocal, fixtureReport());
  answer(kChosen, empty);
  auto sheet = makeSheet();
  sheet->readLocalSource();
  sheet->fileChosen(std::string(kChosen));
  sheet->fileChosen(std::nullopt);  // a cancelled open panel
  host.runDue();
  EXPECT_EQ(reads.size(), 2u);
  ASSERT_TRUE(sheet->report());
  EXPECT_TRUE(sheet->report()->profiles.empty());
  EXPECT_EQ(sheet->sourceName(), "options.json");
  EXPECT_TRUE(sheet->showsNoData());
  EXPECT_EQ(sheet->contentHeight(), 224);

  sheet->readLocalSource();
  sheet->cancelLoad();
  host.runDue();
  EXPECT_TRUE(sheet->report()->profiles.empty());
  EXPECT_FALSE(sheet->loading());

  // A sheet destroyed during its read is never touched by the result.
  sheet->readLocalSource();
  sheet.reset();
  host.runDue();
  EXPECT_EQ(reads.size(), 4u);
}

TEST_F(ImportSheetTest, AReadChoosesTheFirstDeviceAndTheUsableEnabledProfilesOfEveryDevice) {
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet();
  sheet->setReplacing(true);
  sheet->readLocalSource();
  host.runDue();
  EXPECT_FALSE(sheet->replacing());
  EXPECT_EQ(sheet->selectedDevice(), "mx-anywhere-3-2b025");
  // Mystery App is enabled-less and has no bundle identifier: left out.
  EXPECT_EQ(sheet->selectedProfiles(), (std::set<std::string>{"mx-anywhere-3-2b025|global", "mx-master-3s-2b034|global",
                                                              "mx-master-3s-2b034|safari"}));
  EXPECT_EQ(sheet->deviceChoices(),
            (std::vector<LogiOptionsImportSheet::DeviceChoice>{{"mx-anywhere-3-2b025", "MX Anywhere 3"},
                                                               {"mx-master-3s-2b034", "MX Master 3S"}}));
  EXPECT_EQ(sheet->visibleIssues().size(), 2u);  // only the issues without a profile
  // A device's choices survive switching back and forth.
  sheet->setProfileSelected("mx-anywhere-3-2b025|global", false);
  sheet->setSelectedDevice("mx-master-3s-2b034");
  sheet->setSelectedDevice("mx-anywhere-3-2b025");
  EXPECT_FALSE(LogiOptionsImportReview::build(*sheet).pinnedHeader->checked);
  EXPECT_TRUE(sheet->selectedProfiles().count("mx-master-3s-2b034|global"));
}

TEST(ImportReviewOrderTest, GlobalFirstThenApplicationsByCodePointStable) {
  sim::SimulatedHost host;
  ConfigStore store(host, std::nullopt, CorvaneConfiguration{});
  LogiOptionsImportReport report;
  auto add = [&](std::string id, std::optional<std::string> name, bool global = false) {
    LogiOptionsImportedProfile p;
    p.id = id;
    p.deviceID = "d";
    p.deviceName = "Mouse";
    p.isGlobal = global;
    p.applicationName = name;
    p.applicationBundleID = global ? std::nullopt : std::optional<std::string>("b." + id);
    report.profiles.push_back(p);
  };
  add("zoo", "zoo");
  add("Zed", "Zed");
  add("none1", std::nullopt);
  add("global", std::nullopt, true);
  add("none2", std::nullopt);
  add("apple", "apple");
  LogiOptionsImportSheet::Environment env;
  env.read = [&](const std::string&) { return report; };
  LogiOptionsImportSheet sheet(host, store, "file:///x/settings.db", env);
  sheet.readLocalSource();
  host.runDue();
  std::vector<std::string> order;
  for (const auto& p : sheet.deviceProfiles()) order.push_back(p.id);
  EXPECT_EQ(order, (std::vector<std::string>{"global", "none1", "none2", "Zed", "apple", "zoo"}));
}

TEST_F(ImportSheetTest, TheReviewListOfTheFixtureReport) {
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet();
  sheet->readLocalSource();
  host.runDue();
  sheet->setSelectedDevice("mx-master-3s-2b034");
  const auto list = LogiOptionsImportReview::build(*sheet);
  ASSERT_TRUE(list.pinnedHeader);
  EXPECT_EQ(list.pinnedHeader->name, importText("logi.import.global"));
  EXPECT_TRUE(list.pinnedHeader->checked);
  EXPECT_EQ(list.pinnedHeader->accessibilityIdentifier, "logi.import.profile.mx-master-3s-2b034|global");
  EXPECT_EQ(list.sourceTooltip, importText("logi.import.source") + ": settings.db");

  std::vector<std::string> shape;
  for (const auto& e : list.entries) {
    switch (e.kind) {
      case LogiOptionsImportReview::Entry::Kind::header:
        shape.push_back("H " + e.header->name + (e.header->checkable ? "" : " (fixed)") +
                        (e.header->showsDisabledNote ? " off" : ""));
        break;
      case LogiOptionsImportReview::Entry::Kind::row: shape.push_back("R " + e.row->stateKey); break;
      case LogiOptionsImportReview::Entry::Kind::issuesTitle: shape.push_back("I"); break;
      case LogiOptionsImportReview::Entry::Kind::issue: shape.push_back("i " + e.issue->tooltip); break;
    }
  }
  std::vector<std::string> expected(10, "R logi.import.row.add");
  // "Mystery App" has no bundle identifier: fixed off, and its row is unselected.
  for (const char* s :
       {"H Mystery App (fixed) off", "R logi.import.row.unselected", "H Safari", "R logi.import.row.add",
        "R logi.import.row.add", "I", "i radial-menu-virtual-device-1_c1", "i UNKNOWN_INPUT",
        "i mx-master-3s-2b034_mouse_settings", "i mx-master-3s-2b034_c80", "i mx-master-3s-2b034_c208",
        "i mx-master-3s-2b034_c83", "i APPLICATION", "i mx-master-3s-2b034_c86"}) {
    expected.push_back(s);
  }
  ASSERT_EQ(shape, expected);

  const auto& unselected = *list.entries[11].row;
  EXPECT_EQ(unselected.opacity, 0.5);
  EXPECT_EQ(unselected.tone, LogiOptionsImportReview::Tone::secondary);
  EXPECT_EQ(list.entries[0].row->opacity, 1.0);
  EXPECT_EQ(list.entries[0].row->tone, LogiOptionsImportReview::Tone::accent);
  EXPECT_EQ(list.entries[0].row->tooltip, "");
  EXPECT_EQ(list.entries[0].row->triggerTitle, mouseButtonTitle(3, {}));
  EXPECT_EQ(list.entries[8].row->triggerTitle, importText("scroll.left"));
  EXPECT_NE(list.entries[7].row->triggerTitle.find(importText("button.gesture")), std::string::npos)
      << list.entries[7].row->triggerTitle;
  EXPECT_TRUE(sheet->isApplyEnabled());
  EXPECT_EQ(sheet->summaryText(), "12 to import, 0 kept, 8 not supported");
}

TEST_F(ImportSheetTest, RowsImportedIntoADisabledProfileSaySo) {
  // Safari's own profile exists here, switched off: its imported rows will not fire until it is on.
  store = std::make_unique<ConfigStore>(host, host.paths().temporary / "disabled.json",
                                        configuration({Profile::make(Uuid::fromCounter(9100), "com.apple.Safari",
                                                                     "Safari", false, {})}));
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet();
  sheet->readLocalSource();
  host.runDue();
  sheet->setSelectedDevice("mx-master-3s-2b034");
  const auto plan = sheet->currentPlan();
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->importedIntoDisabledProfileCount(), 2);
  std::vector<LogiOptionsImportReview::PlanRow> safari;
  for (const auto& row : plan->rows) {
    if (row.profileID == "mx-master-3s-2b034|safari") safari.push_back(LogiOptionsImportReview::planRow(row));
  }
  ASSERT_EQ(safari.size(), 2u);
  for (const auto& row : safari) {
    EXPECT_EQ(row.stateKey, "logi.import.row.importedIntoDisabledProfile");
    EXPECT_EQ(row.stateText, importText("logi.import.row.importedIntoDisabledProfile"));
    EXPECT_EQ(row.tone, LogiOptionsImportReview::Tone::warning);
    EXPECT_EQ(row.tooltip, importText("logi.import.row.importedIntoDisabledProfile.help"));
  }
}

TEST_F(ImportSheetTest, ApplyStoresThePlanAfterABackupAndClosesOnlyOnSuccess) {
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet();
  sheet->apply();  // no report: nothing
  EXPECT_TRUE(imported.empty());
  sheet->readLocalSource();
  host.runDue();
  sheet->setSelectedDevice("mx-master-3s-2b034");
  const auto chosen = sheet->selectedProfiles();

  // Nothing selected: the plan imports nothing and Apply does nothing.
  for (const auto& id : chosen) sheet->setProfileSelected(id, false);
  EXPECT_FALSE(sheet->isApplyEnabled());
  sheet->apply();
  EXPECT_EQ(dismissals, 0);
  EXPECT_FALSE(std::filesystem::exists(sheet->backupsFolderPath()));

  for (const auto& id : chosen) sheet->setProfileSelected(id, true);
  const auto plan = *sheet->currentPlan();
  sheet->apply();
  EXPECT_EQ(imported, std::vector<int64_t>{12});
  EXPECT_EQ(dismissals, 1);
  // Every written row's mapping is in the stored configuration.
  std::set<Uuid> stored;
  for (const auto& profile : store->configuration().profiles) {
    for (const auto& m : profile.mappings()) stored.insert(m.id);
  }
  for (const auto& row : plan.rows) {
    if (row.state == State::add) {
      EXPECT_TRUE(stored.count(row.mapping.id)) << row.id;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sheet->backupsFolderPath()),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST_F(ImportSheetTest, AFailedApplyKeepsTheSheetOpenWithItsChoices) {
  auto failing = std::make_shared<bool>(true);
  ConfigStore::FileHooks hooks;
  hooks.writeAtomically = [failing](const std::filesystem::path&, std::string_view) {
    if (*failing) throw FileError("Disk full");
  };
  store = std::make_unique<ConfigStore>(host, std::nullopt, configuration(), hooks);
  const CorvaneConfiguration before = store->configuration();
  answer(kLocal, fixtureReport());
  auto sheet = makeSheet();
  sheet->readLocalSource();
  host.runDue();
  const auto chosen = sheet->selectedProfiles();
  sheet->apply();
  EXPECT_EQ(sheet->errorKey(), "logi.import.failed");
  EXPECT_EQ(dismissals, 0);
  EXPECT_TRUE(imported.empty());
  EXPECT_EQ(store->configuration(), before);
  EXPECT_EQ(sheet->selectedProfiles(), chosen);
  EXPECT_TRUE(sheet->report());
  EXPECT_EQ(sheet->contentHeight(), 398);
}

TEST_F(ImportSheetTest, ManyIssuesListOneHundredFiftyButCountAll) {
  LogiOptionsImportReport report;
  for (int i = 0; i < 151; ++i) {
    LogiOptionsImport::recordIssue(report.issues, std::nullopt, "input-" + std::to_string(i),
                                   LogiOptionsImportIssue::Reason::unsupportedInput);
  }
  LogiOptionsImport::recordIssue(report.issues, std::string("elsewhere|global"), "other-device",
                                 LogiOptionsImportIssue::Reason::unsupportedAction);
  answer(kLocal, report);
  auto sheet = makeSheet();
  sheet->readLocalSource();
  host.runDue();
  const auto list = LogiOptionsImportReview::build(*sheet);
  EXPECT_FALSE(list.pinnedHeader);  // no profiles: no header, no picker
  EXPECT_EQ(list.entries.size(), 151u);  // the title and 150 lines
  EXPECT_EQ(sheet->visibleIssues().size(), 151u);
  EXPECT_EQ(sheet->summaryText(), "0 to import, 0 kept, 151 not supported");
  EXPECT_EQ(sheet->contentHeight(), 398);
}

TEST_F(ImportSheetTest, TheDefaultSourceIsTheUtilitysDatabaseInTheHomeFolder) {
  const std::string url = LogiOptionsImportSheet::defaultSourceURL(host);
  EXPECT_EQ(LogiOptionsSources::filePath(url),
            (host.paths().home / "Library/Application Support/LogiOptionsPlus/settings.db").string());
  // Nothing there: the default reader says so.
  LogiOptionsImportSheet sheet(host, *store, url, {});
  sheet.readLocalSource();
  host.runDue();
  EXPECT_EQ(sheet.errorKey(), "logi.import.noSource");
}

TEST_F(ImportSheetTest, RealFilesThatCannotBeImportedShowTheirMessages) {
  corvane::testing::TemporaryFolder folder;
  const std::string deep = "{\"schema_version\": 26, \"x\": " + std::string(40, '[') + std::string(40, ']') + "}";
  const std::vector<std::pair<std::string, std::string>> cases{
      {LogiOptionsSources::fileURL(folder.file("missing.db")), "logi.import.noSource"},
      {LogiOptionsSources::fileURL(folder.write("list.json", "[1]")), "logi.import.invalidFile"},
      {LogiOptionsSources::fileURL(folder.write("future.json", "{\"schema_version\": 99}")),
       "logi.import.unsupportedVersion"},
      {LogiOptionsSources::fileURL(folder.write("deep.json", deep)), "logi.import.tooLarge"},
  };
  LogiOptionsImportSheet sheet(host, *store, kLocal, {});  // the program's own reader
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    sheet.fileChosen(url);
    host.runDue();
    EXPECT_EQ(sheet.errorKey(), expected);
    EXPECT_FALSE(sheet.report());
  }
}

TEST_F(ImportSheetTest, TheBackupsFolderOpensOrSaysItCannot) {
  auto sheet = makeSheet();
  sheet->openBackupsFolder();
  ASSERT_EQ(host.workspace().requests().size(), 1u);
  EXPECT_EQ(host.workspace().requests()[0].target, LogiOptionsSources::fileURL(sheet->backupsFolderPath().string()));
  EXPECT_TRUE(std::filesystem::is_directory(sheet->backupsFolderPath()));
  EXPECT_FALSE(sheet->errorKey());
  host.workspace().setUnopenableScheme("file");
  sheet->openBackupsFolder();
  EXPECT_EQ(sheet->errorKey(), "logi.import.openBackupsFailed");
}

}  // namespace
}  // namespace corvane
