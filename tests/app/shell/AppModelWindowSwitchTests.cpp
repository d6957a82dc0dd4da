// A button mapped to the next application window or to a context action, through the whole
// program: the window under the pointer is captured by the pointer-target runtime, the switch
// is made by the Dock window switcher and the action by the target executor, on the simulated
// desktop.
#include "tests/app/shell/AppModelFixture.h"

namespace corvane::shell_test {

class AppModelWindowSwitch : public AppModelFixture {
 protected:
  void SetUp() override {
    sim::SimApplicationSpec app;
    app.pid = 500;
    app.bundleIdentifier = "com.example.notes";
    app.name = "Notes";
    app.launchDate = Date{1000};
    auto window = [](std::string name, platform::WindowID number, Rect frame) {
      sim::SimWindowSpec w;
      w.name = name;
      w.number = number;
      w.title = name;
      w.frame = frame;
      return w;
    };
    app.windows = {window("front", 40, Rect(100, 100, 600, 400)), window("back", 12, Rect(150, 150, 600, 400))};
    host.desktop().addApplication(app);
    host.workspace().activate(500);
    host.eventSystem().warpCursor({400, 300});  // over both windows
    start();
    plugMouse();
  }

  void press(int button) {
    EXPECT_FALSE(inject(EventType::otherMouseDown, button));
    EXPECT_FALSE(inject(EventType::otherMouseUp, button));
    host.advance(1);
  }
};

TEST_F(AppModelWindowSwitch, AButtonCyclesTheWindowsOfTheApplicationUnderThePointer) {
  addRule(buttonMapping(4, MappingAction::systemControl(SystemControlAction::nextApplicationWindow)));
  ASSERT_EQ(host.desktop().windowOrder().front(), 40u);
  press(4);
  EXPECT_EQ(host.desktop().windowOrder().front(), 12u);
  press(4);
  EXPECT_EQ(host.desktop().windowOrder().front(), 40u) << "and back, from the window now under the pointer";
}

TEST_F(AppModelWindowSwitch, NothingSwitchesOverTheDesktop) {
  addRule(buttonMapping(4, MappingAction::systemControl(SystemControlAction::nextApplicationWindow)));
  host.eventSystem().warpCursor({1200, 800});
  press(4);
  EXPECT_EQ(host.desktop().windowOrder().front(), 40u);
}

// Context actions go to the pointer-target runtime: the application under the pointer is acted on.
TEST_F(AppModelWindowSwitch, AContextActionMinimisesTheWindowUnderThePointer) {
  addRule(buttonMapping(4, MappingAction::systemControl(SystemControlAction::minimizeApplication)));
  press(4);
  EXPECT_TRUE(host.desktop().window("front")->minimized);
  EXPECT_FALSE(host.desktop().window("back")->minimized);
}

}  // namespace corvane::shell_test
