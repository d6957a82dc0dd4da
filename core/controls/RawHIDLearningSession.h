#pragma once
// Learns a control that no standard usage describes from the live raw reports of one device:
// a resting baseline, a press of a few bytes, a release after a minimum hold, the same press
// again and a second release. Any report that does not fit the next step rejects the session.
//
// Any thread may call it; one lock guards the state for the whole of each operation. Updates are
// returned, never called back, so the owner acts on them outside the lock.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/controls/RawHIDObservation.h"
#include "core/foundation/Json.h"
#include "core/vocabulary/HIDEndpointID.h"
#include "core/vocabulary/LogicalDeviceID.h"
#include "core/vocabulary/RawControlSignature.h"

namespace corvane {

enum class RawHIDLearningState {
  idle,
  collectingBaseline,
  awaitingFirstPress,
  holdingFirstPress,
  awaitingRepeat,
  holdingRepeat,
  verified,
  rejected
};

template <>
struct EnumTraits<RawHIDLearningState> {
  static constexpr std::string_view typeName = "RawHIDLearningState";
  static constexpr std::array table{
      std::pair{RawHIDLearningState::idle, std::string_view("idle")},
      std::pair{RawHIDLearningState::collectingBaseline, std::string_view("collectingBaseline")},
      std::pair{RawHIDLearningState::awaitingFirstPress, std::string_view("awaitingFirstPress")},
      std::pair{RawHIDLearningState::holdingFirstPress, std::string_view("holdingFirstPress")},
      std::pair{RawHIDLearningState::awaitingRepeat, std::string_view("awaitingRepeat")},
      std::pair{RawHIDLearningState::holdingRepeat, std::string_view("holdingRepeat")},
      std::pair{RawHIDLearningState::verified, std::string_view("verified")},
      std::pair{RawHIDLearningState::rejected, std::string_view("rejected")}};
};

struct RawHIDLearningPolicy {
  int64_t baselineSamples;
  double minimumHoldDuration;  // seconds
  int64_t maximumChangedBytes;

  // Clamps: samples and changed bytes at least 1, the hold at least 0 (NaN becomes 0).
  RawHIDLearningPolicy(int64_t baselineSamples, double minimumHoldDuration, int64_t maximumChangedBytes);

  bool operator==(const RawHIDLearningPolicy&) const = default;

  Json toJson() const;
  // Takes the stored numbers as they are.
  static RawHIDLearningPolicy fromJson(const JsonIn& in);

 private:
  RawHIDLearningPolicy() = default;
};

struct RawHIDLearningUpdate {
  struct State {
    RawHIDLearningState state;
    bool operator==(const State&) const = default;
  };
  struct Verified {
    VerifiedRawControl control;
    bool operator==(const Verified&) const = default;
  };
  struct Rejected {
    bool operator==(const Rejected&) const = default;
  };
  std::variant<State, Verified, Rejected> value;

  static RawHIDLearningUpdate state(RawHIDLearningState s) { return {State{s}}; }
  static RawHIDLearningUpdate verified(VerifiedRawControl c) { return {Verified{std::move(c)}}; }
  static RawHIDLearningUpdate rejected() { return {Rejected{}}; }

  bool operator==(const RawHIDLearningUpdate&) const = default;
};

class RawHIDLearningSession final {
 public:
  explicit RawHIDLearningSession(RawHIDLearningPolicy policy);
  RawHIDLearningSession(const RawHIDLearningSession&) = delete;
  RawHIDLearningSession& operator=(const RawHIDLearningSession&) = delete;

  RawHIDLearningState state() const;
  // (Re)starts learning on the device; without an endpoint the first accepted report fixes it.
  void begin(const LogicalDeviceID& logicalDeviceID, const std::optional<HIDEndpointID>& endpointID);
  void cancel();
  // Absent when the report is not for this session or the session is not learning.
  std::optional<RawHIDLearningUpdate> observe(const RawHIDObservation& observation);

  // The signature of the bytes that differ between a released and a pressed report; none when the
  // reports are empty, differ in length, are equal, or differ in more than `maximumChangedBytes`.
  static std::optional<RawControlSignature> transitionSignature(const HIDEndpointID& endpoint, int64_t reportID,
                                                                const std::vector<uint8_t>& released,
                                                                const std::vector<uint8_t>& pressed,
                                                                int64_t maximumChangedBytes);

 private:
  struct Candidate {
    RawControlSignature signature;
    std::vector<uint8_t> pressedBytes;
    double pressedAt = 0;
  };

  RawHIDLearningUpdate reject();
  RawHIDLearningUpdate collectBaseline(const RawHIDObservation& r);
  RawHIDLearningUpdate awaitFirstPress(const RawHIDObservation& r);
  RawHIDLearningUpdate awaitRepeat(const RawHIDObservation& r);
  RawHIDLearningUpdate hold(const RawHIDObservation& r, bool repeat);

  mutable std::mutex lock;
  const RawHIDLearningPolicy policy;
  std::optional<LogicalDeviceID> targetDeviceID;
  std::optional<HIDEndpointID> targetEndpointID;
  RawHIDLearningState stateValue = RawHIDLearningState::idle;
  std::map<int64_t, std::vector<uint8_t>> baselines;
  std::map<int64_t, int64_t> baselineCounts;
  std::map<int64_t, double> baselineTimestamps;
  std::optional<Candidate> firstCandidate;
};

}  // namespace corvane
