#include "core/controls/WheelTiltEvidence.h"

namespace corvane {

std::optional<WheelTiltDirection> testedDirection(WheelTiltEvidenceStage stage) {
  switch (stage) {
    case WheelTiltEvidenceStage::leftBaseline:
    case WheelTiltEvidenceStage::leftFirst:
    case WheelTiltEvidenceStage::leftRepeat:
      return WheelTiltDirection::left;
    case WheelTiltEvidenceStage::rightBaseline:
    case WheelTiltEvidenceStage::rightFirst:
    case WheelTiltEvidenceStage::rightRepeat:
      return WheelTiltDirection::right;
    case WheelTiltEvidenceStage::verticalWheelExclusion:
    case WheelTiltEvidenceStage::horizontalWheelExclusion:
    case WheelTiltEvidenceStage::pointerExclusion:
    case WheelTiltEvidenceStage::buttonsExclusion:
      return std::nullopt;
  }
  return std::nullopt;
}

bool automaticallyAdvancesOnCandidate(WheelTiltEvidenceStage stage) {
  switch (stage) {
    case WheelTiltEvidenceStage::leftFirst:
    case WheelTiltEvidenceStage::leftRepeat:
    case WheelTiltEvidenceStage::rightFirst:
    case WheelTiltEvidenceStage::rightRepeat:
      return true;
    case WheelTiltEvidenceStage::leftBaseline:
    case WheelTiltEvidenceStage::rightBaseline:
    case WheelTiltEvidenceStage::verticalWheelExclusion:
    case WheelTiltEvidenceStage::horizontalWheelExclusion:
    case WheelTiltEvidenceStage::pointerExclusion:
    case WheelTiltEvidenceStage::buttonsExclusion:
      return false;
  }
  return false;
}

std::string localizationKey(WheelTiltEvidenceStage stage) {
  return "diagnostics.tiltEvidence.stage." + std::string(rawValue(stage));
}

namespace {

std::vector<int64_t> firstValues(std::vector<int64_t> values) {
  if (values.size() > WheelTiltEvidenceTrial::kMaximumValues) values.resize(WheelTiltEvidenceTrial::kMaximumValues);
  return values;
}

}  // namespace

WheelTiltEvidenceTrial::WheelTiltEvidenceTrial(Uuid id, WheelTiltEvidenceStage stage, int64_t rawVendorReportCount,
                                               std::vector<int64_t> acPanValues,
                                               std::vector<int64_t> hidppHorizontalValues,
                                               std::optional<RawControlSignature> candidateSignature,
                                               WheelTiltEvidenceTrialResult result)
    : id(id),
      stage(stage),
      rawVendorReportCount(rawVendorReportCount < 0 ? 0 : rawVendorReportCount),
      acPanValues(firstValues(std::move(acPanValues))),
      hidppHorizontalValues(firstValues(std::move(hidppHorizontalValues))),
      candidateSignature(std::move(candidateSignature)),
      result(result) {}

Json WheelTiltEvidenceTrial::toJson() const {
  Json o = Json::object();
  o["id"] = corvane::toJson(id);
  o["stage"] = corvane::toJson(stage);
  o["rawVendorReportCount"] = rawVendorReportCount;
  o["acPanValues"] = corvane::toJson(acPanValues);
  o["hidppHorizontalValues"] = corvane::toJson(hidppHorizontalValues);
  putOptional(o, "candidateSignature", candidateSignature);
  o["result"] = corvane::toJson(result);
  return o;
}

WheelTiltEvidenceTrial WheelTiltEvidenceTrial::fromJson(const JsonIn& in) {
  in.requireObject();
  WheelTiltEvidenceTrial t;
  t.id = in.required<Uuid>("id");
  t.stage = in.required<WheelTiltEvidenceStage>("stage");
  t.rawVendorReportCount = in.required<int64_t>("rawVendorReportCount");
  t.acPanValues = in.required<std::vector<int64_t>>("acPanValues");
  t.hidppHorizontalValues = in.required<std::vector<int64_t>>("hidppHorizontalValues");
  t.candidateSignature = in.optional<RawControlSignature>("candidateSignature");
  t.result = in.required<WheelTiltEvidenceTrialResult>("result");
  return t;
}

Json WheelTiltEvidenceSnapshot::toJson() const {
  Json o = Json::object();
  o["captureID"] = corvane::toJson(captureID);
  o["startedAt"] = corvane::toJson(startedAt);
  putOptional(o, "endedAt", endedAt);
  o["trials"] = corvane::toJson(trials);
  o["verification"] = corvane::toJson(verification);
  putOptional(o, "leftSignature", leftSignature);
  putOptional(o, "rightSignature", rightSignature);
  return o;
}

WheelTiltEvidenceSnapshot WheelTiltEvidenceSnapshot::fromJson(const JsonIn& in) {
  in.requireObject();
  WheelTiltEvidenceSnapshot s;
  s.captureID = in.required<Uuid>("captureID");
  s.startedAt = in.required<Date>("startedAt");
  s.endedAt = in.optional<Date>("endedAt");
  s.trials = in.required<std::vector<WheelTiltEvidenceTrial>>("trials");
  s.verification = in.required<WheelTiltEvidenceVerification>("verification");
  s.leftSignature = in.optional<RawControlSignature>("leftSignature");
  s.rightSignature = in.optional<RawControlSignature>("rightSignature");
  return s;
}

const WheelTiltEvidenceSnapshot& WheelTiltEvidenceUpdate::snapshot() const {
  return std::visit([](const auto& c) -> const WheelTiltEvidenceSnapshot& { return c.snapshot; }, value);
}

}  // namespace corvane
