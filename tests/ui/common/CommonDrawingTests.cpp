#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sim/TemporaryFolder.h"
#include "ui/common/ResourceBundle.h"
#include "ui/common/TintedImage.h"

namespace corvane::ui {
namespace {

TEST(TintedImage, FitsCentredAndTreatsTinySidesAsOnePoint) {
  EXPECT_EQ(fittedImageRect({28, 14}, {14, 14}), QRectF(0, 3.5, 14, 7));
  EXPECT_EQ(fittedImageRect({14, 28}, {14, 14}), QRectF(3.5, 0, 7, 14));
  const QRectF tiny = fittedImageRect({0.5, 2}, {14, 14});  // width counts as 1: scale 7
  EXPECT_DOUBLE_EQ(tiny.height(), 14);
  EXPECT_DOUBLE_EQ(tiny.width(), 3.5);
}

TEST(TintedImage, TintRecoloursOnlyOpaquePixels) {
  QImage glyph(4, 4, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  glyph.setPixelColor(1, 1, QColor(10, 200, 10));
  glyph.setPixelColor(2, 2, QColor(200, 10, 10));
  QImage canvas(4, 4, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    drawTintedImage(painter, glyph, false, QColor(0, 0, 255), {4, 4}, QRectF(0, 0, 4, 4));
  }
  EXPECT_EQ(canvas.pixelColor(1, 1), QColor(0, 0, 255));
  EXPECT_EQ(canvas.pixelColor(2, 2), QColor(0, 0, 255));
  EXPECT_EQ(canvas.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(canvas.pixelColor(3, 1).alpha(), 0);

  QImage own(4, 4, QImage::Format_ARGB32_Premultiplied);
  own.fill(Qt::transparent);
  {
    QPainter painter(&own);
    drawTintedImage(painter, glyph, true, QColor(0, 0, 255), {4, 4}, QRectF(0, 0, 4, 4));
  }
  EXPECT_EQ(own.pixelColor(1, 1), QColor(10, 200, 10));
}

TEST(ResourceBundle, InResourcesFirstThenBesideTheProgram) {
  sim::TemporaryFolder folder;
  const auto root = folder.path();
  const auto resources = root / "Resources";
  const auto app = root / "bin";
  std::filesystem::create_directories(app / kResourceBundleName);
  EXPECT_EQ(resolveResourceBundle(resources, app), app / kResourceBundleName);
  std::filesystem::create_directories(resources / kResourceBundleName);
  EXPECT_EQ(resolveResourceBundle(resources, app), resources / kResourceBundleName);
  EXPECT_EQ(resolveResourceBundle(root / "none", root / "none"), std::filesystem::path());
}

}  // namespace
}  // namespace corvane::ui
