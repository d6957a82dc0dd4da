#include <gtest/gtest.h>

#include "app/pointertarget/TrackpadSpaceMover.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/SimSpecs.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

using Mover = TrackpadSpaceMover;
using DestinationKind = Mover::Destination::Kind;

TEST(TrackpadSpaceMover, DestinationInTheDisplaysList) {
  const std::vector<std::vector<Mover::Space>> displays{{{1, true}, {2, true}, {3, false}}, {{10, true}, {11, true}}};
  struct Case {
    std::vector<uint64_t> membership;
    int direction;
    DestinationKind kind;
    uint64_t space = 0;
  };
  const std::vector<Case> cases{
      {{1}, 1, DestinationKind::space, 2},      {{2}, -1, DestinationKind::space, 1},    {{1}, -1, DestinationKind::boundary},
      {{11}, 1, DestinationKind::boundary},     {{10}, 1, DestinationKind::space, 11},   {{2}, 1, DestinationKind::unavailable},  // full-screen neighbour
      {{3}, -1, DestinationKind::unavailable},  {{1, 2}, 1, DestinationKind::unavailable}, {{}, 1, DestinationKind::unavailable},
      {{1}, 0, DestinationKind::unavailable},   {{1}, 2, DestinationKind::unavailable},  {{99}, 1, DestinationKind::unavailable},
  };
  for (const auto& c : cases) {
    auto d = Mover::destination(displays, c.membership, c.direction);
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == DestinationKind::space) {
      EXPECT_EQ(d.space, c.space);
    }
  }
}

TEST(TrackpadSpaceMover, GrabPoint) {
  Mover::Identity id{7, 501, std::nullopt, {10.5, 40, 300, 200}, std::nullopt};
  EXPECT_EQ(id.grabPoint(), (Point{161, 45}));
  id.anchor = Point{20.25, 41.5};
  EXPECT_EQ(id.grabPoint(), (Point{20.25, 41.5}));
}

// A scripted system: the window arrives on the target Space once the arrow key was posted.
struct ScriptedMove : ::testing::Test {
  sim::SimulatedHost host;
  Mover mover{host};
  double clock = 0;
  Point pointer{500, 500};
  bool arrived = false;
  bool dragStarts = true;
  bool buttonDown = false;
  std::vector<platform::Event> posted;
  int shown = 0, hidden = 0;
  std::vector<std::vector<Mover::Space>> layout{{{1, true}, {2, true}}};
  Mover::Identity identity{7, 501, std::nullopt, {100, 100, 400, 300}, std::nullopt};
  std::function<void()> onPause;

  Mover::Environment environment() {
    Mover::Environment env;
    env.snapshot = [this](uint32_t) {
      return Mover::Snapshot{layout, {arrived ? uint64_t{2} : uint64_t{1}}};
    };
    env.ready = [](const Mover::Identity&) { return true; };
    env.post = [this](const platform::Event& e) {
      posted.push_back(e);
      if (platform::isMouseEventType(e.type())) pointer = e.location();
      if (e.type() == platform::EventType::keyUp && e.integerField(platform::EventField::keyboardEventKeycode) == 124)
        arrived = true;
    };
    env.cursor = [this] { return pointer; };
    env.flags = [] { return platform::EventFlags{0}; };
    env.pause = [this](double s) {
      clock += s;
      if (onPause) onPause();
    };
    env.now = [this] { return clock; };
    env.hideCursor = [this] { ++hidden; };
    env.showCursor = [this] { ++shown; };
    env.restoreCursor = [this](Point p) { pointer = p; };
    env.leftButtonDown = [this] { return buttonDown; };
    env.dragStarted = [this](const Mover::Identity&) { return dragStarts; };
    return env;
  }
  std::vector<std::string> trace() const {
    std::vector<std::string> out;
    for (const auto& e : posted) {
      switch (e.type()) {
        case platform::EventType::mouseMoved: out.push_back("move"); break;
        case platform::EventType::leftMouseDown: out.push_back("down"); break;
        case platform::EventType::leftMouseDragged: out.push_back("drag"); break;
        case platform::EventType::leftMouseUp: out.push_back("up"); break;
        case platform::EventType::flagsChanged:
          out.push_back(e.flags() & 0x40000 ? "ctrl-down" : "ctrl-up");
          break;
        case platform::EventType::keyDown: out.push_back("arrow-down"); break;
        case platform::EventType::keyUp: out.push_back("arrow-up"); break;
        default: out.push_back("other");
      }
    }
    return out;
  }
};

TEST_F(ScriptedMove, FullSequenceArrives) {
  EXPECT_EQ(mover.move(identity, 1, {}, environment()), WindowActionOutcome::applied);
  const std::vector<std::string> expected{"move", "down", "drag", "ctrl-down", "arrow-down", "arrow-up", "ctrl-up", "up"};
  EXPECT_EQ(trace(), expected);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(pointer, (Point{500, 500}));  // put back where it was
  for (const auto& e : posted)
    EXPECT_EQ(e.integerField(platform::EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
}

TEST_F(ScriptedMove, RefusalsPostNothing) {
  EXPECT_EQ(mover.move(identity, -1, {}, environment()), WindowActionOutcome::spaceBoundary);
  buttonDown = true;
  EXPECT_EQ(mover.move(identity, 1, {}, environment()), WindowActionOutcome::unavailable);
  buttonDown = false;
  auto narrow = identity;
  narrow.frame.width = 99.5;
  EXPECT_EQ(mover.move(narrow, 1, {}, environment()), WindowActionOutcome::unavailable);
  EXPECT_EQ(mover.move(identity, 1, [] { return false; }, environment()), WindowActionOutcome::unavailable);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(hidden, 0);
}

TEST_F(ScriptedMove, ASecondMoveWhileOneRunsIsRefused) {
  std::optional<WindowActionOutcome> second;
  onPause = [&] {
    if (!second) second = mover.move(identity, 1, {}, environment());
  };
  EXPECT_EQ(mover.move(identity, 1, {}, environment()), WindowActionOutcome::applied);
  EXPECT_EQ(second, WindowActionOutcome::unavailable);
}

TEST_F(ScriptedMove, StaleBetweenArrowDownAndUp) {
  int asked = 0;
  auto isCurrent = [&] { return ++asked < 7; };
  EXPECT_EQ(mover.move(identity, 1, isCurrent, environment()), WindowActionOutcome::unavailable);
  const std::vector<std::string> expected{"move", "down", "drag", "ctrl-down", "arrow-down", "arrow-up", "ctrl-up", "up"};
  EXPECT_EQ(trace(), expected);
  EXPECT_EQ(shown, 1);
}

// After the release the window lands; the request stopped being current meanwhile (or the user
// took the pointer): what happened is reported, and nothing more is posted.
TEST_F(ScriptedMove, AWindowThatLandsAfterTheReleaseIsReportedAsMoved) {
  for (const bool takePointer : {false, true}) {
    SCOPED_TRACE(takePointer ? "pointer taken" : "request overtaken");
    posted.clear();
    arrived = false;
    pointer = {500, 500};
    bool released = false;
    auto env = environment();
    auto post = env.post;
    env.post = [&](const platform::Event& e) {
      post(e);
      released = released || e.type() == platform::EventType::leftMouseUp;
      if (released && takePointer) pointer = {900, 900};
    };
    auto isCurrent = [&] { return !released || takePointer; };
    EXPECT_EQ(mover.move(identity, 1, isCurrent, env), WindowActionOutcome::applied);
    const std::vector<std::string> expected{"move", "down", "drag", "ctrl-down", "arrow-down", "arrow-up", "ctrl-up", "up"};
    EXPECT_EQ(trace(), expected);
  }
  // Not landed by then: the watch ends without a result.
  posted.clear();
  bool released = false;
  auto env = environment();
  env.snapshot = [this](uint32_t) { return Mover::Snapshot{layout, {1}}; };
  auto post = env.post;
  env.post = [&](const platform::Event& e) {
    post(e);
    released = released || e.type() == platform::EventType::leftMouseUp;
  };
  EXPECT_EQ(mover.move(identity, 1, [&] { return !released; }, env), WindowActionOutcome::unavailable);
}

TEST_F(ScriptedMove, ControlAlreadyHeldAndPointerTakenAway) {
  auto env = environment();
  env.flags = [] { return platform::EventFlags{0x40000}; };
  int pauses = 0;
  onPause = [&] {
    if (++pauses == 6) pointer = {900, 900};  // the user takes the pointer during the hold
  };
  EXPECT_EQ(mover.move(identity, 1, {}, env), WindowActionOutcome::unavailable);
  const std::vector<std::string> expected{"move", "down", "drag", "arrow-down", "arrow-up", "up"};
  EXPECT_EQ(trace(), expected);
  EXPECT_EQ(pointer, (Point{900, 900}));  // not warped back
  EXPECT_EQ(posted[3].flags(), platform::EventFlags{0xa40000});
}

TEST_F(ScriptedMove, DragNeverStartsOrWindowNeverArrives) {
  dragStarts = false;
  EXPECT_EQ(mover.move(identity, 1, {}, environment()), WindowActionOutcome::failed);
  EXPECT_EQ(trace().back(), "up");
  posted.clear();
  dragStarts = true;
  auto env = environment();
  env.snapshot = [this](uint32_t) { return Mover::Snapshot{layout, {1}}; };
  EXPECT_EQ(mover.move(identity, 1, {}, env), WindowActionOutcome::failed);
}

// A window server that moves windows between Spaces itself: the move is asked of it, nothing is
// posted and the cursor is left alone; the checks before and the outcomes are the drag's.
TEST_F(ScriptedMove, AWindowServerThatMovesWindowsIsAskedInsteadOfDragging) {
  struct Case {
    const char* name;
    platform::SpaceRequest answer;
    bool lands;
    WindowActionOutcome outcome;
  };
  const std::vector<Case> cases{
      {"moved", platform::SpaceRequest::done, true, WindowActionOutcome::applied},
      {"answered but never arrived", platform::SpaceRequest::done, false, WindowActionOutcome::failed},
      {"refused", platform::SpaceRequest::failed, false, WindowActionOutcome::failed},
      {"refused though it arrived", platform::SpaceRequest::failed, true, WindowActionOutcome::applied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    arrived = false;
    std::vector<std::pair<uint32_t, uint64_t>> asked;
    auto env = environment();
    env.moveDirectly = [&](uint32_t window, uint64_t space) {
      asked.emplace_back(window, space);
      arrived = c.lands;
      return c.answer;
    };
    EXPECT_EQ(mover.move(identity, 1, {}, env), c.outcome);
    EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint64_t>>{{7, 2}}));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(shown, 0);
  }

  // The same refusals as the drag's, before anything is asked.
  int asks = 0;
  auto env = environment();
  env.moveDirectly = [&](uint32_t, uint64_t) {
    ++asks;
    return platform::SpaceRequest::done;
  };
  arrived = false;
  EXPECT_EQ(mover.move(identity, -1, {}, env), WindowActionOutcome::spaceBoundary);
  buttonDown = true;
  EXPECT_EQ(mover.move(identity, 1, {}, env), WindowActionOutcome::unavailable);
  buttonDown = false;
  EXPECT_EQ(mover.move(identity, 1, [] { return false; }, env), WindowActionOutcome::unavailable);
  EXPECT_EQ(asks, 0);

  // Not offered: the drag as before.
  env.moveDirectly = [](uint32_t, uint64_t) { return platform::SpaceRequest::notOffered; };
  EXPECT_EQ(mover.move(identity, 1, {}, env), WindowActionOutcome::applied);
  const std::vector<std::string> expected{"move", "down", "drag", "ctrl-down", "arrow-down", "arrow-up", "ctrl-up", "up"};
  EXPECT_EQ(trace(), expected);
}

// The move driven on the simulated desktop, which switches desktops on Control+Arrow during a
// title-bar drag.
struct DesktopMove : ::testing::Test {
  sim::SimulatedHost host;
  PointerTargetAX ax{host};
  Mover mover{host};
  DesktopMove() {
    test::loadDesktop(host.desktop(), "desktop-editor.json");
  }
  WindowActionOutcome moveAt(Point point, int direction) {
    TrackpadCaptureRequest q;
    q.point = point;
    auto target = captureTrackpadTarget(ax, q);
    EXPECT_TRUE(target);
    if (!target) return WindowActionOutcome::unavailable;
    auto identity = mover.identity(ax, *target);
    EXPECT_TRUE(identity);
    if (!identity) return WindowActionOutcome::unavailable;
    std::optional<WindowActionOutcome> result;
    mover.queue().async([&] { result = mover.move(*identity, direction, {}, mover.liveEnvironment()); });
    host.advance(5);
    return result.value_or(WindowActionOutcome::unavailable);
  }
};

TEST_F(DesktopMove, WindowMovesToTheNextDesktopAndStopsAtTheEdge) {
  host.eventSystem().warpCursor({700, 700});
  const auto desktops = host.desktop().desktops(1);
  ASSERT_EQ(desktops.size(), 3u);
  EXPECT_EQ(moveAt({400, 110}, -1), WindowActionOutcome::spaceBoundary);
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::applied);
  EXPECT_EQ(host.desktop().window("editorMain")->space, desktops[1]);
  EXPECT_EQ(host.desktop().currentSpace(1), desktops[1]);
  // The pointer is put back where it was, and the cursor shown again.
  ASSERT_EQ(host.eventSystem().cursorWarps().size(), 2u);  // the test's own, then the mover's
  EXPECT_EQ(host.eventSystem().cursorWarps().back(), (Point{700, 700}));
  EXPECT_FALSE(host.eventSystem().isCursorHidden());
}

// The user holding the left button (their own press, not one the program posted) leaves the
// window where it is and posts nothing; once released, the move goes ahead.
TEST_F(DesktopMove, AHeldLeftButtonRefusesTheMove) {
  host.eventSystem().warpCursor({700, 700});
  platform::Event press(platform::EventType::leftMouseDown);
  press.setLocation({700, 700});
  ASSERT_TRUE(host.eventSystem().injectHardwareEvent(press));
  const auto postedBefore = host.eventSystem().posted().size();
  const auto space = host.desktop().window("editorMain")->space;
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::unavailable);
  EXPECT_EQ(host.eventSystem().posted().size(), postedBefore);
  EXPECT_EQ(host.desktop().window("editorMain")->space, space);

  platform::Event release(platform::EventType::leftMouseUp);
  release.setLocation({700, 700});
  ASSERT_TRUE(host.eventSystem().injectHardwareEvent(release));
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::applied);
}

// The mover's press never reaches the window (an active tap swallows it): the drag has not
// started, so no desktop is switched and the window stays where it is.
TEST_F(DesktopMove, APressThatNeverArrivesSwitchesNoDesktop) {
  host.eventSystem().warpCursor({700, 700});
  auto tap = host.eventSystem().tapCreate(
      platform::EventTapLocation::session, platform::EventTapPlacement::headInsert, platform::EventTapOptions::defaultTap,
      platform::eventMaskBit(platform::EventType::leftMouseDown),
      [](platform::EventTapProxy, platform::EventType, platform::Event&) { return platform::TapResult::swallow(); });
  ASSERT_TRUE(tap);
  host.eventSystem().tapEnable(*tap, true);
  host.workspace().activate(501);  // the editor is in front already
  const auto space = host.desktop().window("editorMain")->space;
  const auto current = host.desktop().currentSpace(1);
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::failed);
  EXPECT_EQ(host.desktop().window("editorMain")->space, space);
  EXPECT_EQ(host.desktop().currentSpace(1), current);
  for (const auto& record : host.eventSystem().posted()) {
    EXPECT_NE(record.event.type(), platform::EventType::keyDown);
  }
}

TEST_F(DesktopMove, RightmostDesktopIsABoundary) {
  host.eventSystem().warpCursor({700, 700});
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::applied);
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::applied);
  EXPECT_EQ(moveAt({400, 110}, 1), WindowActionOutcome::spaceBoundary);
  EXPECT_EQ(host.desktop().window("editorMain")->space, host.desktop().desktops(1)[2]);
}

TEST_F(DesktopMove, SecondDisplayMovesItsOwnDesktopsOnly) {
  sim::SimDisplay external;
  external.id = 2;
  external.bounds = {1512, 0, 1280, 800};
  external.name = "External";
  external.builtin = false;
  host.displays().addDisplay(external);
  host.desktop().setDesktopCount(2, 2);
  host.desktop().addApplication(
      test::simApplication(830, "com.example.side", "Side", {test::simWindow("side", {1700, 200, 500, 400})}));
  host.eventSystem().warpCursor({2000, 700});
  const auto before = host.desktop().currentSpace(1);
  EXPECT_EQ(moveAt({1950, 210}, 1), WindowActionOutcome::applied);
  EXPECT_EQ(host.desktop().window("side")->space, host.desktop().desktops(2)[1]);
  EXPECT_EQ(host.desktop().currentSpace(1), before);
  EXPECT_EQ(moveAt({1950, 210}, 1), WindowActionOutcome::spaceBoundary);
}

TEST_F(DesktopMove, FullScreenWindowIsNotMoved) {
  test::loadDesktop(host.desktop(), "desktop-fullscreen.json");
  TrackpadTarget target;
  target.pid = 504;
  target.window = ax.makeWindowTarget(host.desktop().element("playerMain"), 504);
  EXPECT_FALSE(mover.canMove(ax, target, 1));
  EXPECT_FALSE(mover.canMove(ax, target, -1));
  TrackpadCaptureRequest q;
  q.point = {400, 110};
  auto editor = captureTrackpadTarget(ax, q);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(mover.canMove(ax, *editor, 1));
  EXPECT_FALSE(mover.canMove(ax, *editor, -1));
}

}  // namespace
}  // namespace corvane

#include "app/pointertarget/TrackpadTargetExecutor.h"

namespace corvane {
namespace {

TEST_F(DesktopMove, ExecutorMovesTheCapturedWindowThroughTheLiveMover) {
  TrackpadCaptureRequest q;
  q.point = {400, 110};
  auto target = captureTrackpadTarget(ax, q);
  ASSERT_TRUE(target);
  auto moveSpace = TrackpadTargetExecutor::liveMoveSpace(host, mover);
  std::optional<WindowActionOutcome> result;
  mover.queue().async([&] { result = moveSpace(*target, 1, {}); });
  host.advance(5);
  EXPECT_EQ(result, WindowActionOutcome::applied);
  EXPECT_EQ(host.desktop().window("editorMain")->space, host.desktop().desktops(1)[1]);
  EXPECT_EQ(moveSpace(*target, 1, [] { return false; }), WindowActionOutcome::unavailable);
}

}  // namespace
}  // namespace corvane

#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"

namespace corvane {
namespace {

// The simulated desktop keeps the program's own windows on every Space, and a window on several
// Spaces is never moved: the outcome still reaches the owner, and nothing is posted.
TEST_F(DesktopMove, OwnWindowMoveReportsItsOutcome) {
  const int32_t self = host.workspace().currentApplication().processIdentifier;
  host.desktop().publishOwnWindows(self, {{42, "Settings", {300, 700, 400, 200}, {100, 100}, std::nullopt, true, true, false}});
  host.eventSystem().warpCursor({1000, 900});
  test::FakeOwnApplication app;
  test::FakeSnapRegistry registry;
  auto window = std::make_shared<test::FakeOwnWindow>(42, Rect{300, 82, 400, 200});
  app.windows.push_back(window);
  TrackpadOwnWindowController controller(
      host, app, registry,
      [this](uint32_t n, int32_t pid, StalenessTest c, std::optional<Date> d, int dir,
             std::function<void(WindowActionOutcome)> done) { mover.moveOwnWindow(n, pid, c, d, dir, done); });
  std::vector<WindowActionOutcome> outcomes;
  controller.onResult = [&](WindowActionOutcome o, SystemControlAction) { outcomes.push_back(o); };
  const std::vector<WindowPanelDisplay> displays{{1, {0, 0, 1512, 982}, {0, 0, 1512, 958}, "Built-in"}};
  auto handle = TrackpadOwnWindowController::handle(window);
  controller.perform(MappingAction::systemControl(SystemControlAction::moveWindowLeftSpace), handle, displays, {});
  host.advance(5);
  controller.perform(MappingAction::systemControl(SystemControlAction::moveWindowRightSpace), handle, displays, {});
  host.advance(5);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0], WindowActionOutcome::unavailable);
  EXPECT_EQ(outcomes[1], WindowActionOutcome::unavailable);
  EXPECT_TRUE(host.eventSystem().posted().empty());
}

}  // namespace
}  // namespace corvane
