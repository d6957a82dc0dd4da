#include <gtest/gtest.h>

#include "app/system/MotionScrollFeedback.h"
#include "app/system/SystemZoomShortcutStatus.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

using Status = SystemZoomKeyboardShortcutStatus;

void seedZoomSetting(sim::SimulatedHost& host, std::optional<platform::DefaultsValue> value) {
  platform::DefaultsValue::Dictionary d;
  if (value) d.emplace("closeViewHotkeysEnabled", *value);
  host.defaultsStore().setDomain("com.apple.universalaccess", d);
}

TEST(SystemZoomShortcut, StatusFromTheAccessibilitySettings) {
  struct Case {
    std::optional<platform::DefaultsValue> value;
    Status status;
  };
  for (const Case& c : {Case{std::nullopt, Status::unknown}, Case{platform::DefaultsValue(int64_t{1}), Status::enabled},
                        Case{platform::DefaultsValue(int64_t{0}), Status::disabled},
                        Case{platform::DefaultsValue(true), Status::enabled},
                        Case{platform::DefaultsValue(0.0), Status::disabled},
                        Case{platform::DefaultsValue(std::string("1")), Status::unknown}}) {
    sim::SimulatedHost host;
    seedZoomSetting(host, c.value);
    EXPECT_EQ(readSystemZoomShortcutStatus(host), c.status);
  }
  sim::SimulatedHost bare;
  EXPECT_EQ(readSystemZoomShortcutStatus(bare), Status::unknown);
  EXPECT_EQ(systemZoomPrerequisitePresentation(Status::enabled).detailKey, "");
  EXPECT_FALSE(systemZoomPrerequisitePresentation(Status::enabled).showsOpenSettingsButton);
  EXPECT_EQ(systemZoomPrerequisitePresentation(Status::disabled).symbol, "exclamationmark.triangle.fill");
  EXPECT_EQ(systemZoomPrerequisitePresentation(Status::unknown).detailKey, "zoom.prerequisite.unknown.detail");
}

TEST(SystemZoomShortcut, SaveButtonChecksBeforeSavingAZoomMapping) {
  sim::SimulatedHost host;
  int saves = 0;
  SystemZoomAwareSave plain(host, false, [&] { ++saves; });
  plain.press();
  EXPECT_EQ(saves, 1);

  SystemZoomAwareSave zoom(host, true, [&] { ++saves; });
  zoom.press();  // no setting: unknown
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(zoom.showsPrerequisiteAlert());
  EXPECT_EQ(zoom.alertMessageKey(), "zoom.prerequisite.alert.unknownMessage");
  zoom.choose(SystemZoomAwareSave::AlertChoice::cancel);
  EXPECT_FALSE(zoom.showsPrerequisiteAlert());
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(host.workspace().requests().empty());

  seedZoomSetting(host, platform::DefaultsValue(int64_t{0}));
  zoom.press();
  EXPECT_EQ(zoom.alertMessageKey(), "zoom.prerequisite.alert.disabledMessage");
  zoom.choose(SystemZoomAwareSave::AlertChoice::saveAnyway);
  EXPECT_EQ(saves, 2);
  zoom.press();
  zoom.choose(SystemZoomAwareSave::AlertChoice::openSettings);
  EXPECT_EQ(saves, 2);
  ASSERT_EQ(host.workspace().requests().size(), 1u);
  EXPECT_EQ(host.workspace().requests()[0].target,
            "x-apple.systempreferences:com.apple.preference.universalaccess?Seeing_Zoom");

  seedZoomSetting(host, platform::DefaultsValue(int64_t{1}));
  zoom.press();
  EXPECT_EQ(saves, 3);
  EXPECT_FALSE(zoom.showsPrerequisiteAlert());
}

TEST(SystemZoomShortcut, OpenSettingsFallsBack) {
  sim::SimulatedHost host;
  host.workspace().setUnopenableScheme("x-apple.systempreferences");
  openZoomSettings(host);
  // Both addresses share the scheme, so the simulated workspace refuses the fallback as well.
  EXPECT_TRUE(host.log().contains("Neither the Zoom nor the Accessibility settings could be opened"));
}

TEST(MotionScrollFeedback, IconAtThePointerAndCursorHiddenOnce) {
  sim::SimulatedHost host;
  auto& events = host.eventSystem();
  events.warpCursor({300, 200});
  {
    MotionScrollFeedbackController feedback(host);
    feedback.update(MotionScrollFeedbackEvent::ended());  // without began: nothing to show again
    EXPECT_EQ(events.cursorShowCount(), 0);
    feedback.update(MotionScrollFeedbackEvent::began(ScrollBehavior::horizontalOnly));
    EXPECT_EQ(feedback.model().value(),
              (MotionScrollFeedbackModel{true, MotionScrollFeedbackModel::Icon::axisHorizontal, {284, 184, 32, 32}}));
    feedback.update(MotionScrollFeedbackEvent::began(ScrollBehavior::verticalOnly));
    EXPECT_EQ(feedback.model().value().icon, MotionScrollFeedbackModel::Icon::axisVertical);
    feedback.update(MotionScrollFeedbackEvent::moved());
    EXPECT_EQ(events.cursorHideCount(), 1);
    feedback.update(MotionScrollFeedbackEvent::ended());
    EXPECT_EQ(events.cursorShowCount(), 1);
    EXPECT_FALSE(feedback.model().value().visible);
    feedback.update(MotionScrollFeedbackEvent::began(ScrollBehavior::verticalAndHorizontal));
    EXPECT_EQ(feedback.model().value().icon, MotionScrollFeedbackModel::Icon::free);
  }
  // Released while hiding the cursor: shown again.
  EXPECT_EQ(events.cursorHideCount(), 2);
  EXPECT_EQ(events.cursorShowCount(), 2);
  EXPECT_FALSE(events.isCursorHidden());
}

TEST(PointerMotionObservation, ListensWhileAnyConsumerNeedsIt) {
  using C = PointerMotionObservationDemand::Consumer;
  int starts = 0, stops = 0;
  bool startWorks = false;
  PointerMotionObservation observation([&] { ++starts; return startWorks; }, [&] { ++stops; });
  // A start that fails records nothing.
  EXPECT_FALSE(observation.activate(C::canvasPan));
  EXPECT_FALSE(observation.isRunning());
  EXPECT_FALSE(observation.demand().isRequired());
  startWorks = true;
  EXPECT_TRUE(observation.activate(C::canvasPan));
  EXPECT_TRUE(observation.activate(C::windowDrag));
  EXPECT_EQ(starts, 2);  // the second consumer finds it running
  observation.setDemand(C::motionScroll);  // never active: others remain
  EXPECT_TRUE(observation.isRunning());
  observation.setDemand(C::canvasPan);
  EXPECT_TRUE(observation.isRunning());
  observation.setDemand(C::windowDrag);
  EXPECT_FALSE(observation.isRunning());
  EXPECT_FALSE(observation.demand().isRequired());
  EXPECT_EQ(stops, 1);
  // Withdrawing again once stopped stops nothing more.
  observation.setDemand(C::windowDrag);
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace corvane
