#include <gtest/gtest.h>
#include <zip.h>

#include "app/diagnostics/RawHIDProbe.h"
#include "app/diagnostics/SupportBundleController.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"
#include "tests/app/diagnostics/RawHIDProbeFixtures.h"

namespace corvane {
namespace {

using diagnostics_test::compositeReceiver;
using diagnostics_test::element;
using diagnostics_test::FakeProbeManager;
using diagnostics_test::plainMouse;

class RawHIDProbeTest : public ::testing::Test {
 protected:
  sim::SimulatedHost host;
  std::shared_ptr<FakeProbeManager::Shared> devices = std::make_shared<FakeProbeManager::Shared>();
  RawHIDProbe probe{host, [this] { return std::make_unique<FakeProbeManager>(devices); }, {{"alice"}}};
  std::vector<std::vector<RawHIDProbeEndpointInventory>> inventories;
  std::vector<RawHIDProbeRecord> records;

  void SetUp() override {
    probe.onInventory = [this](std::vector<RawHIDProbeEndpointInventory> list) { inventories.push_back(list); };
    probe.onRecord = [this](const RawHIDProbeRecord& r) { records.push_back(r); };
  }

  void report(uint64_t device, int64_t reportID, std::vector<uint8_t> bytes) {
    devices->callbacks.inputReport(true, device, reportID, bytes.data(), static_cast<long>(bytes.size()));
  }
  void value(uint64_t device, int64_t cookie, int64_t v) { devices->callbacks.inputValue(device, cookie, v); }
  void at(double uptime) { host.dispatch().advanceTo(uptime); }
};

TEST_F(RawHIDProbeTest, AdmitsPointingDevicesOnceAndRedactsTheirNames) {
  devices->devices = {diagnostics_test::keyboard(), diagnostics_test::builtIn(), compositeReceiver(), plainMouse()};
  probe.start();
  devices->callbacks.deviceMatched(compositeReceiver());  // reported again
  ASSERT_EQ(inventories.size(), 2u);
  const auto& list = inventories.back();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].endpointID, "E1");
  EXPECT_EQ(list[0].product, "<name>'s Unifying Receiver");
  ASSERT_TRUE(list[0].manufacturer);
  EXPECT_EQ(list[0].manufacturer->find("lice"), std::string::npos) << *list[0].manufacturer;
  EXPECT_EQ(list[0].manufacturer->find("/home"), std::string::npos) << *list[0].manufacturer;
  EXPECT_EQ(list[0].registryToken, "registry:4242");
  EXPECT_EQ(list[0].elementCount, 12);
  EXPECT_EQ(list[0].elements[1].collectionUsage, 6);
  EXPECT_EQ(list[1].endpointID, "E2");
  EXPECT_EQ(list[1].registryToken, "capture:b0b");
  // Removal sends nothing; the device comes back under the next number.
  devices->callbacks.deviceRemoved(0xB0B);
  EXPECT_EQ(inventories.size(), 2u);
  devices->callbacks.deviceMatched(plainMouse());
  EXPECT_EQ(inventories.back().back().endpointID, "E3");
}

// Owner names leave nothing behind: a possessive with the words before it, the owner's account
// and real names, and a manufacturer that is a person.
TEST(RawHIDProbeRedaction, OwnerNamesAreRedactedWhole) {
  const std::vector<std::string> owner{"alice", "Alice Smith", "Alice", "Smith"};
  struct Case {
    const char* name;
    bool manufacturer;
    const char* want;
  };
  for (const auto& c : std::vector<Case>{
           {"Alice's Mouse", false, "<name>'s Mouse"},
           {"Alice Jones's Mouse", false, "<name>'s Mouse"},
           {"Carol Jones\xE2\x80\x99s Trackball", false, "<name>'s Trackball"},
           {"MX Master 3S", false, "MX Master 3S"},
           {"Wireless Mouse", false, "Wireless Mouse"},
           {"Mouse of Alice Smith", false, "Mouse of <name>"},
           {"Carol Jones", true, "<name>"},
           {"Carol Ann Jones", true, "<name>"},
           {"Logitech", true, "Logitech"},
           {"Razer Inc.", true, "Razer Inc."},
           {"Primax Electronics", true, "Primax Electronics"},
           {"SteelSeries ApS", true, "SteelSeries ApS"},
       }) {
    const std::string got = c.manufacturer ? RawHIDProbe::redactedManufacturer(c.name, owner)
                                           : RawHIDProbe::redactedName(c.name, owner);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// A receiver's keyboard collection must never reach the capture.
TEST_F(RawHIDProbeTest, KeyboardCollectionOfACompositeReceiverIsDropped) {
  devices->devices = {compositeReceiver()};
  probe.start();
  report(0xA11CE, 1, {0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00});  // the key "h"
  value(0xA11CE, 3, 0x0B);
  value(0xA11CE, 2, 1);
  report(0xA11CE, 2, {0x01, 0x05, 0x00, 0x01});
  value(0xA11CE, 11, 1);
  report(0xA11CE, 0x11, {0x11, 0xFF, 0x02});  // the receiver's own HID++ report
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].reportID, 2);
  EXPECT_EQ(records[0].classification, RawHIDProbeClassification::button);
  EXPECT_EQ(records[0].rawBytesHex, "01050001");
  EXPECT_EQ(records[1].elementCookie, 11);
  EXPECT_EQ(records[1].collectionUsage, 2);
  EXPECT_EQ(records[2].classification, RawHIDProbeClassification::vendor);
}

TEST_F(RawHIDProbeTest, LongReportsAreCutAt256Bytes) {
  devices->devices = {compositeReceiver()};
  probe.start();
  report(0xA11CE, 0x11, std::vector<uint8_t>(300, 0xAB));
  report(0xA11CE, 0x11, std::vector<uint8_t>(256, 0xCD));
  report(0xA11CE, 5, {0x01});  // no element names report 5
  devices->callbacks.inputReport(false, 0xA11CE, 0x11, nullptr, 0);
  devices->callbacks.inputReport(true, std::nullopt, 0x11, nullptr, 3);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].reportLength, 300);
  EXPECT_EQ(records[0].rawBytesHex->size(), 512u);
  EXPECT_TRUE(records[0].rawBytesTruncated);
  EXPECT_FALSE(records[1].rawBytesTruncated);
  EXPECT_EQ(records[2].classification, RawHIDProbeClassification::receiver);  // a receiver by name
}

TEST_F(RawHIDProbeTest, PointerReportsAreHeldAndThinned) {
  devices->devices = {plainMouse()};
  probe.start();
  const double t0 = 1024.0;  // times in 1/64 s steps are exact
  const double step = 1.0 / 64;
  // A report every 1/64 s, no button change: one in four is kept.
  for (int i = 0; i <= 8; ++i) {
    at(t0 + i * step);
    report(0xB0B, 1, {0x00, static_cast<uint8_t>(i), 0x00});
  }
  at(t0 + 8.5 * step);
  std::vector<std::pair<RawHIDProbeSource, int64_t>> seen;
  for (const auto& r : records) seen.emplace_back(r.source, r.repeatCount);
  using S = RawHIDProbeSource;
  EXPECT_EQ(seen, (std::vector<std::pair<S, int64_t>>{
                      {S::inputReport, 1}, {S::throttledMovement, 3}, {S::inputReport, 1}, {S::throttledMovement, 3},
                      {S::inputReport, 1}}));
  // A button value while a report is held keeps it, although it comes soon after the last one.
  records.clear();
  at(t0 + 9 * step);
  report(0xB0B, 1, {0x01, 0x00, 0x00});
  value(0xB0B, 2, 1);
  at(t0 + 12 * step);
  ASSERT_EQ(records.size(), 2u);  // the button value at once, then the kept report
  EXPECT_EQ(records[0].source, RawHIDProbeSource::inputElement);
  EXPECT_EQ(records[1].source, RawHIDProbeSource::inputReport);
  EXPECT_EQ(records[1].timestamp, t0 + 9 * step);
}

TEST_F(RawHIDProbeTest, StopDecidesHeldReportsAndFlushesCounts) {
  devices->devices = {plainMouse()};
  probe.start();
  const double t0 = host.clock().uptime();
  report(0xB0B, 1, {0x00, 0x01, 0x00});
  at(t0 + 0.01);
  report(0xB0B, 1, {0x00, 0x02, 0x00});  // suppressed at resolution
  at(t0 + 0.02);
  report(0xB0B, 1, {0x00, 0x03, 0x00});  // still held
  probe.stop();
  EXPECT_EQ(devices->closes, 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source, RawHIDProbeSource::inputReport);
  EXPECT_EQ(records[1].source, RawHIDProbeSource::throttledMovement);
  EXPECT_EQ(records[1].repeatCount, 2);
  EXPECT_EQ(records[1].timestamp, host.clock().uptime());
  host.advance(1);  // the held report's own resolution finds nothing
  EXPECT_EQ(records.size(), 2u);
}

TEST_F(RawHIDProbeTest, ManyElementsAreListedUpTo192) {
  RawHIDDeviceInfo device = plainMouse();
  for (int64_t i = 0; i < 196; ++i) device.elements->push_back(element(100 + i, 0xFF00, i, 9, 1));
  devices->devices = {device};
  probe.start();
  ASSERT_EQ(inventories.size(), 1u);
  EXPECT_EQ(inventories[0][0].elementCount, 200);
  EXPECT_TRUE(inventories[0][0].elementsTruncated);
  EXPECT_EQ(inventories[0][0].elements.size(), 192u);
  report(0xB0B, 9, {0x01});  // shape from all 200 elements: vendor
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].classification, RawHIDProbeClassification::vendor);
}

TEST_F(RawHIDProbeTest, ManagerThatDoesNotOpenStillAdmitsLaterDevices) {
  devices->opens = false;
  devices->devices = {plainMouse()};
  probe.start();
  EXPECT_TRUE(probe.isStarted());
  EXPECT_TRUE(inventories.empty());
  devices->callbacks.deviceMatched(plainMouse());
  EXPECT_EQ(inventories.size(), 1u);
}

// The whole road: a capture with the probe of a composite receiver, then the bundle. Nothing
// typed, no owner's name and no home path of the fixture may be in any entry.
TEST(SupportBundleEndToEndTest, BundleOfACaptureCarriesNoKeystrokeNameOrHomePath) {
  diagnostics_test::StoreFixture f;
  auto& store = f.open();
  // A mouse-first receiver with a keyboard collection, on the simulated HID world.
  auto receiver = f.host.hid().plug(diagnostics_test::mouseFirstReceiver());
  RawHIDProbe probe(f.host, RawHIDProbe::Options{{"alice", "Alice Smith"}});
  probe.onInventory = [&](std::vector<RawHIDProbeEndpointInventory> list) {
    store.updateRawHIDProbeInventory(std::move(list));
  };
  probe.onRecord = [&](const RawHIDProbeRecord& r) { store.appendRawHIDProbeRecord(r); };
  store.deviceConnected("receiver-serial-XYZ", 1133, 0xC52B, "USB receiver", {1, 2}, true, false);
  store.startReproduction(true);
  store.beginRawHIDProbe();
  probe.start();
  f.host.advance(0.01);
  receiver->sendInputReport({0x01, 0x00, 0x0B, 0x0C, 0x0F, 0x0F, 0x12, 0x00});  // "hello"
  receiver->press(1);
  f.host.advance(0.1);
  probe.stop();
  store.finishRawHIDProbe();
  store.stopReproduction(false);
  f.settle();

  class Model final : public diagnostics_test::QuietSupportModel {
   public:
    std::vector<std::string> connectedDeviceIDs() const override { return {"receiver-serial-XYZ"}; }
    size_t savedDeviceCount() const override { return 1; }
    size_t monitorDeviceCount() const override { return 1; }
  } model;
  const auto zipPath = SupportBundleController::buildBundle(SupportBundleContext{f.host, store, model, std::nullopt});

  int error = 0;
  zip_t* zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(zip, nullptr);
  std::string everything;
  std::map<std::string, std::string> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, i, 0, &stat);
    std::string bytes(stat.size, '\0');
    if (stat.size) {
      zip_file_t* file = zip_fopen_index(zip, i, 0);
      zip_fread(file, bytes.data(), stat.size);
      zip_fclose(file);
    }
    entries[stat.name] = bytes;
    everything += bytes;
  }
  zip_close(zip);

  const Json probeJson = parseJson(entries.at("Corvane Diagnostics/raw-hid-probe.json"));
  ASSERT_EQ(probeJson["endpoints"].size(), 1u);
  ASSERT_FALSE(probeJson["records"].empty());
  for (const auto& record : probeJson["records"]) EXPECT_EQ(record["reportID"], 2) << record.dump();
  for (const std::string& secret : {std::string("000B0C0F0F12"), std::string("0B0C0F0F"), std::string("Alice"),
                                    std::string("alice"), std::string("Smith"), f.host.paths().home.string(),
                                    std::string("/home/"), std::string("receiver-serial-XYZ")}) {
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  }
  const auto manifest = decodeJson<DiagnosticExportManifest>(parseJson(entries.at("Corvane Diagnostics/manifest.json")));
  for (const auto& file : manifest.files) {
    EXPECT_EQ(file.sha256, SupportBundleController::sha256Hex(entries.at("Corvane Diagnostics/" + file.path)));
  }
}

}  // namespace
}  // namespace corvane
