// Taps, status and recovery: the engine's lifecycle, which scenarios cannot express (the tap
// objects, the published statuses, a forced tap time-out); its dispatch steps are scenarios.
#include <algorithm>
#include <functional>

#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

using Kind = EventTapEngine::StatusKind;

class EventTapLifecycle : public EventTapFixture {};

TEST_F(EventTapLifecycle, StartStopAndReinstallPublishStatusAfterTheCallerReturns) {
  engine->reinstallTap();  // nothing to replace yet
  EXPECT_FALSE(engine->hasMainTap());
  engine->start();
  EXPECT_TRUE(statuses.empty()) << "the status is delivered later on the main queue";
  host.runDue();
  EXPECT_EQ(statuses, (std::vector{Kind::running}));
  engine->start();  // a second start does nothing
  host.runDue();
  EXPECT_EQ(statuses.size(), 1u);
  EXPECT_EQ(count("EVENT_TAP_STARTED"), 1u);

  auto before = engine->mainTap();
  engine->reinstallTap();
  EXPECT_NE(engine->mainTap(), before);
  EXPECT_EQ(host.eventSystem().tapCount(), 1u) << "the old tap is gone";

  host.eventSystem().setTapCreationAllowed(false);
  auto kept = engine->mainTap();
  engine->reinstallTap();
  EXPECT_EQ(engine->mainTap(), kept) << "a failed reinstall keeps the working tap";
  EXPECT_TRUE(host.eventSystem().tapIsEnabled(*kept));

  engine->stop();
  host.runDue();
  EXPECT_EQ(statuses, (std::vector{Kind::running, Kind::stopped}));
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);
  engine->stop();  // no tap: nothing published
  host.runDue();
  EXPECT_EQ(statuses.size(), 2u);
}

TEST_F(EventTapLifecycle, RefusedTapAsksForPermission) {
  host.eventSystem().setTapCreationAllowed(false);
  engine->start();
  host.runDue();
  EXPECT_EQ(statuses, (std::vector{Kind::permissionRequired}));
  EXPECT_EQ(diagnostics.codes, (std::vector<std::string>{"EVENT_TAP_CREATE_FAILED"}));
  host.eventSystem().setTapCreationAllowed(true);
  engine->start();
  host.runDue();
  EXPECT_EQ(statuses.back(), Kind::running);
}

TEST_F(EventTapLifecycle, StatusQueuedBeforeTheEngineIsReleasedIsNotDelivered) {
  engine->start();
  engine.reset();
  host.runDue();
  EXPECT_TRUE(statuses.empty());
}

TEST_F(EventTapLifecycle, DisabledTapIsRecoveredAndEndsWhatWasHeld) {
  for (bool byTimeout : {true, false}) {
    SCOPED_TRACE(byTimeout ? "timeout" : "user input");
    statuses.clear();
    diagnostics.codes.clear();
    apply({mapping(3, MappingAction::mouse(MouseOutputAction::leftClick))});
    engine->start();
    replay({down(0, 3)});
    ASSERT_EQ(engine->activeMouseHoldCount(), 1u);
    if (byTimeout) {
      host.eventSystem().forceTapTimeout(*engine->mainTap());
    } else {
      host.eventSystem().forceTapDisabledByUserInput(*engine->mainTap());
    }
    host.runDue();
    host.runDue();
    EXPECT_TRUE(host.eventSystem().tapIsEnabled(*engine->mainTap()));
    EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
    EXPECT_EQ(count("EVENT_TAP_DISABLED"), 1u);
    ASSERT_EQ(count("EVENT_TAP_RECOVERED"), 1u);
    EXPECT_EQ(diagnostics.details.back().isRecovered, true);
    EXPECT_EQ(statuses.back(), Kind::running);
    // The held button's release after the recovery is swallowed: its press was used.
    EXPECT_EQ(replay({up(0.2, 3)}), (std::vector{false}));
    engine->stop();
    start = host.clock().uptime();
  }
}

// Each way of ending (the system going to sleep, a tap the system turned off, stopping) ends
// every gesture any unit carries out: a dragged canvas pan (its release goes out), a mouse hold,
// a held motion scroll and the pointer-motion demand they raised; the held buttons'
// releases are swallowed.
TEST_F(EventTapLifecycle, EveryWayOfEndingEndsTheGesturesOfEveryUnit) {
  struct Way {
    const char* name;
    std::function<void()> end;
  };
  const std::vector<Way> ways = {
      {"system sleep", [this] { engine->cancelActiveGestures(); }},
      {"tap timeout", [this] { host.eventSystem().forceTapTimeout(*engine->mainTap()); }},
      {"stop", [this] { engine->stop(); }},
  };
  const MappingAction motionScroll =
      MappingAction::configuredScroll(ScrollSpec::withDirection(ScrollDirection::autoDirection));
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    actions.calls.clear();
    apply({mapping(3, MappingAction::canvasPan()), mapping(4, MappingAction::mouse(MouseOutputAction::leftClick)),
           mapping(5, motionScroll)});
    engine->start();
    replay({down(0, 3, {100, 100}), dragged(0.05, 3, {140, 120}), down(0.1, 4), down(0.15, 5)});
    ASSERT_TRUE(engine->hasCanvasPan());
    ASSERT_TRUE(engine->hasMotionScroll());
    ASSERT_EQ(engine->activeMouseHoldCount(), 1u);
    way.end();
    host.runDue();
    host.runDue();
    EXPECT_FALSE(engine->hasCanvasPan());
    EXPECT_FALSE(engine->hasMotionScroll());
    EXPECT_EQ(engine->activeMouseHoldCount(), 0u);
    EXPECT_TRUE(engine->pointerMotionConsumers().empty());
    EXPECT_EQ(std::count_if(actions.calls.begin(), actions.calls.end(),
                            [](const std::string& c) { return c.starts_with("panEnd space"); }),
              1);
    EXPECT_EQ(std::count(actions.calls.begin(), actions.calls.end(), "holdRelease"), 1);
    if (engine->hasMainTap()) EXPECT_EQ(replay({up(0.3, 3), up(0.3, 4), up(0.3, 5)}), (std::vector{false, false, false}));
    engine->stop();
    start = host.clock().uptime() + 1;
  }
}

}  // namespace corvane::eventtap_test
