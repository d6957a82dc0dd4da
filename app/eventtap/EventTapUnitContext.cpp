#include "app/eventtap/EventTapUnitContext.h"

#include <cmath>

#include "app/eventtap/EventTapCoordinator.h"

namespace corvane::eventtap {

UnitContext::UnitContext(platform::Host& host, const EventTapCollaborators& ports, const EngineHooks& hooks,
                         CoordinatorState& coordinator)
    : host(host),
      events(host.eventSystem()),
      main(host.dispatch().mainQueue()),
      ports(ports),
      hooks(hooks),
      coordinator_(coordinator),
      buttonClock_(host.eventSystem().machTimebase().numerator, host.eventSystem().machTimebase().denominator) {
  if (ports.diagnostics != nullptr) clickTrace_ = ports.diagnostics->mouseClickTrace();
}

UnitContext::~UnitContext() { release(); }

void UnitContext::recordDiagnostic(DiagnosticStage stage, DiagnosticCode code, DiagnosticSeverity severity,
                                   const std::optional<std::string>& deviceID, bool highFrequency,
                                   std::optional<DiagnosticEventDetail> detail) {
  if (ports.diagnostics == nullptr) return;
  // Decided before anything is built: without a capture, high-frequency records are dropped.
  const bool capturing = ports.diagnostics->isCapturing();
  if (highFrequency && !capturing) return;
  // A record made while a traced press is handled carries that press's next step.
  if (capturing && clickTrace_ != nullptr && clickTrace_->isRecording()) {
    if (auto step = clickTrace_->nextStep()) {
      if (!detail) detail = DiagnosticEventDetail{};
      detail->mouseClickTrace = *step;
    }
  }
  ports.diagnostics->record(stage, code, severity, deviceID, highFrequency, detail);
}

double UnitContext::eventTime(const platform::Event& event, double receivedAt) const {
  return buttonClock_.uptime(event.timestamp(), std::isnan(receivedAt) ? host.clock().uptime() : receivedAt);
}

Point UnitContext::currentPointerLocation() const {
  if (auto e = events.createEvent(nullptr)) return e->location();
  return coordinator_.lastPointerLocation;
}

std::optional<MouseClickTrace::Context> UnitContext::currentTraceContext() const {
  return clickTrace_ != nullptr && capturesDiagnostics() ? clickTrace_->currentContext() : std::nullopt;
}

void UnitContext::traceCurrentStep(MouseClickTraceDetail::Layer layer, MouseClickTraceDetail::Outcome outcome) {
  if (clickTrace_ == nullptr || !capturesDiagnostics()) return;
  traceStep(clickTrace_->currentContext(), layer, outcome);
}

void UnitContext::traceStep(const std::optional<MouseClickTrace::Context>& context, MouseClickTraceDetail::Layer layer,
                            MouseClickTraceDetail::Outcome outcome) {
  if (clickTrace_ != nullptr && context) clickTrace_->recordStep(context, layer, outcome);
}

void UnitContext::runInTraceContext(const std::optional<MouseClickTrace::Context>& context,
                                    const std::function<void()>& body) {
  if (clickTrace_ == nullptr || !context) {
    body();
    return;
  }
  const auto kept = clickTrace_->currentContext();
  clickTrace_->setCurrentContext(context);
  body();
  clickTrace_->setCurrentContext(kept);
}

}  // namespace corvane::eventtap
