// A button mapped to the next application window or to a context action, through the whole
// program: the window under the pointer is captured by the pointer-target runtime, the switch
// is made by the Dock window switcher and the action by the target executor, on the simulated
// desktop.
#include "tests/app/shell/AppModelFixture.h"

#include "tests/app/pointertarget/FakeOwnWindows.h"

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

// The program in front with two windows of its own under the pointer, the settings window (21,
// key) and a second one (34) behind it: the button cycles them like any application's windows.
class AppModelWindowSwitchOwnWindows : public AppModelFixture {
 protected:
  static constexpr Rect kOwnFrame{1050, 100, 350, 400};  // top-left origin

  void SetUp() override {
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    const Rect bottomLeft(kOwnFrame.x, 900 - kOwnFrame.y - kOwnFrame.height, kOwnFrame.width, kOwnFrame.height);
    settings = std::make_shared<test::OrderedOwnWindow>(21, application.windows, bottomLeft);
    second = std::make_shared<test::OrderedOwnWindow>(34, application.windows, bottomLeft);
    application.windows = {settings, second};
    ownApplication = &application;
    start();
    const auto self = host.workspace().currentApplication();
    host.desktop().publishOwnWindows(self.processIdentifier,
                                     {{21, "Settings", kOwnFrame, {100, 100}, std::nullopt, true, true, false},
                                      {34, "Second", kOwnFrame, {100, 100}, std::nullopt, true, true, false}});
    raiseOnDesktop(21);
    host.workspace().activate(self.processIdentifier);
    host.eventSystem().warpCursor({kOwnFrame.x + 150, kOwnFrame.y + 200});  // inside both windows
    host.runDue();
    plugMouse();
    addRule(buttonMapping(4, MappingAction::systemControl(SystemControlAction::nextApplicationWindow)));
  }

  void raiseOnDesktop(platform::WindowID number) {
    ASSERT_EQ(host.desktop().performAction(host.desktop().windowElement(number), platform::kAXRaiseAction),
              platform::AXError::success);
  }

  // The window system puts the program's key window in front (the stand-in windows only
  // reorder the program's own list).
  void press(int button) {
    EXPECT_FALSE(inject(EventType::otherMouseDown, button));
    EXPECT_FALSE(inject(EventType::otherMouseUp, button));
    host.advance(1);
    ASSERT_FALSE(application.windows.empty());
    raiseOnDesktop(application.windows.front()->windowNumber());
  }

  test::FakeOwnApplication application;
  std::shared_ptr<test::OrderedOwnWindow> settings;
  std::shared_ptr<test::OrderedOwnWindow> second;
};

TEST_F(AppModelWindowSwitchOwnWindows, AButtonOverTheProgramsWindowCyclesItsOwnWindows) {
  press(4);
  EXPECT_EQ(second->raised, 1);
  ASSERT_FALSE(application.windows.empty());
  EXPECT_EQ(application.windows.front().get(), second.get()) << "the second window is the key window";
  press(4);
  EXPECT_EQ(settings->raised, 1) << "and round to the settings window";
  EXPECT_EQ(application.windows.front().get(), settings.get());
}

// Another application's windows in front of the program's at the pointer: they are the ones
// under the pointer, so the button cycles them and leaves the program's windows alone.
TEST_F(AppModelWindowSwitchOwnWindows, AnotherApplicationsWindowInFrontIsTheOneSwitched) {
  sim::SimApplicationSpec app;
  app.pid = 500;
  app.bundleIdentifier = "com.example.notes";
  app.name = "Notes";
  app.launchDate = Date{1000};
  for (const auto& [name, number] : {std::pair<std::string, platform::WindowID>{"front", 40}, {"back", 12}}) {
    sim::SimWindowSpec w;
    w.name = name;
    w.number = number;
    w.title = name;
    w.frame = Rect(kOwnFrame.x - 50, kOwnFrame.y - 50, 450, 500);
    app.windows.push_back(w);
  }
  host.desktop().addApplication(app);
  raiseOnDesktop(12);
  raiseOnDesktop(40);
  host.workspace().activate(500);
  host.runDue();
  ASSERT_EQ(host.desktop().windowOrder().front(), 40u);
  EXPECT_FALSE(inject(EventType::otherMouseDown, 4));
  EXPECT_FALSE(inject(EventType::otherMouseUp, 4));
  host.advance(1);
  EXPECT_EQ(host.desktop().windowOrder().front(), 12u);
  EXPECT_EQ(second->raised, 0);
  EXPECT_EQ(settings->raised, 0);
}

}  // namespace corvane::shell_test
