// Modifier drags on the simulated desktop, through the live environments: a tap stands in for
// the event tap engine and routes the middle button to the drag or resize controller.
#include <gtest/gtest.h>

#include "app/windows/WindowDragController.h"
#include "app/windows/WindowDragFlagScrubber.h"
#include "app/windows/WindowDragPreparation.h"
#include "app/windows/WindowResizeController.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/windows/EditorDesktop.h"

namespace corvane {
namespace window_modifier_drag_desktop_test {

using platform::Event;
using platform::EventType;

struct NoBracket final : WindowResizeFeedback {
  void show(WindowResizeCorner, const Rect&) override {}
  void update(const Rect&) override {}
  void hide() override {}
};

struct WindowModifierDragDesktopTest : ::testing::Test {
  sim::SimulatedHost host;
  WindowDragPreparation preparation{host};
  WindowDragFlagScrubber scrubber{host.eventSystem(), host.dispatch()};
  NoBracket bracket;
  WindowDragController drag{preparation.dragEnvironment(scrubber), host.dispatch().mainQueue(), preparation.queue(),
                            &host};
  WindowResizeController resize{preparation.resizeEnvironment(), bracket, host.dispatch(), preparation.queue(), &host};
  bool resizing = false;
  std::shared_ptr<platform::EventTap> tap;

  void SetUp() override {
    testing::addEditor(host, {{42, Rect(200, 100, 800, 600), Size{400, 300}}});
    // The engine's part: the middle button begins a session, every event is offered to it.
    tap = host.eventSystem().tapCreate(
        platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert, platform::EventTapOptions::defaultTap,
        platform::kEventMaskForAllEvents, [this](platform::EventTapProxy, EventType type, Event& event) {
          if (type == EventType::otherMouseDown) {
            if (resizing) {
              resize.beginResize({3}, "D1", 0, event.location());
            } else {
              drag.beginDrag({3}, "D1", event.location());
            }
            return platform::TapResult::swallow();
          }
          if (type == EventType::otherMouseUp) {
            drag.releaseButton(3, "D1", event.location());
            resize.releaseButton(3, "D1", event.location());
            return platform::TapResult::swallow();
          }
          auto answer = resize.handleEvent(type, event);
          if (!answer) answer = drag.handleEvent(type, event);
          if (!answer) return platform::TapResult::pass();
          return *answer ? platform::TapResult::swallow() : platform::TapResult::pass();
        });
    host.advance(0.01);
  }

  void inject(EventType type, Point at) {
    Event e(type);
    e.setLocation(at);
    e.setIntegerField(platform::EventField::mouseEventButtonNumber, 2);
    host.eventSystem().injectHardwareEvent(e);
    host.advance(0.02);
  }
  // Every left down that reached the applications was followed by a left up.
  bool leftButtonUp() {
    int balance = 0;
    for (const auto& d : host.eventSystem().delivered()) {
      if (d.event.type() == EventType::leftMouseDown) ++balance;
      if (d.event.type() == EventType::leftMouseUp) --balance;
    }
    return balance == 0;
  }
  Rect frame() { return host.desktop().window(42)->frame; }
};

TEST_F(WindowModifierDragDesktopTest, AMiddleDragFromInsideTheWindowMovesItWithThePointer) {
  inject(EventType::otherMouseDown, Point{500, 400});
  inject(EventType::otherMouseDragged, Point{503, 400});  // the threshold: checked off the tap
  inject(EventType::otherMouseDragged, Point{510, 405});  // the press on the title bar
  inject(EventType::otherMouseDragged, Point{600, 450});
  EXPECT_EQ(frame(), Rect(300, 150, 800, 600));  // moved by the pointer's motion since it was pressed
  inject(EventType::otherMouseDragged, Point{650, 470});
  inject(EventType::otherMouseUp, Point{650, 470});
  EXPECT_EQ(frame(), Rect(350, 170, 800, 600));
  EXPECT_FALSE(drag.hasSession());
  EXPECT_TRUE(leftButtonUp());
}

TEST_F(WindowModifierDragDesktopTest, ACornerResizeStopsAtTheMinimumSize) {
  resizing = true;
  inject(EventType::otherMouseDown, Point{950, 650});
  inject(EventType::otherMouseDragged, Point{953, 650});
  inject(EventType::otherMouseDragged, Point{955, 652});
  inject(EventType::otherMouseDragged, Point{255, 152});
  inject(EventType::otherMouseUp, Point{255, 152});
  EXPECT_EQ(frame(), Rect(200, 100, 400, 300));
  EXPECT_TRUE(leftButtonUp());
}

TEST_F(WindowModifierDragDesktopTest, WhenEventsCannotBeMadeNoButtonIsLeftDown) {
  host.eventSystem().setSourceCreationFails(true);
  inject(EventType::otherMouseDown, Point{500, 400});
  inject(EventType::otherMouseDragged, Point{503, 400});
  inject(EventType::otherMouseDragged, Point{510, 405});
  inject(EventType::otherMouseDragged, Point{600, 450});
  inject(EventType::otherMouseUp, Point{600, 450});
  EXPECT_EQ(frame(), Rect(200, 100, 800, 600));
  EXPECT_TRUE(leftButtonUp());
  EXPECT_FALSE(drag.hasSession());
}

TEST_F(WindowModifierDragDesktopTest, TheResizeReadsTheFrameAtTheScreensRefreshRateWithinItsBounds) {
  struct Case {
    std::optional<double> framesPerSecond;
    double interval;
  };
  const auto environment = preparation.resizeEnvironment();
  for (const Case& c : std::vector<Case>{{144.0, 1.0 / 120}, {30.0, 1.0 / 60}, {90.0, 1.0 / 90}, {std::nullopt, 1.0 / 60}}) {
    SCOPED_TRACE(c.framesPerSecond.value_or(0));
    sim::SimDisplay display;
    display.framesPerSecond = c.framesPerSecond;
    host.displays().setDisplays({display});
    const auto target = environment.capture({500, 300});
    ASSERT_TRUE(target);
    std::optional<WindowResizeController::Prepared> prepared;
    bool completed = false;
    environment.prepare(*target, [] { return true; }, [&](std::optional<WindowResizeController::Prepared> p) {
      prepared = std::move(p);
      completed = true;
    });
    for (int i = 0; i < 100 && !completed; ++i) host.advance(0.01);
    ASSERT_TRUE(completed);
    ASSERT_TRUE(prepared);
    EXPECT_DOUBLE_EQ(prepared->readInterval, c.interval);
  }
}

}  // namespace window_modifier_drag_desktop_test
}  // namespace corvane
