#include "core/controls/RawHIDLearningSession.h"

#include <algorithm>
#include <cmath>

namespace corvane {

RawHIDLearningPolicy::RawHIDLearningPolicy(int64_t baselineSamples, double minimumHoldDuration,
                                           int64_t maximumChangedBytes)
    : baselineSamples(std::max<int64_t>(baselineSamples, 1)),
      minimumHoldDuration(std::isnan(minimumHoldDuration) || minimumHoldDuration < 0 ? 0 : minimumHoldDuration),
      maximumChangedBytes(std::max<int64_t>(maximumChangedBytes, 1)) {}

Json RawHIDLearningPolicy::toJson() const {
  Json o = Json::object();
  o["baselineSamples"] = baselineSamples;
  o["minimumHoldDuration"] = corvane::toJson(minimumHoldDuration);
  o["maximumChangedBytes"] = maximumChangedBytes;
  return o;
}

RawHIDLearningPolicy RawHIDLearningPolicy::fromJson(const JsonIn& in) {
  in.requireObject();
  RawHIDLearningPolicy p;
  p.baselineSamples = in.required<int64_t>("baselineSamples");
  p.minimumHoldDuration = in.required<double>("minimumHoldDuration");
  p.maximumChangedBytes = in.required<int64_t>("maximumChangedBytes");
  return p;
}

RawHIDLearningSession::RawHIDLearningSession(RawHIDLearningPolicy policy) : policy(policy) {}

RawHIDLearningState RawHIDLearningSession::state() const {
  std::scoped_lock guard(lock);
  return stateValue;
}

void RawHIDLearningSession::begin(const LogicalDeviceID& logicalDeviceID,
                                  const std::optional<HIDEndpointID>& endpointID) {
  std::scoped_lock guard(lock);
  targetDeviceID = logicalDeviceID;
  targetEndpointID = endpointID;
  stateValue = RawHIDLearningState::collectingBaseline;
  baselines.clear();
  baselineCounts.clear();
  baselineTimestamps.clear();
  firstCandidate.reset();
}

void RawHIDLearningSession::cancel() {
  std::scoped_lock guard(lock);
  stateValue = RawHIDLearningState::idle;
  targetDeviceID.reset();
  targetEndpointID.reset();
  baselines.clear();
  baselineCounts.clear();
  baselineTimestamps.clear();
  firstCandidate.reset();
}

std::optional<RawControlSignature> RawHIDLearningSession::transitionSignature(const HIDEndpointID& endpoint,
                                                                              int64_t reportID,
                                                                              const std::vector<uint8_t>& released,
                                                                              const std::vector<uint8_t>& pressed,
                                                                              int64_t maximumChangedBytes) {
  if (released.empty() || released.size() != pressed.size()) return std::nullopt;
  std::vector<RawControlChange> changes;
  for (size_t i = 0; i < released.size(); ++i) {
    if (released[i] == pressed[i]) continue;
    if (static_cast<int64_t>(changes.size()) >= maximumChangedBytes) return std::nullopt;
    changes.push_back(RawControlChange{static_cast<int64_t>(i), static_cast<uint8_t>(released[i] ^ pressed[i]),
                                       released[i], pressed[i]});
  }
  if (changes.empty()) return std::nullopt;
  return RawControlSignature(endpoint, reportID, std::move(changes));
}

std::optional<RawHIDLearningUpdate> RawHIDLearningSession::observe(const RawHIDObservation& r) {
  std::scoped_lock guard(lock);
  if (!targetDeviceID || r.logicalDeviceID != *targetDeviceID) return std::nullopt;
  if (!targetEndpointID) targetEndpointID = r.endpointID;
  if (r.endpointID != *targetEndpointID) return std::nullopt;
  switch (stateValue) {
    case RawHIDLearningState::idle:
    case RawHIDLearningState::verified:
    case RawHIDLearningState::rejected:
      return std::nullopt;
    case RawHIDLearningState::collectingBaseline:
      return collectBaseline(r);
    case RawHIDLearningState::awaitingFirstPress:
      return awaitFirstPress(r);
    case RawHIDLearningState::holdingFirstPress:
      return hold(r, false);
    case RawHIDLearningState::awaitingRepeat:
      return awaitRepeat(r);
    case RawHIDLearningState::holdingRepeat:
      return hold(r, true);
  }
  return std::nullopt;
}

RawHIDLearningUpdate RawHIDLearningSession::reject() {
  // The maps and the candidate stay for inspection; the session is final until begin or cancel.
  stateValue = RawHIDLearningState::rejected;
  return RawHIDLearningUpdate::rejected();
}

RawHIDLearningUpdate RawHIDLearningSession::collectBaseline(const RawHIDObservation& r) {
  const int64_t k = r.reportID;
  auto baseline = baselines.find(k);
  if (baseline != baselines.end() && baseline->second == r.bytes) {
    auto [count, inserted] = baselineCounts.try_emplace(k, 1);
    count->second += 1;
  } else {
    auto since = baselineTimestamps.find(k);
    if (baseline != baselines.end() && since != baselineTimestamps.end() &&
        r.timestamp - since->second >= policy.minimumHoldDuration) {
      // A baseline that stood long enough and then changed was a press held since before the
      // session started: the new bytes are its release.
      if (auto signature = transitionSignature(r.endpointID, k, r.bytes, baseline->second, policy.maximumChangedBytes)) {
        firstCandidate = Candidate{std::move(*signature), baseline->second, since->second};
        baseline->second = r.bytes;
        baselineCounts[k] = policy.baselineSamples;
        since->second = r.timestamp;
        stateValue = RawHIDLearningState::awaitingRepeat;
        return RawHIDLearningUpdate::state(stateValue);
      }
    }
    baselines[k] = r.bytes;
    baselineCounts[k] = 1;
    baselineTimestamps[k] = r.timestamp;
  }
  const bool complete = std::any_of(baselineCounts.begin(), baselineCounts.end(),
                                    [&](const auto& item) { return item.second >= policy.baselineSamples; });
  if (complete) stateValue = RawHIDLearningState::awaitingFirstPress;
  return RawHIDLearningUpdate::state(stateValue);
}

RawHIDLearningUpdate RawHIDLearningSession::awaitFirstPress(const RawHIDObservation& r) {
  auto baseline = baselines.find(r.reportID);
  if (baseline == baselines.end()) return reject();
  auto signature = transitionSignature(r.endpointID, r.reportID, baseline->second, r.bytes, policy.maximumChangedBytes);
  if (!signature) return reject();
  firstCandidate = Candidate{std::move(*signature), r.bytes, r.timestamp};
  stateValue = RawHIDLearningState::holdingFirstPress;
  return RawHIDLearningUpdate::state(stateValue);
}

RawHIDLearningUpdate RawHIDLearningSession::awaitRepeat(const RawHIDObservation& r) {
  auto baseline = baselines.find(r.reportID);
  if (!firstCandidate || r.reportID != firstCandidate->signature.reportID || baseline == baselines.end()) {
    return reject();
  }
  auto signature = transitionSignature(r.endpointID, r.reportID, baseline->second, r.bytes, policy.maximumChangedBytes);
  if (!signature || *signature != firstCandidate->signature) return reject();
  firstCandidate->pressedBytes = r.bytes;
  firstCandidate->pressedAt = r.timestamp;
  stateValue = RawHIDLearningState::holdingRepeat;
  return RawHIDLearningUpdate::state(stateValue);
}

RawHIDLearningUpdate RawHIDLearningSession::hold(const RawHIDObservation& r, bool repeat) {
  auto baseline = baselines.find(r.reportID);
  if (!firstCandidate || r.reportID != firstCandidate->signature.reportID || baseline == baselines.end()) {
    return reject();
  }
  if (r.bytes == firstCandidate->pressedBytes) return RawHIDLearningUpdate::state(stateValue);
  const bool released = r.bytes == baseline->second;
  if (!released || !(r.timestamp - firstCandidate->pressedAt >= policy.minimumHoldDuration)) return reject();
  if (!repeat) {
    stateValue = RawHIDLearningState::awaitingRepeat;
    return RawHIDLearningUpdate::state(stateValue);
  }
  stateValue = RawHIDLearningState::verified;
  return RawHIDLearningUpdate::verified(VerifiedRawControl{*targetDeviceID, firstCandidate->signature});
}

}  // namespace corvane
