#include <gtest/gtest.h>

#include <algorithm>

#include "app/trackpad/TrackpadDockWindowEnvironment.h"
#include "app/trackpad/TrackpadOwnDockWindows.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"

namespace corvane::trackpad_dock_environment_test {
namespace {

using trackpadport::TrackpadTarget;
using trackpadport::WindowActionResult;

struct DesktopSwitch {
  sim::SimulatedHost host;
  TrackpadDockWindowSwitcher switcher{TrackpadDockWindowEnvironment::live(host)};
  std::shared_ptr<platform::DispatchQueue> worker = host.dispatch().makeSerialQueue("test.dock-switch");
  TrackpadTarget target;

  DesktopSwitch() {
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
    auto small = window("small", 27, Rect(200, 200, 300, 200));
    small.minimized = true;
    auto panel = window("panel", 33, Rect(50, 50, 200, 200));
    panel.subrole = "AXDialog";
    app.windows = {window("front", 40, Rect(100, 100, 600, 400)), window("back", 12, Rect(150, 150, 600, 400)), small,
                   panel};
    host.desktop().addApplication(app);
    host.workspace().activate(500);
    target.region = TrackpadRegion::dock;
    target.pid = 500;
    target.launchDate = Date{1000};
  }

  // Runs on the worker queue, as the switcher's callers do.
  template <class F>
  void onWorker(F work) {
    worker->async(work);
    host.advance(1);
  }
};

TEST(TrackpadDockWindowEnvironment, SwitchesToTheOtherStandardWindowAndConfirmsFocus) {
  DesktopSwitch d;
  std::optional<trackpadport::WindowTarget> next;
  WindowActionResult result = WindowActionResult::unavailable;
  const auto always = [] { return true; };
  d.onWorker([&] {
    next = d.switcher.nextWindow(d.target, 1, ApplicationWindowSwitchScope::dockOnly, always);
    if (next) result = d.switcher.switchWindows(*next, d.target, ApplicationWindowSwitchScope::dockOnly, always);
  });
  ASSERT_TRUE(next);
  EXPECT_EQ(next->nativeWindowNumber, 12);  // the minimised window and the dialog are not switchable
  EXPECT_EQ(result, WindowActionResult::applied);
  EXPECT_EQ(d.host.desktop().windowOrder().front(), 12u);
}

TEST(TrackpadDockWindowEnvironment, RefusesOnTheMainThreadAndForARelaunch) {
  DesktopSwitch d;
  const auto always = [] { return true; };
  EXPECT_FALSE(d.switcher.nextWindow(d.target, 1, ApplicationWindowSwitchScope::dockOnly, always));
  auto relaunched = d.target;
  relaunched.launchDate = Date{2000};
  std::optional<trackpadport::WindowTarget> next;
  d.onWorker([&] { next = d.switcher.nextWindow(relaunched, 1, ApplicationWindowSwitchScope::dockOnly, always); });
  EXPECT_FALSE(next);
}

using test::OrderedOwnWindow;

struct OwnDockSwitch {
  sim::SimulatedHost host;
  test::FakeOwnApplication application;
  test::FakeSnapRegistry registry;
  TrackpadOwnWindowController controller{host, application, registry, {}};
  TrackpadOwnDockWindows own{host, controller, application};
  TrackpadDockWindowSwitcher switcher{TrackpadDockWindowEnvironment::live(host, &own)};
  std::shared_ptr<platform::DispatchQueue> worker = host.dispatch().makeSerialQueue("test.own-dock-switch");
  TrackpadTarget target;
  std::shared_ptr<OrderedOwnWindow> settings = std::make_shared<OrderedOwnWindow>(21, application.windows);
  std::shared_ptr<OrderedOwnWindow> editor = std::make_shared<OrderedOwnWindow>(34, application.windows);
  std::shared_ptr<OrderedOwnWindow> player = std::make_shared<OrderedOwnWindow>(55, application.windows);

  OwnDockSwitch() {
    player->style |= kOwnWindowFullScreen;
    application.windows = {settings, editor, player};
    const auto self = host.workspace().currentApplication();
    host.workspace().activate(self.processIdentifier);
    target.region = TrackpadRegion::dock;
    target.pid = self.processIdentifier;
    target.launchDate = self.launchDate;
  }

  // From the worker, as the target executor calls it: the own windows are reached on the main
  // queue while the worker waits.
  std::pair<std::optional<trackpadport::WindowTarget>, WindowActionResult> switchOnce(int direction) {
    std::optional<trackpadport::WindowTarget> next;
    WindowActionResult result = WindowActionResult::unavailable;
    const auto always = [] { return true; };
    worker->async([&] {
      next = switcher.nextWindow(target, direction, ApplicationWindowSwitchScope::dockOnly, always);
      if (next) result = switcher.switchWindows(*next, target, ApplicationWindowSwitchScope::dockOnly, always);
    });
    host.advance(1);
    return {next, result};
  }
};

TEST(TrackpadDockWindowEnvironment, SwitchesBetweenTheProgramsOwnWindows) {
  OwnDockSwitch d;
  auto [next, result] = d.switchOnce(1);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->nativeWindowNumber, 34);  // the full-screen window is passed over
  EXPECT_EQ(next->pid, d.target.pid);
  EXPECT_EQ(result, WindowActionResult::applied);
  EXPECT_EQ(d.editor->raised, 1);
  EXPECT_EQ(d.application.windows.front().get(), d.editor.get());
  // From the editor the next one wraps round to the settings window.
  std::tie(next, result) = d.switchOnce(1);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->nativeWindowNumber, 21);
  EXPECT_EQ(result, WindowActionResult::applied);
}

TEST(TrackpadDockWindowEnvironment, OwnWindowsAreNotFocusedWhileTheProgramIsInTheBackground) {
  OwnDockSwitch d;
  platform::RunningApplication other;
  other.processIdentifier = 700;
  other.bundleIdentifier = "com.example.other";
  d.host.workspace().launch(other);
  d.host.workspace().activate(700);
  // The program's activation does not come through: the raise alone is no switch.
  const auto env = TrackpadDockWindowEnvironment::live(d.host, &d.own);
  trackpadport::WindowTarget w;
  w.pid = d.target.pid;
  w.nativeWindowNumber = 21;
  EXPECT_FALSE(env.isFocused(w, d.target, [] { return true; }));
  // Without the port the program's own windows are never switched.
  TrackpadDockWindowSwitcher bare{TrackpadDockWindowEnvironment::live(d.host)};
  std::optional<trackpadport::WindowTarget> next = trackpadport::WindowTarget{};
  d.worker->async([&] { next = bare.nextWindow(d.target, 1, ApplicationWindowSwitchScope::dockOnly, [] { return true; }); });
  d.host.advance(1);
  EXPECT_FALSE(next);
}

}  // namespace
}  // namespace corvane::trackpad_dock_environment_test
