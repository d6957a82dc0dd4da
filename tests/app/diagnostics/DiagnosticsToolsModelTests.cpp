#include <gtest/gtest.h>

#include "app/diagnostics/DiagnosticsPrivacyNotice.h"
#include "app/diagnostics/DiagnosticsToolsModel.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"

namespace corvane {
namespace {

using diagnostics_test::readText;
using diagnostics_test::StoreFixture;
using Action = DiagnosticsToolsModel::Action;
using Style = DiagnosticsToolsModel::Style;
namespace fs = std::filesystem;


class DiagnosticsToolsTest : public ::testing::Test, public StoreFixture {
 protected:
  DiagnosticsToolsTest() { open(); settle(); }

  std::unique_ptr<DiagnosticsToolsModel> tools(Style style = Style::detailed) {
    DiagnosticsToolsModel::Ports ports;
    ports.bundleContext = [this] { return SupportBundleContext{host, *store, supportModel, std::nullopt}; };
    ports.chooseExportPlace = [this](const std::string& name) -> std::optional<fs::path> {
      offeredNames.push_back(name);
      return exportPlace;
    };
    ports.resetDeviceLog = [this] { ++deviceLogResets; };
    return std::make_unique<DiagnosticsToolsModel>(*store, style, ports);
  }

  std::vector<std::string> titles(const DiagnosticsToolsModel& m) {
    std::vector<std::string> out;
    for (const auto& b : m.buttons()) out.push_back(b.titleKey);
    return out;
  }

  diagnostics_test::QuietSupportModel supportModel;
  std::optional<fs::path> exportPlace;
  std::vector<std::string> offeredNames;
  int deviceLogResets = 0;
};

TEST_F(DiagnosticsToolsTest, ButtonsFollowTheStyleAndTheCaptureState) {
  auto detailed = tools(Style::detailed);
  auto center = tools(Style::deviceCenter);
  EXPECT_EQ(titles(*detailed), (std::vector<std::string>{"diagnostics.copyInformation", "diagnostics.exportPackage",
                                                         "diagnostics.captureProblemEvidence", "diagnostics.clearData"}));
  EXPECT_EQ(titles(*center), (std::vector<std::string>{"diagnostics.captureProblemEvidence.short",
                                                       "diagnostics.exportPackage", "diagnostics.copyInformation",
                                                       "diagnostics.clearData"}));
  EXPECT_EQ(detailed->buttons()[2].symbol, "record.circle");
  EXPECT_EQ(detailed->buttons()[2].tooltip, localizedString("diagnostics.captureProblemEvidence.tooltip"));
  EXPECT_EQ(center->gridSpacing(), 6);
  EXPECT_EQ(center->gridOpacity(), 0.8);

  // A capture started from the other embedding switches this one's title too.
  center->press(Action::capture);
  settle();
  EXPECT_EQ(detailed->buttons()[2].titleKey, "diagnostics.stopAndExport");
  EXPECT_EQ(detailed->buttons()[2].symbol, "stop.circle");
  EXPECT_EQ(detailed->statusLine()->symbol, "record.circle.fill");
  EXPECT_FALSE(center->statusLine());  // the device center never shows a status
}

TEST_F(DiagnosticsToolsTest, StoppingACaptureExportsAtOnceAndACancelledPanelLeavesNoMessage) {
  auto model = tools();
  model->press(Action::capture);
  settle();
  EXPECT_TRUE(store->isReproducing().value());
  EXPECT_TRUE(model->shouldPromptToExportCapture());

  model->press(Action::capture);  // stop and export; the panel is cancelled
  settle();
  EXPECT_FALSE(store->isReproducing().value());
  ASSERT_EQ(offeredNames.size(), 1u);
  EXPECT_EQ(offeredNames[0].rfind("Corvane-Diagnostics-", 0), 0u);
  EXPECT_FALSE(model->feedbackKey());
  EXPECT_FALSE(model->statusLine());  // no completion message: this view stopped it
}

TEST_F(DiagnosticsToolsTest, ACaptureThatRunsOutSaysItEnded) {
  auto model = tools();
  model->press(Action::capture);
  settle();
  host.advance(61);
  settle();
  EXPECT_FALSE(store->isReproducing().value());
  EXPECT_EQ(model->feedbackKey(), "diagnostics.captureProblemEvidence.complete");
  EXPECT_EQ(model->statusLine()->text, localizedString("diagnostics.captureProblemEvidence.complete"));
  EXPECT_FALSE(model->shouldPromptToExportCapture());
}

TEST_F(DiagnosticsToolsTest, ExportCopiesThePackageToTheChosenPlaceOrSaysItFailed) {
  auto model = tools();
  exportPlace = host.paths().temporary / "chosen.zip";
  diagnostics_test::writeText(*exportPlace, "old");
  model->press(Action::exportPackage);
  EXPECT_EQ(model->feedbackKey(), "diagnostics.exported");
  EXPECT_NE(readText(*exportPlace), "old");
  EXPECT_EQ(readText(*exportPlace).substr(0, 2), "PK");

  exportPlace = host.paths().temporary / "missing-folder" / "x" / "chosen.zip";
  model->press(Action::exportPackage);
  EXPECT_EQ(model->feedbackKey(), "diagnostics.exportFailed");
  EXPECT_EQ(model->statusLine()->tone, DiagnosticsToolsModel::StatusLine::Tone::secondary);
}

TEST_F(DiagnosticsToolsTest, CopyAndClearSetTheirFeedbackBehindACriticalIssue) {
  auto model = tools();
  store->record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::error,
                std::string("dev-1"), std::nullopt, false, std::nullopt);
  settle();
  ASSERT_TRUE(store->latestCriticalEvent().value());
  model->press(Action::copyInformation);
  EXPECT_EQ(model->feedbackKey(), "diagnostics.copied");
  ASSERT_TRUE(host.pasteboard().string());
  EXPECT_FALSE(host.pasteboard().string()->empty());
  // The issue hides the feedback.
  EXPECT_EQ(model->statusLine()->text,
            localizedString("diagnostics.recentIssue") + " " + std::string(rawValue(DiagnosticCode::batteryReadFailed)));

  model->press(Action::clearData);
  EXPECT_TRUE(model->showsClearConfirmation());
  model->dismissClearConfirmation();  // cancel: nothing cleared
  EXPECT_EQ(deviceLogResets, 0);
  model->press(Action::clearData);
  model->confirmClear();
  settle();
  EXPECT_FALSE(model->showsClearConfirmation());
  EXPECT_EQ(deviceLogResets, 1);
  EXPECT_FALSE(store->latestCriticalEvent().value());
  EXPECT_EQ(model->statusLine()->text, localizedString("diagnostics.cleared"));
}

TEST(DiagnosticsPrivacyNoticeTest, ThePopoverNeverReopensByItself) {
  DiagnosticsPrivacyNotice notice;
  notice.press();
  EXPECT_TRUE(notice.isShowing());
  notice.removedFromWindow();
  EXPECT_FALSE(notice.isShowing());
  EXPECT_EQ(DiagnosticsPrivacyNotice::title(), localizedString("diagnostics.privacy.title"));
}

}  // namespace
}  // namespace corvane
