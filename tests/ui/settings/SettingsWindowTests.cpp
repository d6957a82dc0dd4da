// The settings window shell under the offscreen platform: golden images in both appearances,
// a walk of every rendered view (no raw keys, nothing outside its parent, unelided labels fit),
// the geometry of the bars, and a person's path through the window.
#include "app/settings/MainSettingsModel.h"
#include "app/profile/ApplicationIcons.h"
#include "app/diagnostics/CrashReportingController.h"
#include "app/shell/AppModel.h"
#include "ui/settings/AppModelProfilePort.h"
#include "app/shell/UpdateController.h"
#include "app/store/ConfigStore.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/profile/ProfileTestSupport.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ShownText.h"
#include "tests/support/SourceDir.h"
#include "ui/common/Appearance.h"
#include "core/titles/ActionTitles.h"
#include "ui/panels/MappingEditorPageFactory.h"
#include "ui/profile/ApplicationStripView.h"
#include "ui/profile/AssignmentCardView.h"
#include "ui/profile/ProfilePageView.h"
#include "ui/profile/ProfileTabPageFactory.h"
#include "ui/settings/AdvancedButtonSettingsSheet.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/MainSettingsBars.h"
#include "ui/settings/MainSettingsView.h"
#include "ui/settings/PermissionInstructionsDialog.h"
#include "ui/settings/SettingsRootView.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/WindowControls.h"
#include "ui/titles/SymbolImages.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/controls/ApplicationProfileScopeDecoration.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/controls/HoverFade.h"
#include "ui/controls/ControlStyle.h"
#include "ui/shell/SettingsWindowHost.h"
#include "ui/controls/HoverHint.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/controls/MappingBulkActionsMenu.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/controls/WindowSurfaces.h"
#include "platform/live/LiveEventSystem.h"
#include "ui/settingswindow/SettingsWindowPages.h"
#include "ui/dashboard/SettingsDashboardView.h"

#include <gtest/gtest.h>
#include <typeinfo>

#include <filesystem>
#include <fstream>
#include <set>

#include <QAbstractButton>
#include <QButtonGroup>
#include "ui/controls/RightAccessoryPicker.h"
#include "core/vocabulary/StoredSettingKeys.h"
#include <QMessageBox>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>
#include <QContextMenuEvent>
#include <QVariantAnimation>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QFontMetricsF>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <functional>

namespace corvane::ui {
namespace {

QApplication& settingsApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_settings";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    // Stable pictures: one style, the pinned font, fixed palettes.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 10));
    QApplication::setPalette(controlPalette(false));
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    return a;
  }();
  return *app;
}

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

DeviceIdentity fixtureMouse(std::string name, std::string serial, std::set<int64_t> buttons, std::string transport) {
  DeviceIdentity d;
  d.vendorID = 0x46d;
  d.productID = 0xb034;
  d.serialNumber = std::move(serial);
  d.transport = std::move(transport);
  d.manufacturer = "Logi";
  d.productName = std::move(name);
  d.buttonUsages = std::move(buttons);
  return d;
}

// The application model on the simulated host with two devices and three application profiles.
class SettingsWindowFixture : public ::testing::Test {
 protected:
  SettingsWindowFixture() {
    settingsApplication();
    host.multitouch().attach({});  // a trackpad, so that the trackpad tab shows its table
    AppModel::Options options;
    options.configurationFile = folder.path() / "config.v1.json";
    model = std::make_unique<AppModel>(host, std::move(options));
    desk = fixtureMouse("MX Master 3S", "A1", {1, 2, 3, 4, 5, 6, 7}, "Bluetooth Low Energy");
    travel = fixtureMouse("MX Anywhere 3", "B2", {1, 2}, "USB");
    auto configuration = model->store().configuration();
    configuration.devices = {desk, travel};
    model->store().save(configuration);
    for (auto [bundle, name] : {std::pair{"com.example.browser", "Browser"}, std::pair{"com.example.editor", "Editor"},
                                std::pair{"com.example.mail", "Mail"}}) {
      model->store().addApplicationProfile(bundle, name);
    }
    model->connectedDevices.set({desk});
    model->batteryStates.set({{desk.id(), DeviceBatteryState::available(80, false)}});
    model->selectDevice(desk.id());
    MainSettingsNavigation::shared().select(SettingsTab::buttons);
  }
  ~SettingsWindowFixture() override { MainSettingsNavigation::shared().select(SettingsTab::buttons); }

  // `withAreaPages`: every tab shows the page its area draws, as in the program.
  std::unique_ptr<SettingsRootView> makeRoot(bool dark, bool withAreaPages = false) {
    MainSettingsPages pages;
    pages.host = &host;
    if (withAreaPages) {
      if (!windowPages) windowPages = std::make_unique<SettingsWindowPages>(host, *model, GeneralSettingsModel::Services());
      windowPages->install(pages);
    }
    auto root = std::make_unique<SettingsRootView>(*model, [] {}, nullptr, [](uint8_t) {}, pages);
    root->setPalette(controlPalette(dark));
    root->setAttribute(Qt::WA_DontShowOnScreen);
    root->show();
    settle();
    return root;
  }

  titles_test::ResourceLocalization localization;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  DeviceIdentity desk, travel;
  std::unique_ptr<SettingsWindowPages> windowPages;
};

// ----- the walk -----

// A lookup key shown as text; version numbers ("2.4.1") have the shape but no letter.
bool shownKey(const QString& text) {
  return titles_test::looksLikeRawKey(text.toStdString()) &&
         std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

void walkWidgetTree(const QWidget& widget, std::vector<std::string>& problems) {
  const QRect inside(QPoint(0, 0), widget.size());
  for (QObject* object : widget.children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || !child->isVisible() || child->isWindow()) continue;
    const std::string name = child->objectName().toStdString() + " in " + widget.objectName().toStdString();
    // A scroll area's content may be larger than its viewport: that is what scrolls.
    const bool scrolled = widget.objectName() == "qt_scrollarea_viewport";
    // A plain frame draws nothing of its own: it may reach outside when what it holds lies inside.
    const bool plainFrame = typeid(*child) == typeid(QWidget) && !child->autoFillBackground() && !child->children().isEmpty();
    const bool heldInside = plainFrame && inside.contains(child->childrenRect().translated(child->pos()));
    if (!scrolled && !inside.contains(child->geometry()) && !heldInside) problems.push_back("outside its parent: " + name);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(child)) {
      text = label->text();
      if (!label->wordWrap() && !text.isEmpty() && !text.contains(QChar(0x2026)) &&
          label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width()) {
        problems.push_back("label does not fit: " + text.toStdString());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
      text = button->text();
    }
    if (!text.isEmpty() && shownKey(text)) {
      problems.push_back("raw key shown: " + text.toStdString());
    }
    for (const QString& t : {child->toolTip(), child->accessibleName()}) {
      if (!t.isEmpty() && shownKey(t)) problems.push_back("raw key: " + t.toStdString());
    }
    walkWidgetTree(*child, problems);
  }
}

void expectCleanTree(const QWidget& root, const std::string& what) {
  std::vector<std::string> problems;
  walkWidgetTree(root, problems);
  for (const auto& p : problems) ADD_FAILURE() << what << ": " << p;
}

// ----- golden images -----

struct Shot {
  std::string name;
  QImage image;
};

// All shots on one sheet, each with its name above it, two columns.
QImage contactSheet(const std::vector<Shot>& shots, int columnWidth = 788 + 24) {
  std::vector<int> rowHeights((shots.size() + 1) / 2, 0);
  for (size_t i = 0; i < shots.size(); ++i) {
    rowHeights[i / 2] = std::max(rowHeights[i / 2], shots[i].image.height() + 28);
  }
  int height = 12;
  for (size_t r = 0; r < (shots.size() + 1) / 2; ++r) height += rowHeights[r];
  QImage sheet(columnWidth * 2 + 12, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  painter.setFont(QFont("DejaVu Sans", 10));
  int y = 12;
  for (size_t i = 0; i < shots.size(); ++i) {
    const int x = 12 + static_cast<int>(i % 2) * columnWidth;
    painter.setPen(Qt::white);
    painter.drawText(QPointF(x, y + 14), QString::fromStdString(shots[i].name));
    painter.drawImage(QPointF(x, y + 22), shots[i].image);
    if (i % 2 == 1 || i + 1 == shots.size()) y += rowHeights[i / 2];
  }
  return sheet;
}

// Compares a sheet of shots with its reviewed image; where they differ, each shot is also written
// beside it as "<name>.<shot>.actual.png", for a closer look.
void expectMatchesGolden(const QImage& actual, const std::string& name, const std::vector<Shot>& shots) {
  const auto folder = std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "settings" / "golden";
  test_support::expectMatchesGoldenImage(actual, folder / (name + ".png"));
  if (!::testing::Test::HasFailure()) return;
  for (const Shot& shot : shots) {
    QString file = QString::fromStdString(shot.name.substr(0, shot.name.find(" \u2014"))).replace(' ', '-');
    shot.image.save(QString::fromStdString((folder / (name + ".")).string()) + file + ".actual.png");
  }
}

QImage grabbed(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST_F(SettingsWindowFixture, EveryViewMatchesItsReviewedImageInBothAppearances) {
  std::vector<Shot> shots;
  for (bool dark : {false, true}) {
    const std::string appearanceName = dark ? "dark" : "light";
    auto root = makeRoot(dark, true);
    ASSERT_NE(root->mainView(), nullptr);
    for (SettingsTab tab : SettingsTabs::allCases) {
      MainSettingsNavigation::shared().select(tab);
      settle();
      expectCleanTree(*root, std::string(SettingsTabs::rawValue(tab)));
      shots.push_back({"main " + std::string(SettingsTabs::rawValue(tab)) + " " + appearanceName, grabbed(*root)});
    }
    // A failed write before a driver conflict, in the taller status bar.
    MainSettingsNavigation::shared().select(SettingsTab::wheel);
    model->driverConflicts.set({AppModel::DriverConflict{"a", "Mouse Helper", {}, {}, {}},
                                AppModel::DriverConflict{"b", "Wheel Tool", {}, {}, {}}});
    settle();
    shots.push_back({"conflict " + appearanceName, grabbed(*root)});
    expectCleanTree(*root, "conflict");
    // The names' ideographic comma shows only where a font can draw it.
    QLabel* detail = root->mainView()->statusBar()->detailLabel();
    const bool drawsComma = QFontMetrics(detail->font()).inFontUcs4(0x3001);
    EXPECT_TRUE(detail->text().startsWith(drawsComma ? QString::fromUtf8("Mouse Helper\u3001Wheel Tool")
                                                     : QString("Mouse Helper, Wheel Tool")))
        << detail->text().toStdString();
    model->driverConflicts.set({});
    settle();
    // An application profile: the strip selects it, the page is marked with its tab.
    const auto global = model->selectedProfileID.value();
    for (const auto& profile : model->store().configuration().profiles) {
      if (profile.applicationBundleID == "com.example.mail") model->selectedProfileID.set(profile.id);
    }
    MainSettingsNavigation::shared().select(SettingsTab::buttons);
    settle();
    shots.push_back({"application profile " + appearanceName, grabbed(*root)});
    expectCleanTree(*root, "application profile");
    model->selectedProfileID.set(global);
    settle();
  }
  // No profile selected: the empty device page. Permissions missing: the onboarding.
  model->selectedProfileID.set(std::nullopt);
  for (bool dark : {false, true}) {
    auto root = makeRoot(dark);
    shots.push_back({std::string("no profile ") + (dark ? "dark" : "light"), grabbed(*root)});
    expectCleanTree(*root, "empty device");
  }
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  model->pollPermissions();
  for (bool dark : {false, true}) {
    auto root = makeRoot(dark);
    ASSERT_NE(root->onboarding(), nullptr);
    shots.push_back({std::string("onboarding ") + (dark ? "dark" : "light"), grabbed(*root)});
    expectCleanTree(*root, "onboarding");
  }
  // Where the input devices' access rights are the permissions (this system's way).
  host.permissions().setGrantRoute(platform::PermissionGrantRoute::inputDeviceAccess);
  {
    auto root = makeRoot(false);
    ASSERT_NE(root->onboarding(), nullptr);
    shots.push_back({"onboarding input devices light", grabbed(*root)});
    expectCleanTree(*root, "onboarding input devices");
  }
  host.permissions().setGrantRoute(platform::PermissionGrantRoute::privacySettings);
  // The advanced button settings sheet, off and with a switch on (the warning shows).
  for (bool dark : {false, true}) {
    for (bool on : {false, true}) {
      AdvancedButtonSettingsSheet sheet(BackgroundWindowClickSettings{false, on}, nullptr);
      sheet.setPalette(controlPalette(dark));
      sheet.setAttribute(Qt::WA_DontShowOnScreen);
      sheet.show();
      settle();
      expectCleanTree(sheet, "advanced button sheet");
      shots.push_back({std::string("advanced buttons ") + (on ? "on " : "off ") + (dark ? "dark" : "light"),
                       grabbed(sheet)});
    }
  }
  // The general settings page, with a transfer message shown.
  UpdateController updates(host, {"2.4.1", "310", std::nullopt, false, true});
  GeneralSettingsModel::Services services;
  services.updates = &updates;
  services.hasUpdateKey = true;
  services.build.shortVersion = "2.4.1";
  services.build.buildNumber = "310";
  for (bool dark : {false, true}) {
    GeneralSettingsView page(*model, host.defaults().standard(), services);
    page.model().transfer().setTransferMessage(localizedString("settings.exportSuccess"));
    page.refresh();
    page.setPalette(controlPalette(dark));
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    settle();
    expectCleanTree(page, "general settings");
    shots.push_back({std::string("general settings ") + (dark ? "dark" : "light"), grabbed(page)});
    // Scrolled to the end: the configuration section with the transfer message, permissions and
    // about.
    auto* scroll = page.findChild<QScrollArea*>("preferences.scroll");
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    shots.push_back({std::string("general settings scrolled ") + (dark ? "dark" : "light"), grabbed(page)});
  }
  const QImage sheet = contactSheet(shots);
  expectMatchesGolden(sheet, "settings-shell-sheet", shots);
}

// The notice of a configuration file that could not be read says where the file lies, why it
// could not be read and that a copy is kept before a save: all of it is shown, over as many
// lines as it takes, the bar (and the window) growing for it, and the button keeps its place.
TEST_F(SettingsWindowFixture, TheUnreadableFilesNoticeShowsItsWholeMessage) {
  const PreservedFileNotice atLoad{localizedString("store.load.unreadable"), "config.v1.json",
                                   "/home/someone/.local/share/Corvane/" + std::string(120, 'f'), false};
  const auto content = statusBarContent(std::nullopt, false, atLoad, {});
  ASSERT_TRUE(content.notice);
  AppStatusBar bar(nullptr);
  bar.display(content);
  bar.show();
  settle();
  QLabel* detail = bar.detailLabel();
  EXPECT_EQ(detail->text().toStdString(), content.notice->detail);
  EXPECT_EQ(test_support::cutLabelText(*detail), std::nullopt);
  EXPECT_GT(bar.height(), StatusBarContent::kTallHeight) << "the message takes more lines than the bar had";
  const QRect shown(detail->mapTo(&bar, QPoint(0, 0)), detail->size());
  EXPECT_TRUE(bar.rect().contains(shown)) << "the detail lies inside the bar";
  EXPECT_LE(shown.right(), bar.button()->geometry().left()) << "beside the button";
  EXPECT_LE(bar.button()->geometry().right(), 788 - 20);
  EXPECT_LE(bar.button()->geometry().bottom(), bar.height() - 12 + 1);
  // Back to a driver conflict: one line again, in the bar's own height.
  bar.display(statusBarContent(std::nullopt, false, std::nullopt,
                               {AppModel::DriverConflict{"a", std::string(300, 'x'), {}, {}, {}}}));
  settle();
  EXPECT_EQ(bar.height(), StatusBarContent::kTallHeight);
  EXPECT_TRUE(detail->text().endsWith(QChar(0x2026)));

  // A damaged file at the start, through the window: the whole notice, and the window as tall
  // as its pages.
  model.reset();
  // In a folder whose name alone takes a line of the notice.
  const auto deep = folder.path() / std::string(90, 'd') / std::string(60, 'e');
  std::filesystem::create_directories(deep);
  std::ofstream(deep / "config.v1.json") << "{ this is not a configuration";
  AppModel::Options options;
  options.configurationFile = deep / "config.v1.json";
  model = std::make_unique<AppModel>(host, std::move(options));
  SettingsWindowController controller(host, std::make_unique<MainSettingsContent>(host, *model, [] {}));
  controller.showSettingsWindow();
  settle();
  host.runDue();
  settle();
  host.runDue();
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  auto* root = window->findChild<SettingsRootView*>();
  ASSERT_TRUE(root && root->mainView());
  AppStatusBar* inWindow = root->mainView()->statusBar();
  ASSERT_TRUE(inWindow->button()->isVisible());
  const auto notice = MainSettingsModel(*model, MainSettingsNavigation::shared(), [](uint8_t) {}).state().statusBar.notice;
  ASSERT_TRUE(notice && notice->kind == StatusBarNotice::Kind::preservedFile);
  EXPECT_EQ(inWindow->detailLabel()->text().toStdString(), notice->detail);
  EXPECT_EQ(test_support::cutLabelText(*inWindow->detailLabel()), std::nullopt);
  EXPECT_GT(inWindow->height(), StatusBarContent::kTallHeight);
  EXPECT_EQ(window->height(), root->mainView()->height()) << "the window follows the taller bar";
}

// The device tab's page stands in the same 368-point slot as every other tab: the window keeps
// its size there, and the dashboard's card, in its 818 by 385 frame laid centred over the slot,
// lands on the slot, centred across it.
TEST_F(SettingsWindowFixture, TheDeviceTabsCardLandsOnTheSlotInAWindowOfTheSameSize) {
  auto content = std::make_unique<MainSettingsContent>(host, *model, [] {});
  windowPages = std::make_unique<SettingsWindowPages>(host, *model, GeneralSettingsModel::Services());
  windowPages->install(content->pages());
  SettingsWindowController controller(host, std::move(content));
  controller.showSettingsWindow();
  settle();
  host.runDue();
  settle();
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  auto* root = window->findChild<SettingsRootView*>();
  ASSERT_TRUE(root && root->mainView());
  MainSettingsView* view = root->mainView();
  const auto inWindow = [window](const QWidget& widget) { return QRect(widget.mapTo(window, QPoint()), widget.size()); };
  const QSize profileSize = window->size();
  EXPECT_EQ(profileSize, QSize(788, 528));
  const QRect slot = inWindow(*view->pageSlot());
  EXPECT_EQ(slot.size(), QSize(788, 368));
  const auto press = [&](QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    host.runDue();
    settle();
  };
  press(view->topBar()->settingsButton());
  auto* card = dynamic_cast<SettingsDashboardView*>(view->page());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(inWindow(*card), QRect(slot.x() + (788 - 370) / 2, slot.y(), 370, 368));
  EXPECT_EQ(inWindow(*view->pageSlot()), slot);
  EXPECT_EQ(window->size(), profileSize);
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window stays fixed";
  press(view->tabBar()->items()[0]);
  ASSERT_NE(view->profilePage(), nullptr);
  EXPECT_EQ(window->size(), profileSize);
}

TEST_F(SettingsWindowFixture, BarsHaveTheirSizes) {
  auto root = makeRoot(false);
  MainSettingsView& view = *root->mainView();
  struct Row {
    const char* what;
    QWidget* widget;
    QSize size;
  };
  const std::vector<Row> rows{
      {"view width", &view, QSize(788, view.height())},
      {"top bar", view.topBar(), QSize(788, 38)},
      {"tab bar", view.tabBar(), QSize(640, 36)},
      {"page slot", view.pageSlot(), QSize(788, 368)},
      {"status bar", view.statusBar(), QSize(788, 34)},
      {"device button", view.topBar()->deviceButton(), QSize(224, 38)},
      {"settings button", view.topBar()->settingsButton(), QSize(28, 28)},
      {"switch frame", view.topBar()->enabledSwitchFrame(), QSize(58, 28)},
  };
  for (const Row& row : rows) EXPECT_EQ(row.widget->size(), row.size) << row.what;
  ASSERT_EQ(view.tabBar()->items().size(), 5u);
  for (auto* item : view.tabBar()->items()) EXPECT_EQ(item->size(), QSize(128, 36));
  EXPECT_EQ(view.tabBar()->geometry().left(), (788 - 640) / 2);
  EXPECT_EQ(view.height(), 16 + 38 + 18 + 36 + 18 + 368 + 34);
  model->driverConflicts.set({AppModel::DriverConflict{"a", std::string(300, 'x'), {}, {}, {}}});
  settle();
  EXPECT_EQ(view.statusBar()->height(), 63);
  EXPECT_EQ(view.height(), 16 + 38 + 18 + 36 + 18 + 368 + 63);
  // A long detail is cut at the end, shown whole as tooltip, and the button keeps its width.
  auto* button = view.statusBar()->button();
  EXPECT_TRUE(view.statusBar()->detailLabel()->text().endsWith(QChar(0x2026)));
  EXPECT_TRUE(view.statusBar()->detailLabel()->toolTip().contains(QString(300, 'x')));
  EXPECT_EQ(button->width(), button->sizeHint().width());
  EXPECT_LE(button->geometry().right(), 788 - 20);
}

// The top bar's symbols are drawn at their point sizes, centred in their frames: the gear (size
// 16) in 16 by 16 pixels in its 28-point button, the mouse (size 20) in 20 by 20 on its 38-point
// tile. What the button paints covers exactly what the symbol alone covers at that size.
TEST_F(SettingsWindowFixture, TopBarSymbolsAreDrawnAtTheirSizes) {
  auto root = makeRoot(false);
  MainWindowTopActionBar* bar = root->mainView()->topBar();
  ASSERT_FALSE(bar->settingsButton()->isSelected());
  // The pixels of at least half coverage, within `area`.
  auto inkBounds = [](const QImage& image, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (qAlpha(image.pixel(x, y)) > 128) bounds |= QRect(x, y, 1, 1);
      }
    }
    return bounds;
  };
  struct Row {
    const char* symbol;
    QWidget* widget;
    QRect frame;  // where the symbol's box lies in the widget
  };
  const std::vector<Row> rows{
      {"gearshape", bar->settingsButton(), QRect(6, 6, 16, 16)},
      {"computermouse.fill", bar->deviceButton(), QRect(9, 9, 20, 20)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.symbol);
    QImage shot(row.widget->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    row.widget->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto alone = tintedSymbolImage(row.symbol, row.frame.size(), Qt::black);
    ASSERT_TRUE(alone);
    const QImage symbol = alone->convertToFormat(QImage::Format_ARGB32);
    const QRect expected = inkBounds(symbol, symbol.rect()).translated(row.frame.topLeft());
    ASSERT_FALSE(expected.isEmpty());
    // Around the symbol's box, clear of the name beside the mouse tile.
    const QRect around = row.frame.adjusted(-4, -4, 4, 4) & shot.rect();
    EXPECT_EQ(inkBounds(shot.convertToFormat(QImage::Format_ARGB32), around), expected);
  }
}

// A tab item's hover fill fades in with the 0.12 s ease-out of the hover fade instead of
// appearing at once: half way through, the fill is between none and the full tint.
TEST_F(SettingsWindowFixture, TabHoverFadesIn) {
  auto root = makeRoot(true);
  MainTabBarItem* item = root->mainView()->tabBar()->items()[1];  // not the selected tab
  ASSERT_FALSE(item->isSelected());
  auto fillAt = [item] {
    QImage shot(item->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::black);
    item->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot.pixelColor(4, item->height() / 2).red();  // left of the title
  };
  const int none = fillAt();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(item, &enter);
  auto* fade = item->findChild<HoverFade*>();
  ASSERT_NE(fade, nullptr) << "the hover fill does not fade";
  EXPECT_EQ(fade->animation()->duration(), 120);
  fade->animation()->setCurrentTime(30);
  const int early = fillAt();
  fade->animation()->setCurrentTime(120);
  const int full = fillAt();
  EXPECT_GT(full, none);
  EXPECT_GT(early, none);
  EXPECT_LT(early, full);
}

TEST_F(SettingsWindowFixture, TopBarShowsTheSelectedMouse) {
  auto root = makeRoot(false);
  auto* device = root->mainView()->topBar()->deviceButton();
  EXPECT_EQ(device->text().name, "MX Master 3S");
  EXPECT_EQ(device->text().details, "Bluetooth Low Energy \u00B7 7 buttons");
  // The details line is drawn whole in its 180 points: smaller than 11 points where it must be.
  EXPECT_LE(QFontMetricsF(device->detailsFont()).horizontalAdvance(QString::fromStdString(*device->text().details)),
            180.0);
  EXPECT_LE(device->detailsFont().pixelSize(), 11);
  EXPECT_GE(device->detailsFont().pixelSize(), 9);
  EXPECT_EQ(device->text().colour, DeviceStatusColour::green);
  EXPECT_EQ(device->toolTip(), "MX Master 3S");
  {
    // The mouse is the filled symbol: the middle of its body is the status colour itself, not
    // the tile's faint backdrop (the outline symbol leaves it empty).
    QImage shot(device->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    device->render(&shot);
    const QColor body = shot.pixelColor(19, 21);
    const QColor green = deviceStatusColour(DeviceStatusColour::green);
    EXPECT_GT(body.alphaF(), 0.9) << "the body of the mouse symbol is not filled";
    EXPECT_LE(std::abs(body.green() - green.green()), 12);
    EXPECT_LE(std::abs(body.red() - green.red()), 12);
  }
  model->connectedDevices.set({desk, travel});
  model->selectDevice(travel.id());
  settle();
  EXPECT_EQ(device->text().name, "MX Anywhere 3");
  EXPECT_EQ(device->text().details, "USB \u00B7 3 buttons");  // two buttons count as three
  EXPECT_EQ(device->detailsFont(), controlFont(11)) << "a short line keeps 11 points";
  EXPECT_EQ(device->text().colour, DeviceStatusColour::green);
  model->connectedDevices.set({});
  settle();
  EXPECT_EQ(device->text().name, "No Mouse");
  EXPECT_FALSE(device->text().details);
  EXPECT_EQ(device->text().colour, DeviceStatusColour::grey);
}

// The settings window is opaque in the settings background: white in a light appearance, the
// window background in a dark one, following the application's appearance as it changes.
TEST_F(SettingsWindowFixture, TheSettingsWindowHasTheSettingsBackground) {
  const QPalette before = QApplication::palette();
  QApplication::setPalette(controlPalette(false));
  SettingsWindowController controller(host, std::make_unique<MainSettingsContent>(host, *model, [] {}));
  controller.showSettingsWindow();
  settle();
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->autoFillBackground());
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
  QApplication::setPalette(controlPalette(true));
  settle();
  EXPECT_EQ(window->palette().color(QPalette::Window), controlPalette(true).color(QPalette::Window).toRgb());
  controller.hideSettingsWindow();
  host.advance(SettingsWindowController::kUnloadDelay + 1);  // the pages are let go, then made anew
  settle();
  controller.showSettingsWindow();
  settle();
  EXPECT_EQ(window->findChildren<QObject*>("corvane.settingsWindowBackground", Qt::FindDirectChildrenOnly).size(), 1)
      << "one keeper per window, however often the pages load";
  QApplication::setPalette(before);
  settle();
}

// A person's path: open the window, switch tabs, open the settings page, turn the program off,
// read a failed save and dismiss it, close the window.
TEST_F(SettingsWindowFixture, APersonsPathThroughTheWindow) {
  auto ownedContent = std::make_unique<MainSettingsContent>(host, *model, [] {});
  MainSettingsContent* content = ownedContent.get();
  SettingsWindowController controller(host, std::move(ownedContent));
  controller.showSettingsWindow();
  settle();
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  auto* root = window->findChild<SettingsRootView*>();
  ASSERT_NE(root, nullptr);
  MainSettingsView* view = root->mainView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(window->width(), 788);
  EXPECT_EQ(window->height(), view->height());

  auto* wheel = view->tabBar()->items()[1];
  QTest::mouseClick(wheel, Qt::LeftButton);
  settle();
  EXPECT_EQ(MainSettingsNavigation::shared().selection.value(), SettingsTab::wheel);
  EXPECT_TRUE(wheel->isSelected());
  EXPECT_FALSE(view->tabBar()->items()[0]->isSelected());

  QTest::mouseClick(view->topBar()->settingsButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(MainSettingsNavigation::shared().selection.value(), SettingsTab::device);
  EXPECT_TRUE(view->topBar()->settingsButton()->isSelected());
  for (auto* item : view->tabBar()->items()) EXPECT_FALSE(item->isSelected());
  QTest::mouseClick(view->topBar()->settingsButton(), Qt::LeftButton);  // stays on the settings page
  EXPECT_EQ(MainSettingsNavigation::shared().selection.value(), SettingsTab::device);

  QTest::mouseClick(view->topBar()->enabledSwitch(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(model->isEnabled.value());
  EXPECT_EQ(view->topBar()->deviceButton()->text().colour, DeviceStatusColour::red);
  // A programmatic change shows without writing back.
  model->setEnabled(true);
  settle();
  EXPECT_TRUE(view->topBar()->enabledSwitch()->isChecked());
  EXPECT_TRUE(model->isEnabled.value());

  // A save that fails shows in the taller status bar; the window grows with it; Dismiss hides it.
  const auto file = folder.path() / "config.v1.json";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "in-the-way");
  model->store().save(model->store().configuration());
  host.runDue();  // the store's writer, then its outcome on the main queue
  settle();
  host.runDue();  // the window takes its pages' new height on the main queue
  ASSERT_TRUE(view->statusBar()->button()->isVisible());
  EXPECT_EQ(view->statusBar()->height(), 63);
  EXPECT_EQ(window->height(), view->height());
  EXPECT_EQ(view->statusBar()->button()->text(), "Dismiss");
  QTest::mouseClick(view->statusBar()->button(), Qt::LeftButton);
  settle();
  host.runDue();
  EXPECT_EQ(view->statusBar()->height(), 34);
  EXPECT_EQ(window->height(), view->height());

  // The general settings window opens without a frame of its own (the page has its title row
  // and window buttons), centred once on the main window.
  window->move(140, 60);
  settle();
  content->showGeneralSettings();
  settle();
  QWidget* general = content->generalSettingsWindow();
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->objectName(), "CorvanePreferences");
  EXPECT_TRUE(general->isVisible());
  EXPECT_TRUE(general->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_FALSE(general->windowFlags().testFlag(Qt::WindowTitleHint));
  const QRect mainFrame = window->frameGeometry();
  EXPECT_EQ(general->frameGeometry().topLeft(),
            QPoint(mainFrame.x() + (mainFrame.width() - general->width()) / 2,
                   mainFrame.y() + (mainFrame.height() - general->height()) / 2));
  const QPoint placed = general->pos();
  general->hide();
  window->move(300, 100);
  content->showGeneralSettings();
  settle();
  EXPECT_EQ(general->pos(), placed) << "centred once, not at every opening";
  general->hide();

  window->close();
  EXPECT_FALSE(window->isVisible());
  host.advance(SettingsWindowController::kUnloadDelay);
  EXPECT_FALSE(controller.isContentLoaded());
  // The selection outlives the window.
  controller.showSettingsWindow();
  settle();
  EXPECT_EQ(controller.window()->findChild<SettingsRootView*>()->mainView()->shownState().selection, SettingsTab::device);
}

// The general settings window is reached from the dashboard, as a person looks for it: the main
// window's settings page, the general header's All Settings. There the crash-report consent,
// written as given at the first start, is withdrawn and stays stored.
TEST_F(SettingsWindowFixture, TheDashboardLeadsToTheGeneralSettingsWhereConsentIsWithdrawn) {
  UpdateController updates(host, {"2.4.1", "310", std::nullopt, false, true});
  CrashReportingController crash(host, {"", DiagnosticAppInfo{}, folder.path() / "Crashes"});
  crash.startFromStoredPreference();  // as the program starts
  const std::string consentKey(CrashReportingPreference::storageKey);
  EXPECT_EQ(host.defaults().standard().boolean(consentKey), true);
  GeneralSettingsModel::Services services;
  services.updates = &updates;
  services.hasUpdateKey = true;
  services.crashReporting = &crash;
  auto ownedContent = std::make_unique<MainSettingsContent>(host, *model, [] {}, services);
  MainSettingsContent* content = ownedContent.get();
  SettingsWindowPages windowPages(host, *model, content->generalServices());
  windowPages.install(content->pages());
  SettingsWindowController controller(host, std::move(ownedContent));
  controller.showSettingsWindow();
  settle();
  MainSettingsView* view = controller.window()->findChild<SettingsRootView*>()->mainView();
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->topBar()->settingsButton(), Qt::LeftButton);
  settle();
  SettingsDashboardView* dashboard = nullptr;  // a class without its own meta-object: by its type
  for (QWidget* child : controller.window()->findChildren<QWidget*>()) {
    if (!dashboard) dashboard = dynamic_cast<SettingsDashboardView*>(child);
  }
  ASSERT_NE(dashboard, nullptr);
  QPushButton* allSettings = dashboard->generalSettingsButton();
  ASSERT_TRUE(allSettings->isVisible());
  EXPECT_EQ(allSettings->text(), localizedQt("settings.dashboard.allSettings"));
  // It fits in the header's row without pushing the card.
  EXPECT_TRUE(QRect(QPoint(), dashboard->size()).contains(allSettings->mapTo(dashboard, allSettings->rect().bottomRight())));
  EXPECT_EQ(content->generalSettingsWindow(), nullptr);
  QTest::mouseClick(allSettings, Qt::LeftButton);
  settle();
  auto* general = dynamic_cast<GeneralSettingsView*>(content->generalSettingsWindow());
  ASSERT_NE(general, nullptr);
  EXPECT_TRUE(general->isVisible());
  // Everything the dashboard lacks is here.
  EXPECT_TRUE(general->channelControl()->button(0)->isChecked());
  EXPECT_NE(general->permissionRow(0), nullptr);
  EXPECT_NE(general->permissionRow(1), nullptr);
  EXPECT_NE(general->launchAtLoginSwitch(), nullptr);
  QTest::mouseClick(general->channelControl()->button(1), Qt::LeftButton);
  EXPECT_EQ(updates.channel.value(), UpdateChannel::beta);
  ASSERT_TRUE(general->crashReportingSwitch()->isChecked());
  QTest::mouseClick(general->crashReportingSwitch(), Qt::LeftButton);
  settle();
  EXPECT_EQ(host.defaults().standard().boolean(consentKey), false);
  EXPECT_FALSE(general->crashReportingSwitch()->isChecked());
  // The next start keeps the answer.
  CrashReportingController next(host, {"", DiagnosticAppInfo{}, folder.path() / "Crashes"});
  next.startFromStoredPreference();
  EXPECT_EQ(host.defaults().standard().boolean(consentKey), false);
  general->close();
}

// The wheel page's interface feedback lasts while the window shows it: hiding the window ends it
// at once (well before the hidden pages are let go), showing it again applies it again.
TEST_F(SettingsWindowFixture, HidingTheWindowEndsThePageFeedbackScope) {
  auto ownedContent = std::make_unique<MainSettingsContent>(host, *model, [] {}, GeneralSettingsModel::Services());
  SettingsWindowPages windowPages(host, *model, ownedContent->generalServices());
  windowPages.install(ownedContent->pages());
  SettingsWindowController controller(host, std::move(ownedContent));
  MainSettingsNavigation::shared().select(SettingsTab::wheel);
  controller.showSettingsWindow();
  settle();
  host.runDue();
  EXPECT_EQ(model->interfaceFeedbackScope().rawValue, 2);
  controller.hideSettingsWindow();
  settle();
  EXPECT_TRUE(model->interfaceFeedbackScope().isEmpty());
  controller.showSettingsWindow();
  settle();
  host.runDue();
  EXPECT_EQ(model->interfaceFeedbackScope().rawValue, 2);
  controller.hideSettingsWindow();
}

// Records the pages the profile page asks for, so a test sees which tab was made for what.
class RecordingTabPages final : public ProfileTabPageFactory {
 public:
  QWidget* makeTabPage(const ProfileTabPageContext& context, QWidget* parent) override {
    made.emplace_back(context.tab, context.device.id(), context.profile.id);
    auto* page = new QWidget(parent);
    page->setObjectName("fake.tabPage");
    return page;
  }
  std::vector<std::tuple<ProfilePageTab, std::string, Uuid>> made;
};

// The page slot hosts the profile page for the five profile tabs (one page, its tab switched),
// the factories' pages for wheel, cursor and trackpad (kept while the store changes) and the
// dashboard for the device tab; the strip of application profiles shows with the profile page.
TEST_F(SettingsWindowFixture, ProfileTabsHostTheProfilePageAndThePluggedPages) {
  RecordingTabPages tabs;
  int dashboards = 0;
  MainSettingsPages pages;
  pages.host = &host;
  pages.profileTabs = &tabs;
  pages.dashboard = [&dashboards](QWidget* parent) {
    ++dashboards;
    auto* page = new QWidget(parent);
    page->setFixedSize(748, 368);
    return page;
  };
  SettingsRootView root(*model, [] {}, nullptr, [](uint8_t) {}, pages);
  root.setAttribute(Qt::WA_DontShowOnScreen);
  root.show();
  settle();
  MainSettingsView* view = root.mainView();
  ASSERT_NE(view, nullptr);
  ProfilePageView* profile = view->profilePage();
  ASSERT_NE(profile, nullptr);
  const Uuid global = *model->selectedProfileID.value();
  EXPECT_EQ(profile->page().device().id(), desk.id());
  EXPECT_EQ(profile->page().profile().id, global);
  EXPECT_EQ(profile->page().tab(), ProfilePageTab::buttons);
  EXPECT_TRUE(tabs.made.empty());
  ASSERT_NE(view->applicationStrip(), nullptr);
  EXPECT_TRUE(view->applicationStrip()->isVisible());

  QTest::mouseClick(view->tabBar()->items()[1], Qt::LeftButton);
  settle();
  EXPECT_EQ(view->profilePage(), profile);
  EXPECT_EQ(profile->page().tab(), ProfilePageTab::wheel);
  ASSERT_EQ(tabs.made.size(), 1u);
  EXPECT_EQ(tabs.made[0], std::make_tuple(ProfilePageTab::wheel, desk.id(), global));
  QPointer<QWidget> wheelPage = profile->tabPage();
  ASSERT_TRUE(wheelPage);
  EXPECT_TRUE(wheelPage->isVisible());
  EXPECT_EQ(wheelPage->size(), QSize(748, 368));
  // The store publishes: the profile page redraws, the tab's page stays the same widget.
  model->store().addApplicationProfile("com.example.chat", "Chat");
  settle();
  EXPECT_EQ(profile->tabPage(), wheelPage.data());
  EXPECT_EQ(tabs.made.size(), 1u);

  QTest::mouseClick(view->tabBar()->items()[2], Qt::LeftButton);  // chords: drawn by the page
  settle();
  EXPECT_FALSE(wheelPage);
  EXPECT_EQ(profile->tabPage(), nullptr);
  QTest::mouseClick(view->tabBar()->items()[3], Qt::LeftButton);
  settle();
  ASSERT_EQ(tabs.made.size(), 2u);
  EXPECT_EQ(std::get<0>(tabs.made[1]), ProfilePageTab::cursor);

  QTest::mouseClick(view->topBar()->settingsButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(view->profilePage(), nullptr);
  EXPECT_EQ(dashboards, 1);
  EXPECT_FALSE(view->applicationStrip()->isVisible());
  EXPECT_FALSE(view->applicationScopeTab()->isVisible());

  // Another device builds the page anew for that device.
  QTest::mouseClick(view->tabBar()->items()[0], Qt::LeftButton);
  settle();
  model->connectedDevices.set({desk, travel});
  model->selectDevice(travel.id());
  settle();
  ASSERT_NE(view->profilePage(), nullptr);
  EXPECT_EQ(view->profilePage()->page().device().id(), travel.id());
  EXPECT_EQ(view->profilePage()->page().tab(), ProfilePageTab::buttons);
}

// The profile page's cards for extra controls come from the model's rule: a learned control of a
// button the card list already shows (button 6 of the desk mouse) gets no second card until a
// mapping uses it; one of a button the list does not show (button 9) has its card at once.
TEST_F(SettingsWindowFixture, TheProfilePageTakesTheModelsExtendedControls) {
  // Released buttons of the mouse's button page, as its standard HID values arrive.
  const double now = host.clock().uptime();
  model->handleStandardHIDValue(desk.id(), 9, 6, std::nullopt, 0, now);
  model->handleStandardHIDValue(desk.id(), 9, 9, std::nullopt, 0, now);
  const auto learned = model->physicalControlRegistry().controls(model->resolveInputEndpoint(desk.id()).first);
  auto ofButton = [&](int64_t button) {
    auto found = std::find_if(learned.begin(), learned.end(), [&](const RegisteredPhysicalControl& c) {
      return c.control.legacyAliases.size() == 1 && c.control.legacyAliases.front().buttonNumber == button;
    });
    return found == learned.end() ? std::optional<RegisteredPhysicalControl>() : *found;
  };
  const auto six = ofButton(6), nine = ofButton(9);
  ASSERT_EQ(learned.size(), 2u);
  ASSERT_TRUE(six && nine);
  AppModelProfilePort port(*model);
  auto shown = [&] {
    std::vector<PhysicalControlAddress> out;
    for (const auto& c : port.extendedControls(desk.id())) out.push_back(c.address);
    return out;
  };
  EXPECT_EQ(shown(), std::vector{nine->address});

  auto configuration = model->store().configuration();
  ExtendedControlMapping mapping;
  mapping.id = Uuid::random();
  mapping.control = *six;
  mapping.action = MappingAction::keyboardShortcut(ShortcutSpec(8, ModifierSet{}, "C"));
  configuration.profiles.front().extendedControlMappings.push_back(mapping);
  model->store().save(configuration);
  EXPECT_EQ(shown(), (std::vector{learned[0].address, learned[1].address}));  // the registry's order
}

// The open profile page follows the model: a press of a control that has no card yet (a mouse's
// button 9, seen only by its standard HID values) brings its card in, lit for the feedback's
// time, and switching the program off dims the page.
TEST_F(SettingsWindowFixture, TheOpenProfilePageFollowsTheModel) {
  auto root = makeRoot(false);
  ProfilePageView* page = root->mainView()->profilePage();
  ASSERT_TRUE(page);
  auto extraCards = [&] {
    std::vector<AssignmentCard> out;
    for (auto* view : page->findChildren<AssignmentCardView*>()) {
      if (view->card().control) out.push_back(view->card());
    }
    return out;
  };
  ASSERT_TRUE(extraCards().empty());

  model->handleStandardHIDValue(desk.id(), 9, 9, std::nullopt, 1, host.clock().uptime());
  settle();
  ASSERT_EQ(extraCards().size(), 1u);
  EXPECT_TRUE(extraCards().front().isActive);
  model->handleStandardHIDValue(desk.id(), 9, 9, std::nullopt, 0, host.clock().uptime());
  host.advance(AppModel::kExtendedControlFeedbackDuration);
  settle();
  ASSERT_EQ(extraCards().size(), 1u);
  EXPECT_FALSE(extraCards().front().isActive);

  ASSERT_TRUE(page->content()->isEnabled());
  model->setEnabled(false);
  settle();
  ASSERT_EQ(root->mainView()->profilePage(), page);
  EXPECT_FALSE(page->content()->isEnabled());
}

// What else the window follows (a battery's level, the devices) leaves the open profile page as it
// is: an open popover or a press in progress on it stays.
TEST_F(SettingsWindowFixture, AnOpenProfilePageKeepsItsContentAcrossTheWindowsOtherChanges) {
  auto root = makeRoot(false);
  ProfilePageView* page = root->mainView()->profilePage();
  ASSERT_TRUE(page);
  QPointer<QWidget> content = page->content();
  model->batteryStates.set({{desk.id(), DeviceBatteryState::available(79, false)}});
  model->connectedDevices.set({desk});
  settle();
  ASSERT_EQ(root->mainView()->profilePage(), page);
  EXPECT_TRUE(content);
  EXPECT_EQ(page->content(), content.data());
}

// Cards that come in by presses alone (no store publish) and outgrow the list make it scroll, as a
// page built with them does; it kept the scroll bar off that its fewer cards had.
TEST_F(SettingsWindowFixture, TheOpenProfilePageScrollsOnceItsCardsOutgrowTheList) {
  auto root = makeRoot(false);
  ProfilePageView* page = root->mainView()->profilePage();
  ASSERT_TRUE(page && page->buttonsList());
  ASSERT_EQ(page->buttonsList()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  for (int64_t button = 8; button <= 14; ++button) {
    model->handleStandardHIDValue(desk.id(), 9, button, std::nullopt, 1, host.clock().uptime());
    model->handleStandardHIDValue(desk.id(), 9, button, std::nullopt, 0, host.clock().uptime());
  }
  host.advance(AppModel::kExtendedControlFeedbackDuration);
  settle();
  ASSERT_EQ(root->mainView()->profilePage(), page);
  ASSERT_GE(page->findChildren<AssignmentCardView*>().size(), 10u);
  EXPECT_EQ(page->buttonsList()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// The open page of an application profile is covered for as long as that profile is paused: pausing
// it brings the cover in, and the cover's resume takes it away.
TEST_F(SettingsWindowFixture, TheOpenPageIsCoveredWhileItsApplicationProfileIsPaused) {
  Uuid mail;
  for (const Profile& profile : model->store().configuration().profiles) {
    if (profile.applicationBundleID == "com.example.mail") mail = profile.id;
  }
  model->selectedProfileID.set(mail);
  auto root = makeRoot(false);
  ProfilePageView* page = root->mainView()->profilePage();
  ASSERT_TRUE(page);
  const QString resume = QString::fromStdString(localizedString("profile.applicationMappingsPaused.resume"));
  auto covered = [&] {
    const auto buttons = page->findChildren<QPushButton*>();
    return std::ranges::any_of(buttons, [&](QPushButton* b) { return b->isVisible() && b->text() == resume; });
  };
  ASSERT_FALSE(covered());
  model->store().setApplicationProfileEnabled(false, mail);
  settle();
  ASSERT_EQ(root->mainView()->profilePage(), page);
  EXPECT_TRUE(covered());
  page->page().resumeApplicationMappings();
  settle();
  ASSERT_EQ(root->mainView()->profilePage(), page);
  EXPECT_FALSE(covered());
}

// The application's tab marks its page only while the profile is in use: pausing it takes the
// tab away, resuming brings it back.
TEST_F(SettingsWindowFixture, APausedApplicationProfilesPageIsNotMarkedAsTheApplications) {
  Uuid mail;
  for (const Profile& profile : model->store().configuration().profiles) {
    if (profile.applicationBundleID == "com.example.mail") mail = profile.id;
  }
  model->selectedProfileID.set(mail);
  auto root = makeRoot(false);
  ApplicationProfileScopeTab* tab = root->mainView()->applicationScopeTab();
  ASSERT_TRUE(root->mainView()->profilePage());
  ASSERT_TRUE(tab->isVisible());
  EXPECT_TRUE(tab->text().contains("Mail"));
  model->store().setApplicationProfileEnabled(false, mail);
  settle();
  EXPECT_FALSE(tab->isVisible());
  model->store().setApplicationProfileEnabled(true, mail);
  settle();
  ASSERT_TRUE(tab->isVisible());
  EXPECT_TRUE(tab->text().contains("Mail"));
}

// A card's menu stays open while the page draws its cards anew (the store published), and its
// restore still reaches the page; once the page is gone, the restore does nothing.
TEST_F(SettingsWindowFixture, ACardsMenuStaysOpenWhileThePageIsDrawnAnew) {
  model->handleStandardHIDValue(desk.id(), 9, 9, std::nullopt, 0, host.clock().uptime());
  const auto learned = model->physicalControlRegistry().controls(model->resolveInputEndpoint(desk.id()).first);
  ASSERT_EQ(learned.size(), 1u);
  auto mapNine = [&] {
    auto configuration = model->store().configuration();
    ExtendedControlMapping mapping;
    mapping.id = Uuid::random();
    mapping.control = learned.front();
    mapping.action = MappingAction::keyboardShortcut(ShortcutSpec(8, ModifierSet{}, "C"));
    configuration.profiles.front().extendedControlMappings.push_back(mapping);
    model->store().save(configuration);
    settle();
  };
  auto storedMappings = [&] { return model->store().configuration().profiles.front().extendedControlMappings.size(); };
  Uuid mail;
  for (const Profile& profile : model->store().configuration().profiles) {
    if (profile.applicationBundleID == "com.example.mail") mail = profile.id;
  }
  mapNine();
  auto root = makeRoot(false);
  auto openMenu = [&]() -> QMenu* {
    AssignmentCardView* card = nullptr;
    for (auto* view : root->mainView()->profilePage()->findChildren<AssignmentCardView*>()) {
      if (view->card().showsRestore) card = view;
    }
    if (!card) return nullptr;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), card->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(card, &event);
    settle();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) return menu;
    }
    return nullptr;
  };
  QPointer<QMenu> menu = openMenu();
  ASSERT_TRUE(menu);
  model->store().setApplicationProfileEnabled(false, mail);
  settle();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isVisible());
  menu->actions().front()->trigger();
  menu->close();
  settle();
  EXPECT_EQ(storedMappings(), 0u);

  mapNine();
  menu = openMenu();
  ASSERT_TRUE(menu);
  model->selectedProfileID.set(mail);
  settle();
  ASSERT_EQ(root->mainView()->profilePage()->page().profile().id, mail);
  ASSERT_TRUE(menu);
  menu->actions().front()->trigger();
  menu->close();
  settle();
  EXPECT_EQ(storedMappings(), 1u);
}

// A new interface language re-titles the tabs of the open window.
TEST_F(SettingsWindowFixture, TheTabTitlesFollowTheInterfaceLanguage) {
  sim::TemporaryFolder tables;
  std::filesystem::create_directories(tables.path() / "en.lproj");
  std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "resources/en.lproj/Localizable.json",
                             tables.path() / "en.lproj/Localizable.json");
  std::filesystem::create_directories(tables.path() / "fr.lproj");
  std::ofstream(tables.path() / "fr.lproj/Localizable.json") << R"({"tab.buttons": "Boutons"})";
  ScopedLocalization french({[this] { return host.defaults().standard().string("settings.language"); },
                             [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                            tables.path());
  auto root = makeRoot(false);
  MainTabBar* bar = root->mainView()->tabBar();
  ASSERT_FALSE(bar->items().empty());
  ASSERT_EQ(bar->items()[0]->tab(), SettingsTab::buttons);
  EXPECT_EQ(bar->items()[0]->text().toStdString(), "Buttons");
  host.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("fr")));
  settle();
  EXPECT_EQ(bar->items()[0]->text().toStdString(), "Boutons");
  EXPECT_EQ(bar->items()[1]->text().toStdString(), "Wheel") << "a text the table lacks comes in English";
}

// The buttons tab's advanced settings button opens the shell's sheet over the window.
TEST_F(SettingsWindowFixture, TheProfilePageOpensTheAdvancedButtonSheet) {
  auto root = makeRoot(false);
  ProfilePageView* profile = root->mainView()->profilePage();
  ASSERT_NE(profile, nullptr);
  QToolButton* open = nullptr;
  for (auto* button : profile->findChildren<QToolButton*>()) {
    if (button->accessibleName() == localizedQt("backgroundWindowClick.open")) open = button;
  }
  ASSERT_NE(open, nullptr);
  QTest::mouseClick(open, Qt::LeftButton);
  settle();
  auto* presenter = root->mainView()->advancedButtonSheet();
  ASSERT_NE(presenter, nullptr);
  ASSERT_NE(presenter->sheet(), nullptr);
  EXPECT_TRUE(presenter->sheet()->isVisible());
  EXPECT_EQ(presenter->sheet()->window()->windowModality(), Qt::WindowModal);
  QTest::mouseClick(presenter->sheet()->cancelButton(), Qt::LeftButton);
  settle();
}

// An editor stand-in that records what it was given and lets the test act as the user.
class RecordingEditors final : public MappingEditorPageFactory {
 public:
  QWidget* makeEditor(MappingEditorRequest r, std::function<void()> c, QWidget* parent) override {
    request = std::move(r);
    close = std::move(c);
    ++made;
    return new QWidget(parent);
  }
  std::optional<MappingEditorRequest> request;
  std::function<void()> close;
  int made = 0;
};

// A person's path through the window: choose an application profile in the top bar's strip,
// open button 2's card, give it an action, then change its press kind; the card follows and
// the configuration file holds the double click for that profile.
TEST_F(SettingsWindowFixture, APersonMapsAnApplicationsButtonThroughTheWindow) {
  RecordingEditors editors;
  auto content = std::make_unique<MainSettingsContent>(host, *model, [] {});
  content->pages().editors = &editors;
  SettingsWindowController controller(host, std::move(content));
  controller.showSettingsWindow();
  settle();
  auto* root = controller.window()->findChild<SettingsRootView*>();
  ASSERT_NE(root, nullptr);
  MainSettingsView* view = root->mainView();
  ASSERT_NE(view, nullptr);
  QWidget* editorIcon = nullptr;
  for (auto* widget : view->applicationStrip()->findChildren<QWidget*>()) {
    if (widget->accessibleName() == "Editor") editorIcon = widget;
  }
  ASSERT_NE(editorIcon, nullptr);
  QTest::mouseClick(editorIcon, Qt::LeftButton);
  settle();
  const Profile* editorProfile = nullptr;
  const auto configuration = model->store().configuration();
  for (const auto& profile : configuration.profiles) {
    if (profile.applicationBundleID == "com.example.editor") editorProfile = &profile;
  }
  ASSERT_NE(editorProfile, nullptr);
  const Uuid editorID = editorProfile->id;
  EXPECT_EQ(model->selectedProfileID.value(), editorID);
  ASSERT_NE(view->profilePage(), nullptr);
  EXPECT_EQ(view->profilePage()->page().profile().id, editorID);
  // The page is marked as the application's: its tab sits on the page's top-right corner.
  ApplicationProfileScopeTab* tab = view->applicationScopeTab();
  ASSERT_TRUE(tab->isVisible());
  EXPECT_TRUE(tab->text().contains("Editor"));
  const QRect page(view->profilePage()->mapTo(view, QPoint(0, 0)), view->profilePage()->size());
  EXPECT_EQ(tab->geometry().bottom() + 1, page.top());
  EXPECT_EQ(tab->geometry().right(), page.right());

  auto cardOf = [&](int64_t button) -> AssignmentCardView* {
    for (auto* card : view->profilePage()->findChildren<AssignmentCardView*>()) {
      if (card->card().button == button) return card;
    }
    return nullptr;
  };
  ASSERT_NE(cardOf(2), nullptr);
  QTest::mouseClick(cardOf(2), Qt::LeftButton, {}, QPoint(60, 20));
  settle();
  ASSERT_EQ(editors.made, 1);
  MouseMapping edited = *editors.request->original;
  edited.action = MappingAction::systemControl(SystemControlAction::launchpad);
  ASSERT_TRUE(editors.request->save(edited));
  editors.close();
  settle();
  ASSERT_NE(cardOf(2), nullptr);
  EXPECT_EQ(cardOf(2)->card().subtitle, mouseMappingActionTitle(edited));

  QTest::mouseClick(cardOf(2), Qt::LeftButton, {}, QPoint(60, 20));
  settle();
  ASSERT_EQ(editors.made, 2);
  EXPECT_EQ(editors.request->original->id, edited.id);
  edited.trigger.pressKind = ButtonPressKind::doubleClick;
  ASSERT_TRUE(editors.request->save(edited));
  editors.close();
  settle();
  ASSERT_NE(cardOf(2), nullptr);
  EXPECT_NE(cardOf(2)->card().subtitle, mouseMappingActionTitle(edited)) << "the plain click is no longer mapped";

  EXPECT_TRUE(profile_test::fileHoldsPressKind(model->store(), editorID, "doubleClick"));
}

// Application profiles are made from the top bar's strip as a person does it: "Add Application…"
// chooses among the installed desktop entries (searched by name), and the running applications'
// menu lists those launched by their entries.
TEST_F(SettingsWindowFixture, APersonAddsApplicationProfilesFromTheStrip) {
  platform::Image red{16, 16, {}};
  for (int i = 0; i < 256; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
  host.workspace().install("org.example.Paint", "/usr/share/applications/org.example.Paint.desktop", red, "Paint");
  host.workspace().install("org.example.Terminal", "/usr/share/applications/org.example.Terminal.desktop",
                           std::nullopt, "Terminal");
  platform::RunningApplication terminal;
  terminal.processIdentifier = 930;
  terminal.bundleIdentifier = "org.example.Terminal";
  terminal.localizedName = "Terminal";
  terminal.bundleURL = "/usr/share/applications/org.example.Terminal.desktop";
  host.workspace().launch(terminal);
  ScopedApplicationIconCache icons(host.workspace());

  auto content = std::make_unique<MainSettingsContent>(host, *model, [] {});
  SettingsWindowController controller(host, std::move(content));
  controller.showSettingsWindow();
  settle();
  auto* root = controller.window()->findChild<SettingsRootView*>();
  ASSERT_NE(root, nullptr);
  MainSettingsView* view = root->mainView();
  ASSERT_NE(view, nullptr);
  ApplicationStripView* strip = view->applicationStrip();
  ASSERT_NE(strip, nullptr);
  auto profileFor = [&](const std::string& bundle) -> std::optional<Profile> {
    for (const auto& profile : model->store().configuration().profiles)
      if (profile.applicationBundleID == bundle) return profile;
    return std::nullopt;
  };

  ASSERT_NE(strip->addApplicationButton(), nullptr);
  QTest::mouseClick(strip->addApplicationButton(), Qt::LeftButton);
  settle();
  ApplicationChooserDialog* chooser = strip->applicationChooser();
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(chooser->isVisible());
  EXPECT_EQ(chooser->list()->count(), 2);
  EXPECT_FALSE(chooser->list()->item(0)->icon().isNull());
  QTest::keyClicks(chooser->searchField(), "pai");
  ASSERT_EQ(chooser->list()->count(), 1);
  EXPECT_EQ(chooser->list()->item(0)->text(), "Paint");
  QTest::mouseClick(chooser->addButton(), Qt::LeftButton);
  settle();
  const auto paint = profileFor("org.example.Paint");
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->applicationName, "Paint");
  EXPECT_EQ(model->selectedProfileID.value(), paint->id);
  EXPECT_EQ(strip->applicationChooser(), nullptr);
  // The new profile's icon comes from the program's one icon cache.
  EXPECT_EQ(icons.cache().count(), 1u);
  EXPECT_EQ(strip->iconFor("org.example.Paint"), red);

  // The running applications' menu, clicked at its entry.
  strip = view->applicationStrip();
  ASSERT_NE(strip->runningApplicationsButton(), nullptr);
  QTest::mouseClick(strip->runningApplicationsButton(), Qt::LeftButton);
  settle();
  QMenu* menu = strip->runningApplicationsButton()->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QAction* entry = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Terminal") entry = action;
  ASSERT_NE(entry, nullptr) << "the running application launched by its desktop entry is offered";
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  settle();
  const auto terminalProfile = profileFor("org.example.Terminal");
  ASSERT_TRUE(terminalProfile);
  EXPECT_EQ(terminalProfile->applicationName, "Terminal");
}

// The sheet over the settings window: a switch turned on shows the warning and grows the sheet;
// Done writes the store once the sheet has closed; a second request waits for the first sheet.
TEST_F(SettingsWindowFixture, AdvancedButtonSheetCommitsDone) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  AdvancedButtonSettingsSheetWindowPresenter presenter(model->store(), Uuid::random(), &window);
  AdvancedButtonSettingsSheetWindowPresenter second(model->store(), Uuid::random(), &window);
  presenter.model().present();
  second.model().present();
  settle();
  AdvancedButtonSettingsSheet* sheet = presenter.sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(second.sheet(), nullptr);
  EXPECT_TRUE(sheet->isModal());
  EXPECT_FALSE(sheet->warningLabel()->isVisible());
  const int before = sheet->height();
  QTest::mouseClick(sheet->rightSwitch(), Qt::LeftButton);
  EXPECT_TRUE(sheet->warningLabel()->isVisible());
  EXPECT_GT(sheet->height(), before);
  EXPECT_EQ(sheet->height(), AdvancedButtonSettingsSheet::contentSize({false, true}).height);
  EXPECT_EQ(model->store().configuration().backgroundWindowClickSettings, (BackgroundWindowClickSettings{}));
  QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(model->store().configuration().backgroundWindowClickSettings, (BackgroundWindowClickSettings{false, true}));
  EXPECT_FALSE(presenter.model().isPresented());
  // The waiting sheet opens now, built from the stored settings; Escape cancels it.
  ASSERT_NE(second.sheet(), nullptr);
  EXPECT_TRUE(second.sheet()->rightSwitch()->isChecked());
  QTest::mouseClick(second.sheet()->rightSwitch(), Qt::LeftButton);
  QTest::keyClick(second.sheet(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(second.model().isShown());
  EXPECT_EQ(model->store().configuration().backgroundWindowClickSettings, (BackgroundWindowClickSettings{false, true}));
}

// The sheet stands on the window surface: white and opaque when light, the material behind a
// translucent window when dark, following a change of appearance while it is open.
TEST_F(SettingsWindowFixture, TheAdvancedButtonSheetStandsOnTheWindowSurface) {
  AdvancedButtonSettingsSheet sheet(BackgroundWindowClickSettings{}, nullptr);
  sheet.setPalette(controlPalette(false));
  sheet.setAttribute(Qt::WA_DontShowOnScreen);
  sheet.show();
  settle();
  auto* surface = dynamic_cast<SystemWindowSurfaceView*>(sheet.findChild<QWidget*>("windowSurface"));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->geometry(), sheet.rect());
  for (bool dark : {true, false}) {
    sheet.setPalette(controlPalette(dark));
    settle();
    EXPECT_EQ(surface->darkMaterialView()->isVisible(), dark);
    EXPECT_EQ(sheet.testAttribute(Qt::WA_TranslucentBackground), dark);
    const QColor corner = grabbed(sheet).pixelColor(2, 2);
    EXPECT_EQ(corner.lightness() > 128, !dark) << (dark ? "dark" : "light");
  }
}

// The last result row: the result and, once a check has a date, its age below it, both at the
// trailing edge, 2 points apart.
TEST_F(SettingsWindowFixture, TheLastCheckAgeStandsUnderTheResult) {
  UpdateController updates(host, {"2.4.1", "310", std::nullopt, false, true});
  GeneralSettingsModel::Services services;
  services.updates = &updates;
  services.hasUpdateKey = true;
  services.clock = &host.clock();
  updates.checkState.set(UpdateCheckState{UpdateCheckResult::upToDate, host.clock().now(), std::nullopt});
  host.advance(5 * 60 + 10);
  GeneralSettingsView page(*model, host.defaults().standard(), services);
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  settle();
  QLabel* age = page.lastCheckAge();
  ASSERT_TRUE(age->isVisible());
  QLabel* result = nullptr;
  for (auto* l : page.findChildren<QLabel*>()) {
    if (l->text() == QString::fromStdString(localizedString("settings.updates.result.upToDate"))) result = l;
  }
  ASSERT_NE(result, nullptr);
  const QRect r(result->mapTo(&page, QPoint()), result->size());
  const QRect a(age->mapTo(&page, QPoint()), age->size());
  EXPECT_EQ(a.top() - r.bottom() - 1, 2) << "the age is not 2 points under the result";
  EXPECT_EQ(a.right(), r.right());
  // The age, the crash-reporting caption and the transfer message are captions: 10, not the
  // rows' 13 or the 11 of a hint.
  for (QLabel* caption : {age, page.crashCaption(), page.transferMessage()})
    EXPECT_EQ(caption->font().pixelSize(), 10) << caption->objectName().toStdString();
}

// The general settings: change the appearance (the whole application follows), turn launch at
// login on, and try to hide both ways back into the program.
TEST_F(SettingsWindowFixture, APersonsPathThroughTheGeneralSettings) {
  MainSettingsContent content(host, *model, [] {});
  UpdateController updates(host, {"2.4.1", "310", std::nullopt, false, true});
  CrashReportingController crash(host, {"", DiagnosticAppInfo{}, folder.path() / "Crashes"});
  GeneralSettingsModel::Services services;
  services.updates = &updates;
  services.hasUpdateKey = true;
  services.crashReporting = &crash;
  services.pasteboard = &host.pasteboard();
  int quits = 0;
  services.quit = [&] { ++quits; };
  GeneralSettingsView page(*model, host.defaults().standard(), services);
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  settle();
  EXPECT_EQ(page.size(), QSize(500, 640));
  // Dividers between rows of one section only: general 4 rows, updates 4, configuration 2
  // (export and import, the vendor import), permissions 2.
  EXPECT_EQ(page.rowDividers()->dividerRects().size(), 3u + 3u + 1u + 1u);
  EXPECT_TRUE(page.appearanceControl()->button(0)->isChecked());  // system
  QTest::mouseClick(page.appearanceControl()->button(1), Qt::LeftButton);
  settle();
  EXPECT_EQ(host.defaults().standard().string("appearance.mode"), "dark");
  EXPECT_TRUE(appearance(QApplication::palette()).dark);
  EXPECT_TRUE(page.appearanceControl()->button(1)->isChecked());

  QTest::mouseClick(page.launchAtLoginSwitch(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(model->launchAtLogin.value());
  EXPECT_TRUE(page.launchAtLoginSwitch()->isChecked());

  QTest::mouseClick(page.dockIconSwitch(), Qt::LeftButton);
  settle();
  EXPECT_EQ(host.defaults().standard().boolean("settings.hideDockIcon"), true);
  QTest::mouseClick(page.menuBarSwitch(), Qt::LeftButton);  // refused
  settle();
  ASSERT_NE(page.entryPointAlert(), nullptr);
  EXPECT_TRUE(page.entryPointAlert()->isVisible());
  EXPECT_FALSE(host.defaults().standard().boolean("settings.showMenuBar").has_value());
  EXPECT_TRUE(page.menuBarSwitch()->isChecked());  // back where it was
  page.entryPointAlert()->reject();
  settle();
  EXPECT_EQ(page.entryPointAlert(), nullptr);

  // Updates, crash reports and the version label.
  QTest::mouseClick(page.channelControl()->button(1), Qt::LeftButton);
  EXPECT_EQ(updates.channel.value(), UpdateChannel::beta);
  QTest::mouseClick(page.automaticChecksSwitch(), Qt::LeftButton);
  EXPECT_FALSE(updates.automaticChecks.value());
  EXPECT_TRUE(page.crashReportingSwitch()->isChecked());  // consent as given until withdrawn
  QTest::mouseClick(page.crashReportingSwitch(), Qt::LeftButton);
  EXPECT_EQ(host.defaults().standard().boolean("diagnostics.crashReportingEnabled"), false);
  QTest::mouseClick(page.versionButton(), Qt::LeftButton);
  ASSERT_TRUE(host.pasteboard().string());
  EXPECT_TRUE(host.pasteboard().string()->starts_with("Corvane Feedback Information\n"));

  QTest::mouseClick(page.quitButton(), Qt::LeftButton);
  EXPECT_EQ(quits, 1);

  // The language picker is the shared pop-up picker: choosing its second item stores it.
  const auto languages = GeneralSettingsModel::languageChoices();
  ASSERT_GT(languages.size(), 1u);
  EXPECT_EQ(page.languagePicker()->titleLabel()->text(), qtText(languages[0].title));
  Q_EMIT page.languagePicker()->optionSelected(1);
  settle();
  EXPECT_EQ(host.defaults().standard().string("settings.language"), languages[1].value);
  EXPECT_EQ(page.languagePicker()->titleLabel()->text(), qtText(languages[1].title));
  QApplication::setPalette(controlPalette(false));
}

// A granted permission's mark is drawn in the status green, in either appearance, as the page is
// shown in the program (the application's palette).
TEST_F(SettingsWindowFixture, AGrantedPermissionIsMarkedInGreen) {
  const QPalette previous = QApplication::palette();
  for (const char* mode : {"light", "dark"}) {
    applyAppearanceMode(mode);
    GeneralSettingsView page(*model, host.defaults().standard(), {});
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    settle();
    QWidget* granted = page.permissionGrantedLabel(0);
    ASSERT_TRUE(granted->isVisibleTo(&page)) << mode;
    const QImage drawn = granted->grab().toImage();
    int greenPixels = 0;
    int inked = 0;
    const QColor background = drawn.pixelColor(0, 0);
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor c = drawn.pixelColor(x, y);
        if (c == background) continue;
        ++inked;
        // Green, also where the glyphs' edges blend into the background (grey text has none).
        if (c.green() - std::max(c.red(), c.blue()) > 30) ++greenPixels;
      }
    }
    EXPECT_GT(inked, 20) << mode << ": nothing drawn";
    EXPECT_GT(greenPixels, inked / 2) << mode << ": " << greenPixels << " of " << inked << " text pixels green";
  }
  QApplication::setPalette(previous);
}

// A granted permission's mark is the filled check mark symbol before the text, not a character
// of the text: the drawing, green, as high as the text's letters and centred on its line.
TEST_F(SettingsWindowFixture, AGrantedPermissionShowsTheCheckMarkSymbol) {
  GeneralSettingsView page(*model, host.defaults().standard(), {});
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  settle();
  for (int i : {0, 1}) {
    QWidget* granted = page.permissionGrantedLabel(i);
    ASSERT_TRUE(granted->isVisibleTo(&page)) << i;
    auto* text = granted->findChild<QLabel*>("permission.granted.text");
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(text->text(), localizedQt("permission.granted")) << "the mark is drawn, not written";
    auto* symbol = granted->findChild<QLabel*>("checkmark.circle.fill");
    ASSERT_NE(symbol, nullptr) << "no check mark symbol";
    EXPECT_LT(symbol->geometry().right(), text->geometry().left()) << "the symbol comes first";
    const QImage drawn = symbol->pixmap().toImage();
    ASSERT_FALSE(drawn.isNull());
    const QRect ink = text->fontMetrics().boundingRect(text->text());
    const double side = drawn.height() / drawn.devicePixelRatio();
    EXPECT_GE(side, ink.height() * 0.6);
    EXPECT_LE(side, text->fontMetrics().height());
    EXPECT_LE(std::abs(symbol->geometry().center().y() - text->geometry().center().y()), 1);
    int green = 0, opaque = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QColor c = drawn.pixelColor(x, y);
        if (c.alpha() < 128) continue;
        ++opaque;
        if (c.green() - std::max(c.red(), c.blue()) > 60) ++green;
      }
    }
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(green, opaque) << "the symbol is not green";
  }
}

// The permission rows: where a privacy pane grants a permission, a missing one has the button
// that opens it; where device rules and group membership grant them (no pane exists), the row says
// what to do instead of offering a button that could open nothing; a granted one shows neither.
TEST_F(SettingsWindowFixture, PermissionRowsOfferThePaneOrSayWhatToDo) {
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  model->pollPermissions();
  {
    GeneralSettingsView page(*model, host.defaults().standard(), {});
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    settle();
    EXPECT_FALSE(page.permissionButton(0)->isVisible());  // Accessibility granted
    EXPECT_TRUE(page.permissionButton(1)->isVisible());
    EXPECT_EQ(page.permissionHint(1), nullptr);
    const size_t before = host.workspace().requests().size();
    QTest::mouseClick(page.permissionButton(1), Qt::LeftButton);
    EXPECT_EQ(host.workspace().requests().size(), before + 1) << "the input monitoring pane was not opened";
  }
  host.permissions().setGrantRoute(platform::PermissionGrantRoute::inputDeviceAccess);
  GeneralSettingsView page(*model, host.defaults().standard(), {});
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  settle();
  for (int i : {0, 1}) ASSERT_NE(page.permissionHint(i), nullptr) << i;
  EXPECT_FALSE(page.permissionButton(0)->isVisible());  // granted
  EXPECT_TRUE(page.permissionButton(1)->isVisible());   // says how: the instructions
  const size_t opened = host.workspace().requests().size();
  QTest::mouseClick(page.permissionButton(1), Qt::LeftButton);
  EXPECT_EQ(host.workspace().requests().size(), opened) << "no pane to open here";
  ASSERT_NE(page.permissionInstructions(), nullptr);
  page.permissionInstructions()->close();
  EXPECT_FALSE(page.permissionHint(0)->isVisible());
  EXPECT_TRUE(page.permissionHint(1)->isVisible());
  EXPECT_EQ(page.permissionHint(1)->text(), localizedQt("permission.inputMonitoringDetail.inputDevices"));
  EXPECT_TRUE(page.permissionHint(1)->text().contains("/dev/input"));
}

// The onboarding shows the program's icon: with no icon artwork of its own in the resources, the
// application's icon (the one the desktop shows for its windows).
TEST_F(SettingsWindowFixture, OnboardingShowsTheApplicationsIcon) {
  QPixmap red(96, 96);
  red.fill(QColor(220, 20, 20));
  const QIcon before = QGuiApplication::windowIcon();
  QGuiApplication::setWindowIcon(QIcon(red));
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  model->pollPermissions();
  auto root = makeRoot(false);
  ASSERT_NE(root->onboarding(), nullptr);
  auto* icon = root->onboarding()->findChild<QWidget*>("onboarding.icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size(), QSize(96, 96));
  const QImage shot = icon->grab().toImage();
  const QColor centre = shot.pixelColor(48, 48);
  QGuiApplication::setWindowIcon(before);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60) << "the onboarding does not show the application's icon";
}

// The darkest (light appearance) or brightest (dark) colour a label draws: its text's colour.
QColor inkOf(QLabel& label, bool dark) {
  const QImage drawn = label.grab().toImage();
  QColor best = dark ? QColor(Qt::black) : QColor(Qt::white);
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      if (dark ? c.lightness() > best.lightness() : c.lightness() < best.lightness()) best = c;
    }
  }
  return best;
}

// The onboarding's title and the cards' titles are drawn in the palette's primary text
// (#1A1A1A light, #F5F5F5 dark), the subtitle and the cards' details in its secondary text
// (#727272, #A8AAAC), also after the appearance changes under an open onboarding.
TEST_F(SettingsWindowFixture, OnboardingTextsAreInThePalettesTextColours) {
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  model->pollPermissions();
  auto root = makeRoot(false);
  PermissionOnboardingView* onboarding = root->onboarding();
  ASSERT_NE(onboarding, nullptr);
  for (bool dark : {false, true, false}) {
    root->setPalette(controlPalette(dark));
    settle();
    const SettingsPalette p = SettingsPalette::make(dark, {});
    const char* appearanceName = dark ? "dark" : "light";
    const std::string primary = toQColor(p.primaryText).name().toStdString();
    const std::string secondary = toQColor(p.secondaryText).name().toStdString();
    auto ink = [dark](QLabel* label) { return inkOf(*label, dark).name().toStdString(); };
    EXPECT_EQ(ink(onboarding->titleLabel()), primary) << appearanceName;
    EXPECT_EQ(ink(onboarding->subtitleLabel()), secondary) << appearanceName;
    for (int i : {0, 1}) {
      EXPECT_EQ(ink(onboarding->card(i)->titleLabel()), primary) << appearanceName << i;
      EXPECT_EQ(ink(onboarding->card(i)->detailLabel()), secondary) << appearanceName << i;
    }
  }
}

// A card's status dot: missing, a faint grey disc (the quaternary label colour at 0.38) that
// barely stands off the card; granted, a green disc with a green glow around its ring.
TEST_F(SettingsWindowFixture, PermissionDotIsFaintWhenMissingAndGlowsWhenGranted) {
  auto shot = [](bool granted, int& dotX) {
    PermissionCardState state;
    state.symbol = "accessibility";
    state.titleKey = "permission.accessibility";
    state.detailKey = "permission.accessibilityDetail";
    state.granted = granted;
    state.buttonKey = granted ? "permission.granted" : "permission.allow";
    state.buttonEnabled = !granted;
    PermissionCard card(state, nullptr);
    card.setPalette(standardPalette(false));
    card.show();
    QCoreApplication::processEvents();
    dotX = card.button()->geometry().left() - 16 - 6;
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    card.render(&image);
    return image;
  };
  int dotX = 0;
  const QImage missing = shot(false, dotX);
  const QColor plain = missing.pixelColor(dotX, 12);  // the card's own fill above the dot
  const QColor disc = missing.pixelColor(dotX, 38);
  EXPECT_LE(std::abs(disc.red() - plain.red()), 12) << "the missing dot is not faint";
  EXPECT_LE(std::abs(disc.green() - plain.green()), 12);
  const QImage granted = shot(true, dotX);
  const QColor glow = granted.pixelColor(dotX + 6 + 2, 38);  // two points outside the ring
  EXPECT_GT(glow.green() - glow.red(), 20) << "no green glow around the granted dot";
  const QColor far = granted.pixelColor(dotX + 6 + 8, 38);
  EXPECT_LE(std::abs(far.green() - far.red()), 6) << "the glow reaches too far";
}

// The onboarding's cards keep their size, and every card's detail fits its two lines in every
// language the program ships, whichever way the system grants the permissions.
TEST_F(SettingsWindowFixture, EveryPermissionDetailFitsItsTwoLinesInEveryLanguage) {
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  model->pollPermissions();
  std::set<std::string> languages;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CORVANE_SOURCE_DIR) / "resources")) {
    if (entry.path().extension() == ".lproj") languages.insert(entry.path().stem().string());
  }
  ASSERT_FALSE(languages.empty());
  for (const std::string& language : languages) {
    titles_test::ResourceLocalization inLanguage(language);
    for (auto route : {platform::PermissionGrantRoute::privacySettings, platform::PermissionGrantRoute::inputDeviceAccess}) {
      host.permissions().setGrantRoute(route);
      auto root = makeRoot(false);
      ASSERT_NE(root->onboarding(), nullptr);
      for (int i : {0, 1}) {
        PermissionCard* card = root->onboarding()->card(i);
        const std::string what = language + " card " + std::to_string(i) +
                                 (route == platform::PermissionGrantRoute::inputDeviceAccess ? " (devices)" : "");
        EXPECT_EQ(card->size(), QSize(620, 76)) << what;
        QLabel* detail = card->detailLabel();
        const int lines = (detail->heightForWidth(detail->width()) + detail->fontMetrics().leading()) /
                          detail->fontMetrics().lineSpacing();
        EXPECT_LE(lines, 2) << what << ": " << detail->text().toStdString();
        // Nothing of it is cut: the label is as high as its lines and inside the card.
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width())) << what;
        EXPECT_TRUE(card->rect().contains(detail->geometry())) << what;
      }
    }
  }
}

// Where no settings pane grants the permissions, "Allow" says why it is missing (this machine
// has no input devices), names the device rule by its path and offers its command to copy; the
// general page's permission rows lead to the same instructions.
TEST_F(SettingsWindowFixture, AllowShowsTheInstructionsWithTheRuleAndItsCommand) {
  host.permissions().setGrantRoute(platform::PermissionGrantRoute::inputDeviceAccess);
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  host.permissions().setMissingDeviceNodes("/dev/input", std::nullopt);
  model->pollPermissions();
  auto root = makeRoot(false);
  PermissionOnboardingView* onboarding = root->onboarding();
  ASSERT_NE(onboarding, nullptr);
  EXPECT_FALSE(onboarding->card(0)->button()->isEnabled());  // Accessibility: granted
  ASSERT_TRUE(onboarding->card(1)->button()->isEnabled());
  QTest::mouseClick(onboarding->card(1)->button(), Qt::LeftButton);
  settle();
  auto* dialog = qobject_cast<PermissionInstructionsDialog*>(onboarding->instructions());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  const std::string message = dialog->messageLabel()->text().toStdString();
  EXPECT_NE(message.find("/dev/input"), std::string::npos) << message;  // why
  EXPECT_NE(message.find("70-corvane-input.rules"), std::string::npos) << message;  // the rule, by path
  const std::string command = dialog->commandField()->text().toStdString();
  EXPECT_TRUE(command.starts_with("sudo cp '")) << command;
  EXPECT_NE(command.find("70-corvane-input.rules' /etc/udev/rules.d/"), std::string::npos) << command;
  EXPECT_NE(command.find("udevadm trigger"), std::string::npos) << command;
  EXPECT_EQ(command.find("modprobe"), std::string::npos) << "uinput is there";
  QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
  EXPECT_EQ(host.pasteboard().string(), command);
  QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(onboarding->instructions(), nullptr);

  GeneralSettingsModel::Services services;
  services.pasteboard = &host.pasteboard();
  GeneralSettingsView page(*model, host.defaults().standard(), services);
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  settle();
  ASSERT_TRUE(page.permissionButton(1)->isVisible());
  EXPECT_EQ(page.permissionButton(1)->text(), localizedQt("permission.allow"));
  QTest::mouseClick(page.permissionButton(1), Qt::LeftButton);
  settle();
  auto* fromPage = qobject_cast<PermissionInstructionsDialog*>(page.permissionInstructions());
  ASSERT_NE(fromPage, nullptr);
  EXPECT_EQ(fromPage->commandField()->text().toStdString(), command);
  fromPage->close();
}

// "Finish Setup" on a machine that has no input devices starts nothing, and says why: the same
// instructions as "Allow", their first paragraph the missing folder; with both permissions
// present it restarts the program and shows nothing.
TEST_F(SettingsWindowFixture, FinishSetupThatCannotStartSaysWhy) {
  host.permissions().setGrantRoute(platform::PermissionGrantRoute::inputDeviceAccess);
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  host.permissions().setMissingDeviceNodes("/dev/input", std::nullopt);
  model->pollPermissions();
  int relaunches = 0;
  SettingsRootView root(*model, [&] { ++relaunches; });
  root.setAttribute(Qt::WA_DontShowOnScreen);
  root.show();
  settle();
  PermissionOnboardingView* onboarding = root.onboarding();
  ASSERT_NE(onboarding, nullptr);
  ASSERT_EQ(onboarding->instructions(), nullptr);
  QTest::mouseClick(onboarding->finishButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(relaunches, 0);
  auto* dialog = qobject_cast<PermissionInstructionsDialog*>(onboarding->instructions());
  ASSERT_NE(dialog, nullptr) << "Finish Setup gave no visible response";
  EXPECT_TRUE(dialog->isVisible());
  const std::string message = dialog->messageLabel()->text().toStdString();
  EXPECT_TRUE(message.starts_with(formatLocalized(localizedString("permission.instructions.noInputDevices"),
                                                  {std::string("/dev/input")})))
      << message;
  // A second click while they are shown opens no second copy.
  QTest::mouseClick(onboarding->finishButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(onboarding->instructions(), dialog);
  QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
  settle();

  host.permissions().setMissingDeviceNodes(std::nullopt, std::nullopt);
  host.permissions().setListenEventAccess(platform::HIDAccess::granted);
  QTest::mouseClick(onboarding->finishButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(relaunches, 1);
  EXPECT_EQ(onboarding->instructions(), nullptr);
}

// At the dialog's smallest size every paragraph shows whole (the reason, uinput, then the rule
// and logging in again), with the command and the buttons below them.
TEST_F(SettingsWindowFixture, InstructionsShowEveryParagraphAtTheDialogsSmallestSize) {
  host.permissions().setGrantRoute(platform::PermissionGrantRoute::inputDeviceAccess);
  host.permissions().setMissingDeviceNodes("/dev/input", "/dev/uinput");
  model->pollPermissions();
  const auto instructions =
      permissionGrantInstructions(model->permissions(), "/usr/share/corvane/Corvane_Corvane.bundle/70-corvane-input.rules");
  ASSERT_EQ(QString::fromStdString(instructions.message).count("\n\n"), 2) << "three paragraphs";
  PermissionInstructionsDialog dialog(instructions, &host.pasteboard());
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.show();
  settle();
  dialog.resize(dialog.minimumSize());
  settle();
  QLabel* message = dialog.messageLabel();
  EXPECT_EQ(test_support::cutLabelText(*message), std::nullopt);
  for (QWidget* below : std::initializer_list<QWidget*>{dialog.commandField(), dialog.copyButton(), dialog.doneButton()}) {
    EXPECT_GE(below->mapTo(&dialog, QPoint(0, 0)).y(), message->mapTo(&dialog, QPoint(0, message->height())).y());
    EXPECT_TRUE(dialog.rect().contains(QRect(below->mapTo(&dialog, QPoint(0, 0)), below->size())));
  }
  for (auto* label : dialog.findChildren<QLabel*>()) {
    if (auto cut = test_support::cutLabelText(*label)) ADD_FAILURE() << *cut;
  }
}

// The command names the rule however odd its folder, as one word of the shell.
TEST(PermissionInstructionsTest, TheRulesPathIsOneShellWord) {
  EXPECT_EQ(shellQuoted("/opt/Corvane/Corvane_Corvane.bundle/70-corvane-input.rules"),
            "'/opt/Corvane/Corvane_Corvane.bundle/70-corvane-input.rules'");
  EXPECT_EQ(shellQuoted("/home/o'neil/my $dir/x.rules"), "'/home/o'\\''neil/my $dir/x.rules'");
}

// The general settings page's footer and its own window buttons: the feedback button asks which
// mail to send (general, crash, update, Cancel) and says what happened; close hides the page's
// window and then brings up the main settings window.
TEST_F(SettingsWindowFixture, GeneralSettingsFooterAndWindowButtons) {
  GeneralSettingsModel::Services services;
  services.pasteboard = &host.pasteboard();
  std::vector<SupportFeedbackCategory> sent;
  services.sendFeedback = [&](SupportFeedbackCategory category) {
    sent.push_back(category);
    return SupportBundleOutcome{SupportBundleOutcome::Kind::mailOpened, std::nullopt};
  };
  GeneralSettingsView page(*model, host.defaults().standard(), services);
  int opened = 0;
  page.openSettingsWindow = [&] { ++opened; };
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.show();
  settle();
  QTest::mouseClick(page.feedbackButton(), Qt::LeftButton);
  settle();
  QMessageBox* disclosure = page.feedbackDisclosure();
  ASSERT_NE(disclosure, nullptr);
  EXPECT_TRUE(disclosure->isVisible());
  std::vector<QString> titles;
  for (auto* button : disclosure->findChildren<QPushButton*>()) titles.push_back(button->text());
  for (const QString& expected : {QString("Crash report"), QString("Update problem"), QString("General feedback"),
                                  localizedQt("common.cancel")}) {
    EXPECT_NE(std::find(titles.begin(), titles.end(), expected), titles.end()) << expected.toStdString();
  }
  QPushButton* crash = nullptr;
  for (auto* button : disclosure->findChildren<QPushButton*>()) {
    if (button->text() == "Crash report") crash = button;
  }
  ASSERT_NE(crash, nullptr);
  QTest::mouseClick(crash, Qt::LeftButton);
  settle();
  EXPECT_EQ(sent, std::vector{SupportFeedbackCategory::crash});
  EXPECT_EQ(page.transferMessage()->text(), localizedQt("support.mailOpened"));
  EXPECT_TRUE(page.transferMessage()->isVisible());
  // It is the configuration section's last line: under the vendor import, above the permissions.
  const QWidget* form = page.transferMessage()->parentWidget();
  const QRect message(page.transferMessage()->mapTo(form, QPoint()), page.transferMessage()->size());
  const QRect vendor(page.vendorImportButton()->mapTo(form, QPoint()), page.vendorImportButton()->size());
  EXPECT_GT(message.top(), vendor.bottom());
  const QLabel* permissions = nullptr;
  for (auto* label : form->findChildren<QLabel*>())
    if (label->text() == localizedQt("settings.permissions")) permissions = label;
  ASSERT_NE(permissions, nullptr);
  EXPECT_LT(message.bottom(), permissions->mapTo(form, QPoint()).y());

  QAbstractButton* close = page.windowControls()->button(0);
  EXPECT_FALSE(page.windowControls()->button(1)->isEnabled());
  EXPECT_FALSE(page.windowControls()->button(2)->isEnabled());
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(opened, 0) << "the main window comes up on the next turn";
  settle();
  EXPECT_EQ(opened, 1);
}

// The settings window's content and the general settings window speak the interface
// language's locale, and follow it when it changes; "system" gives them the system's again.
TEST_F(SettingsWindowFixture, BothSettingsWindowsTakeTheInterfaceLanguagesLocale) {
  host.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("pt")));
  MainSettingsContent content(host, *model, [] {});
  QWidget parent;
  QWidget* page = content.makePage(&parent);
  content.showGeneralSettings();
  QWidget* general = content.generalSettingsWindow();
  ASSERT_TRUE(general);
  EXPECT_EQ(page->locale().name().toStdString(), "pt_PT");
  EXPECT_EQ(general->locale().name().toStdString(), "pt_PT");
  host.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("zh-Hant")));
  settle();
  EXPECT_EQ(page->locale().name().toStdString(), "zh_TW");
  EXPECT_EQ(general->locale().name().toStdString(), "zh_TW");
  host.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("system")));
  settle();
  EXPECT_FALSE(page->testAttribute(Qt::WA_SetLocale));
  EXPECT_FALSE(general->testAttribute(Qt::WA_SetLocale));
  general->hide();
}

TEST_F(SettingsWindowFixture, StoredAppearanceAppliesToTheApplication) {
  MainSettingsContent content(host, *model, [] {});
  host.defaults().standard().set(StoredSettingKeys::kAppearanceMode, platform::DefaultsValue(std::string("dark")));
  settle();
  EXPECT_TRUE(appearance(QApplication::palette()).dark);
  host.defaults().standard().set(StoredSettingKeys::kAppearanceMode, platform::DefaultsValue(std::string("light")));
  settle();
  EXPECT_FALSE(appearance(QApplication::palette()).dark);
  QApplication::setPalette(controlPalette(false));
}

// Following the system's appearance, the secondary texts are still drawn in the settings
// palette's secondary text of that appearance (#727272 on a light system palette).
TEST_F(SettingsWindowFixture, TheSystemAppearanceDrawsTheSecondaryTextOfThePalette) {
  const QPalette previous = QApplication::palette();
  applyAppearanceMode("system");
  const QPalette system = QApplication::palette();
  const SettingsPalette p = SettingsPalette::make(appearance(system).dark, {});
  EXPECT_EQ(system.color(kSecondaryTextRole).name(QColor::HexArgb).toStdString(),
            toQColor(p.secondaryText).name(QColor::HexArgb).toStdString());
  EXPECT_EQ(system.color(QPalette::Window), QApplication::style()->standardPalette().color(QPalette::Window))
      << "otherwise the system's own palette";
  QLabel caption("caption");
  caption.setForegroundRole(kSecondaryTextRole);
  EXPECT_EQ(inkOf(caption, appearance(system).dark).name().toStdString(), toQColor(p.secondaryText).name().toStdString());
  QApplication::setPalette(previous);
}

// ----- sheets, popovers and menus -----

// A window of the shot's appearance that holds a control, shown offscreen.
struct ShotWindow {
  explicit ShotWindow(bool dark, QSize size) {
    window.setPalette(controlPalette(dark));
    window.setAutoFillBackground(true);
    window.resize(size);
    window.setAttribute(Qt::WA_DontShowOnScreen);
  }
  QWidget window;
};

QImage grabbedMenu(QMenu& menu, bool dark) {
  menu.setPalette(controlPalette(dark));
  menu.ensurePolished();
  menu.resize(menu.sizeHint());
  return grabbed(menu);
}

// A dialog's window title is shown above it on the sheet, as its title bar would.
QImage grabbedDialog(QDialog& dialog, bool dark) {
  dialog.setPalette(controlPalette(dark));
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  dialog.show();
  settle();
  return grabbed(dialog);
}

void pressButtonTitled(QWidget& dialog, const std::string& key) {
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->text().toStdString() == localizedString(key)) button->click();
  }
}

// Every sheet, popover and menu of the shell and its shared controls that the window and
// control sheets do not show, in both appearances, on one reviewed sheet (light left, dark right).
TEST_F(SettingsWindowFixture, SheetsPopoversAndMenusMatchTheirReviewedImage) {
  std::vector<Shot> shots;
  auto add = [&](const std::string& name, bool dark, QImage image, const QString& title = {}) {
    std::string shown = name + (dark ? " dark" : " light");
    EXPECT_FALSE(shownKey(title)) << name;
    if (!title.isEmpty()) shown += " \u2014 title \u201C" + title.toStdString() + "\u201D";
    shots.push_back({shown, std::move(image)});
  };
  live::LiveEventSystem events{host.clock(), host.dispatch().mainQueue()};
  for (bool dark : {false, true}) {
    // The pop-up picker's menu: images, a separator, a disabled entry, the selection checked.
    {
      ShotWindow shot(dark, QSize(240, 40));
      auto chosen = std::make_shared<int>(2);
      RightAccessoryPicker<int> picker(&shot.window);
      using Option = settings::NativeRightAccessoryOption<int>;
      auto grid = Option::item(2, localizedString("windowManagement.style.grid"));
      grid.inlineImage = "globe";
      auto radial = Option::item(1, localizedString("windowManagement.style.radial"));
      radial.inlineImage = "circle.dotted";
      auto none = Option::item(3, localizedString("common.none"));
      none.isEnabled = false;
      picker.update({settings::SettingBinding<int>::stored(chosen), {radial, grid, Option::separator(), none},
                     localizedString("windowManagement.style.title")});
      picker.widget()->setGeometry(10, 8, 200, 24);
      shot.window.show();
      settle();
      expectCleanTree(shot.window, "picker");
      add("pop-up picker menu", dark, grabbedMenu(*picker.widget()->menu(), dark));
    }
    // The More menu of a mapping table, its clear confirmation and the failure alert.
    {
      ShotWindow shot(dark, QSize(240, 40));
      auto* menu = new MappingBulkActionsMenu(MappingBulkActions::Scope::chords, &shot.window);
      menu->actions().count = 3;
      menu->actions().clear = [] { return false; };
      std::vector<QDialog*> shown;
      menu->presentDialog = [&](QDialog* dialog) { shown.push_back(dialog); };
      shot.window.show();
      menu->rebuildMenu();
      add("bulk actions menu", dark, grabbedMenu(*menu->menu(), dark));
      menu->menu()->actions()[0]->trigger();
      ASSERT_EQ(shown.size(), 1u);
      add("bulk clear confirmation", dark, grabbedDialog(*shown[0], dark), shown[0]->windowTitle());
      expectCleanTree(*shown[0], "bulk clear confirmation");
      pressButtonTitled(*shown[0], "mapping.bulkClear.confirm");
      ASSERT_EQ(shown.size(), 2u);
      add("bulk clear failed", dark, grabbedDialog(*shown[1], dark), shown[1]->windowTitle());
      expectCleanTree(*shown[1], "bulk clear failed");
      pressButtonTitled(*shown[1], "common.ok");
    }
    // The application controls: the running applications, More, Clear's confirmation, and the
    // hover hint of the add button.
    {
      ShotWindow shot(dark, QSize(240, 90));
      InlineApplicationManagement::Inputs inputs;
      inputs.addRunningApplication = [](const std::filesystem::path&) {};
      inputs.addManually = [] {};
      inputs.clearAll = [] {};
      inputs.canClearAll = true;
      inputs.clearConfirmationTitleKey = "cursor.clearApplications.confirmTitle";
      inputs.clearConfirmationMessageKey = "cursor.clearApplications.confirmMessage";
      auto* controls = new InlineApplicationManagementControls(host.dispatch().mainQueue(), inputs, &shot.window);
      controls->move(90, 20);
      controls->runningApplications = [] {
        return std::vector<InlineApplicationManagement::Application>{{"Browser", "/Applications/Browser.app"},
                                                                     {"Mail", "/Applications/Mail.app"}};
      };
      shot.window.show();
      settle();
      add("running applications menu", dark, grabbedMenu(*controls->runningMenu(), dark));
      add("application more menu", dark, grabbedMenu(*controls->moreMenu(), dark));
      QEvent enter(QEvent::Enter);
      QCoreApplication::sendEvent(controls->addButton(), &enter);
      host.advance(HoverHintState::kShowDelay);
      settle();
      // Drawn as it stands once it has faded in.
      for (auto* label : shot.window.findChildren<QWidget*>("hoverHint.label")) {
        for (auto* transition : label->findChildren<QVariantAnimation*>()) transition->setCurrentTime(transition->duration());
      }
      settle();
      expectCleanTree(shot.window, "hover hint");
      add("hover hint", dark, grabbed(shot.window));
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(controls->addButton(), &leave);
      controls->moreMenu()->actions().back()->trigger();
      ASSERT_NE(controls->confirmation(), nullptr);
      add("application clear confirmation", dark, grabbedDialog(*controls->confirmation(), dark),
          controls->confirmation()->windowTitle());
      expectCleanTree(*controls->confirmation(), "application clear confirmation");
      controls->confirmation()->reject();
      settle();
    }
    // The shortcut recorder while it records, and after.
    {
      ShotWindow shot(dark, QSize(200, 38));
      auto* recorder = new SystemShortcutRecorderView(events, host.symbolicHotKeys(), host.dispatch().mainQueue(),
                                                      &shot.window);
      recorder->setGeometry(16, 8, 168, 22);
      recorder->update(ShortcutSpec(8, ModifierSet::command, "\u2318C"), std::nullopt, [](const ShortcutSpec&) {});
      shot.window.show();
      settle();
      add("shortcut recorder", dark, grabbed(shot.window));
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), recorder->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(recorder, &press);
      settle();
      ASSERT_TRUE(recorder->recorder().isRecording());
      expectCleanTree(shot.window, "shortcut recorder");
      add("shortcut recorder recording", dark, grabbed(shot.window));
    }
    // The general settings' alerts: hiding both ways into the program is refused, and the
    // feedback button asks which mail to write.
    {
      GeneralSettingsModel::Services services;
      services.sendFeedback = [](SupportFeedbackCategory) {
        return SupportBundleOutcome{SupportBundleOutcome::Kind::mailOpened, std::nullopt};
      };
      GeneralSettingsView page(*model, host.defaults().standard(), services);
      page.setPalette(controlPalette(dark));
      page.setAttribute(Qt::WA_DontShowOnScreen);
      page.show();
      settle();
      QTest::mouseClick(page.dockIconSwitch(), Qt::LeftButton);
      QTest::mouseClick(page.menuBarSwitch(), Qt::LeftButton);
      settle();
      ASSERT_NE(page.entryPointAlert(), nullptr);
      add("entry point refused", dark, grabbedDialog(*page.entryPointAlert(), dark), page.entryPointAlert()->windowTitle());
      expectCleanTree(*page.entryPointAlert(), "entry point refused");
      page.entryPointAlert()->reject();
      settle();
      QTest::mouseClick(page.feedbackButton(), Qt::LeftButton);
      settle();
      ASSERT_NE(page.feedbackDisclosure(), nullptr);
      add("feedback disclosure", dark, grabbedDialog(*page.feedbackDisclosure(), dark),
          page.feedbackDisclosure()->windowTitle());
      expectCleanTree(*page.feedbackDisclosure(), "feedback disclosure");
      page.feedbackDisclosure()->reject();
      settle();
      host.defaults().standard().remove("settings.hideDockIcon");
    }
  }
  // Light and dark of each item side by side.
  std::vector<Shot> paired;
  const size_t half = shots.size() / 2;
  int widest = 0;
  for (size_t i = 0; i < half; ++i) {
    paired.push_back(shots[i]);
    paired.push_back(shots[half + i]);
  }
  for (const Shot& shot : shots) widest = std::max(widest, shot.image.width());
  const QImage sheet = contactSheet(paired, std::max(widest, 500) + 24);
  expectMatchesGolden(sheet, "settings-popovers-sheet", paired);
  QApplication::setPalette(controlPalette(false));
}

}  // namespace
}  // namespace corvane::ui
