#include "core/diagnostics/DiagnosticEvent.h"

#include "core/diagnostics/DiagnosticJson.h"

namespace corvane {

bool DiagnosticEventDetail::isEmpty() const {
  bool empty = true;
#define CORVANE_CHECK_FIELD(type, name) empty = empty && !name.has_value();
  CORVANE_DIAGNOSTIC_DETAIL_FIELDS(CORVANE_CHECK_FIELD)
#undef CORVANE_CHECK_FIELD
  return empty;
}

OrderedJson DiagnosticEventDetail::toOrderedJson() const {
  OrderedJson o = OrderedJson::object();
#define CORVANE_ENCODE_FIELD(type, name) diagnostics_json::putOptional(o, #name, name);
  CORVANE_DIAGNOSTIC_DETAIL_FIELDS(CORVANE_ENCODE_FIELD)
#undef CORVANE_ENCODE_FIELD
  return o;
}

Json DiagnosticEventDetail::toJson() const { return diagnostics_json::sorted(*this); }

DiagnosticEventDetail DiagnosticEventDetail::fromJson(const JsonIn& in) {
  in.requireObject();
  DiagnosticEventDetail d;
#define CORVANE_DECODE_FIELD(type, name) d.name = in.optional<type>(#name);
  CORVANE_DIAGNOSTIC_DETAIL_FIELDS(CORVANE_DECODE_FIELD)
#undef CORVANE_DECODE_FIELD
  return d;
}

DiagnosticEvent::DiagnosticEvent(Date timestamp, std::string sessionID, std::optional<std::string> traceID,
                                 DiagnosticSeverity severity, DiagnosticStage stage, DiagnosticCode code,
                                 std::optional<std::string> deviceRef, DiagnosticCaptureMode captureMode,
                                 std::optional<DiagnosticEventDetail> detail)
    : schema_(schemaVersion),
      timestamp_(timestamp),
      sessionID_(std::move(sessionID)),
      traceID_(std::move(traceID)),
      severity_(severity),
      stage_(stage),
      code_(code),
      deviceRef_(std::move(deviceRef)),
      captureMode_(captureMode) {
  if (detail && !detail->isEmpty()) detail_ = std::move(detail);
}

OrderedJson DiagnosticEvent::toOrderedJson() const {
  using namespace diagnostics_json;
  OrderedJson o = OrderedJson::object();
  put(o, "schema", schema_);
  o["timestamp"] = isoDate(timestamp_);
  put(o, "sessionID", sessionID_);
  putOptional(o, "traceID", traceID_);
  put(o, "severity", severity_);
  put(o, "stage", stage_);
  put(o, "code", code_);
  putOptional(o, "deviceRef", deviceRef_);
  put(o, "captureMode", captureMode_);
  putOptional(o, "detail", detail_);
  return o;
}

Json DiagnosticEvent::toJson() const { return diagnostics_json::sorted(*this); }

std::string DiagnosticEvent::line() const { return dumpLine(toOrderedJson()); }

DiagnosticEvent DiagnosticEvent::fromJson(const JsonIn& in) {
  DiagnosticEvent e;
  e.schema_ = in.required<int64_t>("schema");
  e.timestamp_ = diagnostics_json::decodeIsoDate(in["timestamp"]);
  e.sessionID_ = in.required<std::string>("sessionID");
  e.traceID_ = in.optional<std::string>("traceID");
  e.severity_ = in.required<DiagnosticSeverity>("severity");
  e.stage_ = in.required<DiagnosticStage>("stage");
  e.code_ = in.required<DiagnosticCode>("code");
  e.deviceRef_ = in.optional<std::string>("deviceRef");
  e.captureMode_ = in.required<DiagnosticCaptureMode>("captureMode");
  e.detail_ = in.optional<DiagnosticEventDetail>("detail");
  return e;
}

}  // namespace corvane
