// The dashboard, the device center, the battery indicator and the diagnostic-log panel drawn
// offscreen onto one reviewed sheet, and their main paths driven with QTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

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
#include "tests/support/FixedWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "tests/ui/common/ScopedAppearance.h"
#include "ui/common/Appearance.h"
#include "ui/common/FileDialogs.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/SequenceInlineMacroNameField.h"
#include "ui/controls/AppearanceAwarePopUpButton.h"
#include "ui/dashboard/DeviceBatteryIndicator.h"
#include "ui/dashboard/DeviceCenterContent.h"
#include "ui/dashboard/DeviceCenterPanel.h"
#include "ui/dashboard/DeviceDiagnosticLogPanel.h"
#include "ui/dashboard/SettingsDashboardView.h"
#include "ui/settingswindow/SettingsWindowPages.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "ui/titles/SymbolImages.h"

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
    s.general.workspace = &host.workspace();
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
  constexpr int kPopUpRowHeight = 40;
  int height = SettingsDashboardModel::kHeight + 12 + DeviceDiagnosticLog::kPanelHeight + 12 + kPopUpRowHeight + 12;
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
    view.setGeneralSettingsOpener([] {});  // as the program builds it: the way to All Settings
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
  // The device center as the settings window opens it: with its diagnostics section, in the
  // application's palette.
  ui::SettingsWindowPages pages(host, *model, services().general);
  for (const auto& fixture : fixtures) {
    int rowHeight = 0;
    for (bool dark : {false, true}) {
      const test_ui::ScopedAppearance appearance(dark);
      auto port = fixture();
      DeviceCenterContent content(port);
      pages.installDiagnostics(content);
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
  top += DeviceDiagnosticLog::kPanelHeight + 12;
  // The appearance-aware pop-up button showing an item with its tinted icon, on the settings
  // window's background.
  for (bool dark : {false, true}) {
    QWidget cell;
    const QPalette palette = ui::controlPalette(dark);
    QPalette background = palette;
    background.setColor(QPalette::Window, ui::settingsWindowBackgroundColor(palette));
    cell.setPalette(background);
    cell.setAutoFillBackground(true);
    cell.setFixedSize(240, kPopUpRowHeight);
    auto* button = new ui::AppearanceAwarePopUpButton(&cell);
    button->addIconItem(tintedSymbolImage("gearshape", QSize(28, 28), Qt::black).value_or(QImage()), "Settings");
    button->addPlainItem("Plain");
    button->setGeometry(10, 8, 200, 24);
    cell.show();
    QCoreApplication::processEvents();
    cell.render(&painter, QPoint(dark ? 6 + 240 + 12 : 6, top));
  }
  painter.end();
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/dashboard/golden/dashboard-sheet.png");
}

}  // namespace
}  // namespace corvane::dashboard_test

namespace corvane::dashboard_test {
namespace {

QAbstractButton* buttonTitled(QMessageBox* box, const QString& title) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == title) return button;
  }
  return nullptr;
}

QString dashboardCancel() { return QString::fromStdString(localizedString("common.cancel")); }

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Double-click a name, type, Return: the store keeps the new name; Escape keeps the old one.
// A remembered device that is not connected is forgotten through its menu and the alert.
TEST_F(DashboardViews, RenameAndForgetThroughTheDeviceCenter) {
  host.hid().plug(sim::SimHidFixtures::usbMouse());
  host.advance(0.1);
  ASSERT_EQ(model->connectedDevices.value().size(), 1u);
  const DeviceIdentity mouse = model->connectedDevices.value().front();
  DeviceIdentity travel = device(0xB023, "Travel Mouse", "Bluetooth");
  model->store().rememberConnectedDevice(travel);
  host.runDue();

  AppModelDeviceCenterPort port(*model, host.clock());
  DeviceCenterContent content(port);
  content.setPalette(ui::controlPalette(false));
  content.show();
  settle();
  QLabel* name = content.nameLabel(mouse.id(), DeviceNamePlace::list);
  ASSERT_NE(name, nullptr);
  QTest::mouseDClick(name, Qt::LeftButton);
  settle();
  auto* field = qobject_cast<QLineEdit*>(content.nameField());
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(field->text().toStdString(), mouse.displayName());
  QTest::keyClicks(field, "  Desk Mouse ");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  auto stored = [&](const std::string& id) {
    for (const auto& d : model->store().configuration().devices) {
      if (d.id() == id) return std::optional<DeviceIdentity>(d);
    }
    return std::optional<DeviceIdentity>();
  };
  EXPECT_EQ(stored(mouse.id())->customName, std::optional<std::string>("Desk Mouse"));
  EXPECT_EQ(content.nameLabel(mouse.id(), DeviceNamePlace::list)->text(), "Desk Mouse");
  EXPECT_EQ(content.nameField(), nullptr);

  // Escape: nothing written.
  QTest::mouseDClick(content.nameLabel(mouse.id(), DeviceNamePlace::details), Qt::LeftButton);
  settle();
  field = qobject_cast<QLineEdit*>(content.nameField());
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "Other");
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  EXPECT_EQ(stored(mouse.id())->customName, std::optional<std::string>("Desk Mouse"));

  // The connected mouse cannot be forgotten; the remembered one can.
  QMenu* menu = content.deviceMenu(*stored(mouse.id()), DeviceNamePlace::list);
  EXPECT_FALSE(menu->actions().at(1)->isEnabled());
  delete menu;
  menu = content.deviceMenu(*stored(travel.id()), DeviceNamePlace::list);
  menu->actions().at(1)->trigger();
  delete menu;
  settle();
  QMessageBox* alert = content.removalAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->text().startsWith("Travel Mouse"));
  QTest::mouseClick(buttonTitled(alert, "Forget"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(stored(travel.id()));
  EXPECT_EQ(content.listRow(travel.id()), nullptr);
  EXPECT_EQ(content.removalAlert(), nullptr);
}

// The panel is sized from the content's estimate on the main queue, keeps its top edge, is
// reused while open and made afresh after it closed.
TEST_F(DashboardViews, DeviceCenterPanelFollowsItsContent) {
  ui::DeviceCenterPanelController controller(
      [this] { return std::make_unique<AppModelDeviceCenterPort>(*model, host.clock()); }, host.dispatch().mainQueue(),
      &host.defaults().standard());
  controller.open();
  settle();
  host.runDue();
  QWidget* panel = controller.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->width(), 528);
  EXPECT_EQ(panel->height(), 220);
  // Its size is its content's: the window cannot be resized or maximised around it.
  auto expectFixed = [](QWidget* window) {
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_EQ(window->maximumSize(), window->size());
  };
  expectFixed(panel);
  EXPECT_EQ(panel->windowTitle(), "Device Center");
  // The title shows once, in the window's title bar: the band above the cards stays empty.
  auto titleBandColours = [](QWidget& content) {
    const QImage band = content.grab(QRect(0, 0, content.width(), 34)).toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x) colours.insert(band.pixel(x, y));
    return colours.size();
  };
  ASSERT_NE(controller.content(), nullptr);
  EXPECT_EQ(titleBandColours(*controller.content()), 1u);
  {
    // Drawn on its own, the content stands in for the title bar.
    AppModelDeviceCenterPort port(*model, host.clock());
    DeviceCenterContent alone(port);
    alone.show();
    settle();
    EXPECT_GT(titleBandColours(alone), 1u);
  }
  const int top = panel->geometry().top();

  host.hid().plug(sim::SimHidFixtures::usbMouse());
  host.advance(0.1);
  settle();
  host.runDue();
  EXPECT_EQ(panel->height(), 349);
  EXPECT_EQ(panel->geometry().top(), top);
  expectFixed(panel);

  controller.open();
  EXPECT_EQ(controller.panel(), panel);
  panel->close();
  settle();
  EXPECT_EQ(controller.panel(), nullptr);
  controller.open();
  settle();
  EXPECT_NE(controller.panel(), nullptr);
}

// The compact indicator draws the battery symbol of its level in the 17-point column, centred
// on the row: compared by where the drawing covers, not by its tint.
TEST_F(DashboardViews, TheCompactBatteryShowsTheSymbolOfItsLevel) {
  const std::pair<int64_t, const char*> cases[] = {{95, "battery.100percent"},
                                                   {70, "battery.75percent"},
                                                   {50, "battery.50percent"},
                                                   {25, "battery.25percent"},
                                                   {5, "battery.0percent"}};
  auto coverage = [](const QImage& image) {
    std::vector<bool> covered;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < 17; ++x) covered.push_back(qAlpha(image.pixel(x, y)) > 0);
    }
    return covered;
  };
  for (const auto& [percent, symbol] : cases) {
    SCOPED_TRACE(symbol);
    ui::DeviceBatteryIndicator indicator(DeviceBatteryState::available(percent, false),
                                         DeviceBatteryIndicatorStyle::compact);
    indicator.resize(indicator.sizeHint());
    QImage shown(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    indicator.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage expected(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
      const auto image = tintedSymbolImage(symbol, QSize(17, 17), Qt::black);
      ASSERT_TRUE(image.has_value());
      QPainter painter(&expected);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.drawImage(QRectF(0, expected.height() / 2.0 - 8.5, 17, 17), *image);
    }
    EXPECT_TRUE(coverage(shown) == coverage(expected)) << "another drawing stands for the level";
  }
}

// The version line keeps its size while it fits and shrinks to three quarters at most.
TEST_F(DashboardViews, ALongVersionLineShrinksToThreeQuartersAtMost) {
  ui::SettingsDashboardView plain(*model, host.defaults().standard(), services());
  auto longer = services();
  longer.general.build.shortVersion = "2.4.1-" + std::string(60, '9');
  ui::SettingsDashboardView shrunk(*model, host.defaults().standard(), longer);
  EXPECT_EQ(plain.versionButton()->font().pixelSize(), 11);
  EXPECT_LT(shrunk.versionButton()->font().pixelSize(), 11);
  EXPECT_GE(shrunk.versionButton()->font().pixelSize(), 9);
}

TEST_F(DashboardViews, EntryPointRuleAndResetThroughTheDashboard) {
  using Switch = SettingsDashboardModel::Switch;
  ui::SettingsDashboardView view(*model, host.defaults().standard(), services());
  view.show();
  settle();
  auto& defaults = host.defaults().standard();
  QTest::mouseClick(view.switchControl(Switch::showDockIcon), Qt::LeftButton);
  settle();
  EXPECT_EQ(defaults.boolean(StatusItemPresentation::kHideDockIconKey), true);
  QTest::mouseClick(view.switchControl(Switch::showMenuBar), Qt::LeftButton);
  settle();
  EXPECT_FALSE(defaults.boolean(StatusItemPresentation::kShowMenuBarKey).has_value());
  EXPECT_TRUE(view.switchControl(Switch::showMenuBar)->isChecked());
  ASSERT_NE(view.currentAlert(), nullptr);
  EXPECT_EQ(view.currentAlert()->windowTitle(), localizedString("settings.entryPointRequired.title").c_str());
  QTest::mouseClick(buttonTitled(view.currentAlert(), "OK"), Qt::LeftButton);
  settle();
  EXPECT_EQ(view.currentAlert(), nullptr);

  model->addApplicationProfile("com.example.editor", "Editor");
  view.moreMenu()->actions().last()->trigger();
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  QTest::mouseClick(buttonTitled(view.currentAlert(), "Reset Configuration"), Qt::LeftButton);
  settle();
  EXPECT_EQ(model->store().configuration().profiles.size(), 1u);
  ASSERT_NE(view.currentAlert(), nullptr);
  EXPECT_EQ(view.currentAlert()->text(), "The configuration was reset.");
  QTest::mouseClick(buttonTitled(view.currentAlert(), "OK"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(view.model().transferMessage());

  // A former edition's file goes through the same choice; cancelling leaves nothing pending and
  // says nothing, an unsupported version says so and keeps the configuration.
  const auto file = folder.path() / "old.dunmereconfig";
  std::ofstream(file) << R"({"version": 4, "profiles": []})";
  view.importFileChosen(QString::fromStdString(file.string()));
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  QTest::mouseClick(buttonTitled(view.currentAlert(), dashboardCancel()), Qt::LeftButton);
  settle();
  EXPECT_FALSE(view.model().transfer().pendingImportFile());
  EXPECT_EQ(view.currentAlert(), nullptr);
  view.importFileChosen(QString::fromStdString(file.string()));
  settle();
  QTest::mouseClick(buttonTitled(view.currentAlert(), QString::fromStdString(localizedString("settings.importReplace"))),
                    Qt::LeftButton);
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  EXPECT_EQ(view.currentAlert()->text().toStdString(), localizedString("settings.importFailure"));
  EXPECT_EQ(model->store().configuration().profiles.size(), 1u);
}

// The shared result alert takes the title of what ended in it: the feedback flow's for a
// feedback mail, the configuration's for the configuration's actions.
TEST_F(DashboardViews, TheFeedbackResultIsTitledByTheFeedbackFlow) {
  using Footer = SettingsDashboardModel::FooterButton;
  auto s = services();
  std::vector<SupportFeedbackCategory> sent;
  s.general.sendFeedback = [&sent](SupportFeedbackCategory category) {
    sent.push_back(category);
    return SupportBundleOutcome{SupportBundleOutcome::Kind::mailOpened, std::nullopt};
  };
  ui::SettingsDashboardView view(*model, host.defaults().standard(), s);
  view.show();
  settle();
  QTest::mouseClick(view.footerButton(Footer::feedback), Qt::LeftButton);
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  QTest::mouseClick(
      buttonTitled(view.currentAlert(), QString::fromStdString(localizedString("support.category.crash"))),
      Qt::LeftButton);
  settle();
  EXPECT_EQ(sent, std::vector<SupportFeedbackCategory>{SupportFeedbackCategory::crash});
  ASSERT_NE(view.currentAlert(), nullptr);
  EXPECT_EQ(view.currentAlert()->windowTitle().toStdString(), localizedString("support.disclosure.title"));
  EXPECT_EQ(view.currentAlert()->text().toStdString(), localizedString("support.mailOpened"));
  QTest::mouseClick(buttonTitled(view.currentAlert(), "OK"), Qt::LeftButton);
  settle();
  EXPECT_EQ(view.currentAlert(), nullptr);

  view.moreMenu()->actions().last()->trigger();
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  QTest::mouseClick(buttonTitled(view.currentAlert(), "Reset Configuration"), Qt::LeftButton);
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  EXPECT_EQ(view.currentAlert()->windowTitle().toStdString(), localizedString("settings.configuration"));
}

// Export and import open in the home folder, never the working folder the program was started
// in, and then where the last file was chosen.
TEST_F(DashboardViews, FileDialogsOpenAtHomeThenWhereTheLastFileWasChosen) {
  namespace fs = std::filesystem;
  const auto home = folder.path() / "home";
  const auto elsewhere = folder.path() / "elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);
  ui::ScopedFileDialogFolders folders(QString::fromStdString(home.string()));
  // Qt's dialogs keep settings of their own (with a last folder that used to win): in the test's
  // folder, not the user's, for this test.
  struct QtSettingsHere {
    explicit QtSettingsHere(const fs::path& where) {
      QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(where.string()));
    }
    ~QtSettingsHere() {
      QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
  } qtSettings(folder.path() / "config");
  {
    // As a former dialog leaves them: the working folder last visited.
    QSettings qt(QSettings::UserScope, "QtProject");
    qt.setValue("FileDialog/lastVisited", QUrl::fromLocalFile(QDir::currentPath()));
  }
  ASSERT_NE(fs::current_path(), home);
  ui::SettingsDashboardView view(*model, host.defaults().standard(), services());
  view.show();
  settle();
  auto sameFolder = [](const QDir& dir, const fs::path& expected) {
    return fs::equivalent(fs::path(dir.absolutePath().toStdString()), expected);
  };
  QTest::mouseClick(view.exportButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(view.currentFileDialog(), nullptr);
  EXPECT_TRUE(sameFolder(view.currentFileDialog()->directory(), home))
      << view.currentFileDialog()->directory().absolutePath().toStdString();
  // Saving in another folder.
  const auto saved = elsewhere / "mine.corvaneconfig";
  view.currentFileDialog()->selectFile(QString::fromStdString(saved.string()));
  static_cast<QDialog*>(view.currentFileDialog())->accept();
  settle();
  ASSERT_NE(view.currentAlert(), nullptr);
  EXPECT_EQ(view.currentAlert()->text().toStdString(), localizedString("settings.exportSuccess"));
  QTest::mouseClick(buttonTitled(view.currentAlert(), "OK"), Qt::LeftButton);
  settle();
  QTest::mouseClick(view.importButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(view.currentFileDialog(), nullptr);
  EXPECT_TRUE(sameFolder(view.currentFileDialog()->directory(), elsewhere))
      << view.currentFileDialog()->directory().absolutePath().toStdString();
  // Every file the import reads at first, the program's own, the former edition's, then any JSON
  // file; then each kind apart in that order, named for what it holds.
  const QStringList filters = view.currentFileDialog()->nameFilters();
  const std::vector<std::string> expected{
      localizedString("settings.transfer.filter.importable") + " (*.corvaneconfig *.dunmereconfig *.json)",
      localizedString("settings.transfer.filter.configuration") + " (*.corvaneconfig)",
      localizedString("settings.transfer.filter.former") + " (*.dunmereconfig)",
      localizedString("settings.transfer.filter.json") + " (*.json)"};
  ASSERT_EQ(filters.size(), qsizetype(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(filters[qsizetype(i)].toStdString(), expected[i]);
  EXPECT_EQ(view.currentFileDialog()->selectedNameFilter(), filters[0]);
  for (const QString& filter : filters) {
    EXPECT_FALSE(filter.startsWith("Corvane (")) << filter.toStdString() << ": a name, not what it is";
    EXPECT_FALSE(filter.startsWith("settings.")) << filter.toStdString();
  }
  view.currentFileDialog()->reject();
  settle();
}

TEST_F(DashboardViews, DiagnosticLogPanelCopiesAndFollowsTheLog) {
  Published<std::vector<std::string>> log;
  ui::DeviceDiagnosticLogPanelController controller(log, host.pasteboard());
  controller.open();
  settle();
  auto* content = controller.content();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(test_support::resizableWindow(*controller.panel()), std::nullopt);
  EXPECT_EQ(content->textView()->toPlainText(), "No log entries yet.");
  QTest::mouseClick(content->copyButton(), Qt::LeftButton);
  EXPECT_EQ(host.pasteboard().string(), "No log entries yet.");
  log.set({"first", "second"});
  settle();
  EXPECT_EQ(content->textView()->toPlainText(), "first\nsecond");
  // Return is "Done": the panel closes and is forgotten.
  QTest::keyClick(controller.panel(), Qt::Key_Return);
  settle();
  EXPECT_EQ(controller.panel(), nullptr);
}

// The name's accessibility action starts the same rename as a double click, in its place; the
// field commits when the window loses its activation and on a click elsewhere.
TEST_F(DashboardViews, TheNamesAccessibilityActionStartsTheRename) {
  const Date now = *Date::parseIso8601("2026-03-07T15:00:00Z");
  auto port = hidppMouse(now);
  DeviceCenterContent content(port);
  content.setPalette(ui::controlPalette(false));
  content.show();
  settle();
  const std::string id = port.connected.front().id();
  QLabel* details = content.nameLabel(id, DeviceNamePlace::details);
  ASSERT_NE(details, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(details);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), "Desk Mouse");
  QAccessibleActionInterface* actions = accessible->actionInterface();
  ASSERT_NE(actions, nullptr);
  const QString rename = QString::fromStdString(localizedString("device.rename"));
  ASSERT_TRUE(actions->actionNames().contains(rename));
  EXPECT_EQ(actions->localizedActionName(rename), rename);
  actions->doAction(rename);
  settle();
  ASSERT_TRUE(content.model().isRenaming(id, DeviceNamePlace::details));
  auto* field = dynamic_cast<ui::SequenceInlineMacroNameField*>(content.nameField());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "Desk Mouse");
  EXPECT_EQ(field->placeholderText(), "Precision Pro");
  EXPECT_EQ(field->accessibleName().toStdString(), localizedString("device.displayName"));
  EXPECT_EQ(field->selectedText(), "Desk Mouse");
  // The list's name of the same device stays plain text.
  EXPECT_NE(content.nameLabel(id, DeviceNamePlace::list), nullptr);

  // The window resigning: committed (here with a new name).
  QTest::keyClicks(field, "Office Mouse");
  QFocusEvent resign(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(field, &resign);
  settle();
  EXPECT_FALSE(content.model().renameSession());
  EXPECT_EQ(port.calls, std::vector<std::string>{"rename " + id + " 'Office Mouse'"});

  // A click on another part of the window commits too.
  QAccessible::queryAccessibleInterface(content.nameLabel(id, DeviceNamePlace::list))
      ->actionInterface()
      ->doAction(rename);
  settle();
  ASSERT_TRUE(content.model().isRenaming(id, DeviceNamePlace::list));
  QTest::keyClicks(content.nameField(), "Mouse 2");
  QTest::mouseClick(content.nameLabel(id, DeviceNamePlace::details), Qt::LeftButton);
  settle();
  EXPECT_FALSE(content.model().renameSession());
  EXPECT_EQ(port.calls.back(), "rename " + id + " 'Mouse 2'");
}

// The inline field reports only the first ending of each edit, whichever it is.
TEST_F(DashboardViews, TheInlineNameFieldReportsTheFirstEndingOfAnEdit) {
  QWidget window;
  auto* field = new ui::SequenceInlineMacroNameField(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  std::vector<std::string> endings;
  field->onCommit = [&] { endings.push_back("commit"); };
  field->onCancel = [&] { endings.push_back("cancel"); };
  window.show();
  QApplication::setActiveWindow(&window);
  settle();
  struct Case {
    const char* name;
    std::function<void()> end;
    std::vector<std::string> expected;
  };
  auto key = [field](Qt::Key k) { return [field, k] { QTest::keyClick(field, k); }; };
  auto focusOut = [field](Qt::FocusReason reason) {
    return [field, reason] {
      QFocusEvent out(QEvent::FocusOut, reason);
      QCoreApplication::sendEvent(field, &out);
    };
  };
  const std::vector<Case> cases{
      {"Return, then the focus goes", [&] { key(Qt::Key_Return)(); other->setFocus(Qt::TabFocusReason); }, {"commit"}},
      {"Escape, then Return", [&] { key(Qt::Key_Escape)(); key(Qt::Key_Return)(); }, {"cancel"}},
      {"the focus goes elsewhere", focusOut(Qt::TabFocusReason), {"commit"}},
      {"the field's own menu", focusOut(Qt::PopupFocusReason), {}},
      {"the window resigns (not asked)", focusOut(Qt::ActiveWindowFocusReason), {}},
      {"a click elsewhere", [&] { QTest::mouseClick(other, Qt::LeftButton); }, {"commit"}},
  };
  for (const Case& c : cases) {
    endings.clear();
    field->begin("Name");
    settle();
    EXPECT_TRUE(field->hasFocus()) << c.name;
    EXPECT_EQ(field->selectedText(), "Name") << c.name;
    c.end();
    settle();
    EXPECT_EQ(endings, c.expected) << c.name;
  }
  // Nothing is reported before an edit begins.
  endings.clear();
  ui::SequenceInlineMacroNameField idle(&window);
  idle.onCommit = [&] { endings.push_back("commit"); };
  idle.show();
  QTest::keyClick(&idle, Qt::Key_Return);
  EXPECT_TRUE(endings.empty());
}

// Item titles with a tinted icon follow the appearance; plain items keep their titles.
TEST_F(DashboardViews, PopUpIconTitlesFollowTheAppearance) {
  QImage square(28, 28, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::black);
  auto tintOf = [](const QIcon& icon) { return icon.pixmap(QSize(14, 14), 2.0).toImage().pixelColor(14, 14); };
  const QColor lightTint = ui::appearance(ui::controlPalette(false)).secondaryLabel;
  const QColor darkTint = ui::appearance(ui::controlPalette(true)).secondaryLabel;
  const auto title = ui::iconMenuItemTitle(square, "Settings", ui::controlPalette(false));
  EXPECT_EQ(title.title, "Settings");
  EXPECT_EQ(title.font.pixelSize(), 13);
  EXPECT_EQ(title.icon.deviceIndependentSize(), QSizeF(14, 14));
  EXPECT_EQ(title.icon.toImage().pixelColor(14, 14).rgba(), lightTint.rgba());
  // Own colours: a red icon stays red, fitted with its aspect ratio (a wide icon leaves the top
  // and the bottom empty).
  QImage wide(28, 14, QImage::Format_ARGB32_Premultiplied);
  wide.fill(Qt::red);
  const auto own = ui::iconMenuItemTitle(wide, "Wide", ui::controlPalette(false), true).icon.toImage();
  EXPECT_EQ(own.pixelColor(14, 14), QColor(Qt::red));
  EXPECT_EQ(own.pixelColor(14, 2).alpha(), 0);

  ui::AppearanceAwarePopUpButton button;
  button.setPalette(ui::controlPalette(false));
  button.addIconItem(square, "Settings");
  button.addPlainItem("Plain");
  ASSERT_EQ(button.menuIconSources().size(), 1u);
  EXPECT_EQ(tintOf(button.itemIcon(0)).rgba(), lightTint.rgba());
  button.setPalette(ui::controlPalette(true));
  EXPECT_EQ(tintOf(button.itemIcon(0)).rgba(), darkTint.rgba());
  EXPECT_TRUE(button.itemIcon(1).isNull());
  EXPECT_EQ(button.itemText(1), "Plain");
  button.removeAllItems();
  EXPECT_TRUE(button.menuIconSources().empty());
  button.addPlainItem("Again");
  button.setPalette(ui::controlPalette(false));
  EXPECT_TRUE(button.itemIcon(0).isNull());

  EXPECT_EQ(ui::settingsWindowBackgroundColor(ui::controlPalette(false)), QColor(Qt::white));
  const QPalette dark = ui::controlPalette(true);
  EXPECT_EQ(ui::settingsWindowBackgroundColor(dark), dark.color(QPalette::Window).toRgb());
}

}  // namespace
}  // namespace corvane::dashboard_test

#include "ui/controls/SettingsContentSizeObserver.h"

namespace corvane::dashboard_test {
namespace {

// A widget's resizes within one turn reach the receiver once, with the last size; hidden and
// shown again at that size, it is delivered once more.
TEST_F(DashboardViews, ContentSizeObserverDeliversCoalescedSizes) {
  QWidget content;
  std::vector<Size> sizes;
  new ui::SettingsContentSizeObserver(content, host.dispatch().mainQueue(), [&](Size s) { sizes.push_back(s); });
  content.resize(788, 300);
  content.show();
  content.resize(788, 320);
  settle();
  EXPECT_TRUE(sizes.empty());  // only the main queue delivers
  host.runDue();
  EXPECT_EQ(sizes, (std::vector<Size>{{788, 320}}));
  content.hide();
  content.show();
  settle();
  host.runDue();
  EXPECT_EQ(sizes, (std::vector<Size>{{788, 320}, {788, 320}}));
}

}  // namespace
}  // namespace corvane::dashboard_test
