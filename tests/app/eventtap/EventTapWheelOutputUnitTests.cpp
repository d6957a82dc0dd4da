// The wheel output unit built alone: its own state, the coordinator state it reads and a fake of
// the action port it posts through; no engine and no sibling unit.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/eventtap/EventTapCoordinator.h"
#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapWheelOutput.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane {
namespace eventtap_wheel_output_unit_tests {

using eventtap::kPhaseBegan;
using eventtap::kPhaseCancelled;
using eventtap::kPhaseChanged;
using eventtap::kPhaseEnded;
using platform::Event;
using platform::EventField;
using platform::EventType;

// The hooks an owner installs on the engine; none here.
struct NoHooks {
  std::function<void(const MouseMapping&, const std::optional<std::string>&)> mappingDispatcher;
  std::function<void(int, Point, int)> originalClickForwarder;
  std::function<void(const MappingAction&, double, double, int64_t)> nativeGestureObserver;
  std::function<bool(const Event&)> isScrollDirectionInvertedFromDevice;
  std::function<bool()> appExposeGestureEnabled;
  std::function<void(const MotionScrollFeedbackEvent&)> onMotionScrollFeedback;
  std::function<void(const std::string&, WheelInputDirection)> onHorizontalWheelActivity;
  eventtap::EngineHooks hooks() const {
    return {
        mappingDispatcher,       originalClickForwarder, nativeGestureObserver,    isScrollDirectionInvertedFromDevice,
        appExposeGestureEnabled, onMotionScrollFeedback, onHorizontalWheelActivity};
  }
};

struct WheelOutputAlone : ::testing::Test {
  sim::SimulatedHost host;
  eventtap_test::FakeActions actions{host.eventSystem()};
  EventTapCollaborators ports{&actions};
  NoHooks noHooks;
  eventtap::CoordinatorState shared;
  eventtap::UnitContext context{host, ports, noHooks.hooks(), shared};
  eventtap::EventTapWheelOutput output{context, shared};

  // A held leader's wheel chord that steps the application switcher (with its opposite, as the
  // held-scroll mode wants both).
  static MouseMapping switcherChord(WheelInputDirection direction) {
    MouseMapping m;
    m.id = Uuid::random();
    m.trigger = MouseTrigger(4, ModifierSet{}, controlID(direction), ButtonPressKind::single);
    m.action = MappingAction::applicationSwitcher(direction == WheelInputDirection::verticalUp
                                                      ? ApplicationSwitcherAction::previousApplication
                                                      : ApplicationSwitcherAction::nextApplication);
    m.heldScrollMode = HeldScrollMode::applicationNavigation;
    return m;
  }
  static Event lineTick(int64_t lines) {
    Event e(EventType::scrollWheel);
    e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, lines);
    return e;
  }
};

// The switcher steps once per ten units of wheel travel, beginning then changing; the gesture
// belongs to its leader's device (Command is the switcher's own there) and ends with the phase
// it is ended with: released with its button, or cancelled.
TEST_F(WheelOutputAlone, WheelChordStepsTheSwitcherAndEndsWithItsLeader) {
  const MouseMapping up = switcherChord(WheelInputDirection::verticalUp);
  const MouseMapping down = switcherChord(WheelInputDirection::verticalDown);
  shared.resolvedMappings = {up, down};
  struct Ending {
    const char* name;
    std::function<void(eventtap::EventTapWheelOutput&)> end;
    int64_t phase;
  };
  const std::vector<Ending> endings = {
      {"leader released", [](auto& o) { o.endButtonWheelSessionsLocked(4, std::string("mouse")); }, kPhaseEnded},
      {"cancelled", [](auto& o) { o.endNativeWheelLocked(kPhaseCancelled); }, kPhaseCancelled},
  };
  for (const auto& ending : endings) {
    actions.calls.clear();
    EXPECT_TRUE(output.performNativeWheelGesture(down, "mouse", WheelInputDirection::verticalDown, 6)) << ending.name;
    EXPECT_TRUE(actions.calls.empty()) << ending.name;
    output.performNativeWheelGesture(down, "mouse", WheelInputDirection::verticalDown, 6);
    output.performNativeWheelGesture(up, "mouse", WheelInputDirection::verticalUp, 10);
    std::scoped_lock guard(shared.lock);
    EXPECT_TRUE(output.switcherHoldsCommandLocked("mouse")) << ending.name;
    EXPECT_FALSE(output.switcherHoldsCommandLocked("other")) << ending.name;
    // Another button's release ends nothing.
    output.endButtonWheelSessionsLocked(5, std::string("mouse"));
    EXPECT_TRUE(output.hasNativeWheelGestureLocked()) << ending.name;
    ending.end(output);
    EXPECT_FALSE(output.hasNativeWheelGestureLocked()) << ending.name;
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"switcher " + std::to_string(kPhaseBegan),
                                                       "switcher " + std::to_string(kPhaseChanged),
                                                       "switcher " + std::to_string(ending.phase)}))
        << ending.name;
  }
  // Without its opposite chord the mapping is no held-scroll gesture.
  shared.resolvedMappings = {down};
  EXPECT_FALSE(output.performNativeWheelGesture(down, "mouse", WheelInputDirection::verticalDown, 20));
}

// A rewrite with a fraction key carries what a scaled tick leaves over, per key, until the
// carry is cleared; without a key every tick scrolls at least one line.
TEST_F(WheelOutputAlone, RewritesCarryFractionsPerKeyUntilCleared) {
  const eventtap::WheelFractionKey a{Uuid::random(), "mouse"};
  const eventtap::WheelFractionKey b{a.mappingID, "other"};
  auto rewrite = [&](const std::optional<eventtap::WheelFractionKey>& key) {
    Event tick = lineTick(-1);
    auto out = output.rewriteWheelEvent(tick, WheelInputDirection::verticalDown, eventtap::WheelAxis::vertical,
                                        ScrollDirection::left, ModifierSet{}, true, 0.5, key);
    EXPECT_TRUE(out.has_value());
    return out ? out->integerField(EventField::scrollWheelEventDeltaAxis2) : -1;
  };
  EXPECT_EQ(rewrite(a), 0);
  EXPECT_EQ(rewrite(b), 0);
  EXPECT_EQ(rewrite(a), 1);
  EXPECT_EQ(rewrite(std::nullopt), 1);
  EXPECT_EQ(rewrite(a), 0);
  {
    std::scoped_lock guard(shared.lock);
    output.clearWheelFractionsLocked();
  }
  EXPECT_EQ(rewrite(b), 0);
  EXPECT_EQ(rewrite(b), 1);
}

}  // namespace eventtap_wheel_output_unit_tests
}  // namespace corvane
