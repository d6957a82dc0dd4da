#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/editor/EditorOptionRows.h"
#include "app/editor/MappingEditorFrame.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "tests/ui/common/ScopedAppearance.h"
#include "ui/common/Appearance.h"
#include "ui/controls/HoverFade.h"
#include "ui/editor/EditorOptionViews.h"
#include "ui/editor/SummaryIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

// The mapping editor's option rows and tiles, which no page places yet: their sizes, fonts,
// hover fades and shadows are seen here.

namespace corvane::ui {
namespace {

class EditorOptionViews : public ::testing::Test {
 protected:
  void SetUp() override { test_ui::uiTestApplication("tests_ui_editor", true); }
  titles_test::ResourceLocalization localization;
};

// The descendants of one class; by their dynamic type, since not every class here has its own
// meta-object (which `findChildren` matches by).
template <class T>
std::vector<T*> descendants(QObject& parent) {
  std::vector<T*> found;
  for (QObject* child : parent.findChildren<QObject*>()) {
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  }
  return found;
}

// Runs every hover fade under `widget` to its end, as it stands once the pointer has rested.
void settleFades(QWidget& widget) {
  for (HoverFade* fade : descendants<HoverFade>(widget)) {
    fade->animation()->setCurrentTime(fade->animation()->duration());
  }
}

void hover(QWidget& widget, bool inside) {
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&widget, inside ? static_cast<QEvent*>(&enter) : &leave);
}

QImage drawn(QWidget& widget) {
  widget.ensurePolished();
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(widget.palette().color(QPalette::Window));
  widget.render(&image);
  return image;
}

// The columns from the first to the last that hold ink (differ from the top-left pixel).
int inkWidth(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int first = image.width();
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == background) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return last < first ? 0 : last - first + 1;
}

// `text` drawn by the application's font at a whole pixel size.
int inkWidthAt(const QString& text, int pixels, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  QImage image(static_cast<int>(QFontMetricsF(font).horizontalAdvance(text)) + 20, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRectF(10, 0, image.width() - 20, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
  painter.end();
  return inkWidth(image);
}

// Drawn between the whole sizes around it: wider than at `below` pixels, narrower than at one more.
void expectDrawnBetween(int drawn, const QString& text, int below, QFont::Weight weight) {
  SCOPED_TRACE(text.toStdString());
  EXPECT_GT(drawn, inkWidthAt(text, below, weight));
  EXPECT_LT(drawn, inkWidthAt(text, below + 1, weight));
}

// Title and buttons in 10.5 points, the hint in 9.5: each text is drawn between the whole pixel
// sizes around its size.
TEST_F(EditorOptionViews, TheRestorePolicyRowUsesItsHalfPointSizes) {
  const test_ui::ScopedAppearance appearance(false);
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  std::unique_ptr<QWidget> row(makeZoomRestorePolicyRow(model, {}));
  row->setFixedWidth(800);
  row->adjustSize();
  const auto labels = descendants<HalfStepLabel>(*row);
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->style().pixels(), 10.5);
  EXPECT_EQ(labels[1]->style().pixels(), 9.5);
  expectDrawnBetween(inkWidth(drawn(*labels[0])), labels[0]->text(), 10, QFont::DemiBold);
  expectDrawnBetween(inkWidth(drawn(*labels[1])), labels[1]->text(), 9, QFont::Normal);
  const auto buttons = row->findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 4);
  QAbstractButton* button = buttons[0];
  // The button's text alone: its background painted over by the row's colour is left out by
  // cutting the image to the text's band in the middle.
  const QImage image = drawn(*button).copy(6, 7, button->width() - 12, 14);
  expectDrawnBetween(inkWidth(image), button->text(), 10, QFont::Medium);
}

// A tile, a switch row and a restore-policy button fade their hover in and out (ease-out over
// 0.12 s): half way the colours lie between the two states; a selected tile keeps its colours.
TEST_F(EditorOptionViews, HoverFadesInAndOut) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  model.edit([](editor::MappingEditorDraft& d) { d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::manual; });
  std::unique_ptr<QWidget> restore(makeZoomRestorePolicyRow(model, {}));
  restore->setFixedWidth(400);
  restore->adjustSize();
  OptionTile tile("play", std::nullopt, false, "Play", false);
  tile.resize(150, 46);
  ToggleLine line("Return after the click", false);
  line.resize(240, 30);
  QAbstractButton* policy = restore->findChildren<QAbstractButton*>().at(1);
  struct Case {
    const char* name;
    QWidget* hovered;
    QWidget* drawn;
  };
  for (const Case& c : {Case{"tile", &tile, &tile}, Case{"switch row", &line, &line}, Case{"restore button", policy, restore.get()}}) {
    SCOPED_TRACE(c.name);
    const auto fades = descendants<HoverFade>(*c.hovered);
    ASSERT_EQ(fades.size(), 1u);
    HoverFade* fade = fades[0];
    EXPECT_EQ(fade->animation()->duration(), 120);
    EXPECT_EQ(fade->animation()->easingCurve().type(), QEasingCurve::OutCubic);
    const QImage plain = drawn(*c.drawn);
    hover(*c.hovered, true);
    EXPECT_EQ(drawn(*c.drawn), plain) << "the fade starts where it was";
    fade->animation()->setCurrentTime(60);
    const QImage half = drawn(*c.drawn);
    settleFades(*c.drawn);
    const QImage full = drawn(*c.drawn);
    EXPECT_NE(half, plain);
    EXPECT_NE(half, full);
    hover(*c.hovered, false);
    settleFades(*c.drawn);
    EXPECT_EQ(drawn(*c.drawn), plain);
  }
  tile.setSelected(true);
  const QImage selected = drawn(tile);
  hover(tile, true);
  settleFades(tile);
  EXPECT_EQ(drawn(tile), selected) << "selected beats hovered";
}

// What no state marks is drawn in the secondary label colour at the option's opacities: a tile's
// fill at 0.055, and an unchecked box's outline at 0.28 in a switch row and at 0.35 in a tile,
// each the secondary colour's own alpha times that, light and dark.
TEST_F(EditorOptionViews, UnmarkedOptionsUseTheSecondaryColourAtTheirOpacities) {
  const auto over = [](const QColor& under, const QColor& colour, double alpha) {
    const auto mix = [alpha](double a, double b) { return int(std::lround(255 * (a * (1 - alpha) + b * alpha))); };
    return QColor(mix(under.redF(), colour.redF()), mix(under.greenF(), colour.greenF()), mix(under.blueF(), colour.blueF()));
  };
  const auto expectNear = [](const QColor& seen, const QColor& expected) {
    EXPECT_NEAR(seen.red(), expected.red(), 2) << seen.name().toStdString() << " for " << expected.name().toStdString();
    EXPECT_NEAR(seen.green(), expected.green(), 2);
    EXPECT_NEAR(seen.blue(), expected.blue(), 2);
  };
  // Four pixels a point, so the 1-point outline covers whole pixels.
  const auto drawnLarge = [](QWidget& widget) {
    widget.ensurePolished();
    QImage image(widget.size() * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image;
  };
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const test_ui::ScopedAppearance scoped(dark);
    OptionTile tile("play", std::nullopt, false, "Play", false);
    tile.resize(150, 46);
    const QPalette palette = tile.palette();
    const QColor secondary = appearance(palette).secondaryLabel;
    const double alpha = secondary.alphaF();
    const QImage tileImage = drawn(tile);
    expectNear(tileImage.pixelColor(tile.width() - 4, tile.height() / 2),
               over(palette.color(QPalette::Window), secondary, alpha * 0.055));

    ToggleLine line("Move instantly", false);
    line.resize(240, 30);
    const auto m = editor::toggleLineMetrics(false);
    // The box's left edge, inside the box: the outline over the control background.
    const QImage lineImage = drawnLarge(line);
    expectNear(lineImage.pixelColor(4 * m.padding, 4 * 15), over(palette.color(QPalette::Base), secondary, alpha * 0.28));
    const auto t = editor::optionTileMetrics(false);
    const QImage largeTile = drawnLarge(tile);
    expectNear(largeTile.pixelColor(4 * t.padding, 4 * 23), over(palette.color(QPalette::Base), secondary, alpha * 0.35));
  }
}

// The switch row's check box casts a soft shadow one point down in the label colour, stronger
// when on; none spreads above it.
TEST_F(EditorOptionViews, TheSwitchRowsCheckBoxCastsAShadow) {
  const test_ui::ScopedAppearance appearance(false);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    ToggleLine line("Move instantly", false);
    line.resize(240, 30);
    line.setChecked(on);
    const QImage image = drawn(line);
    const auto m = editor::toggleLineMetrics(false);
    const int x = m.padding + m.checkbox / 2;
    const int bottom = (30 + m.checkbox) / 2;  // the first row under the box
    const int top = (30 - m.checkbox) / 2 - 2;  // above it
    const int background = qGray(image.pixel(x, 1));
    const int under = qGray(image.pixel(x, bottom));
    EXPECT_LE(under, background - (on ? 4 : 2)) << "under " << under << " background " << background;
    EXPECT_LT(background - qGray(image.pixel(x, top)), background - under) << "the shadow falls down";
  }
}

// Every option row light and dark, with hovered states, on one sheet; the switch rows' check
// boxes also at four times their size, so their shadows show.
QImage renderOptionSheet() {
  constexpr int kColumn = 420;
  std::vector<std::vector<QImage>> columns(2);
  for (bool dark : {false, true}) {
    const test_ui::ScopedAppearance appearance(dark);
    auto place = [&](QWidget& w) {
      w.setAutoFillBackground(true);
      w.adjustSize();
      settleFades(w);
      columns[dark ? 1 : 0].push_back(drawn(w));
    };
    // The option rows, each drawn with its choice made: mute, ten seconds, the Dock with a
    // return after the click.
    editor::MappingEditorModel optionModel(editor::MappingEditorInputs{}, {});
    optionModel.edit([](editor::MappingEditorDraft& d) {
      d.musicAction = MusicControlAction::mute;
      d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds10;
      d.cursorSnappingAction.target = CursorSnappingAction::Target::dock;
      d.cursorSnappingAction.returnAfterClick = true;
    });
    std::unique_ptr<QWidget> grid(makeMediaOptionGrid(optionModel, 3, {}));
    grid->setFixedWidth(400);
    place(*grid);
    std::unique_ptr<QWidget> restore(makeZoomRestorePolicyRow(optionModel, {}));
    restore->setFixedWidth(400);
    place(*restore);
    std::unique_ptr<QWidget> snapping(makeCursorSnappingOptions(optionModel, {}));
    place(*snapping);

    // Tiles and summary icons: compact and selected, an image in its own colours with a title
    // of two lines; the symbol, a template image in the tint, an image in its own colours.
    QImage templateImage(24, 24, QImage::Format_ARGB32_Premultiplied);
    templateImage.fill(Qt::transparent);
    {
      QPainter p(&templateImage);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(Qt::black);
      p.drawEllipse(4, 4, 16, 16);
    }
    QImage colourImage(24, 24, QImage::Format_ARGB32_Premultiplied);
    colourImage.fill(QColor(230, 40, 40));
    {
      QPainter p(&colourImage);
      p.fillRect(0, 12, 24, 12, QColor(40, 160, 60));
    }
    QWidget tiles;
    tiles.setFixedSize(400, 60);
    OptionTile compact("speaker.slash", std::nullopt, false, "Compact", true, &tiles);
    compact.setGeometry(0, 0, 110, 32);
    compact.setSelected(true);
    OptionTile pictured("app", colourImage, false, "A title long enough for two lines", false, &tiles);
    pictured.setGeometry(118, 0, 150, pictured.heightForWidth(150));
    const QColor tint = standardPalette(dark).color(QPalette::Highlight);
    SummaryIcon symbolIcon(&tiles);
    symbolIcon.setContent("keyboard", std::nullopt, tint);
    symbolIcon.move(280, 4);
    SummaryIcon templateIcon(&tiles);
    templateIcon.setContent("app", SummaryPicture{templateImage, true}, tint);
    templateIcon.move(316, 4);
    SummaryIcon colourIcon(&tiles);
    colourIcon.setContent("app", SummaryPicture{colourImage, false}, tint);
    colourIcon.move(352, 4);
    place(tiles);

    // Hovered: a tile of the grid, a restore-policy button and a switch row.
    editor::MappingEditorModel hoverModel(editor::MappingEditorInputs{}, {});
    hoverModel.edit([](editor::MappingEditorDraft& d) { d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::manual; });
    std::unique_ptr<QWidget> hoverGrid(makeMediaOptionGrid(hoverModel, 3, {}));
    hoverGrid->setFixedWidth(400);
    hoverGrid->adjustSize();
    hover(*descendants<OptionTile>(*hoverGrid).at(1), true);
    place(*hoverGrid);
    std::unique_ptr<QWidget> hoverRestore(makeZoomRestorePolicyRow(hoverModel, {}));
    hoverRestore->setFixedWidth(400);
    hoverRestore->adjustSize();
    hover(*hoverRestore->findChildren<QAbstractButton*>().at(0), true);
    place(*hoverRestore);
    QWidget switches;
    switches.setFixedSize(400, 136);
    ToggleLine off("Off", false, &switches);
    off.setGeometry(0, 0, 120, 30);
    ToggleLine onLine("On", false, &switches);
    onLine.setGeometry(130, 0, 120, 30);
    onLine.setChecked(true);
    ToggleLine hovered("Hovered", true, &switches);
    hovered.setGeometry(260, 0, 120, 26);
    hover(hovered, true);
    place(switches);
    {
      // The two check boxes at four times their size.
      QImage& image = columns[dark ? 1 : 0].back();
      QPainter painter(&image);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      const QImage offBox = drawn(off).copy(0, 0, 32, 30);
      const QImage onBox = drawn(onLine).copy(0, 0, 32, 30);
      painter.drawImage(QRectF(0, 34, 128, 100), offBox);
      painter.drawImage(QRectF(140, 34, 128, 100), onBox);
    }
  }
  int height = 0;
  for (const auto& column : columns) {
    int h = 0;
    for (const auto& image : column) h += image.height() + 12;
    height = std::max(height, h);
  }
  QImage sheet(2 * kColumn, height, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  QPainter painter(&sheet);
  for (size_t c = 0; c < columns.size(); ++c) {
    int y = 0;
    for (const auto& image : columns[c]) {
      painter.drawImage(static_cast<int>(c) * kColumn + 6, y + 6, image);
      y += image.height() + 12;
    }
  }
  return sheet;
}

TEST_F(EditorOptionViews, MatchTheReviewedImage) {
  test_support::expectMatchesGoldenImage(
      renderOptionSheet(), std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/editor/golden/editor-option-rows.png");
}

}  // namespace
}  // namespace corvane::ui
