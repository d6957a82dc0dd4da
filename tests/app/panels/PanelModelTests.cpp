#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <cmath>
#include <numbers>

#include "app/panels/WindowManagementPanelModel.h"
#include "app/panels/WindowRadialFaceModel.h"
#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/TestNumbers.h"

namespace corvane::panels {
namespace {

std::set<WindowPanelCommand> allRadialCommands() {
  const auto& c = WindowRadialGeometry::commands();
  return {c.begin(), c.end()};
}

class RadialFaceTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization;
};

TEST_F(RadialFaceTest, GeometryOfTheFullAndCompactWheels) {
  EXPECT_EQ(RadialFaceGeometry::dividers(true).size(), 6u);
  EXPECT_EQ(RadialFaceGeometry::dividers(false).size(), 12u);
  auto compactRings = RadialFaceGeometry::ringCircles(true);
  ASSERT_EQ(compactRings.size(), 1u);
  EXPECT_EQ(compactRings[0].radius, 28);
  EXPECT_DOUBLE_EQ(compactRings[0].lineWidth, 0.4);
  auto fullRings = RadialFaceGeometry::ringCircles(false);
  ASSERT_EQ(fullRings.size(), 2u);
  EXPECT_NEAR(fullRings[1].lineWidth, 0.598, 0.001);

  // Inner sector 0 is centred on 12 o'clock: its outline is symmetric about the centre line.
  for (bool compact : {false, true}) {
    double c = RadialFaceGeometry::centre(compact);
    Rect bounds = RadialFaceGeometry::boundsOf(RadialFaceGeometry::sectorOutline(0, compact));
    EXPECT_NEAR(bounds.midX(), c, 1e-9);
    EXPECT_NEAR(bounds.minY(), c - 78, 1e-9);
    EXPECT_LT(bounds.maxY(), c);
  }
  // Outer sector 0 runs from 11 o'clock to 12 o'clock.
  auto outer = RadialFaceGeometry::sectorOutline(6, false);
  EXPECT_NEAR(outer.front().x, 129 + 129 * std::cos(-2 * std::numbers::pi / 3), 1e-9);
  EXPECT_NEAR(outer[RadialFaceGeometry::kSegmentsPerArc].x, 129, 1e-9);

  // The dividers of the full wheel widen from 0.2 at radius 28; odd ones start at the ring.
  auto quads = RadialFaceGeometry::dividers(false);
  auto halfWidth = [](const std::array<Point, 4>& q, int a, int b) {
    return std::hypot(q[a].x - q[b].x, q[a].y - q[b].y) / 2;
  };
  EXPECT_NEAR(halfWidth(quads[0], 0, 3), 0.2, 1e-9);
  EXPECT_NEAR(halfWidth(quads[1], 0, 3), 0.2 + 0.2 * 50 / 101, 1e-9);
  EXPECT_NEAR(halfWidth(quads[1], 1, 2), 0.4, 1e-9);
}

TEST_F(RadialFaceTest, IconsFitTwentyThreeByTwentyOneAboutTheSectorCentre) {
  Rect big = RadialFaceGeometry::iconFrame(0, false, {46, 21});
  EXPECT_NEAR(big.width, 23, 1e-9);
  EXPECT_NEAR(big.height, 10.5, 1e-9);
  Rect small = RadialFaceGeometry::iconFrame(0, false, {10, 10});
  EXPECT_NEAR(small.width, 21, 1e-9);
  Point full = RadialFaceGeometry::iconCentre(2, false);
  Point compact = RadialFaceGeometry::iconCentre(2, true);
  EXPECT_NEAR(full.x - compact.x, 51, 1e-9);
  EXPECT_NEAR(std::hypot(full.x - 129, full.y - 129), 53, 1e-9);
}

TEST_F(RadialFaceTest, ItemsOfTheWrongCountFallBackToTheDefaults) {
  auto items = RadialSlotPresentation::forWheel(std::nullopt);
  items.pop_back();
  WindowRadialFaceModel face({}, false, items);
  ASSERT_EQ(face.sectorCount(), 18u);
  EXPECT_EQ(face.command(17), WindowRadialGeometry::commands()[17]);
  WindowRadialFaceModel compact({}, true, std::nullopt);
  EXPECT_EQ(compact.sectorCount(), 6u);
}

TEST_F(RadialFaceTest, SelectionRedrawsOnlyAvailableSectorsAndAnnouncesTheTitle) {
  auto available = allRadialCommands();
  available.erase(WindowRadialGeometry::commands()[3]);
  WindowRadialFaceModel face(available, false, std::nullopt);

  auto first = face.setSelectedCell(2);
  EXPECT_TRUE(first.changed);
  EXPECT_EQ(first.redrawn, std::vector<int>{2});
  EXPECT_EQ(first.accessibilityValue, face.items()[2].title);

  // Not available: selected and announced, but nothing highlighted or redrawn for it.
  auto second = face.setSelectedCell(3);
  EXPECT_EQ(second.redrawn, std::vector<int>{2});
  EXPECT_EQ(face.selectedCell(), 3);
  EXPECT_EQ(face.highlightedCell(), std::nullopt);
  EXPECT_EQ(second.accessibilityValue, face.items()[3].title);
  EXPECT_DOUBLE_EQ(face.iconOpacity(3), 0.25);

  EXPECT_FALSE(face.setSelectedCell(3).changed);
  auto cleared = face.setSelectedCell(std::nullopt);
  EXPECT_TRUE(cleared.changed);
  EXPECT_EQ(cleared.accessibilityValue, localizedString("windowManagement.cancel"));
  EXPECT_FALSE(face.setSelectedCell(99).changed) << "an invalid index is no selection";
}

TEST_F(RadialFaceTest, CaptionsShrinkThenBreakALongWordThenShortenWithAnEllipsis) {
  // A fake text system: 13 points per line, 8 characters per line at 9 points, 7 at 10, 6 at 11. Words
  // wrap whole; a word longer than a line does not fit unless words may be broken, where it
  // goes on over the next line; filled lines break anywhere.
  using Wrap = RadialCaptionWrap;
  std::vector<Wrap> asked;
  auto height = [&asked](std::string_view text, double size, Wrap wrap) {
    asked.push_back(wrap);
    const size_t perLine = size >= 11 ? 6 : size >= 10 ? 7 : 8;
    std::vector<size_t> words{0};
    size_t characters = 0;
    for (unsigned char ch : text) {
      if ((ch & 0xC0) == 0x80) continue;
      ++characters;
      if (ch == ' ') {
        words.push_back(0);
      } else {
        ++words.back();
      }
    }
    if (wrap == Wrap::anywhere) return 13.0 * static_cast<double>((characters + perLine - 1) / perLine);
    size_t lines = 1, used = 0;
    for (size_t word : words) {
      if (word > perLine && wrap == Wrap::words) return std::numeric_limits<double>::infinity();
      const size_t need = used == 0 ? word : used + 1 + word;
      if (need <= perLine) {
        used = need;
        continue;
      }
      if (used > 0) ++lines;
      lines += (word - 1) / perLine;  // a word longer than a line goes on over the next
      used = word - (word - 1) / perLine * perLine;
    }
    return 13.0 * static_cast<double>(lines);
  };
  auto fits = fitRadialCenterCaption("Left", {129, 129}, height);
  EXPECT_EQ(fits.text, "Left");
  EXPECT_EQ(fits.fontSize, 11);
  EXPECT_EQ(fits.wrap, Wrap::words);
  EXPECT_EQ(fits.frame.height, 13);
  EXPECT_EQ(fits.frame.minX(), 106);
  EXPECT_EQ(asked, std::vector<Wrap>{Wrap::words}) << "measured once, at 11 points with whole words";
  // Two lines of whole words at 10 points, three at 11.
  auto smaller = fitRadialCenterCaption("Go left now", {129, 129}, height);
  EXPECT_EQ(smaller.fontSize, 10);
  EXPECT_EQ(smaller.text, "Go left now");
  EXPECT_EQ(smaller.wrap, Wrap::words);
  // A name longer than a line at 11 and 10 points: whole at 9, alone or after a word.
  auto name = fitRadialCenterCaption("Mousepad", {129, 129}, height);
  EXPECT_EQ(name.text, "Mousepad");
  EXPECT_EQ(name.fontSize, 9);
  EXPECT_EQ(name.wrap, Wrap::words);
  EXPECT_EQ(name.frame.height, 13);
  auto open = fitRadialCenterCaption("Open Mousepad", {129, 129}, height);
  EXPECT_EQ(open.text, "Open Mousepad");
  EXPECT_EQ(open.fontSize, 9);
  EXPECT_EQ(open.frame.height, 26);
  // Longer than a line at 9 points too: at 10, broken where its line ends, or over two filled
  // lines after a short word, rather than cut short.
  auto broken = fitRadialCenterCaption("Stellarium", {129, 129}, height);
  EXPECT_EQ(broken.text, "Stellarium");
  EXPECT_EQ(broken.fontSize, 10);
  EXPECT_EQ(broken.wrap, Wrap::wordsThenAnywhere);
  EXPECT_EQ(broken.frame.height, 26);
  auto filled = fitRadialCenterCaption("Go Stellarium", {129, 129}, height);
  EXPECT_EQ(filled.text, "Go Stellarium");
  EXPECT_EQ(filled.wrap, Wrap::anywhere);
  EXPECT_EQ(filled.frame.height, 26);
  // Words that all fit a line but not the caption's two lines are shortened, never broken.
  auto shortened = fitRadialCenterCaption("A very long window title", {129, 129}, height);
  EXPECT_EQ(shortened.text, "A very long w…");
  EXPECT_EQ(shortened.frame.height, 26);
  // Multi-byte characters are removed whole.
  auto accented = fitRadialCenterCaption("Fenêtre à gauche éé", {129, 129}, height);
  EXPECT_EQ(accented.text, "Fenêtre à gauc…");
}

TEST(RadialPanelMetricsTest, MarginsRimAndEntrance) {
  struct Case {
    double diameter;
    double used;
    double margin;
  } cases[] = {{258, 258, 20}, {200, 200, 20}, {300, 300, 24}, {516, 516, 40}, {test_numbers::kNaN, 258, 20},
               {test_numbers::kInf, 258, 20}, {-5, 1, 20}};
  for (const Case& c : cases) {
    auto m = radialPanelMetrics(c.diameter);
    EXPECT_EQ(m.diameter, c.used) << c.diameter;
    EXPECT_EQ(m.margin, c.margin) << c.diameter;
    EXPECT_EQ(m.contentRect.width, c.used + 2 * c.margin);
  }
  EXPECT_EQ(radialPanelMargin(0.5), 20);
  EXPECT_EQ(radialPanelMargin(1.5), 30);
  EXPECT_NEAR(radialRimLineWidth(516, 258), 0.675, 1e-12);
  EXPECT_NEAR(radialRimLineWidth(100, 258), 1.35 / 0.5, 1e-12);

  auto reduced = radialEntrancePlan(true, false);
  ASSERT_EQ(reduced.size(), 1u);
  EXPECT_EQ(reduced[0].fromOpacity, 0.55);
  EXPECT_EQ(reduced[0].duration, 0.1);
  auto selected = radialEntrancePlan(false, true);
  for (const auto& step : selected) EXPECT_NE(step.target, RadialEntranceStep::Target::icons);
  EXPECT_EQ(radialEntrancePlan(false, false).size(), 4u);
  EXPECT_EQ(radialEntranceProgress(0), 0);
  EXPECT_EQ(radialEntranceProgress(1), 1);
  EXPECT_GT(radialEntranceProgress(0.3), 0.6) << "the curve rises steeply and settles";
}

TEST(RadialPanelMetricsTest, DisplayTitles) {
  titles_test::ResourceLocalization localization;
  EXPECT_EQ(panelDisplayTitle("Studio", 0), "Studio");
  EXPECT_EQ(panelDisplayTitle("", 1), localizedString("windowManagement.display") + " 2");
}

class GridModelTest : public ::testing::Test {
 protected:
  titles_test::ResourceLocalization localization;
  std::set<WindowPanelCommand> allGridCommands() {
    std::set<WindowPanelCommand> out;
    for (const auto& cell : WindowManagementGeometry::cells()) out.insert(cell.command);
    return out;
  }
};

TEST_F(GridModelTest, SelectionHighlightsAtMostOneEnabledNonCancelTile) {
  auto available = allGridCommands();
  WindowPanelCommand disabled = WindowManagementGeometry::cells()[9].command;
  available.erase(disabled);
  WindowManagementPanelModel model(available, std::nullopt, true);
  ASSERT_EQ(model.tiles().size(), 15u);
  std::vector<int> notified;
  for (const auto& tile : model.tiles()) {
    auto* t = tile.get();
    t->onHighlightChanged = [&notified, t] { notified.push_back(t->id()); };
  }
  model.setSelectedCell(4);
  model.setSelectedCell(6);
  EXPECT_FALSE(model.tiles()[4]->highlighted());
  EXPECT_TRUE(model.tiles()[6]->highlighted());
  EXPECT_EQ(notified, (std::vector<int>{4, 4, 6}));
  size_t cancel = 0;
  while (!model.tiles()[cancel]->command().is<WindowPanelCommand::Cancel>()) ++cancel;
  notified.clear();
  model.setSelectedCell(static_cast<int>(cancel));
  model.setSelectedCell(static_cast<int>(cancel));
  EXPECT_EQ(model.selectedCell(), static_cast<int>(cancel));
  EXPECT_EQ(notified, std::vector<int>{6}) << "the cancel tile never lights up; the old tile goes off once";
  model.setSelectedCell(9);
  EXPECT_FALSE(model.tiles()[9]->highlighted());
  model.setSelectedCell(3);
  model.setSelectedCell(40);
  EXPECT_EQ(model.selectedCell(), 40);
  EXPECT_FALSE(model.tiles()[3]->highlighted());
  WindowManagementPanelModel none({}, std::nullopt, false);
  for (const auto& tile : none.tiles()) EXPECT_FALSE(tile->enabled());
  EXPECT_EQ(model.tiles()[12]->accessibilityIdentifier(), "window-panel-cell-12");
}

TEST_F(GridModelTest, SizesOfTheGridContentAndPanel) {
  namespace L = WindowManagementGridLayout;
  EXPECT_NEAR(L::contentSize(15).height, 237.66274509803918, 1e-9);
  EXPECT_NEAR(L::contentSize(9).height, 148.75294117647059, 1e-9);
  EXPECT_NEAR(L::contentSize(2).height, 15.388235294117646, 1e-9);
  EXPECT_NEAR(L::panelSize(327).height, 356.4941176470588, 1e-9);
  EXPECT_DOUBLE_EQ(L::panelCornerRadius(218), 16);
  EXPECT_DOUBLE_EQ(L::panelCornerRadius(327), 24);
  Rect last = L::tileFrame(14);
  EXPECT_NEAR(last.maxX(), 218 - WindowManagementGeometry::padding, 1e-9);
  EXPECT_NEAR(last.maxY(), 237.66274509803918 - WindowManagementGeometry::padding, 1e-9);
  EXPECT_EQ(L::glyphSymbolFrame(WindowPanelCommand::close()), (Size{20, 20}));
  EXPECT_EQ(L::glyphSymbolFrame(WindowPanelCommand::minimize()), (Size{22, 26}));
  EXPECT_EQ(L::glyphSymbolName(WindowPanelCommand::cancel(), std::nullopt), "circle");
}

TEST_F(GridModelTest, OnlyMappingSlotsDrawTheirOwnSymbol) {
  std::vector<RadialSlotPresentation> items = RadialSlotPresentation::forGrid(std::nullopt, false);
  items[0] = {WindowPanelCommand::radialAction(0), "Copy", "doc.on.doc"};
  items[1].symbol = "keyboard";
  WindowManagementPanelModel model({}, items, false);
  EXPECT_EQ(model.tiles()[0]->glyphSymbol(), "doc.on.doc");
  EXPECT_EQ(model.tiles()[1]->glyphSymbol(), std::nullopt);
  EXPECT_EQ(model.tiles()[0]->title(), "Copy");
}

TEST_F(GridModelTest, CardsAcrossDisplaysTakeTheirSlotsBySlotIndex) {
  auto currentCommands = [] {
    std::vector<WindowPanelCommand> out;
    for (const auto& cell : WindowManagementGeometry::cells()) out.push_back(cell.command);
    return out;
  }();
  const auto& secondary = WindowManagementGeometry::defaultSecondaryCommands();
  std::vector<WindowPanelDisplay> displays{{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, ""},
                                           {2, {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, "Side"}};
  auto layout = WindowDisplayPanelLayout::make(displays, 2, {3000, 1000}, currentCommands,
                                               std::vector<WindowPanelCommand>(secondary.begin(), secondary.end()), 218);
  ASSERT_TRUE(layout);
  auto others = RadialSlotPresentation::forGrid(std::nullopt, true);
  others[4].title = "Fifth";
  MultiDisplayWindowPanelModel model(*layout, {}, std::nullopt, others, true);
  ASSERT_EQ(model.tiles().size(), layout->cells().size());
  for (size_t i = 0; i < layout->cells().size(); ++i) {
    const auto& cell = layout->cells()[i];
    const auto& tile = *model.tiles()[i];
    if (!cell.isCurrent && cell.slotIndex == 4) {
      EXPECT_EQ(tile.title(), "Fifth");
    }
    if (cell.isCurrent) {
      EXPECT_FALSE(tile.item().has_value()) << "no list for the current display";
      EXPECT_EQ(tile.title(), localizedString(cell.selection.command.titleKey()));
    }
  }
  Rect row = MultiDisplayGridCard::titleRow({10, 20, 300, 200}, 0.5);
  EXPECT_EQ(row, (Rect{16, 26, 288, 10}));
}

}  // namespace
}  // namespace corvane::panels
