#include <gtest/gtest.h>

#include "app/shell/PermissionManager.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::shell_test {

using Status = PermissionManager::Status;

class FakeGuide final : public PermissionGuidePort {
 public:
  std::optional<PermissionKind> visiblePermission() const override { return visible; }
  void show(PermissionKind p, std::optional<Rect> a) override {
    visible = p;
    anchor = a;
  }
  void hide() override { visible.reset(); }
  std::optional<Rect> keyWindowFrame() const override { return keyWindow; }
  std::optional<PermissionKind> visible;
  std::optional<Rect> anchor;
  std::optional<Rect> keyWindow;
};

TEST(PermissionManagerTest, StatusFollowsTheRefreshTable) {
  struct Case {
    bool reported;
    Status old;
    bool flag;
    Status next;
  };
  const Case cases[] = {
      {false, Status::granted, false, Status::deniedOrNotGranted},
      {false, Status::needsRestart, true, Status::deniedOrNotGranted},
      {true, Status::needsRestart, false, Status::needsRestart},
      {true, Status::deniedOrNotGranted, true, Status::needsRestart},
      {true, Status::unknown, true, Status::needsRestart},
      {true, Status::unknown, false, Status::granted},
      {true, Status::granted, true, Status::granted},
  };
  for (const auto& c : cases) EXPECT_EQ(PermissionManager::nextStatus(c.reported, c.old, c.flag), c.next);
}

class PermissionManagerFixture : public ::testing::Test {
 protected:
  PermissionManagerFixture() { manager.guide = &guide; }
  sim::SimulatedHost host;
  FakeGuide guide;
  PermissionManager manager{host.permissions(), host.workspace()};
};

TEST_F(PermissionManagerFixture, AGrantSeenWhileRunningNeedsARestartAndAWithdrawalClearsIt) {
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  manager.refresh(false);
  EXPECT_FALSE(manager.hasRequiredPermissions());
  int changes = 0;
  auto token = manager.inputMonitoringStatus.subscribe([&](Status) { ++changes; });
  host.permissions().setListenEventAccess(platform::HIDAccess::granted);
  manager.refresh(true);
  EXPECT_EQ(manager.inputMonitoringStatus.value(), Status::needsRestart);
  EXPECT_TRUE(manager.hasRequiredPermissions());
  EXPECT_TRUE(manager.needsRestart());
  manager.refresh(true);  // unchanged: no notification
  EXPECT_EQ(changes, 2);
  host.permissions().setListenEventAccess(platform::HIDAccess::unknown);
  manager.refresh(true);
  EXPECT_EQ(manager.inputMonitoringStatus.value(), Status::deniedOrNotGranted);
  EXPECT_FALSE(manager.needsRestart());
}

TEST_F(PermissionManagerFixture, ARefusedRequestOpensThePaneAndTheGuide) {
  host.permissions().setProcessTrusted(false);
  host.permissions().setPromptGrants(false);
  guide.keyWindow = Rect{10, 20, 300, 200};
  manager.requestAccessibility();
  ASSERT_FALSE(host.workspace().requests().empty());
  EXPECT_EQ(host.workspace().requests().back().target, PermissionManager::kAccessibilityPaneURL);
  EXPECT_EQ(guide.visible, PermissionKind::accessibility);
  EXPECT_EQ(guide.anchor, guide.keyWindow);
  // Granted later: the next refresh hides the guide of that permission.
  host.permissions().setProcessTrusted(true);
  manager.refresh(true);
  EXPECT_FALSE(guide.visible);
}

TEST_F(PermissionManagerFixture, InputMonitoringAlreadyGrantedIsGrantedWithoutARequest) {
  host.permissions().setListenEventAccess(platform::HIDAccess::denied);
  manager.refresh(false);
  host.permissions().setListenEventAccess(platform::HIDAccess::granted);
  manager.requestInputMonitoring();
  EXPECT_EQ(manager.inputMonitoringStatus.value(), Status::granted);
  EXPECT_TRUE(host.workspace().requests().empty());
  EXPECT_FALSE(guide.visible);
}

TEST_F(PermissionManagerFixture, AnAddressThatCannotBeFormedFallsBackToTheSecurityPane) {
  manager.openPrivacySettings("");
  const auto requests = host.workspace().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, PermissionManager::kSecurityPaneURL);
}

}  // namespace corvane::shell_test
