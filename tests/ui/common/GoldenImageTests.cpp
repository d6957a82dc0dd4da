#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "tests/support/GoldenImage.h"

namespace corvane::test_support {
namespace {

// The two measures the golden-image tests use, on a 10 × 10 grey image with a few changed pixels.
TEST(GoldenImageDifference, MeasuresMeanChannelDifferenceAndDifferingPixels) {
  QImage golden(10, 10, QImage::Format_ARGB32);
  golden.fill(QColor(128, 128, 128));
  QImage actual = golden.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const auto mean = GoldenTolerance::meanChannelDifferenceBelow(0.005);
  const auto differing = GoldenTolerance::differingPixelsBelow(0.01, 48);
  EXPECT_EQ(goldenImageDifference(actual, golden, mean), 0.0) << "formats alone make no difference";

  actual.setPixelColor(0, 0, QColor(128 + 20, 128, 128));  // faint: under the pixel threshold
  actual.setPixelColor(1, 0, QColor(255, 128, 0));         // clear: 127 + 128
  QImage difference;
  EXPECT_DOUBLE_EQ(goldenImageDifference(actual, golden, mean, &difference), (20 + 255) / (100 * 3.0 * 255.0));
  EXPECT_DOUBLE_EQ(goldenImageDifference(actual, golden, differing), 0.01);
  EXPECT_EQ(difference.size(), golden.size());
  EXPECT_EQ(qRed(difference.pixel(1, 0)), 255);
  EXPECT_EQ(qRed(difference.pixel(5, 5)), 0);

  // Another size never matches.
  EXPECT_FALSE(goldenImageDifference(actual.copy(0, 0, 10, 9), golden, mean) < 1.0);
}

}  // namespace
}  // namespace corvane::test_support
