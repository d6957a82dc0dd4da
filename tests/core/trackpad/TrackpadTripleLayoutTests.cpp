#include <gtest/gtest.h>

#include <limits>

#include "core/vocabulary/TrackpadTripleLayout.h"

namespace corvane {
namespace {

std::vector<double> lengths(const std::vector<Rect>& frames, TrackpadTripleLayout layout) {
  std::vector<double> out;
  for (const Rect& r : frames) out.push_back(layout == TrackpadTripleLayout::columns ? r.width : r.height);
  return out;
}

TEST(TrackpadTripleLayout, RawValuesAndKeys) {
  EXPECT_EQ(enumFromRaw<TrackpadTripleLayout>("rows"), TrackpadTripleLayout::rows);
  EXPECT_EQ(enumFromRaw<TrackpadTripleLayout>("Rows"), std::nullopt);
  EXPECT_EQ(titleKey(TrackpadTripleLayout::columns), "trackpad.layouts.columns");
  EXPECT_EQ(symbol(TrackpadTripleLayout::rows), "rectangle.grid.1x3");
  EXPECT_EQ(symbol(TrackpadDirection::left), "arrow.left");
  EXPECT_EQ(enumFromRaw<TrackpadDirection>("down"), TrackpadDirection::down);
  EXPECT_EQ(decodeJson<TrackpadTripleLayout>(Json("columns")), TrackpadTripleLayout::columns);
  EXPECT_THROW(decodeJson<TrackpadTripleLayout>(Json("grid")), DecodingError);
}

TEST(TrackpadTripleLayout, EvenColumnsUseRoundedBoundaries) {
  Rect area(10, 20, 1000, 500);
  auto f = frames(TrackpadTripleLayout::columns, area);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], Rect(10, 20, 333, 500));
  EXPECT_EQ(f[1], Rect(343, 20, 334, 500));
  EXPECT_EQ(f[2], Rect(677, 20, 333, 500));
}

TEST(TrackpadTripleLayout, RowsCountFromTheTop) {
  auto f = frames(TrackpadTripleLayout::rows, Rect(0, 0, 400, 900));
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], Rect(0, 600, 400, 300));
  EXPECT_EQ(f[1], Rect(0, 300, 400, 300));
  EXPECT_EQ(f[2], Rect(0, 0, 400, 300));
}

TEST(TrackpadTripleLayout, UnusableAreaGivesNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(frames(TrackpadTripleLayout::columns, Rect(0, 0, 0, 100)).empty());
  EXPECT_TRUE(frames(TrackpadTripleLayout::rows, Rect(inf, 0, 100, 100)).empty());
  EXPECT_EQ(frames(TrackpadTripleLayout::rows, Rect(0, 0, 100, -5), {0, 0, 0}), std::nullopt);
}

TEST(TrackpadTripleLayout, MinimumLengthsTable) {
  struct Case {
    std::vector<double> minimums;
    std::optional<std::vector<double>> widths;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases{
      {{0, 0, 0}, std::vector<double>{333, 333, 334}},
      {{500, 0, 0}, std::vector<double>{500, 250, 250}},
      {{400.2, 400, 0}, std::vector<double>{401, 400, 199}},
      {{600, 500, 0}, std::nullopt},
      {{600, 400, 0}, std::vector<double>{600, 400, 0}},
      {{-1, 0, 0}, std::nullopt},
      {{nan, 0, 0}, std::nullopt},
      {{0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto f = frames(TrackpadTripleLayout::columns, Rect(-200, 0, 1000, 300), c.minimums);
    ASSERT_EQ(f.has_value(), c.widths.has_value());
    if (!f) continue;
    EXPECT_EQ(lengths(*f, TrackpadTripleLayout::columns), *c.widths);
    // Adjacent, ending exactly at the far edge.
    EXPECT_EQ((*f)[0].x, -200);
    EXPECT_EQ((*f)[1].x, (*f)[0].x + (*f)[0].width);
    EXPECT_EQ((*f)[2].x, (*f)[1].x + (*f)[1].width);
    EXPECT_EQ((*f)[2].x + (*f)[2].width, 800);
  }
}

TEST(TrackpadTripleLayout, MinimumRowsEndAtTheBottom) {
  auto f = frames(TrackpadTripleLayout::rows, Rect(0, 100, 300, 1000), {0, 700, 0});
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ((*f)[0], Rect(0, 950, 300, 150));
  EXPECT_EQ((*f)[1], Rect(0, 250, 300, 700));
  EXPECT_EQ((*f)[2], Rect(0, 100, 300, 150));
}

}  // namespace
}  // namespace corvane
