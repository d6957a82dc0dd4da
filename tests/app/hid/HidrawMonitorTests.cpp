// The monitor on the live hidraw back-end, fed by a fake sysfs tree and socket pairs.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

// The model before Qt (its `slots` macro).
#include "tests/app/hid/HIDMonitorTestSupport.h"
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/live/HidrawService.h"
#include "platform/live/LiveDispatch.h"
#include "tests/platform/LiveTestApplication.h"

using namespace corvane;
using namespace corvane::hid_test;

namespace hidraw_monitor_tests {

namespace fs = std::filesystem;

void hidrawWrite(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Runs the Qt main queue until the condition holds (a bounded number of waits for events).
template <class Condition>
void hidrawPumpUntil(Condition condition) {
  for (int i = 0; i < 200 && !condition(); ++i) {
    QEventLoop loop;
    QTimer::singleShot(25, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

}  // namespace hidraw_monitor_tests

using namespace hidraw_monitor_tests;

TEST(HIDDeviceMonitorHidraw, ConnectsDecodesAndDisconnectsAKernelMouse) {
  live::liveTestApplication();
  live::LiveDispatch liveDispatch;
  MonitorRig rig;
  sim::TemporaryFolder temp;
  const fs::path sysfs = temp.path() / "sys";
  const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-3";
  hidrawWrite(sysfs / "devices" / usb / "manufacturer", "Generic\n");
  hidrawWrite(sysfs / "devices" / usb / "product", "Optical Mouse\n");
  const fs::path folder = sysfs / "devices" / usb / "1-3:1.0/0003:1D57:AD17.0001";
  hidrawWrite(folder / "uevent", "HID_ID=0003:00001D57:0000AD17\nHID_NAME=Optical Mouse\nHID_PHYS=usb-0000:00:14.0-3/input0\n");
  auto descriptor = sim::SimHidFixtures::mouseDescriptor();
  fs::create_directories(folder);
  std::ofstream(folder / "report_descriptor", std::ios::binary)
      .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
  fs::create_directories(sysfs / "class/hidraw/hidraw0");
  fs::create_symlink(folder, sysfs / "class/hidraw/hidraw0/device");

  int testEnd = -1;
  live::HidrawService::Options options;
  options.sysfsRoot = sysfs;
  options.deviceFolder = temp.path() / "dev";
  options.rescanInterval = 0;
  options.openNode = [&](const fs::path&) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    testEnd = pair[1];
    return pair[0];
  };
  live::HidrawService service(liveDispatch, rig.host.logger("HID"), std::move(options));
  rig.monitor->hidService = &service;
  std::vector<std::string> seen;
  rig.monitor->onDeviceDiscovered = [&](const DeviceIdentity& d) {
    seen.push_back("discovered " + d.transport + " " + d.productName);
  };
  rig.monitor->onButtonEvent = [&](const HIDDeviceMonitor::ButtonEvent& e) {
    seen.push_back("button " + std::to_string(e.button) + (e.isDown ? " down" : " up"));
  };
  Subscription devicesToken = rig.monitor->connectedDevices.subscribe([&](const std::vector<DeviceIdentity>& devices) {
    if (devices.empty() && !seen.empty()) {
      seen.push_back("gone");
      }
  });
  rig.monitor->setInterfaceFeedbackScope({InterfaceFeedbackScope::buttons});
  rig.monitor->startMonitoring();
  hidrawPumpUntil([&] { return seen.size() >= 1; });
  ASSERT_EQ(rig.monitor->connectedDevices.value().size(), 1u);
  const std::string id = rig.monitor->connectedDevices.value()[0].id();
  EXPECT_TRUE(id.starts_with("7511:44311:USB:")) << id;

  // Button 3 down, as the kernel hands the report over.
  const std::vector<uint8_t> report = {0x04, 0, 0, 0, 0, 0, 0};
  ASSERT_GE(testEnd, 0);
  ASSERT_EQ(::write(testEnd, report.data(), report.size()), 7);
  hidrawPumpUntil([&] { return seen.size() >= 2; });

  fs::remove_all(sysfs / "class/hidraw/hidraw0");
  service.rescan();
  hidrawPumpUntil([&] { return seen.size() >= 3; });
  EXPECT_EQ(seen, (std::vector<std::string>{"discovered USB Optical Mouse", "button 3 down", "gone"}));
  rig.monitor->stopMonitoring();
  if (testEnd >= 0) ::close(testEnd);
}

#endif
