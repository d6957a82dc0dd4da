// The diagnostics tools and the privacy notice under the offscreen platform: the button path
// over a store on the simulated host, and both styles light and dark on one reviewed image.

#include <gtest/gtest.h>

#include <fstream>

#include "app/diagnostics/DiagnosticStore.h"
#include "core/foundation/Json.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/diagnostics/DiagnosticsToolsView.h"
#include "ui/controls/ControlStyle.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace corvane {
namespace {

namespace fs = std::filesystem;


struct DiagnosticsViewFixture : ::testing::Test {
  DiagnosticsViewFixture() {
    test_ui::uiTestApplication("tests_ui_diagnostics", true);
    host.runDue();
  }

  ScopedLocalization localization = test_support::englishTexts();
  sim::SimulatedHost host;
  DiagnosticStore store{host, DiagnosticStore::Options{std::nullopt, {"2.1", "57", false}}};
  diagnostics_test::QuietSupportModel support;
  std::vector<std::string> offered;
  std::optional<fs::path> place;
  int resets = 0;

  DiagnosticsToolsModel::Ports ports() {
    DiagnosticsToolsModel::Ports p;
    p.bundleContext = [this] { return SupportBundleContext{host, store, support, std::nullopt}; };
    p.chooseExportPlace = [this](const std::string& name) {
      offered.push_back(name);
      return place;
    };
    p.resetDeviceLog = [this] { ++resets; };
    return p;
  }

  void settle() {
    host.runDue();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static void show(QWidget& w, bool dark) {
    w.setPalette(ui::controlPalette(dark));
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.resize(360, w.sizeHint().height());
    w.show();
  }
};

TEST_F(DiagnosticsViewFixture, CaptureStopExportAndClearThroughTheButtons) {
  ui::DiagnosticsToolsView view(store, DiagnosticsToolsModel::Style::detailed, ports());
  show(view, false);
  auto* capture = view.findChild<QPushButton*>("diagnostics.capture");
  ASSERT_NE(capture, nullptr);
  QTest::mouseClick(capture, Qt::LeftButton);
  settle();
  EXPECT_TRUE(store.isReproducing().value());
  EXPECT_EQ(capture->text().toStdString(), localizedString("diagnostics.stopAndExport"));
  auto* status = view.findChild<QLabel*>("diagnostics.status");
  EXPECT_EQ(status->text().toStdString(), localizedString("diagnostics.captureProblemEvidence.recording"));

  place = host.paths().temporary / "evidence.zip";
  QTest::mouseClick(capture, Qt::LeftButton);
  settle();
  EXPECT_FALSE(store.isReproducing().value());
  EXPECT_EQ(offered.size(), 1u);
  EXPECT_TRUE(fs::exists(*place));
  EXPECT_EQ(status->text().toStdString(), localizedString("diagnostics.exported"));

  QTest::mouseClick(view.findChild<QPushButton*>("diagnostics.clearData"), Qt::LeftButton);
  settle();
  auto* confirmation = view.findChild<QMessageBox*>("diagnostics.clearConfirmation");
  ASSERT_NE(confirmation, nullptr);
  confirmation->findChild<QPushButton*>("diagnostics.clearConfirmation.clear")->click();
  settle();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(status->text().toStdString(), localizedString("diagnostics.cleared"));
}

// The most opaque pixel of a picture, unpremultiplied.
QColor strongestPixel(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  QColor strongest(0, 0, 0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > strongest.alpha()) strongest = c;
    }
  }
  return strongest;
}

void expectColour(const QColor& actual, const QColor& expected, const std::string& what) {
  EXPECT_GT(actual.alpha(), 128) << what << ": nothing drawn";
  EXPECT_NEAR(actual.red(), expected.red(), 3) << what;
  EXPECT_NEAR(actual.green(), expected.green(), 3) << what;
  EXPECT_NEAR(actual.blue(), expected.blue(), 3) << what;
}

// In the dark appearance the detailed style's symbols take the buttons' text colour, and a
// running capture's status shows its symbol in the status colour.
TEST_F(DiagnosticsViewFixture, DetailedSymbolsTakeTheAppearancesColours) {
  ui::DiagnosticsToolsView view(store, DiagnosticsToolsModel::Style::detailed, ports());
  show(view, true);
  settle();
  int drawn = 0;
  for (auto* button : view.findChildren<QPushButton*>()) {
    if (button->icon().isNull()) continue;
    ++drawn;
    expectColour(strongestPixel(button->icon().pixmap(QSize(13, 13), 2.0).toImage()),
                 button->palette().color(QPalette::ButtonText), button->objectName().toStdString());
  }
  EXPECT_GE(drawn, 3) << "copy, capture and clear have catalogued symbols";
  auto* symbol = view.findChild<QLabel*>("diagnostics.status.symbol");
  ASSERT_NE(symbol, nullptr);
  EXPECT_FALSE(symbol->isVisible()) << "no status, no symbol";
  view.model().press(DiagnosticsToolsModel::Action::capture);
  settle();
  ASSERT_TRUE(symbol->isVisible());
  expectColour(strongestPixel(symbol->pixmap().toImage()), QColor(0xFF9F0A), "recording symbol");
  store.stopReproduction(false);
  settle();
  EXPECT_FALSE(symbol->isVisible());
}

TEST_F(DiagnosticsViewFixture, ThePrivacyPopoverClosesWithItsButton) {
  QWidget holder;
  auto* button = new ui::DiagnosticsPrivacyInfoButton(&holder);
  show(holder, false);
  EXPECT_EQ(button->toolTip().toStdString(), localizedString("diagnostics.privacy.title"));
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  EXPECT_TRUE(button->notice().isShowing());
  ASSERT_NE(button->popover(), nullptr);
  EXPECT_TRUE(button->popover()->isVisible());
  holder.hide();
  EXPECT_FALSE(button->notice().isShowing());
  EXPECT_FALSE(button->popover()->isVisible());
  holder.show();
  settle();
  EXPECT_FALSE(button->popover()->isVisible());
  // Dismissing the popover itself (a click outside, Escape) resets the state too.
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  ASSERT_TRUE(button->popover()->isVisible());
  EXPECT_TRUE(button->notice().isShowing());
  button->popover()->hide();
  EXPECT_FALSE(button->notice().isShowing());
}

// The message scrolls inside a scroll view of 300 points with its scroll bar shown, whatever its
// length: a short one sits at the top, a long one scrolls and the notice does not grow.
TEST_F(DiagnosticsViewFixture, ThePrivacyNoticeScrollsItsMessageInAFixedHeight) {
  struct Shown {
    int noticeHeight = 0;
    int scrollHeight = 0;
    bool scrollBarVisible = false;
    int scrollMaximum = 0;
    int messageTop = -1;
  };
  auto shown = [this] {
    ui::DiagnosticsPrivacyNoticeView notice;
    notice.setAttribute(Qt::WA_DontShowOnScreen);
    notice.show();
    settle();
    Shown result;
    auto* scroll = notice.findChild<QScrollArea*>("diagnostics.privacy.scroll");
    EXPECT_NE(scroll, nullptr);
    if (!scroll) return result;
    result = {notice.height(), scroll->height(), scroll->verticalScrollBar()->isVisible(),
              scroll->verticalScrollBar()->maximum(), scroll->widget() ? scroll->widget()->y() : -1};
    return result;
  };
  const Shown brief = shown();
  EXPECT_EQ(brief.scrollHeight, static_cast<int>(DiagnosticsPrivacyNotice::kMessageHeight))
      << "a short message does not shrink the scroll view";
  EXPECT_TRUE(brief.scrollBarVisible);
  EXPECT_EQ(brief.scrollMaximum, 0);
  EXPECT_EQ(brief.messageTop, 0);

  // A translation ten times as long.
  sim::TemporaryFolder folder;
  fs::create_directories(folder.path() / "en.lproj");
  std::string longMessage;
  for (int i = 0; i < 10; ++i) longMessage += localizedString("diagnostics.privacy.message") + " ";
  std::ofstream(folder.path() / "en.lproj" / "Localizable.json")
      << Json{{"diagnostics.privacy.title", "About Diagnostics and Privacy"},
              {"diagnostics.privacy.message", longMessage}}
             .dump();
  ScopedLocalization longer({[] { return std::optional<std::string>("en"); },
                             [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                            folder.path());
  const Shown lengthy = shown();
  EXPECT_EQ(lengthy.scrollHeight, static_cast<int>(DiagnosticsPrivacyNotice::kMessageHeight));
  EXPECT_TRUE(lengthy.scrollBarVisible);
  EXPECT_GT(lengthy.scrollMaximum, 0) << "the long message scrolls inside";
  EXPECT_EQ(lengthy.noticeHeight, brief.noticeHeight) << "the notice does not grow with its message";
}

TEST_F(DiagnosticsViewFixture, Pictures) {
  std::vector<test_ui::Shot> shots;
  for (bool dark : {false, true}) {
    const std::string look = dark ? " dark" : " light";
    {
      ui::DiagnosticsToolsView view(store, DiagnosticsToolsModel::Style::detailed, ports());
      show(view, dark);
      settle();
      shots.push_back({"detailed" + look, test_ui::grabbedImage(view)});
      view.model().press(DiagnosticsToolsModel::Action::capture);
      settle();
      view.resize(360, view.sizeHint().height());
      settle();
      shots.push_back({"detailed recording" + look, test_ui::grabbedImage(view)});
      store.stopReproduction(false);
      settle();
    }
    {
      ui::DiagnosticsToolsView view(store, DiagnosticsToolsModel::Style::deviceCenter, ports());
      show(view, dark);
      settle();
      shots.push_back({"device center" + look, test_ui::grabbedImage(view)});
    }
    {
      ui::DiagnosticsPrivacyNoticeView notice;
      notice.setPalette(ui::controlPalette(dark));
      notice.setAttribute(Qt::WA_DontShowOnScreen);
      notice.show();
      settle();
      shots.push_back({"privacy notice" + look, test_ui::grabbedImage(notice)});
    }
  }
  const QImage image = test_ui::contactSheet(shots, 4);
  test_support::expectMatchesGoldenImage(
      image, fs::path(CORVANE_SOURCE_DIR) / "tests/ui/diagnostics/golden/diagnostics-tools.png");
}

}  // namespace
}  // namespace corvane
