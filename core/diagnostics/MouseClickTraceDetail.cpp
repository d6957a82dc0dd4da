#include "core/diagnostics/MouseClickTraceDetail.h"

#include "core/diagnostics/DiagnosticJson.h"

namespace corvane {

OrderedJson MouseClickTraceDetail::toOrderedJson() const {
  using namespace diagnostics_json;
  OrderedJson o = OrderedJson::object();
  put(o, "eventID", eventID);
  put(o, "interactionID", interactionID);
  putOptional(o, "parentEventID", parentEventID);
  put(o, "sequence", sequence);
  put(o, "uptimeNanoseconds", uptimeNanoseconds);
  put(o, "eventTimestamp", eventTimestamp);
  put(o, "eventType", eventType);
  put(o, "button", button);
  put(o, "synthetic", synthetic);
  put(o, "layer", layer);
  put(o, "outcome", outcome);
  return o;
}

Json MouseClickTraceDetail::toJson() const { return diagnostics_json::sorted(*this); }

MouseClickTraceDetail MouseClickTraceDetail::fromJson(const JsonIn& in) {
  MouseClickTraceDetail d;
  d.eventID = in.required<uint64_t>("eventID");
  d.interactionID = in.required<uint64_t>("interactionID");
  d.parentEventID = in.optional<uint64_t>("parentEventID");
  d.sequence = in.required<uint64_t>("sequence");
  d.uptimeNanoseconds = in.required<uint64_t>("uptimeNanoseconds");
  d.eventTimestamp = in.required<uint64_t>("eventTimestamp");
  d.eventType = in.required<uint32_t>("eventType");
  d.button = in.required<int64_t>("button");
  d.synthetic = in.required<bool>("synthetic");
  d.layer = in.required<MouseClickTraceDetail::Layer>("layer");
  d.outcome = in.required<MouseClickTraceDetail::Outcome>("outcome");
  return d;
}

}  // namespace corvane
