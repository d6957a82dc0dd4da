// The whole settings window on the simulated host: every tab shows the page its area draws,
// and the trackpad tab follows the application model's feature switch.
#include "app/hid/HIDDeviceMonitor.h"
#include "app/settings/SettingsNavigation.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/dashboard/DeviceCenterPanel.h"
#include "ui/dashboard/DeviceDiagnosticLogPanel.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace corvane::ui {
namespace {

void settleWindowPages() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The settings window as the program builds it: every area's page plugged in, shown offscreen.
struct ProgramWindow {
  ProgramWindow(platform::Host& host, AppModel& model) : windowPages(host, model, GeneralSettingsModel::Services()) {
    windowPages.install(pages);
    root = std::make_unique<SettingsRootView>(model, [] {}, nullptr, [](uint8_t) {}, pages);
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->show();
    settleWindowPages();
  }
  SettingsWindowPages windowPages;
  MainSettingsPages pages;
  std::unique_ptr<SettingsRootView> root;  // destroyed first: its pages use the two above
};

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

  titles_test::ResourceLocalization localization;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  DeviceIdentity mouse;
};

TEST_F(SettingsWindowPagesTest, EveryTabShowsItsAreasPage) {
  ProgramWindow window(host, *model);
  SettingsWindowPages& windowPages = window.windowPages;
  SettingsRootView& root = *window.root;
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
  // No control of the device center opens the HID monitor's log.
  const QString logTitle = QString::fromStdString(localizedString("diagnostics.logTitle"));
  for (auto* button : center->findChildren<QAbstractButton*>())
    EXPECT_FALSE(button->text().startsWith(logTitle)) << "a control opens the device log";
  // The log's panel, opened by its owner, follows the model's log.
  model->hidMonitor().diagnosticLogEntries.set({"2026-03-07 15:00:00  HID manager opened"});
  windowPages.deviceLog().open();
  settleWindowPages();
  DeviceDiagnosticLogContent* log = windowPages.deviceLog().content();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(windowPages.deviceLog().panel()->isVisible());
  EXPECT_EQ(log->textView()->toPlainText(), "2026-03-07 15:00:00  HID manager opened");
  model->hidMonitor().diagnosticLogEntries.set({"a", "b"});
  settleWindowPages();
  EXPECT_EQ(log->textView()->toPlainText(), "a\nb");
  QTest::mouseClick(log->doneButton(), Qt::LeftButton);
  settleWindowPages();
  EXPECT_EQ(windowPages.deviceLog().panel(), nullptr);
  center->close();
}

// A presence watcher that cannot tell whether a trackpad is there.
class UndecidedTrackpadPresence final : public TrackpadPresencePort {
 public:
  void start() override {}
  void stop() override {}
  void refresh() override {}
  void setOnChange(std::function<void(TrackpadHardwarePresence)>) override {}
};

// While no trackpad can be detected, switching the features on starts the trackpad engine
// after the switch is stored: the tab's notice follows the engine that now runs instead of
// keeping the one drawn while the switch was still being handled.
TEST_F(SettingsWindowPagesTest, TheTrackpadNoticeFollowsTheEngineTheSwitchStarts) {
  model.reset();
  AppModel::Options options;
  options.configurationFile = folder.path() / "config.v1.json";
  options.collaborators.makeTrackpadPresence = [] { return std::make_unique<UndecidedTrackpadPresence>(); };
  model = std::make_unique<AppModel>(host, std::move(options));
  model->connectedDevices.set({mouse});
  model->selectDevice(mouse.id());
  host.runDue();
  ProgramWindow window(host, *model);
  MainSettingsView* view = window.root->mainView();
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->tabBar()->items()[4], Qt::LeftButton);
  settleWindowPages();
  auto* trackpad = view->profilePage() ? dynamic_cast<TrackpadMappingsView*>(view->profilePage()->tabPage()) : nullptr;
  ASSERT_NE(trackpad, nullptr);
  ASSERT_NE(trackpad->page(), nullptr);
  const std::string undetected = "trackpad.feature.status.detectionUnavailable";
  EXPECT_EQ(trackpad->page()->effectiveStatusKey(), undetected);

  model->setTrackpadEnhancementsEnabled(true);
  host.runDue();
  settleWindowPages();
  ASSERT_EQ(model->trackpadFeatureNoticeKey(), std::nullopt) << "the engine runs";
  EXPECT_EQ(trackpad->page()->effectiveStatusKey(), std::nullopt);
  EXPECT_FALSE(trackpad->page()->isHeld());

  // Switched off and on again: the same.
  model->setTrackpadEnhancementsEnabled(false);
  settleWindowPages();
  EXPECT_EQ(trackpad->page()->effectiveStatusKey(), "trackpad.feature.paused.title");
  model->setTrackpadEnhancementsEnabled(true);
  settleWindowPages();
  EXPECT_EQ(trackpad->page()->effectiveStatusKey(), std::nullopt);

  // The engine stops for a reason the switch and the presence do not tell of: every trackpad
  // feature switched off in the configuration. The notice follows it, and its end follows the
  // features coming back.
  const auto withFeatures = model->store().configuration();
  auto withoutFeatures = withFeatures;
  for (auto& profile : withoutFeatures.profiles) {
    if (!profile.isGlobal()) continue;
    TrackpadGestureOptions off = profile.trackpadGestureOptions.value_or(TrackpadGestureOptions{});
    off.layoutActivation = TrackpadLayoutActivation::off;
    profile.trackpadGestureOptions = off;
    profile.trackpadMappings.clear();
  }
  model->store().save(withoutFeatures);
  host.runDue();
  settleWindowPages();
  ASSERT_EQ(model->trackpadFeatureNoticeKey(), undetected) << "the engine stopped";
  EXPECT_EQ(trackpad->page()->effectiveStatusKey(), undetected);
  model->store().save(withFeatures);
  host.runDue();
  settleWindowPages();
  ASSERT_EQ(model->trackpadFeatureNoticeKey(), std::nullopt) << "the engine runs again";
  EXPECT_EQ(trackpad->page()->effectiveStatusKey(), std::nullopt);
}

// The profile page shows the diagnostics tools in the detailed style at the end of its buttons
// list (explanation, privacy button, status line) over the application model's one store: a
// capture started there shows in the device center's copy. A press of the page's own mouse,
// seen by the HID monitor, leaves the tools and an open privacy notice alone.
TEST_F(SettingsWindowPagesTest, TheProfilePageShowsTheDetailedDiagnosticsTools) {
  ProgramWindow window(host, *model);
  SettingsWindowPages& windowPages = window.windowPages;
  SettingsRootView& root = *window.root;
  settleWindowPages();
  MainSettingsView* view = root.mainView();
  ASSERT_NE(view, nullptr);
  ProfilePageView* page = view->profilePage();
  ASSERT_NE(page, nullptr);
  auto* tools = dynamic_cast<DiagnosticsToolsView*>(page->diagnosticsTools());
  ASSERT_NE(tools, nullptr) << "no diagnostics tools on the profile page";
  EXPECT_EQ(tools->model().style(), DiagnosticsToolsModel::Style::detailed);
  EXPECT_TRUE(tools->isVisible());
  auto* privacy = tools->findChild<DiagnosticsPrivacyInfoButton*>();
  ASSERT_NE(privacy, nullptr) << "no privacy button in the explanation row";
  EXPECT_TRUE(privacy->isVisible());
  auto* status = tools->findChild<QLabel*>("diagnostics.status");
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(status->isVisible()) << "nothing to report yet";

  page->buttonsList()->ensureWidgetVisible(tools);
  settleWindowPages();
  auto* capture = tools->findChild<QPushButton*>("diagnostics.capture");
  ASSERT_NE(capture, nullptr);
  EXPECT_FALSE(capture->icon().isNull()) << "the detailed style shows the symbols";
  QTest::mouseClick(capture, Qt::LeftButton);
  settleWindowPages();
  EXPECT_TRUE(model->diagnostics().isReproducing().value());
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text().toStdString(), localizedString("diagnostics.captureProblemEvidence.recording"));

  QTest::mouseClick(view->topBar()->deviceButton(), Qt::LeftButton);
  settleWindowPages();
  QWidget* center = windowPages.deviceCenter().panel();
  ASSERT_NE(center, nullptr);
  auto* centerTools = center->findChild<DiagnosticsToolsView*>();
  ASSERT_NE(centerTools, nullptr);
  EXPECT_EQ(centerTools->model().style(), DiagnosticsToolsModel::Style::deviceCenter);
  EXPECT_NE(centerTools, tools);
  auto* centerCapture = centerTools->findChild<QPushButton*>("diagnostics.capture");
  ASSERT_NE(centerCapture, nullptr);
  EXPECT_EQ(centerCapture->text().toStdString(), localizedString("diagnostics.stopAndExport"))
      << "the device center's copy sees the capture";
  center->close();
  model->diagnostics().stopReproduction(false);
  settleWindowPages();
  EXPECT_EQ(capture->text().toStdString(), localizedString("diagnostics.captureProblemEvidence"));

  QTest::mouseClick(privacy, Qt::LeftButton);
  settleWindowPages();
  ASSERT_NE(privacy->popover(), nullptr);
  ASSERT_TRUE(privacy->popover()->isVisible());
  for (bool down : {true, false}) {
    model->hidMonitor().lastButtonEvent.set(HIDDeviceMonitor::ButtonEvent{mouse.id(), 1, down, 0, std::nullopt});
    settleWindowPages();
    EXPECT_EQ(page->diagnosticsTools(), tools);
    EXPECT_TRUE(privacy->popover()->isVisible()) << "a live " << (down ? "press" : "release") << " closed the notice";
  }
  privacy->popover()->hide();
}

// The profile page scrolled down to its diagnostics section, light and dark, on one reviewed
// image.
TEST_F(SettingsWindowPagesTest, ProfilePageDiagnosticsRenderAsReviewed) {
  ProgramWindow window(host, *model);
  SettingsRootView& root = *window.root;
  settleWindowPages();
  ASSERT_NE(root.mainView(), nullptr);
  ProfilePageView* page = root.mainView()->profilePage();
  ASSERT_NE(page, nullptr);
  std::vector<test_ui::Shot> shots;
  for (bool dark : {false, true}) {
    // The program's appearance: the controls' palette over the whole window.
    root.setPalette(controlPalette(dark));
    page->setAutoFillBackground(true);
    settleWindowPages();
    ASSERT_NE(page->buttonsList(), nullptr);
    QScrollBar* bar = page->buttonsList()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settleWindowPages();
    shots.push_back({dark ? "dark" : "light", test_ui::grabbedImage(*page)});
  }
  test_support::expectMatchesGoldenImage(
      test_ui::contactSheet(shots, 2),
      std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/settingswindow/golden/profile-diagnostics.png");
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
  ProgramWindow window(host, *model);
  SettingsRootView& root = *window.root;
  settleWindowPages();
  MainSettingsView* view = root.mainView();
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->tabBar()->items()[1], Qt::LeftButton);
  settleWindowPages();
  auto* wheel = view->profilePage() ? dynamic_cast<WheelSettingsPageView*>(view->profilePage()->tabPage()) : nullptr;
  ASSERT_NE(wheel, nullptr);
  AssignmentCardView* card = wheel->card(WheelInputDirection::verticalDown);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->secondLine().toStdString(), "\u2318 Super + " + localizedString("systemControl.spotlight"));
  EXPECT_EQ(card->card().shortcutGlyphTitle, "\u2318 " + localizedString("systemControl.spotlight"));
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

  ProgramWindow window(host, model);
  SettingsRootView& root = *window.root;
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
