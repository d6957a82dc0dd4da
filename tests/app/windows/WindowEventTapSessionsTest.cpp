// The event tap engine drives the window controllers through its window port.
#include "app/windows/WindowEventTapSessions.h"

#include <gtest/gtest.h>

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
  WindowDragController drag{preparation.dragEnvironment(scrubber), host.dispatch().mainQueue(), preparation.queue(),
                            &host};
  WindowResizeController resize{preparation.resizeEnvironment(), bracket, host.dispatch(), preparation.queue(), &host};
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

}  // namespace window_event_tap_sessions_test
}  // namespace corvane
