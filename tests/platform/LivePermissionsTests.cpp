// The two permissions as the live host reads them from the kernel's device nodes: granted only
// where the devices exist and may be used, and what the system lacks named for the instructions.
#ifdef CORVANE_HAS_LIVE
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace corvane::live
#endif  // CORVANE_HAS_LIVE
