#include <gtest/gtest.h>

#include <regex>

#include "core/diagnostics/DiagnosticCodeCatalog.h"
#include "core/diagnostics/DiagnosticEvent.h"
#include "core/diagnostics/DiagnosticSummaries.h"

namespace corvane {
namespace {

Date at(const char* iso) { return *Date::parseIso8601(iso); }

TEST(HIDLifecycleDiagnostic, WritesOnlyPresentFieldsInDeclaredOrder) {
  HIDLifecycleDiagnostic bare(HIDLifecycleDiagnostic::Phase::wakeStarted);
  EXPECT_EQ(dumpLine(bare.toOrderedJson()), R"({"phase":"wakeStarted"})");

  HIDLifecycleDiagnostic r(HIDLifecycleDiagnostic::Phase::associationDecision);
  r.isSleeping = false;
  r.uptimeMilliseconds = 18446744073709551000ull;
  r.managerGeneration = (1ull << 63) + 5;
  r.sessionKind = HIDLifecycleDiagnostic::SessionKind::receiver;
  r.candidateSlots = std::vector<int64_t>{2, 1};
  r.onlineSlots = std::vector<int64_t>{};
  r.associationState = "ambiguous";
  EXPECT_EQ(dumpLine(r.toOrderedJson()),
            R"({"phase":"associationDecision","uptimeMilliseconds":18446744073709551000,)"
            R"("managerGeneration":9223372036854775813,"isSleeping":false,"sessionKind":"receiver",)"
            R"("associationState":"ambiguous","candidateSlots":[2,1],"onlineSlots":[]})");
  EXPECT_EQ(decodeJson<HIDLifecycleDiagnostic>(parseJson(dumpLine(r.toOrderedJson()))), r);

  HIDLifecycleDiagnostic reordered = r;
  reordered.candidateSlots = std::vector<int64_t>{1, 2};
  EXPECT_NE(reordered, r);
}

TEST(HIDLifecycleDiagnostic, DecodingRules) {
  EXPECT_EQ(decodeJson<HIDLifecycleDiagnostic>(parseJson(R"({"phase":"wakeStarted","attempt":null,"x":1})")),
            HIDLifecycleDiagnostic(HIDLifecycleDiagnostic::Phase::wakeStarted));
  for (const char* bad : {R"({})", R"({"phase":"WakeStarted"})", R"({"phase":"wakeStarted","sessionKind":"Direct"})",
                          R"({"phase":"wakeStarted","attempt":"1"})"}) {
    EXPECT_THROW(decodeJson<HIDLifecycleDiagnostic>(parseJson(bad)), DecodingError) << bad;
  }
}

TEST(MouseClickTraceDetail, CodingKeepsUnsignedWidthsAndOptionalParent) {
  MouseClickTraceDetail d{7, 5, std::nullopt, 9, (1ull << 63) + 1, 123, 4294967295u, 2, true,
                          MouseClickTraceDetail::Layer::engine, MouseClickTraceDetail::Outcome::consumed};
  OrderedJson o = d.toOrderedJson();
  EXPECT_EQ(o.size(), 10u);
  EXPECT_EQ(decodeJson<MouseClickTraceDetail>(parseJson(dumpLine(o))), d);
  d.parentEventID = 3;
  o = d.toOrderedJson();
  EXPECT_EQ(o.size(), 11u);
  EXPECT_EQ(std::next(o.begin(), 2).key(), "parentEventID");
  EXPECT_EQ(decodeJson<MouseClickTraceDetail>(parseJson(dumpLine(o))), d);

  Json noSequence = d.toJson();
  noSequence.erase("sequence");
  EXPECT_THROW(decodeJson<MouseClickTraceDetail>(noSequence), DecodingError);
  Json nullParent = d.toJson();
  nullParent["parentEventID"] = nullptr;
  EXPECT_EQ(decodeJson<MouseClickTraceDetail>(nullParent).parentEventID, std::nullopt);
  Json badLayer = d.toJson();
  badLayer["layer"] = "Engine";
  EXPECT_THROW(decodeJson<MouseClickTraceDetail>(badLayer), DecodingError);
}

TEST(DiagnosticEvent, LineFormAndEmptyDetailRule) {
  DiagnosticEvent plain(at("2026-03-04T05:06:07Z"), "S1", std::nullopt, DiagnosticSeverity::notice,
                        DiagnosticStage::device, DiagnosticCode::deviceConnected, std::nullopt,
                        DiagnosticCaptureMode::normal, DiagnosticEventDetail{});
  EXPECT_EQ(plain.line(),
            R"({"schema":1,"timestamp":"2026-03-04T05:06:07Z","sessionID":"S1","severity":"notice",)"
            R"("stage":"device","code":"DEVICE_CONNECTED","captureMode":"normal"})");
  EXPECT_FALSE(plain.detail());

  DiagnosticEventDetail recovered;
  recovered.isRecovered = false;
  recovered.vendorControlIDs = std::vector<int64_t>{};
  DiagnosticEvent withDetail(at("2026-03-04T05:06:07Z"), "S1", "T1", DiagnosticSeverity::notice,
                             DiagnosticStage::eventTap, DiagnosticCode::eventTapRecovered, "D3",
                             DiagnosticCaptureMode::reproduce, recovered);
  EXPECT_EQ(withDetail.line(),
            R"({"schema":1,"timestamp":"2026-03-04T05:06:07Z","sessionID":"S1","traceID":"T1",)"
            R"("severity":"notice","stage":"eventTap","code":"EVENT_TAP_RECOVERED","deviceRef":"D3",)"
            R"("captureMode":"reproduce","detail":{"isRecovered":false,"vendorControlIDs":[]}})");
  EXPECT_EQ(decodeJson<DiagnosticEvent>(parseJson(withDetail.line())), withDetail);
}

TEST(DiagnosticEvent, DecodingRules) {
  const std::string base =
      R"("timestamp":"2026-03-04T05:06:07Z","sessionID":"S","severity":"info","stage":"hid","captureMode":"normal")";
  auto decode = [&](const std::string& extra) {
    return decodeJson<DiagnosticEvent>(parseJson("{" + base + "," + extra + "}"));
  };
  DiagnosticEvent e = decode(R"("schema":7,"code":"HID_LIFECYCLE","traceID":null,"detail":{})");
  EXPECT_EQ(e.schema(), 7);
  EXPECT_FALSE(e.traceID());
  ASSERT_TRUE(e.detail());
  EXPECT_TRUE(e.detail()->isEmpty());
  EXPECT_NE(e.line().find(R"("detail":{})"), std::string::npos);
  EXPECT_EQ(decode(R"("schema":1,"code":"ROUTING_THROTTLED")").code(), DiagnosticCode::routingThrottled);
  EXPECT_EQ(decode(R"("schema":1,"code":"SESSION_STARTED","severity":"error")").severity(), DiagnosticSeverity::error);
  for (const std::string bad : {R"("schema":1,"code":"session_started")", R"("code":"SESSION_STARTED")",
                                R"("schema":1,"code":"SESSION_STARTED","deviceRef":3)"}) {
    EXPECT_THROW(decode(bad), DecodingError) << bad;
  }
  EXPECT_THROW(decodeJson<DiagnosticEvent>(parseJson(
                   R"({"schema":1,"timestamp":"2026-03-04T05:06:07.250Z","sessionID":"S","severity":"info",)"
                   R"("stage":"hid","code":"SESSION_STARTED","captureMode":"normal"})")),
               DecodingError);
}

TEST(DiagnosticEvent, RawValuesOfTheShowDesktopEnumerations) {
  EXPECT_EQ(rawValue(DiagnosticShowDesktopExperimentPhase::windowMinimizeRequested),
            "SHOW_DESKTOP_WINDOW_MINIMIZE_REQUESTED");
  EXPECT_EQ(rawValue(DiagnosticShowDesktopExperimentStopReason::noFrontmostApplication), "NO_FRONTMOST_APPLICATION");
  EXPECT_EQ(rawValue(DiagnosticCode::hidMonitorOpenFailed), "HID_MONITOR_OPEN_FAILED");
  EXPECT_EQ(allCases<DiagnosticCode>().size(), 42u);
}

TEST(DiagnosticCodeCatalog, RecordersAndNonRecorders) {
  int withoutRecorder = 0;
  for (DiagnosticCode code : allCases<DiagnosticCode>()) {
    if (!DiagnosticCodeCatalog::entry(code)) ++withoutRecorder;
  }
  EXPECT_EQ(withoutRecorder, 7);
  auto recovered = DiagnosticCodeCatalog::entry(DiagnosticCode::eventTapRecovered);
  ASSERT_TRUE(recovered);
  EXPECT_EQ(recovered->frequency, DiagnosticCodeSpec::Frequency::normal);
  EXPECT_EQ(DiagnosticCodeCatalog::entry(DiagnosticCode::windowDragTargetUnavailable)->severity,
            DiagnosticSeverity::warning);
}

TEST(DiagnosticSummaries, CodingOfSummariesAndManifest) {
  DiagnosticSessionSummary open("S", at("2026-01-01T00:00:00Z"), std::nullopt, "1.2", "34");
  EXPECT_FALSE(open.toJson().contains("endedAt"));
  EXPECT_EQ(decodeJson<DiagnosticSessionSummary>(open.toJson()), open);
  DiagnosticSessionSummary closed("S", at("2026-01-01T00:00:00Z"), at("2026-01-01T01:00:00Z"), "1.2", "34");
  EXPECT_EQ(decodeJson<DiagnosticSessionSummary>(closed.toJson()), closed);

  DiagnosticDeviceSummary device{"D1", std::nullopt, std::nullopt, "USB", {3, 1}, {{4, {}}}, true, false,
                                 {DiagnosticWheelDirection::down}, DiagnosticBatteryCapability::unavailable,
                                 DiagnosticHardwareWheelCapability::transportRejected};
  Json j = device.toJson();
  EXPECT_EQ(j.size(), 9u);
  EXPECT_EQ(j["observedButtons"][0]["sources"], Json::array());
  EXPECT_EQ(decodeJson<DiagnosticDeviceSummary>(j), device);
  EXPECT_EQ(decodeJson<DiagnosticObservedButton>(parseJson(R"({"button":2,"sources":["hid","hid","eventTap"]})"))
                .sources.size(),
            2u);

  DiagnosticExportManifest manifest("CV-0000-0000-0001", at("2026-01-01T00:00:00Z"),
                                    DiagnosticsRetentionPolicy::retentionDays,
                                    DiagnosticsRetentionPolicy::maximumStoredByteCount,
                                    {{"summary.txt", 10, std::string(64, 'a')}});
  EXPECT_EQ(manifest.schema, 1);
  EXPECT_EQ(manifest.maximumStoredByteCount, 20971520);
  EXPECT_EQ(decodeJson<DiagnosticExportManifest>(manifest.toJson()), manifest);
}

// Where and why decoding fails, or "decoded".
template <class T>
std::string failure(const char* text) {
  try {
    decodeJson<T>(parseJson(text));
  } catch (const DecodingError& e) {
    return e.codingPath() + " | " + e.description();
  }
  return "decoded";
}

// Keys are read in the order of the record's fields, so a record with two bad keys reports the
// first. A reader that took its keys as the arguments of one call reported the last one when
// built with g++ (which evaluates such arguments right to left); one that read "schema" last or
// "endedAt" first reported those out of turn with every compiler.
TEST(DiagnosticSummaries, TheFirstBadKeyInFieldOrderIsTheOneReported) {
  struct Case {
    std::string (*decode)(const char*);
    const char* json;
    const char* failure;
  };
  const Case cases[] = {
      {failure<DiagnosticSessionSummary>, R"({"schema":"1","sessionID":2})",
       "schema | Expected to decode integer but found string instead."},
      {failure<DiagnosticSessionSummary>, R"({"schema":1,"sessionID":"S","startedAt":"x","endedAt":"y"})",
       "startedAt | Expected date string to be ISO8601-formatted."},
      {failure<DiagnosticSessionSummary>,
       R"({"schema":1,"sessionID":2,"startedAt":"2026-01-01T00:00:00Z","appVersion":3,"buildNumber":4})",
       "sessionID | Expected to decode String but found number instead."},
      {failure<DiagnosticSessionSummary>,
       R"({"schema":1,"sessionID":"S","startedAt":"2026-01-01T00:00:00Z","appVersion":3,"buildNumber":4})",
       "appVersion | Expected to decode String but found number instead."},
      {failure<DiagnosticExportManifest>, R"({"schema":"1","diagnosticID":2})",
       "schema | Expected to decode integer but found string instead."},
      {failure<DiagnosticExportManifest>, R"({"schema":1,"diagnosticID":2,"generatedAt":"x","files":3})",
       "diagnosticID | Expected to decode String but found number instead."},
      {failure<DiagnosticExportManifest>,
       R"({"schema":1,"diagnosticID":"CV","generatedAt":"2026-01-01T00:00:00Z","retentionDays":"14",)"
       R"("maximumStoredByteCount":"0","files":3})",
       "retentionDays | Expected to decode integer but found string instead."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.decode(c.json), c.failure) << c.json;
}

TEST(DiagnosticIdentifier, ShapeAndFreshness) {
  std::regex shape("^CV-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$");
  std::string a = DiagnosticIdentifier::make();
  std::string b = DiagnosticIdentifier::make();
  EXPECT_TRUE(std::regex_match(a, shape)) << a;
  EXPECT_NE(a, b);
  ScopedUuidSource ids([] { return *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3"); });
  EXPECT_EQ(DiagnosticIdentifier::make(), "CV-0A1B-2C3D-4E5F");
}

}  // namespace
}  // namespace corvane
