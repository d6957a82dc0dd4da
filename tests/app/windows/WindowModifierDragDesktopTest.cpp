// Modifier drags on the simulated desktop, through the live environments: a tap stands in for
// the event tap engine and routes the middle button to the drag or resize controller.
#include <gtest/gtest.h>

#include <map>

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
  WindowDragController drag{preparation.dragEnvironment(scrubber), &host};
  WindowResizeController resize{preparation.resizeEnvironment(), bracket, host.dispatch(), &host};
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

// The program's own windows, as ui/ describes them to a modifier drag; the rest of the port is
// not used by the preparation.
struct DragOwnWindows final : windowengine::WindowEngineOwnWindows {
  std::map<platform::WindowID, DragStyle> styles;
  std::vector<platform::WindowID> orderedFront;
  bool isUsable(platform::WindowID) override { return true; }
  std::optional<Rect> frame(platform::WindowID) override { return std::nullopt; }
  bool canResize(platform::WindowID) override { return false; }
  bool canMinimize(platform::WindowID) override { return false; }
  bool canClose(platform::WindowID) override { return false; }
  bool isFullScreen(platform::WindowID) override { return false; }
  bool applyLayout(platform::WindowID, const Rect&) override { return false; }
  bool animateFrame(platform::WindowID, const windowengine::WindowIsCurrent&, const Rect&, const Rect&) override {
    return false;
  }
  bool miniaturize(platform::WindowID) override { return false; }
  bool close(platform::WindowID) override { return false; }
  bool raise(platform::WindowID) override { return false; }
  bool toggleFullScreen(platform::WindowID) override { return false; }
  std::vector<windowengine::WindowTarget> orderedWindowTargets() override { return {}; }
  std::optional<DragStyle> dragStyle(platform::WindowID window) override {
    auto it = styles.find(window);
    if (it == styles.end()) return std::nullopt;
    return it->second;
  }
  bool orderFrontForDrag(platform::WindowID window) override {
    orderedFront.push_back(window);
    return styles.contains(window);
  }
};

TEST_F(WindowModifierDragDesktopTest, TheProgramsOwnWindowsArePreparedByTheirStyle) {
  auto own = std::make_shared<DragOwnWindows>();
  own->styles[7] = {.titled = true, .resizable = true, .fullScreen = false};
  own->styles[8] = {.titled = false, .resizable = true, .fullScreen = false};
  own->styles[9] = {.titled = true, .resizable = false, .fullScreen = true};
  preparation.ownWindows = own;
  const int32_t self = host.workspace().currentApplication().processIdentifier;
  const auto running = host.workspace().runningApplication(self);
  ASSERT_TRUE(running);
  const auto targetOf = [&](platform::WindowID number) {
    return WindowDragTarget{self, number, Rect(100, 100, 400, 300), std::nullopt, running->launchDate};
  };
  const auto always = [] { return true; };
  struct Case {
    platform::WindowID number;
    bool activatesApplication;
    bool activated;
  };
  for (const Case& c : std::vector<Case>{{7, true, true}, {8, false, false}, {9, true, false}, {6, true, false}}) {
    SCOPED_TRACE(c.number);
    own->orderedFront.clear();
    EXPECT_EQ(preparation.probeTitle(targetOf(c.number), always, {150, 110}).activatesApplication,
              c.activatesApplication)
        << "an own window activates the program exactly when it is titled; one that is gone does";
    EXPECT_EQ(preparation.activateTarget(targetOf(c.number), true, always), c.activated)
        << "only a titled window that is not full screen is brought forward";
    EXPECT_EQ(own->orderedFront, c.activated ? std::vector<platform::WindowID>{c.number}
                                             : std::vector<platform::WindowID>{});
  }
  EXPECT_FALSE(preparation.activateTarget(targetOf(7), true, [] { return false; }));
  EXPECT_TRUE(own->orderedFront.empty());
}

TEST_F(WindowModifierDragDesktopTest, AnOwnWindowThatCannotBeResizedIsNotPreparedForAResize) {
  const int32_t self = host.workspace().currentApplication().processIdentifier;
  sim::SimApplicationSpec program;
  program.pid = self;
  program.bundleIdentifier = "com.corvane.test";
  program.name = "Corvane";
  sim::SimWindowSpec settings;
  settings.name = "settings";
  settings.number = 7;
  settings.frame = Rect(1100, 100, 300, 300);  // beside the editor
  program.windows.push_back(settings);
  host.desktop().addApplication(program);
  auto own = std::make_shared<DragOwnWindows>();
  preparation.ownWindows = own;
  const auto environment = preparation.resizeEnvironment();
  for (const bool resizable : {true, false}) {
    SCOPED_TRACE(resizable);
    own->styles[7] = {.titled = true, .resizable = resizable, .fullScreen = false};
    const auto target = environment.capture({1250, 250});
    ASSERT_TRUE(target);
    ASSERT_EQ(target->pid, self);
    std::optional<WindowResizeController::Prepared> prepared;
    bool completed = false;
    environment.prepare(*target, [] { return true; }, [&](std::optional<WindowResizeController::Prepared> p) {
      prepared = std::move(p);
      completed = true;
    });
    for (int i = 0; i < 100 && !completed; ++i) host.advance(0.01);
    ASSERT_TRUE(completed);
    EXPECT_EQ(prepared.has_value(), resizable);
  }
}

}  // namespace window_modifier_drag_desktop_test
}  // namespace corvane
