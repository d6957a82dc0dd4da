#pragma once
// Comparing a drawn image with its reviewed (golden) one. With CORVANE_UPDATE_GOLDEN set the
// golden is rewritten first (look at it before committing). On a mismatch the actual image and a
// difference image (red where they differ, the worst window outlined in green) are written beside
// the golden one as "<name>.actual.png" and "<name>.difference.png". Images are compared
// premultiplied; the sheets are opaque, so that is their colour.
//
// The measure is local: the mean channel difference over every window the size of a small control,
// at every position. A mean over a whole sheet lets a missing button or icon drown in the unchanged
// rest of it; inside one window it cannot, while rendering noise (a level of rounding everywhere,
// a stray anti-aliased pixel) stays far below the limit.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace corvane::test_support {

// Measured on the reviewed images: the same machine redraws them exactly (0), one level off in
// every channel is 0.004 and a stray pixel 0.002 per window, while a small icon painted over in
// its background colour is 0.012 to 0.017 in the dark appearance and 0.024 to 0.054 in the light.
struct GoldenTolerance {
  int window = 24;      // the side of the square window in pixels: about a small control
  double limit = 0.01;  // no window's mean channel difference (0 to 1) may reach it
};

struct GoldenDifference {
  double worst = 0;  // the largest mean channel difference of any window; infinite for another size
  QRect window;      // that window
  QRect over;        // what the windows at or over the limit span; empty when none is

  bool matches(const GoldenTolerance& tolerance) const { return worst < tolerance.limit; }
};

// "24x24 at (x, y)", for messages.
inline std::string describeRect(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at (" + std::to_string(r.x()) + ", " +
         std::to_string(r.y()) + ")";
}

// Compares two images of one size window by window (a window is clipped to a smaller image);
// `difference` gets the picture of it.
inline GoldenDifference goldenImageDifference(const QImage& actual, const QImage& expected,
                                              const GoldenTolerance& tolerance = {}, QImage* difference = nullptr) {
  const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (a.size() != b.size() || a.isNull()) return {std::numeric_limits<double>::infinity(), {}, {}};
  const int w = a.width();
  const int h = a.height();
  if (difference) *difference = QImage(a.size(), QImage::Format_RGB32);
  // A summed-area table of the per-pixel difference makes every window's sum four look-ups.
  const size_t stride = static_cast<size_t>(w) + 1;
  std::vector<long long> sums(stride * (h + 1), 0);
  for (int y = 0; y < h; ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    auto* out = difference ? reinterpret_cast<QRgb*>(difference->scanLine(y)) : nullptr;
    const long long* above = sums.data() + y * stride;
    long long* here = sums.data() + (y + 1) * stride;
    long long row = 0;
    for (int x = 0; x < w; ++x) {
      const int d = std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) +
                    std::abs(qBlue(p[x]) - qBlue(q[x]));
      row += d;
      here[x + 1] = above[x + 1] + row;
      if (out) out[x] = qRgb(std::min(255, d * 4), 0, 0);
    }
  }
  const int ww = std::min(std::max(tolerance.window, 1), w);
  const int wh = std::min(std::max(tolerance.window, 1), h);
  const double scale = 1.0 / (static_cast<double>(ww) * wh * 3.0 * 255.0);
  GoldenDifference result;
  result.window = QRect(0, 0, ww, wh);
  long long worst = 0;
  for (int y = 0; y + wh <= h; ++y) {
    const long long* top = sums.data() + y * stride;
    const long long* bottom = top + wh * stride;
    for (int x = 0; x + ww <= w; ++x) {
      const long long sum = bottom[x + ww] - bottom[x] - top[x + ww] + top[x];
      if (sum > worst) {
        worst = sum;
        result.window = QRect(x, y, ww, wh);
      }
      if (static_cast<double>(sum) * scale >= tolerance.limit) result.over |= QRect(x, y, ww, wh);
    }
  }
  result.worst = static_cast<double>(worst) * scale;
  if (difference && !result.matches(tolerance)) {
    QPainter painter(difference);
    painter.setPen(Qt::green);
    painter.drawRect(result.window.adjusted(-1, -1, 0, 0));
  }
  return result;
}

inline void expectMatchesGoldenImage(const QImage& actual, const std::filesystem::path& golden,
                                     const GoldenTolerance& tolerance = {}) {
  const std::string name = golden.filename().string();
  if (!qEnvironmentVariableIsEmpty("CORVANE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(actual.save(QString::fromStdString(golden.string()))) << name;
  }
  const QImage expected(QString::fromStdString(golden.string()));
  ASSERT_FALSE(expected.isNull()) << name << ": no reviewed image; run with CORVANE_UPDATE_GOLDEN=1 and look at it";
  QImage difference;
  const GoldenDifference measured = goldenImageDifference(actual, expected, tolerance, &difference);
  const bool same = measured.matches(tolerance);
  const std::filesystem::path beside = golden.parent_path() / golden.stem();
  if (!same) {
    actual.save(QString::fromStdString(beside.string() + ".actual.png"));
    if (!difference.isNull()) difference.save(QString::fromStdString(beside.string() + ".difference.png"));
  }
  ASSERT_EQ(actual.size(), expected.size()) << name;
  EXPECT_TRUE(same) << name << " differs from the reviewed image in the window " << describeRect(measured.window) << " by "
                    << measured.worst << " (limit " << tolerance.limit << "); the differing windows span "
                    << describeRect(measured.over) << "; see " << beside.filename().string() << ".actual.png and .difference.png";
}

}  // namespace corvane::test_support
