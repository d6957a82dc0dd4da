#include "core/diagnostics/DiagnosticCodeCatalog.h"

namespace corvane::DiagnosticCodeCatalog {
namespace {

using C = DiagnosticCode;
using S = DiagnosticStage;
using V = DiagnosticSeverity;
using F = DiagnosticCodeSpec::Frequency;

const std::vector<DiagnosticCodeSpec>& table() {
  static const std::vector<DiagnosticCodeSpec> rows = {
      {C::sessionStarted, S::diagnostics, std::nullopt, V::info, F::direct},
      {C::sessionEnded, S::diagnostics, std::nullopt, V::info, F::direct},
      {C::deviceConnected, S::device, std::nullopt, V::notice, F::direct},
      {C::deviceDisconnected, S::device, std::nullopt, V::notice, F::direct},
      {C::hidMonitorOpened, S::hid, std::nullopt, V::notice, F::direct},
      {C::hidMonitorOpenFailed, S::hid, std::nullopt, V::warning, F::direct},
      {C::hidInputObserved, S::hid, S::eventTap, V::info, F::highFrequency},
      {C::batteryReadFailed, S::hid, std::nullopt, V::warning, F::direct},
      {C::eventTapStarted, S::eventTap, std::nullopt, V::notice, F::direct},
      {C::eventTapCreateFailed, S::eventTap, std::nullopt, V::warning, F::direct},
      {C::eventTapDisabled, S::eventTap, std::nullopt, V::warning, F::direct},
      {C::eventTapRecovered, S::eventTap, std::nullopt, V::notice, F::normal},
      {C::inputSourceUnresolved, S::eventTap, std::nullopt, V::warning, F::highFrequency},
      {C::routingMatched, S::routing, std::nullopt, V::info, F::highFrequency},
      {C::routingNoMatch, S::routing, std::nullopt, V::info, F::highFrequency},
      {C::routingPassThrough, S::routing, std::nullopt, V::info, F::highFrequency},
      {C::gestureClaimedInput, S::gesture, std::nullopt, V::info, F::highFrequency},
      {C::chordLeaderHeld, S::chord, std::nullopt, V::info, F::highFrequency},
      {C::chordMatched, S::chord, std::nullopt, V::info, F::highFrequency},
      {C::chordRejected, S::chord, std::nullopt, V::info, F::highFrequency},
      {C::actionDispatched, S::execution, std::nullopt, V::info, F::highFrequency},
      {C::actionResultNotObservable, S::execution, std::nullopt, V::info, F::highFrequency},
      {C::windowDragTargetUnavailable, S::execution, std::nullopt, V::warning, F::direct},
      {C::windowDragPreparationFailed, S::execution, std::nullopt, V::warning, F::direct},
      {C::windowDragTitleBarCovered, S::execution, std::nullopt, V::warning, F::direct},
      {C::showDesktopTransaction, S::execution, std::nullopt, std::nullopt, F::direct},
      {C::captureStarted, S::diagnostics, std::nullopt, V::notice, F::direct},
      {C::captureStopped, S::diagnostics, std::nullopt, V::notice, F::direct},
      {C::captureTimedOut, S::diagnostics, std::nullopt, V::notice, F::direct},
      {C::rawHIDProbeStarted, S::hid, std::nullopt, V::notice, F::highFrequency},
      {C::rawHIDProbeStopped, S::hid, std::nullopt, V::notice, F::direct},
      {C::logitechReceiverSlotDetected, S::hid, std::nullopt, V::notice, F::direct},
      {C::mouseClickTrace, S::eventTap, S::diagnostics, V::info, F::highFrequency},
      {C::hidLifecycle, S::hid, S::routing, V::info, F::direct},
      {C::trackpadRadialTrace, S::gesture, std::nullopt, V::info, F::highFrequency},
  };
  return rows;
}

}  // namespace

std::optional<DiagnosticCodeSpec> entry(DiagnosticCode code) {
  for (const auto& row : table()) {
    if (row.code == code) return row;
  }
  return std::nullopt;
}

}  // namespace corvane::DiagnosticCodeCatalog
