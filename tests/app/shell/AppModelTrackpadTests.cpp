// A trackpad gesture through the whole program: the simulated trackpad's frames reach the
// program's own trackpad engine, whose target under the pointer comes from the pointer-target
// runtime and whose Space move is made by the runtime's mover on the simulated desktop.
#include "tests/app/shell/AppModelTrackpadFixture.h"

namespace corvane::shell_test {

class AppModelTrackpad : public AppModelTrackpadFixture {
 protected:
  void SetUp() override { startOn({}); }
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

namespace corvane::shell_test {

// A trackpad plugged in after start: the presence watcher notices it 0.2 s after it arrives and
// the automatic setting turns the trackpad features on; unplugged, they go off again.
class AppModelTrackpadPluggedLater : public AppModelTrackpadFixture {
 protected:
  void SetUp() override { startOn({0, false, false}); }
};

TEST_F(AppModelTrackpadPluggedLater, ATrackpadPluggedInAfterStartTurnsTheFeaturesOn) {
  mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::moveWindowRightSpace));
  ASSERT_EQ(model->trackpadFeaturePreference.value(), TrackpadFeaturePreference::automatic);
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::absent);

  device = host.multitouch().attach({});
  host.advance(0.15);
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::absent) << "re-probed after a pause";
  EXPECT_FALSE(host.multitouch().isStarted(device));
  host.advance(0.1);
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::available);
  EXPECT_TRUE(host.multitouch().isStarted(device)) << "the trackpad engine follows the new trackpad";
  EXPECT_FALSE(model->trackpadInputUnavailable.value());

  const auto desktops = host.desktop().desktops(1);
  swipeRight();
  EXPECT_EQ(host.desktop().window(kWindow)->space, desktops[1]);

  host.multitouch().detach(device);
  host.advance(0.25);
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::absent);
}

// More trackpads while the engine runs: one restart 0.4 s after the last arrival, after which
// the engine follows every trackpad there.
TEST_F(AppModelTrackpad, TrackpadsArrivingWhileItRunsRestartTheEngineOnce) {
  mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::moveWindowRightSpace));
  ASSERT_TRUE(host.multitouch().isStarted(device));
  const uint64_t second = host.multitouch().attach({});
  host.advance(0.2);
  const uint64_t third = host.multitouch().attach({});
  host.advance(0.3);
  EXPECT_FALSE(host.multitouch().isStarted(second)) << "arrivals within 0.4 s wait for the last";
  host.advance(0.15);
  EXPECT_TRUE(host.multitouch().isStarted(device));
  EXPECT_TRUE(host.multitouch().isStarted(second));
  EXPECT_TRUE(host.multitouch().isStarted(third));
  EXPECT_FALSE(model->trackpadInputUnavailable.value());
}

}  // namespace corvane::shell_test
