// A Bluetooth mouse's battery, end to end on the live host: the mouse behind a hidraw node of a
// fake sysfs tree, its battery from a stand-in Bluetooth daemon on a private bus.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

// The model before Qt (its `slots` macro).
#include "app/dashboard/AppModelDeviceCenterPort.h"
#include "app/hid/HIDDeviceMonitor.h"
#include "app/shell/AppModel.h"
#include "app/shell/StatusItemPresentation.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/TemporaryFolder.h"

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"
#include "tests/platform/FakeBluez.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::shell_test {
namespace {

namespace fs = std::filesystem;

// A mouse that is no Logitech one, paired over Bluetooth: the kernel's uevent carries the bus
// (0005), its ids and, as HID_UNIQ, its Bluetooth address.
void makeBluetoothMouseNode(const fs::path& sysfs) {
  const fs::path folder = sysfs / "devices/virtual/misc/uhid/0005:1D57:AD17.0001";
  fs::create_directories(folder);
  std::ofstream(folder / "uevent") << "HID_ID=0005:00001D57:0000AD17\nHID_NAME=Trail Mouse\nHID_UNIQ=d2:4e:1c:0a:7f:30\n";
  const auto descriptor = sim::SimHidFixtures::mouseDescriptor();
  std::ofstream(folder / "report_descriptor", std::ios::binary)
      .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
  fs::create_directories(sysfs / "class/hidraw/hidraw0");
  fs::create_symlink(folder, sysfs / "class/hidraw/hidraw0/device");
}

// The far ends of the node's socket pairs: the mouse sends nothing.
struct QuietNode {
  ~QuietNode() {
    for (int fd : ends) ::close(fd);
  }
  int open() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    ends.push_back(pair[1]);
    return pair[0];
  }
  std::vector<int> ends;
};

TEST(AppModelBluetoothBattery, TheStatusItemAndDeviceCenterShowTheBatteryTheBluetoothDaemonReportsForTheMouse) {
  live::liveTestApplication();
  live::fake_bluez::PrivateBus bus;
  if (bus.address().empty())
    CORVANE_SKIP_FOR_WANT_OF(live::fake_bluez::PrivateBus::kDaemon,
                             "no private D-Bus daemon for the stand-in Bluetooth daemon: " + bus.error());
  live::fake_bluez::FakeBluez bluez(bus.address());
  ASSERT_TRUE(bluez.connected()) << "the stand-in could not reach the private bus";
  bluez.addAdapter(QStringLiteral("/org/bluez/hci0"), true);
  // BlueZ writes addresses in upper case, the kernel in lower case.
  bluez.addDevice(QStringLiteral("/org/bluez/hci0/dev_D2_4E_1C_0A_7F_30"), QStringLiteral("D2:4E:1C:0A:7F:30"),
                  QStringLiteral("Trail Mouse"), QStringLiteral("usb:v1D57pAD17d0001"), 64);
  // Another mouse of the same model with its own battery: only the address tells them apart.
  bluez.addDevice(QStringLiteral("/org/bluez/hci0/dev_D2_4E_1C_0A_7F_31"), QStringLiteral("D2:4E:1C:0A:7F:31"),
                  QStringLiteral("Trail Mouse"), QStringLiteral("usb:v1D57pAD17d0001"), 12);
  ASSERT_TRUE(bluez.start()) << "the stand-in could not take the daemon's name";

  sim::TemporaryFolder temp;
  makeBluetoothMouseNode(temp.path() / "sys");
  QuietNode node;
  {
    live::LiveHost::Options options;
    options.paths = live::temporaryLivePaths(temp);
    options.hidraw.sysfsRoot = temp.path() / "sys";
    options.hidraw.deviceFolder = temp.path() / "dev";
    options.hidraw.rescanInterval = 0;
    options.hidraw.openNode = [&node](const fs::path&) { return node.open(); };
    options.bluetoothBus = bus.address();
    live::LiveHost host(std::move(options));
    AppModel model(host, AppModel::Options{});

    ASSERT_TRUE(live::runMainQueueUntil([&] { return !model.hidMonitor().connectedDevices.value().empty(); }, 10))
        << "the mouse was never connected";
    const DeviceIdentity mouse = model.hidMonitor().connectedDevices.value().front();
    const bool shown = live::runMainQueueUntil([&] { return model.batteryState(mouse.id()).isAvailable(); }, 10);
    ASSERT_TRUE(shown) << "the mouse's battery never showed";
    EXPECT_EQ(model.batteryState(mouse.id()), DeviceBatteryState::available(64, false));
    EXPECT_EQ(StatusItemPresentation::glyph(StatusItemPresentation::selectedBatteryState(model)),
              (StatusItemPresentation::Glyph{StatusItemPresentation::Glyph::Inside::level, 64, 1}));
    AppModelDeviceCenterPort deviceCenter(model, host.clock());
    EXPECT_EQ(deviceCenter.batteryState(mouse.id()), DeviceBatteryState::available(64, false));
    EXPECT_EQ(bluez.calls(), std::vector<std::string>{"org.freedesktop.DBus.ObjectManager.GetManagedObjects"})
        << "the program asked the Bluetooth daemon for more than its objects";
  }
}

}  // namespace
}  // namespace corvane::shell_test

#endif  // CORVANE_HAS_LIVE
