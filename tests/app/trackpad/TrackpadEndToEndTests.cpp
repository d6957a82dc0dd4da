// A two-contact right swipe on a title bar, from the simulated trackpad through the multitouch
// bridge, the engine's event tap and the gesture feedback, to the Space mover (a fake until the
// pointer-target runtime's own lands).

#include <gtest/gtest.h>

#include "app/nativebridge/TrackpadContactFrameBridge.h"
#include "app/trackpad/TrackpadDefaultPorts.h"
#include "tests/app/trackpad/TrackpadEngineFakes.h"

namespace corvane::trackpad_test {
namespace {

using platform::EventType;

platform::MultitouchContact touch(int32_t id, float x, float y) {
  platform::MultitouchContact c;
  c.identifier = id;
  c.state = 4;
  c.x = x;
  c.y = y;
  c.size = 1;
  c.physicalX = x * 160;
  c.physicalY = y * 115;
  return c;
}

struct EndToEnd {
  sim::SimulatedHost host;
  uint64_t device = host.multitouch().attach({});
  NBTrackpadBridge bridge{host.multitouch()};
  TrackpadBridgeContactSource contacts{bridge};
  FakeCapture capture{host.dispatch()};
  FakeTargetExecutor spaces;
  FakeWindows windows{host.dispatch()};
  FakeActions actions;
  FakeResultFeedback resultHUD;
  TrackpadGestureCursor cursor{TrackpadGestureCursor::live(host.eventSystem())};
  FakePanelSlot panels;
  FakePreviews previews;
  TrackpadGestureFeedback feedback{host, cursor, panels.factory(), &previews};
  TrackpadInputEngine engine{host, {&capture, &spaces, &windows, &actions, &feedback, &resultHUD, &contacts}};

  EndToEnd() {
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    platform::RunningApplication editor;
    editor.processIdentifier = 4242;
    editor.bundleIdentifier = "com.example.editor";
    host.workspace().launch(editor);
    host.workspace().activate(4242);
    host.eventSystem().warpCursor({600, 112});
    feedback.pointerLocation = [] { return Point{600, 112}; };
    trackpadport::TrackpadTarget t;
    t.region = TrackpadRegion::titlebar;
    t.pid = 4242;
    t.bundleID = "com.example.editor";
    t.point = {600, 112};
    t.windowFrame = Rect(200, 100, 800, 600);
    trackpadport::WindowTarget w;
    w.pid = 4242;
    w.nativeWindowNumber = 310;
    t.window = w;
    capture.target = t;

    engine.desired = true;
    engine.update(trackpadConfiguration({trackpadBinding(
        TrackpadGesture::swipeRight, TrackpadRegion::titlebar,
        MappingAction::systemControl(SystemControlAction::moveWindowRightSpace))}));
  }

  // Two contacts land, move right by `reach` over two frames, and (with `lift`) lift.
  void swipe(bool lift) {
    std::vector<platform::MultitouchFrame> frames;
    const double tick = 1.0 / 64;
    for (int i = 0; i < 3; ++i) {
      const float dx = 0.04f * static_cast<float>(i);
      frames.push_back({device, {touch(1, 0.4f + dx, 0.5f), touch(2, 0.6f + dx, 0.5f)}, tick * i, i});
    }
    if (lift) frames.push_back({device, {}, tick * 3, 3});
    host.multitouch().play(device, frames);
  }
};

TEST(TrackpadEndToEnd, RightSwipeOnTheTitleBarMovesTheWindowToTheNextSpace) {
  EndToEnd e;
  ASSERT_TRUE(e.engine.isMonitoring());
  e.swipe(false);
  e.host.advance(0.1);
  ASSERT_TRUE(e.engine.session());
  EXPECT_EQ(e.engine.session()->candidate, TrackpadGesture::swipeRight);
  // The badge for the right Space, across the window's top edge at the pointer's x.
  ASSERT_NE(e.panels.panel, nullptr);
  EXPECT_TRUE(e.panels.panel->visible);
  EXPECT_EQ(e.panels.panel->frame(), Rect(564, 99, 72, 52));
  EXPECT_EQ(e.panels.panel->content.moveGlyph, TrackpadMoveGlyph::rightDesktop());
  EXPECT_EQ(e.host.haptics().performed().size(), 1u);
  EXPECT_EQ(e.host.eventSystem().cursorHideCount(), 1);

  e.host.multitouch().play(e.device, {{e.device, {}, 0, 4}});
  e.host.advance(0.1);
  EXPECT_EQ(e.spaces.spaceMoves, std::vector<int>{1});
  EXPECT_FALSE(e.engine.session());
  EXPECT_FALSE(e.panels.panel->visible);
  EXPECT_EQ(e.host.eventSystem().cursorShowCount(), 1);
  EXPECT_EQ(e.host.haptics().performed().size(), 1u);
  EXPECT_TRUE(e.resultHUD.shown.empty());
}

TEST(TrackpadEndToEnd, VariantsEndWithTheirHUDs) {
  for (auto [result, text] : std::vector<std::pair<WindowActionResult, std::string>>{
           {WindowActionResult::spaceBoundary, "trackpad.spaceBoundary.right"},
           {WindowActionResult::failed, "windowManagement.result.failed"}}) {
    EndToEnd e;
    e.spaces.spaceMoveResult = result;
    e.swipe(true);
    e.host.advance(0.2);
    ASSERT_EQ(e.resultHUD.shown.size(), 1u) << text;
    EXPECT_EQ(e.resultHUD.shown[0].first, text);
    EXPECT_EQ(e.resultHUD.shown[0].second, result);
  }
}

TEST(TrackpadEndToEnd, EscapeDuringTheHoldIsSwallowedAndNothingMoves) {
  EndToEnd e;
  e.swipe(false);
  e.host.advance(0.1);
  ASSERT_TRUE(e.engine.session());
  auto escape = [&](bool down) {
    auto event = e.host.eventSystem().createKeyboardEvent(nullptr, 53, down);
    return e.host.eventSystem().injectHardwareEvent(*event);
  };
  EXPECT_FALSE(escape(true));
  EXPECT_FALSE(escape(false));
  e.host.multitouch().play(e.device, {{e.device, {}, 0, 4}});
  e.host.advance(0.1);
  EXPECT_TRUE(e.spaces.spaceMoves.empty());
  EXPECT_FALSE(e.panels.panel->visible);
  // The next Escape reaches the application.
  EXPECT_TRUE(escape(true));
  EXPECT_TRUE(escape(false));
}

}  // namespace
}  // namespace corvane::trackpad_test
