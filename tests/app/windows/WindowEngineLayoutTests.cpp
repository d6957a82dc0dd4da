// Single-window layouts on the simulated desktop: one display, a display left of the main one,
// a hidden Dock on each edge, gaps, restore, moves between displays.

#include "WindowEngineTestSupport.h"
#include "app/windows/WindowActionFeedback.h"
#include "core/trackpad/TrackpadRuntimeRule.h"

namespace corvane::window_engine_test {
namespace {

// The built-in display's work area in the bottom-left space: under the 24-point menu bar,
// above the 70-point Dock.
constexpr Rect kWorkArea{0, 70, 1512, 888};

TEST_F(DesktopTest, EachLayoutLandsOnItsFrameOfTheWorkArea) {
  struct Case {
    WindowLayout layout;
    Rect expected;
  };
  const Case cases[] = {
      {WindowLayout::leftHalf, {0, 70, 756, 888}},  {WindowLayout::rightHalf, {756, 70, 756, 888}},
      {WindowLayout::topHalf, {0, 514, 1512, 444}}, {WindowLayout::bottomRightQuarter, {756, 70, 756, 444}},
      {WindowLayout::leftThird, {0, 70, 504, 888}}, {WindowLayout::rightTwoThirds, {504, 70, 1008, 888}},
      {WindowLayout::maximize, kWorkArea},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(EnumTraits<WindowLayout>::table[static_cast<size_t>(c.layout)].second));
    const auto target = addWindow("w" + std::to_string(static_cast<int>(c.layout)), {200, 150, 700, 500});
    EXPECT_EQ(perform(WindowPanelCommand::layout(c.layout), target), WindowActionResult::applied);
    EXPECT_EQ(frameOf("w" + std::to_string(static_cast<int>(c.layout))), c.expected);
  }
}

TEST_F(DesktopTest, CenterKeepsTheSizeAndSecondPressRestoresTheRememberedFrame) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  const Rect before = frameOf("w");
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::center), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w").size(), before.size());
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftHalf), target), WindowActionResult::applied);
  EXPECT_EQ(engine->originalFrame(target), before) << "only the first layout is remembered";
  const auto commands = engine->availableCommands(target);
  EXPECT_NE(std::find(commands.begin(), commands.end(), WindowPanelCommand::restore()), commands.end());

  EXPECT_EQ(perform(WindowPanelCommand::restore(), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), before);
  EXPECT_FALSE(engine->originalFrame(target));
  EXPECT_EQ(perform(WindowPanelCommand::restore(), target), WindowActionResult::unavailable);
}

TEST_F(DesktopTest, MaximizeTwiceRestoresAndGapsInsetTheWorkArea) {
  engine->setLayoutSpacing(WindowLayoutSpacing(10, true));
  const auto target = addWindow("w", {200, 150, 700, 500});
  const Rect before = frameOf("w");
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::maximize), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(10, 80, 1492, 868));
  EXPECT_EQ(registry->originalFrame(target.id)->snapped, Rect(10, 80, 1492, 868));
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::maximize), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), before);

  EXPECT_EQ(perform(WindowPanelCommand::fill(), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(10, 80, 1492, 868)) << "fill takes the same spaced work area";
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftHalf), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(10, 80, 741, 868)) << "half a gap between neighbours, a full gap at the edges";
}

TEST_F(DesktopTest, LayoutsOnADisplayWithANegativeOrigin) {
  sim::SimDisplay left;
  left.id = 2;
  left.bounds = {-1920, -100, 1920, 1080};
  left.name = "Left";
  left.menuBarHeight = 0;
  host.displays().addDisplay(left);
  const auto target = addWindow("w", {-1500, 200, 800, 600});
  const auto snapshot = displays();
  ASSERT_EQ(snapshot.size(), 2u);
  const Rect work = snapshot[1].visibleFrame;
  EXPECT_EQ(work, Rect(-1920, 2, 1920, 1080));
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::rightHalf), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(-960, 2, 960, 1080));
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::topLeftQuarter), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(-1920, 542, 960, 540));
}

TEST_F(DesktopTest, AHiddenDockGivesItsEdgeBackOnEveryDisplay) {
  struct Case {
    sim::SimDockEdge edge;
    const char* orientation;
    Rect workArea;
  };
  const Case cases[] = {
      {sim::SimDockEdge::bottom, "bottom", {0, 0, 1512, 958}},
      {sim::SimDockEdge::left, "left", {0, 0, 1512, 958}},
      {sim::SimDockEdge::right, "right", {0, 0, 1512, 958}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    sim::SimDisplay display;
    display.dockEdge = c.edge;
    display.dockSize = 70;
    host.displays().setDisplays({display});
    host.defaultsStore().setDomain(WindowEngineDisplaySnapshot::kDockDomain,
                                   {{"autohide", platform::DefaultsValue(true)},
                                    {"orientation", platform::DefaultsValue(std::string(c.orientation))}});
    const auto snapshot = displays();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].visibleFrame, c.workArea);
    const auto target = addWindow(std::string("w") + c.orientation, {300, 300, 600, 400});
    EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::maximize), target), WindowActionResult::applied);
    EXPECT_EQ(frameOf(std::string("w") + c.orientation), c.workArea);
  }
}

TEST_F(DesktopTest, AVisibleDockKeepsTheVisibleFrame) {
  host.defaultsStore().setDomain(WindowEngineDisplaySnapshot::kDockDomain,
                                 {{"autohide", platform::DefaultsValue(false)},
                                  {"orientation", platform::DefaultsValue(std::string("sideways"))}});
  EXPECT_EQ(displays()[0].visibleFrame, kWorkArea);
}

class TwoDisplayTest : public DesktopTest {
 protected:
  TwoDisplayTest() { addRightDisplay(); }
};

TEST_F(TwoDisplayTest, MovingToTheNextDisplayKeepsRelativeSizeAndPlace) {
  const auto target = addWindow("w", {100, 124, 756, 444});  // the top-left quarter of the work area
  const auto snapshot = displays();
  const Rect destination = snapshot[1].visibleFrame;
  EXPECT_EQ(engine->moveToNeighborDisplay(TrackpadDirection::right, target, snapshot, always()),
            WindowActionResult::applied);
  const Rect moved = frameOf("w");
  EXPECT_TRUE(destination.containsRect(moved));
  EXPECT_EQ(moved.size(), (Size{756, 444})) << "fits, so the size stays";
  EXPECT_EQ(engine->moveToNeighborDisplay(TrackpadDirection::up, target, displays(), always()),
            WindowActionResult::unavailable)
      << "no display above";
}

TEST_F(TwoDisplayTest, MoveToDisplayKeepsTheWindowsSpotAndComesBackOnRestore) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  const Rect before = frameOf("w");
  EXPECT_EQ(perform(WindowPanelCommand::moveToDisplay(), target, 2), WindowActionResult::applied);
  const Rect moved = frameOf("w");
  EXPECT_TRUE(displays()[1].visibleFrame.containsRect(moved));
  EXPECT_EQ(perform(WindowPanelCommand::moveToDisplay(), target), WindowActionResult::applied)
      << "its own display: the spot it already has";
  EXPECT_EQ(frameOf("w"), moved);
  EXPECT_EQ(perform(WindowPanelCommand::restore(), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), before);
}

TEST_F(TwoDisplayTest, LayoutAndMaximizeOnTheChosenDisplayCarryTheWindowAcross) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftHalf), target, 2), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(1512, -98, 960, 1080));
  const auto second = addWindow("v", {200, 150, 700, 500});
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::maximize), second, 2), WindowActionResult::applied);
  EXPECT_EQ(frameOf("v"), Rect(1512, -98, 1920, 1080));
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::maximize), second, 99), WindowActionResult::unavailable)
      << "a display number that names no display";
}

TEST_F(DesktopTest, AWindowThatCannotMoveIsUnavailableAndLeftAlone) {
  sim::SimWindowSpec spec;
  spec.name = "fixed";
  spec.frame = {200, 150, 700, 500};
  spec.movable = false;
  const auto target = addWindow(spec);
  const Rect before = frameOf("fixed");
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftHalf), target), WindowActionResult::unavailable);
  EXPECT_EQ(frameOf("fixed"), before);
}

TEST_F(DesktopTest, ASnapTheWindowRefusesIsUndoneAndShowsNoPanel) {
  sim::SimWindowSpec spec;
  spec.name = "stubborn";
  spec.frame = {200, 150, 700, 500};
  spec.maximumSize = Size{700, 500};  // says it resizes, stays as it is
  const auto target = addWindow(spec);
  const Rect before = frameOf("stubborn");
  const TrackpadSnapLayout snap(TrackpadSnapLayout::Axis::horizontal, TrackpadSnapLayout::Span::leadingThird,
                                TrackpadSnapLayout::Band::full);
  const auto result = engine->applySnapLayout(snap, target, displays(), always());
  EXPECT_EQ(result, WindowActionResult::cannotFit);
  EXPECT_EQ(frameOf("stubborn"), before);
  EXPECT_FALSE(engine->originalFrame(target)) << "restore is not offered after a failed first snap";
  EXPECT_FALSE(WindowActionFeedbackController::message(result, TrackpadRuntimeAction::snap(snap)));

  sim::SimWindowSpec fixed;
  fixed.name = "fixed";
  fixed.frame = {200, 150, 700, 500};
  fixed.movable = false;
  EXPECT_EQ(engine->applySnapLayout(snap, addWindow(fixed), displays(), always()), WindowActionResult::unavailable);
}

TEST_F(DesktopTest, AHalfTooNarrowForTheWindowKeepsItsSizeInsideTheHalf) {
  sim::SimWindowSpec spec;
  spec.name = "wide";
  spec.frame = {200, 150, 900, 500};
  spec.minimumSize = {900, 300};
  const auto target = addWindow(spec);
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::rightHalf), target), WindowActionResult::applied);
  const Rect f = frameOf("wide");
  EXPECT_EQ(f.size(), (Size{900, 888}));
  EXPECT_EQ(f.maxX(), kWorkArea.maxX()) << "aligned to the right half's far edge";
}

TEST_F(DesktopTest, AThirdThatCannotFitFallsBackToTheHalfThenPutsTheWindowBack) {
  sim::SimWindowSpec spec;
  spec.name = "wide";
  spec.frame = {200, 150, 600, 500};
  spec.minimumSize = {600, 300};
  const auto target = addWindow(spec);
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftThird), target), WindowActionResult::applied);
  EXPECT_EQ(frameOf("wide"), Rect(0, 70, 756, 888)) << "the left half stands in";

  sim::SimWindowSpec huge;
  huge.name = "huge";
  huge.frame = {100, 100, 900, 500};
  huge.minimumSize = {900, 300};
  const auto big = addWindow(huge);
  const Rect before = frameOf("huge");
  const auto result = perform(WindowPanelCommand::layout(WindowLayout::leftThird), big);
  EXPECT_TRUE(result == WindowActionResult::cannotFit || result == WindowActionResult::failed);
  EXPECT_EQ(frameOf("huge"), before);
  EXPECT_FALSE(engine->originalFrame(big)) << "a window put back after a failed first layout leaves nothing behind";
}

TEST_F(DesktopTest, SnapCenterAndFullScreenOnTheDesktop) {
  const auto target = addWindow("w", {200, 150, 700, 500});
  const Rect before = frameOf("w");
  EXPECT_EQ(engine->applySnapLayout(
                TrackpadSnapLayout(TrackpadSnapLayout::Axis::horizontal, TrackpadSnapLayout::Span::leadingThird,
                                   TrackpadSnapLayout::Band::full),
                target, displays(), always()),
            WindowActionResult::applied);
  EXPECT_EQ(frameOf("w"), Rect(0, 70, 504, 888));
  EXPECT_EQ(engine->centerWindow(target, displays(), always()), WindowActionResult::applied);
  EXPECT_EQ(frameOf("w").size(), before.size()) << "centring returns to the size before the first layout";
  EXPECT_FALSE(engine->originalFrame(target));

  EXPECT_EQ(perform(WindowPanelCommand::fullScreen(), target), WindowActionResult::applied);
  EXPECT_TRUE(host.desktop().window("w")->fullScreen);
  EXPECT_EQ(perform(WindowPanelCommand::layout(WindowLayout::leftHalf), target), WindowActionResult::unavailable);
  EXPECT_EQ(perform(WindowPanelCommand::fullScreen(), target), WindowActionResult::applied);
  EXPECT_FALSE(host.desktop().window("w")->fullScreen);
}

}  // namespace
}  // namespace corvane::window_engine_test
