// The vendor import sheet on the simulated host under the offscreen platform: its states light
// and dark on one reviewed image, and the whole path from a settings database made here with
// SQLite through the review to the imported mappings in the store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/store/ConfigStore.h"
#include "app/vendorimport/LogiOptionsImportSheet.h"
#include "core/foundation/Localization.h"
#include "core/vendorimport/LogiOptionsSources.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/vendorimport/VendorImportTestSupport.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/vendorimport/LogiOptionsImportDialog.h"
#include "ui/vendorimport/LogiOptionsImportSheetView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace corvane {
namespace {

using corvane::testing::readFixture;

struct ImportSheetViewFixture : ::testing::Test {
  ImportSheetViewFixture() { test_ui::uiTestApplication("tests_ui_vendorimport", true); }

  ScopedLocalization localization = test_support::englishTexts();
  ScopedUuidSource uuids{ScopedUuidSource::sequential(3000)};
  sim::SimulatedHost host;
  corvane::testing::TemporaryFolder folder;
  std::unique_ptr<ConfigStore> store = std::make_unique<ConfigStore>(host, std::nullopt, firstStart());
  int dismissals = 0;
  std::vector<int64_t> imported;

  static CorvaneConfiguration firstStart() {
    CorvaneConfiguration c;
    c.version = CorvaneConfiguration::kCurrentVersion;
    c.profiles.push_back(Profile::make(Uuid::fromCounter(9000), std::nullopt, std::nullopt, true, {}));
    return c;
  }

  // The vendor utility's database: one row of the "data" table holding the settings document.
  std::string makeSettingsDatabase() {
    const std::string path = folder.file("settings.db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE data(_id INTEGER PRIMARY KEY, file BLOB);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string document = readFixture("settings-document.json");
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT INTO data(_id, file) VALUES (1, ?)", -1, &statement, nullptr), SQLITE_OK);
    sqlite3_bind_blob(statement, 1, document.data(), static_cast<int>(document.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    folder.write("devices.json", readFixture("devices.json"));
    return LogiOptionsSources::fileURL(path);
  }

  std::unique_ptr<LogiOptionsImportSheet> makeSheet(const std::string& localURL) {
    LogiOptionsImportSheet::Environment env;
    const std::string catalog = folder.file("devices.json");
    env.read = [catalog](const std::string& url) {
      LogiOptionsSourceEnvironment source;
      source.deviceCatalogPath = catalog;
      source.bundleIdentifier = [](const std::string&) { return std::nullopt; };
      return readLogiOptionsReport(url, source);
    };
    env.onImported = [this](int64_t n) { imported.push_back(n); };
    env.dismiss = [this] { ++dismissals; };
    return std::make_unique<LogiOptionsImportSheet>(host, *store, localURL, env);
  }

  void settle() {
    host.runDue();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static void show(QWidget& w, bool dark) {
    w.setPalette(ui::controlPalette(dark));
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
  }
};

TEST_F(ImportSheetViewFixture, ReadReviewApplyAndFindTheImportedMappings) {
  const std::string url = makeSettingsDatabase();
  auto sheet = makeSheet(url);
  ui::LogiOptionsImportSheetView view(*sheet);
  show(view, false);
  settle();
  auto* apply = view.findChild<QPushButton*>("logi.import.apply");
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(view.height(), 224);

  QTest::mouseClick(view.findChild<QPushButton*>("logi.import.readLocal"), Qt::LeftButton);
  settle();
  ASSERT_TRUE(sheet->report());
  EXPECT_EQ(view.height(), 398);
  EXPECT_TRUE(apply->isEnabled());

  // Review: the other device, leave its global profile out, back to the first device.
  auto* device = view.findChild<QComboBox*>("logi.import.device");
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->count(), 2);
  device->setCurrentIndex(1);
  Q_EMIT device->activated(1);
  settle();
  EXPECT_EQ(sheet->selectedDevice(), "mx-master-3s-2b034");
  auto* safari = view.findChild<QCheckBox*>("logi.import.profile.mx-master-3s-2b034|safari");
  ASSERT_NE(safari, nullptr);
  EXPECT_TRUE(safari->isChecked());
  QTest::mouseClick(safari, Qt::LeftButton, {}, QPoint(8, safari->height() / 2));
  settle();
  EXPECT_FALSE(sheet->selectedProfiles().count("mx-master-3s-2b034|safari"));
  auto* mystery = view.findChild<QCheckBox*>("logi.import.profile.mx-master-3s-2b034|mystery");
  ASSERT_NE(mystery, nullptr);
  EXPECT_FALSE(mystery->isEnabled());

  const auto plan = *sheet->currentPlan();
  QTest::mouseClick(view.findChild<QPushButton*>("logi.import.apply"), Qt::LeftButton);
  settle();
  EXPECT_EQ(dismissals, 1);
  ASSERT_EQ(imported, std::vector<int64_t>{plan.importedCount()});
  // The global profile now holds every added mapping of the reviewed device's global profile.
  std::set<Uuid> stored;
  for (const auto& m : store->configuration().profiles[0].mappings()) stored.insert(m.id);
  int added = 0;
  for (const auto& row : plan.rows) {
    if (row.profileID == "mx-master-3s-2b034|global" && row.state == LogiOptionsImportPlan::State::add) {
      EXPECT_TRUE(stored.count(row.mapping.id)) << row.id;
      ++added;
    }
  }
  EXPECT_EQ(added, 10);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sheet->backupsFolderPath()),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST_F(ImportSheetViewFixture, AFileThatCannotBeReadShowsItsMessage) {
  auto sheet = makeSheet(LogiOptionsSources::fileURL(folder.write("broken.json", "{not json")));
  ui::LogiOptionsImportSheetView view(*sheet);
  view.setFileChooser([&](QWidget*, std::function<void(std::optional<std::string>)> answer) {
    answer(LogiOptionsSources::fileURL(folder.file("missing.db")));
  });
  show(view, false);
  QTest::mouseClick(view.findChild<QPushButton*>("logi.import.readLocal"), Qt::LeftButton);
  settle();
  auto* error = view.findChild<QLabel*>("logi.import.error");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text().toStdString(), localizedString("logi.import.invalidFile"));
  QTest::mouseClick(view.findChild<QPushButton*>("logi.import.chooseFile"), Qt::LeftButton);
  settle();
  EXPECT_EQ(sheet->errorKey(), "logi.import.noSource");  // a file that is not there
  EXPECT_FALSE(view.findChild<QCheckBox*>("logi.import.replace")->isEnabled());
}

TEST_F(ImportSheetViewFixture, TheDialogReadsTheHomeFoldersDatabaseAndClosesOnCancel) {
  ui::LogiOptionsImportDialog dialog(host, *store, [](int64_t) {});
  show(dialog, false);
  QTest::mouseClick(dialog.findChild<QPushButton*>("logi.import.readLocal"), Qt::LeftButton);
  settle();
  EXPECT_EQ(dialog.sheet().errorKey(), "logi.import.noSource");  // nothing in the simulated home folder
  QTest::mouseClick(dialog.findChild<QPushButton*>("logi.import.cancel"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ImportSheetViewFixture, Pictures) {
  const std::string url = makeSettingsDatabase();
  std::vector<test_ui::Shot> shots;
  for (bool dark : {false, true}) {
    const std::string look = dark ? " dark" : " light";
    auto sheet = makeSheet(url);
    ui::LogiOptionsImportSheetView view(*sheet);
    show(view, dark);
    settle();
    shots.push_back({"empty" + look, test_ui::grabbedImage(view)});
    sheet->readLocalSource();
    settle();
    sheet->setSelectedDevice("mx-master-3s-2b034");
    settle();
    shots.push_back({"review" + look, test_ui::grabbedImage(view)});
    sheet->fileChosen(LogiOptionsSources::fileURL(folder.write("big.json", "[1]")));
    settle();
    shots.push_back({"unreadable" + look, test_ui::grabbedImage(view)});
  }
  // Safari's own profile is switched off here: its imported rows say so.
  CorvaneConfiguration withDisabled = firstStart();
  withDisabled.profiles.push_back(Profile::make(Uuid::fromCounter(9100), "com.apple.Safari", "Safari", false, {}));
  store = std::make_unique<ConfigStore>(host, host.paths().temporary / "disabled.json", withDisabled);
  for (bool dark : {false, true}) {
    auto sheet = makeSheet(url);
    ui::LogiOptionsImportSheetView view(*sheet);
    show(view, dark);
    sheet->readLocalSource();
    settle();
    sheet->setSelectedDevice("mx-master-3s-2b034");
    settle();
    // Scrolled to the Mystery App and Safari sections.
    auto* mystery = view.findChild<QCheckBox*>("logi.import.profile.mx-master-3s-2b034|mystery");
    ASSERT_NE(mystery, nullptr);
    view.findChild<QScrollArea*>()->verticalScrollBar()->setValue(mystery->parentWidget()->y());
    settle();
    shots.push_back({std::string("into a disabled profile") + (dark ? " dark" : " light"), test_ui::grabbedImage(view)});
  }
  const QImage image = test_ui::contactSheet(shots);
  test_support::expectMatchesGoldenImage(
      image, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/vendorimport/golden/vendor-import-sheet.png");
}

}  // namespace
}  // namespace corvane
