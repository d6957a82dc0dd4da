// The device center's decisions over a fake port: selection, inline rename, forgetting a device
// and the details texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/dashboard/DeviceCenterModel.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

using dashboard_test::FakeDeviceCenterPort;
using dashboard_test::device;

class DeviceCenterModelTest : public ::testing::Test {
 protected:
  DeviceCenterModelTest() {
    port.stored = {mouse, offline};
    port.connected = {mouse};
  }
  titles_test::ResourceLocalization english;
  DeviceIdentity mouse = device(0xB034, "Precision Mouse");
  DeviceIdentity offline = device(0xB023, "Travel Mouse", "Bluetooth");
  FakeDeviceCenterPort port;
};

TEST_F(DeviceCenterModelTest, InitialSelectionAndFollowingTheMainWindow) {
  // Nothing shown in the main window: the first connected device, then the first stored one.
  EXPECT_EQ(DeviceCenterModel(port).selectedDeviceID(), mouse.id());
  port.connected.clear();
  EXPECT_EQ(DeviceCenterModel(port).selectedDeviceID(), mouse.id());
  port.stored.clear();
  EXPECT_EQ(DeviceCenterModel(port).selectedDeviceID(), std::nullopt);

  port.stored = {mouse, offline};
  port.connected = {mouse};
  port.shown = mouse.id();
  DeviceCenterModel center(port);
  center.select(offline.id());
  EXPECT_EQ(center.selectedDevice()->productName, "Travel Mouse");
  // Showing the content again opens on the main window's device.
  center.contentShown();
  EXPECT_EQ(center.selectedDeviceID(), mouse.id());
  // Connected devices first, offline ones after.
  const auto listed = center.listedDevices();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].id(), mouse.id());
  EXPECT_EQ(center.contentHeight(), 349);
}

TEST_F(DeviceCenterModelTest, ASelectionThatLeavesTheListMovesOn) {
  DeviceCenterModel center(port);
  center.select(offline.id());
  port.stored = {mouse};
  center.refresh();
  EXPECT_EQ(center.selectedDeviceID(), mouse.id());
  // Forgetting the last device leaves nothing selected and the smallest panel.
  port.stored.clear();
  port.connected.clear();
  center.refresh();
  EXPECT_EQ(center.selectedDeviceID(), std::nullopt);
  EXPECT_EQ(center.contentHeight(), 220);
}

TEST_F(DeviceCenterModelTest, RenameCommitsTrimmedAndOnlyWhenChanged) {
  DeviceCenterModel center(port);
  center.startRename(mouse, DeviceNamePlace::list);
  EXPECT_EQ(center.draft(), "Precision Mouse");
  const auto session = center.renameSession()->id;
  center.setDraft("  Desk Mouse \n");
  center.endRename(session, true);
  EXPECT_FALSE(center.renameSession());
  EXPECT_EQ(port.calls, (std::vector<std::string>{"rename " + mouse.id() + " 'Desk Mouse'"}));
  // The stale end of the finished session does nothing.
  center.endRename(session, true);
  EXPECT_EQ(port.calls.size(), 1u);

  // Unchanged name: nothing written; Escape: nothing written.
  center.startRename(port.stored[0], DeviceNamePlace::details);
  EXPECT_EQ(center.draft(), "Desk Mouse");
  center.endRename(center.renameSession()->id, true);
  center.startRename(port.stored[0], DeviceNamePlace::details);
  center.setDraft("Other");
  center.endRename(center.renameSession()->id, false);
  EXPECT_EQ(port.calls.size(), 1u);

  // A cleared field removes the custom name.
  center.startRename(port.stored[0], DeviceNamePlace::list);
  center.setDraft("   ");
  center.endRename(center.renameSession()->id, true);
  EXPECT_EQ(port.calls.back(), "rename " + mouse.id() + " ''");
}

TEST_F(DeviceCenterModelTest, OneRenameAtATime) {
  DeviceCenterModel center(port);
  center.startRename(mouse, DeviceNamePlace::list);
  const auto first = *center.renameSession();
  center.setDraft("Desk");
  // The same field again keeps the session.
  center.startRename(mouse, DeviceNamePlace::list);
  EXPECT_EQ(center.renameSession(), first);
  // The other place ends the list rename with its commit and opens a details field.
  center.startRename(mouse, DeviceNamePlace::details);
  EXPECT_EQ(port.calls, (std::vector<std::string>{"rename " + mouse.id() + " 'Desk'"}));
  EXPECT_TRUE(center.isRenaming(mouse.id(), DeviceNamePlace::details));
  EXPECT_FALSE(center.isRenaming(mouse.id(), DeviceNamePlace::list));
  EXPECT_EQ(center.draft(), "Desk");
  // Selecting another device commits; so does the content leaving the screen.
  center.setDraft("Desk 2");
  center.select(offline.id());
  EXPECT_EQ(port.calls.back(), "rename " + mouse.id() + " 'Desk 2'");
  center.startRename(offline, DeviceNamePlace::list);
  center.setDraft("Travel");
  center.contentRemoved();
  EXPECT_EQ(port.calls.back(), "rename " + offline.id() + " 'Travel'");
  EXPECT_FALSE(center.renameSession());
}

// A connected device the configuration does not hold yet is stored with the new name rather
// than losing the rename.
TEST_F(DeviceCenterModelTest, RenamingAListedButUnstoredDeviceStoresIt) {
  const DeviceIdentity fresh = device(0xC52B, "Receiver Mouse", "USB");
  port.connected.push_back(fresh);
  DeviceCenterModel center(port);
  center.startRename(fresh, DeviceNamePlace::list);
  EXPECT_EQ(center.draft(), "Receiver Mouse");
  center.setDraft("Couch Mouse");
  center.endRename(center.renameSession()->id, true);
  EXPECT_EQ(port.calls, (std::vector<std::string>{"remember " + fresh.id(), "rename " + fresh.id() + " 'Couch Mouse'"}));
  EXPECT_EQ(port.stored.back().displayName(), "Couch Mouse");
  // An unchanged name stores nothing.
  port.connected.push_back(device(0xC52C, "Second"));
  center.startRename(port.connected.back(), DeviceNamePlace::details);
  center.endRename(center.renameSession()->id, true);
  EXPECT_EQ(port.calls.size(), 2u);
}

TEST_F(DeviceCenterModelTest, ForgettingOnlyDisconnectedDevices) {
  offline.customName = "My Travel";
  port.stored = {mouse, offline};
  DeviceCenterModel center(port);
  EXPECT_FALSE(center.canRemove(mouse.id()));
  center.requestRemoval(mouse);
  EXPECT_FALSE(center.removalAlert());
  center.select(offline.id());
  center.requestRemoval(offline);
  const auto alert = center.removalAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "Forget this device?");
  EXPECT_TRUE(alert->message.starts_with("My Travel and its settings"));
  EXPECT_TRUE(alert->confirmEnabled);
  center.cancelRemoval();
  EXPECT_TRUE(port.calls.empty());
  center.requestRemoval(offline);
  // It connected while the alert was up: confirming does nothing.
  port.connected.push_back(offline);
  center.confirmRemoval();
  EXPECT_TRUE(port.calls.empty());
  port.connected = {mouse};
  center.requestRemoval(offline);
  center.confirmRemoval();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"forget " + offline.id()}));
  EXPECT_EQ(center.selectedDeviceID(), mouse.id());
  EXPECT_FALSE(center.removalAlert());
}

TEST_F(DeviceCenterModelTest, MappingStatusTable) {
  using Engine = DeviceCenterPort::EngineState;
  struct Case {
    bool enabled;
    Engine engine;
    bool conflict;
    const char* text;
    DeviceCenterTextColor color;
  };
  const Case cases[] = {
      {true, Engine::running, false, "Active", DeviceCenterTextColor::green},
      {false, Engine::running, false, "Paused", DeviceCenterTextColor::orange},
      {true, Engine::running, true, "Running with conflicts", DeviceCenterTextColor::orange},
      {true, Engine::stopped, false, "Waiting", DeviceCenterTextColor::orange},
      {true, Engine::permissionRequired, false, "Waiting", DeviceCenterTextColor::orange},
      {true, Engine::failed, true, "Waiting", DeviceCenterTextColor::orange},
  };
  DeviceCenterModel center(port);
  for (const auto& c : cases) {
    port.enabled = c.enabled;
    port.engine = c.engine;
    port.conflicts = c.conflict ? std::vector<std::string>{"Other Driver"} : std::vector<std::string>{};
    EXPECT_EQ(center.mappingStatus(), (DeviceCenterModel::StatusText{c.text, c.color})) << c.text;
  }
}

TEST_F(DeviceCenterModelTest, DetailTexts) {
  DeviceCenterModel center(port);
  EXPECT_EQ(center.lastConnectedText(mouse), "\u2014");
  mouse.lastConnectedAt = *Date::parseIso8601("2026-03-07T11:30:00Z");
  EXPECT_TRUE(center.lastConnectedText(mouse).starts_with("Today")) << center.lastConnectedText(mouse);
  mouse.lastConnectedAt = *Date::parseIso8601("2026-03-06T11:30:00Z");
  EXPECT_TRUE(center.lastConnectedText(mouse).starts_with("Yesterday")) << center.lastConnectedText(mouse);
  mouse.lastConnectedAt = *Date::parseIso8601("2026-02-01T11:30:00Z");
  EXPECT_TRUE(center.lastConnectedText(mouse).starts_with("Feb 1, 2026")) << center.lastConnectedText(mouse);
  EXPECT_EQ(center.buttonsText(mouse), "5 buttons");
  EXPECT_EQ(center.connectionText(mouse.id()), "Connected");
  EXPECT_EQ(center.connectionText(offline.id()), "Disconnected");

  EXPECT_EQ(center.lastButton(mouse), (DeviceCenterModel::StatusText{"\u2014", DeviceCenterTextColor::secondaryLabel}));
  port.lastButton = DeviceCenterButtonEvent{offline.id(), 4, true};
  EXPECT_EQ(center.lastButton(mouse).text, "\u2014");
  port.lastButton = DeviceCenterButtonEvent{mouse.id(), 4, true};
  EXPECT_TRUE(center.lastButton(mouse).text.ends_with(" \u2193")) << center.lastButton(mouse).text;
  port.lastButton->isDown = false;
  EXPECT_TRUE(center.lastButton(mouse).text.ends_with(" \u2191"));
  center.quitConflictingDrivers();
  EXPECT_EQ(port.calls, (std::vector<std::string>{"quit drivers"}));
}

}  // namespace
}  // namespace corvane
