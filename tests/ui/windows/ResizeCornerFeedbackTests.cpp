#include <gtest/gtest.h>

#include <QApplication>
#include <limits>

#include "ui/common/OverlayWindow.h"
#include "ui/windows/ResizeCornerBracket.h"
#include "ui/windows/ResizeCornerFeedbackWindow.h"

namespace corvane::ui {
namespace resize_corner_feedback_tests {

QApplication& windowsApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_windows";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(ResizeCornerBracketTest, TheOverlayGrowsByItsMarginAndTheCornerSitsOnTheWindow) {
  EXPECT_EQ(ResizeCornerBracket::overlayFrame(Rect(100, 50, 400, 300)), Rect(70, 20, 460, 360));
  EXPECT_FALSE(ResizeCornerBracket::overlayFrame(Rect(100, 50, 0, 300)));
  EXPECT_FALSE(ResizeCornerBracket::overlayFrame(Rect(std::numeric_limits<double>::infinity(), 50, 10, 10)));

  const Size overlay{460, 360};
  EXPECT_EQ(ResizeCornerBracket::path(WindowResizeCorner::bottomRight, overlay),
            (ResizeCornerBracket::Path{Point{310, 330}, Point{430, 330}, Point{430, 210}}));
  EXPECT_EQ(ResizeCornerBracket::path(WindowResizeCorner::topLeft, overlay),
            (ResizeCornerBracket::Path{Point{150, 30}, Point{30, 30}, Point{30, 150}}));
}

TEST(ResizeCornerFeedbackWindowTest, ShownOverTheWindowMovedAndHiddenForReuse) {
  windowsApplication();
  ResizeCornerFeedbackWindow bracket;
  bracket.hide();  // before any show: nothing
  EXPECT_FALSE(bracket.isVisible());
  EXPECT_EQ(overlayWindowLevel(bracket), OverlayWindowLevel::statusBar);
  EXPECT_TRUE(bracket.testAttribute(Qt::WA_TransparentForMouseEvents));

  bracket.show(WindowResizeCorner::bottomRight, Rect(100, 50, 400, 300));
  EXPECT_TRUE(bracket.isVisible());
  EXPECT_EQ(bracket.geometry(), QRect(70, 20, 460, 360));
  bracket.update(Rect(100, 50, 500, 400));
  EXPECT_EQ(bracket.geometry(), QRect(70, 20, 560, 460));
  bracket.update(Rect(100, 50, 0, 400));  // unusable: stays
  EXPECT_EQ(bracket.geometry(), QRect(70, 20, 560, 460));
  QImage image(bracket.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  bracket.render(&image);
  EXPECT_GT(qAlpha(image.pixel(530, 430)), 0);  // the corner is drawn
  EXPECT_EQ(qAlpha(image.pixel(280, 230)), 0);  // the middle is not
  bracket.hide();
  EXPECT_FALSE(bracket.isVisible());
}

}  // namespace resize_corner_feedback_tests
}  // namespace corvane::ui
