#include <gtest/gtest.h>

#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/SimSpecs.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"

namespace corvane {
namespace {

using test::FakeOwnApplication;
using test::FakeOwnWindow;
using test::FakeSnapRegistry;

struct OwnWindowFixture : ::testing::Test {
  sim::SimulatedHost host;
  FakeOwnApplication app;
  FakeSnapRegistry registry;
  struct SpaceRequest {
    uint32_t number;
    int direction;
    std::function<void(WindowActionOutcome)> done;
  };
  std::vector<SpaceRequest> spaceRequests;
  TrackpadOwnWindowController controller{host, app, registry,
                                         [this](uint32_t number, int32_t, StalenessTest, std::optional<Date>,
                                                int direction, std::function<void(WindowActionOutcome)> done) {
                                           spaceRequests.push_back({number, direction, std::move(done)});
                                         }};
  std::vector<std::pair<WindowActionOutcome, SystemControlAction>> results;
  // Bottom-left: the main display is 1512 x 982; its work area leaves 24 points at the top.
  std::vector<WindowPanelDisplay> displays{{1, {0, 0, 1512, 982}, {0, 0, 1512, 958}, "Built-in"}};
  TrackpadGestureOptions options;

  OwnWindowFixture() {
    controller.onResult = [this](WindowActionOutcome o, SystemControlAction a) { results.emplace_back(o, a); };
  }
  std::shared_ptr<FakeOwnWindow> add(uint32_t number, Rect frame) {
    auto w = std::make_shared<FakeOwnWindow>(number, frame);
    app.windows.push_back(w);
    return w;
  }
  bool perform(MappingAction action, const std::shared_ptr<FakeOwnWindow>& w) {
    return controller.perform(action, TrackpadOwnWindowController::handle(w), displays, options);
  }
};

TEST_F(OwnWindowFixture, UsableWindowRule) {
  auto w = add(7, {100, 100, 600, 400});
  auto h = TrackpadOwnWindowController::handle(w);
  EXPECT_TRUE(TrackpadOwnWindowController::isUsable(*h));
  struct Case {
    const char* what;
    std::function<void(FakeOwnWindow&)> change;
  };
  const std::vector<Case> cases{
      {"minimised", [](FakeOwnWindow& f) { f.minimized = true; }},
      {"hidden", [](FakeOwnWindow& f) { f.visible = false; }},
      {"raised level", [](FakeOwnWindow& f) { f.levelValue = 3; }},
      {"untitled", [](FakeOwnWindow& f) { f.style &= ~kOwnWindowTitled; }},
      {"sheet", [](FakeOwnWindow& f) { f.sheet = true; }},
      {"with a sheet", [](FakeOwnWindow& f) { f.attachedSheet = true; }},
      {"number changed", [](FakeOwnWindow& f) { f.number = 8; }},
  };
  for (const auto& c : cases) {
    FakeOwnWindow copy = *w;
    auto changed = std::make_shared<FakeOwnWindow>(copy);
    auto handle = std::make_shared<TrackpadOwnWindow>(TrackpadOwnWindow{changed, 7});
    c.change(*changed);
    EXPECT_FALSE(TrackpadOwnWindowController::isUsable(*handle)) << c.what;
    EXPECT_FALSE(TrackpadOwnWindowController::miniaturize(*handle)) << c.what;
    EXPECT_FALSE(controller.toggleFullScreen(*handle)) << c.what;
  }
  w.reset();
  app.windows.clear();
  EXPECT_FALSE(TrackpadOwnWindowController::isUsable(*h));  // the window is gone
}

TEST_F(OwnWindowFixture, OrderedTargetsConsiderTheFrontTwenty) {
  for (uint32_t n = 1; n <= 25; ++n) add(n, {10.0 * n, 100, 300, 200});
  std::static_pointer_cast<FakeOwnWindow>(app.windows[3])->visible = false;
  auto targets = controller.orderedWindowTargets();
  ASSERT_EQ(targets.size(), 19u);
  EXPECT_EQ(targets.front().id.nativeWindowNumber, 1);
  EXPECT_EQ(targets.back().id.nativeWindowNumber, 20);
  EXPECT_EQ(targets.front().id.pid, host.workspace().currentApplication().processIdentifier);
  ASSERT_TRUE(targets.front().nativeWindow);
}

TEST_F(OwnWindowFixture, TargetUnderThePointWithItsTitleBand) {
  // Bottom-left (100, 400, 600, 300): top-left y 282 ... 582.
  auto w = add(7, {100, 400, 600, 300});
  w->controls.push_back({108, 685, 14, 14});  // the close button
  auto title = controller.windowTarget(w, false, {300, 282 + 32});
  ASSERT_TRUE(title);
  EXPECT_EQ(title->region, TrackpadRegion::titlebar);
  EXPECT_EQ(title->windowFrame, (Rect{100, 282, 600, 300}));
  EXPECT_TRUE(title->ownWindow);
  EXPECT_FALSE(title->window);
  EXPECT_FALSE(title->feedbackFrame);
  EXPECT_EQ(title->windowCanResize, true);
  EXPECT_EQ(title->pid, host.workspace().currentApplication().processIdentifier);
  EXPECT_FALSE(controller.windowTarget(w, false, {300, 282 + 32.5}));
  auto content = controller.windowTarget(w, true, {300, 400});
  ASSERT_TRUE(content);
  EXPECT_EQ(content->region, TrackpadRegion::anywhere);
  EXPECT_FALSE(controller.windowTarget(w, false, {114, 290}));  // on the close button
  auto onButton = controller.windowTarget(w, true, {114, 290});
  ASSERT_TRUE(onButton);
  EXPECT_EQ(onButton->region, TrackpadRegion::anywhere);
}

TEST_F(OwnWindowFixture, DockTargetGetsTheFirstWindowEvenWhenMinimised) {
  auto w = add(7, {100, 400, 600, 300});
  w->minimized = true;
  TrackpadTarget dock;
  dock.region = TrackpadRegion::dock;
  dock.pid = host.workspace().currentApplication().processIdentifier;
  auto attached = controller.attachOwnDockWindow(dock);
  ASSERT_TRUE(attached.ownWindow);
  EXPECT_EQ(attached.windowFrame, (Rect{100, 282, 600, 300}));
  dock.pid = 501;
  EXPECT_FALSE(controller.attachOwnDockWindow(dock).ownWindow);
}

// Only the frontmost window of all at the point counts: the program's own window under another
// program's window there is no target (a gesture over that window is the other program's).
TEST_F(OwnWindowFixture, FrontmostWindowAtAPoint) {
  add(7, {20, 682, 300, 200});  // top-left (20, 100, 300, 200)
  const int32_t self = host.workspace().currentApplication().processIdentifier;
  host.desktop().publishOwnWindows(self, {{7, "Settings", {20, 100, 300, 200}, {100, 100}, std::nullopt, true, true, false}});
  EXPECT_TRUE(controller.isOwnWindowFrontmost({100, 150}));
  EXPECT_FALSE(controller.isOwnWindowFrontmost({700, 700}));  // the desktop
  auto found = controller.windowTargetAt({100, 150}, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ownWindow->number, 7u);
  EXPECT_FALSE(controller.windowTargetAt({700, 700}, true));
  // Another program's window raised over the left part of the own window.
  host.desktop().addApplication(
      test::simApplication(840, "com.example.over", "Over", {test::simWindow("over", {0, 50, 200, 400})}));
  host.accessibility().performAction(host.desktop().element("over"), platform::kAXRaiseAction);
  EXPECT_FALSE(controller.isOwnWindowFrontmost({100, 150}));
  EXPECT_FALSE(controller.windowTargetAt({100, 150}, true));
  EXPECT_TRUE(controller.isOwnWindowFrontmost({250, 150}));
  found = controller.windowTargetAt({250, 150}, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->ownWindow->number, 7u);
}

TEST_F(OwnWindowFixture, ApplyLayoutKeepsTheSizeOfFixedWindows) {
  auto w = add(7, {100, 100, 600, 400});
  w->style &= ~kOwnWindowResizable;
  auto h = TrackpadOwnWindowController::handle(w);
  EXPECT_TRUE(controller.applyLayout(*h, {0, 0, 600, 400}));
  EXPECT_EQ(w->frameValue, (Rect{0, 0, 600, 400}));
  EXPECT_FALSE(controller.applyLayout(*h, {0, 0, 601, 400}));
  EXPECT_EQ(w->frameValue, (Rect{0, 0, 600, 400}));
}

TEST_F(OwnWindowFixture, AnimatedMoveEasesTheOriginThenSetsTheFrame) {
  auto w = add(7, {100, 100, 600, 400});
  auto h = TrackpadOwnWindowController::handle(w);
  auto queue = host.dispatch().makeSerialQueue("test.window-engine");
  bool answer = false;
  queue->async([&] { answer = controller.animateFrame(*h, {}, w->frameValue, {400, 100, 500, 300}); });
  host.advance(1.0);
  EXPECT_TRUE(answer);
  EXPECT_LE(w->origins.size(), 15u);
  ASSERT_FALSE(w->origins.empty());
  EXPECT_EQ(w->origins.back(), (Point{400, 0}));  // top-left corner to the target's, start size kept
  EXPECT_EQ(w->frameValue, (Rect{400, 100, 500, 300}));

  // A request that goes stale stops moving and never sets the final frame.
  w->origins.clear();
  int asked = 0;
  queue->async([&] {
    answer = controller.animateFrame(*h, [&] { return ++asked < 6; }, w->frameValue, {0, 0, 500, 300});
  });
  host.advance(1.0);
  EXPECT_FALSE(answer);
  const Point expected = w->origins.empty() ? Point{400, 100} : w->origins.back();
  EXPECT_EQ(w->frameValue.origin(), expected);
  EXPECT_NE(w->frameValue.origin(), (Point{0, 0}));
}

TEST_F(OwnWindowFixture, AnimatedMoveInOneStepWithReducedMotion) {
  host.workspace().setReduceMotion(true);
  auto w = add(7, {100, 100, 600, 400});
  auto h = TrackpadOwnWindowController::handle(w);
  EXPECT_TRUE(controller.animateFrame(*h, {}, w->frameValue, {400, 100, 600, 400}));
  EXPECT_EQ(w->origins.size(), 1u);
}

TEST_F(OwnWindowFixture, VetoedCloseKeepsThePreLayoutFrame) {
  auto w = add(7, {100, 100, 600, 400});
  w->vetoesClose = true;
  registry.entries[7] = {{100, 100, 600, 400}, {0, 0, 756, 958}};
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::closeWindow), w));
  EXPECT_EQ(registry.entries.count(7), 1u);
  w->vetoesClose = false;
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::closeWindow), w));
  EXPECT_EQ(registry.entries.count(7), 0u);
}

TEST_F(OwnWindowFixture, FailedMinimiseIsReportedAndNeverCloses) {
  auto w = add(7, {100, 100, 600, 400});
  w->style &= ~kOwnWindowMiniaturizable;
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::minimizeWindow), w));
  host.runDue();
  EXPECT_TRUE(w->visible);
  EXPECT_EQ(std::count(w->calls.begin(), w->calls.end(), "performClose"), 0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, WindowActionOutcome::failed);
}

TEST_F(OwnWindowFixture, SpaceMoveOutcomeIsPassedOn) {
  auto w = add(7, {100, 100, 600, 400});
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace), w));
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::moveWindowRightSpace), w));
  ASSERT_EQ(spaceRequests.size(), 2u);
  EXPECT_EQ(spaceRequests[0].direction, -1);
  EXPECT_EQ(spaceRequests[1].direction, 1);
  spaceRequests[0].done(WindowActionOutcome::spaceBoundary);
  spaceRequests[1].done(WindowActionOutcome::failed);
  host.runDue();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], std::pair(WindowActionOutcome::spaceBoundary, SystemControlAction::moveWindowLeftSpace));
  EXPECT_EQ(results[1], std::pair(WindowActionOutcome::failed, SystemControlAction::moveWindowRightSpace));
}

TEST_F(OwnWindowFixture, MaximiseFromAnotherLayoutMaximisesAndRepeatedMaximiseRestores) {
  auto w = add(7, {100, 100, 600, 400});
  const auto maximize = MappingAction::windowTiling(WindowLayout::maximize);
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::leftHalfWindow), w));
  EXPECT_EQ(w->frameValue, (Rect{0, 0, 756, 958}));
  ASSERT_EQ(registry.entries.count(7), 1u);
  EXPECT_TRUE(perform(maximize, w));  // left half -> maximised, not restored
  EXPECT_EQ(w->frameValue, (Rect{0, 0, 1512, 958}));
  EXPECT_EQ(registry.entries.at(7).original, (Rect{100, 100, 600, 400}));
  EXPECT_TRUE(perform(maximize, w));  // maximised -> restored
  EXPECT_EQ(w->frameValue, (Rect{100, 100, 600, 400}));
  EXPECT_EQ(registry.entries.count(7), 0u);
  // The system control maximises every time.
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::maximizeWindow), w));
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::maximizeWindow), w));
  EXPECT_EQ(w->frameValue, (Rect{0, 0, 1512, 958}));
}

TEST_F(OwnWindowFixture, GapIsLimitedAndFixedWindowsOnlyMove) {
  auto w = add(7, {100, 100, 600, 400});
  options.windowGap = 30;
  options.includeScreenEdges = true;
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::maximizeWindow), w));
  EXPECT_EQ(w->frameValue, (Rect{24, 24, 1512 - 48, 958 - 48}));

  auto fixed = add(8, {100, 100, 600, 400});
  fixed->style &= ~kOwnWindowResizable;
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::maximizeWindow), fixed));
  EXPECT_TRUE(fixed->calls.empty());
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::rightHalfWindow), fixed));
  EXPECT_EQ(fixed->frameValue.size(), (Size{600, 400}));
  EXPECT_EQ(registry.entries.count(8), 0u);
}

TEST_F(OwnWindowFixture, ActionsItDoesNotHandle) {
  auto w = add(7, {100, 100, 600, 400});
  EXPECT_FALSE(perform(MappingAction::systemControl(SystemControlAction::showDesktop), w));
  EXPECT_FALSE(perform(MappingAction::systemControl(SystemControlAction::newApplicationWindow), w));
  EXPECT_FALSE(perform(MappingAction::noAction(), w));
  // A closed window takes every handled action as done, with no effect.
  w->visible = false;
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::leftHalfWindow), w));
  EXPECT_FALSE(std::count(w->calls.begin(), w->calls.end(), "setFrame"));
  w->visible = true;
  EXPECT_TRUE(perform(MappingAction::systemControl(SystemControlAction::quitApplication), w));
  EXPECT_EQ(app.calls, std::vector<std::string>{"terminate"});
}

}  // namespace
}  // namespace corvane
