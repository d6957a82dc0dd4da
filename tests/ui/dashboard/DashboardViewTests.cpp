// The dashboard, the device center, the battery indicator and the diagnostic-log panel drawn
// offscreen onto one reviewed sheet, and their main paths driven with QTest.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/dashboard/AppModelDeviceCenterPort.h"
#include "app/dashboard/DeviceCenterLayout.h"
#include "app/dashboard/DeviceDiagnosticLog.h"
#include "app/shell/AppModel.h"
#include "app/shell/StatusItemPresentation.h"
#include "app/store/ConfigStore.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/ControlStyle.h"
#include "ui/dashboard/DeviceBatteryIndicator.h"
#include "ui/dashboard/DeviceCenterContent.h"
#include "ui/dashboard/DeviceCenterPanel.h"
#include "ui/dashboard/DeviceDiagnosticLogPanel.h"
#include "ui/dashboard/SettingsDashboardView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace corvane::dashboard_test {
namespace {

using ui::DeviceCenterContent;

QApplication& dashboardApplication() { return test_ui::uiTestApplication("tests_ui_dashboard", true); }

// Every shown text is a looked-up text (never a key) and every child lies inside its parent.
void expectReadable(QWidget& root) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root)) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    for (const QString& line : {text, w->toolTip(), w->accessibleName()}) {
      EXPECT_FALSE(titles_test::looksLikeRawKey(line.toStdString())) << line.toStdString();
    }
    QWidget* parent = w->parentWidget();
    const bool scrolled = parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    if (parent && parent != &root && !w->isWindow() && !scrolled) {
      EXPECT_TRUE(parent->rect().contains(w->geometry()))
          << w->metaObject()->className() << " " << text.toStdString() << " outside "
          << parent->metaObject()->className();
    }
  }
}

// A plain USB mouse, a HID++ mouse over Bluetooth (with an offline one remembered), and a
// receiver with two devices while other drivers run.
FakeDeviceCenterPort plainMouse(Date now) {
  FakeDeviceCenterPort port;
  DeviceIdentity mouse = device(0x4D, "USB Optical Mouse");
  mouse.vendorID = 0x93A;
  mouse.buttonUsages = {1, 2, 3};
  mouse.lastConnectedAt = now.addingSeconds(-2 * 3600);
  port.stored = {mouse};
  port.connected = {mouse};
  port.batteries.insert_or_assign(mouse.id(), DeviceBatteryState::unsupported());
  port.clock = now;
  return port;
}

FakeDeviceCenterPort hidppMouse(Date now) {
  FakeDeviceCenterPort port;
  DeviceIdentity mouse = device(0xB034, "Precision Pro", "Bluetooth Low Energy");
  mouse.customName = "Desk Mouse";
  mouse.buttonUsages = {1, 2, 3, 4, 5, 6};
  mouse.lastConnectedAt = now.addingSeconds(-26 * 3600);
  DeviceIdentity travel = device(0xB023, "Travel Mouse", "Bluetooth");
  travel.lastConnectedAt = now.addingSeconds(-40 * 86400);
  port.stored = {travel, mouse};
  port.connected = {mouse};
  port.shown = mouse.id();
  port.batteries.insert_or_assign(mouse.id(), DeviceBatteryState::available(64, true));
  port.lastButton = DeviceCenterButtonEvent{mouse.id(), 4, true};
  port.clock = now;
  return port;
}

FakeDeviceCenterPort receiverWithTwoDevices(Date now) {
  FakeDeviceCenterPort port;
  DeviceIdentity trackball = device(0x4082, "Ergo Trackball", "USB Receiver");
  trackball.lastConnectedAt = now.addingSeconds(-600);
  DeviceIdentity compact = device(0x4091, "Compact Mouse", "USB Receiver");
  port.stored = {trackball};
  port.connected = {trackball, compact};
  port.batteries.insert_or_assign(trackball.id(), DeviceBatteryState::available(15, false));
  port.conflicts = {"Vendor Helper", "Legacy Mouse Agent", "Gesture Daemon"};
  port.clock = now;
  return port;
}

class DashboardViews : public ::testing::Test {
 protected:
  DashboardViews() {
    dashboardApplication();
    AppModel::Options options;
    options.configurationFile = folder.path() / "config.v1.json";
    model = std::make_unique<AppModel>(host, std::move(options));
    host.runDue();
  }
  ~DashboardViews() override {
    QCoreApplication::processEvents();
    model.reset();
  }

  SettingsDashboardModel::Services services() {
    SettingsDashboardModel::Services s;
    s.general.build.shortVersion = "2.4.1";
    s.general.build.buildNumber = "310";
    s.general.pasteboard = &host.pasteboard();
    s.workspace = &host.workspace();
    s.clock = &host.clock();
    return s;
  }

  titles_test::ResourceLocalization english;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
};

TEST_F(DashboardViews, SheetRendersAsReviewed) {
  const Date now = *Date::parseIso8601("2026-03-07T15:00:00Z");
  const int width = 2 * 640 + 24;
  const std::vector<std::function<FakeDeviceCenterPort()>> fixtures{
      [&] { return plainMouse(now); }, [&] { return hidppMouse(now); }, [&] { return receiverWithTwoDevices(now); }};
  int height = SettingsDashboardModel::kHeight + 12 + DeviceDiagnosticLog::kPanelHeight + 12;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    auto port = fixtures[i]();
    height += static_cast<int>(DeviceCenterModel(port).contentHeight()) + 12;
  }
  QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  int top = 6;
  for (bool dark : {false, true}) {
    ui::SettingsDashboardView view(*model, host.defaults().standard(), services());
    view.setPalette(ui::controlPalette(dark));
    view.show();
    QCoreApplication::processEvents();
    expectReadable(view);
    view.render(&painter, QPoint(dark ? 6 + SettingsDashboardModel::kWidth + 12 : 6, top));
  }
  {
    // The battery indicator in both styles for every kind of state, light then dark.
    const std::vector<DeviceBatteryState> states{
        DeviceBatteryState::available(100, false), DeviceBatteryState::available(64, true),
        DeviceBatteryState::available(15, false),  DeviceBatteryState::available(5, false),
        DeviceBatteryState::available(1, false),   DeviceBatteryState::reading(),
        DeviceBatteryState::unsupported(),         DeviceBatteryState::disconnected()};
    for (bool dark : {false, true}) {
      QWidget column;
      column.setPalette(ui::controlPalette(dark));
      column.setAutoFillBackground(true);
      auto* layout = new QVBoxLayout(&column);
      layout->setContentsMargins(8, 8, 8, 8);
      layout->setSpacing(4);
      for (const auto& state : states) {
        layout->addWidget(new ui::DeviceBatteryIndicator(state, DeviceBatteryIndicatorStyle::compact, &column));
        layout->addWidget(new ui::DeviceBatteryIndicator(state, DeviceBatteryIndicatorStyle::detail, &column));
      }
      column.setFixedSize(260, SettingsDashboardModel::kHeight);
      column.show();
      QCoreApplication::processEvents();
      expectReadable(column);
      column.render(&painter, QPoint(2 * (SettingsDashboardModel::kWidth + 12) + 6 + (dark ? 272 : 0), top));
    }
  }
  top += SettingsDashboardModel::kHeight + 12;
  for (const auto& fixture : fixtures) {
    int rowHeight = 0;
    for (bool dark : {false, true}) {
      auto port = fixture();
      DeviceCenterContent content(port);
      content.setPalette(ui::controlPalette(dark));
      content.show();
      QCoreApplication::processEvents();
      expectReadable(content);
      content.render(&painter, QPoint(dark ? 6 + 528 + 12 : 6, top));
      rowHeight = content.height();
    }
    top += rowHeight + 12;
  }
  for (bool dark : {false, true}) {
    Published<std::vector<std::string>> log;
    log.set({"12:00:01 HID open: 2 devices", "12:00:02 HID++ battery 64% charging", "12:00:05 Button 4 down"});
    ui::DeviceDiagnosticLogContent content(log, host.pasteboard(), {});
    content.setPalette(ui::controlPalette(dark));
    content.show();
    QCoreApplication::processEvents();
    content.render(&painter, QPoint(dark ? 6 + 640 + 12 : 6, top));
  }
  painter.end();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/dashboard/golden/dashboard-sheet.png",
      test_support::GoldenTolerance::meanChannelDifferenceBelow(0.005));
}

}  // namespace
}  // namespace corvane::dashboard_test
