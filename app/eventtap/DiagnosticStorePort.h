#pragma once
// The engine's diagnostics port over the real diagnostic store: records carry the running
// reproduction capture's trace identifier, observed buttons and wheel directions go to the
// store's device states, and the click tracer is the store's own.
//
// `attachExecutor` routes the executor's action and Show Desktop diagnostics into the same
// store (stage execution), each with the click-trace step of the press being handled.

#include "app/diagnostics/DiagnosticStore.h"
#include "app/eventtap/EventTapPorts.h"

namespace corvane {

class ActionExecutor;

class DiagnosticStorePort final : public EventTapDiagnosticsPort {
 public:
  explicit DiagnosticStorePort(DiagnosticStore& store) : store_(store) {}

  void record(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
              const std::optional<std::string>& deviceID, bool highFrequency,
              const std::optional<DiagnosticEventDetail>& detail) override;
  void observeWheelDirection(const std::string& deviceID, WheelInputDirection direction) override;
  void observeButton(const std::string& deviceID, int button, DiagnosticObservationSource source,
                     DiagnosticInputSource inputSource, DiagnosticInputPhase phase) override;
  MouseClickTrace* mouseClickTrace() override { return &store_.mouseClickTrace(); }
  std::weak_ptr<MouseClickTrace> mouseClickTraceReference() override { return store_.mouseClickTraceReference(); }
  bool isAvailable() const override;
  bool isCapturing() const override { return store_.isCapturing(); }

  // Installs the executor's diagnostic handlers; they hold nothing but the store.
  void attachExecutor(ActionExecutor& executor);

 private:
  // The detail with the click-trace step of the current press, when a trace records one.
  std::optional<DiagnosticEventDetail> withTraceStep(std::optional<DiagnosticEventDetail> detail);

  DiagnosticStore& store_;
};

}  // namespace corvane
