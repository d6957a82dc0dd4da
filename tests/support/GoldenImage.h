#pragma once
// Comparing a drawn image with its reviewed (golden) one. With CORVANE_UPDATE_GOLDEN set the
// golden is rewritten first (look at it before committing). On a mismatch the actual image and a
// difference image (red where they differ) are written beside the golden one as
// "<name>.actual.png" and "<name>.difference.png". Images are compared premultiplied; the
// sheets are opaque, so that is their colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace corvane::test_support {

struct GoldenTolerance {
  enum class Measure {
    meanChannelDifference,  // the mean difference over all colour channels, 0 to 1
    differingPixelShare,    // the share of pixels whose summed channel difference exceeds pixelThreshold
  };
  Measure measure = Measure::meanChannelDifference;
  double limit = 0.005;  // the measure must stay below it
  int pixelThreshold = 0;

  static GoldenTolerance meanChannelDifferenceBelow(double limit) { return {Measure::meanChannelDifference, limit, 0}; }
  static GoldenTolerance differingPixelsBelow(double share, int pixelThreshold) {
    return {Measure::differingPixelShare, share, pixelThreshold};
  }
};

// The tolerance's measure for two images of one size; `difference` gets the picture of it.
inline double goldenImageDifference(const QImage& actual, const QImage& expected, const GoldenTolerance& tolerance,
                                    QImage* difference = nullptr) {
  const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (a.size() != b.size() || a.isNull()) return std::numeric_limits<double>::infinity();
  if (difference) *difference = QImage(a.size(), QImage::Format_RGB32);
  double total = 0;
  long long differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      total += d;
      if (d > tolerance.pixelThreshold) ++differing;
      if (difference) difference->setPixel(x, y, qRgb(std::min(255, d * 4), 0, 0));
    }
  }
  const double pixels = static_cast<double>(a.width()) * a.height();
  switch (tolerance.measure) {
    case GoldenTolerance::Measure::meanChannelDifference: return total / (pixels * 3.0 * 255.0);
    case GoldenTolerance::Measure::differingPixelShare: return static_cast<double>(differing) / pixels;
  }
  return std::numeric_limits<double>::infinity();
}

inline void expectMatchesGoldenImage(const QImage& actual, const std::filesystem::path& golden,
                                     const GoldenTolerance& tolerance) {
  const std::string name = golden.filename().string();
  if (!qEnvironmentVariableIsEmpty("CORVANE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(QString::fromStdString(golden.string()))) << name;
  }
  const QImage expected(QString::fromStdString(golden.string()));
  ASSERT_FALSE(expected.isNull()) << name << ": no reviewed image; run with CORVANE_UPDATE_GOLDEN=1 and look at it";
  QImage difference;
  const double measured = goldenImageDifference(actual, expected, tolerance, &difference);
  const bool same = measured < tolerance.limit;
  const std::filesystem::path beside = golden.parent_path() / golden.stem();
  if (!same) {
    actual.save(QString::fromStdString(beside.string() + ".actual.png"));
    if (!difference.isNull()) difference.save(QString::fromStdString(beside.string() + ".difference.png"));
  }
  EXPECT_EQ(actual.size(), expected.size()) << name;
  EXPECT_TRUE(same) << name << " differs from the reviewed image by " << measured << " (limit " << tolerance.limit
                    << "); see " << beside.filename().string() << ".actual.png and .difference.png";
}

}  // namespace corvane::test_support
