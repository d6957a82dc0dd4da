#include <gtest/gtest.h>

#include <filesystem>

#include "app/editor/MappingEditorModel.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/common/Appearance.h"
#include "ui/controls/HoverFade.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "tests/support/UiTestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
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
