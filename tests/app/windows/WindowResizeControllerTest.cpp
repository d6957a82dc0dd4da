#include "app/windows/WindowResizeController.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/input/CursorMotionEngine.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace window_resize_controller_test {

using platform::Event;
using platform::EventField;
using platform::EventFlag::command;
using platform::EventFlag::control;
using platform::EventType;

const Rect kWindow{200, 100, 800, 600};

struct RecordingBracket final : WindowResizeFeedback {
  std::vector<std::string> calls;
  std::vector<Rect> frames;
  void show(WindowResizeCorner corner, const Rect& frame) override {
    calls.push_back("show " + std::string(rawValue(corner)));
    frames.push_back(frame);
  }
  void update(const Rect& frame) override {
    calls.push_back("update");
    frames.push_back(frame);
  }
  void hide() override { calls.push_back("hide"); }
};

struct WindowResizeControllerTest : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<platform::DispatchQueue> readQueue = host.dispatch().makeSerialQueue("test.window-resize-feedback");
  RecordingBracket bracket;
  std::function<void(std::optional<WindowResizeController::Prepared>)> pendingCompletion;
  bool ready = true;
  bool closingUpFails = false;
  int reads = 0;
  std::optional<Rect> liveFrame = kWindow;
  std::vector<Event> posted;
  int failures = 0;
  int trackingChanges = 0;
  std::unique_ptr<WindowResizeController> controller;
  Event last;

  void SetUp() override {
    WindowResizeController::Environment e;
    e.capture = [](Point) { return WindowResizeController::Target{501, 42, kWindow, "com.example.editor", {}}; };
    e.prepare = [this](const WindowResizeController::Target&, std::function<bool()>,
                       std::function<void(std::optional<WindowResizeController::Prepared>)> completion) {
      pendingCompletion = std::move(completion);
    };
    e.ready = [this](const WindowResizeController::Target&, Point) { return ready; };
    e.post = [this](const Event& ev) { posted.push_back(ev); };
    e.makeClosingUp = [this](Point at, platform::EventFlags strip) -> std::optional<Event> {
      if (closingUpFails) return std::nullopt;
      return window_synthetic_drag::makeClosingUp(host.eventSystem(), at, strip);
    };
    e.observe = [this](double interval, std::function<std::optional<Rect>()> read,
                       std::function<void(std::optional<Rect>)> done) {
      readQueue->asyncAfter(interval, [read, done] { done(read()); });
    };
    controller = std::make_unique<WindowResizeController>(e, bracket, host.dispatch(), &host);
    controller->onFailure = [this] { ++failures; };
    controller->onTrackingChange = [this] { ++trackingChanges; };
  }

  std::optional<bool> move(Point p, platform::EventFlags flags = 0) {
    last = Event(EventType::otherMouseDragged);
    last.setLocation(p);
    last.setFlags(flags);
    return controller->handleEvent(EventType::otherMouseDragged, last);
  }
  WindowResizeController::Prepared withReads(bool readable) {
    WindowResizeController::Prepared p;
    if (readable) p.readFrame = [this] {
      ++reads;
      return liveFrame;
    };
    p.visibleFrame = Rect(0, 25, 1440, 850);
    return p;
  }
  // A press near the bottom-right corner, prepared; the first move past the dead zone presses
  // the corner (answered here) when the corner point still lies on the window.
  std::optional<bool> pressed(bool readable, std::set<int64_t> buttons = {3}, platform::EventFlags triggerFlags = 0,
                              platform::EventFlags moveFlags = 0) {
    controller->beginResize(buttons, "D1", triggerFlags, Point{900, 600});
    host.runDue();
    pendingCompletion(withReads(readable));
    const auto answer = move(Point{903, 600}, moveFlags);
    host.advance(0.001);
    return answer;
  }
};

TEST_F(WindowResizeControllerTest, ThePressLandsInsideTheCornerAndTheDragKeepsTheOffset) {
  EXPECT_EQ(pressed(false, {1}, command, command | control | platform::EventFlag::shift), false);
  EXPECT_EQ(bracket.calls.front(), "show bottomRight");
  EXPECT_EQ(last.type(), EventType::leftMouseDown);
  EXPECT_EQ(last.location(), (Point{995, 695}));  // 5 points inside the corner
  EXPECT_EQ(last.flags(), platform::EventFlag::shift);  // a left trigger loses its own modifiers
  EXPECT_EQ(last.integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
  EXPECT_EQ(move(Point{950, 650}), false);
  EXPECT_EQ(last.type(), EventType::leftMouseDragged);
  EXPECT_EQ(last.location(), (Point{1045, 745}));
  host.runDue();
  // Without a frame reader the bracket follows the predicted frame.
  EXPECT_EQ(bracket.frames.back(), Rect(200, 100, 850, 650));
  controller->releaseButton(1, std::nullopt, Point{960, 660});
  host.runDue();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type(), EventType::leftMouseUp);
  EXPECT_EQ(posted[0].location(), (Point{1055, 755}));
  EXPECT_EQ(bracket.calls.back(), "hide");
  EXPECT_EQ(trackingChanges, 2);
}

TEST_F(WindowResizeControllerTest, AMiddleTriggerKeepsItsModifiersAndReadsAreCoalesced) {
  EXPECT_EQ(pressed(true, {3}, command, command | control), false);
  EXPECT_EQ(last.flags(), command);
  liveFrame = Rect(200, 100, 900, 700);
  for (int i = 0; i < 5; ++i) move(Point{920.0 + i, 610});
  host.advance(0.001);
  EXPECT_EQ(reads, 0);  // one read waits for its interval
  host.advance(0.1);
  EXPECT_EQ(reads, 2);  // that one, and one more for the motion since
  EXPECT_EQ(bracket.frames.back(), Rect(200, 100, 900, 700));
  liveFrame.reset();  // the window closed: the last frame stays
  move(Point{930, 620});
  host.advance(0.1);
  EXPECT_EQ(bracket.frames.back(), Rect(200, 100, 900, 700));
}

TEST_F(WindowResizeControllerTest, AReleaseWithoutMotionShowsAndHidesAndPostsNothing) {
  controller->beginResize({3}, "D1", 0, Point{900, 600});
  host.runDue();
  EXPECT_EQ(move(Point{902.9, 600}), true);  // before preparation: swallowed
  pendingCompletion(withReads(false));
  EXPECT_EQ(move(Point{902.9, 600}), true);
  controller->releaseButton(4, std::nullopt, std::nullopt);
  controller->releaseButton(3, "D2", std::nullopt);
  EXPECT_TRUE(controller->hasSession());
  controller->releaseButton(3, std::nullopt, std::nullopt);
  host.runDue();
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(bracket.calls, (std::vector<std::string>{"show bottomRight", "hide"}));
  EXPECT_EQ(trackingChanges, 2);
  EXPECT_FALSE(controller->finishResize());
  EXPECT_EQ(trackingChanges, 2);
}

TEST_F(WindowResizeControllerTest, NoPressWithoutItsClosingUpAndAlwaysTheUpAfterAPress) {
  closingUpFails = true;
  EXPECT_EQ(pressed(false), true);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(failures, 1);

  closingUpFails = false;
  EXPECT_EQ(pressed(false), false);
  EXPECT_EQ(move(Point{910, 605}), false);
  host.eventSystem().setSourceCreationFails(true);
  EXPECT_EQ(move(Point{std::numeric_limits<double>::infinity(), 0}), true);  // ends the resize
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].location(), (Point{1005, 700}));  // at the last finite pointer
}

TEST_F(WindowResizeControllerTest, FailuresEndTheSession) {
  // Something now covers the corner point: the motion is swallowed and nothing goes out.
  ready = false;
  EXPECT_EQ(pressed(false), true);
  EXPECT_NE(last.type(), EventType::leftMouseDown);
  EXPECT_FALSE(controller->hasSession());
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(posted.empty());

  controller->beginResize({3}, "D1", 0, Point{900, 600});
  pendingCompletion(std::nullopt);
  EXPECT_EQ(failures, 2);
  controller->beginResize({}, "D1", 0, Point{900, 600});
  controller->beginResize({3}, "D1", 0, Point{10, 10});
  EXPECT_EQ(failures, 4);

  ready = true;
  pressed(false);
  Event right(EventType::rightMouseDown);
  EXPECT_EQ(controller->handleEvent(EventType::rightMouseDown, right), std::nullopt);
  EXPECT_FALSE(controller->hasSession());
}

// The press at (450, 350) near the bottom-right corner of the window (300, 200, 200 × 200):
// the first event 3 points on presses 5 points inside the corner, and every later one drags it.
TEST_F(WindowResizeControllerTest, TheFirstMoveOverTheThresholdIsThePress) {
  const Rect window{300, 200, 200, 200};
  controller.reset();
  WindowResizeController::Environment e;
  e.capture = [window](Point) { return WindowResizeController::Target{501, 42, window, "com.example.editor", {}}; };
  e.prepare = [this](const WindowResizeController::Target&, std::function<bool()>,
                     std::function<void(std::optional<WindowResizeController::Prepared>)> completion) {
    pendingCompletion = std::move(completion);
  };
  int readyCalls = 0;
  e.ready = [&](const WindowResizeController::Target&, Point) {
    ++readyCalls;
    return true;
  };
  e.post = [this](const Event& ev) { posted.push_back(ev); };
  e.makeClosingUp = [this](Point at, platform::EventFlags strip) {
    return window_synthetic_drag::makeClosingUp(host.eventSystem(), at, strip);
  };
  e.observe = [](double, std::function<std::optional<Rect>()>, std::function<void(std::optional<Rect>)>) {};
  controller = std::make_unique<WindowResizeController>(e, bracket, host.dispatch(), &host);
  controller->beginResize({3}, "D1", 0, Point{450, 350});
  host.runDue();
  ASSERT_TRUE(pendingCompletion);
  pendingCompletion(withReads(false));
  struct Step {
    Point pointer;
    std::optional<bool> answer;
    EventType type;
    Point location;
  };
  const std::vector<Step> steps = {
      {{451, 351}, true, EventType::otherMouseDragged, {451, 351}},  // inside the dead zone: held back
      {{453, 350}, false, EventType::leftMouseDown, {495, 395}},
      {{470, 360}, false, EventType::leftMouseDragged, {515, 405}},
      {{480, 380}, false, EventType::leftMouseDragged, {525, 425}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.pointer.x << "," << step.pointer.y);
    EXPECT_EQ(move(step.pointer), step.answer);
    EXPECT_EQ(last.type(), step.type);
    EXPECT_EQ(last.location(), step.location);
    host.advance(0.001);
  }
  EXPECT_EQ(readyCalls, 1);
  EXPECT_TRUE(posted.empty());
  controller->releaseButton(3, "D1", Point{480, 380});
  host.runDue();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type(), EventType::leftMouseUp);
  EXPECT_EQ(posted[0].location(), (Point{525, 425}));
  EXPECT_EQ(failures, 0);
}

// A read that gives no usable frame (an empty or not finite one) leaves the bracket on the last
// usable one.
TEST_F(WindowResizeControllerTest, AnUnusableFrameReadLeavesTheBracketWhereItWas) {
  EXPECT_EQ(pressed(true), false);
  liveFrame = Rect(200, 100, 900, 700);
  move(Point{920, 610});
  host.advance(0.1);
  ASSERT_EQ(bracket.frames.back(), Rect(200, 100, 900, 700));
  for (const Rect& unusable : {Rect(200, 100, 0, 700), Rect(200, 100, 900, 0),
                               Rect(std::numeric_limits<double>::quiet_NaN(), 100, 900, 700)}) {
    liveFrame = unusable;
    move(Point{930, 620});
    host.advance(0.1);
    EXPECT_EQ(bracket.frames.back(), Rect(200, 100, 900, 700));
  }
}

}  // namespace window_resize_controller_test
}  // namespace corvane
