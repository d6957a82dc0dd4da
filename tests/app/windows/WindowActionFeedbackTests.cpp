// The result panel's model: which results of which trackpad actions show a text, on which
// screen, and for how long.

#include <gtest/gtest.h>

#include "app/windows/WindowActionFeedback.h"
#include "core/foundation/Localization.h"
#include "core/trackpad/TrackpadRuntimeRule.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane::window_engine_feedback_test {

using namespace corvane::windowengine;

LanguageSource windowFeedbackEnglish() {
  return {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
          [] { return std::string("en_US"); }};
}

TrackpadRuntimeAction spaceMove(SystemControlAction control) {
  return TrackpadRuntimeAction::mapping(
      TrackpadMapping(Uuid::fromCounter(1), TrackpadTrigger{}, MappingAction::systemControl(control), true));
}

struct WindowFeedbackTest : ::testing::Test {
  ScopedLocalization localization{windowFeedbackEnglish(), std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
  sim::SimulatedHost host;
};

TEST_F(WindowFeedbackTest, OnlyFailuresAndSpaceBoundariesOfSomeActionsHaveText) {
  const auto failed = localizedString("windowManagement.result.failed");
  EXPECT_NE(failed, "windowManagement.result.failed") << "the text is in the table";
  const auto snap = TrackpadRuntimeAction::snap(TrackpadSnapLayout::nearMaximize());
  const auto three = TrackpadRuntimeAction::arrangeThree(TrackpadTripleLayout::rows);
  const auto left = spaceMove(SystemControlAction::moveWindowLeftSpace);
  const auto right = spaceMove(SystemControlAction::moveWindowRightSpace);
  const auto display = TrackpadRuntimeAction::moveDisplay(TrackpadDirection::left);
  const auto minimize = spaceMove(SystemControlAction::minimizeWindow);
  using R = WindowActionResult;
  using F = WindowActionFeedbackController;
  EXPECT_EQ(F::message(R::failed, snap), failed);
  EXPECT_EQ(F::message(R::failed, three), failed);
  EXPECT_EQ(F::message(R::failed, left), failed);
  EXPECT_EQ(F::message(R::spaceBoundary, left), localizedString("trackpad.spaceBoundary.left"));
  EXPECT_EQ(F::message(R::spaceBoundary, right), localizedString("trackpad.spaceBoundary.right"));
  EXPECT_FALSE(F::message(R::spaceBoundary, snap));
  EXPECT_FALSE(F::message(R::failed, display));
  EXPECT_FALSE(F::message(R::failed, minimize));
  for (auto r : {R::applied, R::unavailable, R::cannotFit, R::insufficientWindows}) EXPECT_FALSE(F::message(r, snap));
}

TEST_F(WindowFeedbackTest, ANewPanelReplacesTheOldOneAndRestartsItsTime) {
  WindowActionFeedbackController feedback(host);
  feedback.show("first", WindowActionResult::failed);
  ASSERT_TRUE(feedback.panel().value());
  EXPECT_FALSE(feedback.panel().value()->compact);
  host.advance(3);
  feedback.show("second", WindowActionResult::failed);
  host.advance(3);
  ASSERT_TRUE(feedback.panel().value()) << "the first panel's dismissal no longer fires";
  EXPECT_EQ(feedback.panel().value()->message, "second");
  host.advance(1.5);
  EXPECT_FALSE(feedback.panel().value());

  feedback.show("no space", WindowActionResult::spaceBoundary);
  EXPECT_TRUE(feedback.panel().value()->compact);
  host.advance(2.1);
  EXPECT_FALSE(feedback.panel().value()) << "the compact form stays 2 s";
}

TEST_F(WindowFeedbackTest, ThePanelGoesToTheScreenUnderThePointer) {
  sim::SimDisplay right;
  right.id = 2;
  right.bounds = {1512, 0, 1920, 1080};
  right.menuBarHeight = 0;
  host.displays().addDisplay(right);
  host.eventSystem().warpCursor({2000, 500});
  WindowActionFeedbackController feedback(host);
  feedback.show("x", std::nullopt);
  EXPECT_EQ(feedback.panel().value()->screenVisibleFrame, host.displays().screens()[1].visibleFrame);
  host.eventSystem().warpCursor({-5000, 500});
  feedback.show("x", std::nullopt);
  EXPECT_EQ(feedback.panel().value()->screenVisibleFrame, host.displays().mainScreen()->visibleFrame);
}

}  // namespace corvane::window_engine_feedback_test
