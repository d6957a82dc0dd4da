#pragma once
// Comparing a drawn image with its reviewed (golden) one. With CORVANE_UPDATE_GOLDEN set the
// golden is rewritten first (look at it before committing). On a mismatch the actual image and a
// difference image (red where they differ, blue added where visibly, the failing window outlined
// in green) are written beside the golden one as "<name>.actual.png" and "<name>.difference.png".
// Images are compared premultiplied; the sheets are opaque, so that is their colour.
//
// The measures are local, over every window the size of a small control: a measure over a whole
// sheet lets a missing button or icon drown in the unchanged rest of it; inside one window it
// cannot, while rendering noise (a level of rounding everywhere, a stray anti-aliased pixel)
// stays far below the limits.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace corvane::test_support {

// Two measures, each over every window the size of a small control, at every position:
// - the mean channel difference: a whole control drawn otherwise, or gone, stands out at once;
// - the number of pixels that differ by a visible step in some channel: a small icon or a
//   one-pixel line of low contrast is a few dozen such pixels, too faint for the mean, while
//   rendering noise is one level everywhere or a stray pixel. The font rendering of the test
//   programs is pinned (tests/support/fonts.conf), so glyph edges give no such pixels.
// Measured on the reviewed images: the same machine redraws them exactly (0); one level off in
// every channel is a mean of 0.004 and no visible pixel, a stray pixel 0.002 and one. Each of
// these, taken out of the drawing, is a mean below the limit (0.001 to 0.0099) but a run of
// visible pixels: a divider of the settings lists or the wheel panel (7 to 9 levels of contrast)
// 24 in a window, a card's 15-pixel chevron 23, the dashboard's 20-pixel More icon 17.
struct GoldenTolerance {
  int window = 24;      // the side of the square window in pixels: about a small control
  double limit = 0.01;  // no window's mean channel difference (0 to 1) may reach it
  int step = 4;         // a pixel differs visibly when some channel differs by this many levels
  int pixels = 8;       // no window may hold this many visibly differing pixels
};

struct GoldenDifference {
  double worst = 0;  // the largest mean channel difference of any window; infinite for another size
  QRect window;      // that window
  int pixels = 0;    // the most visibly differing pixels in any window
  QRect pixelWindow; // that window
  QRect over;        // what the windows at or over either limit span; empty when none is

  bool matches(const GoldenTolerance& tolerance) const {
    return worst < tolerance.limit && pixels < tolerance.pixels;
  }
  // The window that fails most plainly: the one with the most visibly differing pixels when they
  // reach their limit, else the one of the largest mean.
  QRect failingWindow(const GoldenTolerance& tolerance) const {
    return pixels >= tolerance.pixels && worst < tolerance.limit ? pixelWindow : window;
  }
};

// "24x24 at (x, y)", for messages.
inline std::string describeRect(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at (" + std::to_string(r.x()) + ", " +
         std::to_string(r.y()) + ")";
}

// "a mean of 0.012 (limit 0.01) and 30 visibly differing pixels (limit 8)", for messages.
inline std::string describe(const GoldenDifference& d, const GoldenTolerance& tolerance) {
  return "a mean of " + std::to_string(d.worst) + " in " + describeRect(d.window) + " (limit " +
         std::to_string(tolerance.limit) + ") and " + std::to_string(d.pixels) + " visibly differing pixels in " +
         describeRect(d.pixelWindow) + " (limit " + std::to_string(tolerance.pixels) + ")";
}

// Where a mismatch leaves the image drawn now: "<golden stem>.actual.png" beside the reviewed one.
inline std::filesystem::path actualImagePath(const std::filesystem::path& golden) {
  return golden.parent_path() / (golden.stem().string() + ".actual.png");
}

// Compares two images of one size window by window (a window is clipped to a smaller image);
// `difference` gets the picture of it.
inline GoldenDifference goldenImageDifference(const QImage& actual, const QImage& expected,
                                              const GoldenTolerance& tolerance = {}, QImage* difference = nullptr) {
  const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (a.size() != b.size() || a.isNull()) {
    return {std::numeric_limits<double>::infinity(), {}, std::numeric_limits<int>::max(), {}, {}};
  }
  const int w = a.width();
  const int h = a.height();
  if (difference) *difference = QImage(a.size(), QImage::Format_RGB32);
  // Per pixel: the sum of the channel differences and whether one of them is a visible step.
  std::vector<uint16_t> sums(static_cast<size_t>(w) * h);
  std::vector<uint8_t> visible(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    auto* out = difference ? reinterpret_cast<QRgb*>(difference->scanLine(y)) : nullptr;
    for (int x = 0; x < w; ++x) {
      const int dr = std::abs(qRed(p[x]) - qRed(q[x]));
      const int dg = std::abs(qGreen(p[x]) - qGreen(q[x]));
      const int db = std::abs(qBlue(p[x]) - qBlue(q[x]));
      const size_t i = static_cast<size_t>(y) * w + x;
      sums[i] = static_cast<uint16_t>(dr + dg + db);
      visible[i] = std::max({dr, dg, db}) >= tolerance.step ? 1 : 0;
      if (out) out[x] = qRgb(std::min(255, (dr + dg + db) * 4), 0, visible[i] ? 255 : 0);
    }
  }
  const int ww = std::min(std::max(tolerance.window, 1), w);
  const int wh = std::min(std::max(tolerance.window, 1), h);
  const double scale = 1.0 / (static_cast<double>(ww) * wh * 3.0 * 255.0);
  GoldenDifference result;
  result.window = result.pixelWindow = QRect(0, 0, ww, wh);
  // Each column's sums over the window's rows, moved down a row at a time; each window's sums
  // from its columns, moved along the row.
  std::vector<long long> columnSums(w, 0);
  std::vector<int> columnPixels(w, 0);
  const auto addRow = [&](int y, int sign) {
    const size_t row = static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      columnSums[x] += sign * sums[row + x];
      columnPixels[x] += sign * visible[row + x];
    }
  };
  for (int y = 0; y < wh - 1; ++y) addRow(y, 1);
  long long worst = 0;
  for (int y = 0; y + wh <= h; ++y) {
    addRow(y + wh - 1, 1);
    long long sum = 0;
    int pixels = 0;
    for (int x = 0; x < w; ++x) {
      sum += columnSums[x];
      pixels += columnPixels[x];
      if (x >= ww) {
        sum -= columnSums[x - ww];
        pixels -= columnPixels[x - ww];
      }
      if (x + 1 < ww) continue;
      const QRect here(x + 1 - ww, y, ww, wh);
      if (sum > worst) {
        worst = sum;
        result.window = here;
      }
      if (pixels > result.pixels) {
        result.pixels = pixels;
        result.pixelWindow = here;
      }
      if (static_cast<double>(sum) * scale >= tolerance.limit || pixels >= tolerance.pixels) result.over |= here;
    }
    addRow(y, -1);
  }
  result.worst = static_cast<double>(worst) * scale;
  if (difference && !result.matches(tolerance)) {
    QPainter painter(difference);
    painter.setPen(Qt::green);
    painter.drawRect(result.failingWindow(tolerance).adjusted(-1, -1, 0, 0));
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
    actual.save(QString::fromStdString(actualImagePath(golden).string()));
    if (!difference.isNull()) difference.save(QString::fromStdString(beside.string() + ".difference.png"));
  }
  ASSERT_EQ(actual.size(), expected.size()) << name;
  EXPECT_TRUE(same) << name << " differs from the reviewed image: " << describe(measured, tolerance)
                    << "; the differing windows span " << describeRect(measured.over) << "; see "
                    << beside.filename().string() << ".actual.png and .difference.png";
}

}  // namespace corvane::test_support
