#include "app/windows/WindowDragController.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/input/CursorMotionEngine.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace window_drag_controller_test {

using platform::Event;
using platform::EventField;
using platform::EventType;
using Failure = WindowDragController::Failure;

// The pointer and window of every case: a press in the middle of an editor window.
const Rect kWindow{200, 100, 800, 600};
const Point kStart{500, 400};

struct WindowDragControllerTest : ::testing::Test {
  sim::SimulatedHost host;
  std::optional<WindowDragController::Target> underPointer =
      WindowDragController::Target{501, 42, kWindow, "com.example.editor", std::nullopt};
  std::function<void(std::optional<WindowDragTranslation>)> pendingCompletion;
  std::function<bool()> pendingShouldContinue;
  bool ready = true;
  int readyCalls = 0;
  bool closingUpFails = false;
  std::vector<Event> posted;
  std::vector<std::string> scrub;
  std::vector<Failure> failures;
  int trackingChanges = 0;
  bool insideHandleEvent = false;
  int readyInsideHandleEvent = 0;
  std::unique_ptr<WindowDragController> controller;

  void SetUp() override {
    WindowDragController::Environment e;
    e.capture = [this](Point) { return underPointer; };
    e.prepare = [this](const WindowDragController::Target&, Point, std::function<bool()> shouldContinue,
                       std::function<void(std::optional<WindowDragTranslation>)> completion) {
      pendingShouldContinue = std::move(shouldContinue);
      pendingCompletion = std::move(completion);
    };
    e.ready = [this](const WindowDragController::Target&, Point) {
      ++readyCalls;
      readyInsideHandleEvent += insideHandleEvent ? 1 : 0;
      return ready;
    };
    e.post = [this](const Event& event) { posted.push_back(event); };
    e.makeClosingUp = [this](Point at, platform::EventFlags strip) -> std::optional<Event> {
      if (closingUpFails) return std::nullopt;
      return window_synthetic_drag::makeClosingUp(host.eventSystem(), at, strip);
    };
    e.beginFlagScrub = [this](platform::EventFlags f) { scrub.push_back("begin " + std::to_string(f)); };
    e.finishFlagScrub = [this] { scrub.push_back("finish"); };
    e.cancelFlagScrub = [this] { scrub.push_back("cancel"); };
    controller = std::make_unique<WindowDragController>(e, &host);
    controller->onFailure = [this](Failure f) { failures.push_back(f); };
    controller->onTrackingChange = [this] { ++trackingChanges; };
  }

  std::optional<bool> move(Point p, platform::EventFlags flags = 0, EventType type = EventType::otherMouseDragged) {
    Event e(type);
    e.setLocation(p);
    e.setFlags(flags);
    e.setIntegerField(EventField::mouseEventButtonNumber, 2);
    last = e;
    insideHandleEvent = true;
    auto answer = controller->handleEvent(type, last);
    insideHandleEvent = false;
    return answer;
  }
  // Begins and prepares a drag (title inset 3: the press lands 3 points below the top).
  void prepared() {
    controller->beginDrag({3}, "D1", kStart);
    ASSERT_TRUE(pendingCompletion);
    pendingCompletion(WindowDragTranslation::make(kStart, kWindow, 3));
  }
  // Crosses the threshold: the press goes out when the title point is still uncovered.
  std::optional<bool> armed(platform::EventFlags flags = 0) {
    prepared();
    return move(Point{503, 400}, flags);
  }
  Event last;
};

TEST_F(WindowDragControllerTest, ButtonsOutsideOneToThirtyTwoOrNoWindowAreRefused) {
  for (const std::set<int64_t>& buttons : {std::set<int64_t>{}, {0}, {33}, {3, 33}}) {
    controller->beginDrag(buttons, "D1", kStart);
    EXPECT_FALSE(controller->hasSession());
  }
  EXPECT_EQ(failures.size(), 4u);
  controller->beginDrag({1, 32}, "D1", kStart);
  EXPECT_TRUE(controller->hasSession());
  controller->beginDrag({3}, "D1", Point{10, 10});  // outside the window: no translation
  EXPECT_FALSE(controller->hasSession());
  underPointer.reset();
  controller->beginDrag({3}, "D1", kStart);
  EXPECT_EQ(failures, std::vector<Failure>(6, Failure::targetUnavailable));
}

TEST_F(WindowDragControllerTest, TheDragPressesTheTitleBarAndFollowsThePointer) {
  prepared();
  EXPECT_EQ(move(Point{502.9, 400}), true);  // under 3 points: held back
  EXPECT_EQ(move(Point{503, 400}, platform::EventFlag::control | platform::EventFlag::command), false);
  EXPECT_EQ(last.type(), EventType::leftMouseDown);
  EXPECT_EQ(last.location(), (Point{500, 103}));  // the title point, not the pointer
  EXPECT_EQ(last.flags(), platform::EventFlag::command);
  EXPECT_EQ(last.integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
  EXPECT_EQ(last.integerField(EventField::mouseEventButtonNumber), 0);
  EXPECT_EQ(last.integerField(EventField::mouseEventClickState), 1);
  EXPECT_EQ(readyInsideHandleEvent, 1);  // asked once, before the down went out
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(scrub, std::vector<std::string>{"begin " + std::to_string(platform::EventFlag::control)});

  EXPECT_EQ(move(Point{600.4, 450.5}), false);
  EXPECT_EQ(last.type(), EventType::leftMouseDragged);
  EXPECT_EQ(last.location(), (Point{600, 154}));  // y + (103 − 400), rounded

  controller->releaseButton(3, "D2", std::nullopt);  // another device
  EXPECT_TRUE(controller->hasSession());
  controller->releaseButton(3, std::nullopt, Point{700, 500});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type(), EventType::leftMouseUp);
  EXPECT_EQ(posted[0].location(), (Point{700, 203}));
  EXPECT_EQ(posted[0].integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
  EXPECT_EQ(scrub.back(), "finish");
  EXPECT_EQ(trackingChanges, 2);
  EXPECT_FALSE(controller->finishDrag());
}

TEST_F(WindowDragControllerTest, NoDownGoesOutWhenItsUpCannotBeMade) {
  closingUpFails = true;
  EXPECT_EQ(armed(), true);
  EXPECT_NE(last.type(), EventType::leftMouseDown);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(scrub.back(), "cancel");
}

TEST_F(WindowDragControllerTest, TheUpIsPostedEvenWhenEventsCannotBeMadeAnyMore) {
  EXPECT_EQ(armed(), false);
  ASSERT_EQ(last.type(), EventType::leftMouseDown);
  EXPECT_EQ(move(Point{510, 400}), false);
  host.eventSystem().setSourceCreationFails(true);
  host.eventSystem().setEventCreationFails(true);
  EXPECT_TRUE(controller->finishDrag(Point{std::numeric_limits<double>::infinity(), 0}));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type(), EventType::leftMouseUp);
  EXPECT_EQ(posted[0].location(), (Point{510, 103}));  // the last pointer location
}

TEST_F(WindowDragControllerTest, ACoveredTitleBarOrAFailedPreparationEndsTheDrag) {
  // Something now covers the title point: the motion is swallowed and nothing goes out.
  ready = false;
  EXPECT_EQ(armed(), true);
  EXPECT_NE(last.type(), EventType::leftMouseDown);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_EQ(failures, std::vector<Failure>{Failure::titleBarCovered});
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(scrub, std::vector<std::string>{"cancel"});

  controller->beginDrag({3}, "D1", kStart);
  pendingCompletion(std::nullopt);
  EXPECT_EQ(failures.back(), Failure::preparationFailed);

  // A completion for a drag that already ended changes nothing.
  controller->beginDrag({3}, "D1", kStart);
  auto stale = pendingCompletion;
  controller->releaseButton(3, std::nullopt, std::nullopt);
  EXPECT_FALSE(pendingShouldContinue());
  stale(std::nullopt);
  EXPECT_EQ(failures.size(), 2u);
}

TEST_F(WindowDragControllerTest, OtherClicksAndBadLocationsEndTheDrag) {
  EXPECT_EQ(armed(), false);
  EXPECT_EQ(move(Point{510, 400}), false);
  Event right(EventType::rightMouseDown);
  EXPECT_EQ(controller->handleEvent(EventType::rightMouseDown, right), std::nullopt);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_EQ(posted.size(), 1u);

  prepared();
  EXPECT_EQ(move(Point{std::numeric_limits<double>::quiet_NaN(), 1}), true);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_EQ(posted.size(), 1u);  // no down had gone out
}

// The press at (500, 300) in the window (400, 280, 600 × 400): the first event 3 points on is
// the press on the title bar, and every later one a drag of it, from the first event on.
TEST_F(WindowDragControllerTest, TheFirstMoveOverTheThresholdIsThePress) {
  const Rect window{400, 280, 600, 400};
  underPointer = WindowDragController::Target{501, 42, window, "com.example.editor", std::nullopt};
  controller->beginDrag({3}, "D1", Point{500, 300});
  ASSERT_TRUE(pendingCompletion);
  pendingCompletion(WindowDragTranslation::make(Point{500, 300}, window, 3));
  struct Step {
    Point pointer;
    std::optional<bool> answer;
    EventType type;
    Point location;
  };
  const std::vector<Step> steps = {
      {{501, 301}, true, EventType::otherMouseDragged, {501, 301}},  // inside the dead zone: held back
      {{503, 300}, false, EventType::leftMouseDown, {500, 283}},
      {{520, 310}, false, EventType::leftMouseDragged, {520, 293}},
      {{540, 330}, false, EventType::leftMouseDragged, {540, 313}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.pointer.x << "," << step.pointer.y);
    EXPECT_EQ(move(step.pointer), step.answer);
    EXPECT_EQ(last.type(), step.type);
    EXPECT_EQ(last.location(), step.location);
  }
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(readyInsideHandleEvent, 1);
  EXPECT_TRUE(posted.empty());
  controller->releaseButton(3, "D1", Point{540, 330});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type(), EventType::leftMouseUp);
  EXPECT_EQ(posted[0].location(), (Point{540, 313}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(WindowDragControllerTest, OnlyTheTargetApplicationQuittingEndsTheDrag) {
  armed();
  platform::RunningApplication other;
  other.processIdentifier = 777;
  host.workspace().launch(other);
  host.workspace().quit(777);
  host.advance(0.01);
  EXPECT_TRUE(controller->hasSession());
  platform::RunningApplication editor;
  editor.processIdentifier = 501;
  host.workspace().launch(editor);
  host.workspace().quit(501);
  host.advance(0.01);
  EXPECT_FALSE(controller->hasSession());
}

}  // namespace window_drag_controller_test
}  // namespace corvane
