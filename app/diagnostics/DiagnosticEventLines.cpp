#include "app/diagnostics/DiagnosticEventLines.h"

#include <optional>

namespace corvane {
namespace diagnostic_event_lines {

std::optional<DiagnosticEvent> decodeEventText(std::string_view text) {
  try {
    const Json json = parseJson(text);
    if (!json.is_object()) return std::nullopt;
    DiagnosticEvent event = decodeJson<DiagnosticEvent>(json);
    // An offset can carry a readable time past the years the log writes ("9999-12-31T23:59:59-01:00"):
    // such a line could not be written back, so it is no event of this log.
    if (!Date::parseIso8601(event.timestamp().iso8601())) return std::nullopt;
    return event;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace diagnostic_event_lines

DiagnosticEventLines DiagnosticEventLines::read(std::string_view bytes) {
  DiagnosticEventLines out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (auto event = diagnostic_event_lines::decodeEventText(line)) {
      out.lines.push_back(Line{line, std::move(*event)});
      continue;
    }
    // A cut-off append followed by a whole one on the same line: the last event start in the
    // line may still be a complete event. The cut-off part counts as skipped either way.
    ++out.skippedLines;
    const size_t resumed = line.rfind("{\"schema\":");
    if (resumed == std::string_view::npos || resumed == 0) continue;
    std::string_view tail = line.substr(resumed);
    if (auto event = diagnostic_event_lines::decodeEventText(tail)) {
      out.lines.push_back(Line{tail, std::move(*event)});
    }
  }
  return out;
}

}  // namespace corvane
