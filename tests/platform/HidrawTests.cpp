// The hidraw back-end against a fake sysfs tree, with a socket pair standing in for the device
// node: ids, transport and descriptor from sysfs, reports both ways through the reader thread
// and the main queue, devices noticed coming and going. Waits end on events, or fail the test at
// the wait limit.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <span>

#include "platform/live/HidrawService.h"
#include "platform/live/LiveHost.h"
#include "platform/live/MainQueueTurning.h"
#include "platform/live/LiveDispatch.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

namespace fs = std::filesystem;
using platform::HidReportType;
using platform::HidResult;

QCoreApplication& hidrawTestApplication() { return liveTestApplication(); }

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct HidrawTest : ::testing::Test {
  int application = (hidrawTestApplication(), 0);  // before the dispatch
  sim::TemporaryFolder temp;
  fs::path sysfs = temp.path() / "sys";
  sim::RecordingLog log;
  // Device ends of socket pairs by node name; the test keeps the other ends.
  std::map<std::string, int> deviceEnds;
  std::map<std::string, int> testEnds;

  ~HidrawTest() override {
    for (auto& [n, fd] : testEnds) ::close(fd);
  }

  // A node whose HID device folder is `device` (relative to <sysfs>/devices).
  void addNode(const std::string& node, const std::string& device, const std::string& uevent,
               const std::vector<uint8_t>& descriptor) {
    const fs::path folder = sysfs / "devices" / device;
    writeFile(folder / "uevent", uevent);
    writeBytes(folder / "report_descriptor", descriptor);
    fs::create_directories(sysfs / "class" / "hidraw" / node);
    fs::create_symlink(folder, sysfs / "class" / "hidraw" / node / "device");
  }

  void addUsbReceiver() {
    const std::string usb = "pci0000:00/0000:00:14.0/usb1/1-2";
    writeFile(sysfs / "devices" / usb / "idVendor", "046d\n");
    writeFile(sysfs / "devices" / usb / "manufacturer", "Logitech\n");
    writeFile(sysfs / "devices" / usb / "product", "USB Receiver\n");
    addNode("hidraw0", usb + "/1-2:1.2/0003:046D:C52B.0003",
            "DRIVER=logitech-djreceiver\nHID_ID=0003:0000046D:0000C52B\nHID_NAME=Logitech USB Receiver\n"
            "HID_PHYS=usb-0000:00:14.0-2/input2\nHID_UNIQ=\nMODALIAS=hid:b0003g0000v0000046Dp0000C52B\n",
            sim::SimHidFixtures::hidppDescriptor());
    addNode("hidraw1", usb + "/1-2:1.1/0003:046D:C52B.0002",
            "HID_ID=0003:0000046D:0000C52B\nHID_NAME=Logitech USB Receiver\nHID_PHYS=usb-0000:00:14.0-2/input1\n",
            sim::SimHidFixtures::mouseDescriptor());
  }

  std::unique_ptr<HidrawService> makeService() {
    HidrawService::Options options;
    options.sysfsRoot = sysfs;
    options.deviceFolder = temp.path() / "dev";
    options.rescanInterval = 0;
    options.openNode = [this](const fs::path& node) {
      const std::string name = node.filename().string();
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
      testEnds[name] = pair[1];
      return pair[0];
    };
    return std::make_unique<HidrawService>(dispatch, platform::Logger(log, "test", "HID"), std::move(options));
  }

  LiveDispatch dispatch;
};

TEST_F(HidrawTest, ReadsIdsTransportAndDescriptorFromSysfs) {
  addUsbReceiver();
  addNode("hidraw4", "virtual/misc/uhid/0005:046D:B034.0004",
          "HID_ID=0005:0000046D:0000B034\nHID_NAME=Wireless Mouse BT\nHID_PHYS=00:1a:7d:da:71:13\n"
          "HID_UNIQ=d2:4e:1c:0a:7f:30\n",
          sim::SimHidFixtures::batteryMouseDescriptor());
  addNode("hidraw5", "platform/i2c/0018:06CB:7E7E.0005", "HID_ID=0018:000006CB:00007E7E\nHID_NAME=SYNA Touchpad\n",
          {0x06, 0x00});  // a descriptor cut short
  addNode("hidraw6", "virtual/0019:0000:0000.0006", "HID_ID=0019:zz:0000\n", {});
  fs::create_directories(sysfs / "class" / "hidraw" / "hidraw9");  // no device folder

  struct Case {
    std::string node;
    std::optional<int64_t> vendor, product;
    std::optional<std::string> transport, productName, manufacturer, serial;
    int64_t maxOutput;
  };
  const std::vector<Case> cases = {
      {"hidraw0", 0x046D, 0xC52B, "USB", "USB Receiver", "Logitech", std::nullopt, 20},
      {"hidraw1", 0x046D, 0xC52B, "USB", "USB Receiver", "Logitech", std::nullopt, 0},
      {"hidraw4", 0x046D, 0xB034, "Bluetooth", "Wireless Mouse BT", std::nullopt, "d2:4e:1c:0a:7f:30", 20},
      {"hidraw5", 0x06CB, 0x7E7E, "I2C", "SYNA Touchpad", std::nullopt, std::nullopt, -1},
      {"hidraw6", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto info = HidrawService::readNode(sysfs, c.node);
    ASSERT_TRUE(info) << c.node;
    auto device = std::make_shared<HidrawDevice>(std::weak_ptr<HidrawService*>(), dispatch.mainQueue(), 1, *info,
                                                 "/nonexistent", [](const fs::path&) { return -1; });
    EXPECT_EQ(device->integerProperty("VendorID"), c.vendor) << c.node;
    EXPECT_EQ(device->integerProperty("ProductID"), c.product) << c.node;
    EXPECT_EQ(device->textProperty("Transport"), c.transport) << c.node;
    EXPECT_EQ(device->textProperty("Product"), c.productName) << c.node;
    EXPECT_EQ(device->textProperty("Manufacturer"), c.manufacturer) << c.node;
    EXPECT_EQ(device->textProperty("SerialNumber"), c.serial) << c.node;
    EXPECT_EQ(device->integerProperty("MaxOutputReportSize").value_or(-1), c.maxOutput) << c.node;
  }
  // All interfaces of one USB device share a location; another device has its own.
  auto r0 = HidrawService::readNode(sysfs, "hidraw0");
  auto r1 = HidrawService::readNode(sysfs, "hidraw1");
  auto bt = HidrawService::readNode(sysfs, "hidraw4");
  EXPECT_EQ(r0->properties.at("LocationID"), r1->properties.at("LocationID"));
  EXPECT_NE(r0->properties.at("LocationID"), bt->properties.at("LocationID"));
  EXPECT_EQ(std::get<std::vector<uint8_t>>(r0->properties.at("ReportDescriptor")), sim::SimHidFixtures::hidppDescriptor());
  EXPECT_FALSE(HidrawService::readNode(sysfs, "hidraw9"));

  auto service = makeService();
  EXPECT_EQ(service->attachedDevices().size(), 5u);
  EXPECT_TRUE(log.contains("hidraw5 has an unreadable report descriptor: truncated item at offset 0"));
}

TEST_F(HidrawTest, ExchangesReportsOverTheNodeAndNoticesRemoval) {
  addUsbReceiver();
  auto service = makeService();
  auto manager = service->makeManager();
  manager->setDeviceMatching({{{"PrimaryUsagePage", 0xFF00}}});
  std::shared_ptr<platform::HidDevice> hidpp;
  std::vector<std::string> events;
  std::vector<std::vector<uint8_t>> reports;
  Subscription token;
  manager->setDeviceMatchingCallback([&](std::shared_ptr<platform::HidDevice> d) {
    events.push_back("matched");
    hidpp = d;
    token = d->registerInputReportCallback([&](const platform::HidInputReport& r) {
      EXPECT_TRUE(dispatch.isMainThread());
      reports.push_back(r.bytes);
      if (reports.size() == 2) QCoreApplication::quit();
    });
    // The device's side: two reports arrive on the node.
    const std::vector<uint8_t> first = {0x10, 0xFF, 0x81, 0x02, 0x00, 0x01, 0x00};
    const std::vector<uint8_t> second = {0x11, 0x01, 0x04, 0x00, 0x00, 0xC3};
    EXPECT_EQ(::write(testEnds.at("hidraw0"), first.data(), first.size()), 7);
    EXPECT_EQ(::write(testEnds.at("hidraw0"), second.data(), second.size()), 6);
  });
  manager->setDeviceRemovalCallback([&](std::shared_ptr<platform::HidDevice>) {
    events.push_back("removed");
    QCoreApplication::quit();
  });
  ASSERT_EQ(manager->open(), HidResult::success);
  ASSERT_TRUE(execWithinWaitLimit()) << "the device was not matched or its two reports did not arrive: "
                                     << ::testing::PrintToString(events) << ", " << reports.size() << " reports";
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (std::vector<uint8_t>{0x11, 0x01, 0x04, 0x00, 0x00, 0xC3}));

  // The program's output report reaches the node whole, report id first.
  const std::vector<uint8_t> request = {0x10, 0xFF, 0x83, 0xB5, 0x20, 0x00, 0x00};
  ASSERT_EQ(hidpp->setReport(HidReportType::output, 0x10, request), HidResult::success);
  std::vector<uint8_t> received(64);
  pollfd node{.fd = testEnds.at("hidraw0"), .events = POLLIN, .revents = 0};
  ASSERT_EQ(::poll(&node, 1, static_cast<int>(std::chrono::milliseconds(test_support::kWaitLimit).count())), 1)
      << "the output report never reached the node";
  const ssize_t n = ::read(testEnds.at("hidraw0"), received.data(), received.size());
  ASSERT_EQ(n, 7);
  received.resize(7);
  EXPECT_EQ(received, request);

  // The node goes away: the next scan removes the device and the manager says so.
  fs::remove_all(sysfs / "class" / "hidraw" / "hidraw0");
  service->rescan();
  ASSERT_TRUE(execWithinWaitLimit()) << "the manager never reported the removal";
  EXPECT_EQ(events, (std::vector<std::string>{"matched", "removed"}));
  EXPECT_EQ(hidpp->setReport(HidReportType::output, 0x10, request), HidResult::noDevice);
  EXPECT_TRUE(log.contains("HID device removed node=hidraw0"));
}

TEST_F(HidrawTest, ANodeNameTakenByAnotherDeviceIsARemovalAndAnArrival) {
  addUsbReceiver();
  auto service = makeService();
  auto before = service->attachedDevices();
  std::vector<std::string> changes;
  auto token = service->observeDevices([&](const std::shared_ptr<platform::HidDeviceBase>& d, bool added) {
    changes.push_back((added ? "+" : "-") + *d->textProperty("Product"));
  });
  service->rescan();
  EXPECT_TRUE(changes.empty());
  fs::remove_all(sysfs / "class" / "hidraw" / "hidraw1");
  addNode("hidraw1", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/0003:04D9:0169.0007",
          "HID_ID=0003:000004D9:00000169\nHID_NAME=USB Keyboard\n", sim::SimHidFixtures::keyboardDescriptor());
  service->rescan();
  EXPECT_EQ(changes, (std::vector<std::string>{"-USB Receiver", "+USB Keyboard"}));
  EXPECT_EQ(service->attachedDevices().size(), 2u);
  EXPECT_FALSE(before[1]->isAttached());
}

TEST_F(HidrawTest, OpenFailuresAndAnEmptyMachine) {
  auto empty = makeService();
  EXPECT_TRUE(empty->attachedDevices().empty());
  empty->rescan();
  EXPECT_EQ(log.records().size(), 1u);  // said once
  EXPECT_TRUE(log.contains("No HID devices found under"));

  addUsbReceiver();
  struct Case {
    int error;
    HidResult result;
  };
  for (const auto& c : std::vector<Case>{{EACCES, HidResult::notPermitted}, {ENOENT, HidResult::noDevice}, {EBUSY, HidResult::exclusiveAccess}}) {
    HidrawService::Options options;
    options.sysfsRoot = sysfs;
    options.rescanInterval = 0;
    options.openNode = [error = c.error](const fs::path&) {
      errno = error;
      return -1;
    };
    HidrawService service(dispatch, platform::Logger(log, "test", "HID"), options);
    ASSERT_FALSE(service.attachedDevices().empty());
    EXPECT_EQ(service.attachedDevices().front()->open(), c.result);
  }
}

// A node the user may not open (root-only, as on a stock system) leaves its device listed but
// turns the access to denied, and the log names the node once; once the node opens, or goes
// away, access is granted again. The log names devices by ids, never by product name or serial.
TEST_F(HidrawTest, ANodeTheUserMayNotOpenDeniesAccessAndIsLoggedOnce) {
  addUsbReceiver();
  addNode("hidraw4", "virtual/misc/uhid/0005:046D:B034.0004",
          "HID_ID=0005:0000046D:0000B034\nHID_NAME=Alice Example's Mouse\nHID_UNIQ=d2:4e:1c:0a:7f:30\n",
          sim::SimHidFixtures::batteryMouseDescriptor());
  addNode("hidraw7", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/0003:04D9:0169.0007",
          "HID_ID=0003:000004D9:00000169\nHID_NAME=Bob Example's Keyboard\n", sim::SimHidFixtures::keyboardDescriptor());
  bool rootOnly = true;
  HidrawService::Options options;
  options.sysfsRoot = sysfs;
  options.deviceFolder = temp.path() / "dev";
  options.rescanInterval = 0;
  options.openNode = [&](const fs::path& node) {
    if ((rootOnly && node.filename() == "hidraw4") || node.filename() == "hidraw7") {
      errno = EACCES;
      return -1;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    testEnds[node.filename().string() + "#" + std::to_string(pair[1])] = pair[1];
    return pair[0];
  };
  HidrawService service(dispatch, platform::Logger(log, "test", "HID"), std::move(options));
  EXPECT_EQ(service.checkInputMonitoringAccess(), platform::HidAccess::granted);  // nothing refused yet
  auto manager = service.makeManager();
  manager->setDeviceMatching({});
  std::vector<std::string> matched;
  manager->setDeviceMatchingCallback([&](std::shared_ptr<platform::HidDevice> d) {
    matched.push_back(d->textProperty("Product").value_or("?"));
  });
  const auto denied = [&] { return service.checkInputMonitoringAccess() == platform::HidAccess::denied; };
  const std::string refusal = "node=" + (temp.path() / "dev" / "hidraw4").string() + " cannot be opened: permission denied";
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(manager->open(), HidResult::success);
    ASSERT_TRUE(runMainQueueUntil([&] { return denied() && matched.size() == 4u * (round + 1); }, 5))
        << "round " << round;
    EXPECT_FALSE(service.requestInputMonitoringAccess());
    manager->close();
  }
  EXPECT_EQ(std::count(matched.begin(), matched.end(), "Alice Example's Mouse"), 2) << "the device stays listed";
  size_t refusals = 0;
  size_t keyboardRefusals = 0;
  for (const auto& r : log.records()) {
    if (r.message.find(refusal) != std::string::npos) ++refusals;
    if (r.message.find("hidraw7 cannot be opened") != std::string::npos) ++keyboardRefusals;
    EXPECT_EQ(r.message.find("Bob"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("Alice"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("Receiver"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("d2:4e:1c"), std::string::npos) << r.message;
  }
  EXPECT_EQ(refusals, 1u) << "the refused node is named once";
  EXPECT_EQ(keyboardRefusals, 1u);
  EXPECT_TRUE(log.contains("HID device added node=hidraw4 ids=046D:B034 transport=Bluetooth"));

  // The user was given access to the mouse (the udev rule): the next open succeeds and access
  // is granted, though the keyboard's node still refuses.
  rootOnly = false;
  ASSERT_EQ(manager->open(), HidResult::success);
  EXPECT_TRUE(runMainQueueUntil([&] { return !denied(); }, 5));
  manager->close();

  // Refused again, then the node goes away: nothing left that refuses.
  rootOnly = true;
  ASSERT_EQ(manager->open(), HidResult::success);
  ASSERT_TRUE(runMainQueueUntil(denied, 5));
  manager->close();
  fs::remove_all(sysfs / "class" / "hidraw" / "hidraw4");
  service.rescan();
  EXPECT_EQ(service.checkInputMonitoringAccess(), platform::HidAccess::granted);
}

// A device's side of feature reports, as the fake node answers them: every request as asked
// (report number first, the report's size), then the answer, an error, or nothing until the
// test lets the device answer. Shared with the threads that ask, which may outlive a wait.
struct FakeFeatureNode {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::vector<uint8_t>> requests;
  int returned = 0;
  std::vector<uint8_t> answer;
  int error = 0;       // answered as a failure with this errno
  bool holds = false;  // not answered until released

  static HidrawDevice::FeatureReportReader reader(const std::shared_ptr<FakeFeatureNode>& node) {
    return [node](int fd, std::span<uint8_t> buffer) -> ssize_t {
      std::unique_lock guard(node->lock);
      node->requests.emplace_back(buffer.begin(), buffer.end());
      node->changed.wait(guard, [&] { return !node->holds; });
      ++node->returned;
      node->changed.notify_all();
      if (fd < 0 || node->error) {
        errno = fd < 0 ? EBADF : node->error;
        return -1;
      }
      const size_t n = std::min(buffer.size(), node->answer.size());
      std::copy_n(node->answer.begin(), n, buffer.begin());
      return static_cast<ssize_t>(n);
    };
  }
  void set(std::vector<uint8_t> bytes, int failure = 0) {
    std::scoped_lock guard(lock);
    answer = std::move(bytes);
    error = failure;
  }
  size_t asked() {
    std::scoped_lock guard(lock);
    return requests.size();
  }
  std::vector<std::vector<uint8_t>> asks() {
    std::scoped_lock guard(lock);
    return requests;
  }
  void release() {
    std::scoped_lock guard(lock);
    holds = false;
    changed.notify_all();
  }
};

// A feature element's value is asked of the node (HIDIOCGFEATURE's form: the report number
// first, the report's size) at each read; an answer of another report, an error or a cut-short
// field is no value. A device without report numbers answers after the 0 that stood for one.
TEST_F(HidrawTest, AFeatureElementIsAskedOfTheNode) {
  addNode("hidraw3", "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/0003:1D57:AD20.0008",
          "HID_ID=0003:00001D57:0000AD20\nHID_NAME=Rechargeable Mouse\n", sim::SimHidFixtures::featureBatteryMouseDescriptor());
  auto node = std::make_shared<FakeFeatureNode>();
  HidrawService::Options options;
  options.sysfsRoot = sysfs;
  options.deviceFolder = temp.path() / "dev";
  options.rescanInterval = 0;
  options.openNode = [this](const fs::path& path) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    testEnds[path.filename().string()] = pair[1];
    return pair[0];
  };
  options.readFeatureReport = FakeFeatureNode::reader(node);
  options.featureReportWait = test_support::kWaitLimitSeconds;  // answers are never late here
  HidrawService service(dispatch, platform::Logger(log, "test", "HID"), std::move(options));
  ASSERT_EQ(service.attachedDevices().size(), 1u);
  auto device = service.attachedDevices().front();
  const auto strength = device->matchingElements({{"UsagePage", 6}, {"Usage", 0x20}});
  const auto charging = device->matchingElements({{"UsagePage", 0x85}, {"Usage", 0x44}});
  ASSERT_EQ(strength.size(), 1u);
  ASSERT_EQ(charging.size(), 1u);
  ASSERT_EQ(device->open(), HidResult::success);
  auto value = [&](const platform::HidElement& e) -> std::optional<int64_t> {
    const auto v = device->getValue(e);
    return v ? std::optional(v->integerValue) : std::nullopt;
  };
  node->set({0x05, 57, 0x01});
  EXPECT_EQ(value(strength[0]), 57);
  EXPECT_EQ(value(charging[0]), 1);
  EXPECT_EQ(node->asks(), (std::vector<std::vector<uint8_t>>{{0x05, 0, 0}, {0x05, 0, 0}}));
  node->set({0x05, 56});
  EXPECT_EQ(value(strength[0]), 56);
  EXPECT_EQ(value(charging[0]), std::nullopt) << "a field the answer cut short";
  node->set({0x01, 57, 0x01});
  EXPECT_EQ(value(strength[0]), std::nullopt) << "another report's answer";
  node->set({}, EIO);
  EXPECT_EQ(value(strength[0]), std::nullopt) << "a failed request";
  EXPECT_EQ(node->asked(), 6u);
  device->close();
  EXPECT_EQ(value(strength[0]), std::nullopt) << "closed";
  EXPECT_EQ(node->asked(), 6u);

  // Without report numbers: a battery level alone in an unnumbered feature report.
  const std::vector<uint8_t> unnumbered = {0x05, 0x06, 0x09, 0x20, 0xA1, 0x01, 0x09, 0x20, 0x15, 0x00,
                                           0x25, 0x64, 0x75, 0x08, 0x95, 0x01, 0xB1, 0x02, 0xC0};
  HidrawNodeInfo info{"hidraw8", temp.path(), {{platform::HidKey::reportDescriptor, unnumbered}}};
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  testEnds["hidraw8"] = pair[1];
  auto plain = std::make_shared<HidrawDevice>(std::weak_ptr<HidrawService*>(), dispatch.mainQueue(), 2, info,
                                              "/nonexistent", [&](const fs::path&) { return pair[0]; },
                                              FakeFeatureNode::reader(node), test_support::kWaitLimitSeconds);
  ASSERT_EQ(plain->open(), HidResult::success);
  node->set({0x00, 42});
  const auto level = plain->getValue(plain->matchingElements({{"Usage", 0x20}, {"Type", 257}}).at(0));
  ASSERT_TRUE(level);
  EXPECT_EQ(level->integerValue, 42);
  EXPECT_EQ(node->asks().back(), (std::vector<uint8_t>{0x00, 0x00}));
}

// A device that never answers a feature request holds up the read only for its bound, and is not
// asked again while the last request is still waiting in the kernel; once that ends it is asked
// again.
TEST_F(HidrawTest, AFeatureRequestTheDeviceNeverAnswersEndsAtItsBound) {
  auto node = std::make_shared<FakeFeatureNode>();
  node->holds = true;
  HidrawNodeInfo info{"hidraw3", temp.path(),
                      {{platform::HidKey::reportDescriptor, sim::SimHidFixtures::featureBatteryMouseDescriptor()}}};
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  testEnds["hidraw3"] = pair[1];
  auto device = std::make_shared<HidrawDevice>(std::weak_ptr<HidrawService*>(), dispatch.mainQueue(), 1, info,
                                               "/nonexistent", [&](const fs::path&) { return pair[0]; },
                                               FakeFeatureNode::reader(node), 0.05);
  ASSERT_EQ(device->open(), HidResult::success);
  const auto strength = device->matchingElements({{"UsagePage", 6}, {"Usage", 0x20}}).at(0);
  node->set({0x05, 57, 0x01});
  EXPECT_EQ(device->getValue(strength), std::nullopt);
  EXPECT_EQ(device->getValue(strength), std::nullopt);
  EXPECT_EQ(node->asked(), 1u) << "asked again while the first request waits";
  node->release();
  {
    std::unique_lock guard(node->lock);
    ASSERT_TRUE(node->changed.wait_for(guard, test_support::kWaitLimit, [&] { return node->returned == 1; }));
  }
  // The thread that asked has ended once its answer is in; the next read asks anew.
  ASSERT_TRUE(runMainQueueUntil(
      [&] {
        device->getValue(strength);
        return node->asked() == 2u;
      },
      5));
}

// The live host's input-monitoring permission is the hidraw access, so the permission state the
// program shows says when a mouse's node may not be opened.
TEST_F(HidrawTest, TheLiveHostsInputMonitoringPermissionFollowsTheNodesAccess) {
  addUsbReceiver();
  LiveHost::Options options;
  options.paths = temporaryLivePaths(temp);
  options.hidraw.sysfsRoot = sysfs;
  options.hidraw.deviceFolder = temp.path() / "dev";
  options.hidraw.rescanInterval = 0;
  options.hidraw.openNode = [](const fs::path&) {
    errno = EACCES;
    return -1;
  };
  LiveHost host(std::move(options));
  EXPECT_EQ(host.permissions().checkListenEventAccess(), platform::HIDAccess::granted);
  auto manager = host.hid().makeManager();
  manager->setDeviceMatching({});
  ASSERT_EQ(manager->open(), HidResult::success);
  EXPECT_TRUE(runMainQueueUntil(
      [&] { return host.permissions().checkListenEventAccess() == platform::HIDAccess::denied; }, 5));
  EXPECT_FALSE(host.permissions().requestListenEventAccess());
  EXPECT_TRUE(host.permissions().isProcessTrusted());
  manager->close();
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
