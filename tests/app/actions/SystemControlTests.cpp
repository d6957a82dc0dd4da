#include "ActionsTestSupport.h"
#include "platform/sim/SimDesktopFixture.h"
#include "tests/support/SourceDir.h"

namespace corvane::ActionsTest {
namespace {

class SystemControlTest : public Fixture {
 protected:
  void control(SystemControlAction a) {
    executor->execute(MappingAction::systemControl(a), std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt,
                      std::nullopt);
  }
  // The key and flags of the combination's main key (the first non-modifier key down).
  std::optional<Out> mainKey() const {
    for (const auto& o : outs())
      if (o.type == kDown && (o.code < 54 || o.code > 63)) return o;
    return std::nullopt;
  }
};

TEST_F(SystemControlTest, KeyCombinationControls) {
  using S = SystemControlAction;
  struct Case {
    S action;
    Out key;
  };
  for (const auto& c : std::vector<Case>{{S::spotlight, {kDown, 49, kCmd}},
                                         {S::lookUp, {kDown, 2, kCmd | kCtrl}},
                                         {S::power, {kDown, 113, kCtrl | kFn}},
                                         {S::switchInputMethod, {kDown, 49, kCtrl}},
                                         {S::toggleDock, {kDown, 2, kCmd | kOpt}},
                                         {S::fullScreenScreenshot, {kDown, 20, kCmd | kShift}},
                                         {S::selectionScreenshot, {kDown, 21, kCmd | kShift}},
                                         {S::screenshotAndScreenRecording, {kDown, 23, kCmd | kShift}},
                                         {S::lockScreen, {kDown, 12, kCmd | kCtrl}},
                                         {S::quickNote, {kDown, 12, kFn}}}) {
    clear();
    control(c.action);
    EXPECT_EQ(mainKey(), std::optional<Out>(c.key)) << rawValue(c.action);
  }
}

TEST_F(SystemControlTest, RevealDesktopSendsTheSystemShortcutToTheSessionTap) {
  control(SystemControlAction::revealDesktop);  // the simulated system has Show Desktop on F11
  const auto posted = host.eventSystem().posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].location, platform::EventTapLocation::session);
  EXPECT_EQ(posted[0].event.integerField(platform::EventField::keyboardEventKeycode), 103);
  EXPECT_EQ(posted[1].event.type(), EventType::keyUp);

  clear();
  host.symbolicHotKeys().set(36, std::nullopt);
  control(SystemControlAction::revealDesktop);
  EXPECT_TRUE(postedEvents().empty());
}

TEST_F(SystemControlTest, RotationsWithoutAViewerAreNativeGestures) {
  control(SystemControlAction::rotateLeft);
  EXPECT_TRUE(postedEvents().empty()) << "rotation phases run on the context-action queue";
  host.advance(0.1);
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].integerField(platform::EventField::gestureHIDType), 5);
  EXPECT_DOUBLE_EQ(events[0].doubleField(platform::EventField::gestureRotationValue), 15);
  EXPECT_EQ(events[1].integerField(platform::EventField::gesturePhase), 4);
}

TEST_F(SystemControlTest, RotationsPressTheViewersButtonsUntilAPressFails) {
  std::vector<int> presses;
  bool pressWorks = true;
  std::optional<Point> resolvedAt;
  host.eventSystem().warpCursor(Point{300, 400});
  executor->applicationRotation().setResolver([&](Point p) -> std::optional<ApplicationRotationTarget> {
    resolvedAt = p;
    return ApplicationRotationTarget{[&](int step) {
      presses.push_back(step);
      return pressWorks;
    }};
  });
  control(SystemControlAction::rotateRight);
  host.advance(0.2);
  control(SystemControlAction::rotateLeft);
  host.advance(0.1);
  EXPECT_EQ(resolvedAt, std::optional<Point>(Point{300, 400}));
  EXPECT_EQ(presses, (std::vector<int>{1, -1}));
  EXPECT_TRUE(postedEvents().empty());

  // A failing press drops the viewer: the rest of that gesture does nothing, not even natively.
  pressWorks = false;
  const auto rotate = MappingAction::systemControl(SystemControlAction::rotateRight);
  executor->postZoomGesture(rotate, 1, 10, true);
  executor->postZoomGesture(rotate, 2, 10, true);
  executor->postZoomGesture(rotate, 4, 0, true);
  host.advance(1);
  EXPECT_EQ(presses.size(), 3u);
  EXPECT_TRUE(postedEvents().empty());
}

TEST_F(SystemControlTest, WindowCommandsDisplaySleepAndLoginWindowGoToTheirServices) {
  std::vector<std::string> sent;
  std::vector<SystemControlAction> context;
  int commands = 0;
  ActionExecutorPorts ports;
  ports.performWindowCommand = [&](const WindowPanelCommand&, double) { ++commands; };
  ports.sendLoginWindowEvent = [&](const std::string& id) {
    sent.push_back(id);
    return true;
  };
  ports.contextAction = [&](SystemControlAction a, Point, std::optional<int32_t>) { context.push_back(a); };
  executor = std::make_unique<ActionExecutor>(host, ports);
  control(SystemControlAction::closeWindow);
  control(SystemControlAction::fullscreenWindow);
  control(SystemControlAction::sleep);
  control(SystemControlAction::shutDown);
  control(SystemControlAction::turnOffDisplay);
  control(SystemControlAction::quitApplication);
  host.advance(0.1);
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(sent, (std::vector<std::string>{"slep", "rsdn"}));
  EXPECT_EQ(context, std::vector<SystemControlAction>{SystemControlAction::quitApplication});
  const auto records = host.childProcesses().records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].request.executable, "/usr/bin/pmset");
  EXPECT_EQ(records[0].request.arguments, std::vector<std::string>{"displaysleepnow"});
  EXPECT_FALSE(records[0].waited);
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

TEST_F(SystemControlTest, RadialHooksTakeOnlyTheirOwnControlsAndValidSlots) {
  EXPECT_FALSE(executor->performRadialSystemAction(SystemControlAction::spotlight));
  EXPECT_TRUE(postedEvents().empty());
  EXPECT_TRUE(executor->performRadialSystemAction(SystemControlAction::selectionScreenshot));
  EXPECT_EQ(outs().size(), 6u);

  clear();
  MouseMapping invalid;
  invalid.action = MappingAction::scroll(ScrollDirection::up);
  invalid.trigger.sourceButton = 7;
  EXPECT_FALSE(executor->performRadialMapping(invalid));
  EXPECT_TRUE(postedEvents().empty());
}

}  // namespace
}  // namespace corvane::ActionsTest

namespace corvane::ActionsTest {
namespace {

TEST_F(SystemControlTest, BrightnessStepsFollowTheTarget) {
  sim::SimDisplay external;
  external.id = 2;
  external.bounds = Rect{1512, 0, 1920, 1080};
  external.builtin = false;
  host.displays().addDisplay(external);
  auto step = [&](std::optional<DisplayBrightnessTarget> target) {
    clear();
    executor->execute(MappingAction::systemControl(SystemControlAction::keyboardBacklightUp), std::nullopt, 0,
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, target);
    return outs();
  };
  const std::vector<Out> builtInUp{{EventType::systemDefined, 2 * 65536 + 0x0A00},
                                   {EventType::systemDefined, 2 * 65536 + 0x0B00}};
  EXPECT_EQ(step(std::nullopt), builtInUp);
  EXPECT_EQ(step(DisplayBrightnessTarget::displayUnderPointer), builtInUp);
  EXPECT_TRUE(step(DisplayBrightnessTarget::externalDisplays).empty());
  host.eventSystem().warpCursor(Point{2000, 300});
  EXPECT_TRUE(step(DisplayBrightnessTarget::displayUnderPointer).empty());
  // The display brightness controller says why nothing happened for the external display.
  EXPECT_EQ(host.log().records("ExternalDisplayBrightness").size(), 2u);
}

// The system controllers the executor reaches by default, on the simulated host.
TEST_F(SystemControlTest, MicrophoneMuteReachesTheMuteControllerOnTheAudioService) {
  const platform::AudioPropertyAddress mute{platform::AudioSelector::mute, platform::AudioScope::input, 0};
  auto toggle = [&] {
    executor->execute(MappingAction::musicControl(MusicControlAction::microphoneMute), std::nullopt, 0, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt);
  };
  ASSERT_EQ(host.audio().value(3, mute), 0.0);
  toggle();
  EXPECT_EQ(host.audio().value(3, mute), 1.0);
  toggle();
  EXPECT_EQ(host.audio().value(3, mute), 0.0);
  EXPECT_TRUE(outs().empty());

  // A port set by the owner still wins.
  int calls = 0;
  ActionExecutorPorts ports;
  ports.toggleMicrophoneMute = [&] { ++calls; };
  executor = std::make_unique<ActionExecutor>(host, ports);
  toggle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host.audio().value(3, mute), 0.0);
}

TEST_F(SystemControlTest, NotificationCenterOpensOnTheSimulatedDesktop) {
  sim::loadDesktopFixtureFile(host.desktop(), CORVANE_SOURCE_DIR + "/tests/platform/fixtures/desktop-system.json");
  executor->execute(MappingAction::systemControl(SystemControlAction::notificationCenter), std::nullopt, 0,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  host.advance(0.01);
  EXPECT_TRUE(host.desktop().window("notificationCenter").value().visible);
  EXPECT_EQ(host.desktop().presses(), (std::vector<std::string>{"clock"}));
}

}  // namespace
}  // namespace corvane::ActionsTest
