// The whole settings window on the simulated host: every tab shows the page its area draws,
// and the trackpad tab follows the application model's feature switch.
#include "app/settings/SettingsNavigation.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/dashboard/DeviceCenterPanel.h"
#include "ui/dashboard/SettingsDashboardView.h"
#include "ui/diagnostics/DiagnosticsToolsView.h"
#include "ui/pages/CursorSettingsPageView.h"
#include "ui/pages/PageRows.h"
#include "ui/pages/WheelSettingsPageView.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ProfilePageView.h"
#include "ui/settings/MainSettingsBars.h"
#include "ui/settings/MainSettingsView.h"
#include "ui/settings/SettingsRootView.h"
#include "ui/settingswindow/SettingsWindowPages.h"
#include "ui/trackpad/TrackpadMappingsView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

namespace corvane::ui {
namespace {

void settleWindowPages() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class SettingsWindowPagesTest : public ::testing::Test {
 protected:
  SettingsWindowPagesTest() {
    test_ui::uiTestApplication("tests_ui_settingswindow", true);
    host.multitouch().attach({});  // a trackpad, so that its features can run
    AppModel::Options options;
    options.configurationFile = folder.path() / "config.v1.json";
    model = std::make_unique<AppModel>(host, std::move(options));
    mouse.vendorID = 0x46d;
    mouse.productID = 0xb034;
    mouse.serialNumber = "A1";
    mouse.transport = "USB";
    mouse.productName = "Desk Mouse";
    mouse.buttonUsages = {1, 2, 3, 4, 5};
    auto configuration = model->store().configuration();
    configuration.devices = {mouse};
    model->store().save(configuration);
    model->connectedDevices.set({mouse});
    model->selectDevice(mouse.id());
    MainSettingsNavigation::shared().select(SettingsTab::buttons);
  }
  ~SettingsWindowPagesTest() override { MainSettingsNavigation::shared().select(SettingsTab::buttons); }

  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  DeviceIdentity mouse;
};

TEST_F(SettingsWindowPagesTest, EveryTabShowsItsAreasPage) {
  SettingsWindowPages windowPages(host, *model, GeneralSettingsModel::Services());
  MainSettingsPages pages;
  windowPages.install(pages);
  SettingsRootView root(*model, [] {}, nullptr, [](uint8_t) {}, pages);
  root.setAttribute(Qt::WA_DontShowOnScreen);
  root.show();
  settleWindowPages();
  MainSettingsView* view = root.mainView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->profilePage(), nullptr);

  auto open = [&](int tab) {
    QTest::mouseClick(view->tabBar()->items()[static_cast<size_t>(tab)], Qt::LeftButton);
    settleWindowPages();
    return view->profilePage() ? view->profilePage()->tabPage() : nullptr;
  };
  EXPECT_NE(dynamic_cast<WheelSettingsPageView*>(open(1)), nullptr);
  EXPECT_NE(dynamic_cast<CursorSettingsPageView*>(open(3)), nullptr);
  auto* trackpad = dynamic_cast<TrackpadMappingsView*>(open(4));
  ASSERT_NE(trackpad, nullptr);
  ASSERT_NE(trackpad->page(), nullptr);

  // Switching the trackpad features off in the model holds the tab's table.
  EXPECT_FALSE(trackpad->page()->isHeld()) << trackpad->page()->effectiveStatusKey().value_or("");
  model->setTrackpadEnhancementsEnabled(false);
  settleWindowPages();
  EXPECT_TRUE(trackpad->page()->isHeld());

  QTest::mouseClick(view->topBar()->settingsButton(), Qt::LeftButton);
  settleWindowPages();
  bool dashboardShown = false;
  for (QWidget* child : view->findChildren<QWidget*>()) dashboardShown |= dynamic_cast<SettingsDashboardView*>(child) != nullptr;
  EXPECT_TRUE(dashboardShown);

  // The top bar's device information opens the device center, with the diagnostics tools.
  QTest::mouseClick(view->topBar()->deviceButton(), Qt::LeftButton);
  settleWindowPages();
  QWidget* center = windowPages.deviceCenter().panel();
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(center->isVisible());
  bool toolsShown = false;
  for (QWidget* child : center->findChildren<QWidget*>()) toolsShown |= dynamic_cast<DiagnosticsToolsView*>(child) != nullptr;
  EXPECT_TRUE(toolsShown);
  // Beside the "Diagnostics" heading: the privacy information button, which shows the notice.
  QWidget* header = center->findChild<QWidget*>("deviceCenter.diagnosticsHeader");
  ASSERT_NE(header, nullptr);
  auto* info = header->findChild<DiagnosticsPrivacyInfoButton*>();
  ASSERT_NE(info, nullptr) << "no privacy information button beside the diagnostics heading";
  QLabel* heading = nullptr;
  for (auto* label : header->findChildren<QLabel*>()) {
    if (label->text().toStdString() == localizedString("diagnostics.tools")) heading = label;
  }
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_GT(info->x(), heading->geometry().right()) << "right of the heading";
  EXPECT_LE(info->geometry().bottom(), header->height()) << "inside the heading's row";
  QTest::mouseClick(info, Qt::LeftButton);
  settleWindowPages();
  ASSERT_NE(info->popover(), nullptr);
  EXPECT_TRUE(info->popover()->isVisible());
  info->popover()->hide();
  center->close();
}

// The wheel tab's direction card names the system key its shortcut equals, with the host's
// own hot keys.
TEST_F(SettingsWindowPagesTest, TheWheelTabsCardNamesTheSystemKeyItsShortcutEquals) {
  host.symbolicHotKeys().set(187, platform::SymbolicHotKeyValue{0xFFFF, 49, 0x100000});
  auto configuration = model->store().configuration();
  for (Profile& profile : configuration.profiles) {
    if (!profile.isGlobal()) continue;
    MouseMapping wheelDown;
    wheelDown.id = Uuid::random();
    wheelDown.trigger = MouseTrigger(102, ModifierSet{});
    wheelDown.action = MappingAction::keyboardShortcut(ShortcutSpec(49, ModifierSet::command, "\u2318Space"));
    auto mappings = profile.mappings();
    mappings.push_back(wheelDown);
    profile.setMappings(mappings);
  }
  model->store().save(configuration);
  SettingsWindowPages windowPages(host, *model, GeneralSettingsModel::Services());
  MainSettingsPages pages;
  windowPages.install(pages);
  SettingsRootView root(*model, [] {}, nullptr, [](uint8_t) {}, pages);
  root.setAttribute(Qt::WA_DontShowOnScreen);
  root.show();
  settleWindowPages();
  MainSettingsView* view = root.mainView();
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->tabBar()->items()[1], Qt::LeftButton);
  settleWindowPages();
  auto* wheel = view->profilePage() ? dynamic_cast<WheelSettingsPageView*>(view->profilePage()->tabPage()) : nullptr;
  ASSERT_NE(wheel, nullptr);
  AssignmentCardView* card = wheel->card(WheelInputDirection::verticalDown);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->secondLine().toStdString(), "\u2318 " + localizedString("systemControl.spotlight"));
}

// The person: a HID++ mouse on the simulated HID world, its DPI typed into the cursor
// tab's row, and the device's own DPI changed through the HID++ session.
TEST(SettingsWindowDPI, TypingADPIChangesTheMouseThroughHIDPP) {
  test_ui::uiTestApplication("tests_ui_settingswindow", true);
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  auto mouse = host.hid().plug(sim::SimHidFixtures::bluetoothMouse());
  sim::SimHidppDirectDevice peer(mouse);
  AppModel::Options options;
  options.configurationFile = folder.path() / "config.v1.json";
  AppModel model(host, std::move(options));
  host.advance(2);  // the monitor finds the mouse and its session reads the DPI
  ASSERT_FALSE(model.connectedDevices.value().empty());
  model.selectDevice(model.connectedDevices.value().front().id());
  host.advance(1);
  ASSERT_TRUE(model.canAdjustHardwareDPI());

  SettingsWindowPages windowPages(host, model, GeneralSettingsModel::Services());
  MainSettingsPages pages;
  windowPages.install(pages);
  SettingsRootView root(model, [] {}, nullptr, [](uint8_t) {}, pages);
  root.setAttribute(Qt::WA_DontShowOnScreen);
  root.show();
  settleWindowPages();
  MainSettingsView* view = root.mainView();
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->tabBar()->items()[3], Qt::LeftButton);
  settleWindowPages();
  auto* cursor = dynamic_cast<CursorSettingsPageView*>(view->profilePage()->tabPage());
  ASSERT_NE(cursor, nullptr);
  HardwareDPITuningRowView* row = cursor->dpiRow();
  ASSERT_NE(row, nullptr);
  if (!row->model().managementOn()) {
    QTest::mouseClick(row->checkbox()->checkbox(), Qt::LeftButton);
    settleWindowPages();
  }
  ASSERT_TRUE(row->model().usable());
  row->field()->setFocus();
  row->field()->selectAll();
  QTest::keyClicks(row->field(), "800");
  QTest::keyClick(row->field(), Qt::Key_Return);
  settleWindowPages();
  host.advance(2);
  settleWindowPages();
  EXPECT_EQ(peer.state().dpi, 800);
  MainSettingsNavigation::shared().select(SettingsTab::buttons);
  model.prepareForTermination();  // as the program ends: the sessions give the device back
  host.advance(3);
}

}  // namespace
}  // namespace corvane::ui
