#include <gtest/gtest.h>

#include "app/settingscontrols/SystemWindowVisuals.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/controls/SelectionIconMetrics.h"
#include "ui/controls/SystemWindowVisuals.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

namespace corvane::ui {
namespace {

using settings::SystemWindowVisuals::ButtonGlyph;

struct WindowVisuals : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
  titles_test::ResourceLocalization localization;
  Appearance light = appearance(standardPalette(false));
};

TEST_F(WindowVisuals, ButtonImagesAreColouredAndCachedPerState) {
  QImage quit = SystemWindowVisualImages::buttonImage(ButtonGlyph::quit, light, true);
  EXPECT_EQ(quit.size(), QSize(26, 26));
  // The filled red circle with a white cross through its centre.
  QColor middle = quit.pixelColor(13, 13);
  EXPECT_GT(middle.green(), 200);
  QColor edge = quit.pixelColor(6, 13);
  EXPECT_GT(edge.red(), 200);
  EXPECT_LT(edge.green(), 120);

  QImage active = SystemWindowVisualImages::buttonImage(ButtonGlyph::nextWindow, light, true);
  QImage inactive = SystemWindowVisualImages::buttonImage(ButtonGlyph::nextWindow, light, false);
  EXPECT_NE(active, inactive);
  QColor shaft = active.pixelColor(13, 13);
  EXPECT_GT(shaft.blue(), shaft.red() + 100) << "active is blue";
  QColor grey = inactive.pixelColor(13, 13);
  EXPECT_LT(std::abs(grey.red() - grey.blue()), 20) << "inactive is grey";
  EXPECT_EQ(SystemWindowVisualImages::buttonImage(ButtonGlyph::nextWindow, light, true).cacheKey(), active.cacheKey());

  auto restore = MappingAction::systemControl(SystemControlAction::restoreApplication);
  EXPECT_FALSE(SystemWindowVisualImages::actionImage(restore, TrackpadRegion::anywhere, light));
  EXPECT_TRUE(SystemWindowVisualImages::actionImage(restore, TrackpadRegion::dock, light));
  EXPECT_EQ(SystemWindowVisualImages::centerImage(light).size(), QSize(36, 36));
  EXPECT_FALSE(SystemWindowVisualImages::contour(light, 2, 0.2)) << "no corner mask on this platform";
}

TEST_F(WindowVisuals, SymbolTextInlinesInformationAndWarnings) {
  SystemSymbolTextView info("Read this", "info.circle.fill");
  EXPECT_EQ(info.symbolLabel(), nullptr);
  EXPECT_EQ(info.textLabel()->text().toStdString(), "Read this");
  ASSERT_NE(info.findChild<QLabel*>("info.circle"), nullptr) << "the outline symbol in the text's line";
  SystemSymbolTextView warning("Careful", "exclamationmark.triangle");
  EXPECT_EQ(warning.textLabel()->text().toStdString(), "\u26A0 Careful");
  EXPECT_EQ(warning.symbolLabel(), nullptr);
  EXPECT_EQ(warning.findChild<QLabel*>("info.circle"), nullptr);
  // Any other symbol stands beside the text, framed to the icon width, in the icon font's size.
  QFont big;
  big.setPixelSize(20);
  SystemSymbolTextView other("Settings", "globe", 6, 30, big, Qt::AlignTop);
  ASSERT_NE(other.symbolLabel(), nullptr);
  EXPECT_EQ(other.symbolLabel()->width(), 30);
  EXPECT_EQ(other.textLabel()->text().toStdString(), "Settings");
  ASSERT_FALSE(other.symbolLabel()->pixmap().isNull());
  EXPECT_EQ(other.symbolLabel()->pixmap().deviceIndependentSize().toSize(), QSize(20, 20));
  EXPECT_EQ(other.layout()->spacing(), 6);
  EXPECT_EQ(other.layout()->itemAt(0)->alignment(), Qt::AlignTop);
}

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

TEST(SelectionIconMetricsView, InkMiddleAndCachedOpaqueBounds) {
  ui_controls_test::controlsApplication();
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  double x = SelectionIconMetrics::textInkMidY("x", font);
  EXPECT_GT(x, 0);
  EXPECT_LT(x, QFontMetricsF(font).xHeight());
  EXPECT_DOUBLE_EQ(SelectionIconMetrics::textInkMidY("   ", font), QFontMetricsF(font).capHeight() / 2);

  QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.fillRect(QRect(0, 8, 32, 8), Qt::black);
  }
  EXPECT_EQ(SelectionIconMetrics::opaqueBounds(image), QRectF(0, 0, 32, 8));
  EXPECT_EQ(SelectionIconMetrics::opaqueBounds(image), QRectF(0, 0, 32, 8));
}

}  // namespace
}  // namespace corvane::ui
