#pragma once
// The radial trace recorder's port over the diagnostic store. Header-only so that the engine's
// library does not link the store's; the owner that builds both compiles it.

#include "app/diagnostics/DiagnosticStore.h"
#include "app/trackpad/TrackpadPorts.h"

namespace corvane {

class TrackpadDiagnosticStorePort final : public TrackpadDiagnosticsPort {
 public:
  explicit TrackpadDiagnosticStorePort(DiagnosticStore& store) : store_(store) {}
  Capture capture() override {
    return {store_.isReproducing().value(), store_.isAvailable().value(), store_.reproductionTraceID()};
  }
  void recordRadialTrace(const TrackpadRadialTraceDetail& detail, const std::string& traceID) override {
    DiagnosticEventDetail eventDetail;
    eventDetail.trackpadRadialTrace = detail;
    store_.record(DiagnosticStage::gesture, DiagnosticCode::trackpadRadialTrace, DiagnosticSeverity::info,
                  std::nullopt, traceID, true, eventDetail);
  }

 private:
  DiagnosticStore& store_;
};

}  // namespace corvane
