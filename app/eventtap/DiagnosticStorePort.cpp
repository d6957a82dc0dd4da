#include "app/eventtap/DiagnosticStorePort.h"

#include "app/actions/ActionExecutor.h"
#include "app/diagnostics/MouseClickTrace.h"

namespace corvane {

std::optional<DiagnosticEventDetail> DiagnosticStorePort::withTraceStep(std::optional<DiagnosticEventDetail> detail) {
  MouseClickTrace& trace = store_.mouseClickTrace();
  if (!trace.isRecording()) return detail;
  if (auto step = trace.nextStep()) {
    if (!detail) detail = DiagnosticEventDetail{};
    detail->mouseClickTrace = *step;
  }
  return detail;
}

void DiagnosticStorePort::record(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                                 const std::optional<std::string>& deviceID, bool highFrequency,
                                 const std::optional<DiagnosticEventDetail>& detail) {
  // Without a capture the store drops high-frequency records: the trace id is not even copied.
  if (highFrequency && !store_.isCapturing()) return;
  store_.record(stage, code, severity, deviceID, store_.reproductionTraceID(), highFrequency, detail);
}

void DiagnosticStorePort::observeWheelDirection(const std::string& deviceID, WheelInputDirection direction) {
  static constexpr DiagnosticWheelDirection kDirections[] = {DiagnosticWheelDirection::up, DiagnosticWheelDirection::down,
                                                             DiagnosticWheelDirection::left,
                                                             DiagnosticWheelDirection::right};
  // Only a running reproduction capture collects the directions each device showed.
  if (!store_.isCapturing()) return;
  store_.observeWheelDirection(deviceID, kDirections[static_cast<size_t>(direction)]);
}

void DiagnosticStorePort::observeButton(const std::string& deviceID, int button, DiagnosticObservationSource source,
                                        DiagnosticInputSource inputSource, DiagnosticInputPhase phase) {
  store_.observeButton(deviceID, button, source, inputSource, phase);
}

bool DiagnosticStorePort::isAvailable() const {
  return store_.isAvailable().value();
}

void DiagnosticStorePort::attachExecutor(ActionExecutor& executor) {
  executor.onDiagnosticAction = [this](DiagnosticActionKind kind, DiagnosticCode code) {
    // A high-frequency record: with no capture it would be dropped, so build nothing (this runs
    // on every mapped action). The click trace records only while a capture runs.
    if (!store_.isCapturing()) return;
    DiagnosticEventDetail detail;
    detail.actionKind = kind;
    record(DiagnosticStage::execution, code, DiagnosticSeverity::info, std::nullopt, true, withTraceStep(detail));
  };
  executor.onShowDesktopDiagnostic = [this](DiagnosticSeverity severity, const DiagnosticEventDetail& detail) {
    record(DiagnosticStage::execution, DiagnosticCode::showDesktopTransaction, severity, std::nullopt, false,
           withTraceStep(detail));
  };
}

}  // namespace corvane
