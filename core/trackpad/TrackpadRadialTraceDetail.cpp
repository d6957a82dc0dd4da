#include "core/trackpad/TrackpadRadialTraceDetail.h"

#include <cmath>
#include <type_traits>

namespace corvane {

namespace {

// One table of the optional fields so that encoding and decoding cannot drift apart.
template <class Visitor>
void forEachOptional(TrackpadRadialTraceDetail& d, Visitor&& v) {
  v("uptimeMilliseconds", d.uptimeMilliseconds);
  v("rawContacts", d.rawContacts);
  v("normalizedContacts", d.normalizedContacts);
  v("nativeFrameTime", d.nativeFrameTime);
  v("activationState", d.activationState);
  v("requiredContacts", d.requiredContacts);
  v("preparing", d.preparing);
  v("active", d.active);
  v("selecting", d.selecting);
  v("controllerActive", d.controllerActive);
  v("waitingForLift", d.waitingForLift);
  v("waitingForRadialLift", d.waitingForRadialLift);
  v("normalizationRestart", d.normalizationRestart);
  v("maximumContactAgeMilliseconds", d.maximumContactAgeMilliseconds);
  v("eventType", d.eventType);
  v("gestureSubtype", d.gestureSubtype);
  v("mouseSubtype", d.mouseSubtype);
  v("systemSource", d.systemSource);
  v("continuousScroll", d.continuousScroll);
  v("hasScrollDelta", d.hasScrollDelta);
  v("scrollPhase", d.scrollPhase);
  v("momentumPhase", d.momentumPhase);
  v("sourceLine", d.sourceLine);
  v("presentationID", d.presentationID);
}

}  // namespace

OrderedJson TrackpadRadialTraceDetail::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  o["phase"] = std::string(rawValue(phase));
  o["interactionID"] = interactionID;
  auto copy = *this;
  forEachOptional(copy, [&o](std::string_view key, const auto& field) {
    if (!field) return;
    using T = std::remove_cvref_t<decltype(*field)>;
    if constexpr (std::is_same_v<T, TrackpadRadialActivation::State>) {
      o[std::string(key)] = std::string(rawValue(*field));
    } else {
      if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(*field)) throw EncodingError("Unable to encode a non-finite number.");
      }
      o[std::string(key)] = *field;
    }
  });
  return o;
}

Json TrackpadRadialTraceDetail::toJson() const {
  Json o = Json::object();
  o["phase"] = std::string(rawValue(phase));
  o["interactionID"] = interactionID;
  auto copy = *this;
  forEachOptional(copy, [&o](std::string_view key, const auto& field) {
    if (field) o[std::string(key)] = corvane::toJson(*field);
  });
  return o;
}

TrackpadRadialTraceDetail TrackpadRadialTraceDetail::fromJson(const JsonIn& in) {
  // One key a statement: the first bad key in reading order is the one reported, whatever the
  // compiler's order of arguments.
  const auto phase = in.required<Phase>("phase");
  const auto interactionID = in.required<uint64_t>("interactionID");
  TrackpadRadialTraceDetail d(phase, interactionID);
  forEachOptional(d, [&in](std::string_view key, auto& field) {
    using T = typename std::remove_reference_t<decltype(field)>::value_type;
    field = in.optional<T>(key);
  });
  return d;
}

}  // namespace corvane
