// The live local event monitor: Qt input events of the program's windows, seen once at the
// window, translated to the program's event types and key codes, and consumed when a handler
// says so.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <vector>

#include "platform/live/LiveEventSystem.h"
#include "platform/sim/SimDispatch.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

using platform::EventField;
using platform::EventType;

struct LiveEventSystemCountingWindow : QWindow {
  int keyPresses = 0;
  void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
};

TEST(LiveLocalMonitorTest, TranslatesAndConsumesEventsOfTheProgramsWindows) {
  liveTestApplication();
  sim::SimDispatch dispatch;
  LiveEventSystem system(dispatch.clock(), dispatch.mainQueue());
  LiveEventSystemCountingWindow window;
  std::vector<platform::LocalEvent> seen;
  auto monitor = system.addLocalMonitor(
      platform::eventMaskBit(EventType::keyDown) | platform::eventMaskBit(EventType::flagsChanged) |
          platform::eventMaskBit(EventType::rightMouseDown),
      [&](const platform::LocalEvent& e) -> std::optional<platform::LocalEvent> {
        seen.push_back(e);
        if (e.event.integerField(EventField::keyboardEventKeycode) == 53) return std::nullopt;
        return e;
      });
  ASSERT_NE(monitor, nullptr);

  QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 54 + 8, 0, 0);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 30 + 8, 0, 0, "A", true);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 1 + 8, 0, 0);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(105, 206), Qt::RightButton, Qt::RightButton,
                    Qt::MetaModifier);
  QCoreApplication::sendEvent(&window, &rightShift);
  QCoreApplication::sendEvent(&window, &letter);
  QCoreApplication::sendEvent(&window, &escape);
  QCoreApplication::sendEvent(&window, &right);

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].event.type(), EventType::flagsChanged);
  EXPECT_EQ(seen[0].event.integerField(EventField::keyboardEventKeycode), 60);
  EXPECT_EQ(seen[0].event.flags(), platform::EventFlag::shift);
  EXPECT_EQ(seen[1].event.type(), EventType::keyDown);
  EXPECT_EQ(seen[1].event.integerField(EventField::keyboardEventKeycode), 0);
  EXPECT_EQ(seen[1].characters, "A");
  EXPECT_TRUE(seen[1].isARepeat);
  EXPECT_EQ(seen[1].event.integerField(EventField::keyboardEventAutorepeat), 1);
  EXPECT_EQ(seen[3].event.type(), EventType::rightMouseDown);
  EXPECT_EQ(seen[3].event.integerField(EventField::mouseEventButtonNumber), 1);
  EXPECT_EQ(seen[3].event.location(), (Point{105, 206}));
  EXPECT_EQ(seen[3].locationInWindow, (Point{5, 6}));
  EXPECT_EQ(seen[3].event.flags(), platform::EventFlag::command);
  EXPECT_EQ(seen[3].windowNumber, static_cast<uint64_t>(window.winId()));
  EXPECT_EQ(window.keyPresses, 2);  // Escape was consumed

  monitor.reset();
  QCoreApplication::sendEvent(&window, &escape);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(window.keyPresses, 3);
}

}  // namespace
}  // namespace corvane::live

#endif
