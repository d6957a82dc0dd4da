// The program's own window as a gesture's target on a real X display (Xvfb with openbox): the
// live host's window server says which window is the frontmost at a point, and the program's own
// window there is a target only where no other program's window lies over it.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "platform/live/LiveHost.h"
#include "platform/live/X11Desktop.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/SkipPolicy.h"

namespace corvane {
namespace {

// A settings window of the program's own (a window of the test client standing for it) and,
// made active after it, another program's window over its left part: a point over both belongs to
// the other program's window; a point over the settings window alone gives its target.
TEST(OwnWindowOnX11, AnOwnWindowUnderAnotherProgramsWindowIsNoTarget) {
  std::string skip, failure;
  auto server = x11_test::X11TestServer::start(skip, failure);
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(x11_test::X11TestServer::kXvfb, skip);
  ASSERT_NE(server, nullptr) << failure;
  live::liveTestApplication();
  sim::TemporaryFolder temp;
  live::LiveHost host(live::LiveHost::Options{.paths = live::temporaryLivePaths(temp),
                                              .executable = temp.path() / "corvane",
                                              .x11Display = server->display()});
  auto* desktop = host.x11Desktop();
  ASSERT_NE(desktop, nullptr);
  auto settingsClient = server->startClient({"Settings"}, failure);
  ASSERT_TRUE(settingsClient) << failure;
  const uint32_t settings = settingsClient->windows.at(0);
  const Point covered{300, 300}, uncovered{600, 300};
  // Whether a window's frame (top-left space) has come to hold `inside` and not `outside`.
  auto placed = [&](uint32_t window, Point inside, std::optional<Point> outside) {
    return live::spinEventLoopUntil([&] {
      const auto w = desktop->window(window);
      return w && w->frame.contains(inside) && !(outside && w->frame.contains(*outside));
    });
  };
  ASSERT_TRUE(desktop->setFrame(settings, Point{100, 100}, Size{600, 400}));
  ASSERT_TRUE(placed(settings, covered, std::nullopt) && placed(settings, uncovered, std::nullopt))
      << "the settings window was not moved";

  test::FakeOwnApplication application;
  auto own = std::make_shared<test::FakeOwnWindow>(settings, host.displays().toBottomLeft(desktop->window(settings)->frame));
  application.windows.push_back(own);
  test::FakeSnapRegistry registry;
  TrackpadOwnWindowController controller{host, application, registry,
                                         [](uint32_t, int32_t, StalenessTest, std::optional<Date>, int,
                                            std::function<void(WindowActionOutcome)>) {}};
  auto found = controller.windowTargetAt(covered, true);
  ASSERT_TRUE(found) << "the settings window alone at a point is no target there";
  EXPECT_EQ(found->ownWindow->number, settings);

  auto otherClient = server->startClient({"Editor"}, failure);
  ASSERT_TRUE(otherClient) << failure;
  const uint32_t other = otherClient->windows.at(0);
  ASSERT_TRUE(live::spinEventLoopUntil([&] { return desktop->activeWindow() == other; }))
      << "the other program's window never became active";
  ASSERT_TRUE(desktop->setFrame(other, Point{0, 0}, Size{450, 700}));
  ASSERT_TRUE(placed(other, covered, uncovered)) << "the other program's window was not moved";
  ASSERT_TRUE(live::spinEventLoopUntil([&] {
    const auto front = desktop->windowsFrontToBack();
    return !front.empty() && front.front().id == other;
  })) << "the other program's window is not in front";

  EXPECT_FALSE(controller.isOwnWindowFrontmost(covered));
  EXPECT_FALSE(controller.windowTargetAt(covered, true)) << "the settings window beneath another window is a target";
  EXPECT_TRUE(controller.isOwnWindowFrontmost(uncovered));
  found = controller.windowTargetAt(uncovered, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ownWindow->number, settings);
}

}  // namespace
}  // namespace corvane

#endif
