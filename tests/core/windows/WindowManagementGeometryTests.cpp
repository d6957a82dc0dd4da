#include <gtest/gtest.h>

#include <limits>

#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/windows/WindowManagementConfirmation.h"
#include "tests/core/windows/TestPrinting.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

namespace G = WindowManagementGeometry;
using C = WindowPanelCommand;
using L = WindowLayout;
using namespace test_numbers;

TEST(WindowManagementGeometry, DesignConstantsToTheBit) {
  EXPECT_EQ(G::density, 0.8549019607843137);
  EXPECT_EQ(G::padding, 10.258823529411764);
  EXPECT_EQ(G::spacing, 5.129411764705882);
  EXPECT_EQ(G::cardWidth, 62.4078431372549);
  EXPECT_EQ(G::rowHeights()[4], 39.32549019607843);
  EXPECT_EQ(G::size(), (Size{218, 237.66274509803918}));
  EXPECT_EQ(G::cells()[1].frame.x, 77.79607843137254);
  EXPECT_EQ(G::cells()[2].frame.x, 145.33333333333331);
  EXPECT_EQ(G::safeZone(), G::cells()[7].frame);
  EXPECT_EQ(G::cells()[7].command, C::cancel());
  EXPECT_EQ(G::cells()[4].command, C::layout(L::maximize));
  EXPECT_EQ(G::cells()[14].command, C::close());
  // Row 2 starts 116 units down.
  EXPECT_DOUBLE_EQ(G::safeZone().y, 116 * G::density);
}

TEST(WindowManagementGeometry, FittedSize) {
  struct Case {
    double width;
    Size maximum;
    double scale;
  };
  const double H = G::size().height;
  for (const auto& c : {Case{218, {2000, 2000}, 1}, Case{1000, {2000, 2000}, 360 / 218.0}, Case{kNaN, {2000, 2000}, 1},
                        Case{100, {2000, 2000}, 180 / 218.0}, Case{218, {100, 100}, 100 / H},
                        Case{218, {0, 0}, 1 / H}}) {
    EXPECT_EQ(G::fittedSize(c.width, c.maximum), (Size{218 * c.scale, H * c.scale})) << c.width;
  }
  EXPECT_EQ(G::fittedSize(218, {2000, 2000}), (Size{218, 237.66274509803918}));
}

TEST(WindowManagementGeometry, HitTesting) {
  EXPECT_EQ(G::cellIndex({100, 120}), 7u);
  EXPECT_EQ(G::command({100, 120}), C::cancel());
  EXPECT_FALSE(G::cellIndex({5, 5}));
  const Rect first = G::cells()[0].frame;
  EXPECT_EQ(G::cellIndex({first.minX(), first.minY()}), 0u);
  EXPECT_FALSE(G::cellIndex({first.maxX(), first.minY()}));  // in the gap after it
  EXPECT_EQ(G::cellIndex({G::cells()[1].frame.minX(), first.minY()}), 1u);
  EXPECT_FALSE(G::cellIndex({first.minX(), first.maxY()}));
  EXPECT_FALSE(G::cellIndex({kNaN, 20}));
}

TEST(WindowManagementGeometry, OriginPutsTheSafeZoneUnderThePointer) {
  const Rect visible(0, 0, 1440, 900);
  const Rect safe = G::safeZone();
  const Point o = G::origin({700, 450}, visible, 218);
  EXPECT_EQ(o.x, 700 - safe.midX());
  EXPECT_EQ(o.y, 450 - (G::size().height - safe.midY()));
  // Near the right edge the panel moves left until it fits.
  EXPECT_EQ(G::origin({1435, 450}, visible, 218).x, 1440 - 218);
  // A visible rectangle narrower than the panel puts it at the visible minimum.
  const Rect narrow(-300, 100, 150, 900);
  const Point n = G::origin({-250, 500}, narrow, 218);
  EXPECT_EQ(n.x, -300);
  // Near the bottom-left corner of a display at negative coordinates.
  EXPECT_EQ(G::origin({-1910, -290}, Rect(-1920, -300, 1920, 1080), 218), (Point{-1920, -300}));
}

TEST(WindowManagementGeometry, PreviewFrames) {
  const Rect v(0, 0, 1000, 600);
  EXPECT_EQ(G::previewFrames(C::arrange(WindowArrangement::quarters), v, v),
            (std::vector<Rect>{{0, 300, 500, 300}, {500, 300, 500, 300}, {0, 0, 500, 300}, {500, 0, 500, 300}}));
  EXPECT_TRUE(G::previewFrames(C::minimize(), v, v).empty());
  EXPECT_EQ(G::previewFrames(C::fill(), v, v), std::vector<Rect>{v});
  EXPECT_EQ(G::previewFrames(C::nearMaximize(), v, v), (std::vector<Rect>{{75, 45, 850, 510}}));
  EXPECT_TRUE(G::previewFrames(C::layout(L::maximize), v, v).empty());
  EXPECT_EQ(G::previewFrames(C::arrangeThree(TrackpadTripleLayout::columns), v, v).size(), 3u);
  EXPECT_TRUE(G::previewFrames(C::fill(), v, Rect(0, 0, 0, 0)).empty());
  // fill and nearMaximize do not look at the window's frame.
  EXPECT_EQ(G::previewFrame(C::fill(), Rect(kNaN, 0, 0, 0), v), v);
  EXPECT_FALSE(G::previewFrame(C::layout(L::leftHalf), Rect(kNaN, 0, 0, 0), v));
  EXPECT_FALSE(G::nearMaximizedFrame(Rect(0, 0, 10, 0)));
}

TEST(WindowManagementConfirmation, Resolve) {
  const MouseTrigger trigger(4, ModifierSet());
  EXPECT_EQ(WindowManagementConfirmation::resolve(trigger, true), WindowManagementConfirmation::release(4));
  EXPECT_FALSE(WindowManagementConfirmation::resolve(trigger, false));
  EXPECT_EQ(WindowManagementConfirmation::release(4).releaseButton(), 4);
  EXPECT_FALSE(WindowManagementConfirmation::touchRelease().releaseButton());
  EXPECT_NE(WindowManagementConfirmation::release(3), WindowManagementConfirmation::release(4));
  EXPECT_EQ(WindowManagementConfirmation::touchRelease(), WindowManagementConfirmation::touchRelease());
}

}  // namespace
}  // namespace corvane
