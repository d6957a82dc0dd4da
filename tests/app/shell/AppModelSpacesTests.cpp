// The Spaces the program sees: a drag between Spaces scales its progress by the number of Spaces
// the window server lists for the display under the pointer.
#include <cmath>

#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {

class AppModelSpaces : public AppModelFixture {
 protected:
  void SetUp() override {
    start();
    plugMouse();
    auto c = model->store().configuration();
    const std::pair<ButtonPressKind, MissionControlAction> drags[] = {
        {ButtonPressKind::dragLeft, MissionControlAction::moveLeftSpace},
        {ButtonPressKind::dragRight, MissionControlAction::moveRightSpace},
        {ButtonPressKind::dragUp, MissionControlAction::missionControl},
        {ButtonPressKind::dragDown, MissionControlAction::applicationWindows}};
    for (const auto& [kind, action] : drags) {
      MouseMapping m = buttonMapping(3, MappingAction::missionControl(action));
      m.trigger = MouseTrigger(3, {}, std::nullopt, kind);
      addRule(std::move(m));
    }
  }

  // Drags 100 points left with the middle button on the main display; the progress of the
  // Spaces swipe's first step.
  std::optional<double> firstSwipeProgress() {
    host.eventSystem().clearRecords();
    host.eventSystem().warpCursor({700, 400});
    inject(EventType::otherMouseDown, 3);
    Event drag(EventType::otherMouseDragged);
    drag.setLocation({600, 400});
    drag.setIntegerField(EventField::mouseEventButtonNumber, 2);
    drag.setIntegerField(EventField::mouseEventDeltaX, -100);
    host.eventSystem().injectHardwareEvent(drag);
    host.advance(0.05);
    inject(EventType::otherMouseUp, 3);
    host.advance(1);
    for (const auto& p : host.eventSystem().posted())
      if (p.event.integerField(EventField::eventType) == 30)
        return p.event.doubleField(static_cast<EventField>(124));
    return std::nullopt;
  }
};

TEST_F(AppModelSpaces, ADragBetweenSpacesMovesByTheDisplaysSpaceCount) {
  const double width = host.displays().displayBounds(host.displays().mainDisplayID()).width;
  for (const int spaces : {3, 5}) {
    SCOPED_TRACE(spaces);
    host.desktop().setDesktopCount(host.displays().mainDisplayID(), spaces);
    const auto progress = firstSwipeProgress();
    ASSERT_TRUE(progress.has_value()) << "no Spaces swipe was posted";
    // One Space's width of travel is the display's width over (1 + 1 / (spaces - 1)).
    EXPECT_NEAR(*progress, -100 * (1 + 1.0 / (spaces - 1)) / (width + 63), 1e-9);
  }
}

}  // namespace corvane::shell_test
