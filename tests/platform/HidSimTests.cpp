// The HID manager over the simulated world: descriptors to elements, matching, opening,
// values, reports and removal, each delivered on the main queue after the causing call.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/HidReportDescriptor.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {
namespace {

using platform::HidAccess;
using platform::HidElement;
using platform::HidElementType;
using platform::HidMatching;
using platform::HidReportDescriptor;
using platform::HidReportType;
using platform::HidResult;
using platform::HidUsagePair;
namespace F = SimHidFixtures;

const HidElement* findElement(const std::vector<HidElement>& elements, uint32_t page, uint32_t usage) {
  for (const auto& e : elements) {
    if (e.usagePage == page && e.usage == usage && e.type != HidElementType::collection) return &e;
  }
  return nullptr;
}

TEST(HidReportDescriptorTest, MouseDescriptorGivesButtonsAxesAndSizes) {
  auto parsed = HidReportDescriptor::parse(F::mouseDescriptor());
  ASSERT_TRUE(parsed.descriptor) << parsed.error;
  const auto& d = *parsed.descriptor;
  EXPECT_EQ(d.maxInputReportSize(), 7u);
  EXPECT_EQ(d.maxOutputReportSize(), 0u);
  EXPECT_FALSE(d.usesReportIDs());
  EXPECT_EQ(d.applicationUsages(), (std::vector<HidUsagePair>{{1, 2}}));
  for (uint32_t b = 1; b <= 8; ++b) {
    const auto* e = findElement(d.elements(), 9, b);
    ASSERT_TRUE(e) << b;
    EXPECT_EQ(e->type, HidElementType::inputButton);
    EXPECT_EQ(e->bitOffset, b - 1);
  }
  const auto* pan = findElement(d.elements(), 0x0C, 0x238);
  ASSERT_TRUE(pan);
  EXPECT_EQ(pan->bitOffset, 48u);
  EXPECT_EQ(pan->logicalMinimum, -127);
  EXPECT_TRUE(pan->isRelative);
  // Every element sits under the pointer collection, itself under the application collection.
  const auto* x = findElement(d.elements(), 1, 0x30);
  ASSERT_TRUE(x && x->parent);
  EXPECT_EQ(d.elements()[*x->parent - 1].usage, 1u);
  EXPECT_EQ(d.elements()[*x->parent - 1].parent, std::optional<uint32_t>(1));

  const std::vector<uint8_t> report = {0x05, 0xFE, 0xFF, 0x02, 0x00, 0xFF, 0x01};
  std::map<std::pair<uint32_t, uint32_t>, int64_t> values;
  for (const auto& v : d.decodeInput(report, 7)) values[{v.element.usagePage, v.element.usage}] = v.integerValue;
  EXPECT_EQ((values[{9, 1}]), 1);
  EXPECT_EQ((values[{9, 2}]), 0);
  EXPECT_EQ((values[{9, 3}]), 1);
  EXPECT_EQ((values[{1, 0x30}]), -2);
  EXPECT_EQ((values[{1, 0x31}]), 2);
  EXPECT_EQ((values[{1, 0x38}]), -1);
  EXPECT_EQ((values[{0x0C, 0x238}]), 1);
}

TEST(HidReportDescriptorTest, ReportIDsArraysAndOutputs) {
  auto keyboard = HidReportDescriptor::parse(F::keyboardDescriptor());
  ASSERT_TRUE(keyboard.descriptor) << keyboard.error;
  EXPECT_EQ(keyboard.descriptor->maxInputReportSize(), 8u);
  EXPECT_EQ(keyboard.descriptor->maxOutputReportSize(), 1u);
  const auto* a = findElement(keyboard.descriptor->elements(), 7, 0x04);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->arrayIndex, std::optional<int64_t>(4));
  // Key "a" held in the fourth slot of the array.
  std::vector<uint8_t> report = {0x02, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00};
  int64_t aValue = -1, shift = -1;
  for (const auto& v : keyboard.descriptor->decodeInput(report, 0)) {
    if (v.element.usagePage == 7 && v.element.usage == 0x04) aValue = v.integerValue;
    if (v.element.usagePage == 7 && v.element.usage == 0xE1) shift = v.integerValue;
  }
  EXPECT_EQ(aValue, 1);
  EXPECT_EQ(shift, 1);

  auto hidpp = HidReportDescriptor::parse(F::hidppDescriptor());
  ASSERT_TRUE(hidpp.descriptor);
  EXPECT_TRUE(hidpp.descriptor->usesReportIDs());
  EXPECT_EQ(hidpp.descriptor->maxOutputReportSize(), 20u);
  EXPECT_EQ(hidpp.descriptor->reportIDs(HidReportType::output), (std::vector<uint32_t>{0x10, 0x11}));
  EXPECT_EQ(hidpp.descriptor->applicationUsages(), (std::vector<HidUsagePair>{{0xFF00, 1}, {0xFF00, 2}}));
}

TEST(HidReportDescriptorTest, MalformedDescriptorsAreRefusedWithAReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<uint8_t> deep;
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0xA1, 0x00});
  const std::vector<Case> cases = {
      {{0x05}, "truncated item at offset 0"},
      {{0x05, 0x01, 0x27, 0x01}, "truncated item at offset 2"},
      {{0xB4}, "pop without push at offset 0"},
      {{0xC0}, "end collection without collection at offset 0"},
      {{0x85, 0x00}, "invalid report id at offset 0"},
      {{0xFE, 0x05, 0x00, 0x01}, "truncated long item at offset 0"},
      {{0x75, 0x08, 0x96, 0x01, 0x10, 0x81, 0x02}, "report too long at offset 5"},
      {deep, "collections nested too deep"},
      {{0x0C}, "reserved item type at offset 0"},
  };
  for (const auto& c : cases) {
    auto parsed = HidReportDescriptor::parse(c.bytes);
    EXPECT_FALSE(parsed.descriptor);
    EXPECT_EQ(parsed.error, c.error);
  }
  // Reports shorter than declared decode what they hold; an empty numbered report gives nothing.
  auto mouse = HidReportDescriptor::parse(F::batteryMouseDescriptor());
  ASSERT_TRUE(mouse.descriptor);
  EXPECT_TRUE(mouse.descriptor->decodeInput({}, 0).empty());
  EXPECT_FALSE(mouse.descriptor->decodeInput(std::vector<uint8_t>{0x02}, 0).empty());
}

// A feature report decodes the feature elements of its report id, and only the fields it holds
// whole: a short answer is no value rather than 0.
TEST(HidReportDescriptorTest, FeatureReportsDecodeTheirFeatureElements) {
  auto parsed = HidReportDescriptor::parse(F::featureBatteryMouseDescriptor());
  ASSERT_TRUE(parsed.descriptor) << parsed.error;
  const auto& d = *parsed.descriptor;
  EXPECT_EQ(d.reportSize(HidReportType::feature, 5), 3u);
  EXPECT_EQ(d.reportSize(HidReportType::input, 1), 5u);
  EXPECT_EQ(d.reportSize(HidReportType::feature, 1), 0u);
  EXPECT_EQ(d.maxFeatureReportSize(), 3u);
  const auto* strength = findElement(d.elements(), 6, 0x20);
  ASSERT_TRUE(strength);
  EXPECT_EQ(strength->type, HidElementType::feature);
  EXPECT_EQ(strength->reportID, 5u);
  auto decoded = [&](const std::vector<uint8_t>& report) {
    std::map<std::pair<uint32_t, uint32_t>, int64_t> values;
    for (const auto& v : d.decodeFeature(report, 9)) values[{v.element.usagePage, v.element.usage}] = v.integerValue;
    return values;
  };
  EXPECT_EQ(decoded({0x05, 57, 0x01}), (std::map<std::pair<uint32_t, uint32_t>, int64_t>{{{6, 0x20}, 57}, {{0x85, 0x44}, 1}}));
  EXPECT_EQ(decoded({0x05, 57}), (std::map<std::pair<uint32_t, uint32_t>, int64_t>{{{6, 0x20}, 57}}));
  EXPECT_TRUE(decoded({0x01, 57, 0x01}).empty()) << "another report's answer";
  EXPECT_TRUE(d.decodeInput(std::vector<uint8_t>{0x05, 57, 0x01}, 0).empty()) << "feature fields are no input";
}

struct SimHidTest : ::testing::Test {
  SimulatedHost host;
  SimHidWorld& world = host.hid();
  std::vector<std::string> trace;

  std::unique_ptr<platform::HidManager> manager(std::vector<HidMatching> matching) {
    auto m = world.makeManager();
    m->setDeviceMatching(std::move(matching));
    m->setDeviceMatchingCallback([this](std::shared_ptr<platform::HidDevice> d) {
      trace.push_back("matched " + *d->textProperty("Product"));
    });
    m->setDeviceRemovalCallback([this](std::shared_ptr<platform::HidDevice> d) {
      trace.push_back("removed " + *d->textProperty("Product"));
    });
    return m;
  }
};

TEST_F(SimHidTest, DevicesMatchByUsagePairAndProperties) {
  struct Case {
    HidMatching matching;
    std::vector<std::string> products;
  };
  const std::vector<Case> cases = {
      {{{"DeviceUsagePage", 1}, {"DeviceUsage", 2}, {"Transport", "USB"}}, {"Optical Mouse", "USB Receiver"}},
      {{{"DeviceUsagePage", 1}, {"DeviceUsage", 2}, {"Transport", "Bluetooth"}}, {"Wireless Mouse BT"}},
      {{{"DeviceUsagePage", 1}, {"DeviceUsage", 6}}, {"USB Keyboard", "USB Receiver"}},
      {{{"PrimaryUsagePage", 0xFF00}}, {"Vendor Interface", "USB Receiver"}},
      {{{"VendorID", 0x046D}, {"DeviceUsagePage", 0xFF00}, {"DeviceUsage", 2}}, {"Wireless Mouse BT", "USB Receiver"}},
      {{{"VendorID", "1133"}}, {}},  // a text never matches a number
      {{}, {"Optical Mouse", "Wireless Mouse BT", "USB Keyboard", "Vendor Interface", "USB Receiver", "USB Receiver",
            "USB Receiver"}},
  };
  world.plug(F::usbMouse());
  world.plug(F::bluetoothMouse());
  world.plug(F::keyboard());
  world.plug(F::vendorInterface());
  world.plug(F::compositeReceiver(F::ReceiverKind::unifying));
  for (const auto& c : cases) {
    std::vector<std::string> products;
    for (const auto& d : world.pluggedDevices()) {
      if (platform::hidPropertiesMatchAny(d->properties(), {c.matching})) products.push_back(*d->textProperty("Product"));
    }
    EXPECT_EQ(products, c.products);
  }
}

TEST_F(SimHidTest, ManagerReportsPresentAndLaterDevicesOnTheMainQueue) {
  world.plug(F::usbMouse());
  world.plug(F::keyboard());
  auto m = manager({{{"DeviceUsagePage", 1}, {"DeviceUsage", 2}}});
  ASSERT_EQ(m->open(), HidResult::success);
  EXPECT_TRUE(trace.empty());  // never inside open()
  ASSERT_EQ(m->devices().size(), 1u);  // enumerated and opened at once, announced afterwards
  EXPECT_TRUE(m->devices()[0]->isOpen());
  host.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"matched Optical Mouse"}));
  auto bt = world.plug(F::bluetoothMouse());
  EXPECT_EQ(trace.size(), 1u);
  host.runDue();
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1], "matched Wireless Mouse BT");
  EXPECT_EQ(m->devices().size(), 2u);
  EXPECT_TRUE(bt->isOpen());  // the manager opens what it matched

  world.unplug(bt);
  EXPECT_EQ(bt->setReport(HidReportType::output, 0x11, std::vector<uint8_t>(20, 0x11)), HidResult::noDevice);
  host.runDue();
  EXPECT_EQ(trace.back(), "removed Wireless Mouse BT");
  EXPECT_EQ(m->devices().size(), 1u);

  m->close();
  world.plug(F::bluetoothMouse());
  host.runDue();
  EXPECT_EQ(trace.size(), 3u);
}

TEST_F(SimHidTest, OpenFailures) {
  world.setManagerOpenResult(HidResult::notPermitted);
  world.plug(F::usbMouse());
  auto m = manager({});
  EXPECT_EQ(m->open(), HidResult::notPermitted);
  EXPECT_FALSE(m->isOpen());
  host.runDue();
  EXPECT_TRUE(trace.empty());

  struct Case {
    std::string name;
    std::function<void(SimHidDevice&)> arrange;
    HidResult open;
  };
  const std::vector<Case> cases = {
      {"refused", [](SimHidDevice& d) { d.setOpenResult(HidResult::notPermitted); }, HidResult::notPermitted},
      {"seized by another", [](SimHidDevice& d) { ASSERT_EQ(d.open(true), HidResult::success); }, HidResult::exclusiveAccess},
      {"already open", [](SimHidDevice& d) { ASSERT_EQ(d.open(), HidResult::success); }, HidResult::success},
  };
  for (const auto& c : cases) {
    auto d = world.plug(F::usbMouse());
    c.arrange(*d);
    EXPECT_EQ(d->open(), c.open) << c.name;
  }
  auto gone = world.plug(F::usbMouse());
  world.unplug(gone);
  EXPECT_EQ(gone->open(), HidResult::noDevice);
  auto closed = world.plug(F::usbMouse());
  EXPECT_EQ(closed->close(), HidResult::notOpen);
  EXPECT_EQ(closed->setReport(HidReportType::output, 0, std::vector<uint8_t>{1}), HidResult::notOpen);
  EXPECT_FALSE(closed->getValue(closed->elements().front()));

  world.setInputMonitoringAccess(HidAccess::denied);
  world.setAccessRequestAnswer(HidAccess::denied);
  EXPECT_FALSE(world.requestInputMonitoringAccess());
  world.setAccessRequestAnswer(HidAccess::granted);
  EXPECT_TRUE(world.requestInputMonitoringAccess());
  EXPECT_EQ(world.checkInputMonitoringAccess(), HidAccess::granted);
  EXPECT_EQ(world.accessRequestCount(), 2);
}

TEST_F(SimHidTest, ValuesReachStartedQueuesAndGetValue) {
  auto mouse = world.plug(F::usbMouse());
  ASSERT_EQ(mouse->open(), HidResult::success);
  auto queue = mouse->makeValueQueue(20);
  auto small = mouse->makeValueQueue(2);
  for (const auto& e : mouse->matchingElements({{"UsagePage", 9}})) queue->addElement(e);
  for (const auto& e : mouse->matchingElements({{"UsagePage", 0x0C}, {"Usage", 0x238}})) queue->addElement(e);
  for (const auto& e : mouse->matchingElements({{"UsagePage", 9}})) small->addElement(e);
  for (const auto& e : mouse->matchingElements({{"UsagePage", 0x0C}, {"Usage", 0x238}})) small->addElement(e);
  std::vector<std::string> seen;
  queue->setValueAvailableCallback([&] {
    while (auto v = queue->copyNextValue())
      seen.push_back(std::to_string(v->element.usagePage) + "/" + std::to_string(v->element.usage) + "=" +
                     std::to_string(v->integerValue) + "@" + std::to_string(v->timestamp));
  });
  mouse->press(4);
  host.runDue();
  EXPECT_TRUE(seen.empty());  // not started yet
  queue->start();
  host.advance(0.5);
  mouse->release(4);
  mouse->pulse(0x0C, 0x238, -3);
  host.runDue();
  // Every report carries all fields; values of unqueued elements stay out.
  EXPECT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen[3], "9/4=0@1000500000000");
  EXPECT_EQ(seen.back(), "12/568=-3@1000500000000");
  const auto* button4 = findElement(mouse->elements(), 9, 4);
  EXPECT_EQ(mouse->getValue(*button4)->integerValue, 0);
  // The wheel went back to 0 in the device's state: the next report carries 0.
  mouse->press(1);
  host.runDue();
  EXPECT_EQ(seen.back(), "12/568=0@1000500000000");
  // A full queue drops its oldest values.
  small->start();
  mouse->press(2);
  mouse->press(3);
  host.runDue();
  std::vector<int64_t> kept;
  while (auto v = small->copyNextValue()) kept.push_back(v->element.usage);
  EXPECT_EQ(kept, (std::vector<int64_t>{8, 0x238}));
}

TEST_F(SimHidTest, InputReportCallbacksOfDeviceAndManager) {
  auto m = manager({{{"PrimaryUsagePage", 0xFF00}}});
  std::vector<std::vector<uint8_t>> managerReports;
  m->setInputReportCallback([&](platform::HidDevice&, const platform::HidInputReport& r) { managerReports.push_back(r.bytes); });
  ASSERT_EQ(m->open(), HidResult::success);
  auto vendor = world.plug(F::vendorInterface());
  host.runDue();
  std::vector<uint32_t> ids;
  auto token = vendor->registerInputReportCallback([&](const platform::HidInputReport& r) { ids.push_back(r.reportID); });
  vendor->sendInputReport({0x20, 1, 2, 3, 4, 5, 6, 7, 8});
  vendor->sendInputReport({0x20, 9}, 0.25);
  host.advance(0.1);
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x20}));
  host.advance(0.2);
  EXPECT_EQ(managerReports.size(), 2u);
  token.cancel();
  vendor->sendInputReport({0x20});
  host.runDue();
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_EQ(managerReports.size(), 3u);
  m->close();  // the manager's open was the only one: nothing reaches anybody now
  vendor->sendInputReport({0x20});
  host.runDue();
  EXPECT_EQ(managerReports.size(), 3u);
}

TEST_F(SimHidTest, ManagerWideValuesFollowTheValueMatching) {
  auto m = manager({});
  m->setInputValueMatching({{{"UsagePage", 9}, {"Usage", 2}}, {{"UsagePage", 1}, {"Usage", 0x38}}});
  std::vector<std::string> values;
  m->setInputValueCallback([&](platform::HidDevice& d, const platform::HidValue& v) {
    values.push_back(std::to_string(*d.integerProperty("RegistryEntryID") > 0) + " " + std::to_string(v.element.usage) +
                     "=" + std::to_string(v.integerValue));
  });
  ASSERT_EQ(m->open(), HidResult::success);
  auto mouse = world.plug(F::usbMouse());
  mouse->press(2);
  mouse->pulse(1, 0x38, -1);
  host.runDue();
  EXPECT_EQ(values, (std::vector<std::string>{"1 2=1", "1 56=0", "1 2=1", "1 56=-1"}));
  m->setInputValueMatching({});
  values.clear();
  mouse->release(2);
  host.runDue();
  EXPECT_EQ(values.size(), 12u);  // every input element of the report
}

TEST_F(SimHidTest, RemovalDuringACallbackStopsDeliveryCleanly) {
  auto m = manager({});
  ASSERT_EQ(m->open(), HidResult::success);
  auto mouse = world.plug(F::usbMouse());
  host.runDue();
  auto queue = mouse->makeValueQueue(20);
  queue->addElement(*findElement(mouse->elements(), 9, 1));
  queue->start();
  int reports = 0;
  queue->setValueAvailableCallback([&] {
    world.unplug(mouse);
    queue.reset();  // the queue goes away inside its own callback
  });
  auto token = mouse->registerInputReportCallback([&](const platform::HidInputReport&) { ++reports; });
  mouse->press(1);
  mouse->press(2);
  host.runDue();
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(trace.back(), "removed Optical Mouse");

  // A manager closed inside its matching callback hears of nothing more.
  trace.clear();
  m->setDeviceMatchingCallback([&](std::shared_ptr<platform::HidDevice>) {
    trace.push_back("matched");
    m->close();
  });
  m->close();
  ASSERT_EQ(m->open(), HidResult::success);
  world.plug(F::keyboard());
  world.plug(F::vendorInterface());
  host.runDue();
  EXPECT_EQ(trace, (std::vector<std::string>{"matched"}));
}

TEST_F(SimHidTest, WritesAreRecordedAndRefusedWrongly) {
  auto receiver = world.plug(F::compositeReceiver(F::ReceiverKind::bolt));
  auto& hidpp = *receiver[2];
  EXPECT_EQ(hidpp.integerProperty("MaxOutputReportSize"), 20);
  EXPECT_EQ(hidpp.integerProperty("ProductID"), 0xC548);
  ASSERT_EQ(hidpp.open(), HidResult::success);
  const std::vector<uint8_t> request = {0x10, 0xFF, 0x81, 0x02, 0, 0, 0};
  EXPECT_EQ(hidpp.setReport(HidReportType::output, 0x10, request), HidResult::success);
  EXPECT_EQ(hidpp.setReport(HidReportType::output, 0x11, request), HidResult::badArgument);
  hidpp.setWriteResult(HidResult::notPermitted);
  EXPECT_EQ(hidpp.setReport(HidReportType::output, 0x10, request), HidResult::notPermitted);
  ASSERT_EQ(hidpp.writtenReports().size(), 1u);
  EXPECT_EQ(hidpp.writtenReports()[0].bytes, request);

  const uint64_t entry = *hidpp.registryEntryID();
  EXPECT_TRUE(world.registryServiceExists(entry));
  world.removeRegistryService(entry);
  EXPECT_FALSE(world.registryServiceExists(entry));
}

TEST_F(SimHidTest, BatteryElementsOfTheBluetoothMouse) {
  auto mouse = world.plug(F::bluetoothMouse());
  ASSERT_EQ(mouse->open(), HidResult::success);
  EXPECT_EQ(mouse->textProperty("PhysicalDeviceUniqueID"), "6A1E0C2B-5D4F-4E8A-9B3C-7D2E1F0A4B6C");
  const auto* strength = findElement(mouse->elements(), 6, 0x20);
  const auto* charging = findElement(mouse->elements(), 0x85, 0x44);
  ASSERT_TRUE(strength && charging);
  EXPECT_EQ(strength->logicalMaximum, 100);
  EXPECT_EQ(strength->reportID, 3u);
  mouse->setInput(6, 0x20, 64);
  mouse->setInput(0x85, 0x44, 1);
  host.runDue();
  EXPECT_EQ(mouse->getValue(*strength)->integerValue, 64);
  EXPECT_EQ(mouse->getValue(*charging)->integerValue, 1);
  EXPECT_TRUE(mouse->setElementValue(6, 0x20, 12));
  host.runDue();
  EXPECT_EQ(mouse->getValue(*strength)->integerValue, 12);
  EXPECT_FALSE(mouse->setElementValue(6, 0x99, 1));
}

// A battery kept in a feature report is asked of the device at each read and never sent unasked:
// no value reaches a queue, and a device that does not answer leaves the read without a value.
TEST_F(SimHidTest, AFeatureElementIsReadFromTheDevice) {
  auto mouse = world.plug(F::featureBatteryMouse());
  const auto* strength = findElement(mouse->elements(), 6, 0x20);
  const auto* charging = findElement(mouse->elements(), 0x85, 0x44);
  ASSERT_TRUE(strength && charging);
  auto queue = mouse->makeValueQueue(4);
  queue->addElement(*strength);
  queue->start();
  EXPECT_TRUE(mouse->setElementValue(6, 0x20, 57));
  EXPECT_EQ(mouse->getValue(*strength), std::nullopt) << "not open";
  EXPECT_TRUE(mouse->featureReportRequests().empty());
  ASSERT_EQ(mouse->open(), HidResult::success);
  host.runDue();
  EXPECT_FALSE(queue->copyNextValue());
  ASSERT_TRUE(mouse->getValue(*strength));
  EXPECT_EQ(mouse->getValue(*strength)->integerValue, 57);
  EXPECT_EQ(mouse->getValue(*charging)->integerValue, 0);
  EXPECT_TRUE(mouse->setElementValue(0x85, 0x44, 1));
  EXPECT_TRUE(mouse->setElementValue(6, 0x20, 56));
  EXPECT_EQ(mouse->getValue(*charging)->integerValue, 1);
  EXPECT_EQ(mouse->getValue(*strength)->integerValue, 56);
  EXPECT_EQ(mouse->featureReportRequests(), (std::vector<uint32_t>{5, 5, 5, 5, 5}));
  mouse->answerFeatureReports(false);
  EXPECT_EQ(mouse->getValue(*strength), std::nullopt);
  EXPECT_EQ(mouse->featureReportRequests().size(), 6u);
  EXPECT_FALSE(queue->copyNextValue());
}

}  // namespace
}  // namespace corvane::sim
