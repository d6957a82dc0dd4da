#include <gtest/gtest.h>

#include "app/system/MouseApplicationWindowSwitcher.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

struct FakeCycling final : WindowCycling {
  std::optional<uint64_t> window = 42;
  std::vector<WindowSwitchTarget> sessions;
  std::optional<uint64_t> beginSession(const WindowSwitchTarget& target, int, ApplicationWindowSwitchScope,
                                       const std::function<bool()>&) override {
    sessions.push_back(target);
    return window;
  }
  WindowSwitchResult switchForMouse(uint64_t, const WindowSwitchTarget&, ApplicationWindowSwitchScope,
                                    const std::function<bool()>& isCurrent) override {
    return isCurrent() ? WindowSwitchResult::switched : WindowSwitchResult::failed;
  }
};

struct SwitcherFixture : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<platform::DispatchQueue> queue = host.dispatch().makeSerialQueue("app.corvane.context-actions");
  std::shared_ptr<FakeCycling> cycling = std::make_shared<FakeCycling>();
  std::vector<Point> captures;
  std::optional<WindowSwitchTarget> captureResult = WindowSwitchTarget{77, 5, false};
  std::vector<WindowSwitchResult> results;
  std::shared_ptr<MouseApplicationWindowSwitcher> switcher = std::make_shared<MouseApplicationWindowSwitcher>(
      queue,
      MouseApplicationWindowSwitcher::Environment{
          [this](Point p, const std::function<bool()>& current) -> std::optional<WindowSwitchTarget> {
            captures.push_back(p);
            if (!current()) return std::nullopt;
            return captureResult;
          },
          [this] { return host.clock().uptime(); }},
      cycling);

  SwitcherFixture() {
    switcher->onResult = [this](WindowSwitchResult r) { results.push_back(r); };
  }
  void performLater(const std::shared_ptr<MouseApplicationWindowSwitcher::Context>& context, double after) {
    host.advance(after);
    queue->async([s = std::weak_ptr(switcher), context] {
      MouseApplicationWindowSwitcher::perform(s, context, 1, ApplicationWindowSwitchScope::mouse);
    });
    host.dispatch().drain(*queue);
  }
};

TEST_F(SwitcherFixture, CapturesOnPressAndSwitchesWhileCurrent) {
  auto context = switcher->beginCapture({10, 20});
  performLater(context, 0.1);
  EXPECT_EQ(captures, (std::vector<Point>{{10, 20}}));
  EXPECT_EQ(results, (std::vector<WindowSwitchResult>{WindowSwitchResult::switched}));
  ASSERT_EQ(cycling->sessions.size(), 1u);
  EXPECT_EQ(cycling->sessions[0].processIdentifier, 77);
}

TEST_F(SwitcherFixture, StaleCancelledOrEmptyIsUnavailable) {
  auto held = switcher->beginCapture({1, 1});
  performLater(held, 0.5);  // held longer than 0.45 s
  auto cancelled = switcher->beginCapture({2, 2});
  cancelled->cancel();
  performLater(cancelled, 0);
  auto invalidated = switcher->beginCapture({3, 3});
  switcher->invalidateContexts();
  performLater(invalidated, 0);
  captureResult.reset();
  auto nothing = switcher->beginCapture({4, 4});
  performLater(nothing, 0);
  captureResult = WindowSwitchTarget{1, std::nullopt, true};
  cycling->window.reset();
  auto noWindow = switcher->beginCapture({5, 5});
  performLater(noWindow, 0);
  EXPECT_EQ(results, std::vector<WindowSwitchResult>(5, WindowSwitchResult::unavailable));
  // The cancelled and invalidated presses never captured.
  EXPECT_EQ(captures, (std::vector<Point>{{1, 1}, {4, 4}, {5, 5}}));
}

TEST_F(SwitcherFixture, GoneSwitcherDoesNothing) {
  auto context = switcher->beginCapture({1, 1});
  std::weak_ptr<MouseApplicationWindowSwitcher> weak = switcher;
  switcher.reset();
  host.dispatch().drain(*queue);
  MouseApplicationWindowSwitcher::perform(weak, context, 1, ApplicationWindowSwitchScope::dockOnly);
  EXPECT_TRUE(captures.empty());
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace corvane
