#include <gtest/gtest.h>

#include <map>

#include "app/system/NotificationCenterController.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/AXErrorNames.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

// A small Accessibility tree: per element its texts, children, actions and press answer.
struct FakeMenuBarAccessibility final : MenuBarAccessibility {
  struct Node {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<uint64_t>> lists;
    bool pressable = true;
    int32_t pressResult = kSuccess;
  };
  std::map<uint64_t, Node> nodes;
  std::vector<uint64_t> presses;

  AccessibilityElementRef applicationElement(int32_t pid) override { return {uint64_t(pid) * 1000, nullptr}; }
  void setMessagingTimeout(AccessibilityElementRef, double) override {}
  std::vector<AccessibilityElementRef> elementsAttribute(AccessibilityElementRef e, const std::string& a) override {
    std::vector<AccessibilityElementRef> r;
    auto n = nodes.find(e.id);
    if (n == nodes.end()) return r;
    auto l = n->second.lists.find(a);
    if (l == n->second.lists.end()) return r;
    for (uint64_t id : l->second) r.push_back({id, nullptr});
    return r;
  }
  std::string stringAttribute(AccessibilityElementRef e, const std::string& a) override {
    auto n = nodes.find(e.id);
    if (n == nodes.end()) return {};
    auto t = n->second.texts.find(a);
    return t == n->second.texts.end() ? std::string() : t->second;
  }
  std::vector<std::string> actionNames(AccessibilityElementRef e) override {
    auto n = nodes.find(e.id);
    if (n == nodes.end() || !n->second.pressable) return {};
    return {"AXShowMenu", "AXPress"};
  }
  int32_t performAction(AccessibilityElementRef e, const std::string&) override {
    presses.push_back(e.id);
    return nodes[e.id].pressResult;
  }

  // An application with an extras menu bar holding the given items.
  void addApp(int32_t pid, std::vector<std::pair<uint64_t, Node>> items) {
    const uint64_t app = uint64_t(pid) * 1000;
    const uint64_t bar = app + 1;
    nodes[app].lists["AXExtrasMenuBar"] = {bar};
    for (auto& [id, node] : items) {
      nodes[bar].lists["AXChildren"].push_back(id);
      nodes[id] = node;
    }
  }
  static Node item(std::string identifier, std::string title = "", std::string help = "") {
    Node n;
    n.texts = {{"AXRole", "AXMenuBarItem"}, {"AXIdentifier", identifier}, {"AXTitle", title}, {"AXHelp", help}};
    return n;
  }
};

struct NotificationCenterFixture : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<FakeMenuBarAccessibility> ax = std::make_shared<FakeMenuBarAccessibility>();
  std::shared_ptr<NotificationCenterController> controller = std::make_shared<NotificationCenterController>(host, ax);

  void launch(int32_t pid, const char* bundle) {
    platform::RunningApplication app;
    app.processIdentifier = pid;
    app.bundleIdentifier = bundle;
    host.workspace().launch(app);
  }
  size_t linesContaining(std::string_view text) {
    size_t n = 0;
    for (const auto& r : host.log().records("NotificationCenter")) n += r.message.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(NotificationCenterFixture, PressesTheBestItemPreferringControlCenterOnTies) {
  launch(10, "com.apple.systemuiserver");
  launch(20, "com.apple.controlcenter");
  ax->addApp(10, {{101, FakeMenuBarAccessibility::item("com.apple.menuextra.clock")}});
  ax->addApp(20, {{201, FakeMenuBarAccessibility::item("wifi")}, {202, FakeMenuBarAccessibility::item("clock")}});
  controller->toggle();
  host.advance(0.01);
  EXPECT_EQ(ax->presses, (std::vector<uint64_t>{202}));
  EXPECT_EQ(linesContaining("[NotificationCenter] pressed identifier=clock"), 1u);
}

TEST_F(NotificationCenterFixture, DebounceAndPressFailures) {
  launch(10, "com.apple.controlcenter");
  auto best = FakeMenuBarAccessibility::item("notificationcenter");
  best.pressResult = MenuBarAccessibility::kActionUnsupported;
  auto second = FakeMenuBarAccessibility::item("", "", "clock");  // 110: still a candidate
  second.pressResult = -25200;
  auto third = FakeMenuBarAccessibility::item("", "", "");  // 20: not a candidate
  ax->addApp(10, {{1, best}, {2, second}, {3, third}});
  controller->toggle();
  host.advance(0.2);
  controller->toggle();  // 0.2 s later: ignored
  host.advance(0.15);
  EXPECT_EQ(ax->presses, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(linesContaining("AXPress failed error=-25200"), 1u);
  EXPECT_EQ(linesContaining("AXPress failed error=-25206"), 0u);
  EXPECT_EQ(linesContaining("no pressable date or notification center menu item was found"), 1u);
  controller->toggle();  // 0.35 s after the first: pressed again
  host.advance(0.01);
  EXPECT_EQ(ax->presses.size(), 4u);

  // An indeterminate press ends the walk.
  ax->nodes[1].pressResult = MenuBarAccessibility::kCannotComplete;
  ax->presses.clear();
  host.advance(0.5);
  controller->toggle();
  host.advance(0.01);
  EXPECT_EQ(ax->presses, (std::vector<uint64_t>{1}));
  EXPECT_EQ(linesContaining("press completion was indeterminate"), 1u);
}

// The desktop's own notification list comes first: where the desktop takes the request no
// menu-bar item is looked for; where it publishes no way to ask, nothing at all is done and that
// is said once; a failed request is said each time. Only a host with no desktop to ask walks the
// menu bar.
TEST_F(NotificationCenterFixture, TheDesktopsOwnListIsAskedForFirst) {
  using platform::DesktopView;
  using Outcome = platform::DesktopViewReply::Outcome;
  launch(20, "com.apple.controlcenter");
  ax->addApp(20, {{202, FakeMenuBarAccessibility::item("clock")}});
  auto& desktop = host.desktopShell();

  desktop.answer(DesktopView::notificationList, {Outcome::asked, {}});
  controller->toggle();
  host.advance(0.5);
  EXPECT_EQ(desktop.requests(), (std::vector<DesktopView>{DesktopView::notificationList}));

  desktop.answer(DesktopView::notificationList, {Outcome::notPublished, "no call for it here"});
  controller->toggle();
  host.advance(0.5);
  controller->toggle();
  host.advance(0.5);
  EXPECT_EQ(linesContaining("the desktop's notification list cannot be opened from here (no call for it here)"), 1u);

  desktop.answer(DesktopView::notificationList, {Outcome::failed, "the shell is busy"});
  for (int i = 0; i < 2; ++i) {
    controller->toggle();
    host.advance(0.5);
  }
  EXPECT_EQ(linesContaining("the desktop's notification list failed: the shell is busy"), 2u);
  EXPECT_EQ(desktop.requests().size(), 5u);
  EXPECT_TRUE(ax->presses.empty());

  desktop.answer(DesktopView::notificationList, {});  // no desktop to ask
  controller->toggle();
  host.advance(0.01);
  EXPECT_EQ(ax->presses, (std::vector<uint64_t>{202}));
}

TEST_F(NotificationCenterFixture, NothingFoundOrNoPermission) {
  controller->toggle();
  host.advance(0.01);
  EXPECT_EQ(linesContaining("no pressable date or notification center menu item was found"), 1u);
  host.permissions().setProcessTrusted(false);
  host.advance(1);
  controller->toggle();
  host.advance(0.01);
  EXPECT_EQ(linesContaining("Accessibility permission is unavailable"), 1u);
  EXPECT_EQ(linesContaining("no pressable"), 1u);
}

TEST_F(NotificationCenterFixture, WalkStopsAt256ElementsAndSkipsRepeats) {
  launch(10, "com.apple.notificationcenterui");
  // A long chain of plain items with the clock beyond the limit, and a cycle back to the bar.
  std::vector<std::pair<uint64_t, FakeMenuBarAccessibility::Node>> items;
  for (uint64_t i = 0; i < 300; ++i) items.emplace_back(1 + i, FakeMenuBarAccessibility::item("item"));
  items.back().second = FakeMenuBarAccessibility::item("clock");
  ax->addApp(10, items);
  ax->nodes[1].lists["AXChildren"] = {10001};  // back to the bar: visited once only
  controller->toggle();
  host.advance(0.01);
  EXPECT_TRUE(ax->presses.empty());
}

// The controller over the host's Accessibility service, on the simulated desktop: the clock
// item of Control Center shows and hides Notification Center's window.
struct DesktopNotificationCenterFixture : ::testing::Test {
  sim::SimulatedHost host;
  std::shared_ptr<NotificationCenterController> controller = std::make_shared<NotificationCenterController>(host);

  void SetUp() override {
    sim::loadDesktopFixtureFile(host.desktop(), CORVANE_SOURCE_DIR + "/tests/platform/fixtures/desktop-system.json");
  }
  bool centerVisible() { return host.desktop().window("notificationCenter").value().visible; }
  size_t linesContaining(std::string_view text) {
    size_t n = 0;
    for (const auto& r : host.log().records("NotificationCenter")) n += r.message.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(DesktopNotificationCenterFixture, OpensClosesAndNeverPressesItsContents) {
  ASSERT_FALSE(centerVisible());
  controller->toggle();
  host.advance(0.01);
  EXPECT_TRUE(centerVisible());
  EXPECT_EQ(linesContaining("[NotificationCenter] pressed identifier=com.apple.menuextra.clock"), 1u);
  host.advance(0.5);
  controller->toggle();
  host.advance(0.01);
  EXPECT_FALSE(centerVisible());
  // With Notification Center open, its Clear All button and its pressable banner were there to
  // be found; only the menu-bar item is ever pressed.
  EXPECT_EQ(host.desktop().presses(), (std::vector<std::string>{"clock", "clock"}));
}

TEST_F(DesktopNotificationCenterFixture, PressFailuresLeaveItClosed) {
  struct Case {
    platform::AXError error;
    const char* line;
  };
  const Case cases[] = {
      {platform::AXError::actionUnsupported, "no pressable date or notification center menu item was found"},
      {platform::AXError::invalidUIElement, "no pressable date or notification center menu item was found"},
      {platform::AXError::cannotComplete, "press completion was indeterminate"},
      {platform::AXError::failure, "AXPress failed error=-25200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test_support::axErrorName(c.error));
    host.log().clear();
    host.desktop().failNext("clock", "AXPress", c.error);
    host.advance(1);
    controller->toggle();
    host.advance(0.01);
    EXPECT_FALSE(centerVisible());
    EXPECT_EQ(linesContaining(c.line), 1u);
    EXPECT_EQ(linesContaining("pressed identifier="), 0u);
  }
}

TEST_F(DesktopNotificationCenterFixture, SlowMenuBarAnswersWithinTheMessagingTimeout) {
  // Each request waits at most 0.8 s: a Control Center that takes 1 s per answer yields nothing
  // (the system's default time-out would have waited for it), one that takes 0.5 s is pressed.
  host.desktop().setLatency(111, 1.0);
  controller->toggle();
  host.advance(30);
  EXPECT_FALSE(centerVisible());
  EXPECT_EQ(linesContaining("no pressable date or notification center menu item was found"), 1u);
  host.desktop().setLatency(111, 0.5);
  controller->toggle();
  host.advance(30);
  EXPECT_TRUE(centerVisible());
}

TEST_F(DesktopNotificationCenterFixture, WithoutPermissionNothingIsAsked) {
  host.permissions().setProcessTrusted(false);
  controller->toggle();
  host.advance(1);
  EXPECT_FALSE(centerVisible());
  EXPECT_TRUE(host.desktop().presses().empty());
  EXPECT_EQ(linesContaining("Accessibility permission is unavailable"), 1u);
}

}  // namespace
}  // namespace corvane
