// The program's own windows as window commands see them, offscreen.
#include "ui/shell/OwnApplicationWindows.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "tests/support/UiTestApplication.h"
#include "ui/common/OverlayWindow.h"

namespace corvane::ui {
namespace {

class VetoingWindow final : public QWidget {
 public:
  bool veto = true;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (veto) event->ignore();
  }
};

// A window with one button, at (100, 100), 300 × 200.
template <class Window>
QPushButton* withButton(Window& window) {
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton("Done");
  layout->addWidget(button);
  window.setGeometry(100, 100, 300, 200);
  return button;
}

TEST(OwnApplicationWindows, HandlesLastAsLongAsTheirWindowsAndFramesAreBottomLeft) {
  test_ui::uiTestApplication("tests_ui_shell", false);
  int opened = 0;
  OwnApplicationWindows app([&] { ++opened; });
  auto first = std::make_unique<QWidget>();
  first->setGeometry(100, 50, 400, 300);
  first->show();
  auto second = std::make_unique<QWidget>();
  second->setGeometry(600, 200, 200, 100);
  second->show();

  auto windows = app.orderedWindows();
  ASSERT_EQ(windows.size(), 2u);
  std::weak_ptr<OwnWindow> kept = windows[0];
  windows = app.orderedWindows();
  EXPECT_EQ(windows[0], kept.lock()) << "one handle per window between calls";

  // The frame is the outer frame (title bar and borders included), its y measured from the bottom.
  OwnQtWindow own(second.get());
  const double bottom = OwnQtWindow::screenBottom();
  const QRect outer = second->frameGeometry();
  EXPECT_EQ(own.frame(), Rect(outer.x(), bottom - outer.y() - outer.height(), outer.width(), outer.height()));
  own.setFrame(Rect(10, bottom - 120, 300, 100));
  EXPECT_EQ(second->frameGeometry(), QRect(10, 20, 300, 100));
  own.setFrameOrigin(Point{30, bottom - 140});
  EXPECT_EQ(second->frameGeometry().topLeft(), QPoint(30, 40));

  auto* raw = second.get();
  second.reset();
  EXPECT_EQ(app.orderedWindows().size(), 1u);
  EXPECT_EQ(own.widget(), nullptr) << raw;
  EXPECT_EQ(own.frame(), Rect());
  app.openSettingsWindow();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(app.openNewWindow());
}

TEST(OwnApplicationWindows, CloseMayBeVetoedAndControlsAreFoundUnderAPoint) {
  test_ui::uiTestApplication("tests_ui_shell", false);
  VetoingWindow window;
  auto* button = withButton(window);
  window.show();
  OwnQtWindow own(&window);
  const double bottom = OwnQtWindow::screenBottom();
  const QPoint centre = button->mapToGlobal(button->rect().center());
  EXPECT_TRUE(own.isControlAt(Point{double(centre.x()), bottom - centre.y()}));
  EXPECT_FALSE(own.isControlAt(Point{102, bottom - 102}));

  own.performClose();
  EXPECT_TRUE(window.isVisible()) << "the window vetoed its close";
  window.veto = false;
  own.performClose();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(own.level(), 0);
  EXPECT_TRUE(own.styleMask() & kOwnWindowResizable);
}

// Overlays (HUDs, panels, badges) report the level they were made at, so the window commands
// see them above the normal windows and never take them for targets; other floating windows
// lie just above the normal ones.
TEST(OwnApplicationWindows, OverlaysReportTheLevelTheyWereMadeAt) {
  test_ui::uiTestApplication("tests_ui_shell", false);
  OwnApplicationWindows app([] {});
  for (const auto level : {OverlayWindowLevel::floating, OverlayWindowLevel::statusBar, OverlayWindowLevel::popUpMenu,
                           OverlayWindowLevel::screenSaver, OverlayWindowLevel::assistiveTechHigh}) {
    QWidget overlay;
    configureOverlayWindow(overlay, {level, true});
    showOverlayWindow(overlay, QRect(100, 100, 200, 80));
    const auto windows = app.orderedWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->level(), static_cast<int>(level));
  }
  QWidget tool(nullptr, Qt::Tool);
  tool.show();
  EXPECT_EQ(OwnQtWindow(&tool).level(), 3);
}

// The window commands learn of a closed window by its number; a vetoed close is no close.
TEST(OwnApplicationWindows, ClosedWindowsAreReportedByNumber) {
  test_ui::uiTestApplication("tests_ui_shell", false);
  OwnApplicationWindows app([] {});
  std::vector<uint32_t> closed;
  Subscription token = app.observeWindowClose([&](uint32_t number) { closed.push_back(number); });
  VetoingWindow window;
  window.setGeometry(100, 100, 300, 200);
  window.show();
  const uint32_t number = OwnQtWindow(&window).windowNumber();
  window.close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed.empty()) << "vetoed";
  window.veto = false;
  window.close();
  QCoreApplication::processEvents();
  EXPECT_EQ(closed, std::vector<uint32_t>{number});

  token.cancel();
  QWidget other;
  other.show();
  other.close();
  QCoreApplication::processEvents();
  EXPECT_EQ(closed.size(), 1u) << "nothing after the token ended";
}

// A window that was closed, minimised or not, is no window any more: its handle answers no to
// every question and the application lists it no longer.
TEST(OwnApplicationWindows, AClosedWindowsHandleAnswersAsGone) {
  test_ui::uiTestApplication("tests_ui_shell", false);
  OwnApplicationWindows app([] {});
  for (const bool minimisedFirst : {true, false}) {
    SCOPED_TRACE(minimisedFirst ? "closed while minimised" : "closed");
    QWidget window;
    auto* button = withButton(window);
    window.show();
    const auto windows = app.orderedWindows();
    ASSERT_EQ(windows.size(), 1u);
    const auto handle = windows.front();
    const QPoint centre = button->mapToGlobal(button->rect().center());
    const Point onButton{double(centre.x()), OwnQtWindow::screenBottom() - centre.y()};
    ASSERT_TRUE(handle->isControlAt(onButton));
    if (minimisedFirst) {
      window.showMinimized();
      ASSERT_TRUE(handle->isMiniaturized());
    }
    window.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(handle->isVisible());
    EXPECT_FALSE(handle->isMiniaturized());
    EXPECT_FALSE(handle->isControlAt(onButton));
    EXPECT_FALSE(handle->isSheet());
    EXPECT_TRUE(app.orderedWindows().empty());
  }
}

}  // namespace
}  // namespace corvane::ui
