#include <gtest/gtest.h>

#include "app/trackpad/TrackpadDockWindowEnvironment.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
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

}  // namespace
}  // namespace corvane
