// A trackpad gesture through the whole program: the simulated trackpad's frames reach the
// program's own trackpad engine, whose target under the pointer comes from the pointer-target
// runtime and whose Space move is made by the runtime's mover on the simulated desktop.
#include "tests/app/shell/AppModelTrackpadFixture.h"

#include "tests/app/pointertarget/FakeOwnWindows.h"
#include "app/windows/WindowActionController.h"
#include "app/windows/WindowManagementRuntime.h"
#include "core/windows/WindowManagementConfirmation.h"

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

// A Linux touchpad is a trackpad to the presence watcher and to the engine's bridge alike:
// gestures on it act.
TEST_F(AppModelTrackpadPluggedLater, ALinuxTouchpadCarriesTheTrackpadFeatures) {
  mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::moveWindowRightSpace));
  device = host.multitouch().attach({.product = "SynPS/2 Synaptics TouchPad"});
  host.advance(0.25);
  EXPECT_EQ(model->trackpadHardwarePresence.value(), TrackpadHardwarePresence::available);
  EXPECT_TRUE(host.multitouch().isStarted(device));
  EXPECT_FALSE(model->trackpadInputUnavailable.value());

  const auto desktops = host.desktop().desktops(1);
  swipeRight();
  EXPECT_EQ(host.desktop().window(kWindow)->space, desktops[1]);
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

// The program in front with two windows of its own, the settings window (21, key) and a second
// one (34) behind it, and its item in the Dock under the pointer.
class AppModelTrackpadOwnWindows : public AppModelTrackpadFixture {
 protected:
  static constexpr Rect kOwnFrame{1050, 100, 350, 400};  // top-left origin
  static constexpr Rect kDockList{456, 820, 600, 70};

  void SetUp() override {
    const Rect bottomLeft(kOwnFrame.x, 900 - kOwnFrame.y - kOwnFrame.height, kOwnFrame.width, kOwnFrame.height);
    settings = std::make_shared<test::OrderedOwnWindow>(21, application.windows, bottomLeft);
    second = std::make_shared<test::OrderedOwnWindow>(34, application.windows, bottomLeft);
    application.windows = {settings, second};
    ownApplication = &application;
    startOn({});
    const auto self = host.workspace().currentApplication();
    host.desktop().publishOwnWindows(self.processIdentifier,
                                     {{21, "Settings", kOwnFrame, {100, 100}, std::nullopt, true, true, false},
                                      {34, "Second", kOwnFrame, {100, 100}, std::nullopt, true, true, false}});
    // The Dock with the program's own item.
    sim::SimElementSpec item;
    item.name = "dock.corvane";
    item.role = "AXDockItem";
    item.subrole = "AXApplicationDockItem";
    item.title = "Corvane";
    item.frame = Rect(10, 5, 60, 60);
    item.attributes[platform::kAXURLAttribute] =
        platform::AXValue(platform::AXURLValue{"file://" + self.bundleURL->string() + "/"});
    sim::SimWindowSpec list;
    list.name = "dockList";
    list.role = "AXList";
    list.subrole = "";
    list.frame = kDockList;
    list.layer = 20;
    list.standardButtons = false;
    list.listedInWindows = false;
    list.movable = false;
    list.resizable = false;
    list.space = -1;
    list.children = {item};
    sim::SimApplicationSpec dock;
    dock.pid = 100;
    dock.bundleIdentifier = "com.apple.dock";
    dock.name = "Dock";
    dock.activationPolicy = platform::ActivationPolicy::accessory;
    dock.windows = {list};
    host.desktop().addApplication(dock);
    host.workspace().activate(self.processIdentifier);
    host.eventSystem().warpCursor({kDockList.x + 40, kDockList.y + 35});  // on the program's item
    host.runDue();
  }

  test::FakeOwnApplication application;
  std::shared_ptr<test::OrderedOwnWindow> settings;
  std::shared_ptr<test::OrderedOwnWindow> second;
};

// Every Dock window switcher reaches the program's own windows through their window objects: a
// swipe on the program's Dock item mapped to the next application window brings its other window
// forward, and the next swipe the first one again.
TEST_F(AppModelTrackpadOwnWindows, ASwipeOnTheProgramsDockItemCyclesItsOwnWindows) {
  mapTrackpad(TrackpadGesture::swipeRight, MappingAction::systemControl(SystemControlAction::nextApplicationWindow),
              TrackpadRegion::dock);
  swipeRight();
  EXPECT_EQ(second->raised, 1);
  ASSERT_FALSE(application.windows.empty());
  EXPECT_EQ(application.windows.front().get(), second.get()) << "the second window is the key window";
  swipeRight();
  EXPECT_EQ(settings->raised, 1) << "and round to the settings window";
  EXPECT_EQ(application.windows.front().get(), settings.get());
}

// A window panel opened over one of the program's own windows ends when the interface reports
// that window closed; a report of the other window leaves it open.
TEST_F(AppModelTrackpadOwnWindows, ClosingTheOwnTargetWindowEndsItsPanelSession) {
  ASSERT_NE(model->windowManagement(), nullptr);
  WindowActionController& actions = model->windowManagement()->runtime().actions();
  host.eventSystem().warpCursor({kOwnFrame.x + 100, kOwnFrame.y + 100});
  actions.beginSession(WindowManagementConfirmation::release(3), std::nullopt, false, WindowLayoutPanelStyle::grid,
                       false, std::nullopt, std::nullopt,
                       [](const std::optional<std::string>&) { return TrackpadGestureOptions{}; });
  host.advance(0.1);
  ASSERT_TRUE(actions.hasSession());
  const auto session = actions.sessionSnapshot();
  ASSERT_TRUE(session && session->target && session->target->nativeWindow);
  const uint32_t target = *session->target->nativeWindow;
  ASSERT_TRUE(target == 21 || target == 34) << target;
  ASSERT_EQ(application.closeObservers.size(), 1u);
  application.reportClosed(target == 21 ? 34 : 21);
  host.advance(0.1);
  EXPECT_TRUE(actions.hasSession());
  application.reportClosed(target);
  host.advance(0.1);
  EXPECT_FALSE(actions.hasSession());
}

}  // namespace corvane::shell_test
