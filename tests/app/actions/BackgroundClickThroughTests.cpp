#include "ActionsTestSupport.h"
#include "app/actions/BackgroundWindowClickThrough.h"

namespace corvane::ActionsTest {
namespace {

using Target = BackgroundWindowClickThrough::Target;

class ClickThroughTest : public Fixture {
 protected:
  ClickThroughTest()
      : clickThrough(BackgroundWindowClickThrough::hostEnvironment(
            host, [this](Point p) { return p.x < 500 ? std::optional<Target>(Target{900, 7, 1}) : std::nullopt; },
            [this](const Target&) {
              ++activations;
              return activationWorks;
            },
            [this](const Target&) { return activations >= readyAfterActivations; })) {}

  platform::Event mouse(EventType type, Point p) {
    return *host.eventSystem().createMouseEvent(nullptr, type, p, 0);
  }

  int activations = 0;
  bool activationWorks = true;
  int readyAfterActivations = 2;
  BackgroundWindowClickThrough clickThrough;
};

TEST_F(ClickThroughTest, AHeldBackClickIsDeliveredWholeOnceTheWindowIsFocused) {
  EXPECT_TRUE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {100, 100})));
  EXPECT_TRUE(clickThrough.handleMouseEvent(EventType::leftMouseDragged, mouse(EventType::leftMouseDragged, {105, 100})));
  EXPECT_TRUE(clickThrough.handleMouseEvent(EventType::leftMouseUp, mouse(EventType::leftMouseUp, {110, 100})));
  EXPECT_FALSE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {100, 100}))) << "one at a time";
  host.advance(0.015);
  EXPECT_TRUE(postedEvents().empty()) << "not focused yet: activated again";
  host.advance(0.015);
  std::vector<EventType> types;
  for (const auto& e : postedEvents()) types.push_back(e.type());
  EXPECT_EQ(types, (std::vector<EventType>{EventType::leftMouseDown, EventType::leftMouseDragged, EventType::leftMouseUp}));
  EXPECT_TRUE(allMarked());
  EXPECT_FALSE(clickThrough.hasPendingClick());
  EXPECT_FALSE(clickThrough.handleMouseEvent(EventType::leftMouseUp, mouse(EventType::leftMouseUp, {110, 100})));
}

TEST_F(ClickThroughTest, ClicksPassWhenThereIsNoTargetOrActivationFails) {
  EXPECT_FALSE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {600, 100})));
  EXPECT_FALSE(clickThrough.handleMouseDown(3, mouse(EventType::otherMouseDown, {100, 100})));
  activationWorks = false;
  EXPECT_FALSE(clickThrough.handleMouseDown(2, mouse(EventType::rightMouseDown, {100, 100})));
  EXPECT_FALSE(clickThrough.hasPendingClick());
}

TEST_F(ClickThroughTest, ATargetThatNeverFocusesIsAbandonedAndItsEventsSwallowed) {
  readyAfterActivations = 1000;
  EXPECT_TRUE(clickThrough.handleMouseDown(2, mouse(EventType::rightMouseDown, {100, 100})));
  host.advance(1);
  EXPECT_EQ(activations, 1 + 8);
  EXPECT_TRUE(clickThrough.handleMouseEvent(EventType::rightMouseUp, mouse(EventType::rightMouseUp, {100, 100})));
  EXPECT_FALSE(clickThrough.hasPendingClick());
  EXPECT_TRUE(postedEvents().empty());
}

TEST_F(ClickThroughTest, CancellingAfterTheDownReleasesTheButton) {
  readyAfterActivations = 1;
  EXPECT_TRUE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {100, 100})));
  host.advance(0.015);
  clickThrough.handleMouseEvent(EventType::leftMouseDragged, mouse(EventType::leftMouseDragged, {120, 130}));
  clickThrough.cancelPendingClick();
  host.advance(0.1);
  const auto events = postedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type(), EventType::leftMouseUp);
  EXPECT_EQ(events[1].location(), (Point{120, 130}));
}

}  // namespace
}  // namespace corvane::ActionsTest
