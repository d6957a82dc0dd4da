#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <map>

#include "app/diagnostics/SupportBundleController.h"
#include "core/foundation/Localization.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"

namespace corvane {
namespace {

using diagnostics_test::readText;
using diagnostics_test::StoreFixture;
namespace fs = std::filesystem;

class FakeSupportModel final : public SupportModel {
 public:
  std::vector<std::string> connected{"dev-1"};
  std::map<std::string, DeviceBatteryState> batteries{{"dev-1", DeviceBatteryState::available(80, false)}};
  std::map<std::string, HardwareWheelStatus> wheels;
  PermissionStatus accessibility = PermissionStatus::needsRestart;
  EngineStatus engine = EngineStatus::failed;
  int reapplied = 0;

  void reapplyDeviceConfiguration() override { ++reapplied; }
  std::vector<std::string> connectedDeviceIDs() const override { return connected; }
  DeviceBatteryState batteryState(const std::string& id) const override {
    auto it = batteries.find(id);
    return it == batteries.end() ? DeviceBatteryState::reading() : it->second;
  }
  std::map<std::string, HardwareWheelStatus> hardwareWheelStatuses() const override { return wheels; }
  std::string buildRevision() const override { return "abc123"; }
  PermissionStatus accessibilityStatus() const override { return accessibility; }
  PermissionStatus inputMonitoringStatus() const override { return PermissionStatus::unknown; }
  EngineStatus engineStatus() const override { return engine; }
  bool hidMonitorIsOpen() const override { return true; }
  size_t savedDeviceCount() const override { return 3; }
  size_t monitorDeviceCount() const override { return 1; }
};

// The entries of a zip, by name.
std::map<std::string, std::string> readZip(const fs::path& path) {
  std::map<std::string, std::string> entries;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    ADD_FAILURE() << "cannot open " << path << ": " << error;
    return entries;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, i, 0, &stat);
    std::string bytes(stat.size, '\0');
    if (stat.size > 0) {
      zip_file_t* file = zip_fopen_index(zip, i, 0);
      EXPECT_EQ(zip_fread(file, bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
      zip_fclose(file);
    }
    entries[stat.name] = bytes;
  }
  zip_close(zip);
  return entries;
}

class SupportBundleTest : public ::testing::Test, public StoreFixture {
 protected:
  FakeSupportModel model;
  SupportBundleContext context() { return SupportBundleContext{host, *store, model, std::nullopt}; }
};

TEST_F(SupportBundleTest, ArchiveHoldsTheNineFilesAndTheManifestMatchesThem) {
  auto& diagnostics = open();
  diagnostics.deviceConnected("dev-1", 1133, 0xB034, "Bluetooth", {1, 2, 3}, true, true);
  diagnostics.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning,
                     std::string("dev-1"), std::nullopt, false, std::nullopt);
  settle();
  const fs::path zip = SupportBundleController::buildBundle(context());
  EXPECT_EQ(model.reapplied, 1);
  EXPECT_EQ(zip.filename().string().rfind("Corvane-Diagnostics-", 0), 0u);
  EXPECT_NE(zip.filename().string().find(diagnostics.diagnosticID().value() + ".zip"), std::string::npos);
  // The zip lies in a folder only this user can enter; the working folder is gone.
  struct stat info {};
  ASSERT_EQ(::stat(zip.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  size_t leftovers = 0;
  for (const auto& e : fs::directory_iterator(host.paths().temporary)) {
    leftovers += e.path().filename().string().rfind("Corvane-Diagnostics-", 0) == 0;
  }
  EXPECT_EQ(leftovers, 0u);

  const auto entries = readZip(zip);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : entries) names.push_back(name);
  const std::string root = "Corvane Diagnostics/";
  EXPECT_EQ(names, (std::vector<std::string>{root, root + "crash.json", root + "devices.json", root + "events.ndjson",
                                             root + "manifest.json", root + "privacy.txt", root + "raw-hid-probe.json",
                                             root + "sessions.json", root + "summary.txt",
                                             root + "wheel-tilt-evidence.json"}));
  const auto manifest = decodeJson<DiagnosticExportManifest>(parseJson(entries.at(root + "manifest.json")));
  EXPECT_EQ(manifest.diagnosticID, diagnostics.diagnosticID().value());
  EXPECT_EQ(manifest.retentionDays, 14);
  EXPECT_EQ(manifest.maximumStoredByteCount, 20971520);
  ASSERT_EQ(manifest.files.size(), 8u);
  for (const auto& file : manifest.files) {
    const std::string& bytes = entries.at(root + file.path);
    EXPECT_EQ(file.byteCount, static_cast<int64_t>(bytes.size())) << file.path;
    EXPECT_EQ(file.sha256, SupportBundleController::sha256Hex(bytes)) << file.path;
  }
  EXPECT_EQ(parseJson(entries.at(root + "raw-hid-probe.json")), Json(nullptr));
  EXPECT_EQ(parseJson(entries.at(root + "crash.json")), Json({{"schema", 1}}));
  const std::string summary = entries.at(root + "summary.txt");
  EXPECT_NE(summary.find("D1: VID=0x046D PID=0xB034 transport=Bluetooth reported_buttons=[1, 2, 3] observed_buttons=[] "
                         "vertical_wheel=true horizontal_wheel=true battery=supported hardware_wheel=disconnected"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("Latest critical event: BATTERY_READ_FAILED"), std::string::npos);
  EXPECT_NE(entries.at(root + "events.ndjson").find("BATTERY_READ_FAILED"), std::string::npos);
}

TEST(SupportBundleDigestTest, Sha256OfKnownTexts) {
  EXPECT_EQ(SupportBundleController::sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(SupportBundleController::sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(SupportBundleTest, SummaryLinesForModelStates) {
  open();
  DiagnosticStoredSnapshot snapshot;
  snapshot.diagnosticID = "CV-0000-1111-2222";
  const std::string text = SupportBundleController::summaryText(model, true, snapshot, {"2.1", "57", false});
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 10u) << text;
  EXPECT_EQ(lines[0], "Corvane Diagnostics CV-0000-1111-2222");
  EXPECT_EQ(lines[1], "Build revision: abc123");
  // The system the program runs on, not the one the format was first written for.
  EXPECT_EQ(lines[2].rfind("App: 2.1 (57); Linux: ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[2].find("macOS"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "Permissions: accessibility=true input_monitoring=false");
  EXPECT_EQ(lines[4], "Engine: failed; HID monitor: open");
  EXPECT_EQ(lines[5], "Device lists: saved=3 model=1 monitor=1; HID open is not device readiness");
  EXPECT_EQ(lines[6], "Capture: reproducing; retained sessions: 0");
  EXPECT_EQ(lines[8], "(none)");
  EXPECT_EQ(lines[9], "Latest critical event: none");
  DiagnosticDeviceSummary bare;
  bare.deviceRef = "D2";
  bare.transport = "USB";
  EXPECT_EQ(SupportBundleController::deviceLine(bare),
            "D2: VID=unknown PID=unknown transport=USB reported_buttons=[] observed_buttons=[] vertical_wheel=false "
            "horizontal_wheel=false battery=disconnected hardware_wheel=disconnected");
  EXPECT_EQ(SupportBundleController::observedButtonText(
                {3, {DiagnosticObservationSource::vendorHID, DiagnosticObservationSource::hid,
                     DiagnosticObservationSource::eventTap}}),
            "3[eventTap,hid,vendorHID]");
}

// An export whose events could not be read must not look complete.
TEST_F(SupportBundleTest, UnreadableEventsFailTheBuildAndLeaveNothingBehind) {
  open();
  settle();
  fs::create_directories(eventsFolder() / "events-2024-12-31.ndjson");
  EXPECT_THROW(SupportBundleController::buildBundle(context()), SupportBundleError);
  EXPECT_TRUE(fs::is_empty(host.paths().temporary));
}

TEST_F(SupportBundleTest, FeedbackOpensTheMailClientWithTheBundleAttached) {
  open();
  host.childProcesses().scriptSuccess("xdg-email");
  auto ctx = context();
  ctx.lastCrashEventID = "EVENT-7";
  const auto outcome = SupportBundleController::sendFeedback(SupportFeedbackCategory::crash, ctx);
  EXPECT_EQ(outcome.kind, SupportBundleOutcome::Kind::mailOpened);
  const auto records = host.childProcesses().records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].waited) << "the mail client is started detached, never waited for";
  const auto& args = records[0].request.arguments;
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[1], "--subject");
  EXPECT_EQ(args[2], "[Corvane 2.1 (57)] " + localizedString("support.category.crash"));
  EXPECT_EQ(args[5], "--attach");
  EXPECT_TRUE(fs::exists(args[6]));
  EXPECT_EQ(args[7], std::string(kDefaultSupportAddress));
  const auto entries = readZip(args[6]);
  EXPECT_EQ(parseJson(entries.at("Corvane Diagnostics/crash.json")), Json({{"schema", 1}, {"lastEventID", "EVENT-7"}}));
}

TEST_F(SupportBundleTest, WithoutAMailClientTheBundleGoesToDownloads) {
  open();  // xdg-email not scripted: it cannot be started
  const auto first = SupportBundleController::sendFeedback(SupportFeedbackCategory::general, context());
  ASSERT_EQ(first.kind, SupportBundleOutcome::Kind::saved);
  ASSERT_TRUE(first.savedLocation);
  EXPECT_EQ(first.savedLocation->parent_path(), host.paths().downloads);
  EXPECT_EQ(host.pasteboard().string(), std::string(kDefaultSupportAddress));
  ASSERT_FALSE(host.workspace().requests().empty());
  EXPECT_EQ(host.workspace().requests().back().paths, std::vector<fs::path>{*first.savedLocation});
  // The same name again (same second, same identifier): the Unix-time name.
  const fs::path zip = SupportBundleController::buildBundle(context());
  const fs::path second = SupportBundleController::copyToDownloads(zip, context());
  const auto seconds = static_cast<long long>(host.clock().now().unixSeconds());
  EXPECT_EQ(second.filename().string(), "Corvane-Support-" + std::to_string(seconds) + ".zip");
  EXPECT_THROW(SupportBundleController::copyToDownloads(zip, context()), SupportBundleError);
}

TEST_F(SupportBundleTest, ExportReplacesTheChosenFile) {
  open();
  const fs::path zip = SupportBundleController::buildBundle(context());
  const fs::path chosen = host.paths().home / "mine.zip";
  diagnostics_test::writeText(chosen, "old");
  EXPECT_EQ(SupportBundleController::exportBundle(zip, chosen), chosen);
  EXPECT_EQ(readText(chosen), readText(zip));
}

}  // namespace
}  // namespace corvane
