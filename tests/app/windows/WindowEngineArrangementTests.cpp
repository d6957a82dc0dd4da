// Multi-window arrangements on the simulated desktop.

#include "WindowEngineTestSupport.h"

namespace corvane::window_engine_test {
namespace {

class ArrangementTest : public DesktopTest {
 protected:
  // Front to back: the target "a", then "b" and "c" behind it (each new window opens in front).
  void addThree(Size minimumOfB = {100, 60}) {
    c = addWindow("c", {200, 200, 500, 400});
    sim::SimWindowSpec spec;
    spec.name = "b";
    spec.frame = {150, 150, 700, 450};
    spec.minimumSize = minimumOfB;
    b = addWindow(spec);
    a = addWindow("a", {100, 100, 600, 400});
  }
  WindowTarget a, b, c;
};

TEST_F(ArrangementTest, ThreeColumnsShareTheWorkAreaInWindowOrder) {
  addThree();
  EXPECT_EQ(perform(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::columns), a), WindowActionResult::applied);
  EXPECT_EQ(frameOf("a"), Rect(0, 70, 504, 888));
  EXPECT_EQ(frameOf("b"), Rect(504, 70, 504, 888));
  EXPECT_EQ(frameOf("c"), Rect(1008, 70, 504, 888));
  EXPECT_EQ(registry->count(), 3u) << "every arranged window can be restored";
  EXPECT_EQ(perform(WindowPanelCommand::restore(), b), WindowActionResult::applied);
  EXPECT_EQ(frameOf("b"), host.displays().toBottomLeft(Rect(150, 150, 700, 450)));
}

TEST_F(ArrangementTest, AWindowThatWillNotShrinkGetsAWiderColumn) {
  addThree({600, 60});
  EXPECT_EQ(perform(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::columns), a), WindowActionResult::applied);
  EXPECT_EQ(frameOf("b").width, 600);
  EXPECT_EQ(frameOf("a").width, 456);
  EXPECT_EQ(frameOf("c"), Rect(1056, 70, 456, 888));
}

TEST_F(ArrangementTest, ColumnsThatCannotFitArePutBackAndTwoWindowsShareTheDisplay) {
  sim::SimWindowSpec wide;
  wide.name = "c";
  wide.frame = {200, 200, 760, 400};
  wide.minimumSize = {740, 60};
  c = addWindow(wide);
  wide.name = "b";
  wide.frame = {150, 150, 760, 450};
  b = addWindow(wide);
  a = addWindow("a", {100, 100, 600, 400});
  // b and c need 740 points each, a at least 100: no three columns hold them.
  EXPECT_EQ(perform(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::columns), a), WindowActionResult::applied);
  EXPECT_EQ(frameOf("a"), Rect(0, 70, 756, 888)) << "horizontal: the left half";
  EXPECT_EQ(frameOf("b"), Rect(756, 70, 756, 888));
  EXPECT_EQ(frameOf("c"), host.displays().toBottomLeft(Rect(200, 200, 760, 400))) << "put back, then left alone";
  EXPECT_FALSE(engine->originalFrame(c));
}

TEST_F(ArrangementTest, ThreeRowsThatCannotFitAnyWayLeaveEveryWindowWhereItWas) {
  c = addWindow("c", {200, 200, 500, 400});
  sim::SimWindowSpec tall;
  tall.name = "b";
  tall.frame = {150, 100, 700, 820};
  tall.minimumSize = {100, 800};
  b = addWindow(tall);
  a = addWindow("a", {100, 100, 600, 400});
  EXPECT_EQ(perform(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::rows), a), WindowActionResult::cannotFit);
  EXPECT_EQ(frameOf("a"), host.displays().toBottomLeft(Rect(100, 100, 600, 400)));
  EXPECT_EQ(frameOf("b"), host.displays().toBottomLeft(Rect(150, 100, 700, 820)));
  EXPECT_EQ(frameOf("c"), host.displays().toBottomLeft(Rect(200, 200, 500, 400)));
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(ArrangementTest, TwoWindowsForAThreeWindowArrangementAreInsufficient) {
  b = addWindow("b", {150, 150, 700, 450});
  a = addWindow("a", {100, 100, 600, 400});
  EXPECT_EQ(perform(WindowPanelCommand::arrange(WindowArrangement::leftStackedRightFull), a),
            WindowActionResult::insufficientWindows);
  EXPECT_EQ(frameOf("a"), Rect(0, 514, 756, 444)) << "top-left quarter";
  EXPECT_EQ(frameOf("b"), Rect(0, 70, 756, 444)) << "bottom-left quarter";
}

TEST_F(ArrangementTest, SideBySideSkipsWindowsThatCannotTakePart) {
  b = addWindow("b", {200, 200, 500, 400});
  sim::SimWindowSpec fixed;
  fixed.name = "fixed";
  fixed.frame = {150, 150, 700, 450};
  fixed.movable = false;
  addWindow(fixed);
  sim::SimWindowSpec small;
  small.name = "minimised";
  small.frame = {160, 160, 300, 300};
  small.minimized = true;
  addWindow(small);
  a = addWindow("a", {100, 100, 600, 400});
  EXPECT_EQ(perform(WindowPanelCommand::arrange(WindowArrangement::horizontal), a), WindowActionResult::applied);
  EXPECT_EQ(frameOf("a"), Rect(0, 70, 756, 888));
  EXPECT_EQ(frameOf("b"), Rect(756, 70, 756, 888));
  EXPECT_EQ(frameOf("fixed"), host.displays().toBottomLeft(Rect(150, 150, 700, 450)));
}

TEST_F(ArrangementTest, WindowsOnAnotherDisplayStayOutOfTheArrangement) {
  addRightDisplay();
  addWindow("elsewhere", {1700, 100, 600, 400});
  a = addWindow("a", {100, 100, 600, 400});
  EXPECT_EQ(perform(WindowPanelCommand::arrange(WindowArrangement::leftTwoThirdsRightThird), a, 2),
            WindowActionResult::insufficientWindows)
      << "the chosen display plays no part in a preflight arrangement";
  EXPECT_EQ(frameOf("a"), Rect(0, 70, 1008, 888));
  EXPECT_EQ(frameOf("elsewhere"), host.displays().toBottomLeft(Rect(1700, 100, 600, 400)));
}

}  // namespace
}  // namespace corvane::window_engine_test
