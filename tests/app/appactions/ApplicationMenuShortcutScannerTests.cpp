#include <gtest/gtest.h>

#include <map>

#include "app/appactions/ApplicationMenuShortcutScanner.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace {

using Element = MenuAccessibilityPort::Element;

// A menu bar as Accessibility shows it. A slow application takes `delay` seconds per request
// and answers nothing when the request's time-out is shorter.
struct FakeMenus {
  struct Node {
    std::string role, title;
    std::optional<std::string> cmdChar;
    int64_t modifiers = 0;
    std::vector<Element> children;
  };
  sim::SimulatedHost& host;
  std::map<Element, Node> nodes;
  double delay = 0;
  double longestWait = 0;

  Element add(Element parent, Node node) {
    const Element id = nodes.size() + 1;
    nodes[id] = std::move(node);
    if (parent) nodes[parent].children.push_back(id);
    return id;
  }
  bool answers(double timeout) {
    longestWait = std::max(longestWait, std::min(delay, timeout));
    if (delay > 0) host.dispatch().sleep(std::min(delay, timeout));
    return delay <= timeout;
  }
  MenuAccessibilityPort port() {
    MenuAccessibilityPort p;
    p.menuBar = [this](int32_t, double timeout) -> std::optional<Element> {
      if (!answers(timeout) || nodes.empty()) return std::nullopt;
      return Element{1};
    };
    p.stringAttribute = [this](int32_t, Element e, const std::string& attribute,
                               double timeout) -> std::optional<std::string> {
      if (!answers(timeout)) return std::nullopt;
      const auto& n = nodes.at(e);
      if (attribute == "AXRole") return n.role;
      if (attribute == "AXTitle") return n.title;
      if (attribute == "AXMenuItemCmdChar") return n.cmdChar;
      return std::nullopt;
    };
    p.integerAttribute = [this](int32_t, Element e, const std::string& attribute,
                                double timeout) -> std::optional<int64_t> {
      if (!answers(timeout)) return std::nullopt;
      if (attribute == "AXMenuItemCmdModifiers") return nodes.at(e).modifiers;
      return std::nullopt;
    };
    p.children = [this](int32_t, Element e, double timeout) {
      if (!answers(timeout)) return std::vector<Element>{};
      return nodes.at(e).children;
    };
    return p;
  }
  // File > Save As… (⇧⌘S), Edit > Find > Find Next (⌘G), an untitled item and a blank one.
  void standardMenus() {
    const auto bar = add(0, {"AXMenuBar", ""});
    const auto file = add(bar, {"AXMenuBarItem", "File"});
    const auto fileMenu = add(file, {"AXMenu", "File"});
    add(fileMenu, {"AXMenuItem", "Save As…", "S", 1});
    add(fileMenu, {"AXMenuItem", "   ", "X", 0});
    const auto edit = add(bar, {"AXMenuBarItem", "Edit"});
    const auto editMenu = add(edit, {"AXMenu", "Edit"});
    const auto find = add(editMenu, {"AXMenuItem", "Find"});
    const auto findMenu = add(find, {"AXMenu", "Find"});
    add(findMenu, {"AXMenuItem", "Find Next", "G", 0});
  }
};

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
