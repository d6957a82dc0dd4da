// The event tap engine drives the window controllers through its window port.
#include "app/windows/WindowEventTapSessions.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>

#include "app/eventtap/EventTapEngine.h"
#include "app/windows/WindowDragFlagScrubber.h"
#include "app/windows/WindowDragPreparation.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/windows/EditorDesktop.h"
#include "tests/app/eventtap/EventTapFixture.h"
#include "tests/app/windows/FakeWindowEngine.h"

namespace corvane {
namespace window_event_tap_sessions_test {

using platform::Event;
using platform::EventType;

struct QuietBracket final : WindowResizeFeedback {
  void show(WindowResizeCorner, const Rect&) override {}
  void update(const Rect&) override {}
  void hide() override {}
};

struct WindowEventTapSessionsTest : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<testing::FakeWindowEngine> engine = std::make_shared<testing::FakeWindowEngine>(host);
  WindowActionController actions{host, engine, nullptr, true};
  WindowDragPreparation preparation{host};
  WindowDragFlagScrubber scrubber{host.eventSystem(), host.dispatch()};
  QuietBracket bracket;
  WindowDragController drag{preparation.dragEnvironment(scrubber), &host};
  WindowResizeController resize{preparation.resizeEnvironment(), bracket, host.dispatch(), &host};
  WindowEventTapSessions sessions{actions, drag, resize, host};
  std::unique_ptr<EventTapEngine> tap;

  void SetUp() override {
    testing::addEditor(host);
    tap = std::make_unique<EventTapEngine>(host, EventTapCollaborators{nullptr, &sessions, nullptr, nullptr, nullptr});
    tap->start();
    tap->applyConfiguration(
        eventtap_test::configurationWith({eventtap_test::mapping(3, MappingAction{MappingAction::WindowDrag{}})}),
        {eventtap_test::makeDevice("A")}, std::string("com.example.editor"));
    host.advance(0.01);
  }

  void inject(EventType type, Point at) {
    Event e(type);
    e.setLocation(at);
    e.setIntegerField(platform::EventField::mouseEventButtonNumber, 2);
    e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
    host.eventSystem().injectHardwareEvent(e);
    host.advance(0.02);
  }
};

TEST_F(WindowEventTapSessionsTest, AMappedMiddleButtonDragsTheWindowThroughTheEngine) {
  host.eventSystem().warpCursor(Point{500, 400});
  host.advance(0.01);
  inject(EventType::otherMouseDown, Point{500, 400});
  EXPECT_TRUE(sessions.hasDragSession());
  EXPECT_EQ(sessions.dragSessionBundleID(), "com.example.editor");
  inject(EventType::otherMouseDragged, Point{505, 400});
  inject(EventType::otherMouseDragged, Point{510, 405});
  inject(EventType::otherMouseDragged, Point{600, 450});
  inject(EventType::otherMouseUp, Point{600, 450});
  EXPECT_FALSE(sessions.hasDragSession());
  EXPECT_EQ(host.desktop().window(42)->frame, Rect(300, 150, 800, 600));
}

// A button session opens the panel the global trackpad options describe; a provisional one
// never lays windows out live.
TEST_F(WindowEventTapSessionsTest, ButtonSessionsTakeTheGlobalTrackpadOptions) {
  engine->desk.windows[42] = {Rect(200, 200, 800, 600)};
  engine->numberReadable[42] = true;
  TrackpadGestureOptions options;
  options.layoutPanelStyle = WindowLayoutPanelStyle::grid;
  options.layoutShowsAllDisplays = false;
  options.liveWindowLayouts = true;
  sessions.trackpadOptions = [&options] { return options; };
  struct Case {
    bool provisional;
    bool live;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    sessions.beginSession(3, "A", c.provisional, Point{700, 400});
    host.advance(0.05);
    const auto session = actions.sessionSnapshot();
    ASSERT_TRUE(session && session->options) << c.provisional;
    EXPECT_EQ(session->style, WindowLayoutPanelStyle::grid);
    EXPECT_EQ(session->liveWindowLayouts, c.live) << c.provisional;
    EXPECT_FALSE(session->options->layoutShowsAllDisplays);
    actions.cancelSession();
    host.advance(0.05);
  }
}

// While no session runs the engine skips the controllers without their locks: every session's
// start must make them see events again, and its end must let them be skipped.
TEST_F(WindowEventTapSessionsTest, TheControllersSeeEventsAgainOnceASessionStarts) {
  EXPECT_FALSE(sessions.anySessionRuns());
  // Two window drags in a row through the engine (there and back): each session sees its drags.
  const Rect start = host.desktop().window(42)->frame;
  const Point there{600, 450};
  const Point back{500, 400};
  for (const auto& [from, to] : {std::pair{back, there}, std::pair{there, back}}) {
    const bool first = from == back;
    host.eventSystem().warpCursor(from);
    host.advance(0.01);
    inject(EventType::otherMouseDown, from);
    EXPECT_TRUE(sessions.anySessionRuns());
    inject(EventType::otherMouseDragged, Point{from.x + 5, from.y});
    inject(EventType::otherMouseDragged, Point{from.x + 10, from.y + 5});
    inject(EventType::otherMouseDragged, to);
    inject(EventType::otherMouseUp, to);
    EXPECT_FALSE(sessions.anySessionRuns());
    if (first) {
      EXPECT_NE(host.desktop().window(42)->frame, start) << "the first drag moved nothing";
    } else {
      EXPECT_EQ(host.desktop().window(42)->frame, start) << "the second drag did not bring the window back";
    }
  }
}

// The resize and panel sessions: started from outside the engine, each ends at the next press
// the engine sees, as a session that sees the events does.
TEST_F(WindowEventTapSessionsTest, AResizeOrPanelSessionEndsAtTheNextPressTheEngineSees) {
  engine->desk.windows[42] = {Rect(200, 200, 800, 600)};
  engine->numberReadable[42] = true;
  // The sessions belong to the device the engine attributes the press to.
  const std::string device = eventtap_test::makeDevice("A").id();
  const std::function<void()> starts[] = {
      [&] { sessions.beginResize({4}, device, 0, Point{900, 600}); },
      [&] { sessions.beginSession(4, device, false, Point{700, 400}); },
  };
  for (size_t i = 0; i < std::size(starts); ++i) {
    starts[i]();
    host.advance(0.05);
    ASSERT_TRUE(sessions.anySessionRuns()) << i;
    // The right button is unmapped: only a window session can act on its press.
    Event press(EventType::rightMouseDown);
    press.setLocation(Point{700, 400});
    press.setIntegerField(platform::EventField::mouseEventButtonNumber, 1);
    host.eventSystem().injectHardwareEvent(press);
    host.advance(0.05);
    EXPECT_FALSE(sessions.anySessionRuns()) << i;
    EXPECT_FALSE(sessions.hasResizeSession() || sessions.hasActionSession()) << i;
  }
}

}  // namespace window_event_tap_sessions_test
}  // namespace corvane
