#include <gtest/gtest.h>

#include <filesystem>

#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/common/OverlayWindow.h"
#include "ui/panels/PanelPainting.h"
#include "ui/panels/WindowGlyphImages.h"
#include "ui/panels/WindowLayoutSettingsText.h"
#include "ui/panels/WindowManagementPanel.h"
#include "ui/panels/WindowPlacementPreviewWindow.h"
#include "ui/panels/WindowRadialPanel.h"
#include "tests/ui/panels/PanelsTestApplication.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>
#include <QPainter>
#include <QWindow>

namespace corvane::ui {
namespace {

class PanelViews : public ::testing::Test {
 protected:
  void SetUp() override { panelsApplication(); }
  titles_test::ResourceLocalization localization;

  static std::set<WindowPanelCommand> radialCommands() {
    const auto& c = WindowRadialGeometry::commands();
    return {c.begin(), c.end()};
  }
  static std::set<WindowPanelCommand> gridCommands() {
    std::set<WindowPanelCommand> out;
    for (const auto& cell : WindowManagementGeometry::cells()) out.insert(cell.command);
    return out;
  }
};

void expectPassiveOverlay(QWidget& w, OverlayWindowLevel level) {
  for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
                           Qt::WindowTransparentForInput}) {
    EXPECT_TRUE(w.windowFlags().testFlag(f)) << int(f);
  }
  EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(overlayWindowLevel(w), level);
}

TEST_F(PanelViews, PanelsAreNonActivatingClickThroughOverlaysAtTheirLevels) {
  WindowRadialPanel radial(radialCommands(), std::nullopt, 258);
  expectPassiveOverlay(radial, OverlayWindowLevel::popUpMenu);
  WindowManagementPanel grid(gridCommands(), std::nullopt, 218, false);
  expectPassiveOverlay(grid, OverlayWindowLevel::popUpMenu);
  WindowPlacementPreviewWindow preview;
  expectPassiveOverlay(preview, OverlayWindowLevel::floating);
  EXPECT_EQ(radial.accessibleName().toStdString(), localizedString("windowManagement.title"));
  EXPECT_EQ(preview.accessibleName().toStdString(), localizedString("windowTiling.title"));
}

TEST_F(PanelViews, APreviewGlidesOnItsBezierCurve) {
  // Control points (0.22, 1) and (0.47, 1), solved independently.
  const QEasingCurve curve = WindowPlacementPreviewWindow::glideCurve();
  for (const auto& [linear, eased] : std::vector<std::pair<double, double>>{{0.1, 0.380098}, {0.25, 0.721079}, {0.5, 0.943733}}) {
    EXPECT_NEAR(curve.valueForProgress(linear), eased, 1e-4) << linear;
  }
}

TEST_F(PanelViews, RadialPanelSizesAndSelection) {
  WindowRadialPanel big(radialCommands(), std::nullopt, 516);
  EXPECT_EQ(big.metrics().margin, 40);
  EXPECT_EQ(big.size(), QSize(596, 596));
  EXPECT_EQ(big.radialView()->geometry(), QRect(40, 40, 516, 516));
  EXPECT_NEAR(big.radialView()->rimLineWidth(), 0.675, 1e-9);

  auto available = radialCommands();
  available.erase(WindowRadialGeometry::commands()[4]);
  WindowRadialPanel panel(available, std::nullopt, std::nan(""));
  EXPECT_EQ(panel.size(), QSize(298, 298));
  WindowRadialView* view = panel.radialView();
  EXPECT_EQ(view->accessibilityValue().toStdString(), localizedString("windowManagement.cancel"));
  view->setSelectedCell(4);
  EXPECT_EQ(view->accessibilityValue().toStdString(), view->face().items()[4].title);
  EXPECT_EQ(view->face().highlightedCell(), std::nullopt);
}

// The centre caption fits its 46 points in width as well as in height: a word wider than that
// takes the smaller sizes, then goes on over the next line (an application's name such as
// "Mousepad" is shown whole), and only a title too long for the caption's lines is shortened with
// "…"; nothing is ever cut at the edges.
TEST_F(PanelViews, RadialCenterCaptionFitsItsWidth) {
  const auto& commands = WindowRadialGeometry::commands();
  std::vector<RadialSlotPresentation> items;
  for (const auto& command : commands) items.push_back(RadialSlotPresentation::forCommand(command));
  const std::vector<std::string> titles = {"Maximize",  "Maximieren", "Supercalifragilisticexpialidocious",
                                           "Left Half", "Restore After 3 Seconds", "Mousepad", "Open Mousepad"};
  for (size_t i = 0; i < titles.size(); ++i) items[i].title = titles[i];
  WindowRadialView view(radialCommands(), false, items);
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  for (size_t i = 0; i < titles.size(); ++i) {
    SCOPED_TRACE(titles[i]);
    const auto& caption = view.centerCaption(i);
    const QString text = QString::fromStdString(caption.text);
    // Laid out as the face draws it.
    QTextLayout layout(text, panelFont(probe, caption.fontSize, QFont::Normal));
    QTextOption option(Qt::AlignHCenter);
    switch (caption.wrap) {
      case panels::RadialCaptionWrap::words: option.setWrapMode(QTextOption::WordWrap); break;
      case panels::RadialCaptionWrap::wordsThenAnywhere:
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        break;
      case panels::RadialCaptionWrap::anywhere: option.setWrapMode(QTextOption::WrapAnywhere); break;
    }
    layout.setTextOption(option);
    double height = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(46);
      line.setPosition(QPointF(0, height));
      height += line.height();
      widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    EXPECT_LE(widest, 46.01) << caption.text << " at " << caption.fontSize << " pt";
    EXPECT_LE(height, 30.01) << caption.text;
    EXPECT_LE(height, caption.frame.height + 0.01) << "the frame holds what is drawn";
    // Whole, or a beginning of the title followed by "…".
    if (caption.text != titles[i]) {
      ASSERT_TRUE(text.endsWith(QChar(0x2026))) << caption.text;
      EXPECT_TRUE(QString::fromStdString(titles[i]).startsWith(text.chopped(1))) << caption.text;
      EXPECT_GT(text.size(), 1) << "something of the title is left";
    }
  }
  EXPECT_EQ(view.centerCaption(3).text, "Left Half") << "two short words wrap and stay whole";
  EXPECT_EQ(view.centerCaption(3).wrap, panels::RadialCaptionWrap::words);
  EXPECT_EQ(view.centerCaption(5).text, "Mousepad") << "a name wider than the caption is shown whole";
  EXPECT_EQ(view.centerCaption(6).text, "Open Mousepad") << "an open action's name too";
}

TEST_F(PanelViews, PresentingWithoutAnimationRunsNoEntranceAndDismissUnderReducedMotionHidesAtOnce) {
  bool reduce = true;
  WindowRadialPanel panel(radialCommands(), std::nullopt, 258, [&reduce] { return reduce; });
  panel.present({panel.radialView()}, false);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_FALSE(panel.radialView()->entranceRunning());
  EXPECT_EQ(panel.radialView()->entranceOpacity(panels::RadialEntranceStep::Target::icons), 1);
  panel.dismiss();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(panel.windowOpacity(), 1.0);

  // Under reduced motion the entrance is the wheel's short fade alone, from 0.55.
  panel.radialView()->animateEntrance(true);
  panel.radialView()->showEntranceAt(0);
  EXPECT_DOUBLE_EQ(panel.radialView()->entranceOpacity(panels::RadialEntranceStep::Target::wheel), 0.55);
  EXPECT_EQ(panel.radialView()->entranceOpacity(panels::RadialEntranceStep::Target::rim), 1);
  panel.radialView()->showEntranceAt(1);
  EXPECT_EQ(panel.radialView()->entranceOpacity(panels::RadialEntranceStep::Target::wheel), 1);
}

TEST_F(PanelViews, RadialPanelAcrossDisplaysTitlesAndMovesTheSelection) {
  std::vector<WindowPanelDisplay> displays{{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, ""},
                                           {2, {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, ""}};
  const auto& primary = WindowRadialGeometry::commands();
  const auto& compact = WindowRadialGeometry::compactCommands();
  auto layout = WindowRadialDisplayLayout::make(displays, 2, {3000, 1000},
                                                std::vector<WindowPanelCommand>(primary.begin(), primary.end()),
                                                std::vector<WindowPanelCommand>(compact.begin(), compact.end()), 258);
  ASSERT_TRUE(layout);
  std::set<WindowPanelCommand> all(primary.begin(), primary.end());
  all.insert(compact.begin(), compact.end());
  MultiDisplayWindowRadialPanel panel(*layout, all, std::nullopt, std::nullopt);
  ASSERT_EQ(panel.radialViews().size(), 2u);
  std::string display = localizedString("windowManagement.display");
  EXPECT_EQ(panel.titles()[0].toStdString(), display + " 1");
  EXPECT_EQ(panel.titles()[1].toStdString(), display + " 2");
  EXPECT_TRUE(panel.radialViews()[0]->face().compact());
  EXPECT_FALSE(panel.radialViews()[1]->face().compact());

  const auto& wheels = layout->wheels();
  panel.setSelectedCell(wheels[0].cellRange.lowerBound + 1);
  EXPECT_EQ(panel.radialViews()[0]->face().selectedCell(), 1);
  panel.setSelectedCell(wheels[1].cellRange.lowerBound + 3);
  EXPECT_EQ(panel.radialViews()[0]->face().selectedCell(), std::nullopt);
  EXPECT_EQ(panel.radialViews()[1]->face().selectedCell(), 3);
  panel.setSelectedCell(9999);
  EXPECT_EQ(panel.radialViews()[1]->face().selectedCell(), std::nullopt);
}

TEST_F(PanelViews, GridPanelScalesItsContentAndNamesItsTiles) {
  WindowManagementPanel panel(gridCommands(), std::nullopt, 327, true);
  EXPECT_EQ(panel.size(), QSize(327, 357));
  EXPECT_DOUBLE_EQ(panel.cornerRadius(), 24);
  auto tiles = panel.findChildren<QWidget*>(QString("window-panel-cell-12"));
  ASSERT_EQ(tiles.size(), 1);
  EXPECT_EQ(tiles[0]->accessibleName().toStdString(), panel.model().tiles()[12]->title());
  EXPECT_EQ(tiles[0]->toolTip(), tiles[0]->accessibleName());
}

TEST_F(PanelViews, GlyphImagesAndNavigationCopies) {
  Appearance light = appearance(standardPalette(false));
  auto glyph = WindowLayoutGlyph::image(WindowPanelCommand::layout(WindowLayout::leftHalf), light, 52, 42, 5);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->deviceIndependentSize(), QSizeF(52, 42));
  EXPECT_FALSE(WindowLayoutGlyph::image(WindowPanelCommand::close(), light, 52, 42, 5).has_value());
  // A height that leaves no screen still draws, in the outline style.
  EXPECT_TRUE(WindowLayoutGlyph::image(WindowPanelCommand::fill(), light, 52, 8, 5).has_value());
  auto symbol = WindowLayoutGlyph::symbolImage(WindowPanelCommand::layout(WindowLayout::leftHalf), 21, 15);
  ASSERT_TRUE(symbol);
  EXPECT_LE(symbol->deviceIndependentSize().height(), 13.0 + 1e-9);

  auto left = MappingAction::system(SystemAction::spaceLeft);
  auto first = WindowNavigationGlyph::image(left, 21, 15);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->deviceIndependentSize(), QSizeF(15, 15));
  auto same = WindowNavigationGlyph::image(MappingAction::missionControl(MissionControlAction::moveLeftSpace), 21, 15);
  EXPECT_EQ(*first, *same);
  first->fill(Qt::red);
  EXPECT_NE(*first, *WindowNavigationGlyph::image(left, 21, 15)) << "the cache hands out copies";
  EXPECT_FALSE(WindowNavigationGlyph::image(left, 0, 15).has_value());
  EXPECT_FALSE(WindowNavigationGlyph::image(MappingAction::systemControl(SystemControlAction::nextApplicationWindow), 21,
                                            15)
                   .has_value());
}

TEST_F(PanelViews, LabelWidthsAreWholePointsOfTheLocalizedText) {
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  double width = windowLayoutSettingsLabelWidth("trackpad.options.windowGap", font);
  double exact = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(localizedString("trackpad.options.windowGap")));
  EXPECT_EQ(width, std::ceil(exact));
  EXPECT_GE(width, exact);
}

// Renders the panels and glyphs in both appearances onto one sheet. With CORVANE_UPDATE_GOLDEN
// set the committed sheet is rewritten (look at it before committing).
QImage renderPanelSheet() {
  QImage sheet(900, 760, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  auto place = [&painter](QWidget& widget, QPoint at) { widget.render(&painter, at, QRegion(), QWidget::DrawChildren); };
  const auto& radial = WindowRadialGeometry::commands();
  std::set<WindowPanelCommand> radialAll(radial.begin(), radial.end());
  std::set<WindowPanelCommand> radialSome = radialAll;
  radialSome.erase(radial[5]);
  for (bool dark : {false, true}) {
    WindowRadialPanel panel(dark ? radialSome : radialAll, std::nullopt, 258);
    panel.setPalette(standardPalette(dark));
    panel.radialView()->setSelectedCell(dark ? 9 : 1);
    place(panel, QPoint(dark ? 300 : 0, 0));
  }
  std::set<WindowPanelCommand> grid;
  for (const auto& cell : WindowManagementGeometry::cells()) grid.insert(cell.command);
  for (bool dark : {false, true}) {
    WindowManagementPanel panel(grid, std::nullopt, 218, dark);
    panel.setPalette(standardPalette(dark));
    panel.model().setSelectedCell(dark ? 3 : 0);
    place(panel, QPoint(dark ? 240 : 0, 310));
  }
  WindowRadialView compact(radialAll, true, std::nullopt);
  compact.setPalette(standardPalette(false));
  place(compact, QPoint(620, 20));
  Appearance light = appearance(standardPalette(false));
  Appearance darkLook = appearance(standardPalette(true));
  std::vector<WindowPanelCommand> glyphs{WindowPanelCommand::layout(WindowLayout::leftHalf),
                                         WindowPanelCommand::layout(WindowLayout::center),
                                         WindowPanelCommand::arrange(WindowArrangement::thirdColumns),
                                         WindowPanelCommand::nearMaximize(), WindowPanelCommand::fill()};
  int x = 480;
  for (const auto& command : glyphs) {
    painter.drawImage(QPointF(x, 320), *WindowLayoutGlyph::image(command, light, 52, 42, 5));
    painter.drawImage(QPointF(x, 370), *WindowLayoutGlyph::image(command, darkLook, 52, 42, 5));
    x += 60;
  }
  painter.drawImage(QPointF(480, 420), WindowLayoutGlyph::emptyScreenImage(light, 52, 42, 5));
  x = 480;
  for (const auto& action : {MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace),
                             MappingAction::system(SystemAction::spaceRight),
                             MappingAction::applicationSwitcher(ApplicationSwitcherAction::nextApplication)}) {
    painter.drawImage(QRectF(x, 480, 24, 24), *WindowNavigationGlyph::image(action, 24, 24));
    x += 40;
  }
  return sheet;
}

TEST_F(PanelViews, SheetMatchesTheReviewedOne) {
  const std::filesystem::path golden =
      std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "panels" / "golden" / "panels-sheet.png";
  QImage sheet = renderPanelSheet();
  test_support::expectMatchesGoldenImage(sheet, golden);
}

}  // namespace
}  // namespace corvane::ui
