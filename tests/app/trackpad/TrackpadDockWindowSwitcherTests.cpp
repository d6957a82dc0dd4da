#include <gtest/gtest.h>

#include "app/trackpad/TrackpadDockWindowSwitcher.h"
#include "tests/app/trackpad/TrackpadEngineFakes.h"

namespace corvane::trackpad_test {
namespace {

using Scope = ApplicationWindowSwitchScope;

// A world of one application's windows on a manual clock.
struct SwitchWorld {
  double clock = 100;
  Date launched{5000};
  std::optional<Date> currentLaunch = Date{5000};
  std::vector<WindowTarget> windows;
  std::optional<int64_t> focused;
  bool raiseAccepted = true;
  int focusAfterChecks = 1;  // 0: never
  int focusChecks = 0;
  std::vector<double> pauses;
  std::optional<int64_t> raised;
  double pauseTakes = -1;  // negative: as asked

  WindowTarget window(int64_t number, std::optional<Date> launch) const {
    WindowTarget w;
    w.pid = 77;
    w.launchDate = launch;
    w.nativeWindowNumber = number;
    return w;
  }
  void setWindows(std::vector<int64_t> numbers) {
    windows.clear();
    for (auto n : numbers) windows.push_back(window(n, launched));
  }
  TrackpadTarget dock() const {
    TrackpadTarget t;
    t.region = TrackpadRegion::dock;
    t.pid = 77;
    t.launchDate = launched;
    return t;
  }
  TrackpadDockWindowSwitcher switcher() {
    TrackpadDockWindowSwitcher::Environment env;
    env.applicationLaunchDate = [this](int32_t pid) { return pid == 77 ? currentLaunch : std::nullopt; };
    env.snapshot = [this](const TrackpadTarget&, const TrackpadDockWindowSwitcher::Check&) {
      return std::optional<TrackpadDockWindowSwitcher::Snapshot>({windows, focused});
    };
    env.activateAndRaise = [this](const WindowTarget& w, const TrackpadTarget&, const TrackpadDockWindowSwitcher::Check&) {
      raised = w.nativeWindowNumber;
      return raiseAccepted;
    };
    env.isFocused = [this](const WindowTarget&, const TrackpadTarget&, const TrackpadDockWindowSwitcher::Check&) {
      ++focusChecks;
      return focusAfterChecks > 0 && focusChecks >= focusAfterChecks;
    };
    env.now = [this] { return clock; };
    env.pause = [this](double s) {
      pauses.push_back(s);
      clock += pauseTakes < 0 ? s : pauseTakes;
    };
    return TrackpadDockWindowSwitcher(env);
  }
};

const TrackpadDockWindowSwitcher::Check kAlways = [] { return true; };

std::optional<int64_t> nextNumber(SwitchWorld& w, const TrackpadTarget& t, int direction, Scope scope = Scope::dockOnly) {
  auto next = w.switcher().nextWindow(t, direction, scope, kAlways);
  return next ? next->nativeWindowNumber : std::nullopt;
}

TEST(TrackpadDockWindowSwitcher, CyclesInWindowNumberOrder) {
  SwitchWorld w;
  w.setWindows({40, 12, 27});
  w.focused = 40;
  EXPECT_EQ(nextNumber(w, w.dock(), 1), 12);
  EXPECT_EQ(nextNumber(w, w.dock(), -1), 27);
  w.focused = 12;
  EXPECT_EQ(nextNumber(w, w.dock(), -1), 40);
  EXPECT_EQ(nextNumber(w, w.dock(), 0), std::nullopt);
  EXPECT_EQ(nextNumber(w, w.dock(), 2), std::nullopt);
}

TEST(TrackpadDockWindowSwitcher, RefusesWhatItCannotIdentify) {
  struct Case {
    const char* name;
    std::function<void(SwitchWorld&)> setUp;
  };
  const std::vector<Case> cases{
      {"single window", [](SwitchWorld& w) { w.setWindows({12}); }},
      {"focused window not among them", [](SwitchWorld& w) { w.focused = 99; }},
      {"no focused window", [](SwitchWorld& w) { w.focused.reset(); }},
      {"duplicate numbers", [](SwitchWorld& w) { w.setWindows({12, 12, 40}); }},
      {"relaunched", [](SwitchWorld& w) { w.currentLaunch = Date{6000}; }},
      {"33 windows",
       [](SwitchWorld& w) {
         std::vector<int64_t> numbers;
         for (int64_t i = 1; i <= 33; ++i) numbers.push_back(i);
         w.setWindows(numbers);
       }},
      {"other launch's windows",
       [](SwitchWorld& w) {
         w.windows = {w.window(12, Date{1}), w.window(40, w.launched)};
       }},
  };
  for (const auto& c : cases) {
    SwitchWorld w;
    w.setWindows({12, 40});
    w.focused = 12;
    c.setUp(w);
    EXPECT_EQ(nextNumber(w, w.dock(), 1), std::nullopt) << c.name;
  }
  SwitchWorld limit;
  std::vector<int64_t> numbers;
  for (int64_t i = 1; i <= 32; ++i) numbers.push_back(i);
  limit.setWindows(numbers);
  limit.focused = 32;
  EXPECT_EQ(nextNumber(limit, limit.dock(), 1), 1);
}

TEST(TrackpadDockWindowSwitcher, ScopeDecidesWhichWindowIsCurrent) {
  SwitchWorld w;
  w.setWindows({12, 27, 40});
  w.focused = 12;
  auto titlebar = w.dock();
  titlebar.region = TrackpadRegion::titlebar;
  titlebar.window = w.window(27, w.launched);
  EXPECT_EQ(nextNumber(w, titlebar, 1, Scope::mouse), 40);    // the window under the pointer
  EXPECT_EQ(nextNumber(w, titlebar, 1, Scope::dockOnly), std::nullopt);
  EXPECT_EQ(nextNumber(w, w.dock(), 1, Scope::mouse), 27);    // a Dock item: the focused one
}

TEST(TrackpadDockWindowSwitcher, SwitchConfirmsFocus) {
  SwitchWorld w;
  w.setWindows({12, 40});
  const auto target = w.dock();
  const auto window = w.window(40, w.launched);
  EXPECT_EQ(w.switcher().switchWindows(window, target, Scope::dockOnly, kAlways), WindowActionResult::applied);
  EXPECT_EQ(w.raised, 40);

  SwitchWorld never;
  never.setWindows({12, 40});
  never.focusAfterChecks = 0;
  EXPECT_EQ(never.switcher().switchWindows(window, target, Scope::dockOnly, kAlways), WindowActionResult::failed);
  EXPECT_EQ(never.focusChecks, 8);
  EXPECT_EQ(never.pauses, std::vector<double>(7, 0.03));

  SwitchWorld refused;
  refused.setWindows({12, 40});
  refused.raiseAccepted = false;
  EXPECT_EQ(refused.switcher().switchWindows(window, target, Scope::dockOnly, kAlways), WindowActionResult::failed);
  bool current = true;
  auto switcher = refused.switcher();
  EXPECT_EQ(switcher.switchWindows(window, target, Scope::dockOnly,
                                   [&current] {
                                     const bool was = current;
                                     current = false;  // true for the first checks only
                                     return was;
                                   }),
            WindowActionResult::unavailable);

  SwitchWorld gone;
  gone.setWindows({12});
  EXPECT_EQ(gone.switcher().switchWindows(window, target, Scope::dockOnly, kAlways), WindowActionResult::unavailable);
}

TEST(TrackpadDockWindowSwitcher, SlowFocusRunsOutOfTime) {
  SwitchWorld w;
  w.setWindows({12, 40});
  w.focusAfterChecks = 0;
  w.pauseTakes = 0.1;  // each pause far longer than asked: the deadline passes first
  EXPECT_EQ(w.switcher().switchWindows(w.window(40, w.launched), w.dock(), Scope::dockOnly, kAlways),
            WindowActionResult::unavailable);
  EXPECT_LT(w.focusChecks, 8);
}

}  // namespace
}  // namespace corvane::trackpad_test
