#include <gtest/gtest.h>

#include <map>

#include "FakeMenus.h"
#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "platform/sim/SimulatedHost.h"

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

}  // namespace
}  // namespace corvane
