#pragma once
// The contract between recorders and readers of the diagnostic log: for every code that has a
// recorder, the stage and severity it is recorded with and whether it is high-frequency.

#include <optional>
#include <vector>

#include "core/diagnostics/DiagnosticEvent.h"

namespace corvane {

struct DiagnosticCodeSpec {
  enum class Frequency { direct, highFrequency, normal };

  DiagnosticCode code;
  // The usual stage; "HID_INPUT_OBSERVED", "MOUSE_CLICK_TRACE" and "HID_LIFECYCLE" have an
  // alternative stage given in `alternativeStage`.
  DiagnosticStage stage;
  std::optional<DiagnosticStage> alternativeStage;
  // Absent where the caller passes the severity ("SHOW_DESKTOP_TRANSACTION").
  std::optional<DiagnosticSeverity> severity;
  Frequency frequency;
};

namespace DiagnosticCodeCatalog {
// The entry of a code, or nothing for the codes that no component records.
std::optional<DiagnosticCodeSpec> entry(DiagnosticCode code);
}  // namespace DiagnosticCodeCatalog

}  // namespace corvane
