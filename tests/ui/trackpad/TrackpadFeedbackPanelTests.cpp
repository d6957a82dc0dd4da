#include "app/trackpad/TrackpadGestureFeedback.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <cstdlib>
#include <filesystem>

#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/common/Appearance.h"
#include "ui/common/OverlayWindow.h"
#include "ui/trackpad/TrackpadFeedbackPanelWindow.h"
#include "ui/trackpad/TrackpadMoveGlyphImage.h"

namespace corvane::ui {
namespace {

QApplication& trackpadApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_trackpad";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void saveTrackpadScreenshot(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("CORVANE_SCREENSHOT_DIR")) {
    image.save(QString::fromStdString((std::filesystem::path(dir) / name).string()));
  }
}

int accentPixels(const QImage& image) {
  int count = 0;
  const QColor accent = trackpadMoveGlyphAccent();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 200 && std::abs(c.red() - accent.red()) < 12 && std::abs(c.green() - accent.green()) < 12 &&
          std::abs(c.blue() - accent.blue()) < 12) {
        ++count;
      }
    }
  }
  return count;
}

void expectReviewedSheet(const QImage& sheet, const char* name) {
  test_support::expectMatchesGoldenImage(sheet,
                                         std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "golden" / name);
}

struct PanelFixture {
  ScopedLocalization localization{{[] { return std::optional<std::string>("en"); },
                                   [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                                  std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
  sim::SimulatedHost host;
  TrackpadGestureCursor cursor{TrackpadGestureCursor::live(host.eventSystem())};
  TrackpadFeedbackPanelWindow* window = nullptr;
  TrackpadPlacementPreviewWindows previews{host.displays()};
  TrackpadGestureFeedback feedback{host, cursor,
                                   [this] {
                                     auto w = std::make_unique<TrackpadFeedbackPanelWindow>();
                                     window = w.get();
                                     return w;
                                   },
                                   &previews};

  PanelFixture() {
    trackpadApplication();
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    feedback.pointerLocation = [] { return Point{600, 112}; };
  }
};

trackpadport::TrackpadTarget titleBar() {
  trackpadport::TrackpadTarget t;
  t.region = TrackpadRegion::titlebar;
  t.point = {600, 112};
  t.windowFrame = Rect(200, 100, 800, 600);
  return t;
}

TEST(TrackpadFeedbackPanel, SpaceMoveBadgeRendersAcrossTheTitleBarWithoutActivating) {
  PanelFixture f;
  ASSERT_TRUE(f.feedback.show(MappingAction::systemControl(SystemControlAction::moveWindowRightSpace), titleBar(), {},
                              std::nullopt, true));
  QApplication::processEvents();
  ASSERT_NE(f.window, nullptr);
  EXPECT_TRUE(f.window->isVisible());
  EXPECT_EQ(f.window->geometry(), QRect(564, 99, 72, 52));
  const Qt::WindowFlags flags = f.window->windowFlags();
  for (Qt::WindowType flag : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
                              Qt::WindowTransparentForInput}) {
    EXPECT_TRUE(flags.testFlag(flag)) << int(flag);
  }
  EXPECT_TRUE(f.window->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(overlayWindowLevel(*f.window), OverlayWindowLevel::statusBar);
  ASSERT_NE(f.window->windowHandle(), nullptr);
  EXPECT_TRUE(f.window->windowHandle()->property("_q_showWithoutActivating").toBool());
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(f.host.eventSystem().cursorHideCount(), 1);

  const QImage shot = f.window->grab().toImage();
  saveTrackpadScreenshot(shot, "trackpad-feedback-space-right.png");
  EXPECT_GT(accentPixels(shot), 200);  // the destination plate

  f.feedback.hide();
  QApplication::processEvents();
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_EQ(f.host.eventSystem().cursorShowCount(), 1);
}

TEST(TrackpadFeedbackPanel, SymbolBadgeAndPreviewsRender) {
  PanelFixture f;
  const std::vector<trackpadport::WindowDisplay> displays{{1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 876), "Main"}};
  f.feedback.showMapping(MappingAction::systemControl(SystemControlAction::maximizeWindow), titleBar(), displays, {},
                         true);
  QApplication::processEvents();
  ASSERT_NE(f.window, nullptr);
  const QImage shot = f.window->grab().toImage();
  saveTrackpadScreenshot(shot, "trackpad-feedback-maximize.png");
  EXPECT_EQ(f.window->content().kind, TrackpadBadgeContent::Kind::layoutGlyph);
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 200 && c.red() < 80) ++blue;
    }
  }
  EXPECT_GT(blue, 20);  // the symbol, tinted
  ASSERT_EQ(f.previews.windows().size(), 1u);
  EXPECT_TRUE(f.previews.windows()[0]->isVisible());
  EXPECT_EQ(f.previews.windows()[0]->geometry(), QRect(0, 24, 1440, 876));
  f.feedback.hide();
  EXPECT_FALSE(f.previews.windows()[0]->isVisible());
}

// The plates' shared shadow is blurred by 3 points: it reaches past their edges on every side,
// also above them although it falls one point down.
TEST(TrackpadMoveGlyphs, ThePlatesShadowIsBlurred) {
  const QImage image = trackpadMoveGlyphImage(TrackpadMoveGlyph::display(TrackpadDirection::left), false, 1, 1);
  ASSERT_EQ(image.size(), QSize(88, 38));
  // The plates cover rows 5 to 32 and columns 5 to 82; around them only the shadow draws.
  EXPECT_GT(qAlpha(image.pixel(20, 3)), 0) << "no shadow above the plates";
  EXPECT_GT(qAlpha(image.pixel(3, 20)), 0) << "no shadow beside the plates";
  // Two rows below the plates the shadow is stronger than two rows above them.
  EXPECT_GT(qAlpha(image.pixel(20, 34)), qAlpha(image.pixel(20, 3))) << "the shadow does not fall down";
  EXPECT_LT(qAlpha(image.pixel(20, 34)), 56) << "the shadow is not spread out";
}

// The six move glyphs, light and dark, side by side.
TEST(TrackpadMoveGlyphs, MatchTheReviewedSheet) {
  trackpadApplication();
  const std::vector<TrackpadMoveGlyph> glyphs{
      TrackpadMoveGlyph::leftDesktop(), TrackpadMoveGlyph::rightDesktop(),
      TrackpadMoveGlyph::display(TrackpadDirection::left), TrackpadMoveGlyph::display(TrackpadDirection::right),
      TrackpadMoveGlyph::display(TrackpadDirection::up), TrackpadMoveGlyph::display(TrackpadDirection::down)};
  QImage sheet(6 * 100, 2 * 80, QImage::Format_ARGB32);
  sheet.fill(QColor(128, 128, 128));
  {
    QPainter painter(&sheet);
    for (int dark = 0; dark < 2; ++dark) {
      for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto g = TrackpadMoveGlyphGeometry::of(glyphs[i]);
        drawTrackpadMoveGlyph(painter, QRectF(100.0 * i + 5, 80.0 * dark + 5, g.imageSize.width, g.imageSize.height),
                              glyphs[i], dark == 1);
      }
    }
  }
  expectReviewedSheet(sheet, "trackpad-move-glyphs.png");
  // The picture the badge shows: the glyph's size times the scale, a fresh image each time.
  const auto up = TrackpadMoveGlyph::display(TrackpadDirection::up);
  EXPECT_EQ(trackpadMoveGlyphImage(up, false, 1, 1).size(), QSize(48, 68));
  QImage doubled = trackpadMoveGlyphImage(up, false, 2, 1);
  EXPECT_EQ(doubled.size(), QSize(96, 136));
  EXPECT_EQ(trackpadMoveGlyphImage(up, false, 2, 2).deviceIndependentSize(), QSizeF(96, 136));
  EXPECT_EQ(trackpadMoveGlyphImage(TrackpadMoveGlyph::leftDesktop(), true, 1, 1).size(), QSize(66, 46));
  const QImage again = trackpadMoveGlyphImage(up, false, 2, 1);
  doubled.fill(Qt::red);
  EXPECT_NE(again.pixelColor(48, 68), QColor(Qt::red)) << "changing one picture leaves the next alone";
  EXPECT_GT(accentPixels(again), 200);
}

// The badges with drawn pictures (layout, arrangement, near-maximise, show desktop, three
// windows, snap, centre, the Dock switch available and not) and two with symbols, light and
// dark, as the panel draws them.
TEST(TrackpadFeedbackPanel, DrawnBadgesMatchTheReviewedSheet) {
  PanelFixture f;  // the application and the resources
  using S = SystemControlAction;
  std::vector<TrackpadBadgeContent> contents;
  auto add = [&](auto&& fill) {
    TrackpadFeedbackBadge badge;
    fill(badge);
    contents.push_back(badge.content());
  };
  add([](auto& b) { b.show(MappingAction::windowTiling(WindowLayout::leftHalf), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::windowArrangement(WindowArrangement::quarters), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::nearMaximizeWindow), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::system(SystemAction::showDesktop), TrackpadRegion::anywhere); });
  add([](auto& b) { b.showTriple(TrackpadTripleLayout::columns, "Columns"); });
  add([](auto& b) { b.showSnap(*TrackpadSnapLayout::seed(TrackpadGesture::swipeUpRight)); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::centerWindow), TrackpadRegion::titlebar); });
  add([](auto& b) { b.showDockSwitch(MappingAction::systemControl(S::nextApplicationWindow), true); });
  add([](auto& b) { b.showDockSwitch(MappingAction::systemControl(S::previousApplicationWindow), false); });
  // Symbols tint only their own shape, in the round button and on the plate.
  add([](auto& b) { b.show(MappingAction::noAction(), TrackpadRegion::titlebar); });
  // The window-action visuals; restoring away from the Dock keeps its orange symbol.
  add([](auto& b) { b.show(MappingAction::systemControl(S::closeWindow), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::quitApplication), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::minimizeWindow), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::fullscreenWindow), TrackpadRegion::titlebar); });
  add([](auto& b) { b.show(MappingAction::openApplication("com.example.editor", std::nullopt), TrackpadRegion::dock); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::restoreApplication), TrackpadRegion::dock); });
  add([](auto& b) { b.show(MappingAction::systemControl(S::restoreApplication), TrackpadRegion::anywhere); });
  const QSize cell(84, 70);
  QImage sheet(cell.width() * static_cast<int>(contents.size()), cell.height() * 2, QImage::Format_ARGB32);
  sheet.fill(QColor(128, 128, 128));
  {
    QPainter painter(&sheet);
    for (int dark = 0; dark < 2; ++dark) {
      for (size_t i = 0; i < contents.size(); ++i) {
        TrackpadFeedbackPanelWindow panel;
        panel.setPalette(standardPalette(dark == 1));
        panel.setBadge(contents[i], 1);
        panel.setFrame(Rect(0, 0, cell.width(), cell.height()));
        const QImage shot = panel.grab().toImage();
        painter.drawImage(QPoint(cell.width() * static_cast<int>(i), cell.height() * dark), shot);
      }
    }
  }
  saveTrackpadScreenshot(sheet, "trackpad-badges.png");
  expectReviewedSheet(sheet, "trackpad-badges.png");
}

}  // namespace
}  // namespace corvane::ui
