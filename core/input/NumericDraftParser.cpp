#include "core/input/NumericDraftParser.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <string>

#include "core/foundation/Text.h"

namespace corvane {

namespace {
bool isNumberCharacter(char32_t c) {
  auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool isGroupingBlank(char32_t c) {
  return c == U' ' || c == U'\u00A0' || c == U'\u202F' || c == U'\'' || c == U'\u2019';
}
}  // namespace

std::optional<double> NumericDraftParser::parse(std::string_view text, NumericDraftKind kind) {
  std::u32string chars = text::toUtf32(text::trimmed(text));
  if (chars.empty()) return std::nullopt;
  std::optional<size_t> decimalSeparator;
  if (kind == NumericDraftKind::decimal) {
    for (size_t i = chars.size(); i-- > 0;) {
      if (chars[i] == U'.' || chars[i] == U',') {
        decimalSeparator = i;
        break;
      }
    }
  }
  std::u32string normalised;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    if (isNumberCharacter(c)) {
      normalised.push_back(c);
    } else if ((c == U'+' || c == U'-') && i == 0) {
      normalised.push_back(c);
    } else if (c == U'.' || c == U',') {
      if (decimalSeparator == i) normalised.push_back(U'.');
    } else if (isGroupingBlank(c)) {
      continue;
    } else {
      return std::nullopt;
    }
  }
  // Locale-free conversion of the normalised text; only ASCII digits convert, so other
  // numeric characters make the text unreadable, as the standard conversion would.
  std::string ascii;
  for (char32_t c : normalised) {
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  std::string_view digits = ascii;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars takes no sign of its own beyond '-', and nothing but digits and one point remain.
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (negative) value = -value;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double NumericDraftParser::committedValue(std::string_view text, double previousValue, NumericDraftRange range,
                                          NumericDraftKind kind) {
  auto value = parse(text, kind);
  if (!value) return previousValue;
  if (*value <= range.lowerBound) return range.lowerBound;
  if (*value > range.upperBound) return range.upperBound;
  return *value;
}

}  // namespace corvane
