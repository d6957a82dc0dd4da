// The two permissions as the live host reads them from the kernel's device nodes: granted only
// where the devices exist and may be used, and what the system lacks named for the instructions.
#ifdef CORVANE_HAS_LIVE
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/PermissionGrantRoute.h"
#include "platform/live/EvdevNodes.h"
#include "platform/live/LiveHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

TEST(LivePermissionsTest, NoInputDevicesFolderIsNoInputMonitoringAndSaysWhy) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  const auto dev = temp.path() / "dev";
  std::filesystem::create_directories(dev);
  LiveHost::Options options;
  options.paths = temporaryLivePaths(temp);
  options.executable = temp.path() / "corvane";
  options.hidraw.sysfsRoot = temp.path() / "sys";
  options.hidraw.deviceFolder = dev;
  options.hidraw.rescanInterval = 0;
  options.input = LiveInput::Options{std::shared_ptr<EvdevNodes>(systemEvdevNodes(dev / "uinput")),
                                     temp.path() / "sys", dev};
  LiveHost host(options);
  ASSERT_NE(host.eventSystem().liveInput(), nullptr);
  auto& permissions = host.permissions();
  const auto* guide = platform::grantGuideOf(permissions);
  ASSERT_NE(guide, nullptr);
  // A machine (or container) without /dev/input and /dev/uinput: neither permission, and why.
  EXPECT_EQ(permissions.checkListenEventAccess(), platform::HIDAccess::denied);
  EXPECT_FALSE(permissions.requestListenEventAccess());
  EXPECT_FALSE(permissions.isProcessTrusted());
  EXPECT_EQ(guide->missingInputDeviceFolder(), (dev / "input").string());
  EXPECT_EQ(guide->missingUinputNode(), (dev / "uinput").string());
  // The folder appears (devices may come later, each asked when it is opened): granted.
  std::filesystem::create_directories(dev / "input");
  EXPECT_EQ(permissions.checkListenEventAccess(), platform::HIDAccess::granted);
  EXPECT_EQ(guide->missingInputDeviceFolder(), std::nullopt);
}

TEST(LivePermissionsTest, ANodeWhoseRightsAreNotSetYetLeavesInputMonitoring) {
  sim::TemporaryFolder temp;
  const auto input = temp.path() / "input";
  std::filesystem::create_directories(input);
  auto nodes = systemEvdevNodes(temp.path() / "uinput");
  // A device the user may read, then nodes made after it that no one may read yet (the device
  // manager has not applied its rules to them: a mouse just plugged, the program's own mirrors;
  // nodes the process cannot read even as root stand for them). The folder may list any of
  // them first: the newest, where it lists the newest first.
  { std::ofstream(input / "event3") << ""; }
  for (int number : {4, 5, 6, 7, 8, 9, 10, 11, 12})
    std::filesystem::create_symlink(temp.path() / "not-yet", input / ("event" + std::to_string(number)));
  EXPECT_TRUE(nodes->mayReadInputDevices(input));
  // Once no node may be read (the session switched away), the permission is gone.
  std::filesystem::remove(input / "event3");
  EXPECT_FALSE(nodes->mayReadInputDevices(input));
}

}  // namespace
}  // namespace corvane::live
#endif  // CORVANE_HAS_LIVE
