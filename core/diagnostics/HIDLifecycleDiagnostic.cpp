#include "core/diagnostics/HIDLifecycleDiagnostic.h"

#include "core/diagnostics/DiagnosticJson.h"

namespace corvane {

OrderedJson HIDLifecycleDiagnostic::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
  diagnostics_json::put(o, "phase", phase);
#define CORVANE_ENCODE_FIELD(type, name) diagnostics_json::putOptional(o, #name, name);
  CORVANE_HID_LIFECYCLE_FIELDS(CORVANE_ENCODE_FIELD)
#undef CORVANE_ENCODE_FIELD
  return o;
}

Json HIDLifecycleDiagnostic::toJson() const { return diagnostics_json::sorted(*this); }

HIDLifecycleDiagnostic HIDLifecycleDiagnostic::fromJson(const JsonIn& in) {
  HIDLifecycleDiagnostic record(in.required<Phase>("phase"));
#define CORVANE_DECODE_FIELD(type, name) record.name = in.optional<type>(#name);
  CORVANE_HID_LIFECYCLE_FIELDS(CORVANE_DECODE_FIELD)
#undef CORVANE_DECODE_FIELD
  return record;
}

}  // namespace corvane
