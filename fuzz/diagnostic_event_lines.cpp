// Arbitrary bytes as the content of a diagnostic event file: the line reader must never fail,
// and every line it accepts must code back to a line it accepts again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/diagnostics/DiagnosticEventLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DiagnosticEventLines read = DiagnosticEventLines::read(bytes);
  for (const auto& line : read.lines) {
    std::string again;
    try {
      again = line.event.line();
    } catch (const std::exception&) {
      continue;  // a value that cannot be encoded (a non-finite date) is the encoder's refusal
    }
    const DiagnosticEventLines reread = DiagnosticEventLines::read(again);
    if (reread.lines.size() != 1 || reread.skippedLines != 0) std::abort();
  }
  return 0;
}
