#include "core/diagnostics/DiagnosticJson.h"

namespace corvane::diagnostics_json {

OrderedJson isoDate(const Date& date) { return date.iso8601(); }

Date decodeIsoDate(const JsonIn& in) {
  std::string text = in.decode<std::string>();
  auto date = Date::parseIso8601(text, false);
  if (!date) in.fail(DecodingError::Kind::dataCorrupted, "Expected date string to be ISO8601-formatted.");
  return *date;
}

}  // namespace corvane::diagnostics_json
