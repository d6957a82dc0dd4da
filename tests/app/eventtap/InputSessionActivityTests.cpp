#include <gtest/gtest.h>

#include "app/eventtap/InputSessionActivity.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {

TEST(InputSessionActivity, FollowsTheConsoleThroughSessionNotifications) {
  sim::SimulatedHost host;
  host.consoleSession().setDictionary(std::nullopt);
  InputSessionActivity activity(host.workspace(), host.consoleSession());
  std::vector<bool> changes;
  activity.onChange = [&](bool v) { changes.push_back(v); };
  EXPECT_FALSE(activity.active()) << "no session dictionary reads as not on the console";

  host.workspace().post(platform::WorkspaceNotification::sessionDidResignActive);  // already false: no change
  host.workspace().post(platform::WorkspaceNotification::sessionDidBecomeActive);  // still no dictionary
  host.runDue();
  EXPECT_TRUE(changes.empty());

  host.consoleSession().setOnConsole(true);
  host.workspace().post(platform::WorkspaceNotification::sessionDidBecomeActive);
  host.runDue();
  EXPECT_TRUE(activity.active());
  host.workspace().post(platform::WorkspaceNotification::sessionDidResignActive);
  host.runDue();
  EXPECT_FALSE(activity.active());
  EXPECT_EQ(changes, (std::vector{true, false}));

  // A malformed key reads as not on the console.
  host.consoleSession().setDictionary(platform::DefaultsValue(platform::DefaultsValue::Dictionary{
      {platform::kSessionOnConsoleKey, platform::DefaultsValue(std::string("yes"))}}));
  activity.refresh();
  EXPECT_FALSE(activity.active());
}

}  // namespace corvane
