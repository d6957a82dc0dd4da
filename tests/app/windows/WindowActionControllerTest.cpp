#include "app/windows/WindowActionController.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/windows/WindowEngineDisplaySnapshot.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/windows/EditorDesktop.h"
#include "tests/app/windows/FakeWindowEngine.h"

namespace corvane {
namespace window_action_controller_test {

using testing::FakeWindowEngine;
using windowports::WindowActionResult;

struct RecordingFeedback final : windowports::WindowResultFeedbackPort {
  std::vector<std::string> shown;
  int hides = 0;
  void show(const std::string& text) override { shown.push_back(text); }
  void hide() override { ++hides; }
};

struct WindowActionControllerTest : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<FakeWindowEngine> engine = std::make_shared<FakeWindowEngine>(host);
  RecordingFeedback feedback;
  std::unique_ptr<WindowActionController> controller;
  std::vector<WindowActionResult> reported;
  // Main display 1512 × 982 (top-left); bottom-left y = 982 − max y.
  const Rect window42{200, 282, 800, 600};

  void SetUp() override {
    testing::addEditor(host, {{42, Rect(200, 100, 800, 600)}, {43, Rect(300, 150, 600, 400)}});
    engine->desk.windows[42] = {window42};
    engine->desk.windows[43] = {Rect(300, 432, 600, 400)};
    controller = std::make_unique<WindowActionController>(host, engine, &feedback, true);
    controller->onResult = [this](WindowActionResult r) { reported.push_back(r); };
    host.advance(0.01);
  }
  void leftHalf(double duration) { controller->perform(WindowPanelCommand::layout(WindowLayout::leftHalf), duration); }
};

TEST_F(WindowActionControllerTest, TheDurationIsClampedAndTheCommandAnimatesOnTheWorker) {
  struct Case {
    double duration;
    int sets;
  };
  const Case cases[] = {{-1, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
                        {std::numeric_limits<double>::infinity(), 1}, {0.25, 15}, {5, 18}, {0, 1}};
  for (const auto& c : cases) {
    engine->desk.windows[42].frame = window42;
    engine->desk.sets.clear();
    leftHalf(c.duration);
    EXPECT_TRUE(engine->desk.sets.empty());  // nothing on the caller's thread
    host.advance(1);
    EXPECT_EQ(engine->desk.setsOf(42), c.sets) << c.duration;
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), WindowActionResult::applied);
  }
}

TEST_F(WindowActionControllerTest, ANewerCommandStopsTheOlderAnimationAndOnlyItsResultIsReported) {
  leftHalf(0.3);
  host.dispatch().mainQueue().async([this] { leftHalf(0.3); });
  // The first command is mid-animation when the second is performed on the main queue.
  host.advance(2);
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(engine->results.size(), 2u);
}

TEST_F(WindowActionControllerTest, ACancelledSessionDropsQueuedWork) {
  leftHalf(0);
  controller->cancelSession();
  host.advance(1);
  EXPECT_TRUE(engine->desk.sets.empty());
  EXPECT_TRUE(reported.empty());
}

TEST_F(WindowActionControllerTest, NothingHappensWithoutAFrontWindowOrWhenItChanged) {
  host.desktop().closeWindow(42);
  host.desktop().closeWindow(43);
  leftHalf(0);
  host.advance(1);
  EXPECT_EQ(engine->resolves, 0);

  // The front window changes between the trigger and the worker.
  SetUp();
  leftHalf(0);
  host.desktop().closeWindow(42);
  host.advance(1);
  EXPECT_TRUE(engine->desk.sets.empty());
  EXPECT_TRUE(reported.empty());
}

TEST_F(WindowActionControllerTest, TheWindowNumberDecidesBeforeTheFrame) {
  // The engine resolved a window that has the captured frame but another number.
  engine->desk.windows[43].frame = window42;
  engine->numberReadable[43] = true;
  auto input = WindowActionController::captureFrontWindows(host, 501);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->number, 42u);
  EXPECT_EQ(input->frame, window42);
  EXPECT_FALSE(controller->targetMatchesInputWindow(input, engine->targetFor(43), controller->captureInputWindow));
  // Without a readable number the frontmost window with that frame is the one meant.
  engine->numberReadable[43] = false;
  EXPECT_TRUE(controller->targetMatchesInputWindow(input, engine->targetFor(43), controller->captureInputWindow));
  engine->desk.windows[43].frame = Rect(0, 0, 10, 10);
  EXPECT_FALSE(controller->targetMatchesInputWindow(input, engine->targetFor(43), controller->captureInputWindow));
  engine->numberReadable[42] = true;
  EXPECT_TRUE(controller->targetMatchesInputWindow(input, engine->targetFor(42), controller->captureInputWindow));
}

TEST_F(WindowActionControllerTest, AFailureShowsTheHUDAndTheNextResultHidesIt) {
  engine->forcedResult = WindowActionResult::failed;
  leftHalf(0);
  host.advance(1);
  ASSERT_EQ(feedback.shown.size(), 1u);
  EXPECT_EQ(feedback.hides, 0);
  engine->forcedResult = WindowActionResult::applied;
  leftHalf(0);
  host.advance(1);
  EXPECT_EQ(feedback.hides, 1);
  EXPECT_EQ(reported, (std::vector{WindowActionResult::failed, WindowActionResult::applied}));
}

TEST_F(WindowActionControllerTest, RememberedWindowsAreWatchedUntilTheyCloseOrTheirApplicationQuits) {
  const auto front = host.desktop().windowElement(42);
  auto target = engine->targetFor(42);
  target.id.element = front;
  controller->observeDestruction(target);
  EXPECT_EQ(controller->observedWindowCount(), 1u);
  host.desktop().closeWindow(42);
  host.advance(0.1);
  EXPECT_EQ(controller->observedWindowCount(), 0u);
  ASSERT_EQ(engine->forgotten.size(), 1u);
  EXPECT_EQ(engine->forgotten.front(), target.id);

  auto back = engine->targetFor(43);
  back.id.element = host.desktop().windowElement(43);
  controller->observeDestruction(back);
  host.desktop().quitApplication(501);
  host.advance(0.1);
  EXPECT_EQ(controller->observedWindowCount(), 0u);
  EXPECT_EQ(engine->forgottenProcesses, std::vector<int32_t>{501});
}

TEST_F(WindowActionControllerTest, A129thObservedWindowEvictsTheProcessObservedLongestAgo) {
  sim::SimApplicationSpec other;
  other.pid = 502;
  other.bundleIdentifier = "com.example.other";
  host.desktop().addApplication(other);
  auto observe = [this](int32_t pid, platform::WindowID number) {
    sim::SimWindowSpec spec;
    spec.number = number;
    spec.frame = Rect(10, 40, 300, 200);
    host.desktop().addWindow(pid, spec);
    auto target = engine->targetFor(number, pid);
    target.id.element = host.desktop().windowElement(number);
    controller->observeDestruction(target);
  };
  for (platform::WindowID n = 100; n < 164; ++n) observe(501, n);
  for (platform::WindowID n = 200; n < 264; ++n) observe(502, n);
  EXPECT_EQ(controller->observedWindowCount(), 128u);
  observe(502, 264);
  EXPECT_EQ(controller->observedWindowCount(), 65u);  // process 501 went with its oldest window
}

// Without a readable number a frame decides: within two points of the captured one it is the same
// window, three points off it is another.
TEST_F(WindowActionControllerTest, AFrameAgreesWithinTwoPoints) {
  auto input = WindowActionController::captureFrontWindows(host, 501);
  ASSERT_TRUE(input);
  engine->numberReadable[42] = false;
  struct Case {
    Rect frame;
    bool agrees;
  };
  for (const Case& c : std::vector<Case>{{Rect(202, 280, 800, 600), true},
                                         {Rect(200, 282, 798, 602), true},
                                         {Rect(203, 282, 800, 600), false},
                                         {Rect(200, 282, 800, 597), false}}) {
    engine->desk.windows[42].frame = c.frame;
    EXPECT_EQ(controller->targetMatchesInputWindow(input, engine->targetFor(42), controller->captureInputWindow),
              c.agrees)
        << c.frame.x << "," << c.frame.y << " " << c.frame.width << "x" << c.frame.height;
  }
}

TEST_F(WindowActionControllerTest, CommandsSeeTheDockCorrectedWorkAreasOfNumberedScreens) {
  sim::SimDisplay main;
  main.dockEdge = sim::SimDockEdge::left;
  main.dockSize = 70;
  sim::SimDisplay unnumbered;
  unnumbered.id = 2;
  unnumbered.bounds = {1512, 0, 1000, 800};
  unnumbered.hasScreenNumber = false;
  host.displays().setDisplays({main, unnumbered});
  host.defaultsStore().setDomain(windowengine::WindowEngineDisplaySnapshot::kDockDomain,
                                 {{"autohide", platform::DefaultsValue(true)},
                                  {"orientation", platform::DefaultsValue(std::string("left"))}});
  const auto displays = controller->displaySnapshot();
  EXPECT_EQ(displays, windowengine::WindowEngineDisplaySnapshot::displaySnapshot(host));
  ASSERT_EQ(displays.size(), 1u) << "a screen without its number is left out";
  EXPECT_EQ(displays[0].visibleFrame.minX(), displays[0].frame.minX()) << "the hidden Dock's strip is given back";
}

}  // namespace window_action_controller_test
}  // namespace corvane
