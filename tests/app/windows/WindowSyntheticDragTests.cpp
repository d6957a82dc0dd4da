// What the modifier-drag move and resize share, on the simulated desktop: which window is a
// target, when it still is the same one, how the user's event is rewritten into the program's
// own, and what ends a drag.
#include <gtest/gtest.h>

#include "app/windows/WindowSyntheticDrag.h"
#include "core/input/CursorMotionEngine.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/windows/EditorDesktop.h"

namespace corvane {
namespace window_synthetic_drag_test {

using platform::Event;
using platform::EventField;
using platform::EventType;
namespace drag = window_synthetic_drag;

// An application of its own with one window.
void addApplication(sim::SimulatedHost& host, int32_t pid, const std::string& bundleID, sim::SimWindowSpec window,
                    platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
  sim::SimApplicationSpec app;
  app.pid = pid;
  app.bundleIdentifier = bundleID;
  app.name = bundleID;
  app.activationPolicy = policy;
  app.windows = {std::move(window)};
  host.desktop().addApplication(app);
}

sim::SimWindowSpec windowAt(platform::WindowID number, Rect frame) {
  sim::SimWindowSpec w;
  w.number = number;
  w.frame = frame;
  return w;
}

// The editor's window 42 is at (200, 100, 800, 600); another application's window beside it at
// (1100, 700, 200, 150). Which of them, if any, a point names depends on what they are.
TEST(WindowSyntheticDragTest, OnlyAVisibleWindowOfARegularApplicationIsATarget) {
  const Rect beside(1100, 700, 200, 150);
  const Point onEditor{500, 400}, onBeside{1150, 750};
  struct Case {
    const char* name;
    std::function<void(sim::SimulatedHost&)> arrange;
    Point point;
    std::optional<platform::WindowID> target;
  };
  const std::vector<Case> cases = {
      {"the editor's window", [](sim::SimulatedHost&) {}, onEditor, 42},
      {"a regular window", [&](sim::SimulatedHost& h) { addApplication(h, 604, "com.example.other", windowAt(94, beside)); },
       onBeside, 94},
      {"a pop-up menu open anywhere",
       [](sim::SimulatedHost& h) {
         auto menu = windowAt(90, Rect(1200, 50, 100, 100));
         menu.layer = drag::popUpMenuLayer;
         addApplication(h, 600, "com.example.menus", menu);
       },
       onEditor, std::nullopt},
      {"an invisible window",
       [&](sim::SimulatedHost& h) {
         auto glass = windowAt(91, beside);
         glass.alpha = 0;
         addApplication(h, 601, "com.example.glass", glass);
       },
       onBeside, std::nullopt},
      {"the Dock's window", [&](sim::SimulatedHost& h) { addApplication(h, 602, "com.apple.dock", windowAt(92, beside)); },
       onBeside, std::nullopt},
      {"a window of an application that may not be activated",
       [&](sim::SimulatedHost& h) {
         addApplication(h, 603, "com.example.agent", windowAt(93, beside), platform::ActivationPolicy::prohibited);
       },
       onBeside, std::nullopt},
      {"without Accessibility", [](sim::SimulatedHost& h) { h.permissions().setProcessTrusted(false); }, onEditor,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimulatedHost host;
    testing::addEditor(host);
    c.arrange(host);
    const auto target = drag::targetAt(host, c.point);
    ASSERT_EQ(target.has_value(), c.target.has_value()) << "found window " << (target ? target->number : 0);
    if (target) EXPECT_EQ(target->number, *c.target);
  }
}

// Still the same window of the same instance: the frame may have moved by less than two points,
// and the application must not have been started again since.
TEST(WindowSyntheticDragTest, TheSameWindowIsTheSameInstanceWithinTwoPoints) {
  sim::SimulatedHost host;
  sim::SimApplicationSpec editor;
  editor.pid = 501;
  editor.bundleIdentifier = "com.example.editor";
  editor.launchDate = Date{1000};
  editor.windows = {windowAt(42, Rect(200, 100, 800, 600))};
  host.desktop().addApplication(editor);
  const auto target = drag::targetAt(host, Point{500, 400});
  ASSERT_TRUE(target);
  EXPECT_EQ(target->launchDate, Date{1000});
  EXPECT_TRUE(drag::isSameProcess(host, *target, Point{500, 400}));
  struct Case {
    const char* name;
    std::function<void(WindowDragTarget&)> change;
    bool same;
  };
  for (const Case& c : std::vector<Case>{
           {"moved by 1.5 points", [](WindowDragTarget& t) { t.frame = Rect(201.5, 98.5, 800, 600); }, true},
           {"moved by 2 points", [](WindowDragTarget& t) { t.frame = Rect(202, 100, 800, 600); }, false},
           {"grown by 2 points", [](WindowDragTarget& t) { t.frame = Rect(200, 100, 800, 602); }, false},
           {"another window of the application", [](WindowDragTarget& t) { t.number = 43; }, false},
           {"an earlier instance", [](WindowDragTarget& t) { t.launchDate = Date{900}; }, false},
       }) {
    WindowDragTarget changed = *target;
    c.change(changed);
    EXPECT_EQ(drag::isSameProcess(host, changed, Point{500, 400}), c.same) << c.name;
  }
}

// The user's event becomes the program's own left-button event at the location rounded half
// away from zero, without the stripped flags.
TEST(WindowSyntheticDragTest, ARewrittenEventIsTheProgramsOwnLeftButtonEvent) {
  namespace Flag = platform::EventFlag;
  struct Case {
    Point location;
    Point rounded;
  };
  for (const Case& c : std::vector<Case>{{{10.5, 20.49}, {11, 20}}, {{-0.5, -2.5}, {-1, -3}}, {{99.51, 7}, {100, 7}}}) {
    Event e(EventType::otherMouseDragged);
    e.setFlags(Flag::control | Flag::shift | Flag::command);
    e.setIntegerField(EventField::mouseEventButtonNumber, 2);
    e.setIntegerField(EventField::mouseEventClickState, 2);
    drag::rewrite(e, EventType::leftMouseDragged, c.location, Flag::control | Flag::command);
    EXPECT_EQ(e.type(), EventType::leftMouseDragged);
    EXPECT_EQ(e.location(), c.rounded) << c.location.x << "," << c.location.y;
    EXPECT_EQ(e.flags(), Flag::shift);
    EXPECT_EQ(e.integerField(EventField::eventSourceUserData), CursorEventSource::syntheticMarker);
    EXPECT_EQ(e.integerField(EventField::mouseEventButtonNumber), 0);
    EXPECT_EQ(e.integerField(EventField::mouseEventClickState), 1);
  }
}

// A drag ends when the displays change or when its target's application quits; another
// application's quitting, or none while no drag runs, changes nothing.
TEST(WindowSyntheticDragTest, DisplayChangesAndTheTargetQuittingEndADrag) {
  sim::SimulatedHost host;
  testing::addEditor(host);
  addApplication(host, 700, "com.example.other", windowAt(95, Rect(1200, 700, 100, 100)));
  std::optional<int32_t> target = 501;
  int finished = 0;
  auto subscriptions = drag::observeEndings(host, [&] { return target; }, [&] { ++finished; });
  host.desktop().quitApplication(700);
  host.runDue();
  EXPECT_EQ(finished, 0);
  host.desktop().quitApplication(501);
  host.runDue();
  EXPECT_EQ(finished, 1);
  sim::SimDisplay display;
  display.bounds = Rect(0, 0, 1440, 900);
  host.displays().setDisplays({display});
  host.runDue();
  EXPECT_EQ(finished, 2);
}

}  // namespace window_synthetic_drag_test
}  // namespace corvane
