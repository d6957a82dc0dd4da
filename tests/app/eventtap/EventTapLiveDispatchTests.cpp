// The re-entry mend on the program's real main queue (the Qt event loop), where a callback
// that re-entered the engine's lock would hang for real.
#ifdef CORVANE_HAS_LIVE

// The model's headers come before Qt's, whose "slots" keyword macro would eat a field name.
#include "platform/live/LiveHost.h"
#include "platform/sim/ForwardingHost.h"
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
class LiveDispatchHost final : public sim::ForwardingHost {
 public:
  explicit LiveDispatchHost(live::LiveHost& live)
      : sim::ForwardingHost(live), events_(live.clock(), live.dispatch().mainQueue()) {}
  sim::EventSystem& eventSystem() override { return events_; }
  // No update feed in a test.
  platform::Updater& updater() override { return platform::Host::updater(); }

 private:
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
