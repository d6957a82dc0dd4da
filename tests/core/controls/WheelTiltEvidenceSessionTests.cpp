#include <gtest/gtest.h>

#include "core/controls/WheelTiltEvidenceSession.h"
#include "tests/core/controls/ReportFixture.h"

namespace corvane {
namespace {

using Stage = WheelTiltEvidenceStage;
using Result = WheelTiltEvidenceTrialResult;
using Verification = WheelTiltEvidenceVerification;

const LogicalDeviceID kTiltDevice("D");
const Date kStart{800000000.0};
const Date kEnd{800000100.0};
const char* kBase = "11 00 00 00 00 00";
const char* kLeft = "11 00 00 00 01 00";
const char* kRight = "11 00 00 00 ff 00";

std::string describe(const std::optional<WheelTiltEvidenceUpdate>& update) {
  if (!update) return "none";
  if (auto* s = std::get_if<WheelTiltEvidenceUpdate::Started>(&update->value)) {
    return "started " + std::string(rawValue(s->stage));
  }
  if (auto* a = std::get_if<WheelTiltEvidenceUpdate::Advanced>(&update->value)) {
    return "advanced " + std::string(rawValue(a->stage));
  }
  return "completed " + std::string(rawValue(update->snapshot().verification));
}

struct Capture {
  WheelTiltEvidenceSession session;
  double t = 1.0;
  Capture() { session.begin(kTiltDevice, kStart); }
  std::optional<WheelTiltEvidenceUpdate> report(const std::string& hex, int64_t reportID = 17) {
    t += 0.125;
    return session.observeIndependentVendorRaw(testing::observation("D", "V", reportID, hex, t));
  }
  std::optional<WheelTiltEvidenceUpdate> advance() { return session.advance(kEnd); }
  // Runs the stages before `stage` with a baseline report in each baseline stage and a clean
  // press and release of `left`/`right` in the first and repeat stages.
  void runTo(Stage stage, const char* left = kLeft, const char* right = kRight) {
    while (session.activeStage() && *session.activeStage() != stage) {
      switch (*session.activeStage()) {
        case Stage::leftBaseline:
        case Stage::rightBaseline:
          report(kBase);
          advance();
          break;
        case Stage::leftFirst:
        case Stage::leftRepeat:
        case Stage::rightFirst:
        case Stage::rightRepeat: {
          const bool isLeft = testedDirection(*session.activeStage()) == WheelTiltDirection::left;
          report(isLeft ? left : right);
          if (!report(kBase)) advance();
          break;
        }
        default:
          advance();
      }
    }
  }
  WheelTiltEvidenceTrial lastTrial() const { return session.snapshot()->trials.back(); }
};

TEST(WheelTiltEvidenceSession, RecordedCapturesEndVerifiedAndRejected) {
  for (const char* name : {"tilt_verified.json", "tilt_rejected.json"}) {
    SCOPED_TRACE(name);
    ScopedUuidSource ids(ScopedUuidSource::sequential());
    const Json fixture = testing::loadFixture(name);
    const std::string device = fixture["device"];
    WheelTiltEvidenceSession session;
    EXPECT_EQ(describe(session.begin(LogicalDeviceID(device), kStart)), "started leftBaseline");
    std::optional<WheelTiltEvidenceUpdate> last;
    for (const Json& step : fixture["steps"]) {
      std::optional<WheelTiltEvidenceUpdate> update;
      if (step.contains("advance")) {
        update = session.advance(kEnd);
      } else if (step.contains("acPan")) {
        session.observeACPan(LogicalDeviceID(device), step["acPan"].get<int64_t>());
        continue;
      } else if (step.contains("hidpp")) {
        session.observeHIDPPHorizontalWheel(LogicalDeviceID(device), step["hidpp"].get<int64_t>());
        continue;
      } else {
        update = session.observeIndependentVendorRaw(testing::observationOf(step, device));
      }
      const std::string expected = step["expect"].is_null() ? "none" : step["expect"].get<std::string>();
      EXPECT_EQ(describe(update), expected) << step.dump();
      if (update) last = update;
    }
    ASSERT_TRUE(last);
    const WheelTiltEvidenceSnapshot snapshot = last->snapshot();
    EXPECT_EQ(snapshot, session.snapshot());
    EXPECT_FALSE(session.isActive());
    EXPECT_EQ(snapshot.endedAt, kEnd);
    std::vector<std::string> results;
    for (const auto& trial : snapshot.trials) results.push_back(std::string(rawValue(trial.result)));
    EXPECT_EQ(results, fixture["results"].get<std::vector<std::string>>());
    EXPECT_EQ(snapshot.trials[0].acPanValues, std::vector<int64_t>{1});
    EXPECT_EQ(snapshot.trials[1].hidppHorizontalValues, std::vector<int64_t>{-1});
    EXPECT_EQ(snapshot.trials[7].acPanValues, (std::vector<int64_t>{-1, 1}));
    EXPECT_EQ(snapshot.trials[2].rawVendorReportCount, 2);  // the other device's report is not counted
    if (fixture.contains("left")) {
      EXPECT_EQ(snapshot.leftSignature, decodeJson<RawControlSignature>(fixture["left"]));
      EXPECT_EQ(snapshot.rightSignature, decodeJson<RawControlSignature>(fixture["right"]));
      EXPECT_EQ(snapshot.trials[1].candidateSignature, snapshot.leftSignature);
    } else {
      EXPECT_FALSE(snapshot.leftSignature);
      EXPECT_FALSE(snapshot.rightSignature);
    }
    EXPECT_EQ(decodeJson<WheelTiltEvidenceSnapshot>(parseJson(dumpFile(toJson(snapshot)))), snapshot);
  }
}

TEST(WheelTiltEvidenceSession, BeginStartsAFreshCapture) {
  ScopedUuidSource ids(ScopedUuidSource::sequential(7));
  WheelTiltEvidenceSession session;
  EXPECT_FALSE(session.snapshot());
  EXPECT_FALSE(session.advance(kEnd));
  EXPECT_FALSE(session.cancel(kEnd));
  auto update = session.begin(kTiltDevice, kStart);
  WheelTiltEvidenceSnapshot expected;
  expected.captureID = Uuid::fromCounter(7);
  expected.startedAt = kStart;
  EXPECT_EQ(update, WheelTiltEvidenceUpdate::started(Stage::leftBaseline, expected));
  EXPECT_EQ(session.activeStage(), Stage::leftBaseline);
  Json j = toJson(expected);
  for (const char* key : {"endedAt", "leftSignature", "rightSignature"}) EXPECT_FALSE(j.contains(key)) << key;
}

TEST(WheelTiltEvidenceSession, FirstStageVerdicts) {
  struct Case {
    const char* name;
    std::vector<const char*> reports;
    Result expected;
  };
  const std::vector<Case> cases{
      {"press never released", {kLeft}, Result::ambiguousCandidate},
      {"no report", {}, Result::noCandidateObserved},
      {"only baseline reports", {kBase, kBase}, Result::ambiguousCandidate},
      {"two press patterns, both released", {kLeft, "11 00 00 00 00 02", kBase}, Result::ambiguousCandidate},
      {"five bytes changed", {"11 01 01 01 01 01", kBase}, Result::ambiguousCandidate},
      {"other length", {"11 00 00 00 01", kBase}, Result::ambiguousCandidate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture capture;
    capture.runTo(Stage::leftFirst);
    for (const char* hex : c.reports) EXPECT_FALSE(capture.report(hex));
    EXPECT_EQ(describe(capture.advance()), "advanced leftRepeat");
    EXPECT_EQ(capture.lastTrial().result, c.expected);
    EXPECT_FALSE(capture.lastTrial().candidateSignature);
  }

  // A release before the press does not count; the press needs a later release.
  Capture late;
  late.runTo(Stage::leftFirst);
  late.report(kBase);
  EXPECT_FALSE(late.report(kLeft));
  EXPECT_EQ(describe(late.report(kBase)), "advanced leftRepeat");
  EXPECT_EQ(late.lastTrial().result, Result::candidateObserved);
  EXPECT_EQ(late.lastTrial().candidateSignature,
            RawControlSignature(HIDEndpointID("V"), 17, {RawControlChange{4, 0x01, 0x00, 0x01}}));

  // No report in the baseline stage: the next stage has no baselines.
  Capture bare;
  bare.advance();
  bare.report(kLeft);
  bare.report(kBase);
  bare.advance();
  EXPECT_EQ(bare.lastTrial().result, Result::missingBaseline);
  EXPECT_EQ(bare.session.snapshot()->trials.front().result, Result::missingBaseline);
}

TEST(WheelTiltEvidenceSession, ValueListsHoldAtMost128PerStage) {
  Capture capture;
  for (int64_t v = 0; v < 129; ++v) {
    capture.session.observeACPan(kTiltDevice, v);
    capture.session.observeHIDPPHorizontalWheel(kTiltDevice, -v);
  }
  capture.session.observeACPan(LogicalDeviceID("other"), 5);
  capture.advance();
  EXPECT_EQ(capture.lastTrial().acPanValues.size(), 128u);
  EXPECT_EQ(capture.lastTrial().acPanValues.back(), 127);
  EXPECT_EQ(capture.lastTrial().hidppHorizontalValues.size(), 128u);

  WheelTiltEvidenceTrial clamped(Uuid::fromCounter(1), Stage::leftFirst, -3, std::vector<int64_t>(130, 1), {}, std::nullopt,
                                 Result::noCandidateObserved);
  EXPECT_EQ(clamped.rawVendorReportCount, 0);
  EXPECT_EQ(clamped.acPanValues.size(), 128u);
  Json stored = toJson(clamped);
  stored["rawVendorReportCount"] = -3;
  stored["acPanValues"] = std::vector<int64_t>(130, 1);
  auto decoded = decodeJson<WheelTiltEvidenceTrial>(stored);
  EXPECT_EQ(decoded.rawVendorReportCount, -3);
  EXPECT_EQ(decoded.acPanValues.size(), 130u);
  stored.erase("result");
  EXPECT_THROW(decodeJson<WheelTiltEvidenceTrial>(stored), DecodingError);
}

TEST(WheelTiltEvidenceSession, Grading) {
  // The same signature on both sides is not verified.
  Capture same;
  same.runTo(Stage::verticalWheelExclusion, kLeft, kLeft);
  same.runTo(Stage::buttonsExclusion);
  EXPECT_EQ(describe(same.advance()), "completed insufficientIndependentEvidence");

  // No vendor report but AC Pan values: only AC Pan; neither: insufficient.
  for (bool withACPan : {true, false}) {
    Capture quiet;
    while (quiet.session.isActive()) {
      if (withACPan && quiet.session.activeStage() == Stage::leftFirst) quiet.session.observeACPan(kTiltDevice, -1);
      quiet.advance();
    }
    EXPECT_EQ(quiet.session.snapshot()->verification,
              withACPan ? Verification::onlyACPan : Verification::insufficientIndependentEvidence);
  }

  // An exclusion stage's own candidate is recorded but does not trigger the exclusion.
  Capture own;
  own.runTo(Stage::pointerExclusion);
  own.report("11 00 00 00 00 04");
  own.report(kBase);
  own.advance();
  EXPECT_EQ(own.lastTrial().result, Result::exclusionPassed);
  EXPECT_TRUE(own.lastTrial().candidateSignature);
  own.runTo(Stage::buttonsExclusion);
  EXPECT_EQ(describe(own.advance()), "completed verified");
}

TEST(WheelTiltEvidenceSession, CancelEndsAnyCaptureWithASnapshot) {
  Capture capture;
  capture.runTo(Stage::buttonsExclusion);
  capture.advance();
  ASSERT_EQ(capture.session.snapshot()->verification, Verification::verified);
  auto cancelled = capture.session.cancel(Date{900000000.0});
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->verification, Verification::cancelled);
  EXPECT_EQ(cancelled->endedAt, Date{900000000.0});
  EXPECT_TRUE(cancelled->leftSignature);  // what was found stays on record

  Capture running;
  running.runTo(Stage::rightFirst);
  ASSERT_TRUE(running.session.cancel(kEnd));
  EXPECT_FALSE(running.session.isActive());
  EXPECT_FALSE(running.report(kRight));
  EXPECT_FALSE(running.advance());
}

// A noisy endpoint: the stage keeps only its latest reports, but counts every one, and the
// exclusion check sees every one.
TEST(WheelTiltEvidenceSession, StageReportsAreBoundedWithoutChangingTheGrading) {
  const size_t noise = WheelTiltEvidenceSession::kMaximumStageReports * 4;
  Capture capture;
  capture.runTo(Stage::leftFirst);
  for (size_t i = 0; i < noise; ++i) EXPECT_FALSE(capture.report("11 00 00 00 00 00", 18));  // no baseline for id 18
  capture.report(kLeft);
  EXPECT_EQ(describe(capture.report(kBase)), "advanced leftRepeat");
  EXPECT_EQ(capture.lastTrial().rawVendorReportCount, static_cast<int64_t>(noise + 2));
  EXPECT_EQ(capture.lastTrial().result, Result::candidateObserved);

  capture.runTo(Stage::buttonsExclusion);
  capture.report(kLeft);  // the left tilt's pattern, long before the end of the stage
  for (size_t i = 0; i < noise; ++i) capture.report(kBase);
  capture.advance();
  EXPECT_EQ(capture.lastTrial().result, Result::candidateTriggeredDuringExclusion);
  EXPECT_EQ(capture.session.snapshot()->verification, Verification::insufficientIndependentEvidence);
}

TEST(WheelTiltEvidenceSession, StageTable) {
  EXPECT_EQ(localizationKey(Stage::leftFirst), "diagnostics.tiltEvidence.stage.leftFirst");
  std::string automatic, sides;
  for (Stage s : allCases<Stage>()) {
    automatic += automaticallyAdvancesOnCandidate(s) ? "1" : "0";
    auto d = testedDirection(s);
    sides += d ? (*d == WheelTiltDirection::left ? "L" : "R") : "-";
  }
  EXPECT_EQ(automatic, "0110110000");
  EXPECT_EQ(sides, "LLLRRR----");
  EXPECT_EQ(enumFromRaw<Stage>("pointerExclusion"), Stage::pointerExclusion);
  EXPECT_FALSE(enumFromRaw<Stage>("pointer"));
  EXPECT_THROW(decodeJson<Verification>(parseJson(R"("done")")), DecodingError);
}

}  // namespace
}  // namespace corvane
