// The pointer-target runtime over the real window engine: the target executor lays out a
// captured window through `WindowEngineTargetAdapter`, and the process's snap registry (through
// `WindowSnapRegistryAdapter`) holds its original frame for every other engine to restore.
#include <gtest/gtest.h>

#include "app/pointertarget/PointerTargetEngineAdapters.h"
#include "app/pointertarget/TrackpadTargetCapture.h"
#include "app/pointertarget/TrackpadTargetExecutor.h"
#include "app/windows/WindowManagementRuntime.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"
#include "tests/app/pointertarget/SimSpecs.h"

namespace corvane {
namespace pointer_target_engine_adapter_test {

class NoDockSwitcher final : public DockWindowSwitcherPort {
 public:
  std::optional<TargetWindow> nextWindow(const TrackpadTarget&, int, const StalenessTest&) override {
    return std::nullopt;
  }
  bool switchWindows(const TargetWindow&, const TrackpadTarget&, const StalenessTest&) override { return false; }
};

struct EngineAdapterTest : ::testing::Test {
  sim::SimulatedHost host;
  std::unique_ptr<WindowManagementRuntime> runtime;
  std::unique_ptr<WindowEngineTargetAdapter> windows;
  std::unique_ptr<WindowSnapRegistryAdapter> registry;
  PointerTargetAX ax{host};
  test::FakeOwnApplication ownApp;
  NoDockSwitcher dock;
  std::unique_ptr<TrackpadOwnWindowController> ownWindows;
  std::unique_ptr<TrackpadTargetExecutor> executor;
  TargetWindowEngine::Displays displays;

  std::shared_ptr<OwnWindowEngineAdapter> ownForEngine;

  // The order an owner builds them in: the registry, the own-window controller over it, then
  // the runtime with both.
  void SetUp() override {
    test::loadDesktop(host.desktop(), "desktop-editor.json");
    WindowManagementRuntime::Collaborators collaborators;
    collaborators.snapRegistry = WindowManagementRuntime::makeSnapRegistry(host);
    registry = std::make_unique<WindowSnapRegistryAdapter>(collaborators.snapRegistry);
    ownWindows = std::make_unique<TrackpadOwnWindowController>(host, ownApp, *registry,
                                                               TrackpadOwnWindowController::OwnSpaceMove{});
    ownForEngine = std::make_shared<OwnWindowEngineAdapter>(*ownWindows, ownApp);
    collaborators.ownWindows = ownForEngine;
    runtime = std::make_unique<WindowManagementRuntime>(host, collaborators);
    windows = std::make_unique<WindowEngineTargetAdapter>(runtime->makeEngine());
    executor = std::make_unique<TrackpadTargetExecutor>(
        host, TrackpadTargetExecutor::Collaborators{*windows, *ownWindows, ownApp, dock,
                                                    TrackpadTargetExecutor::liveMoveFixedWindow(host),
                                                    nullptr, TrackpadTargetExecutor::liveApplicationIsCurrent(host),
                                                    nullptr});
    for (const auto& screen : host.displays().screens()) {
      displays.push_back({screen.number.value_or(0), screen.frame, screen.visibleFrame, screen.localizedName});
    }
  }
};

TEST_F(EngineAdapterTest, ATrackpadLayoutRunsThroughTheEngineAndItsOriginalIsShared) {
  TrackpadCaptureRequest request;
  request.point = {400, 110};
  const auto target = captureTrackpadTarget(ax, request);
  ASSERT_TRUE(target && target->window);
  const Rect before = host.desktop().window("editorMain")->frame;

  TrackpadMapping mapping(Uuid::random(), TrackpadTrigger{TrackpadGesture::swipeUp, TrackpadRegion::titlebar, {}},
                          MappingAction::systemControl(SystemControlAction::leftHalfWindow), true);
  executor->run(mapping, *target, displays, {}, TrackpadGestureOptions{}, [](const MouseMapping&, int32_t) {});
  host.advance(1);

  ASSERT_FALSE(displays.empty());
  const Rect& visible = displays.front().visibleFrame;
  const Rect after = host.desktop().window("editorMain")->frame;
  EXPECT_DOUBLE_EQ(after.absWidth(), visible.absWidth() / 2);
  EXPECT_DOUBLE_EQ(after.minX(), visible.minX());

  const auto entry = registry->entry(target->window->id);
  ASSERT_TRUE(entry) << "the engine remembered the frame in the process's registry";
  EXPECT_EQ(entry->original.size(), before.size());

  // The window controller's engine restores what the trackpad's engine laid out.
  std::vector<windowengine::WindowActionResult> results;
  runtime->actions().onResult = [&](windowengine::WindowActionResult r) { results.push_back(r); };
  host.workspace().activate(target->pid);
  runtime->actions().perform(WindowPanelCommand::restore(), 0);
  host.advance(2);
  EXPECT_EQ(results, std::vector{windowengine::WindowActionResult::applied});
  EXPECT_EQ(host.desktop().window("editorMain")->frame, before);
  EXPECT_FALSE(registry->entry(target->window->id));
}

// The program's own windows reach the engine through the own-window controller: laid out by
// number, remembered in the same registry the pointer-target runtime reads.
TEST_F(EngineAdapterTest, OwnWindowsAreLaidOutThroughTheOwnWindowController) {
  auto own = std::make_shared<test::FakeOwnWindow>(900, Rect(300, 300, 500, 400));
  ownApp.windows = {own};
  const auto targets = ownForEngine->orderedWindowTargets();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].nativeWindow, 900u);
  EXPECT_FALSE(ownForEngine->isUsable(901));

  auto engine = runtime->makeEngine();
  const auto result = engine->performPanelCommand(WindowPanelCommand::layout(WindowLayout::leftHalf), targets[0],
                                                  WindowEngineTargetAdapter::engineDisplays(displays), std::nullopt,
                                                  [] { return true; });
  EXPECT_EQ(result, windowengine::WindowActionResult::applied);
  const Rect& visible = displays.front().visibleFrame;
  EXPECT_EQ(own->frameValue, Rect(visible.minX(), visible.minY(), visible.absWidth() / 2, visible.absHeight()));
  const auto entry = registry->entry(targets[0].id);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->original, Rect(300, 300, 500, 400));
}

// A modifier drag asks the program's own windows for their style, among all of them (a hidden
// or minimised one too), and brings one forward by making it key.
TEST_F(EngineAdapterTest, OwnWindowsTellADragTheirStyleAndComeForward) {
  auto titled = std::make_shared<test::FakeOwnWindow>(900, Rect(300, 300, 500, 400));
  auto fixed = std::make_shared<test::FakeOwnWindow>(901, Rect(0, 0, 200, 100), kOwnWindowTitled);
  auto panel = std::make_shared<test::FakeOwnWindow>(902, Rect(0, 0, 200, 100), kOwnWindowResizable);
  auto full = std::make_shared<test::FakeOwnWindow>(903, Rect(0, 0, 200, 100),
                                                    kOwnWindowTitled | kOwnWindowResizable | kOwnWindowFullScreen);
  fixed->minimized = true;
  panel->visible = false;
  ownApp.windows = {titled, fixed, panel, full};
  struct Case {
    platform::WindowID number;
    bool titled, resizable, fullScreen;
  };
  for (const Case& c : std::vector<Case>{{900, true, true, false}, {901, true, false, false},
                                         {902, false, true, false}, {903, true, true, true}}) {
    SCOPED_TRACE(c.number);
    const auto style = ownForEngine->dragStyle(c.number);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->titled, c.titled);
    EXPECT_EQ(style->resizable, c.resizable);
    EXPECT_EQ(style->fullScreen, c.fullScreen);
  }
  EXPECT_FALSE(ownForEngine->dragStyle(904)) << "no such window";
  EXPECT_TRUE(ownForEngine->orderFrontForDrag(901));
  EXPECT_EQ(fixed->calls, std::vector<std::string>{"makeKeyAndOrderFront"});
  EXPECT_FALSE(ownForEngine->orderFrontForDrag(904));
  EXPECT_TRUE(titled->calls.empty());
}

}  // namespace pointer_target_engine_adapter_test
}  // namespace corvane
