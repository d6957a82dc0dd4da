// A trackpad gesture through the whole program: the simulated trackpad's frames reach the
// program's own trackpad engine, whose target under the pointer comes from the pointer-target
// runtime and whose Space move is made by the runtime's mover on the simulated desktop.
#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {

class AppModelTrackpad : public AppModelFixture {
 protected:
  static constexpr platform::WindowID kWindow = 310;

  void SetUp() override {
    realTrackpad = true;
    device = host.multitouch().attach({});
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    host.desktop().setDesktopCount(1, 2);
    sim::SimApplicationSpec editor;
    editor.pid = 610;
    editor.bundleIdentifier = "com.example.editor";
    editor.name = "Editor";
    editor.launchDate = Date{1000};
    sim::SimWindowSpec window;
    window.name = "editorMain";
    window.number = kWindow;
    window.title = "Untitled";
    window.frame = Rect(200, 100, 800, 600);
    editor.windows = {window};
    host.desktop().addApplication(editor);
    host.desktop().setCurrentSpace(1, 0);
    host.workspace().activate(610);
    host.eventSystem().warpCursor({600, 112});  // on the window's title bar
    start();
  }

  void mapTrackpad(TrackpadGesture gesture, MappingAction action) {
    auto c = model->store().configuration();
    for (auto& p : c.profiles) {
      if (!p.applicationBundleID) {
        p.trackpadMappings.push_back(
            TrackpadMapping(Uuid::random(), TrackpadTrigger{gesture, TrackpadRegion::titlebar, {}}, std::move(action), true));
      }
    }
    model->store().save(c);
    host.runDue();
  }

  static platform::MultitouchContact touch(int32_t id, float x, float y) {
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

  // Two contacts land, move right over three frames and lift.
  void swipeRight() {
    std::vector<platform::MultitouchFrame> frames;
    const double tick = 1.0 / 64;
    for (int i = 0; i < 3; ++i) {
      const float dx = 0.04f * static_cast<float>(i);
      frames.push_back({device, {touch(1, 0.4f + dx, 0.5f), touch(2, 0.6f + dx, 0.5f)}, tick * i, i});
    }
    frames.push_back({device, {}, tick * 3, 3});
    host.multitouch().play(device, frames);
    host.advance(5);
  }

  uint64_t device = 0;
};

TEST_F(AppModelTrackpad, ARightSwipeOnATitleBarMovesTheWindowToTheNextDesktop) {
  mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::moveWindowRightSpace));
  const auto desktops = host.desktop().desktops(1);
  ASSERT_EQ(desktops.size(), 2u);
  ASSERT_EQ(host.desktop().window(kWindow)->space, desktops[0]);
  swipeRight();
  EXPECT_EQ(host.desktop().window(kWindow)->space, desktops[1]);
  EXPECT_FALSE(host.eventSystem().isCursorHidden());
}

// Another user's session in front: the engine stops and the swipe moves nothing.
TEST_F(AppModelTrackpad, NothingMovesWhileAnotherSessionIsInFront) {
  mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::moveWindowRightSpace));
  const auto desktops = host.desktop().desktops(1);
  host.consoleSession().setOnConsole(false);
  host.workspace().post(platform::WorkspaceNotification::sessionDidResignActive);
  host.runDue();
  swipeRight();
  EXPECT_EQ(host.desktop().window(kWindow)->space, desktops[0]);
}

}  // namespace corvane::shell_test
