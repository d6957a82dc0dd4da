#include <gtest/gtest.h>

#include "app/diagnostics/DiagnosticStore.h"
#include "app/diagnostics/MouseClickTrace.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

using diagnostics_test::readText;
using diagnostics_test::setModified;
using diagnostics_test::StoreFixture;
using diagnostics_test::writeText;
namespace fs = std::filesystem;

class DiagnosticStoreTest : public ::testing::Test, public StoreFixture {};

TEST_F(DiagnosticStoreTest, StartWritesIdentifierSessionAndFirstEvent) {
  auto& store = open();
  settle();
  const std::string id = readText(root / "diagnostic-id.txt");
  EXPECT_TRUE(DiagnosticStore::isValidDiagnosticID(id)) << id;
  EXPECT_EQ(store.diagnosticID().value(), id);
  ASSERT_EQ(codes(), std::vector<DiagnosticCode>{DiagnosticCode::sessionStarted});
  EXPECT_EQ(events()[0].captureMode(), DiagnosticCaptureMode::normal);
  const Json sessions = parseJson(readText(root / "sessions.json"));
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["appVersion"], "2.1");
  EXPECT_EQ(sessions[0]["sessionID"], events()[0].sessionID());
  EXPECT_FALSE(sessions[0].contains("endedAt"));
}

TEST_F(DiagnosticStoreTest, EventsGoToTheFileOfTheirUtcDay) {
  auto& store = open();
  host.clock().setDate(*Date::parseIso8601("2025-03-01T23:59:59Z"));
  store.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning, std::nullopt,
               std::nullopt, false, std::nullopt);
  host.clock().setDate(*Date::parseIso8601("2025-03-02T00:00:01Z"));
  store.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning, std::nullopt,
               std::nullopt, false, std::nullopt);
  settle();
  std::vector<std::string> names;
  for (const auto& f : eventFiles()) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"events-2025-01-01.ndjson", "events-2025-03-01.ndjson",
                                             "events-2025-03-02.ndjson"}));
}

// A stored identifier becomes part of archive names and paths: only the exact form is taken.
TEST_F(DiagnosticStoreTest, DamagedIdentifierFileIsReplaced) {
  struct Case {
    std::string stored;
    bool kept;
  };
  const Case cases[] = {
      {"CV-0A1B-2C3D-4E5F", true},
      {"  CV-0A1B-2C3D-4E5F\n", true},
      {"../../x", false},
      {"", false},
      {"CV-0A1B-2C3D-4E5F-0000", false},
      {"CV-0a1b-2c3d-4e5f", false},
      {"CV-/../../../etc", false},
      {std::string(5000, 'C'), false},
  };
  for (const Case& c : cases) {
    StoreFixture f;
    writeText(f.root / "diagnostic-id.txt", c.stored);
    auto& store = f.open();
    f.settle();
    const std::string id = store.diagnosticID().value();
    EXPECT_TRUE(DiagnosticStore::isValidDiagnosticID(id)) << c.stored;
    if (c.kept) {
      EXPECT_EQ(id, "CV-0A1B-2C3D-4E5F");
    } else {
      EXPECT_NE(id, c.stored);
      EXPECT_EQ(readText(f.root / "diagnostic-id.txt"), id) << c.stored;
    }
  }
}

TEST_F(DiagnosticStoreTest, RetentionDeletesOldFilesAndOldestBeyondTheSizeLimit) {
  const Date now = host.clock().now();
  const fs::path events = root / "events";
  writeText(events / "events-2024-12-01.ndjson", "{}\n");
  setModified(events / "events-2024-12-01.ndjson", now.addingSeconds(-15 * 86400.0));
  writeText(events / "notes.txt", "keep");
  setModified(events / "notes.txt", now.addingSeconds(-30 * 86400.0));
  // Three files of 8 MiB, 24 MiB together: the oldest goes.
  const char* sized[] = {"events-2024-12-20.ndjson", "events-2024-12-21.ndjson", "events-2024-12-22.ndjson"};
  for (int i = 0; i < 3; ++i) {
    writeText(events / sized[i], "");
    fs::resize_file(events / sized[i], 8 * 1024 * 1024);
    setModified(events / sized[i], now.addingSeconds(-(10 - i) * 86400.0));
  }
  open();
  settle();
  EXPECT_FALSE(fs::exists(events / "events-2024-12-01.ndjson"));
  EXPECT_TRUE(fs::exists(events / "notes.txt"));
  EXPECT_FALSE(fs::exists(events / sized[0]));
  EXPECT_TRUE(fs::exists(events / sized[1]));
  EXPECT_TRUE(fs::exists(events / sized[2]));
}

TEST_F(DiagnosticStoreTest, SessionsKeepRecentRunsAndGainTheEnd) {
  const Date now = host.clock().now();
  const DiagnosticSessionSummary old("OLD", now.addingSeconds(-20 * 86400.0), now.addingSeconds(-15 * 86400.0), "1",
                                     "1");
  const DiagnosticSessionSummary recent("RECENT", now.addingSeconds(-3 * 86400.0), std::nullopt, "1", "1");
  writeText(root / "sessions.json", dumpFile(Json::array({old.toJson(), recent.toJson()})));
  auto& store = open();
  host.advance(5);
  store.endSession();
  ASSERT_TRUE(store.drain(1.0));
  const auto sessions = decodeJson<std::vector<DiagnosticSessionSummary>>(parseJson(readText(root / "sessions.json")));
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].sessionID, "RECENT");
  EXPECT_EQ(sessions[1].endedAt, host.clock().now());
}

// The end of a run is queued at exit; destroying the store waits for it.
TEST_F(DiagnosticStoreTest, EndOfRunSurvivesDestructionRightAfterIt) {
  open().endSession();
  store.reset();
  EXPECT_EQ(codes(), (std::vector<DiagnosticCode>{DiagnosticCode::sessionStarted, DiagnosticCode::sessionEnded}));
  const Json sessions = parseJson(readText(root / "sessions.json"));
  EXPECT_TRUE(sessions[0].contains("endedAt"));
}

// An append cut off before its line feed must not take the next good line with it.
TEST_F(DiagnosticStoreTest, BrokenLineIsSkippedAloneAndTheNextLineIsRead) {
  auto& store = open();
  settle();
  const fs::path day = eventFiles().front();
  {
    std::ofstream out(day, std::ios::app | std::ios::binary);
    out << R"({"schema":1,"timestamp":"2025-01-01T00:00:00Z","sessionI)";
  }
  store.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning, std::nullopt,
               std::nullopt, false, std::nullopt);
  settle();
  const auto lines = DiagnosticEventLines::read(readText(day));
  EXPECT_EQ(lines.skippedLines, 1u);
  ASSERT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(lines.lines[1].event.code(), DiagnosticCode::batteryReadFailed);
}

TEST(DiagnosticEventLinesTest, TimesTheLogCannotWriteBackAreSkipped) {
  const std::string tail = R"(","sessionID":"S","severity":"info","stage":"diagnostics","code":"SESSION_STARTED","captureMode":"normal"})";
  const auto lines = DiagnosticEventLines::read(R"({"schema":1,"timestamp":"9999-12-31T23:59:59-01:00)" + tail + "\n" +
                                                R"({"schema":1,"timestamp":"0000-01-01T00:00:00+01:00)" + tail + "\n" +
                                                R"({"schema":1,"timestamp":"2025-01-01T00:00:00+01:00)" + tail);
  EXPECT_EQ(lines.skippedLines, 2u);
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_EQ(lines.lines[0].event.timestamp().iso8601(), "2024-12-31T23:00:00Z");
}

TEST(DiagnosticEventLinesTest, CutOffLineContinuedOnTheSameLineYieldsTheWholeEvent) {
  const DiagnosticEvent good(Date{0}, "S", std::nullopt, DiagnosticSeverity::info, DiagnosticStage::device,
                             DiagnosticCode::deviceConnected, std::string("D1"), DiagnosticCaptureMode::normal,
                             std::nullopt);
  const std::string bytes = std::string(R"({"schema":1,"timestamp":"2001-01-)") + good.line() + "\n\nnot json\n" +
                            good.line();
  const auto lines = DiagnosticEventLines::read(bytes);
  EXPECT_EQ(lines.skippedLines, 2u);
  ASSERT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(lines.lines[0].event, good);
  EXPECT_EQ(lines.lines[1].event, good);
}

// The fuzz seeds stay meaningful: whole events decode, the cut-off append yields its tail.
TEST(DiagnosticEventLinesTest, FuzzSeedsDecodeAsIntended) {
  const std::string corpus = std::string(CORVANE_SOURCE_DIR) + "/fuzz/corpus/diagnostic_event_lines/";
  const auto two = DiagnosticEventLines::read(readText(corpus + "two_events.ndjson"));
  EXPECT_EQ(two.lines.size(), 2u);
  EXPECT_EQ(two.skippedLines, 0u);
  ASSERT_EQ(two.lines.size(), 2u);
  EXPECT_TRUE(two.lines[1].event.detail()->mouseClickTrace);
  const auto cut = DiagnosticEventLines::read(readText(corpus + "cut_off_append.ndjson"));
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_EQ(cut.lines[0].event.code(), DiagnosticCode::sessionEnded);
  EXPECT_TRUE(DiagnosticEventLines::read(readText(corpus + "bad_lines.ndjson")).lines.empty());
}

TEST_F(DiagnosticStoreTest, HighFrequencyCallsOnlyDuringCaptureAndThrottledPerKey) {
  auto& store = open();
  store.deviceConnected("dev-1", 1133, 1, "USB", {1, 2}, true, false);
  store.deviceConnected("dev-2", 1133, 2, "USB", {1, 2}, true, false);
  auto routed = [&](const char* device) {
    store.record(DiagnosticStage::routing, DiagnosticCode::routingMatched, DiagnosticSeverity::info,
                 std::string(device), std::nullopt, true, std::nullopt);
  };
  routed("dev-1");  // no capture: dropped
  EXPECT_FALSE(store.isCapturing());
  store.startReproduction(false);
  EXPECT_TRUE(store.isCapturing());
  routed("dev-1");
  host.clock().setUptime(host.clock().uptime() + 0.01);
  routed("dev-1");  // throttled
  routed("dev-2");  // its own key
  routed("unknown-device");
  host.clock().setUptime(host.clock().uptime() + 0.04);
  routed("dev-1");
  store.record(DiagnosticStage::routing, DiagnosticCode::routingThrottled, DiagnosticSeverity::info,
               std::string("dev-1"), std::nullopt, true, std::nullopt);
  store.record(DiagnosticStage::routing, DiagnosticCode::routingThrottled, DiagnosticSeverity::info,
               std::string("dev-1"), std::nullopt, true, std::nullopt);
  settle();
  std::vector<std::string> matched;
  int throttledCodes = 0;
  for (const auto& e : events()) {
    if (e.code() == DiagnosticCode::routingMatched) {
      matched.push_back(e.deviceRef().value_or("none"));
      EXPECT_EQ(e.captureMode(), DiagnosticCaptureMode::reproduce);
    }
    if (e.code() == DiagnosticCode::routingThrottled) ++throttledCodes;
  }
  EXPECT_EQ(matched, (std::vector<std::string>{"D1", "D2", "none", "D1"}));
  EXPECT_EQ(throttledCodes, 2);
}

TEST_F(DiagnosticStoreTest, ButtonObservationsDuringCaptureAreRecordedScrollThrottled) {
  auto& store = open();
  store.deviceConnected("dev-1", 1, 2, "usb", {1}, true, false);
  store.startReproduction(false);
  using P = DiagnosticInputPhase;
  for (P phase : {P::down, P::up, P::scroll, P::scroll}) {
    store.observeButton("dev-1", 1, DiagnosticObservationSource::hid, DiagnosticInputSource::hid, phase);
    host.clock().setUptime(host.clock().uptime() + 0.001);
  }
  store.observeButton("nobody", 4, DiagnosticObservationSource::eventTap, DiagnosticInputSource::quartz, P::down);
  settle();
  std::vector<std::tuple<P, std::string, DiagnosticStage>> seen;
  for (const auto& e : events()) {
    if (e.code() != DiagnosticCode::hidInputObserved) continue;
    EXPECT_EQ(e.traceID(), store.reproductionTraceID());
    seen.emplace_back(*e.detail()->inputPhase, e.deviceRef().value_or("none"), e.stage());
  }
  EXPECT_EQ(seen, (std::vector<std::tuple<P, std::string, DiagnosticStage>>{
                      {P::down, "D1", DiagnosticStage::hid},
                      {P::up, "D1", DiagnosticStage::hid},
                      {P::scroll, "D1", DiagnosticStage::hid},
                      {P::down, "none", DiagnosticStage::eventTap}}));
}

TEST_F(DiagnosticStoreTest, WarningsBecomeTheLatestCriticalEventOnTheMainQueue) {
  auto& store = open();
  store.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning, std::nullopt,
               std::nullopt, false, std::nullopt);
  store.record(DiagnosticStage::device, DiagnosticCode::deviceConnected, DiagnosticSeverity::info, std::nullopt,
               std::nullopt, false, std::nullopt);
  EXPECT_FALSE(store.latestCriticalEvent().value());
  settle();
  ASSERT_TRUE(store.latestCriticalEvent().value());
  EXPECT_EQ(store.latestCriticalEvent().value()->code(), DiagnosticCode::batteryReadFailed);
}

TEST_F(DiagnosticStoreTest, DeviceReferencesSummariesAndTransportClasses) {
  auto& store = open();
  store.deviceConnected("a", 1133, 0xC52B, "Bluetooth Low Energy", {1, 2}, true, false);
  store.deviceConnected("b", std::nullopt, std::nullopt, "usb", {}, false, false);
  store.deviceConnected("c", 1, 2, "Wireless Receiver", {}, false, false);
  store.deviceDisconnected("b");
  store.deviceConnected("d", 1, 2, "SPI", {}, false, false);
  store.deviceConnected("b", 99, 99, "Bluetooth", {5}, false, true);  // merge: vendor and transport stay
  store.observeWheelDirection("a", DiagnosticWheelDirection::up);
  store.observeWheelDirection("a", DiagnosticWheelDirection::left);
  store.observeButton("a", 3, DiagnosticObservationSource::eventTap, DiagnosticInputSource::quartz,
                      DiagnosticInputPhase::down);
  store.setBatteryCapability(DiagnosticBatteryCapability::supported, "a");
  store.observeButton("nobody", 3, DiagnosticObservationSource::hid, DiagnosticInputSource::hid,
                      DiagnosticInputPhase::down);
  const auto snap = store.snapshot();
  ASSERT_EQ(snap.devices.size(), 4u);
  EXPECT_EQ(snap.devices[0].deviceRef, "D1");
  EXPECT_EQ(snap.devices[0].transport, "Bluetooth");
  EXPECT_EQ(snap.devices[0].observedWheelDirections,
            (std::vector<DiagnosticWheelDirection>{DiagnosticWheelDirection::left, DiagnosticWheelDirection::up}));
  EXPECT_EQ(snap.devices[0].batteryCapability, DiagnosticBatteryCapability::supported);
  EXPECT_EQ(snap.devices[0].hardwareWheelCapability, DiagnosticHardwareWheelCapability::checking);
  ASSERT_EQ(snap.devices[0].observedButtons.size(), 1u);
  EXPECT_EQ(snap.devices[1].deviceRef, "D2");
  EXPECT_EQ(snap.devices[1].transport, "USB");
  EXPECT_EQ(snap.devices[1].vendorID, std::nullopt);
  EXPECT_EQ(snap.devices[1].reportedButtons, std::vector<int64_t>{5});
  EXPECT_TRUE(snap.devices[1].reportsHorizontalWheel);
  EXPECT_EQ(snap.devices[2].transport, "Wireless receiver");
  EXPECT_EQ(snap.devices[3].deviceRef, "D4");
  EXPECT_EQ(snap.devices[3].transport, "Other");
  EXPECT_EQ(DiagnosticStore::transportClass("USB receiver"), "USB");
  // No capture ran: button observations wrote nothing; device events carry references only.
  int connected = 0;
  for (const auto& e : events()) {
    EXPECT_NE(e.code(), DiagnosticCode::hidInputObserved);
    if (e.code() == DiagnosticCode::deviceConnected) ++connected;
  }
  EXPECT_EQ(connected, 5);
  EXPECT_EQ(readText(eventFiles().front()).find("\"a\""), std::string::npos);
}

TEST_F(DiagnosticStoreTest, CaptureTimesOutAfterSixtySecondsWithItsTraceIdentifier) {
  auto& store = open();
  store.startReproduction(false);
  const auto trace = store.reproductionTraceID();
  ASSERT_TRUE(trace);
  const auto deadline = store.reproductionDeadline().value();
  store.startReproduction(false);  // no second start
  EXPECT_EQ(store.reproductionTraceID(), trace);
  EXPECT_EQ(store.reproductionDeadline().value(), deadline);
  EXPECT_TRUE(store.isReproducing().value());
  host.advance(59.9);
  EXPECT_TRUE(store.isReproducing().value());
  host.advance(0.1);
  EXPECT_FALSE(store.isReproducing().value());
  std::vector<DiagnosticEvent> all;  // without the click tracer's monitor record
  for (const auto& e : events()) {
    if (e.code() != DiagnosticCode::mouseClickTrace) all.push_back(e);
  }
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].code(), DiagnosticCode::captureStarted);
  EXPECT_EQ(all[1].traceID(), std::nullopt);
  EXPECT_EQ(all[2].code(), DiagnosticCode::captureTimedOut);
  EXPECT_EQ(all[2].traceID(), trace);
}

TEST_F(DiagnosticStoreTest, StoppedCaptureCancelsItsTimerSoTheNextRunsFullLength) {
  auto& store = open();
  store.startReproduction(false);
  host.advance(10);
  store.stopReproduction(false);
  store.stopReproduction(false);  // nothing more
  EXPECT_FALSE(store.isCapturing());
  store.startReproduction(false);
  host.advance(55);
  EXPECT_TRUE(store.isReproducing().value());
  EXPECT_TRUE(store.isCapturing());
  host.advance(5);
  EXPECT_FALSE(store.isReproducing().value());
  EXPECT_FALSE(store.isCapturing());
  std::vector<DiagnosticCode> captureCodes = codes();
  std::erase(captureCodes, DiagnosticCode::mouseClickTrace);
  EXPECT_EQ(captureCodes, (std::vector<DiagnosticCode>{DiagnosticCode::sessionStarted, DiagnosticCode::captureStarted,
                                                   DiagnosticCode::captureStopped, DiagnosticCode::captureStarted,
                                                   DiagnosticCode::captureTimedOut}));
}

TEST_F(DiagnosticStoreTest, RawProbeSnapshotFollowsTheCapture) {
  auto& store = open();
  store.beginRawHIDProbe();  // outside a capture: ignored
  EXPECT_FALSE(store.snapshot().rawHIDProbe);
  store.startReproduction(false);
  store.beginRawHIDProbe();
  RawHIDProbeEndpointInventory e2;
  e2.endpointID = "E2";
  RawHIDProbeEndpointInventory e10;
  e10.endpointID = "E10";
  store.updateRawHIDProbeInventory({e2, e10});
  const RawHIDProbeRecord report(Uuid::random(), 1, "E2", RawHIDProbeSource::inputReport,
                                 RawHIDProbeClassification::button, 1, 2, 2, 3, std::string("010203"), false,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1);
  store.appendRawHIDProbeRecord(report);
  store.appendRawHIDProbeRecord(report);  // coalesces
  store.finishRawHIDProbe();
  store.appendRawHIDProbeRecord(report);  // after the finish: ignored
  store.stopReproduction(false);
  store.beginRawHIDProbe();  // outside a capture: the finished snapshot stays
  const auto probe = store.snapshot().rawHIDProbe;
  ASSERT_TRUE(probe);
  ASSERT_EQ(probe->endpoints.size(), 2u);
  EXPECT_EQ(probe->endpoints[0].endpointID, "E10");
  ASSERT_EQ(probe->records.size(), 1u);
  EXPECT_EQ(probe->records[0].repeatCount, 2);
  EXPECT_TRUE(probe->endedAt);
  int started = 0;
  int stopped = 0;
  for (const auto& e : events()) {
    started += e.code() == DiagnosticCode::rawHIDProbeStarted;
    stopped += e.code() == DiagnosticCode::rawHIDProbeStopped;
  }
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);
}

TEST_F(DiagnosticStoreTest, SnapshotCleansShowDesktopNamesAndDropsBadLines) {
  auto& store = open();
  DiagnosticEventDetail detail;
  detail.showDesktopBeforeAppName = "Secret Mail";
  detail.showDesktopBeforePID = 77;
  detail.showDesktopRound = 2;
  store.record(DiagnosticStage::execution, DiagnosticCode::showDesktopTransaction, DiagnosticSeverity::error,
               std::nullopt, std::nullopt, false, detail);
  settle();
  {
    std::ofstream out(eventFiles().front(), std::ios::app);
    out << "this is no event\n";
  }
  const auto snap = store.snapshot();
  EXPECT_FALSE(snap.eventsFailure);
  EXPECT_EQ(snap.events.find("Secret Mail"), std::string::npos);
  EXPECT_EQ(snap.events.find("showDesktopBeforePID"), std::string::npos);
  EXPECT_NE(snap.events.find("\"showDesktopRound\":2"), std::string::npos);
  EXPECT_EQ(snap.events.find("no event"), std::string::npos);
  // The latest critical event as recorded, not cleaned.
  ASSERT_TRUE(snap.latestCriticalEvent);
  EXPECT_EQ(snap.latestCriticalEvent->detail()->showDesktopBeforeAppName, "Secret Mail");
}

TEST_F(DiagnosticStoreTest, SnapshotReportsEventFilesThatCannotBeRead) {
  auto& store = open();
  settle();
  fs::create_directories(eventsFolder() / "events-2024-12-31.ndjson");  // listed, unreadable
  const auto snap = store.snapshot();
  EXPECT_TRUE(snap.events.empty());
  ASSERT_TRUE(snap.eventsFailure);
}

TEST_F(DiagnosticStoreTest, FailedAppendMakesTheStoreUnavailableButEndStillWritesSessions) {
  auto& store = open();
  settle();
  store.startReproduction(false);
  // The day's file replaced by a folder: the next append fails.
  const fs::path day = eventFiles().front();
  fs::remove(day);
  fs::create_directories(day);
  store.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning, std::nullopt,
               std::nullopt, false, std::nullopt);
  settle();
  EXPECT_FALSE(store.isAvailable().value());
  EXPECT_FALSE(store.isReproducing().value());
  EXPECT_FALSE(store.isCapturing());
  store.startReproduction(false);  // refused
  settle();
  EXPECT_FALSE(store.isCapturing());
  EXPECT_FALSE(store.isReproducing().value());
  store.endSession();
  ASSERT_TRUE(store.drain(1.0));
  EXPECT_TRUE(parseJson(readText(root / "sessions.json"))[0].contains("endedAt"));
}

TEST_F(DiagnosticStoreTest, UndecodableSessionsFileFailsUntilClearingRewritesIt) {
  writeText(root / "sessions.json", "[{\"sessionID\": 3}");
  auto& diagnostics = open();
  settle();
  EXPECT_FALSE(diagnostics.isAvailable().value());
  EXPECT_EQ(readText(root / "sessions.json"), "[{\"sessionID\": 3}");  // never overwritten by a failed write
  diagnostics.clearAll();
  ASSERT_TRUE(diagnostics.drain(1.0));
  EXPECT_EQ(parseJson(readText(root / "sessions.json")).size(), 1u);
  store.reset();
  StoreFixture next;
  next.root = root;
  auto& again = *(next.store = std::make_unique<DiagnosticStore>(next.host, DiagnosticStore::Options{root, {}}));
  next.settle();
  EXPECT_TRUE(again.isAvailable().value());
}

TEST_F(DiagnosticStoreTest, ClearAllStartsAgainWithANewIdentifierAndRun) {
  auto& store = open();
  store.deviceConnected("a", 1, 2, "usb", {}, false, false);
  store.startReproduction(false);
  store.record(DiagnosticStage::device, DiagnosticCode::batteryReadFailed, DiagnosticSeverity::warning, std::nullopt,
               std::nullopt, false, std::nullopt);
  settle();
  const std::string before = store.diagnosticID().value();
  store.clearAll();
  settle();
  EXPECT_FALSE(store.isReproducing().value());
  EXPECT_NE(store.diagnosticID().value(), before);
  EXPECT_EQ(readText(root / "diagnostic-id.txt"), store.diagnosticID().value());
  EXPECT_EQ(codes(), std::vector<DiagnosticCode>{DiagnosticCode::sessionStarted});
  EXPECT_EQ(parseJson(readText(root / "sessions.json")).size(), 1u);
  const auto snap = store.snapshot();
  EXPECT_TRUE(snap.devices.empty());
  EXPECT_FALSE(snap.latestCriticalEvent);
  store.deviceConnected("b", 1, 2, "usb", {}, false, false);
  EXPECT_EQ(store.snapshot().devices[0].deviceRef, "D1");
}

// Observed buttons go to their own device however presses alternate between devices, and
// after everything was cleared to the device connected anew (the store remembers the device of
// the last observation).
TEST_F(DiagnosticStoreTest, ObservedButtonsLandOnTheirDeviceAcrossDevicesAndAClear) {
  auto& store = open();
  const auto observe = [&store](const std::string& device, int64_t button) {
    store.observeButton(device, button, DiagnosticObservationSource::eventTap, DiagnosticInputSource::quartz,
                        DiagnosticInputPhase::down);
  };
  const auto buttonsOf = [&store] {
    std::vector<std::vector<int64_t>> all;
    for (const auto& d : store.snapshot().devices) {
      all.emplace_back();
      for (const auto& b : d.observedButtons) all.back().push_back(b.button);
    }
    return all;
  };
  store.deviceConnected("a", 1, 2, "usb", {}, false, false);
  store.deviceConnected("b", 1, 2, "usb", {}, false, false);
  observe("a", 3);
  observe("b", 4);
  observe("nobody", 5);
  observe("a", 6);
  observe("a", 7);
  EXPECT_EQ(buttonsOf(), (std::vector<std::vector<int64_t>>{{3, 6, 7}, {4}}));
  store.clearAll();
  settle();
  observe("a", 8);  // the device is gone with everything else
  store.deviceConnected("a", 1, 2, "usb", {}, false, false);
  observe("a", 9);
  EXPECT_EQ(buttonsOf(), (std::vector<std::vector<int64_t>>{{9}}));
}

}  // namespace
}  // namespace corvane
