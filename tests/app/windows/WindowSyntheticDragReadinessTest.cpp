// The move and the resize ask the window once, at the first motion 3 points from the start and
// inside the event handling, before any down: a press point that no longer lies on the window
// swallows that motion and ends the session with nothing posted (no stray click reaches what
// covers it); one that does presses, the move's modifier scrub begun before the down is handed on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/windows/WindowDragController.h"
#include "app/windows/WindowResizeController.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace window_synthetic_drag_readiness_test {

using platform::Event;
using platform::EventType;

const Rect kWindow{200, 100, 800, 600};
const WindowDragTarget kTarget{501, 42, kWindow, "com.example.editor", std::nullopt};

struct NoBracket final : WindowResizeFeedback {
  void show(WindowResizeCorner, const Rect&) override {}
  void update(const Rect&) override {}
  void hide() override {}
};

// What the controller did, in order, and whether the window was asked inside `handleEvent`.
struct Log {
  explicit Log(sim::SimulatedHost& h) : host(h) {}
  sim::SimulatedHost& host;
  bool ready = true;
  bool inside = false;
  std::vector<std::string> calls;

  bool asked(const WindowDragTarget&, Point) {
    calls.push_back(inside ? "ready" : "ready outside the event");
    return ready;
  }
  void posted(const Event& e) { calls.push_back(e.type() == EventType::leftMouseUp ? "post up" : "post other"); }
  std::optional<Event> closingUp(Point at, platform::EventFlags strip) {
    return window_synthetic_drag::makeClosingUp(host.eventSystem(), at, strip);
  }
};

// One controller behind the steps the cases take.
struct Subject {
  std::function<void()> beginPrepared;
  std::function<std::optional<bool>(Event&)> handle;
  std::function<void()> release;
  std::function<bool()> runs;
};

Subject dragSubject(Log& log, std::shared_ptr<void>& keep) {
  WindowDragController::Environment e;
  auto completion = std::make_shared<std::function<void(std::optional<WindowDragTranslation>)>>();
  e.capture = [](Point) { return std::optional<WindowDragTarget>(kTarget); };
  e.prepare = [completion](const WindowDragTarget&, Point, std::function<bool()>,
                           std::function<void(std::optional<WindowDragTranslation>)> done) { *completion = done; };
  e.ready = [&log](const WindowDragTarget& t, Point p) { return log.asked(t, p); };
  e.post = [&log](const Event& ev) { log.posted(ev); };
  e.makeClosingUp = [&log](Point at, platform::EventFlags strip) { return log.closingUp(at, strip); };
  e.beginFlagScrub = [&log](platform::EventFlags f) { log.calls.push_back("scrub " + std::to_string(f)); };
  e.finishFlagScrub = [&log] { log.calls.push_back("finish scrub"); };
  e.cancelFlagScrub = [&log] { log.calls.push_back("cancel scrub"); };
  auto controller = std::make_shared<WindowDragController>(e, &log.host);
  controller->onFailure = [&log](WindowDragController::Failure f) {
    log.calls.push_back(f == WindowDragController::Failure::titleBarCovered ? "titleBarCovered" : "other failure");
  };
  keep = controller;
  WindowDragController* c = controller.get();
  return {[c, completion] {
            c->beginDrag({3}, "D1", Point{500, 400});
            (*completion)(WindowDragTranslation::make(Point{500, 400}, kWindow, 3));
          },
          [c](Event& ev) { return c->handleEvent(ev.type(), ev); },
          [c] { c->releaseButton(3, "D1", std::nullopt); }, [c] { return c->hasSession(); }};
}

Subject resizeSubject(Log& log, std::shared_ptr<void>& keep) {
  WindowResizeController::Environment e;
  auto completion = std::make_shared<std::function<void(std::optional<WindowResizePrepared>)>>();
  e.capture = [](Point) { return std::optional<WindowDragTarget>(kTarget); };
  e.prepare = [completion](const WindowDragTarget&, std::function<bool()>,
                           std::function<void(std::optional<WindowResizePrepared>)> done) { *completion = done; };
  e.ready = [&log](const WindowDragTarget& t, Point p) { return log.asked(t, p); };
  e.post = [&log](const Event& ev) { log.posted(ev); };
  e.makeClosingUp = [&log](Point at, platform::EventFlags strip) { return log.closingUp(at, strip); };
  e.observe = [](double, std::function<std::optional<Rect>()>, std::function<void(std::optional<Rect>)>) {};
  auto bracket = std::make_shared<NoBracket>();
  auto controller = std::make_shared<WindowResizeController>(e, *bracket, log.host.dispatch(), &log.host);
  controller->onFailure = [&log] { log.calls.push_back("resize failure"); };
  // The controller goes first: it hides its bracket as it goes.
  keep = std::make_shared<std::pair<std::shared_ptr<NoBracket>, std::shared_ptr<WindowResizeController>>>(bracket,
                                                                                                        controller);
  WindowResizeController* c = controller.get();
  return {[c, completion, &log] {
            c->beginResize({3}, "D1", 0, Point{900, 600});
            log.host.runDue();
            (*completion)(WindowResizePrepared{});
          },
          [c](Event& ev) { return c->handleEvent(ev.type(), ev); },
          [c] { c->releaseButton(3, "D1", std::nullopt); }, [c] { return c->hasSession(); }};
}

struct Case {
  const char* name;
  Subject (*make)(Log&, std::shared_ptr<void>&);
  Point firstCrossing;
  bool ready;
  std::vector<std::string> calls;  // up to and including the release of the trigger button
};

TEST(WindowSyntheticDragReadiness, TheWindowIsAskedOnceBeforeTheDown) {
  const std::vector<Case> cases = {
      {"move, press point uncovered", dragSubject, {503, 400}, true,
       {"ready", "scrub " + std::to_string(platform::EventFlag::control), "handed on as the down", "finish scrub",
        "post up"}},
      {"move, press point covered", dragSubject, {503, 400}, false,
       {"ready", "cancel scrub", "titleBarCovered", "swallowed"}},
      {"resize, press point uncovered", resizeSubject, {903, 600}, true,
       {"ready", "handed on as the down", "post up"}},
      {"resize, press point covered", resizeSubject, {903, 600}, false, {"ready", "resize failure", "swallowed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost host;
    Log log{host};
    log.ready = c.ready;
    std::shared_ptr<void> keep;
    Subject subject = c.make(log, keep);
    subject.beginPrepared();
    ASSERT_TRUE(subject.runs());

    Event motion(EventType::otherMouseDragged);
    motion.setLocation(c.firstCrossing);
    motion.setFlags(platform::EventFlag::control);
    log.inside = true;
    const auto answer = subject.handle(motion);
    log.inside = false;
    ASSERT_TRUE(answer.has_value());
    if (*answer) {
      log.calls.push_back("swallowed");
    } else {
      log.calls.push_back(motion.type() == EventType::leftMouseDown ? "handed on as the down" : "handed on");
    }
    host.advance(0.05);  // nothing left for later: no answer arrives afterwards
    EXPECT_EQ(subject.runs(), c.ready);
    subject.release();
    host.runDue();
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_FALSE(subject.runs());
  }
}

}  // namespace window_synthetic_drag_readiness_test
}  // namespace corvane
