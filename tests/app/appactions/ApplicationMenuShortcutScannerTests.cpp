#include <gtest/gtest.h>

#include <map>

#include "FakeMenus.h"
#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

using AppActionsTest::FakeMenus;

class MenuScannerTest : public ::testing::Test {
 protected:
  ApplicationMenuShortcutScanner::Result scanNow(ApplicationMenuShortcutScanner& scanner, int32_t pid) {
    std::optional<ApplicationMenuShortcutScanner::Result> result;
    scanner.scan(pid, [&](const auto& r) { result = r; });
    host.advance(60);
    EXPECT_TRUE(result.has_value());
    return result.value_or(ApplicationMenuShortcutScanner::Failure::superseded);
  }
  sim::SimulatedHost host;
  FakeMenus menus{host, {}};
};

TEST_F(MenuScannerTest, CollectsShortcutsWithTheirMenuPaths) {
  menus.standardMenus();
  ApplicationMenuShortcutScanner scanner(host, menus.port(), {});
  const auto result = scanNow(scanner, 812);
  const auto* shortcuts = std::get_if<std::vector<ResolvedAppMenuShortcut>>(&result);
  ASSERT_NE(shortcuts, nullptr);
  ASSERT_EQ(shortcuts->size(), 2u);
  EXPECT_EQ((*shortcuts)[0].title, "Save As…");
  EXPECT_EQ((*shortcuts)[0].menuPath, std::vector<std::string>{"File"});
  EXPECT_EQ((*shortcuts)[1].title, "Find Next");
  EXPECT_EQ((*shortcuts)[1].menuPath, (std::vector<std::string>{"Edit", "Find"}));
}

TEST_F(MenuScannerTest, FailuresAreDeliveredLikeResults) {
  ApplicationMenuShortcutScanner scanner(host, menus.port(), {});
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(scanNow(scanner, 0)),
            ApplicationMenuShortcutScanner::Failure::invalidProcess);
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(scanNow(scanner, 812)),
            ApplicationMenuShortcutScanner::Failure::menuBarUnavailable);
  menus.standardMenus();
  ApplicationMenuShortcutScanner small(host, menus.port(), {0.7f, 8.0, 3});
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(scanNow(small, 812)),
            ApplicationMenuShortcutScanner::Failure::budgetExhausted);
  host.permissions().setProcessTrusted(false);
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(scanNow(scanner, 812)),
            ApplicationMenuShortcutScanner::Failure::accessibilityNotTrusted);
}

TEST_F(MenuScannerTest, OnlyTheLatestScanReports) {
  menus.standardMenus();
  ApplicationMenuShortcutScanner scanner(host, menus.port(), {});
  int first = 0, second = 0;
  scanner.scan(812, [&](const auto&) { ++first; });
  scanner.scan(812, [&](const auto&) { ++second; });
  host.advance(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  scanner.scan(812, [&](const auto&) { ++second; });
  scanner.cancel();
  host.advance(1);
  EXPECT_EQ(second, 1);
}

// A slow application: every request waits at most what is left of the 8 s budget, so the scan
// ends with budgetExhausted close to 8 s instead of running for minutes.
TEST_F(MenuScannerTest, ASlowApplicationCannotOverrunTheScanBudget) {
  const auto bar = menus.add(0, {"AXMenuBar", ""});
  for (int i = 0; i < 60; ++i) menus.add(bar, {"AXMenuItem", "Item " + std::to_string(i), "K", 0});
  menus.delay = 0.6;
  ApplicationMenuShortcutScanner scanner(host, menus.port(), {});
  std::optional<ApplicationMenuShortcutScanner::Result> result;
  const double start = host.clock().uptime();
  double finished = 0;
  scanner.scan(812, [&](const auto& r) {
    result = r;
    finished = host.clock().uptime();
  });
  host.advance(600);
  ASSERT_TRUE(result.has_value());
  ASSERT_TRUE(std::holds_alternative<ApplicationMenuShortcutScanner::Failure>(*result))
      << "took " << finished - start << " s, longest wait " << menus.longestWait;
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(*result),
            ApplicationMenuShortcutScanner::Failure::budgetExhausted);
  EXPECT_LE(finished - start, 0.7 + 8.0 + 1e-6);
  EXPECT_LE(menus.longestWait, 0.7);
}


// The scanner's default port: the host's Accessibility, here the simulated desktop.
class MenuScannerOnTheDesktopTest : public MenuScannerTest {
 protected:
  void load(const char* fixture) {
    sim::loadDesktopFixtureFile(host.desktop(), std::filesystem::path(test_support::sourceDir()) / "tests" /
                                                    "platform" / "fixtures" / fixture);
  }
  struct Timed {
    ApplicationMenuShortcutScanner::Result result;
    double elapsed = 0;
  };
  Timed scanTimed(ApplicationMenuShortcutScanner& scanner, int32_t pid) {
    std::optional<ApplicationMenuShortcutScanner::Result> result;
    const double start = host.clock().uptime();
    double finished = 0;
    scanner.scan(pid, [&](const auto& r) {
      result = r;
      finished = host.clock().uptime();
    });
    host.advance(600);
    EXPECT_TRUE(result.has_value());
    return {result.value_or(ApplicationMenuShortcutScanner::Failure::superseded), finished - start};
  }
};

TEST_F(MenuScannerOnTheDesktopTest, ScansAnApplicationsMenuBar) {
  load("desktop-editor.json");
  ApplicationMenuShortcutScanner scanner(host, {}, {});
  const auto result = scanNow(scanner, 501);
  const auto* shortcuts = std::get_if<std::vector<ResolvedAppMenuShortcut>>(&result);
  ASSERT_NE(shortcuts, nullptr);
  ASSERT_EQ(shortcuts->size(), 2u);
  EXPECT_EQ((*shortcuts)[0].title, "New Window");
  EXPECT_EQ((*shortcuts)[0].menuPath, std::vector<std::string>{"File"});
  EXPECT_EQ((*shortcuts)[1].title, "Close Tab");
}

TEST_F(MenuScannerOnTheDesktopTest, SlowApplicationsStayWithinTheBudget) {
  // Slower than the messaging time-out: the menu bar request itself gives up.
  load("desktop-slow.json");
  ApplicationMenuShortcutScanner scanner(host, {}, {});
  auto timed = scanTimed(scanner, 506);
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(timed.result),
            ApplicationMenuShortcutScanner::Failure::menuBarUnavailable);
  EXPECT_LE(timed.elapsed, 0.7 + 1e-6);

  // Each answer within the time-out, but a large menu: the walk stops at the 8 s budget.
  sim::SimApplicationSpec app;
  app.pid = 530;
  app.bundleIdentifier = "com.example.bigmenus";
  app.latency = 0.6;
  sim::SimElementSpec menu;
  menu.role = "AXMenu";
  for (int i = 0; i < 40; ++i) {
    sim::SimElementSpec item;
    item.role = "AXMenuItem";
    item.title = "Item " + std::to_string(i);
    item.attributes["AXMenuItemCmdChar"] = platform::AXValue(std::string(1, static_cast<char>('A' + i % 26)));
    item.attributes["AXMenuItemCmdModifiers"] = platform::AXValue(int64_t{0});
    menu.children.push_back(item);
  }
  sim::SimElementSpec file;
  file.role = "AXMenuBarItem";
  file.title = "File";
  file.children.push_back(menu);
  app.menuBar.push_back(file);
  host.desktop().addApplication(app);
  timed = scanTimed(scanner, 530);
  EXPECT_EQ(std::get<ApplicationMenuShortcutScanner::Failure>(timed.result),
            ApplicationMenuShortcutScanner::Failure::budgetExhausted);
  EXPECT_LE(timed.elapsed, 0.7 + 8.0 + 1e-6);
  EXPECT_GE(timed.elapsed, 8.0);
}

}  // namespace
}  // namespace corvane
