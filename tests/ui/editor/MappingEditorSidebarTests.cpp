#include <gtest/gtest.h>

#include <filesystem>

#include "app/editor/MappingEditorModel.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "ui/common/Appearance.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "tests/support/UiTestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QMouseEvent>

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
