#include "app/settingscontrols/NativeThresholdStepper.h"

#include <algorithm>
#include <charconv>

namespace corvane::settings {

std::string NativeThresholdStepper::formatted(int64_t value, std::string_view suffix) {
  return std::to_string(value) + std::string(suffix);
}

std::optional<int64_t> NativeThresholdStepper::parse(std::string_view text, std::string_view suffix) {
  std::string s(text);
  if (!suffix.empty()) {
    for (size_t at = s.find(suffix); at != std::string::npos; at = s.find(suffix, at)) s.erase(at, suffix.size());
  }
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && isSpace(s[begin])) ++begin;
  while (end > begin && isSpace(s[end - 1])) --end;
  std::string_view body(s.data() + begin, end - begin);
  if (body.empty()) return std::nullopt;
  bool negative = false;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty() || !std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Read with the sign so that the most negative 64-bit number still fits.
  std::string digits = (negative ? "-" : "") + std::string(body);
  int64_t out = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return out;
}

int64_t NativeThresholdStepper::clamped(int64_t value, const Inputs& inputs) {
  return std::min(inputs.upper, std::max(inputs.lower, value));
}

std::string NativeThresholdStepper::stepperChanged(const Inputs& inputs, int64_t stepperValue) {
  int64_t v = clamped(stepperValue, inputs);
  inputs.value.write(v);
  return formatted(v, inputs.suffix);
}

std::string NativeThresholdStepper::editingEnded(const Inputs& inputs, std::string_view text) {
  auto parsed = parse(text, inputs.suffix);
  int64_t v = clamped(parsed.value_or(inputs.value.value()), inputs);
  inputs.value.write(v);
  return formatted(inputs.value.value(), inputs.suffix);
}

}  // namespace corvane::settings
