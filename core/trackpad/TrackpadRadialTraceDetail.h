#pragma once
// One step of a radial panel interaction as written to the diagnostic event log (the
// "trackpadRadialTrace" member of an event's detail). A file format: keys, value forms and
// omissions are fixed. Every field but the first two is optional; a producer fills what applies.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.h"
#include "core/trackpad/TrackpadRadialActivation.h"

namespace corvane {

struct TrackpadRadialTraceDetail {
  enum class Phase {
    contactFrame,
    nativeEvent,
    nativeVeto,
    invalidated,
    activationRequested,
    presentationRequested,
    presentationReady,
    presentationCancelled,
    captureLimit,
  };

  Phase phase = Phase::contactFrame;
  uint64_t interactionID = 0;
  std::optional<double> uptimeMilliseconds;
  std::optional<int64_t> rawContacts;
  std::optional<int64_t> normalizedContacts;
  std::optional<double> nativeFrameTime;
  std::optional<TrackpadRadialActivation::State> activationState;
  std::optional<int64_t> requiredContacts;
  std::optional<bool> preparing;
  std::optional<bool> active;
  std::optional<bool> selecting;
  std::optional<bool> controllerActive;
  std::optional<bool> waitingForLift;
  std::optional<bool> waitingForRadialLift;
  std::optional<bool> normalizationRestart;
  std::optional<double> maximumContactAgeMilliseconds;
  std::optional<uint32_t> eventType;
  std::optional<int64_t> gestureSubtype;
  std::optional<int64_t> mouseSubtype;
  std::optional<bool> systemSource;
  std::optional<bool> continuousScroll;
  std::optional<bool> hasScrollDelta;
  std::optional<int64_t> scrollPhase;
  std::optional<int64_t> momentumPhase;
  std::optional<int64_t> sourceLine;
  std::optional<std::string> presentationID;

  TrackpadRadialTraceDetail() = default;
  TrackpadRadialTraceDetail(Phase phase, uint64_t interactionID) : phase(phase), interactionID(interactionID) {}

  // Keys in field order; absent fields write no key.
  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static TrackpadRadialTraceDetail fromJson(const JsonIn& in);

  bool operator==(const TrackpadRadialTraceDetail&) const = default;
};

template <>
struct EnumTraits<TrackpadRadialTraceDetail::Phase> {
  using P = TrackpadRadialTraceDetail::Phase;
  static constexpr std::string_view typeName = "Phase";
  static constexpr std::array table{
      std::pair{P::contactFrame, std::string_view("contactFrame")},
      std::pair{P::nativeEvent, std::string_view("nativeEvent")},
      std::pair{P::nativeVeto, std::string_view("nativeVeto")},
      std::pair{P::invalidated, std::string_view("invalidated")},
      std::pair{P::activationRequested, std::string_view("activationRequested")},
      std::pair{P::presentationRequested, std::string_view("presentationRequested")},
      std::pair{P::presentationReady, std::string_view("presentationReady")},
      std::pair{P::presentationCancelled, std::string_view("presentationCancelled")},
      std::pair{P::captureLimit, std::string_view("captureLimit")},
  };
};

}  // namespace corvane
