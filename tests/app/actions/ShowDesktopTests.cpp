#include <map>

#include "ActionsTestSupport.h"
#include "platform/sim/SimDesktopFixture.h"
#include "tests/support/SourceDir.h"

namespace corvane::ActionsTest {
namespace {

using Phase = DiagnosticShowDesktopExperimentPhase;
using Reason = DiagnosticShowDesktopExperimentStopReason;

// A small desktop behind the window-list and Accessibility port: applications with visible
// windows; a window minimises unless its application refuses; a slow application answers
// nothing before the messaging time-out.
struct FakeDesktop {
  struct App {
    int32_t pid;
    int windows;
    bool minimizable = true;
    bool slow = false;
    bool hidden = false;
    int minimized = 0;
  };
  sim::SimulatedHost& host;
  std::map<int32_t, App> apps;
  int hideRequests = 0;

  DesktopWindowsPort port() {
    DesktopWindowsPort p;
    p.onScreenWindows = [this] {
      std::vector<DesktopWindowInfo> out;
      for (const auto& [pid, app] : apps)
        if (!app.hidden)
          for (int i = app.minimized; i < app.windows; ++i) out.push_back({0, 1.0, pid});
      out.push_back({25, 1.0, 1});  // a menu-bar window: never a target
      return std::optional(out);
    };
    p.accessibilityWindows = [this](int32_t pid, double timeout) -> std::optional<std::vector<uint64_t>> {
      auto& app = apps.at(pid);
      if (app.slow) {
        host.dispatch().sleep(timeout);
        return std::nullopt;
      }
      std::vector<uint64_t> ids;
      for (int i = 0; i < app.windows; ++i) ids.push_back(static_cast<uint64_t>(i));
      return ids;
    };
    p.isMinimized = [this](int32_t pid, uint64_t window, double) -> std::optional<bool> {
      return static_cast<int>(window) < apps.at(pid).minimized;
    };
    p.minimize = [this](int32_t pid, uint64_t, double) {
      auto& app = apps.at(pid);
      if (!app.minimizable) return false;
      ++app.minimized;
      return true;
    };
    p.hideApplication = [this](int32_t pid) {
      ++hideRequests;
      apps.at(pid).hidden = true;
      return true;
    };
    return p;
  }
};

class ShowDesktopTest : public Fixture {
 protected:
  struct Step {
    DiagnosticSeverity severity;
    DiagnosticEventDetail detail;
  };
  void setUp(std::vector<FakeDesktop::App> apps) {
    for (const auto& a : apps) {
      desktop.apps[a.pid] = a;
      platform::RunningApplication running;
      running.processIdentifier = a.pid;
      running.bundleIdentifier = "com.example.App" + std::to_string(a.pid);
      host.workspace().launch(running);
    }
    ActionExecutorPorts ports;
    ports.desktopWindows = desktop.port();
    executor = std::make_unique<ActionExecutor>(host, ports);
    executor->onShowDesktopDiagnostic = [this](DiagnosticSeverity s, const DiagnosticEventDetail& d) {
      steps.push_back({s, d});
    };
  }
  std::vector<Phase> phases() const {
    std::vector<Phase> out;
    for (const auto& s : steps) out.push_back(*s.detail.showDesktopPhase);
    return out;
  }
  void showDesktop() {
    executor->execute(MappingAction::system(SystemAction::showDesktop), std::nullopt, 0, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt);
  }

  FakeDesktop desktop{host, {}};
  std::vector<Step> steps;
};

TEST_F(ShowDesktopTest, AnEmptyScreenStopsAtOnce) {
  setUp({});
  showDesktop();
  host.advance(1);
  EXPECT_EQ(phases(), (std::vector<Phase>{Phase::transactionStarted, Phase::stopped}));
  EXPECT_EQ(steps[1].detail.showDesktopStopReason, Reason::screenCleared);
  EXPECT_EQ(steps[0].detail.showDesktopVisibleWindowCount, 0);
}

TEST_F(ShowDesktopTest, MinimisesWhatItCanHidesTheRestAndVerifies) {
  setUp({{501, 2}, {502, 2, /*minimizable=*/false}});
  showDesktop();
  EXPECT_EQ(phases(), (std::vector<Phase>{Phase::transactionStarted, Phase::windowMinimizeRequested,
                                          Phase::windowMinimizeRequested, Phase::applicationHideRequested}));
  EXPECT_EQ(steps[1].detail.showDesktopMinimizedWindowCount, 2);
  EXPECT_EQ(steps[1].detail.showDesktopRemainingWindowCount, 0);
  EXPECT_EQ(steps[1].severity, DiagnosticSeverity::info);
  EXPECT_EQ(steps[2].detail.showDesktopRemainingWindowCount, 2);
  EXPECT_EQ(steps[2].severity, DiagnosticSeverity::notice);
  EXPECT_EQ(steps[3].detail.showDesktopApplicationHideRequested, true);
  host.advance(0.35);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[5].detail.showDesktopStopReason, Reason::screenCleared);
  EXPECT_TRUE(host.log().contains("phase=SHOW_DESKTOP_APPLICATION_HIDE_REQUESTED targetPID=502"));
}

TEST_F(ShowDesktopTest, ASecondTransactionSupersedesTheFirstCheck) {
  setUp({{501, 1, false}});
  showDesktop();
  host.advance(0.2);
  desktop.apps[501].hidden = false;
  showDesktop();
  host.advance(1);
  std::vector<Reason> reasons;
  for (const auto& s : steps)
    if (s.detail.showDesktopStopReason) reasons.push_back(*s.detail.showDesktopStopReason);
  EXPECT_EQ(reasons, (std::vector<Reason>{Reason::superseded, Reason::screenCleared}));
}

TEST_F(ShowDesktopTest, WithoutAccessibilityEveryApplicationIsHidden) {
  setUp({{501, 2}, {502, 1}});
  host.permissions().setProcessTrusted(false);
  showDesktop();
  EXPECT_EQ(steps[1].detail.showDesktopStopReason, Reason::accessibilityUnavailable);
  EXPECT_EQ(steps[1].detail.showDesktopVisibleWindowCount, 3);
  EXPECT_EQ(desktop.hideRequests, 2);
}

// Slow applications each use up their messaging time-out; the minimise phase stops at its
// budget, the rest are hidden without Accessibility, and the check still reports.
TEST_F(ShowDesktopTest, SlowApplicationsCannotOverrunTheMinimiseBudget) {
  std::vector<FakeDesktop::App> apps;
  for (int32_t pid = 600; pid < 612; ++pid) apps.push_back({pid, 1, true, /*slow=*/true});
  apps.push_back({700, 1});  // a quick one after the slow ones: hidden once the budget is spent
  setUp(apps);
  const double start = host.clock().uptime();
  showDesktop();
  EXPECT_LE(host.clock().uptime() - start, ActionExecutor::kShowDesktopMinimizeBudget + 1e-9);
  EXPECT_EQ(desktop.hideRequests, 13);
  EXPECT_EQ(desktop.apps[700].minimized, 0);
  host.advance(0.35);
  EXPECT_EQ(steps.back().detail.showDesktopStopReason, Reason::screenCleared);
}


// The executor's default port on the simulated desktop: the quick application's windows are
// minimised through Accessibility, the slow one uses up its time-out within the budget and is
// hidden instead (its hide answers later, off the main thread), and nothing stays on screen.
class ShowDesktopOnTheDesktopTest : public Fixture {
 protected:
  std::vector<platform::WindowInfo> visibleWindows() {
    std::vector<platform::WindowInfo> out;
    const auto list = host.windowServer().copyWindowInfo(
        platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, 0);
    for (const auto& w : list.value_or(std::vector<platform::WindowInfo>{}))
      if (w.layer == 0) out.push_back(w);
    return out;
  }
};

TEST_F(ShowDesktopOnTheDesktopTest, SlowApplicationsStayWithinTheBudgetAndAreHidden) {
  const auto fixtures = std::filesystem::path(test_support::sourceDir()) / "tests" / "platform" / "fixtures";
  sim::loadDesktopFixtureFile(host.desktop(), fixtures / "desktop-slow.json");
  sim::loadDesktopFixtureFile(host.desktop(), fixtures / "desktop-editor.json");
  ASSERT_EQ(visibleWindows().size(), 3u);
  std::vector<DiagnosticEventDetail> steps;
  executor->onShowDesktopDiagnostic = [&](DiagnosticSeverity, const DiagnosticEventDetail& d) { steps.push_back(d); };

  const double start = host.clock().uptime();
  executor->execute(MappingAction::system(SystemAction::showDesktop), std::nullopt, 0, std::nullopt, std::nullopt,
                    std::nullopt, std::nullopt);
  EXPECT_LE(host.clock().uptime() - start, ActionExecutor::kShowDesktopMinimizeBudget + 1e-9);
  int hides = 0;
  for (const auto& d : steps) {
    if (d.showDesktopPhase != Phase::applicationHideRequested) continue;
    ++hides;
    EXPECT_EQ(d.showDesktopApplicationHideRequested, true);
    EXPECT_NE(d.showDesktopBeforePID, 501);  // the editor's windows were minimised
  }
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(host.desktop().window("editorMain")->minimized);
  EXPECT_TRUE(host.desktop().window("editorSecond")->minimized);

  host.advance(3);  // the slow application answers its hide request
  EXPECT_TRUE(visibleWindows().empty());
}

}  // namespace
}  // namespace corvane::ActionsTest
