#pragma once
// Reading the event files back: newline-delimited JSON events, where a line may be damaged by an
// append that was cut off (power loss, a killed process). A damaged line is skipped alone: when
// a cut-off line was continued by the next append on the same line, the complete event at its
// end is still read. An event whose time lies outside the years the log can write is skipped.

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/diagnostics/DiagnosticEvent.h"

namespace corvane {

struct DiagnosticEventLines {
  struct Line {
    std::string_view text;  // the decodable JSON text of the event
    DiagnosticEvent event;
  };
  std::vector<Line> lines;
  size_t skippedLines = 0;

  // Splits at line feeds (empty lines are no lines) and decodes each line; never throws.
  static DiagnosticEventLines read(std::string_view bytes);
};

}  // namespace corvane
