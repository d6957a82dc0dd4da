#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"

namespace corvane::test_support {
namespace {

QImage greyGoldenSample(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(128, 128, 128));
  return image;
}

// The arithmetic of the measure on small grey images: a window is clipped to a smaller image,
// and on a larger one the worst window is the one over the change.
TEST(GoldenImageDifference, MeasuresTheWorstWindowsMeanChannelDifference) {
  QImage golden(10, 10, QImage::Format_ARGB32);
  golden.fill(QColor(128, 128, 128));
  QImage actual = golden.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(goldenImageDifference(actual, golden).worst, 0.0) << "formats alone make no difference";

  actual.setPixelColor(0, 0, QColor(128 + 20, 128, 128));
  actual.setPixelColor(1, 0, QColor(255, 128, 0));  // 127 + 128
  QImage difference;
  const GoldenDifference clipped = goldenImageDifference(actual, golden, {}, &difference);
  EXPECT_DOUBLE_EQ(clipped.worst, (20 + 255) / (100 * 3.0 * 255.0));
  EXPECT_EQ(clipped.window, QRect(0, 0, 10, 10));
  EXPECT_EQ(difference.size(), golden.size());
  EXPECT_EQ(qRed(difference.pixel(1, 0)), 255);
  EXPECT_EQ(qRed(difference.pixel(5, 5)), 0);

  const QImage wide = greyGoldenSample(100, 60);
  QImage changed = wide;
  QPainter(&changed).fillRect(QRect(70, 30, 4, 4), QColor(255, 128, 128));
  const GoldenDifference local = goldenImageDifference(changed, wide);
  EXPECT_DOUBLE_EQ(local.worst, 16 * 127 / (24 * 24 * 3.0 * 255.0));
  EXPECT_EQ(local.window.size(), QSize(24, 24));
  EXPECT_TRUE(local.window.contains(QRect(70, 30, 4, 4)));

  // Another size never matches.
  EXPECT_FALSE(goldenImageDifference(actual.copy(0, 0, 10, 9), golden).matches({}));
}

// A change to a reviewed picture: the background colour painted over a control (sampled at the
// rectangle's corner, which lies on the control's background), or rendering noise.
void paintOverWithBackground(QImage& image, const QRect& control) {
  const QColor background = image.pixelColor(control.topLeft());
  QPainter(&image).fillRect(control, background);
}

// The image is opaque, so its premultiplied pixels can be nudged channel by channel.
void oneLevelOffInEveryChannel(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int step = (x + y) % 2 ? 1 : -1;
      const auto nudge = [step](int c) { return c + (c + step < 0 || c + step > 255 ? -step : step); };
      line[x] = qRgba(nudge(qRed(line[x])), nudge(qGreen(line[x])), nudge(qBlue(line[x])), qAlpha(line[x]));
    }
  }
}

void invertIsolatedPixels(QImage& image) {
  for (int y = 37; y < image.height(); y += 211) {
    for (int x = 53; x < image.width(); x += 173) {
      const QRgb p = image.pixel(x, y);
      image.setPixel(x, y, qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)));
    }
  }
}

// A faint line or spot drawn on the picture: every channel `levels` darker.
void darken(QImage& image, const QRect& area, int levels) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgba(std::max(0, qRed(p) - levels), std::max(0, qGreen(p) - levels), std::max(0, qBlue(p) - levels),
                      qAlpha(p));
    }
  }
}

struct ReviewedImageChange {
  const char* name;
  std::function<void(QImage&)> change;
  QRect changed;  // where the comparison must find the difference; empty when it must match
};

// The profile page's reviewed sheet: the light appearance on the left, the dark one on the right,
// the chord table with its row icons at the bottom.
TEST(GoldenImageDifference, CatchesOneMissingControlButNotRenderingNoise) {
  const QImage reviewed(QString::fromStdString(
      (std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/profile/golden/profile-page.png").string()));
  ASSERT_EQ(reviewed.size(), QSize(1520, 1900));
  const auto paintOver = [](QRect control) {
    return [control](QImage& image) { paintOverWithBackground(image, control); };
  };
  const std::vector<ReviewedImageChange> cases{
      {"unchanged", [](QImage&) {}, {}},
      {"one level off in every channel", oneLevelOffInEveryChannel, {}},
      {"isolated pixels inverted across the sheet", invertIsolatedPixels, {}},
      {"a chord row's delete icon, light", paintOver({714, 1569, 24, 24}), {714, 1569, 24, 24}},
      {"a chord row's edit icon, dark", paintOver({1452, 1569, 24, 24}), {1452, 1569, 24, 24}},
      {"a chord row's keyboard icon, dark", paintOver({1430, 1569, 24, 24}), {1430, 1569, 24, 24}},
      {"the number on a button's badge", paintOver({40, 50, 24, 24}), {40, 50, 24, 24}},
      {"the live-input icon above the list, light", paintOver({460, 8, 24, 24}), {460, 8, 24, 24}},
      {"the live-input icon above the list, dark", paintOver({1220, 8, 24, 24}), {1220, 8, 24, 24}},
      {"the mouse picture", paintOver({540, 25, 190, 320}), {540, 25, 190, 320}},
      // Too faint for the mean, but runs of visibly changed pixels.
      {"a one-pixel divider of 6 levels across a card", [](QImage& i) { darken(i, {40, 1300, 300, 1}, 6); },
       {40, 1300, 300, 1}},
      {"a 4 x 4 spot of 20 levels", [](QImage& i) { darken(i, {900, 700, 4, 4}, 20); }, {900, 700, 4, 4}},
      {"a spot of 3 levels is noise", [](QImage& i) { darken(i, {900, 700, 12, 12}, 3); }, {}},
  };
  for (const auto& c : cases) {
    QImage actual = reviewed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    c.change(actual);
    const GoldenDifference measured = goldenImageDifference(actual, reviewed);
    if (c.changed.isEmpty()) {
      EXPECT_TRUE(measured.matches({})) << c.name << ": " << describe(measured, {});
    } else {
      EXPECT_FALSE(measured.matches({})) << c.name << ": only " << describe(measured, {});
      EXPECT_TRUE(measured.failingWindow({}).intersects(c.changed))
          << c.name << ": " << describeRect(measured.failingWindow({}));
    }
  }
}

// A mismatch names the window and leaves the actual and the difference image beside the golden.
TEST(GoldenImageDifference, AMismatchReportsItsWindowAndWritesTheImages) {
  if (!qEnvironmentVariableIsEmpty("CORVANE_UPDATE_GOLDEN")) GTEST_SKIP() << "would rewrite its own golden";
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       ("corvane-golden-report-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path golden = folder / "grey.png";
  const QImage reviewed = greyGoldenSample(100, 60);
  ASSERT_TRUE(reviewed.save(QString::fromStdString(golden.string())));
  QImage actual = reviewed;
  QPainter(&actual).fillRect(QRect(40, 20, 24, 24), Qt::white);

  EXPECT_NONFATAL_FAILURE(expectMatchesGoldenImage(actual, golden), "in 24x24 at (40, 20)");
  EXPECT_TRUE(std::filesystem::exists(folder / "grey.actual.png"));
  const QImage difference(QString::fromStdString((folder / "grey.difference.png").string()));
  ASSERT_EQ(difference.size(), reviewed.size());
  EXPECT_EQ(qRed(difference.pixel(50, 30)), 255);
  EXPECT_EQ(difference.pixel(39, 30), qRgb(0, 255, 0)) << "the worst window is outlined";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace corvane::test_support
