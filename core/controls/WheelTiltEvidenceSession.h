#pragma once
// One staged capture on one device that decides whether raw vendor reports alone identify a left
// and a right wheel tilt: a baseline, a first and a repeated tilt per side, then four exclusion
// stages in which the tilt signatures must not appear.
//
// Any thread may call it; one lock guards the state for the whole of each operation, and updates
// and snapshots are returned as copies. Wall-clock times are passed in.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "core/controls/RawHIDObservation.h"
#include "core/controls/WheelTiltEvidence.h"
#include "core/foundation/Date.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"
#include "core/vocabulary/RawControlSignature.h"

namespace corvane {

class WheelTiltEvidenceSession final {
 public:
  // Most raw reports one stage keeps; older ones are dropped first. This bounds the work of the
  // candidate search that runs after every report of a noisy endpoint. Report counts and
  // exclusion checks still see every report.
  static constexpr size_t kMaximumStageReports = 256;
  // Most bytes a tilt candidate may change.
  static constexpr int64_t maximumChangedBytes = 4;

  WheelTiltEvidenceSession() = default;
  WheelTiltEvidenceSession(const WheelTiltEvidenceSession&) = delete;
  WheelTiltEvidenceSession& operator=(const WheelTiltEvidenceSession&) = delete;

  bool isActive() const;
  std::optional<WheelTiltEvidenceStage> activeStage() const;
  std::optional<WheelTiltEvidenceSnapshot> snapshot() const;

  // Starts a new capture (replacing any running one); always `started(leftBaseline, …)`.
  WheelTiltEvidenceUpdate begin(const LogicalDeviceID& deviceID, Date now);
  // Present only when the report completed a first or repeat stage.
  std::optional<WheelTiltEvidenceUpdate> observeIndependentVendorRaw(const RawHIDObservation& observation);
  void observeACPan(const LogicalDeviceID& deviceID, int64_t value);
  void observeHIDPPHorizontalWheel(const LogicalDeviceID& deviceID, int64_t value);
  // Ends the running stage by hand; absent when none runs.
  std::optional<WheelTiltEvidenceUpdate> advance(Date now);
  // The cancelled snapshot, or absent when there is none.
  std::optional<WheelTiltEvidenceSnapshot> cancel(Date now);

 private:
  struct ReportKey {
    HIDEndpointID endpointID;
    int64_t reportID = 0;
    auto operator<=>(const ReportKey&) const = default;
    bool operator==(const ReportKey&) const = default;
  };
  struct ActiveStage {
    WheelTiltEvidenceStage stage;
    std::map<ReportKey, std::vector<uint8_t>> baselines;  // a copy taken when the stage started
    std::deque<RawHIDObservation> rawReports;             // the latest kMaximumStageReports
    int64_t rawReportCount = 0;                           // every report of the stage
    bool exclusionTriggered = false;                      // some report read as a tilt press
    std::vector<int64_t> acPanValues;
    std::vector<int64_t> hidppHorizontalValues;
  };

  std::optional<RawControlSignature> uniqueCandidate(const ActiveStage& stage) const;
  std::optional<WheelTiltEvidenceUpdate> finishActiveStage(Date now);
  WheelTiltEvidenceTrial makeTrial(const ActiveStage& stage);
  WheelTiltEvidenceSnapshot finalizedSnapshot(Date now) const;
  void observeValue(const LogicalDeviceID& deviceID, int64_t value, std::vector<int64_t> ActiveStage::*list);

  mutable std::mutex lock;
  std::optional<LogicalDeviceID> targetDeviceID;
  std::map<ReportKey, std::vector<uint8_t>> latestReports;
  std::optional<ActiveStage> active;
  std::optional<WheelTiltEvidenceSnapshot> snapshotValue;
  std::map<WheelTiltDirection, std::vector<RawControlSignature>> directionCandidates;
};

}  // namespace corvane
