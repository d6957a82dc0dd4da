#include <gtest/gtest.h>

#include "core/config/DesktopSpaceDirection.h"
#include "core/config/ScreenZoomSession.h"

namespace corvane {
namespace {

TEST(DesktopSpaceDirection, ArrowKeysAndActions) {
  EXPECT_EQ(arrowKeyCode(DesktopSpaceDirection::left), 123);
  EXPECT_EQ(arrowKeyCode(DesktopSpaceDirection::right), 124);
  EXPECT_EQ(desktopSpaceDirection(SystemAction::spaceLeft), DesktopSpaceDirection::left);
  EXPECT_EQ(desktopSpaceDirection(SystemAction::spaceRight), DesktopSpaceDirection::right);
  for (SystemAction other : {SystemAction::missionControl, SystemAction::showDesktop, SystemAction::volumeUp}) {
    EXPECT_EQ(desktopSpaceDirection(other), std::nullopt);
  }
  EXPECT_EQ(desktopSpaceDirection(MissionControlAction::moveLeftSpace), DesktopSpaceDirection::left);
  EXPECT_EQ(desktopSpaceDirection(MissionControlAction::moveRightSpace), DesktopSpaceDirection::right);
  EXPECT_EQ(desktopSpaceDirection(MissionControlAction::switchDesktop1), std::nullopt);
}

TEST(ScreenZoomSession, CountsStepsAndDeadlines) {
  using P = ScreenZoomRestorePolicy;
  ScreenZoomSessionState state;
  EXPECT_EQ(state.recordZoomOut(), std::nullopt);
  EXPECT_EQ(state.restore(), 0);
  EXPECT_EQ(state, ScreenZoomSessionState{});

  auto first = state.activate(P::seconds5, 100);
  EXPECT_TRUE(first.shouldPostZoomIn);
  EXPECT_EQ(first.snapshot, (ScreenZoomSessionSnapshot{P::seconds5, 1, 105.0}));
  auto second = state.activate(P::manual, 101);
  EXPECT_EQ(second.snapshot, (ScreenZoomSessionSnapshot{P::manual, 2, std::nullopt}));
  auto third = state.activate(P::seconds10, 102);
  EXPECT_EQ(third.snapshot, (ScreenZoomSessionSnapshot{P::seconds10, 3, 112.0}));
  EXPECT_EQ(state.activate(P::seconds3, 103).snapshot.restoreDeadline, 106.0);

  EXPECT_EQ(state.recordZoomOut(), (ScreenZoomSessionSnapshot{P::seconds3, 3, 106.0}));
  EXPECT_EQ(state.restore(), 3);
  EXPECT_EQ(state.restore(), 0);

  state.activate(P::manual, 0);
  EXPECT_EQ(state.recordZoomOut(), std::nullopt);
  EXPECT_EQ(state.snapshot, std::nullopt);
}

}  // namespace
}  // namespace corvane

#include "core/config/NotificationCenterElementMatcher.h"

namespace corvane {
namespace {

TEST(NotificationCenterElementMatcher, Scores) {
  struct Case {
    NotificationCenterElementDescriptor d;
    int64_t score;
  };
  const std::string bar = "AXMenuBarItem";
  for (const Case& c : {
           Case{{bar, "com.apple.clock", "Notification Center", "date and time", "clock", false}, 0},
           Case{{bar, "com.apple.menuextra.clock", "", "", "", true}, 140},
           Case{{bar, "", "NOTIFICATION CENTRE", "", "", true}, 130},
           Case{{bar, "", "", "日期与时间", "", true}, 120},
           Case{{bar, "", "", "", "clock", true}, 110},
           Case{{bar, "", "Wi-Fi", "", "", true}, 20},
           Case{{"AXButton", "", "notification center", "", "", true}, 0},
           Case{{"AXButton", "NotificationCenterButton", "", "", "", true}, 140},
           Case{{"AXButton", "DateTimeItem", "", "", "", true}, 130},
           Case{{bar, "clock", "notification center", "", "", true}, 140},
           Case{{bar, "", "Notificátion Cènter", "", "", true}, 130},
           Case{{bar, "", "ＣＬＯＣＫ", "", "", true}, 110},  // full-width letters
           Case{{bar, "", "", "Date & Time", "", true}, 120},
       }) {
    EXPECT_EQ(NotificationCenterElementMatcher::score(c.d), c.score) << c.d.identifier << "/" << c.d.title;
  }
}

}  // namespace
}  // namespace corvane
