#include <gtest/gtest.h>

// The window management runtime (its models have members named `slots`) before Qt.
#include "app/windows/WindowManagementRuntime.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QWindow>
#include <cstdlib>
#include <filesystem>

#include "app/actions/ActionExecutor.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "ui/common/OverlayWindow.h"
#include "ui/hud/MotionScrollFeedbackWindow.h"
#include "ui/hud/ScreenZoomHUDWindow.h"
#include "ui/hud/VolumeHUDWindow.h"
#include "ui/hud/WindowActionFeedbackHUDWindow.h"
#include "tests/support/SourceDir.h"

namespace corvane::ui {
namespace {

QApplication& hudApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_hud";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Where screenshots go when CORVANE_SCREENSHOT_DIR names a folder (for a person to look at).
void saveHUDScreenshot(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR")) {
    image.save(QString::fromStdString((std::filesystem::path(dir) / name).string()));
  }
}

void expectNonActivatingOverlay(QWidget& w) {
  const Qt::WindowFlags flags = w.windowFlags();
  for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
                           Qt::WindowTransparentForInput}) {
    EXPECT_TRUE(flags.testFlag(f)) << int(f);
  }
  EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(overlayWindowLevel(w), OverlayWindowLevel::assistiveTechHigh);
  // What the platform window is asked for. (The offscreen platform activates every shown
  // window that is not a tool tip whatever it is asked, so activation itself cannot be seen
  // here; the windowing systems honour these.)
  QWindow* handle = w.windowHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(handle->flags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(handle->property("_q_showWithoutActivating").toBool());
  EXPECT_EQ(w.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST(HUDWindows, OverlayHelperFlagsFollowTheOptions) {
  hudApplication();
  QWidget panel;
  configureOverlayWindow(panel, {OverlayWindowLevel::statusBar, false});
  EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_EQ(overlayWindowLevel(panel), OverlayWindowLevel::statusBar);
}

TEST(HUDWindows, ScreenZoomHUDScreenshot) {
  hudApplication();
  ScopedLocalization localization(
      {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
       [] { return std::string("en_US"); }},
      std::filesystem::path(CORVANE_SOURCE_DIR) / "resources");
  sim::SimulatedHost host;
  ScreenZoomHUDController controller(host);
  ScreenZoomHUDWindow window(controller.model());
  EXPECT_FALSE(window.isVisible());
  controller.show(ScreenZoomSessionSnapshot{ScreenZoomRestorePolicy::seconds5, 1, host.clock().uptime() + 5});
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.size(), QSize(427, 49));  // 470 × 54 at one zoom step, rounded
  EXPECT_NEAR(window.geometry().x() + window.width() / 2.0, 756, 1);
  EXPECT_EQ(window.accessibleName().toStdString(), formatLocalized(localizedString("zoom.hud.timedFormat"), {int64_t{5}}));
  expectNonActivatingOverlay(window);

  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  saveHUDScreenshot(image, "screen-zoom-hud.png");
  EXPECT_EQ(image.size(), QSize(427, 49));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // rounded corner
  EXPECT_GT(qAlpha(image.pixel(5, image.height() / 2)), 200);
  int lightPixels = 0;  // the text
  for (int x = 0; x < image.width(); ++x) {
    if (qRed(image.pixel(x, image.height() / 2)) > 150) ++lightPixels;
  }
  EXPECT_GT(lightPixels, 10);

  controller.show(std::nullopt);
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

TEST(HUDWindows, VolumeHUDScreenshot) {
  hudApplication();
  sim::SimulatedHost host;
  // The executor's own volume step (no system volume key here) publishes what the window draws.
  ActionExecutor executor(host);
  VolumeHUDWindow window(executor.volumeHUD(), host.displays());
  auto speakers = *host.audio().device(2);
  speakers.properties[{platform::AudioSelector::volumeScalar, platform::AudioScope::output, 0}].value = 0.5;
  host.audio().setDevice(speakers);
  executor.execute(MappingAction::system(SystemAction::volumeUp), std::nullopt, 0, std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt);
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(756 - 145, 44, 290, 64));
  expectNonActivatingOverlay(window);
  EXPECT_EQ(window.accessibleDescription(), "56%");
  EXPECT_EQ(window.current().speakerSymbol, "speaker.wave.2");

  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  saveHUDScreenshot(image, "volume-hud.png");
  EXPECT_EQ(image.size(), QSize(290, 64));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  const QRectF bar = window.levelBarRect();
  const int y = static_cast<int>(bar.center().y());
  const int filledX = static_cast<int>(bar.left() + bar.width() * 0.5);
  const int emptyX = static_cast<int>(bar.left() + bar.width() * 0.65);
  EXPECT_GT(qRed(image.pixel(filledX, y)), 240);  // filled part of the bar
  EXPECT_LT(qRed(image.pixel(emptyX, y)), 120);   // the track beyond the level

  host.advance(1.35);
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

TEST(HUDWindows, MotionScrollFeedbackAtThePointer) {
  hudApplication();
  ScopedLocalization localization(
      {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
       [] { return std::string("en_US"); }},
      std::filesystem::path(CORVANE_SOURCE_DIR) / "resources");
  sim::SimulatedHost host;
  host.eventSystem().warpCursor({300, 200});
  MotionScrollFeedbackController controller(host);
  MotionScrollFeedbackWindow window(controller.model());
  controller.update(MotionScrollFeedbackEvent::began(ScrollBehavior::verticalOnly));
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(284, 184, 32, 32));
  EXPECT_EQ(overlayWindowLevel(window), OverlayWindowLevel::popUpMenu);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  saveHUDScreenshot(image, "motion-scroll-vertical.png");
  EXPECT_GT(qAlpha(image.pixel(16, 4)), 100);  // the arrow points up
  EXPECT_EQ(qAlpha(image.pixel(4, 16)), 0);    // nothing sideways
  const QRgb tip = image.pixel(16, 4);
  EXPECT_GT(qBlue(tip), qRed(tip));  // tinted in the system blue
  // Horizontal-only: the axis drawing unturned.
  controller.update(MotionScrollFeedbackEvent::began(ScrollBehavior::horizontalOnly));
  QApplication::processEvents();
  const QImage horizontal = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_GT(qAlpha(horizontal.pixel(4, 16)), 100);
  EXPECT_EQ(qAlpha(horizontal.pixel(16, 4)), 0);
  controller.update(MotionScrollFeedbackEvent::ended());
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

// The icons are the resource bundle's drawings: where they cannot be read the panel still shows
// at the pointer, empty, and the cursor is still hidden.
TEST(HUDWindows, MotionScrollFeedbackWithoutItsDrawings) {
  hudApplication();
  ScopedLocalization nowhere({[] { return std::optional<std::string>("en"); },
                              [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                             std::filesystem::path("/nonexistent-corvane-resources"));
  sim::SimulatedHost host;
  host.eventSystem().warpCursor({300, 200});
  MotionScrollFeedbackController controller(host);
  MotionScrollFeedbackWindow window(controller.model());
  controller.update(MotionScrollFeedbackEvent::began(ScrollBehavior::verticalAndHorizontal));
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(284, 184, 32, 32));
  EXPECT_TRUE(host.eventSystem().isCursorHidden());
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
  }
  controller.update(MotionScrollFeedbackEvent::ended());
}

TEST(HUDWindows, WindowActionFeedbackPanelUnderTheTopOfTheScreen) {
  hudApplication();
  sim::SimulatedHost host;
  host.eventSystem().warpCursor({300, 200});
  windowengine::WindowActionFeedbackController feedback(host);
  WindowActionFeedbackHUDWindow window(feedback.panel(), host.displays());
  feedback.show("The window could not be arranged", windowengine::WindowActionResult::failed);
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(overlayWindowLevel(window), OverlayWindowLevel::popUpMenu);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_EQ(window.accessibleName(), "The window could not be arranged");
  EXPECT_TRUE(window.displayedText().startsWith(QString::fromUtf8("\u26A0 ")));
  // 40 points under the top of the visible frame (the menu bar is 24 high), centred on 756.
  EXPECT_EQ(window.geometry().top(), 24 + 40);
  EXPECT_NEAR(window.geometry().center().x(), 756, 1);
  const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  saveHUDScreenshot(image, "window-action-failed.png");
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // rounded corner
  EXPECT_GT(qAlpha(image.pixel(image.width() / 2, 2)), 200);

  const std::string words = std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(60, 'c');
  feedback.show(words, windowengine::WindowActionResult::failed);
  QApplication::processEvents();
  EXPECT_LE(window.width(), 360 + 2 * 14) << "the warning form wraps within 360 points";
  const int wrappedHeight = window.height();
  feedback.show(words, windowengine::WindowActionResult::spaceBoundary);
  QApplication::processEvents();
  EXPECT_GT(window.width(), 360 + 2 * 14) << "the compact form grows with its text";
  EXPECT_LT(window.height(), wrappedHeight);
  QFont thirteen = QApplication::font();
  thirteen.setPixelSize(13);
  EXPECT_NEAR(window.height(), QFontMetricsF(thirteen).height() + 2 * 14, 1.0)
      << "one line of the system font of 13 points inside the 14-point inset";
  host.advance(2.1);
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

// The window action controller's results reach the HUD window through the runtime's result
// panel model: a failure shows it, the next other result hides it.
TEST(HUDWindows, TheRuntimesWindowResultsDriveTheResultHUD) {
  hudApplication();
  sim::SimulatedHost host;
  WindowManagementRuntime runtime(host, WindowManagementRuntime::Collaborators{});
  WindowActionFeedbackHUDWindow window(runtime.resultFeedback().panel(), host.displays());

  runtime.actions().reportResult(windowengine::WindowActionResult::failed);
  QApplication::processEvents();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.accessibleName().toStdString(), localizedString("windowManagement.result.failed"));
  runtime.actions().reportResult(windowengine::WindowActionResult::unavailable);
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace corvane::ui
