// The re-entry mend on the program's real main queue (the Qt event loop), where a callback
// that re-entered the engine's lock would hang for real.
#ifdef CORVANE_HAS_LIVE

// The model's headers come before Qt's, whose "slots" keyword macro would eat a field name.
#include "platform/live/LiveHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/eventtap/EventTapFixture.h"
#include "tests/platform/LiveTestApplication.h"

#include <QGuiApplication>
#include <QTimer>

namespace corvane::eventtap_test {

namespace live_dispatch_test {

QCoreApplication& application() { return live::liveTestApplication(); }

// The live host with the simulated event stream on its real main queue, so that the test can
// inject hardware events.
class LiveDispatchHost final : public platform::Host {
 public:
  explicit LiveDispatchHost(live::LiveHost& live)
      : live_(live), events_(live.clock(), live.dispatch().mainQueue()) {}
  const std::string& applicationIdentifier() const override { return live_.applicationIdentifier(); }
  platform::Clock& clock() override { return live_.clock(); }
  platform::Dispatch& dispatch() override { return live_.dispatch(); }
  platform::UserDefaultsService& defaults() override { return live_.defaults(); }
  const platform::Paths& paths() const override { return live_.paths(); }
  platform::Log& log() override { return live_.log(); }
  sim::EventSystem& eventSystem() override { return events_; }
  platform::Workspace& workspace() override { return live_.workspace(); }
  platform::Displays& displays() override { return live_.displays(); }
  platform::AudioSystem& audio() override { return live_.audio(); }
  platform::ChildProcesses& childProcesses() override { return live_.childProcesses(); }
  platform::LoginItemService& loginItems() override { return live_.loginItems(); }
  platform::HapticFeedback& haptics() override { return live_.haptics(); }
  platform::SystemSounds& systemSounds() override { return live_.systemSounds(); }
  platform::Pasteboard& pasteboard() override { return live_.pasteboard(); }
  platform::SymbolicHotKeys& symbolicHotKeys() override { return live_.symbolicHotKeys(); }
  platform::ConsoleSession& consoleSession() override { return live_.consoleSession(); }
  platform::Permissions& permissions() override { return live_.permissions(); }
  platform::HidService& hid() override { return live_.hid(); }
  platform::MultitouchService& multitouch() override { return live_.multitouch(); }
  platform::SystemRegistry& registry() override { return live_.registry(); }
  platform::Bluetooth& bluetooth() override { return live_.bluetooth(); }
  platform::Accessibility& accessibility() override { return live_.accessibility(); }
  platform::WindowServer& windowServer() override { return live_.windowServer(); }
  platform::CrashReportUploader& crashReportUploader() override { return live_.crashReportUploader(); }
  platform::Bookmarks& bookmarks() override { return live_.bookmarks(); }
  platform::LoginWindow& loginWindow() override { return live_.loginWindow(); }

 private:
  live::LiveHost& live_;
  sim::EventSystem events_;
};

// Runs the Qt event loop until `done` holds or the wait limit passes.
bool runUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(test_support::kWaitLimit, &loop, &QEventLoop::quit);
  poll.start(1);
  loop.exec();
  return done();
}

}  // namespace live_dispatch_test

TEST(EventTapLiveDispatch, CollaboratorCallbacksFromLockedExecutionHopToTheQtMainQueue) {
  live_dispatch_test::application();
  sim::TemporaryFolder temp;
  platform::Paths paths{temp.path(), temp.path() / "support", temp.path() / "config", temp.path() / "downloads",
                        temp.path() / "tmp"};
  live::LiveHost live(live::LiveHost::Options{.paths = paths, .executable = temp.path() / "corvane"});
  live_dispatch_test::LiveDispatchHost host(live);
  FakeActions actions(host.eventSystem());
  FakeWindows windows;
  EventTapEngine engine(host, EventTapCollaborators{&actions, &windows, nullptr, nullptr, nullptr});
  const DeviceIdentity device = makeDevice("A");
  engine.applyConfiguration(
      configurationWith({mapping(3, MappingAction::windowManagement(), ButtonPressKind::single, 2),
                         mapping(5, MappingAction::mouse(MouseOutputAction::leftClick), ButtonPressKind::single, 2)}),
      {device}, std::nullopt);
  engine.start();
  actions.duringCall = [&] {
    if (actions.holdEnded) actions.holdEnded(actions.lastHold);
  };

  auto press = [&](EventType type, int button) {
    Event e(type);
    e.setLocation({100, 100});
    e.setIntegerField(EventField::mouseEventButtonNumber, button - 1);
    return host.eventSystem().injectHardwareEvent(e).has_value();
  };
  // A chord whose action opens a window panel: the controller announces the session inline.
  EXPECT_FALSE(press(EventType::otherMouseDown, 3));
  EXPECT_FALSE(press(EventType::rightMouseDown, 2));
  EXPECT_TRUE(live_dispatch_test::runUntil([&] {
    return engine.pointerMotionConsumers().contains(PointerMotionObservationDemand::Consumer::windowManagement);
  })) << "the window panel's session was never announced";
  EXPECT_FALSE(press(EventType::rightMouseUp, 2));
  EXPECT_FALSE(press(EventType::otherMouseUp, 3));
  // A chord whose action is a hold: the executor reports the hold's end from inside the call.
  EXPECT_FALSE(press(EventType::otherMouseDown, 5));
  EXPECT_FALSE(press(EventType::rightMouseDown, 2));
  EXPECT_TRUE(live_dispatch_test::runUntil([&] { return engine.activeMouseHoldCount() == 0; }))
      << "the hold's end was never reported";
  EXPECT_EQ(actions.calls.back(), "holdBegin");
  engine.stop();
}

}  // namespace corvane::eventtap_test

#endif
