// A trackpad gesture through the whole program: the simulated trackpad's frames reach the
// program's own trackpad engine, whose target under the pointer comes from the pointer-target
// runtime and whose Space move is made by the runtime's mover on the simulated desktop.
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/MultitouchContacts.h"

namespace corvane::shell_test {

class AppModelTrackpad : public AppModelFixture {
 protected:
  static constexpr platform::WindowID kWindow = 310;
  // The editor of the trackpad scenario; the simulated host's own process is another.
  static constexpr int32_t kEditorPID = 4242;

  void SetUp() override {
    realTrackpad = true;
    device = host.multitouch().attach({});
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    host.desktop().setDesktopCount(1, 2);
    sim::SimApplicationSpec editor;
    editor.pid = kEditorPID;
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
    host.workspace().activate(kEditorPID);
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


  // Two contacts land, move right over three frames and lift.
  void swipeRight() {
    std::vector<platform::MultitouchFrame> frames;
    const double tick = 1.0 / 64;
    for (int i = 0; i < 3; ++i) {
      const float dx = 0.04f * static_cast<float>(i);
      frames.push_back({device, {test_support::touchingContact(1, 0.4f + dx, 0.5f), test_support::touchingContact(2, 0.6f + dx, 0.5f)}, tick * i, i});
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
  // The right-desktop badge (572, 757, 56 × 36 with the origin at the bottom left) in its
  // panel (564, 749, 72 × 52), which takes its frame with the origin at the top left.
  ASSERT_FALSE(badges.empty());
  EXPECT_EQ(badges.front().kind, TrackpadBadgeContent::Kind::moveGlyph);
  EXPECT_EQ(badges.front().moveGlyph, TrackpadMoveGlyph::rightDesktop());
  const Rect panel = badges.front().frame;
  EXPECT_EQ(panel, Rect(564, 900 - 749 - 52, 72, 52));
  const double margin = TrackpadGestureFeedback::kPanelMargin;
  EXPECT_EQ(Rect(panel.x + margin, 900 - (panel.y + panel.height) + margin, panel.width - 2 * margin,
                 panel.height - 2 * margin),
            Rect(572, 757, 56, 36));
}

// The program's own process is told apart by its number: an application with any other
// number (the scenario's editor, whatever the host's own) is nobody's own window.
TEST(SimulatedHostProcess, TheOwnProcessNumberIsTheHostsChoice) {
  sim::SimulatedHost::Options options;
  options.processIdentifier = 777;
  sim::SimulatedHost host(options);
  EXPECT_EQ(host.workspace().currentApplication().processIdentifier, 777);
  EXPECT_NE(sim::SimulatedHost().workspace().currentApplication().processIdentifier, 4242);
  platform::Event move(EventType::mouseMoved);
  host.eventSystem().post(platform::EventTapLocation::hid, move);
  host.runDue();
  ASSERT_EQ(host.eventSystem().delivered().size(), 1u);
  EXPECT_EQ(host.eventSystem().delivered()[0].event.integerField(EventField::eventSourceUnixProcessID), 777);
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
