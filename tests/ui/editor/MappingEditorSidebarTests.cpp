#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/editor/MappingEditorModel.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/common/Appearance.h"
#include "ui/controls/HoverFade.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "ui/titles/SymbolImages.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/UiTestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace corvane::ui {
namespace {

QApplication& editorViewsApplication() { return test_ui::uiTestApplication("tests_ui_editor", true); }

void clickAt(QWidget& widget, QPoint point) {
  const QPointF global = widget.mapToGlobal(QPointF(point));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

class MappingEditorViews : public ::testing::Test {
 protected:
  void SetUp() override { editorViewsApplication(); }
  titles_test::ResourceLocalization localization;
};

TEST_F(MappingEditorViews, SidebarClicksChooseKinds) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  int changes = 0;
  MappingEditorSidebar sidebar(model, [&] { ++changes; });
  EXPECT_EQ(sidebar.size(), QSize(188, 398));
  const QRect scroll = sidebar.rowRect(editor::ActionKind::scroll);
  ASSERT_FALSE(scroll.isEmpty());
  EXPECT_TRUE(sidebar.rect().contains(sidebar.rowRect(editor::ActionKind::actionLoop)));
  clickAt(sidebar, scroll.center());
  EXPECT_EQ(model.draft().kind, editor::ActionKind::scroll);
  EXPECT_EQ(changes, 1);
  clickAt(sidebar, QPoint(90, 2));  // above the list
  EXPECT_EQ(changes, 1);
}

// The child form (adding an action to a loop) centres its list between the 48-point back button
// and the 48-point clear space at the bottom.
TEST_F(MappingEditorViews, TheChildListStandsBetweenTheBackButtonAndTheBottomSpace) {
  editor::MappingEditorInputs in;
  MouseMapping m;
  m.trigger = MouseTrigger(4, ModifierSet{});
  m.action = MappingAction::actionLoop(
      ActionLoopSpec(std::vector<MappingAction>{MappingAction::systemControl(SystemControlAction::launchpad)}));
  in.original = m;
  editor::MappingEditorModel model(std::move(in), {});
  model.beginAddingLoopAction();
  ASSERT_EQ(model.layout(), editor::MappingEditorLayout::actionLoopChild);
  MappingEditorSidebar sidebar(model, {});
  int top = MappingEditorSidebar::kHeight;
  int bottom = 0;
  for (const auto& group : editor::MappingEditorModel::actionLoopChildGroups()) {
    for (auto kind : group.items) {
      const QRect row = sidebar.rowRect(kind);
      ASSERT_FALSE(row.isEmpty());
      top = std::min(top, row.top());
      bottom = std::max(bottom, row.bottom() + 1);
    }
  }
  EXPECT_EQ(sidebar.backRect(), QRect(0, 0, 188, 48));
  const int above = top - 48;
  const int below = (MappingEditorSidebar::kHeight - 48) - bottom;
  EXPECT_GE(above, 0);
  EXPECT_LE(std::abs(above - below), 1) << "above " << above << ", below " << below;
}

// Under the pointer a kind row's tint eases in over 0.12 s (accent at 8 % at its end), and out
// again when the pointer leaves.
TEST_F(MappingEditorViews, AKindRowsHoverTintEasesInAndOut) {
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  MappingEditorSidebar sidebar(model, {});
  sidebar.setPalette(standardPalette(false));
  sidebar.setAutoFillBackground(true);
  const QRect row = sidebar.rowRect(editor::ActionKind::open);
  ASSERT_FALSE(row.isEmpty());
  // The pill's colour near its trailing end, where no title is drawn.
  auto shown = [&] {
    QImage image(sidebar.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    sidebar.render(&image);
    return image.pixelColor(row.right() - 20, row.center().y());
  };
  const QColor resting = shown();
  const QColor accent = sidebar.palette().color(QPalette::Highlight);
  auto blend = [&](int a, int b) { return static_cast<int>(std::lround(a * 0.08 + b * 0.92)); };
  const QColor tinted(blend(accent.red(), resting.red()), blend(accent.green(), resting.green()),
                      blend(accent.blue(), resting.blue()));
  ASSERT_GT(std::abs(tinted.red() - resting.red()) + std::abs(tinted.green() - resting.green()) +
                std::abs(tinted.blue() - resting.blue()),
            6);
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
  };
  const QPointF at = row.center();
  QMouseEvent move(QEvent::MouseMove, at, sidebar.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&sidebar, &move);
  ASSERT_EQ(model.hoveredActionKind(), std::optional(editor::ActionKind::open));
  EXPECT_TRUE(near(shown(), resting)) << "the tint jumps instead of easing in";
  QVariantAnimation* fade = sidebar.kindHoverFade(editor::ActionKind::open)->animation();
  EXPECT_EQ(fade->duration(), 120);
  fade->setCurrentTime(fade->duration());
  EXPECT_TRUE(near(shown(), tinted)) << shown().name().toStdString() << " for " << tinted.name().toStdString();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&sidebar, &leave);
  EXPECT_TRUE(near(shown(), tinted)) << "the tint jumps instead of easing out";
  fade->setCurrentTime(fade->duration());
  EXPECT_TRUE(near(shown(), resting));
}

// A kind's sidebar picture: the resources' own drawing for the kinds that have one, drawn as a
// template in the icon's colour; the symbol for the others, and for a kind whose file is missing.
TEST_F(MappingEditorViews, SidebarKindsShowTheirPicturesElseTheirSymbols) {
  using editor::ActionKind;
  const std::map<ActionKind, std::string> pictures{
      {ActionKind::click, "ActionSidebarClick"},
      {ActionKind::scroll, "ActionSidebarScroll"},
      {ActionKind::shortcut, "ActionSidebarShortcut"},
      {ActionKind::appShortcut, "ActionSidebarAppActions"},
      {ActionKind::windowManagement, "ActionSidebarWindowManagement"},
      {ActionKind::systemControl, "ActionSidebarSystemControl"},
      {ActionKind::open, "ActionSidebarOpen"},
      {ActionKind::noAction, "ActionSidebarNoAction"}};
  for (auto kind : editor::kAllActionKinds) {
    const auto name = editor::actionKindSidebarImageName(kind);
    const auto expected = pictures.find(kind);
    EXPECT_EQ(name.has_value(), expected != pictures.end()) << editor::actionKindRawValue(kind);
    if (name && expected != pictures.end()) EXPECT_EQ(*name, expected->second);
  }
  const auto& images = actionKindSidebarImages();
  EXPECT_EQ(images.size(), pictures.size());
  for (const auto& [kind, name] : pictures) EXPECT_TRUE(images.count(kind)) << name;

  // What the sidebar draws in a kind row's 16-point icon frame, as coverage of the icon colour
  // (51, 51, 51) over the light sidebar's grey (230, 230, 230).
  editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
  model.selectActionKind(ActionKind::gesture);
  MappingEditorSidebar sidebar(model, {});
  sidebar.setPalette(standardPalette(false));
  sidebar.setAutoFillBackground(true);
  QImage shown(sidebar.size(), QImage::Format_ARGB32_Premultiplied);
  shown.setDevicePixelRatio(1);
  sidebar.render(&shown);
  auto drawnIcon = [&](ActionKind kind) {
    const QRect row = sidebar.rowRect(kind);
    std::vector<double> coverage;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QColor pixel = shown.pixelColor(row.left() + 18 + x, row.top() + 7 + y);
        coverage.push_back(std::clamp((230.0 - pixel.red()) / (230.0 - 51.0), 0.0, 1.0));
      }
    }
    return coverage;
  };
  auto renderedCoverage = [](const QImage& image) {
    const QImage small = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    std::vector<double> coverage;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) coverage.push_back(qAlpha(small.pixel(x, y)) / 255.0);
    }
    return coverage;
  };
  auto difference = [](const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
  };
  auto symbolCoverage = [&](ActionKind kind) {
    return renderedCoverage(*tintedSymbolImage(editor::actionKindSymbolName(kind), QSize(32, 32), Qt::black));
  };
  auto resourceCoverage = [&](const std::string& name) {
    QSvgRenderer renderer(QString::fromStdString((std::filesystem::path(CORVANE_SOURCE_DIR) / "resources" /
                                                  (name + ".svg")).string()));
    EXPECT_TRUE(renderer.isValid()) << name;
    QImage drawing(32, 32, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, 32, 32));
    painter.end();
    return renderedCoverage(drawing);
  };
  int rows = 0;
  for (const auto& [kind, name] : pictures) {
    if (sidebar.rowRect(kind).isEmpty()) continue;  // a kind the sidebar does not list
    SCOPED_TRACE(name);
    ++rows;
    const auto drawn = drawnIcon(kind);
    EXPECT_LT(difference(drawn, resourceCoverage(name)), 0.03);
    EXPECT_GT(difference(drawn, symbolCoverage(kind)), 0.05) << "the kind's symbol is drawn instead";
  }
  EXPECT_EQ(rows, 6);
  EXPECT_LT(difference(drawnIcon(ActionKind::actionLoop), symbolCoverage(ActionKind::actionLoop)), 0.03);

  // Without the scroll picture among the resources, scroll falls back to its symbol; the other
  // kinds keep theirs.
  sim::TemporaryFolder folder;
  std::filesystem::copy(std::filesystem::path(CORVANE_SOURCE_DIR) / "resources", folder.path(),
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(std::filesystem::remove(folder.path() / "ActionSidebarScroll.svg"));
  ScopedLocalization without(titles_test::languageSource("en"), folder.path());
  const auto partial = makeActionKindSidebarImages();
  EXPECT_FALSE(partial.count(ActionKind::scroll));
  EXPECT_EQ(partial.size(), pictures.size() - 1);
  const QImage fallback = *actionKindIconImage(ActionKind::scroll, QSize(32, 32), Qt::black, partial);
  EXPECT_EQ(fallback, *tintedSymbolImage("arrow.up.and.down.and.arrow.left.and.right", QSize(32, 32), Qt::black));
  EXPECT_NE(*actionKindIconImage(ActionKind::scroll, QSize(32, 32), Qt::black, images), fallback);
}

QImage renderSidebarSheet() {
  QImage sheet(2 * MappingEditorSidebar::kWidth + 10, MappingEditorSidebar::kHeight, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int x = 0;
  for (bool dark : {false, true}) {
    editor::MappingEditorModel model(editor::MappingEditorInputs{}, {});
    model.selectActionKind(editor::ActionKind::systemControl);
    model.updateHoveredActionKind(true, editor::ActionKind::open);
    MappingEditorSidebar sidebar(model, {});
    sidebar.setPalette(standardPalette(dark));
    sidebar.setAutoFillBackground(true);
    QImage image(sidebar.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    sidebar.render(&image);
    painter.drawImage(x, 0, image);
    x += MappingEditorSidebar::kWidth + 10;
  }
  return sheet;
}

TEST_F(MappingEditorViews, SidebarMatchesTheReviewedImage) {
  const std::filesystem::path golden =
      std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "editor" / "golden" / "mapping-editor-sidebar.png";
  const QImage sheet = renderSidebarSheet();
  test_support::expectMatchesGoldenImage(sheet, golden);
}

}  // namespace
}  // namespace corvane::ui
