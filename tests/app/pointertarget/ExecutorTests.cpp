#include <gtest/gtest.h>

#include <limits>

#include "app/pointertarget/TrackpadTargetCapture.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"
#include "tests/app/pointertarget/SimSpecs.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

// Records what the window engine is asked, with the spacing in force at that moment.
class FakeWindowEngine final : public TargetWindowEngine {
 public:
  struct Call {
    std::string what;
    std::optional<WindowPanelCommand> command;
    WindowLayoutSpacing spacing;
    double duration = -1;
    bool replacedSetFrame = false;
  };
  std::vector<Call> calls;
  WindowLayoutSpacing spacing;
  bool fullScreen = false;
  bool resizable = true;
  double lastDuration = -1;

  void setLayoutSpacing(const WindowLayoutSpacing& s) override { spacing = s; }
  WindowLayoutSpacing layoutSpacing() const override { return spacing; }
  bool isFullScreen(const TargetWindow&) override { return fullScreen; }
  bool toggleFullScreen(const TargetWindow&) override {
    calls.push_back({"toggleFullScreen", std::nullopt, spacing});
    return true;
  }
  bool canResize(const TargetWindow&) override { return resizable; }
  std::optional<Rect> frame(const TargetWindow&) override { return Rect{100, 100, 400, 300}; }
  bool setFrame(const TargetWindow&, const Rect&) override { return true; }
  WindowActionOutcome withLiveTransition(double duration, const StalenessTest&,
                                         const std::function<WindowActionOutcome()>& body) override {
    lastDuration = duration;
    return body();
  }
  WindowActionOutcome performPanelCommand(const WindowPanelCommand& command, const TargetWindow&, const Displays&,
                                          const StalenessTest&, const SetFrame& setFrame) override {
    calls.push_back({"panel", command, spacing, lastDuration, static_cast<bool>(setFrame)});
    return WindowActionOutcome::applied;
  }
  WindowActionOutcome centerWindow(const TargetWindow&, const Displays&, const StalenessTest&,
                                   const SetFrame& setFrame) override {
    calls.push_back({"center", WindowPanelCommand::layout(WindowLayout::center), spacing, lastDuration,
                     static_cast<bool>(setFrame)});
    return WindowActionOutcome::applied;
  }
  WindowActionOutcome applySnapLayout(const TrackpadSnapLayout&, const TargetWindow&, const Displays&,
                                      const StalenessTest&) override {
    calls.push_back({"snap", std::nullopt, spacing});
    return WindowActionOutcome::applied;
  }
  WindowActionOutcome minimizeOrClose(const TargetWindow&, const StalenessTest&) override {
    calls.push_back({"minimizeOrClose", std::nullopt, spacing});
    return WindowActionOutcome::applied;
  }
  bool raiseWindow(const TargetWindow&) override {
    calls.push_back({"raise", std::nullopt, spacing});
    return true;
  }
};

class FakeDockSwitcher final : public DockWindowSwitcherPort {
 public:
  std::vector<int> directions;
  int switches = 0;
  std::optional<TargetWindow> nextWindow(const TrackpadTarget& t, int direction, const StalenessTest&) override {
    directions.push_back(direction);
    return t.window;
  }
  bool switchWindows(const TargetWindow&, const TrackpadTarget&, const StalenessTest&) override {
    ++switches;
    return true;
  }
};

struct ExecutorFixture : ::testing::Test {
  sim::SimulatedHost host;
  PointerTargetAX ax{host};
  FakeWindowEngine engine;
  FakeDockSwitcher dock;
  test::FakeOwnApplication ownApp;
  test::FakeSnapRegistry registry;
  TrackpadOwnWindowController ownWindows{host, ownApp, registry, {}};
  std::vector<std::pair<int, StalenessTest>> spaceMoves;
  int newWindows = 0;
  TrackpadTargetExecutor executor{
      host,
      {engine, ownWindows, ownApp, dock, TrackpadTargetExecutor::liveMoveFixedWindow(host),
       [this](const TrackpadTarget&, const StalenessTest&) { ++newWindows; },
       TrackpadTargetExecutor::liveApplicationIsCurrent(host),
       [this](const TrackpadTarget&, int direction, const StalenessTest& c) {
         spaceMoves.emplace_back(direction, c);
         return WindowActionOutcome::applied;
       }}};
  std::vector<std::pair<MouseMapping, int32_t>> performed;
  TrackpadTargetExecutor::Performer performer = [this](const MouseMapping& m, int32_t pid) {
    performed.emplace_back(m, pid);
  };
  TargetWindowEngine::Displays displays{{1, {0, 0, 1512, 982}, {0, 0, 1512, 958}, "Built-in"}};
  TrackpadGestureOptions options;

  ExecutorFixture() {
    test::loadDesktop(host.desktop(), "desktop-editor.json");
  }
  TrackpadTarget titleBarTarget() {
    TrackpadCaptureRequest q;
    q.point = {400, 110};
    auto t = captureTrackpadTarget(ax, q);
    EXPECT_TRUE(t);
    return t.value_or(TrackpadTarget{});
  }
  static TrackpadMapping mapping(MappingAction action, TrackpadGesture gesture = TrackpadGesture::swipeUp) {
    TrackpadMapping m(Uuid::random(), TrackpadTrigger{gesture, TrackpadRegion::titlebar, {}}, std::move(action), true);
    return m;
  }
  void run(const TrackpadMapping& m, const TrackpadTarget& t) {
    executor.run(m, t, displays, {}, options, performer);
    host.runDue();
  }
  size_t requests(sim::SimWorkspace::Request::Kind kind) {
    auto all = host.workspace().requests();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.kind == kind; }));
  }
};

TEST_F(ExecutorFixture, WindowLayoutOnACapturedTarget) {
  auto target = titleBarTarget();
  options.windowGap = 40;
  auto m = mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow));
  m.windowTransitionDuration = 1.0;
  run(m, target);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].command, WindowPanelCommand::layout(WindowLayout::leftHalf));
  EXPECT_EQ(engine.calls[0].spacing.gap, 24);
  EXPECT_EQ(engine.calls[0].duration, 0.3);
  EXPECT_TRUE(engine.calls[0].replacedSetFrame);
  engine.calls.clear();
  options.windowGap = -3;
  auto maximize = mapping(MappingAction::systemControl(SystemControlAction::maximizeWindow));
  maximize.windowTransitionDuration = -1;
  run(maximize, target);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].command, WindowPanelCommand::fill());
  EXPECT_EQ(engine.calls[0].spacing.gap, 0);
  EXPECT_EQ(engine.calls[0].duration, 0);
  engine.calls.clear();
  run(mapping(MappingAction::windowTiling(WindowLayout::maximize)), target);
  EXPECT_EQ(engine.calls.at(0).command, WindowPanelCommand::layout(WindowLayout::maximize));
  engine.calls.clear();
  run(mapping(MappingAction::systemControl(SystemControlAction::centerWindow)), target);
  EXPECT_EQ(engine.calls.at(0).what, "center");
}

// The mapping's transition duration animates a window command for at most 0.3 s; no duration,
// or one that is not a number, moves the window at once.
TEST_F(ExecutorFixture, WindowCommandTransitionDuration) {
  const struct {
    std::optional<double> duration;
    double animated;
  } cases[] = {{std::nullopt, 0}, {0.2, 0.2}, {0.3, 0.3}, {1.0, 0.3}, {-0.1, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0}};
  const auto target = titleBarTarget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration ? std::to_string(*c.duration) : "none");
    auto m = mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow));
    m.windowTransitionDuration = c.duration;
    engine.calls.clear();
    run(m, target);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].duration, c.animated);
  }
}

TEST_F(ExecutorFixture, ContextActionOnACapturedTarget) {
  auto target = titleBarTarget();
  run(mapping(MappingAction::systemControl(SystemControlAction::moveWindowRightSpace)), target);
  ASSERT_EQ(spaceMoves.size(), 1u);
  EXPECT_EQ(spaceMoves[0].first, 1);
  run(mapping(MappingAction::systemControl(SystemControlAction::nextApplicationWindow)), target);
  EXPECT_EQ(dock.directions, std::vector<int>{1});
  EXPECT_EQ(dock.switches, 1);
  run(mapping(MappingAction::systemControl(SystemControlAction::newApplicationWindow)), target);
  EXPECT_EQ(newWindows, 1);
  run(mapping(MappingAction::systemControl(SystemControlAction::showDesktop)), target);
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].second, 501);
  executor.performContextAction(SystemControlAction::activateApplication, target, {});
  EXPECT_EQ(engine.calls.back().what, "raise");
  executor.performContextAction(SystemControlAction::minimizeApplication, target, {});
  EXPECT_EQ(engine.calls.back().what, "minimizeOrClose");
  executor.performContextAction(SystemControlAction::closeWindow, target, {});  // not a context action
  EXPECT_EQ(engine.calls.back().what, "minimizeOrClose");
  run(mapping(MappingAction::systemControl(SystemControlAction::quitApplication)), target);
  EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::terminate), 1u);
}

TEST_F(ExecutorFixture, ContextActionsMatchTheLaunchNotJustThePid) {
  auto target = titleBarTarget();
  target.launchDate = Date{12345};  // the pid now belongs to a later launch
  executor.performContextAction(SystemControlAction::quitApplication, target, {});
  executor.performContextAction(SystemControlAction::hideApplication, target, {});
  host.runDue();
  EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::terminate), 0u);
  auto hidden = host.accessibility().copyAttributeValue(host.accessibility().createApplication(501), "AXHidden");
  EXPECT_EQ(hidden.value.boolValue(), false);
  // A mapping for an application that was relaunched does nothing either.
  run(mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow)), target);
  EXPECT_TRUE(engine.calls.empty());

  target.launchDate.reset();
  executor.performContextAction(SystemControlAction::hideApplication, target, {});
  host.runDue();
  hidden = host.accessibility().copyAttributeValue(host.accessibility().createApplication(501), "AXHidden");
  EXPECT_EQ(hidden.value.boolValue(), true);
}

TEST_F(ExecutorFixture, LiveLayoutsReadTheSpacingAtEveryStep) {
  auto target = titleBarTarget();
  options.windowGap = 12;
  options.includeScreenEdges = true;
  auto action = TrackpadRuntimeAction::mapping(mapping(MappingAction::windowTiling(WindowLayout::rightHalf)));
  EXPECT_EQ(executor.performLive(action, *target.window, displays, {}, options), WindowActionOutcome::applied);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].spacing, WindowLayoutSpacing(12, true));
  options.windowGap = 6;
  executor.performLive(action, *target.window, displays, {}, options);
  EXPECT_EQ(engine.calls[1].spacing.gap, 6);
  EXPECT_EQ(executor.performLive(TrackpadRuntimeAction::mapping(mapping(MappingAction::noAction())), *target.window,
                                 displays, {}, options),
            WindowActionOutcome::unavailable);
  EXPECT_EQ(engine.calls.size(), 2u);
}

TEST_F(ExecutorFixture, PinchLeavesFullScreenOnly) {
  auto target = titleBarTarget();
  engine.fullScreen = true;
  run(mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow), TrackpadGesture::pinchIn), target);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].what, "toggleFullScreen");
  engine.calls.clear();
  engine.fullScreen = false;
  target.windowWasFullScreen = true;
  run(mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow), TrackpadGesture::pinchOut), target);
  EXPECT_TRUE(engine.calls.empty());
  target.fullscreenExitOnly = true;
  run(mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow), TrackpadGesture::swipeLeft), target);
  EXPECT_TRUE(engine.calls.empty());
  // A pinch on a tab runs the mapping as usual (and a window command on a tab does nothing).
  target = titleBarTarget();
  target.region = TrackpadRegion::tab;
  run(mapping(MappingAction::systemControl(SystemControlAction::minimizeWindow), TrackpadGesture::pinchIn), target);
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(ExecutorFixture, OwnDockIconAndOwnWindows) {
  TrackpadTarget own;
  own.region = TrackpadRegion::dock;
  own.pid = host.workspace().currentApplication().processIdentifier;
  run(mapping(MappingAction::systemControl(SystemControlAction::quitApplication)), own);
  run(mapping(MappingAction::systemControl(SystemControlAction::activateApplication)), own);
  run(mapping(MappingAction::systemControl(SystemControlAction::closeTab)), own);
  EXPECT_EQ(ownApp.calls, (std::vector<std::string>{"terminate", "openSettingsWindow"}));
  run(mapping(MappingAction::systemControl(SystemControlAction::showDesktop)), own);
  EXPECT_EQ(performed.size(), 1u);

  auto window = std::make_shared<test::FakeOwnWindow>(9, Rect{100, 100, 600, 400});
  ownApp.windows.push_back(window);
  auto target = ownWindows.windowTarget(window, true, {300, 500});
  ASSERT_TRUE(target);
  run(mapping(MappingAction::windowTiling(WindowLayout::maximize)), *target);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].command, WindowPanelCommand::layout(WindowLayout::maximize));
  run(mapping(MappingAction::systemControl(SystemControlAction::hideApplication)), *target);
  EXPECT_EQ(ownApp.calls.back(), "hide");
}

TEST_F(ExecutorFixture, RestoreBringsBackTheFirstMinimisedWindow) {
  auto app = test::simApplication(610, "com.example.many", "Many");
  for (int i = 0; i < 3; ++i) {
    auto w = test::simWindow("many" + std::to_string(i), {100.0 + i, 100, 300, 200});
    w.minimized = i > 0;
    app.windows.push_back(w);
  }
  host.desktop().addApplication(app);
  TrackpadTarget target;
  target.pid = 610;
  executor.performContextAction(SystemControlAction::activateApplication, target, {});  // no window: restore
  host.runDue();
  EXPECT_FALSE(host.desktop().window("many1")->minimized);
  EXPECT_TRUE(host.desktop().window("many2")->minimized);
  EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::activate), 1u);
}

TEST_F(ExecutorFixture, RestoreWalksEveryWindowOfTheList) {
  // Forty windows, the 36th and 39th minimised; the second application answers every read just
  // within the time-out, so the walk to its 36th window takes over a second.
  struct Case {
    int32_t pid;
    double latency;
  };
  for (const Case c : {Case{611, 0}, Case{612, 0.03}}) {
    SCOPED_TRACE(c.pid);
    const std::string name = "crowd" + std::to_string(c.pid) + "-";
    auto app = test::simApplication(c.pid, "com.example.crowd" + std::to_string(c.pid), "Crowd");
    for (int i = 0; i < 40; ++i) {
      auto w = test::simWindow(name + std::to_string(i), {100.0 + i, 100, 300, 200});
      w.minimized = i == 35 || i == 38;
      app.windows.push_back(w);
    }
    host.desktop().addApplication(app);
    host.desktop().setLatency(c.pid, c.latency);
    TrackpadTarget target;
    target.pid = c.pid;
    const auto activations = requests(sim::SimWorkspace::Request::Kind::activate);
    executor.performContextAction(SystemControlAction::restoreApplication, target, {});
    host.runDue();
    EXPECT_FALSE(host.desktop().window(name + "35")->minimized);
    EXPECT_TRUE(host.desktop().window(name + "38")->minimized);  // only the first comes back
    EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::activate), activations + 1);
  }

  // A slow application: every read ends at its time-out.
  host.desktop().setLatency(611, 1.0);
  TrackpadTarget target;
  target.pid = 611;
  const double start = host.clock().uptime();
  executor.performContextAction(SystemControlAction::restoreApplication, target, {});
  EXPECT_LT(host.clock().uptime() - start, 1.0);
}

TEST_F(ExecutorFixture, RestoreOpensAnApplicationThatIsGoneOrHasNoWindows) {
  TrackpadTarget gone;
  gone.pid = 4242;
  gone.applicationURL = "file:///Applications/Gone%20App.app/";
  executor.performContextAction(SystemControlAction::restoreApplication, gone, {});
  host.runDue();
  ASSERT_EQ(requests(sim::SimWorkspace::Request::Kind::openApplication), 1u);
  EXPECT_EQ(host.workspace().requests().back().target, "/Applications/Gone App.app");
  gone.applicationURL = "https://example.com/Gone.app";  // never opened
  executor.performContextAction(SystemControlAction::restoreApplication, gone, {});
  host.runDue();
  EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::openApplication), 1u);
  gone.applicationURL.reset();
  executor.performContextAction(SystemControlAction::restoreApplication, gone, {});
  host.runDue();
  EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::openApplication), 1u);
}

TEST_F(ExecutorFixture, TabCloseButtonSearch) {
  sim::SimElementSpec closeInGroup{.name = "tabA.close", .role = "AXButton", .title = "  Close Tab ", .frame = Rect{4, 30, 10, 10}};
  sim::SimElementSpec group{.role = "AXGroup", .frame = Rect{0, 28, 100, 30}, .children = {closeInGroup}};
  sim::SimElementSpec tabA{.name = "tabA", .role = "AXRadioButton", .subrole = "AXTabButton", .frame = Rect{0, 28, 100, 30},
                           .children = {group}};
  sim::SimElementSpec further{.name = "tabB.more", .role = "AXButton", .title = "close tab now", .frame = Rect{120, 30, 10, 10}};
  sim::SimElementSpec tabB{.name = "tabB", .role = "AXRadioButton", .subrole = "AXTabButton", .frame = Rect{100, 28, 100, 30},
                           .children = {further}};
  auto w = test::simWindow("tabbed", {100, 100, 600, 400});
  w.children = {tabA, tabB};
  host.desktop().addApplication(test::simApplication(620, "com.example.tabs", "Tabs", {w}));
  EXPECT_EQ(host.desktop().nameOf(executor.tabCloseButton(host.desktop().element("tabA"))), "tabA.close");
  EXPECT_FALSE(executor.tabCloseButton(host.desktop().element("tabB")));
  TrackpadTarget target;
  target.pid = 620;
  target.tab = host.desktop().element("tabA");
  executor.performContextAction(SystemControlAction::closeTab, target, {});
  auto presses = host.desktop().presses();
  ASSERT_FALSE(presses.empty());
  EXPECT_EQ(presses.back(), "tabA.close");
}

TEST_F(ExecutorFixture, StaleRequestsDoNothing) {
  auto target = titleBarTarget();
  executor.run(mapping(MappingAction::systemControl(SystemControlAction::leftHalfWindow)), target, displays,
               [] { return false; }, options, performer);
  executor.performContextAction(SystemControlAction::quitApplication, target, [] { return false; });
  host.runDue();
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(requests(sim::SimWorkspace::Request::Kind::terminate), 0u);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(ExecutorFixture, SlowApplicationNeverHoldsTheMainQueueLong) {
  auto target = titleBarTarget();
  host.desktop().setLatency(501, 5.0);
  const double start = host.clock().uptime();
  executor.performContextAction(SystemControlAction::hideApplication, target, {});
  executor.performContextAction(SystemControlAction::restoreApplication, target, {});
  host.runDue();
  EXPECT_LT(host.clock().uptime() - start, 1.0);
}

}  // namespace
}  // namespace corvane
