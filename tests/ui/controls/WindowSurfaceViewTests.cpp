// The window surface of sheets and panels, the editor's backdrop, the selection surface and the
// typed pop-up button, on the offscreen platform.
#include <gtest/gtest.h>

#include "app/settings/SettingsPalette.h"
#include "app/settings/WindowSurfaces.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/NativeComboBox.h"
#include "ui/controls/WindowSurfaces.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace corvane::ui {
namespace {

using ui_controls_test::Stored;

struct SurfaceViews : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
};

QRgb surfacePixel(QWidget& window, QPoint at) { return window.grab().toImage().pixel(at); }

TEST_F(SurfaceViews, TheSurfaceTreatsItsWindowByAppearance) {
  QDialog sheet;
  sheet.setPalette(controlPalette(false));
  sheet.resize(120, 80);
  auto* surface = new SystemWindowSurfaceView(&sheet);
  pinSubviewToEdges(surface, &sheet);
  auto* label = new QLabel("Content", surface);
  pinSubviewToEdges(label, surface);
  sheet.setAttribute(Qt::WA_DontShowOnScreen);
  sheet.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(surface->geometry(), sheet.rect());
  EXPECT_EQ(surface->darkMaterialView()->geometry(), surface->rect());
  EXPECT_FALSE(surface->darkMaterialView()->isVisible());
  EXPECT_FALSE(sheet.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(surfacePixel(sheet, QPoint(118, 2)), qRgb(255, 255, 255)) << "light: an opaque white window";

  // Dark: the material shows behind the content and the window is translucent.
  sheet.setPalette(controlPalette(true));
  QCoreApplication::processEvents();
  EXPECT_TRUE(surface->darkMaterialView()->isVisible());
  EXPECT_TRUE(sheet.testAttribute(Qt::WA_TranslucentBackground));
  const auto material = settings::underWindowMaterialColour();
  EXPECT_EQ(surfacePixel(sheet, QPoint(118, 2)), qRgb(material.red, material.green, material.blue));
  // The material lies behind what the surface holds.
  EXPECT_LT(surface->children().indexOf(surface->darkMaterialView()), surface->children().indexOf(label));

  // Back to light: opaque again.
  sheet.setPalette(controlPalette(false));
  QCoreApplication::processEvents();
  EXPECT_FALSE(surface->darkMaterialView()->isVisible());
  EXPECT_FALSE(sheet.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_FALSE(sheet.testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_EQ(surfacePixel(sheet, QPoint(118, 2)), qRgb(255, 255, 255));
}

TEST_F(SurfaceViews, ASurfaceOutsideAWindowOnlyShowsItsMaterialUntilItJoinsOne) {
  SystemWindowSurfaceView surface;
  surface.setPalette(controlPalette(true));
  EXPECT_TRUE(surface.darkMaterialView()->isVisibleTo(&surface));
  EXPECT_FALSE(surface.testAttribute(Qt::WA_TranslucentBackground)) << "not in a window: nothing is treated";

  QWidget window;
  window.setPalette(controlPalette(true));
  EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
  surface.setParent(&window);
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
  surface.setParent(nullptr);
}

// An editor embedded in a larger window keeps its backdrop to itself.
TEST_F(SurfaceViews, ASurfaceThatDoesNotFillItsWindowLeavesTheWindowAlone) {
  QWidget window;
  window.setPalette(controlPalette(true));
  window.resize(300, 200);
  auto* editor = new QWidget(&window);
  editor->setGeometry(40, 40, 120, 80);
  auto* backdrop = new UnderWindowMaterialBackdrop(editor);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(backdrop->darkMaterialView()->isVisible());
  EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
  // Grown to fill the window, it is the window's surface.
  editor->setGeometry(window.rect());
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(SurfaceViews, AnExplicitFlagDecidesOverTheWindowsAppearance) {
  QWidget window;
  window.setPalette(controlPalette(false));
  applyWindowAppearance(&window, true);
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
  applyWindowAppearance(&window, std::nullopt);
  EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
  applyWindowAppearance(nullptr, true);  // nothing to treat
}

TEST_F(SurfaceViews, TheBackdropStaysBehindAndCoversItsView) {
  QWidget view;
  view.setPalette(controlPalette(true));
  view.resize(200, 100);
  auto* backdrop = new UnderWindowMaterialBackdrop(&view);
  auto* content = new QLabel("Editor", &view);
  content->setGeometry(10, 10, 80, 20);
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  view.resize(300, 150);
  EXPECT_EQ(backdrop->geometry(), view.rect());
  EXPECT_EQ(view.children().indexOf(backdrop), 0) << "children added later draw over the backdrop";
  EXPECT_TRUE(backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(backdrop->darkMaterialView()->isVisibleTo(backdrop));
}

TEST_F(SurfaceViews, TheSelectionSurfaceIsARoundedFaintLabelFill) {
  const auto palette = SettingsPalette::make(false, {{}, {0, 0, 0, 1}, {}, {}, {}});
  for (bool selected : {false, true}) {
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSettingsSelectionSurface(painter, QRectF(0, 0, 28, 28), palette, selected);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << "the corner is rounded off";
    // Black at 8 % over white.
    EXPECT_NEAR(qRed(image.pixel(14, 14)), selected ? 235 : 255, 1);
  }
}

struct ComboViews : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
  titles_test::ResourceLocalization localization;
};

TEST_F(ComboViews, TheUsersChoiceWritesAndUpdatesNeverDo) {
  Stored<std::string> chosen("b");
  NativeComboBox<std::string> combo;
  const std::vector<settings::NativeComboBoxOption<std::string>> options{
      {"a", "Alpha", std::nullopt, false}, {"b", "Beta", "globe", true}, {"c", "Gamma", std::nullopt, false}};
  combo.update({chosen.binding(), options, "Application"});
  NativeComboBoxWidget* widget = combo.widget();
  widget->setPalette(controlPalette(false));
  widget->resize(160, 24);
  widget->setAttribute(Qt::WA_DontShowOnScreen);
  widget->show();
  EXPECT_EQ(widget->count(), 4);
  EXPECT_TRUE(widget->isSeparatorItem(1));
  EXPECT_EQ(widget->currentIndex(), 2);
  EXPECT_FALSE(widget->itemIcon(2).isNull()) << "the option's symbol";
  EXPECT_TRUE(widget->itemIcon(0).isNull());
  EXPECT_EQ(widget->accessibleName(), "Application");
  EXPECT_EQ(widget->font().pixelSize(), 13);
  EXPECT_EQ(widget->font().weight(), QFont::Medium);
  EXPECT_EQ(*chosen.writes, 0);

  // The arrow keys choose as a person does: one step down from Beta is Gamma.
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_Down);
  EXPECT_EQ(chosen.value(), "c");
  EXPECT_EQ(*chosen.writes, 1);
  // Up from Gamma skips nothing it should not: Beta, then past the separator to Alpha.
  QTest::keyClick(widget, Qt::Key_Up);
  QTest::keyClick(widget, Qt::Key_Up);
  EXPECT_EQ(chosen.value(), "a");
  EXPECT_EQ(*chosen.writes, 3);

  // The owner changes the value: the selection moves, nothing is rebuilt or written.
  const int rebuilds = widget->rebuildCount();
  chosen.value() = "c";
  combo.update({chosen.binding(), options, "Application"});
  EXPECT_EQ(widget->currentIndex(), 3);
  EXPECT_EQ(widget->rebuildCount(), rebuilds);
  EXPECT_EQ(*chosen.writes, 3);

  // A value no option has: nothing selected. No options: disabled.
  chosen.value() = "x";
  combo.update({chosen.binding(), options, "Application"});
  EXPECT_EQ(widget->currentIndex(), -1);
  combo.update({chosen.binding(), {}, "Application"});
  EXPECT_EQ(widget->count(), 0);
  EXPECT_FALSE(widget->isEnabled());
  EXPECT_EQ(*chosen.writes, 3);
  EXPECT_EQ(chosen.value(), "x");
}

TEST_F(ComboViews, ALongTitleIsCutAtItsEnd) {
  Stored<int> chosen(1);
  NativeComboBox<int> combo;
  combo.update({chosen.binding(), {{1, "A rather long application name that cannot fit", std::nullopt, false}}, "App"});
  combo.widget()->resize(120, 24);
  EXPECT_TRUE(combo.widget()->shownTitle().endsWith(QChar(0x2026)));
  combo.widget()->resize(600, 24);
  EXPECT_EQ(combo.widget()->shownTitle(), "A rather long application name that cannot fit");
  EXPECT_LT(combo.widget()->minimumSizeHint().width(), 120);
}

}  // namespace
}  // namespace corvane::ui
