#include <gtest/gtest.h>

#include <limits>

#include "core/vocabulary/WindowRadialGeometry.h"
#include "core/windows/WindowRadialDisplayLayout.h"
#include "tests/core/windows/TestPrinting.h"

namespace corvane {
namespace {

namespace R = WindowRadialGeometry;
using C = WindowPanelCommand;
using Layout = WindowRadialDisplayLayout;

std::vector<C> current() { return {R::commands().begin(), R::commands().end()}; }
std::vector<C> secondary() { return {R::compactCommands().begin(), R::compactCommands().end()}; }

WindowPanelDisplay radialDisplay(uint32_t id, Rect frame, std::string name) { return {id, frame, frame, std::move(name)}; }

std::optional<Layout> makeRadialLayout(const std::vector<WindowPanelDisplay>& displays, uint32_t currentID,
                           Size fitting = {1000, 1000}, double diameter = 258) {
  return Layout::make(displays, currentID, fitting, current(), secondary(), diameter);
}

const std::vector<WindowPanelDisplay> kRadialSideBySide{radialDisplay(1, {0, 0, 1920, 1080}, "A"),
                                                  radialDisplay(2, {1920, 0, 1920, 1080}, "B")};

TEST(WindowRadialDisplayLayout, RejectsWhatCannotBeLaidOut) {
  auto c17 = current();
  c17.pop_back();
  auto s7 = secondary();
  s7.push_back(C::fill());
  EXPECT_FALSE(Layout::make(kRadialSideBySide, 1, {1000, 1000}, c17, secondary(), 258));
  EXPECT_FALSE(Layout::make(kRadialSideBySide, 1, {1000, 1000}, current(), s7, 258));
  EXPECT_FALSE(makeRadialLayout({kRadialSideBySide[0]}, 1));
  EXPECT_FALSE(makeRadialLayout(kRadialSideBySide, 1, {0, 1000}));
  EXPECT_FALSE(makeRadialLayout(kRadialSideBySide, 5));
  EXPECT_FALSE(makeRadialLayout({radialDisplay(1, {0, 0, 1920, 1080}, "A"), radialDisplay(2, {0, 0, 1920, 1080}, "B")}, 1));
}

TEST(WindowRadialDisplayLayout, TwoDisplaysSideBySide) {
  const auto layout = makeRadialLayout(kRadialSideBySide, 1);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->scale(), 1);
  EXPECT_EQ(layout->size(), (Size{434, 284}));
  ASSERT_EQ(layout->wheels().size(), 2u);
  const auto& cur = layout->wheels()[0];
  const auto& other = layout->wheels()[1];
  EXPECT_EQ(cur.rect, Rect(0, 26, 258, 258));
  EXPECT_EQ(cur.titleRect, Rect(0, 0, 258, 20));
  EXPECT_EQ(cur.cellRange, (Layout::IndexRange{0, 18}));
  EXPECT_EQ(other.rect, Rect(278, 26, 156, 156));
  EXPECT_EQ(other.titleRect, Rect(278, 0, 156, 20));
  EXPECT_EQ(other.cellRange, (Layout::IndexRange{18, 24}));
  EXPECT_EQ(other.name, "B");
  EXPECT_EQ(layout->safePoint(), (Point{129, 155}));
  EXPECT_FALSE(layout->cellIndex(layout->safePoint()));
  const Point icon = layout->cells()[20].iconCenter;
  EXPECT_EQ(layout->cellIndex(icon), 20u);
  EXPECT_FALSE(layout->cellIndex(other.rect.origin()));  // a square corner, outside the circle
  EXPECT_FALSE(layout->cellIndex({10, 10}));             // a title band

  const auto small = makeRadialLayout(kRadialSideBySide, 1, {100000, 100000}, 180);
  EXPECT_EQ(small->scale(), 180 / 258.0);
  EXPECT_EQ(small->cellIndex(small->cells()[3].iconCenter), 3u);
}

TEST(WindowRadialDisplayLayout, StackedDisplays) {
  const auto layout = makeRadialLayout({radialDisplay(1, {0, 0, 1920, 1080}, "Low"), radialDisplay(2, {0, 1080, 1920, 1080}, "High")}, 1);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->wheels()[0].displayID, 2u);
  EXPECT_EQ(layout->wheels()[0].rect, Rect(51, 26, 156, 156));
  EXPECT_EQ(layout->wheels()[1].rect, Rect(0, 228, 258, 258));
  EXPECT_EQ(layout->size(), (Size{258, 486}));
  EXPECT_EQ(layout->safePoint(), (Point{129, 357}));
}

TEST(WindowRadialDisplayLayout, ThreeDisplaysOfDifferentSizes) {
  // The same displays as the grid panel's test: Left and Right share the top row, Main is below.
  const std::vector<WindowPanelDisplay> three{radialDisplay(7, {-1280, 500, 1280, 1024}, "Left"),
                                              radialDisplay(1, {0, 0, 1440, 900}, "Main"),
                                              radialDisplay(9, {1440, -200, 2560, 1440}, "Right")};
  const auto layout = makeRadialLayout(three, 1);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->wheels().size(), 3u);
  EXPECT_EQ(layout->wheels()[0].rect, Rect(0, 26, 156, 156));
  EXPECT_EQ(layout->wheels()[1].rect, Rect(176, 228, 258, 258));
  EXPECT_EQ(layout->wheels()[2].rect, Rect(454, 26, 156, 156));
  EXPECT_EQ(layout->wheels()[0].cellRange, (Layout::IndexRange{0, 6}));
  EXPECT_EQ(layout->wheels()[1].cellRange, (Layout::IndexRange{6, 24}));
  EXPECT_EQ(layout->wheels()[2].cellRange, (Layout::IndexRange{24, 30}));
  EXPECT_EQ(layout->size(), (Size{610, 486}));
  EXPECT_EQ(layout->safePoint(), (Point{305, 357}));
  for (size_t i = 0; i < layout->cells().size(); ++i) {
    EXPECT_EQ(layout->cellIndex(layout->cells()[i].iconCenter), i) << i;
  }
  // Which cells name their display: placing commands do, on every wheel; others never.
  EXPECT_EQ(layout->cells()[6].selection, (WindowPanelSelection{1, C::layout(WindowLayout::maximize)}));
  EXPECT_EQ(layout->cells()[7].selection, (WindowPanelSelection{1, C::arrange(WindowArrangement::vertical)}));
  EXPECT_EQ(layout->cells()[10].selection, (WindowPanelSelection{std::nullopt, C::minimize()}));
  EXPECT_EQ(layout->cells()[24].selection, (WindowPanelSelection{9, C::fill()}));

  const auto fitted = makeRadialLayout(three, 1, {305, 1000});
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->scale(), 0.5);
  EXPECT_EQ(fitted->wheels()[1].rect, Rect(88, 114, 129, 129));
  EXPECT_EQ(fitted->cellIndex(fitted->cells()[12].iconCenter), 12u);
  EXPECT_EQ(fitted->origin({1000, 500}, Rect(0, 0, 1440, 900)), (Point{1000 - 152.5, 500 - (243 - 178.5)}));
}

TEST(WindowRadialDisplayLayout, MoveAndCancelCellsNameNoDisplay) {
  auto cur = current();
  cur[0] = C::moveToDisplay();
  cur[1] = C::cancel();
  auto sec = secondary();
  sec[0] = C::moveToDisplay();
  sec[1] = C::arrange(WindowArrangement::quarters);
  const auto layout = Layout::make(kRadialSideBySide, 1, {1000, 1000}, cur, sec, 258);
  ASSERT_TRUE(layout);
  EXPECT_FALSE(layout->cells()[0].selection.displayID);
  EXPECT_FALSE(layout->cells()[1].selection.displayID);
  EXPECT_FALSE(layout->cells()[18].selection.displayID);
  EXPECT_EQ(layout->cells()[19].selection.displayID, 2u);
}

}  // namespace
}  // namespace corvane
