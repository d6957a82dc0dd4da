#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "tests/core/windows/TestPrinting.h"
#include "tests/support/TestNumbers.h"

namespace corvane {
namespace {

namespace G = WindowManagementGeometry;
using C = WindowPanelCommand;
using namespace test_numbers;

std::vector<C> currentCommands() {
  std::vector<C> out;
  for (const auto& cell : G::cells()) out.push_back(cell.command);
  return out;
}
std::vector<C> secondaryCommands() { return {G::defaultSecondaryCommands().begin(), G::defaultSecondaryCommands().end()}; }

WindowPanelDisplay display(uint32_t id, Rect frame, std::string name = "") {
  return {id, frame, frame, name.empty() ? "Display " + std::to_string(id) : name};
}

std::optional<WindowDisplayPanelLayout> make(const std::vector<WindowPanelDisplay>& displays, uint32_t current,
                                             Size fitting = {1000, 1000}, double width = 218) {
  return WindowDisplayPanelLayout::make(displays, current, fitting, currentCommands(), secondaryCommands(), width);
}

const std::vector<WindowPanelDisplay> kSideBySide{display(1, {0, 0, 1920, 1080}), display(2, {1920, 0, 1920, 1080})};

TEST(WindowDisplayPanelLayout, RejectsWhatCannotBeLaidOut) {
  const auto cur = currentCommands();
  const auto sec = secondaryCommands();
  const std::vector<C> fourteen(cur.begin(), cur.end() - 1);
  std::vector<C> ten = sec;
  ten.push_back(C::fill());
  EXPECT_FALSE(make({kSideBySide[0]}, 1));
  EXPECT_FALSE(WindowDisplayPanelLayout::make(kSideBySide, 1, {1000, 1000}, fourteen, sec, 218));
  EXPECT_FALSE(WindowDisplayPanelLayout::make(kSideBySide, 1, {1000, 1000}, cur, ten, 218));
  EXPECT_FALSE(make({display(1, {0, 0, 100, 100}), display(1, {100, 0, 100, 100})}, 1));
  EXPECT_FALSE(make(kSideBySide, 3));
  EXPECT_FALSE(make({kSideBySide[0], display(2, {1920, 0, 0, 1080})}, 1));
  auto badVisible = kSideBySide;
  badVisible[1].visibleFrame = Rect(0, 0, kNaN, 10);
  EXPECT_FALSE(make(badVisible, 1));
  EXPECT_FALSE(make(kSideBySide, 1, {0, 1000}));
  EXPECT_FALSE(make(kSideBySide, 1, {kInf, 1000}));
  // Mirrored displays fall into the same column and row.
  EXPECT_FALSE(make({display(1, {0, 0, 1920, 1080}), display(2, {0, 0, 1920, 1080})}, 1));
}

TEST(WindowDisplayPanelLayout, TwoDisplaysSideBySide) {
  const auto layout = make(kSideBySide, 1);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->scale(), 1);
  EXPECT_EQ(layout->size(), (Size{448, 262.79215686274506}));
  ASSERT_EQ(layout->cards().size(), 2u);
  EXPECT_EQ(layout->cards()[0].rect, Rect(0, 0, 218, 262.79215686274506));
  EXPECT_EQ(layout->cards()[1].rect, Rect(230, 0, 218, 173.88235294117646));
  EXPECT_TRUE(layout->cards()[0].isCurrent);
  EXPECT_EQ(layout->cards()[1].name, "Display 2");
  ASSERT_EQ(layout->cells().size(), 24u);
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_TRUE(layout->cells()[i].isCurrent);
    EXPECT_EQ(layout->cells()[i].slotIndex, static_cast<int>(i));
  }
  EXPECT_EQ(layout->cells()[15].rect.origin(), (Point{240.25882352941176, 35.38823529411765}));
  EXPECT_EQ(layout->cells()[23].rect.origin(), (Point{375.3333333333333, 124.29803921568627}));
  EXPECT_EQ(layout->cells()[23].slotIndex, 8);
  EXPECT_NEAR(layout->safePoint().x, 109, 1e-9);
  EXPECT_NEAR(layout->safePoint().y, 143.96, 0.01);
  EXPECT_EQ(layout->cellIndex(layout->safePoint()), 7u);

  const auto small = make(kSideBySide, 1, {300, 200});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->scale(), 300 / 448.0);
  EXPECT_EQ(small->scale(), 0.6696428571428571);
  EXPECT_EQ(small->size(), (Size{300, 175.97689075630248}));
}

TEST(WindowDisplayPanelLayout, WidthScalesTheCards) {
  EXPECT_EQ(make(kSideBySide, 1, {100000, 100000}, 100)->scale(), 180 / 218.0);
  EXPECT_EQ(make(kSideBySide, 1, {100000, 100000}, 1000)->scale(), 360 / 218.0);
  EXPECT_EQ(make(kSideBySide, 1, {100000, 100000}, kNaN)->scale(), 1);
}

TEST(WindowDisplayPanelLayout, StackedDisplaysPutTheHigherOneOnTop) {
  const auto layout = make({display(1, {0, 0, 1920, 1080}), display(2, {0, 1080, 1920, 1080})}, 1);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->cards().size(), 2u);
  EXPECT_EQ(layout->cards()[0].displayID, 2u);
  EXPECT_EQ(layout->cards()[0].rect, Rect(0, 0, 218, 173.88235294117646));
  EXPECT_EQ(layout->cards()[1].rect, Rect(0, 173.88235294117646 + 12, 218, 262.79215686274506));
  EXPECT_EQ(layout->size().width, 218);
}

// Three displays of different sizes: a 1280 × 1024 display up on the left at negative x, the
// current 1440 × 900 main display, and a 2560 × 1440 display on the right that reaches below.
const std::vector<WindowPanelDisplay> kThree{display(7, {-1280, 500, 1280, 1024}, "Left"),
                                             display(1, {0, 0, 1440, 900}, "Main"),
                                             display(9, {1440, -200, 2560, 1440}, "Right")};

TEST(WindowDisplayPanelLayout, ThreeDisplaysOfDifferentSizes) {
  const auto layout = make(kThree, 1);
  ASSERT_TRUE(layout);
  // Rows cluster against their first (highest) display: Right joins Left's row (520 is within
  // 560.67 of 1012), while Main (450, only 70 below Right) is 562 from Left and opens a row.
  const double other = 173.88235294117646, current = 262.79215686274506;
  ASSERT_EQ(layout->cards().size(), 3u);
  EXPECT_EQ(layout->cards()[0].name, "Left");
  EXPECT_EQ(layout->cards()[0].rect, Rect(0, 0, 218, other));
  EXPECT_EQ(layout->cards()[1].name, "Main");
  EXPECT_EQ(layout->cards()[1].rect, Rect(230, other + 12, 218, current));
  EXPECT_EQ(layout->cards()[2].name, "Right");
  EXPECT_EQ(layout->cards()[2].rect, Rect(460, 0, 218, other));
  EXPECT_EQ(layout->size(), (Size{678, other + current + 12}));
  ASSERT_EQ(layout->cells().size(), 33u);
  // Left 0-8, Main 9-23, Right 24-32.
  EXPECT_EQ(layout->cells()[8].selection.displayID, 7u);
  EXPECT_TRUE(layout->cells()[9].isCurrent);
  EXPECT_EQ(layout->cells()[24].selection.displayID, 9u);
  EXPECT_EQ(layout->cellIndex(layout->safePoint()), 16u);
  EXPECT_EQ(layout->cells()[16].selection, (WindowPanelSelection{1, C::cancel()}));
  // Hit tests: the top-left corner of a cell is in it, its far corner is not; titles and gaps are not.
  const Rect right0 = layout->cells()[24].rect;
  EXPECT_EQ(layout->cellIndex(right0.origin()), 24u);
  EXPECT_FALSE(layout->cellIndex({right0.maxX(), right0.maxY()}));
  EXPECT_FALSE(layout->cellIndex({470, 10}));   // Right's title band
  EXPECT_FALSE(layout->cellIndex({224, 100}));  // the gap between Left and Main
  EXPECT_FALSE(layout->cellIndex({kNaN, 100}));

  const auto scaled = make(kThree, 1, {339, 1000});
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->scale(), 0.5);
  EXPECT_EQ(scaled->cards()[1].rect, Rect(115, (other + 12) * 0.5, 109, current * 0.5));
  EXPECT_EQ(scaled->cellIndex(scaled->safePoint()), 16u);
}

TEST(WindowDisplayPanelLayout, WhichCellsNameTheirDisplay) {
  std::vector<C> cur = currentCommands();
  cur[0] = C::arrange(WindowArrangement::quarters);
  cur[1] = C::moveToDisplay();
  cur[2] = C::minimize();
  cur[3] = C::fill();
  std::vector<C> sec = secondaryCommands();
  sec[0] = C::arrange(WindowArrangement::quarters);
  sec[1] = C::radialAction(16);
  const auto layout = WindowDisplayPanelLayout::make(kSideBySide, 1, {1000, 1000}, cur, sec, 218);
  ASSERT_TRUE(layout);
  EXPECT_FALSE(layout->cells()[0].selection.displayID);
  EXPECT_EQ(layout->cells()[1].selection.displayID, 1u);
  EXPECT_FALSE(layout->cells()[2].selection.displayID);
  EXPECT_EQ(layout->cells()[3].selection.displayID, 1u);
  EXPECT_EQ(layout->cells()[7].selection.displayID, 1u);  // cancel
  EXPECT_EQ(layout->cells()[15].selection.displayID, 2u);
  EXPECT_EQ(layout->cells()[16].selection.displayID, 2u);
  // The safe point follows the built-in cancel cell even when another command is configured there.
  cur[7] = C::close();
  const auto moved = WindowDisplayPanelLayout::make(kSideBySide, 1, {1000, 1000}, cur, sec, 218);
  EXPECT_EQ(moved->safePoint(), layout->safePoint());
  std::unordered_set<WindowPanelSelection> selections;
  for (const auto& cell : layout->cells()) selections.insert(cell.selection);
  EXPECT_GT(selections.size(), 15u);
}

TEST(WindowDisplayPanelLayout, Origin) {
  const auto layout = make(kSideBySide, 1);
  const Point safe = layout->safePoint();
  const Rect visible(0, 0, 1440, 900);
  const Point o = layout->origin({700, 450}, visible);
  EXPECT_EQ(o, (Point{700 - safe.x, 450 - (layout->size().height - safe.y)}));
  EXPECT_EQ(layout->origin({-100, -100}, visible), (Point{0, 0}));
  // Larger than the visible area: the right and top edges line up with it.
  const Rect tiny(10, 20, 100, 100);
  EXPECT_EQ(layout->origin({50, 50}, tiny), (Point{110 - layout->size().width, 120 - layout->size().height}));
}

TEST(WindowDisplayPanelLayout, SameSpot) {
  using W = WindowDisplayPanelLayout;
  EXPECT_EQ(W::sameSpot({100, 100, 400, 300}, {0, 0, 1000, 800}, {1000, 0, 1920, 1080}), Rect(1100, 380, 400, 300));
  EXPECT_EQ(W::sameSpot({100, 100, 400, 300}, {0, 0, 1000, 800}, {1000, 0, 300, 1080}), Rect(1000, 380, 400, 300));
  // Pushed inside a smaller destination; taller than it: aligned with its top.
  EXPECT_EQ(W::sameSpot({900, 0, 400, 300}, {0, 0, 2000, 800}, {-800, -600, 800, 600}), Rect(-400, -600, 400, 300));
  EXPECT_EQ(W::sameSpot({0, 0, 400, 700}, {0, 0, 2000, 800}, {0, 0, 800, 600}), Rect(0, -100, 400, 700));
  EXPECT_FALSE(W::sameSpot({0, 0, 0, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}));
}

}  // namespace
}  // namespace corvane
