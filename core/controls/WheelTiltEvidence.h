#pragma once
// The records of a staged wheel tilt capture: its stages, the trial of each finished stage and
// the snapshot of the whole capture (written to support bundles as "wheel-tilt-evidence.json").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/foundation/Json.h"
#include "core/foundation/Uuid.h"
#include "core/vocabulary/RawControlSignature.h"
#include "core/vocabulary/WheelTiltDirection.h"

namespace corvane {

enum class WheelTiltEvidenceStage {
  leftBaseline,
  leftFirst,
  leftRepeat,
  rightBaseline,
  rightFirst,
  rightRepeat,
  verticalWheelExclusion,
  horizontalWheelExclusion,
  pointerExclusion,
  buttonsExclusion
};

template <>
struct EnumTraits<WheelTiltEvidenceStage> {
  static constexpr std::string_view typeName = "WheelTiltEvidenceStage";
  static constexpr std::array table{
      std::pair{WheelTiltEvidenceStage::leftBaseline, std::string_view("leftBaseline")},
      std::pair{WheelTiltEvidenceStage::leftFirst, std::string_view("leftFirst")},
      std::pair{WheelTiltEvidenceStage::leftRepeat, std::string_view("leftRepeat")},
      std::pair{WheelTiltEvidenceStage::rightBaseline, std::string_view("rightBaseline")},
      std::pair{WheelTiltEvidenceStage::rightFirst, std::string_view("rightFirst")},
      std::pair{WheelTiltEvidenceStage::rightRepeat, std::string_view("rightRepeat")},
      std::pair{WheelTiltEvidenceStage::verticalWheelExclusion, std::string_view("verticalWheelExclusion")},
      std::pair{WheelTiltEvidenceStage::horizontalWheelExclusion, std::string_view("horizontalWheelExclusion")},
      std::pair{WheelTiltEvidenceStage::pointerExclusion, std::string_view("pointerExclusion")},
      std::pair{WheelTiltEvidenceStage::buttonsExclusion, std::string_view("buttonsExclusion")}};
};

// The side a stage tests; none for the exclusion stages.
std::optional<WheelTiltDirection> testedDirection(WheelTiltEvidenceStage stage);
// The first and repeat stages end by themselves once they hold a unique candidate.
bool automaticallyAdvancesOnCandidate(WheelTiltEvidenceStage stage);
// "diagnostics.tiltEvidence.stage." followed by the stage's raw text.
std::string localizationKey(WheelTiltEvidenceStage stage);

enum class WheelTiltEvidenceTrialResult {
  baselineRecorded,
  missingBaseline,
  candidateObserved,
  noCandidateObserved,
  ambiguousCandidate,
  candidateTriggeredDuringExclusion,
  exclusionPassed
};

template <>
struct EnumTraits<WheelTiltEvidenceTrialResult> {
  static constexpr std::string_view typeName = "WheelTiltEvidenceTrialResult";
  static constexpr std::array table{
      std::pair{WheelTiltEvidenceTrialResult::baselineRecorded, std::string_view("baselineRecorded")},
      std::pair{WheelTiltEvidenceTrialResult::missingBaseline, std::string_view("missingBaseline")},
      std::pair{WheelTiltEvidenceTrialResult::candidateObserved, std::string_view("candidateObserved")},
      std::pair{WheelTiltEvidenceTrialResult::noCandidateObserved, std::string_view("noCandidateObserved")},
      std::pair{WheelTiltEvidenceTrialResult::ambiguousCandidate, std::string_view("ambiguousCandidate")},
      std::pair{WheelTiltEvidenceTrialResult::candidateTriggeredDuringExclusion,
                std::string_view("candidateTriggeredDuringExclusion")},
      std::pair{WheelTiltEvidenceTrialResult::exclusionPassed, std::string_view("exclusionPassed")}};
};

enum class WheelTiltEvidenceVerification {
  collecting,
  verified,
  onlyACPan,
  insufficientIndependentEvidence,
  rejected,
  cancelled
};

template <>
struct EnumTraits<WheelTiltEvidenceVerification> {
  static constexpr std::string_view typeName = "WheelTiltEvidenceVerification";
  static constexpr std::array table{
      std::pair{WheelTiltEvidenceVerification::collecting, std::string_view("collecting")},
      std::pair{WheelTiltEvidenceVerification::verified, std::string_view("verified")},
      std::pair{WheelTiltEvidenceVerification::onlyACPan, std::string_view("onlyACPan")},
      std::pair{WheelTiltEvidenceVerification::insufficientIndependentEvidence,
                std::string_view("insufficientIndependentEvidence")},
      std::pair{WheelTiltEvidenceVerification::rejected, std::string_view("rejected")},
      std::pair{WheelTiltEvidenceVerification::cancelled, std::string_view("cancelled")}};
};

struct WheelTiltEvidenceTrial {
  // Most AC Pan or HID++ values one stage keeps.
  static constexpr size_t kMaximumValues = 128;

  Uuid id;
  WheelTiltEvidenceStage stage;
  int64_t rawVendorReportCount;
  std::vector<int64_t> acPanValues;
  std::vector<int64_t> hidppHorizontalValues;
  std::optional<RawControlSignature> candidateSignature;
  WheelTiltEvidenceTrialResult result;

  // A negative count becomes 0; value lists keep their first 128 values.
  WheelTiltEvidenceTrial(Uuid id, WheelTiltEvidenceStage stage, int64_t rawVendorReportCount,
                         std::vector<int64_t> acPanValues, std::vector<int64_t> hidppHorizontalValues,
                         std::optional<RawControlSignature> candidateSignature, WheelTiltEvidenceTrialResult result);

  bool operator==(const WheelTiltEvidenceTrial&) const = default;

  Json toJson() const;
  // Takes the lists as stored.
  static WheelTiltEvidenceTrial fromJson(const JsonIn& in);

 private:
  WheelTiltEvidenceTrial() = default;
};

struct WheelTiltEvidenceSnapshot {
  Uuid captureID;
  Date startedAt;  // wall clock
  std::optional<Date> endedAt;
  std::vector<WheelTiltEvidenceTrial> trials;  // one per finished stage, in stage order
  WheelTiltEvidenceVerification verification = WheelTiltEvidenceVerification::collecting;
  std::optional<RawControlSignature> leftSignature;
  std::optional<RawControlSignature> rightSignature;

  bool operator==(const WheelTiltEvidenceSnapshot&) const = default;

  Json toJson() const;
  static WheelTiltEvidenceSnapshot fromJson(const JsonIn& in);
};

struct WheelTiltEvidenceUpdate {
  struct Started {
    WheelTiltEvidenceStage stage;
    WheelTiltEvidenceSnapshot snapshot;
    bool operator==(const Started&) const = default;
  };
  struct Advanced {
    WheelTiltEvidenceStage stage;
    WheelTiltEvidenceSnapshot snapshot;
    bool operator==(const Advanced&) const = default;
  };
  struct Completed {
    WheelTiltEvidenceSnapshot snapshot;
    bool operator==(const Completed&) const = default;
  };
  std::variant<Started, Advanced, Completed> value;

  static WheelTiltEvidenceUpdate started(WheelTiltEvidenceStage stage, WheelTiltEvidenceSnapshot snapshot) {
    return {Started{stage, std::move(snapshot)}};
  }
  static WheelTiltEvidenceUpdate advanced(WheelTiltEvidenceStage stage, WheelTiltEvidenceSnapshot snapshot) {
    return {Advanced{stage, std::move(snapshot)}};
  }
  static WheelTiltEvidenceUpdate completed(WheelTiltEvidenceSnapshot snapshot) {
    return {Completed{std::move(snapshot)}};
  }
  // The snapshot every case carries.
  const WheelTiltEvidenceSnapshot& snapshot() const;

  bool operator==(const WheelTiltEvidenceUpdate&) const = default;
};

}  // namespace corvane
