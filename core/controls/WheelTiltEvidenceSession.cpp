#include "core/controls/WheelTiltEvidenceSession.h"

#include <algorithm>

#include "core/controls/RawHIDLearningSession.h"

namespace corvane {

namespace {

bool isExclusionStage(WheelTiltEvidenceStage stage) { return !testedDirection(stage).has_value(); }

bool isBaselineStage(WheelTiltEvidenceStage stage) {
  return stage == WheelTiltEvidenceStage::leftBaseline || stage == WheelTiltEvidenceStage::rightBaseline;
}

}  // namespace

bool WheelTiltEvidenceSession::isActive() const {
  std::scoped_lock guard(lock);
  return active.has_value();
}

std::optional<WheelTiltEvidenceStage> WheelTiltEvidenceSession::activeStage() const {
  std::scoped_lock guard(lock);
  if (!active) return std::nullopt;
  return active->stage;
}

std::optional<WheelTiltEvidenceSnapshot> WheelTiltEvidenceSession::snapshot() const {
  std::scoped_lock guard(lock);
  return snapshotValue;
}

WheelTiltEvidenceUpdate WheelTiltEvidenceSession::begin(const LogicalDeviceID& deviceID, Date now) {
  std::scoped_lock guard(lock);
  targetDeviceID = deviceID;
  latestReports.clear();
  directionCandidates.clear();
  WheelTiltEvidenceSnapshot fresh;
  fresh.captureID = Uuid::random();
  fresh.startedAt = now;
  snapshotValue = fresh;
  active = ActiveStage{WheelTiltEvidenceStage::leftBaseline, {}, {}, 0, false, {}, {}};
  return WheelTiltEvidenceUpdate::started(WheelTiltEvidenceStage::leftBaseline, std::move(fresh));
}

std::optional<WheelTiltEvidenceUpdate> WheelTiltEvidenceSession::observeIndependentVendorRaw(
    const RawHIDObservation& r) {
  std::scoped_lock guard(lock);
  if (!targetDeviceID || r.logicalDeviceID != *targetDeviceID) return std::nullopt;
  latestReports.insert_or_assign(ReportKey{r.endpointID, r.reportID}, r.bytes);
  if (!active) return std::nullopt;

  active->rawReportCount += 1;
  if (isExclusionStage(active->stage) && !active->exclusionTriggered) {
    // Checked on arrival so that no report escapes the check when old reports are dropped.
    for (const auto& [direction, signatures] : directionCandidates) {
      for (const RawControlSignature& signature : signatures) {
        if (signature.pressState(r.bytes) == RawControlPressState::pressed) active->exclusionTriggered = true;
      }
    }
  }
  active->rawReports.push_back(r);
  if (active->rawReports.size() > kMaximumStageReports) active->rawReports.pop_front();

  if (automaticallyAdvancesOnCandidate(active->stage) && uniqueCandidate(*active)) {
    // Automatic advances happen only in the first and repeat stages, so they never end the
    // capture and the end time is not needed.
    return finishActiveStage(Date{});
  }
  return std::nullopt;
}

void WheelTiltEvidenceSession::observeValue(const LogicalDeviceID& deviceID, int64_t value,
                                            std::vector<int64_t> ActiveStage::*list) {
  std::scoped_lock guard(lock);
  if (!targetDeviceID || deviceID != *targetDeviceID || !active) return;
  std::vector<int64_t>& values = (*active).*list;
  if (values.size() < WheelTiltEvidenceTrial::kMaximumValues) values.push_back(value);
}

void WheelTiltEvidenceSession::observeACPan(const LogicalDeviceID& deviceID, int64_t value) {
  observeValue(deviceID, value, &ActiveStage::acPanValues);
}

void WheelTiltEvidenceSession::observeHIDPPHorizontalWheel(const LogicalDeviceID& deviceID, int64_t value) {
  observeValue(deviceID, value, &ActiveStage::hidppHorizontalValues);
}

std::optional<WheelTiltEvidenceUpdate> WheelTiltEvidenceSession::advance(Date now) {
  std::scoped_lock guard(lock);
  return finishActiveStage(now);
}

std::optional<WheelTiltEvidenceSnapshot> WheelTiltEvidenceSession::cancel(Date now) {
  std::scoped_lock guard(lock);
  if (!snapshotValue) return std::nullopt;
  active.reset();
  snapshotValue->endedAt = now;
  snapshotValue->verification = WheelTiltEvidenceVerification::cancelled;
  return snapshotValue;
}

std::optional<RawControlSignature> WheelTiltEvidenceSession::uniqueCandidate(const ActiveStage& stage) const {
  // Walks the reports from the newest back, so "released later in the stage" is known per
  // endpoint and report id when a press is met: one pass instead of a pass per press.
  std::set<ReportKey> releasedLater;
  std::optional<RawControlSignature> found;
  for (auto it = stage.rawReports.rbegin(); it != stage.rawReports.rend(); ++it) {
    ReportKey key{it->endpointID, it->reportID};
    auto baseline = stage.baselines.find(key);
    if (baseline == stage.baselines.end() || it->bytes.empty() || it->bytes.size() != baseline->second.size()) {
      continue;
    }
    if (it->bytes == baseline->second) {
      releasedLater.insert(std::move(key));
      continue;
    }
    if (!releasedLater.contains(key)) continue;
    auto signature = RawHIDLearningSession::transitionSignature(it->endpointID, it->reportID, baseline->second,
                                                                it->bytes, maximumChangedBytes);
    if (!signature) continue;
    if (!found) {
      found = std::move(signature);
    } else if (*found != *signature) {
      return std::nullopt;  // several press patterns are ambiguous
    }
  }
  return found;
}

std::optional<WheelTiltEvidenceUpdate> WheelTiltEvidenceSession::finishActiveStage(Date now) {
  if (!active || !snapshotValue) return std::nullopt;
  ActiveStage finished = std::move(*active);
  active.reset();
  snapshotValue->trials.push_back(makeTrial(finished));
  if (finished.stage == WheelTiltEvidenceStage::buttonsExclusion) {
    snapshotValue = finalizedSnapshot(now);
    return WheelTiltEvidenceUpdate::completed(*snapshotValue);
  }
  const auto next = static_cast<WheelTiltEvidenceStage>(static_cast<int>(finished.stage) + 1);
  active = ActiveStage{next, latestReports, {}, 0, false, {}, {}};
  return WheelTiltEvidenceUpdate::advanced(next, *snapshotValue);
}

WheelTiltEvidenceTrial WheelTiltEvidenceSession::makeTrial(const ActiveStage& stage) {
  std::optional<RawControlSignature> candidate;
  WheelTiltEvidenceTrialResult result;
  if (isBaselineStage(stage.stage)) {
    result = stage.rawReportCount > 0 ? WheelTiltEvidenceTrialResult::baselineRecorded
                                      : WheelTiltEvidenceTrialResult::missingBaseline;
  } else if (auto side = testedDirection(stage.stage)) {
    candidate = uniqueCandidate(stage);
    if (stage.baselines.empty()) {
      result = WheelTiltEvidenceTrialResult::missingBaseline;
    } else if (candidate) {
      directionCandidates[*side].push_back(*candidate);
      result = WheelTiltEvidenceTrialResult::candidateObserved;
    } else {
      result = stage.rawReportCount == 0 ? WheelTiltEvidenceTrialResult::noCandidateObserved
                                         : WheelTiltEvidenceTrialResult::ambiguousCandidate;
    }
  } else {
    // An exclusion stage's own candidate is recorded but belongs to no side.
    candidate = uniqueCandidate(stage);
    result = stage.exclusionTriggered ? WheelTiltEvidenceTrialResult::candidateTriggeredDuringExclusion
                                      : WheelTiltEvidenceTrialResult::exclusionPassed;
  }
  return WheelTiltEvidenceTrial(Uuid::random(), stage.stage, stage.rawReportCount, stage.acPanValues,
                                stage.hidppHorizontalValues, std::move(candidate), result);
}

WheelTiltEvidenceSnapshot WheelTiltEvidenceSession::finalizedSnapshot(Date now) const {
  WheelTiltEvidenceSnapshot snap = *snapshotValue;
  snap.endedAt = now;
  static const std::vector<RawControlSignature> kNone;
  auto candidatesOf = [&](WheelTiltDirection side) -> const std::vector<RawControlSignature>& {
    auto it = directionCandidates.find(side);
    return it == directionCandidates.end() ? kNone : it->second;
  };
  const auto& left = candidatesOf(WheelTiltDirection::left);
  const auto& right = candidatesOf(WheelTiltDirection::right);

  int exclusionTrials = 0;
  bool exclusionsPassed = true;
  int64_t rawReports = 0;
  bool anyACPan = false;
  for (const WheelTiltEvidenceTrial& trial : snap.trials) {
    if (isExclusionStage(trial.stage)) {
      ++exclusionTrials;
      exclusionsPassed = exclusionsPassed && trial.result == WheelTiltEvidenceTrialResult::exclusionPassed;
    }
    rawReports += trial.rawVendorReportCount;
    anyACPan = anyACPan || !trial.acPanValues.empty();
  }
  exclusionsPassed = exclusionsPassed && exclusionTrials == 4;

  if (left.size() == 2 && right.size() == 2 && left[0] == left[1] && right[0] == right[1] && left[0] != right[0] &&
      exclusionsPassed) {
    snap.leftSignature = left[0];
    snap.rightSignature = right[0];
    snap.verification = WheelTiltEvidenceVerification::verified;
    return snap;
  }
  snap.leftSignature.reset();
  snap.rightSignature.reset();
  snap.verification = rawReports == 0 && anyACPan ? WheelTiltEvidenceVerification::onlyACPan
                                                  : WheelTiltEvidenceVerification::insufficientIndependentEvidence;
  return snap;
}

}  // namespace corvane
