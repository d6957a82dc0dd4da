// The live host's desktop: no other application is reachable here, only the program's own
// windows once its interface publishes them.

#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/live/LiveHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace LiveWindowServerTests {

TEST(LiveWindowServerTest, HoldsOnlyTheProgramsOwnWindows) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  const platform::Paths paths = temporaryLivePaths(temp);
  LiveHost host(LiveHost::Options{.paths = paths, .executable = temp.path() / "corvane"});
  auto& server = host.windowServer();
  auto& ax = host.accessibility();
  EXPECT_TRUE(server.copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID)->empty());
  EXPECT_EQ(ax.copyElementAtPosition(ax.createSystemWide(), 10, 10).error, platform::AXError::noValue);
  EXPECT_EQ(ax.copyAttributeValue(ax.createApplication(1), "AXWindows").error, platform::AXError::invalidUIElement);

  const auto pid = static_cast<int32_t>(::getpid());
  platform::OwnWindowRecord settings;
  settings.number = 7;
  settings.title = "Settings";
  settings.frame = {100, 100, 400, 300};
  server.publishOwnWindows(pid, {settings});
  auto list = server.copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().ownerPID, pid);
  auto hit = ax.copyElementAtPosition(ax.createSystemWide(), 300, 300);
  ASSERT_TRUE(hit.ok());
  EXPECT_EQ(ax.getWindow(hit.value).value, 7u);
}

}  // namespace LiveWindowServerTests
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
