#include "app/windows/WindowDragFlagScrubber.h"

#include <gtest/gtest.h>

#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace window_drag_flag_scrubber_test {

using platform::Event;
using platform::EventFlag::command;
using platform::EventFlag::control;
using platform::EventType;

struct WindowDragFlagScrubberTest : ::testing::Test {
  sim::SimulatedHost host;
  WindowDragFlagScrubber scrubber{host.eventSystem(), host.dispatch()};

  // The flags the applications see for an injected event.
  std::optional<platform::EventFlags> through(EventType type, platform::EventFlags flags) {
    Event e(type);
    e.setLocation(Point{100, 100});
    e.setFlags(flags);
    auto out = host.eventSystem().injectHardwareEvent(e);
    if (!out) return std::nullopt;
    return out->flags();
  }
};

TEST_F(WindowDragFlagScrubberTest, OnlyAControlDragIsScrubbedAndOtherFlagsStay) {
  scrubber.begin(command);
  EXPECT_FALSE(scrubber.isInstalled());
  EXPECT_EQ(through(EventType::leftMouseDragged, control), control);

  scrubber.begin(control | command);
  scrubber.begin(control);  // a second begin leaves one tap
  EXPECT_TRUE(scrubber.isInstalled());
  for (auto type : {EventType::leftMouseDown, EventType::leftMouseDragged, EventType::rightMouseDragged,
                    EventType::otherMouseDown, EventType::otherMouseUp}) {
    EXPECT_EQ(through(type, control | command), command);
  }
  scrubber.begin(0);  // cancels what runs
  EXPECT_FALSE(scrubber.isInstalled());
}

TEST_F(WindowDragFlagScrubberTest, AfterFinishOnlyTheClosingLeftUpIsScrubbedAndEndsIt) {
  scrubber.finish();  // nothing installed: nothing armed
  EXPECT_FALSE(scrubber.isInstalled());
  scrubber.begin(control);
  scrubber.finish();
  EXPECT_EQ(through(EventType::rightMouseUp, control), control);
  EXPECT_EQ(through(EventType::leftMouseDown, control), control);
  EXPECT_EQ(through(EventType::leftMouseUp, control), 0u);
  EXPECT_FALSE(scrubber.isInstalled());
  EXPECT_EQ(through(EventType::leftMouseDragged, control), control);
}

TEST_F(WindowDragFlagScrubberTest, WatchdogsRemoveAForgottenTap) {
  scrubber.begin(control);
  host.advance(29.9);
  EXPECT_TRUE(scrubber.isInstalled());
  host.advance(0.2);
  EXPECT_FALSE(scrubber.isInstalled());

  scrubber.begin(control);
  host.advance(20);
  scrubber.finish();  // the short watchdog replaces the long one
  host.advance(1.9);
  EXPECT_TRUE(scrubber.isInstalled());
  host.advance(0.2);
  EXPECT_FALSE(scrubber.isInstalled());

  // A watchdog of an earlier scrub does not end a later one.
  scrubber.begin(control);
  host.advance(1);
  scrubber.begin(control);
  host.advance(29.5);
  EXPECT_TRUE(scrubber.isInstalled());
}

}  // namespace window_drag_flag_scrubber_test
}  // namespace corvane
