// The shell's windows under the offscreen platform, on the simulated host.
#include "app/pages/CursorSnappingSection.h"
#include "app/profile/ApplicationIcons.h"
#include "app/settings/SettingsNavigation.h"
#include "app/shell/AppModel.h"
#include "platform/sim/SimulatedHost.h"
#include "ui/shell/ApplicationDelegate.h"
#include "ui/shell/ApplicationQuit.h"
#include "ui/shell/OwnApplicationWindows.h"
#include "ui/shell/PermissionDragGuide.h"
#include "ui/shell/SettingsWindowHost.h"
#include "ui/shell/StatusItemIcon.h"
#include "core/foundation/Localization.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/controls/ControlStyle.h"
#include "tests/support/UiTestApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::ui {
namespace {

QApplication& shellApplication() { return test_ui::uiTestApplication("tests_ui_shell", false); }

// A page that asks for the height it is told.
class SizedPage final : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return QSize(SettingsWindowController::kWidth, height_); }
  void ask(int height) {
    height_ = height;
    updateGeometry();
  }

 private:
  int height_ = 420;
};

class SizedContent final : public SettingsContent {
 public:
  QWidget* makePage(QWidget* parent) override {
    ++built;
    return page = new SizedPage(parent);
  }
  QPointer<SizedPage> page;
  int built = 0;
};

// Counts the resizes a widget gets.
class ResizeCounter final : public QObject {
 public:
  explicit ResizeCounter(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) ++count;
    return false;
  }
  int count = 0;
};

class SettingsWindowHostTest : public ::testing::Test {
 protected:
  SettingsWindowHostTest() { shellApplication(); }
  sim::SimulatedHost host;
  SizedContent* content = new SizedContent;  // the controller's
  SettingsWindowController controller{host, std::unique_ptr<SettingsContent>(content)};
};

TEST_F(SettingsWindowHostTest, ShowsFixedWidthHidesOnCloseAndDropsThePagesLater) {
  EXPECT_EQ(controller.window(), nullptr);
  controller.showSettingsWindow();
  ASSERT_NE(controller.window(), nullptr);
  EXPECT_EQ(controller.window()->objectName(), "CorvaneSettings");
  EXPECT_EQ(controller.window()->size(), QSize(SettingsWindowController::kWidth, 420));
  EXPECT_TRUE(controller.window()->isVisible());

  // The program's application icons, as a page would have fetched them.
  ScopedApplicationIconCache icons(host.workspace());
  host.workspace().install("com.example.paint", "/Applications/Paint.app", platform::Image{1, 1, {1, 2, 3, 255}});
  ASSERT_TRUE(applicationIconForBundleIdentifier("com.example.paint").has_value());
  auto& cursorIcons = pages::CursorApplicationIconCache::shared();
  cursorIcons.clear();
  ASSERT_TRUE(cursorIcons.icon(host.workspace(), "/Applications/Paint.app").has_value());

  controller.window()->close();  // hides, never destroys
  EXPECT_FALSE(controller.window()->isVisible());
  EXPECT_NE(controller.window(), nullptr);
  EXPECT_TRUE(controller.isContentLoaded());
  EXPECT_EQ(icons.cache().count(), 1u);
  host.advance(SettingsWindowController::kUnloadDelay);
  EXPECT_FALSE(controller.isContentLoaded());
  EXPECT_EQ(icons.cache().count(), 0u) << "the icons go with the pages";
  EXPECT_EQ(cursorIcons.count(), 0u) << "the cursor page's icons go with the pages";

  // Shown again: the pages are built anew. Shown before the delay ends: they are kept.
  controller.showSettingsWindow();
  EXPECT_EQ(content->built, 2);
  controller.hideSettingsWindow();
  host.advance(1.0);
  controller.showSettingsWindow();
  host.advance(2.0);
  EXPECT_TRUE(controller.isContentLoaded());
  EXPECT_EQ(content->built, 2);
}

TEST_F(SettingsWindowHostTest, FollowsThePagesHeightOncePerTurnOfTheMainQueue) {
  controller.showSettingsWindow();
  QWidget* window = controller.window();
  QCoreApplication::processEvents();
  host.runDue();
  ResizeCounter resizes(*window);
  // Qt's layout requests only report: the coalesced delivery resizes, once, to the last height.
  content->page->ask(500);
  QCoreApplication::processEvents();
  content->page->ask(560);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->height(), 420);
  host.runDue();
  EXPECT_EQ(window->size(), QSize(788, 560));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(resizes.count, 1);
  // Once the pages are dropped, nothing is measured: the window keeps its height.
  controller.hideSettingsWindow();
  host.advance(SettingsWindowController::kUnloadDelay);
  ASSERT_FALSE(controller.isContentLoaded());
  QCoreApplication::processEvents();
  host.runDue();
  EXPECT_EQ(window->size(), QSize(788, 560));
}

TEST(StatusItemIconTest, TheLevelRisesFromTheBottomOfTheBody) {
  shellApplication();
  using Glyph = StatusItemPresentation::Glyph;
  const QImage empty = drawStatusItemGlyph({Glyph::Inside::none, 0, 1}, 4);
  const QImage full = drawStatusItemGlyph({Glyph::Inside::level, 100, 1}, 4);
  const QImage low = drawStatusItemGlyph({Glyph::Inside::level, 20, 1}, 4);
  // A point low in the body (y 13.5 below the glyph's top) and one high up (y 7).
  auto alphaAt = [](const QImage& image, double x, double y) {
    return qAlpha(image.pixel(static_cast<int>((4.57869625 + x) * 4), static_cast<int>((1.5 + y) * 4)));
  };
  EXPECT_EQ(alphaAt(empty, 4.4, 13.0), 0);
  EXPECT_GT(alphaAt(full, 4.4, 13.0), 200);
  EXPECT_GT(alphaAt(full, 4.4, 7.0), 200);
  EXPECT_GT(alphaAt(low, 4.4, 13.0), 200);
  EXPECT_EQ(alphaAt(low, 4.4, 7.0), 0);
}

// The first frame: the bottom-right corner 14 points inside the anchor's, or 10 from the right
// and 12 from the bottom of the visible frame; kept 8 points inside it, the far bound winning
// where the frame is too small.
TEST(PermissionDragGuideTest, SitsInTheAnchorsCornerAndStaysOnScreen) {
  const QRect visible(0, 25, 1440, 875);  // below a 25-point top bar
  struct Case {
    const char* name;
    std::optional<Rect> anchor;
    QRect frame;
    QRect visible;
  } cases[] = {
      {"inside a key window", Rect{100, 100, 800, 500}, QRect(386, 466, 500, 120), visible},
      {"no key window", std::nullopt, QRect(930, 768, 500, 120), visible},
      {"a key window past the right edge", Rect{1000, 200, 600, 400}, QRect(932, 466, 500, 120), visible},
      {"a key window past the bottom", Rect{100, 500, 800, 600}, QRect(386, 772, 500, 120), visible},
      {"a small key window at the top left", Rect{0, 0, 200, 100}, QRect(8, 33, 500, 120), visible},
      {"a visible frame too small", std::nullopt, QRect(-108, -28, 500, 120), QRect(0, 0, 400, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PermissionDragGuide::placement(c.anchor, c.visible), c.frame);
  }
}

TEST(PermissionDragGuideTest, ShowsTheRequestedPermissionWithoutFocus) {
  shellApplication();
  PermissionDragGuide guide;
  guide.show(PermissionKind::inputMonitoring, std::nullopt);
  EXPECT_EQ(guide.visiblePermission(), PermissionKind::inputMonitoring);
  ASSERT_NE(guide.panel(), nullptr);
  EXPECT_TRUE(guide.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  guide.hide();
  EXPECT_FALSE(guide.visiblePermission());
  EXPECT_FALSE(guide.panel()->isVisible());
  // The panel is kept; showing again replaces its content, and the close button hides it.
  QWidget* panel = guide.panel();
  guide.show(PermissionKind::accessibility, std::nullopt);
  EXPECT_EQ(guide.panel(), panel);
  EXPECT_EQ(guide.panel()->size(), QSize(500, 120));
  EXPECT_EQ(guide.panel()->findChildren<QWidget*>("permissionGuide.content").size(), 1);
  auto* close = guide.panel()->findChild<QAbstractButton*>("permissionGuide.close");
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(guide.visiblePermission());
  EXPECT_FALSE(guide.panel()->isVisible());
}

std::vector<std::string>& qtWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

// What Qt says of fonts while a test step runs.
void collectFontWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QStringLiteral("QFont"))) {
    qtWarnings().push_back(message.toStdString());
  }
}

// A guide line too long for its room is drawn smaller, down to three quarters of its size,
// before it is cut short: in points, and in pixels as the guide's own fonts are set.
TEST(PermissionDragGuideTest, ALineTooLongForItsRoomShrinksToThreeQuartersFirst) {
  shellApplication();
  qtWarnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(collectFontWarning);
  const QString text = QStringLiteral("Remove the old entry from the list, then drag the application into it");
  QFont pixels = QApplication::font();
  pixels.setPixelSize(11);
  QFont points = QApplication::font();
  points.setPointSizeF(10.5);
  auto sizeOf = [](const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : double(f.pixelSize()); };
  for (const QFont& font : {pixels, points}) {
    const bool inPixels = font.pointSizeF() <= 0;
    SCOPED_TRACE(inPixels ? "pixels" : "points");
    const double size = sizeOf(font);
    const double full = QFontMetricsF(font).horizontalAdvance(text);
    // Room for the whole line: its own size.
    EXPECT_EQ(sizeOf(PermissionDragGuide::fittedLineFont(font, text, full)), size);
    // A tenth too little: smaller, and the line fits.
    const QFont shrunk = PermissionDragGuide::fittedLineFont(font, text, full * 0.9);
    EXPECT_LT(sizeOf(shrunk), size);
    EXPECT_GE(sizeOf(shrunk), size * 0.75 - 0.5);
    EXPECT_LE(QFontMetricsF(shrunk).horizontalAdvance(text), full * 0.9);
    EXPECT_EQ(shrunk.pointSizeF() <= 0, inPixels) << "the font keeps its unit";
    // Far too little: three quarters (whole pixels for a pixel font), and the rest is cut.
    const QFont smallest = PermissionDragGuide::fittedLineFont(font, text, full * 0.3);
    EXPECT_NEAR(sizeOf(smallest), inPixels ? std::lround(size * 0.75) : size * 0.75, 1e-9);
  }
  // The guide itself draws its lines without a word from Qt about their fonts (as it did of a
  // point size below zero, while the lines never shrank).
  {
    PermissionDragGuide guide;
    guide.show(PermissionKind::accessibility, std::nullopt);
    QImage image(PermissionDragGuide::kWidth, PermissionDragGuide::kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    guide.panel()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    guide.hide();
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(qtWarnings().empty()) << qtWarnings().front();
}

// Both guides, light and dark: the reviewed picture.
TEST(PermissionDragGuideTest, MatchesTheReviewedSheet) {
  shellApplication();
  ScopedLocalization english({[] { return std::optional<std::string>("en"); },
                              [] { return std::vector<std::string>{"en-US"}; }, [] { return std::string("en_US"); }},
                             std::string(CORVANE_SOURCE_DIR) + "/resources");
  const QString previousName = QGuiApplication::applicationDisplayName();
  const QPalette previousPalette = QApplication::palette();
  // The program's icon as a plain mark, whatever the desktop's file icons are.
  const QIcon previousIcon = QGuiApplication::windowIcon();
  QPixmap mark(48, 48);
  mark.fill(QColor(0x2F, 0x6F, 0xD6));
  QGuiApplication::setWindowIcon(QIcon(mark));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvane"));
  const int w = PermissionDragGuide::kWidth;
  const int h = PermissionDragGuide::kHeight;
  QImage sheet(2 * w + 24, 2 * h + 24, QImage::Format_ARGB32_Premultiplied);
  sheet.setDevicePixelRatio(1);
  sheet.fill(QColor(0x80, 0x80, 0x80));
  {
    QPainter painter(&sheet);
    int row = 0;
    for (bool dark : {false, true}) {
      int column = 0;
      for (PermissionKind permission : {PermissionKind::accessibility, PermissionKind::inputMonitoring}) {
        PermissionDragGuide guide;
        QApplication::setPalette(controlPalette(dark));
        guide.show(permission, std::nullopt);
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(1);
        image.fill(Qt::transparent);
        guide.panel()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.drawImage(8 + column * (w + 8), 8 + row * (h + 8), image);
        guide.hide();
        ++column;
      }
      ++row;
    }
  }
  QApplication::setPalette(previousPalette);
  QGuiApplication::setWindowIcon(previousIcon);
  QGuiApplication::setApplicationDisplayName(previousName);
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/shell/golden/permission-drag-guide.png");
}

// The status item menu's entry for an action.
QAction* statusItemAction(ApplicationDelegate& delegate, StatusItemPresentation::MenuAction kind) {
  const auto& items = StatusItemPresentation::menuItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].action == kind) return delegate.statusItemMenu()->actions().at(static_cast<qsizetype>(i));
  }
  return nullptr;
}

// Every drawn pixel of each status-menu symbol is in the menu's text colour (the symbols are
// drawn on the menu's own background, light or dark).
void expectMenuSymbolsInTextColour(ApplicationDelegate& delegate) {
  ASSERT_NE(delegate.statusItemMenu(), nullptr);
  const QColor text = delegate.statusItemMenu()->palette().color(QPalette::Text);
  for (QAction* action : delegate.statusItemMenu()->actions()) {
    const QImage image = action->icon().pixmap(QSize(13, 13)).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    int otherColour = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (qAlpha(pixel) < 128) continue;
        ++drawn;
        const int distance = std::abs(qRed(pixel) - text.red()) + std::abs(qGreen(pixel) - text.green()) +
                             std::abs(qBlue(pixel) - text.blue());
        if (distance > 24) ++otherColour;
      }
    }
    EXPECT_GT(drawn, 0) << action->text().toStdString();
    EXPECT_EQ(otherColour, 0) << action->text().toStdString() << " in " << text.name().toStdString();
  }
}

TEST(ApplicationDelegateTest, LaunchOpensTheSettingsWindowAndBuildsTheMenu) {
  shellApplication();
  sim::SimulatedHost host;
  // The program's resources, where the menu's symbols are drawn from.
  ScopedLocalization resources({[] { return std::optional<std::string>("en"); },
                                [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                               std::filesystem::path(CORVANE_SOURCE_DIR) / "resources");
  {
    AppModel model(host);
    ApplicationDelegate delegate(host, model);
    delegate.launch();
    ASSERT_NE(delegate.settingsWindowController().window(), nullptr);
    EXPECT_TRUE(delegate.settingsWindowController().window()->isVisible());
    ASSERT_NE(delegate.statusItemMenu(), nullptr);
    EXPECT_EQ(delegate.statusItemMenu()->actions().size(), 3);
    // Restart, Settings and Quit each show their symbol.
    for (QAction* action : delegate.statusItemMenu()->actions()) {
      EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
    // The program's icon follows the appearance: the light drawing, then the dark one once the
    // palette turns dark. The menu's symbols take the menu's text colour, so that they stay
    // visible on a dark menu.
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(delegate.applicationIconIsDark(), std::optional<bool>(false));
    expectMenuSymbolsInTextColour(delegate);
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::Text, QColor(242, 242, 247));
    dark.setColor(QPalette::WindowText, QColor(242, 242, 247));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    host.runDue();
    EXPECT_EQ(delegate.applicationIconIsDark(), std::optional<bool>(true));
    expectMenuSymbolsInTextColour(delegate);
    QApplication::setPalette(light);
    QApplication::processEvents();
    host.runDue();
    EXPECT_EQ(delegate.applicationIconIsDark(), std::optional<bool>(false));
    expectMenuSymbolsInTextColour(delegate);
    EXPECT_EQ(model.permissions().guide, &delegate.permissionGuide());
    // The menu's Settings opens the window on the device tab, where the general preferences are.
    delegate.settingsWindowController().hideSettingsWindow();
    MainSettingsNavigation::shared().select(SettingsTab::buttons);
    statusItemAction(delegate, StatusItemPresentation::MenuAction::openSettings)->trigger();
    EXPECT_TRUE(delegate.settingsWindowController().window()->isVisible());
    EXPECT_EQ(MainSettingsNavigation::shared().selection.value(), SettingsTab::device);
    // Turning the status item off in the settings removes it (the page writes the setting, then
    // tells the shell).
    auto& center = ShellNotifications::defaultCenter();
    host.defaults().standard().set(StatusItemPresentation::kShowMenuBarKey, platform::DefaultsValue(false));
    center.post(ShellNotification::menuBarVisibilityChanged);
    host.runDue();
    EXPECT_EQ(delegate.statusItem(), nullptr);
    // Hiding the Dock icon as well (written by hand: the settings pages refuse it) brings the
    // status item back, so the program always keeps a way in.
    host.defaults().standard().set(StatusItemPresentation::kHideDockIconKey, platform::DefaultsValue(true));
    center.post(ShellNotification::dockIconVisibilityChanged);
    host.runDue();
    EXPECT_NE(delegate.statusItem(), nullptr);
    EXPECT_EQ(host.defaults().standard().boolean(StatusItemPresentation::kShowMenuBarKey), std::optional<bool>(true));
    host.defaults().standard().set(StatusItemPresentation::kHideDockIconKey, platform::DefaultsValue(false));
    center.post(ShellNotification::dockIconVisibilityChanged);
    host.runDue();

    // Control-comma in any of the program's windows brings the settings back on the device tab.
    delegate.settingsWindowController().hideSettingsWindow();
    MainSettingsNavigation::shared().select(SettingsTab::buttons);
    QWidget other;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, ",");
    QCoreApplication::sendEvent(&other, &press);
    EXPECT_TRUE(delegate.settingsWindowController().window()->isVisible());
    EXPECT_EQ(MainSettingsNavigation::shared().selection.value(), SettingsTab::device);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, ",");
    delegate.settingsWindowController().hideSettingsWindow();
    QCoreApplication::sendEvent(&other, &plain);
    EXPECT_FALSE(delegate.settingsWindowController().window()->isVisible());
  }
}

// Counts the shell's notifications as the default centre delivers them.
struct PostedNotifications {
  PostedNotifications() {
    for (const auto& [name, text] : kShellNotificationNames) {
      const ShellNotification counted = name;
      observers.push_back(ShellNotifications::defaultCenter().observe(counted, [this, counted] { ++counts[counted]; }));
    }
  }
  int operator[](ShellNotification name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }
  std::map<ShellNotification, int> counts;
  std::vector<Subscription> observers;
};

// The shell's ways run through its notifications: each poster posts its notification once, and
// each observer acts on the notification alone (what the case sets up first does not act).
TEST(ApplicationDelegateTest, TheShellsWaysRunThroughItsNotifications) {
  shellApplication();
  using Step = std::function<void(sim::SimulatedHost&, ApplicationDelegate&)>;
  using Check = std::function<bool(ApplicationDelegate&)>;
  const auto hide = [](sim::SimulatedHost&, ApplicationDelegate& d) { d.settingsWindowController().hideSettingsWindow(); };
  struct Poster {
    const char* name;
    Step act;
    ShellNotification posted;
  };
  const Poster posters[] = {
      {"the settings command's keys",
       [](sim::SimulatedHost&, ApplicationDelegate&) {
         QWidget other;
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, ",");
         QCoreApplication::sendEvent(&other, &press);
       },
       ShellNotification::openPreferences},
      {"showing the settings window",
       [](sim::SimulatedHost&, ApplicationDelegate& d) { d.settingsWindowController().showSettingsWindow(); },
       ShellNotification::loadSettingsContent},
      {"hiding it", hide, ShellNotification::unloadSettingsContent},
      {"the Dock-icon policy turning the status item back on",
       [](sim::SimulatedHost& host, ApplicationDelegate& d) {
         host.defaults().standard().set(StatusItemPresentation::kShowMenuBarKey, platform::DefaultsValue(false));
         host.defaults().standard().set(StatusItemPresentation::kHideDockIconKey, platform::DefaultsValue(true));
         d.applyDockIconPolicy();
       },
       ShellNotification::menuBarVisibilityChanged},
      {"a new interface language",
       [](sim::SimulatedHost& host, ApplicationDelegate&) {
         host.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("fr")));
         host.runDue();
       },
       ShellNotification::languageChanged},
  };
  for (const Poster& c : posters) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost host;
    AppModel model(host);
    ApplicationDelegate delegate(host, model);
    delegate.launch();
    PostedNotifications posted;
    c.act(host, delegate);
    EXPECT_EQ(posted[c.posted], 1);
  }

  struct Observer {
    const char* name;
    Step arrange;
    ShellNotification notification;
    Check done;
  };
  const Observer observers[] = {
      {"open preferences",
       [](sim::SimulatedHost&, ApplicationDelegate& d) {
         d.settingsWindowController().window()->hide();
         MainSettingsNavigation::shared().select(SettingsTab::buttons);
       },
       ShellNotification::openPreferences,
       [](ApplicationDelegate& d) {
         return d.settingsWindowController().window()->isVisible() &&
                MainSettingsNavigation::shared().selection.value() == SettingsTab::device;
       }},
      {"the menu bar item's visibility",
       [](sim::SimulatedHost& host, ApplicationDelegate&) {
         host.defaults().standard().set(StatusItemPresentation::kShowMenuBarKey, platform::DefaultsValue(false));
       },
       ShellNotification::menuBarVisibilityChanged, [](ApplicationDelegate& d) { return d.statusItem() == nullptr; }},
      {"the Dock icon's visibility",
       [](sim::SimulatedHost& host, ApplicationDelegate&) {
         host.defaults().standard().set(StatusItemPresentation::kShowMenuBarKey, platform::DefaultsValue(false));
         ShellNotifications::defaultCenter().post(ShellNotification::menuBarVisibilityChanged);
         host.defaults().standard().set(StatusItemPresentation::kHideDockIconKey, platform::DefaultsValue(true));
       },
       ShellNotification::dockIconVisibilityChanged, [](ApplicationDelegate& d) { return d.statusItem() != nullptr; }},
      {"loading the settings content",
       [](sim::SimulatedHost& host, ApplicationDelegate& d) {
         d.settingsWindowController().hideSettingsWindow();
         host.advance(SettingsWindowController::kUnloadDelay);
       },
       ShellNotification::loadSettingsContent,
       [](ApplicationDelegate& d) { return d.settingsWindowController().isContentLoaded(); }},
      {"unloading it",
       [](sim::SimulatedHost&, ApplicationDelegate& d) { d.settingsWindowController().window()->hide(); },
       ShellNotification::unloadSettingsContent,
       [](ApplicationDelegate& d) { return !d.settingsWindowController().isContentLoaded(); }},
  };
  for (const Observer& c : observers) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost host;
    AppModel model(host);
    ApplicationDelegate delegate(host, model);
    delegate.launch();
    c.arrange(host, delegate);
    host.advance(SettingsWindowController::kUnloadDelay);
    if (c.done(delegate)) {
      ADD_FAILURE() << "acted before the notification";
      continue;
    }
    ShellNotifications::defaultCenter().post(c.notification);
    host.advance(SettingsWindowController::kUnloadDelay);
    EXPECT_TRUE(c.done(delegate));
  }
}

// The notifications go by the names the program's parts know them by.
TEST(ShellNotificationsTest, TheNamesAreTheShells) {
  const std::vector<std::pair<ShellNotification, std::string_view>> expected = {
      {ShellNotification::menuBarVisibilityChanged, "CorvaneMenuBarVisibilityChanged"},
      {ShellNotification::dockIconVisibilityChanged, "CorvaneDockIconVisibilityChanged"},
      {ShellNotification::openPreferences, "CorvaneOpenPreferences"},
      {ShellNotification::languageChanged, "CorvaneLanguageChanged"},
      {ShellNotification::loadSettingsContent, "CorvaneLoadSettingsContent"},
      {ShellNotification::unloadSettingsContent, "CorvaneUnloadSettingsContent"},
      {ShellNotification::prepareForUpdate, "CorvanePrepareForUpdate"},
  };
  for (const auto& [notification, name] : expected) EXPECT_EQ(shellNotificationName(notification), name);
  EXPECT_EQ(std::size(kShellNotificationNames), expected.size());
}

// Restart says it is leaving before the new program starts (which must not hand itself over to
// this one), and takes it back when the new one could not be started.
// A minimised settings window comes back through every way in (a second start, the status
// item's click, its menu's Settings): no longer minimised, and the program activated.
TEST(ApplicationDelegateTest, EveryWayInBringsBackAMinimisedWindow) {
  shellApplication();
  struct Case {
    const char* name;
    std::function<void(ApplicationDelegate&)> open;
  };
  const Case cases[] = {
      {"a second start", [](ApplicationDelegate& delegate) { delegate.openSettingsWindow(); }},
      {"the status item's click",
       [](ApplicationDelegate& delegate) { Q_EMIT delegate.statusItem()->activated(QSystemTrayIcon::Trigger); }},
      {"the menu's Settings",
       [](ApplicationDelegate& delegate) {
         statusItemAction(delegate, StatusItemPresentation::MenuAction::openSettings)->trigger();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost host;
    AppModel model(host);
    ApplicationDelegate delegate(host, model);
    delegate.launch();
    QWidget* window = delegate.settingsWindowController().window();
    ASSERT_NE(delegate.statusItem(), nullptr);
    window->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());
    const size_t before = host.workspace().requests().size();
    c.open(delegate);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    const auto requests = host.workspace().requests();
    ASSERT_GT(requests.size(), before);
    const auto& activation = requests.back();
    EXPECT_EQ(activation.kind, sim::SimWorkspace::Request::Kind::activate);
    EXPECT_EQ(activation.target, std::to_string(host.workspace().currentApplication().processIdentifier));
    EXPECT_EQ(activation.activationOptions, unsigned{platform::ApplicationActivationOptions::activateIgnoringOtherApps});
  }
}

// A new interface language, from any writer of the setting, rebuilds the status item's menu
// in it (posted by the settings window as the language-changed notification).
TEST(ApplicationDelegateTest, TheMenuFollowsTheInterfaceLanguage) {
  shellApplication();
  sim::TemporaryFolder tables;
  std::filesystem::create_directories(tables.path() / "en.lproj");
  std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "resources/en.lproj/Localizable.json",
                             tables.path() / "en.lproj/Localizable.json");
  std::filesystem::create_directories(tables.path() / "fr.lproj");
  std::ofstream(tables.path() / "fr.lproj/Localizable.json")
      << R"({"menu.restart": "Redémarrer", "sidebar.settings": "Réglages", "menu.quitShort": "Quitter"})";
  sim::SimulatedHost host;
  ScopedLocalization french({[&host] { return host.defaults().standard().string("settings.language"); },
                             [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                            tables.path());
  AppModel model(host);
  ApplicationDelegate delegate(host, model);
  int posted = 0;
  auto counting = delegate.notifications().observe(ShellNotification::languageChanged, [&] { ++posted; });
  delegate.launch();
  auto titles = [&] {
    std::vector<std::string> out;
    for (QAction* action : delegate.statusItemMenu()->actions()) out.push_back(action->text().toStdString());
    return out;
  };
  ASSERT_NE(delegate.statusItemMenu(), nullptr);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Restart", "Settings", "Quit"}));
  const QMenu* before = delegate.statusItemMenu();
  host.defaults().standard().set("settings.language", platform::DefaultsValue(std::string("fr")));
  host.runDue();
  EXPECT_EQ(posted, 1);
  EXPECT_NE(delegate.statusItemMenu(), before);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Redémarrer", "Réglages", "Quitter"}));
  // Another setting posts nothing.
  host.defaults().standard().set("appearance.mode", platform::DefaultsValue(std::string("dark")));
  host.runDue();
  EXPECT_EQ(posted, 1);
}

TEST(ApplicationDelegateTest, RestartSaysItIsLeavingBeforeTheNewProgramStarts) {
  shellApplication();
  sim::SimulatedHost host;
  AppModel model(host);
  ApplicationDelegate delegate(host, model);
  std::vector<std::pair<bool, size_t>> told;  // leaving, programs opened by then
  delegate.onRelaunching = [&](bool leaving) { told.emplace_back(leaving, host.workspace().requests().size()); };
  host.workspace().failNextOpenApplication("cannot open");
  delegate.restart();
  host.runDue();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], std::make_pair(true, size_t{0}));
  EXPECT_EQ(told[1], std::make_pair(false, size_t{1}));
}

// Every place that offers Quit ends the running event loop at once, with the settings window open
// (it refuses to close: closing only hides it) and without a second try.
TEST(ApplicationQuitTest, EveryQuitEndsTheEventLoopWithTheSettingsWindowOpen) {
  shellApplication();
  struct Case {
    const char* name;
    std::function<void(ApplicationDelegate&, sim::SimulatedHost&)> quit;
  };
  const Case cases[] = {
      {"the status item's Quit",
       [](ApplicationDelegate& delegate, sim::SimulatedHost&) {
         statusItemAction(delegate, StatusItemPresentation::MenuAction::quit)->trigger();
       }},
      {"the status item's Restart, once the new instance started",
       [](ApplicationDelegate& delegate, sim::SimulatedHost& host) {
         statusItemAction(delegate, StatusItemPresentation::MenuAction::restart)->trigger();
         host.runDue();
       }},
      // The General page's Quit button and the signals call the function the program hands
      // them: this one.
      {"the General page's Quit", [](ApplicationDelegate&, sim::SimulatedHost&) { quitApplication(); }},
      {"the window commands' terminate",
       [](ApplicationDelegate&, sim::SimulatedHost&) { OwnApplicationWindows(nullptr).terminate(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost host;
    AppModel model(host);
    ApplicationDelegate delegate(host, model);
    delegate.launch();
    ASSERT_NE(delegate.statusItemMenu(), nullptr);
    QWidget* window = delegate.settingsWindowController().window();
    ASSERT_TRUE(window && window->isVisible());
    // Other windows of the program stay open beside it (the device center, a sheet, a panel):
    // asked one after another, the first refusal would leave them open and cancel the quit.
    std::vector<std::unique_ptr<QWidget>> others;
    for (int i = 0; i < 4; ++i) {
      others.push_back(std::make_unique<QWidget>(nullptr, Qt::Window));
      others.back()->show();
    }

    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
      timedOut = true;
      QCoreApplication::exit(1);
    });
    guard.start(5000);
    QTimer::singleShot(0, [&] { c.quit(delegate, host); });
    const int status = QApplication::exec();
    EXPECT_FALSE(timedOut) << "the event loop was still running 5 s after the quit";
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
}  // namespace corvane::ui
