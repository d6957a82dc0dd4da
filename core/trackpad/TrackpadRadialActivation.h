#pragma once
// Decides, frame by frame, whether the contacts form the chord that opens the window layout
// panel: all fingers down shortly after the first, still, and kept down for a short
// confirmation time, with no extra or lifted finger, movement, resting thumb or palm between.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/foundation/Json.h"
#include "core/trackpad/TrackpadContactFrame.h"

namespace corvane {

class TrackpadRadialActivation {
 public:
  enum class State { idle, forming, confirming, blocked, activated };

  // All fingers must be down within this time of the first contact.
  static constexpr double formationWindow = 0.12;
  // The chord must stay this long after the required count is first reached.
  static constexpr double confirmationDuration = 0.04;

  // 4 gives 4; every other value gives 3.
  explicit TrackpadRadialActivation(int requiredContacts = 3);

  int requiredContacts() const { return requiredContacts_; }
  State state() const;
  // An activation is forming or confirming.
  bool isPossible() const { return device_.has_value() && !blocked_ && !activated_; }

  void reset();
  void cancel();
  // True only on the frame that completes the activation.
  bool receive(const TrackpadContactFrame& frame);

 private:
  int requiredContacts_;
  std::optional<int64_t> device_;
  std::optional<double> started_;
  std::optional<TrackpadContactFrame> last_;
  std::optional<TrackpadContactFrame> phaseOrigin_;
  std::optional<double> candidateTime_;
  bool blocked_ = false;
  bool activated_ = false;
};

template <>
struct EnumTraits<TrackpadRadialActivation::State> {
  static constexpr std::string_view typeName = "State";
  static constexpr std::array table{
      std::pair{TrackpadRadialActivation::State::idle, std::string_view("idle")},
      std::pair{TrackpadRadialActivation::State::forming, std::string_view("forming")},
      std::pair{TrackpadRadialActivation::State::confirming, std::string_view("confirming")},
      std::pair{TrackpadRadialActivation::State::blocked, std::string_view("blocked")},
      std::pair{TrackpadRadialActivation::State::activated, std::string_view("activated")},
  };
};

}  // namespace corvane
