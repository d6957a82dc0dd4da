#pragma once
// Numbers typed in any common notation: decimal comma or point, grouping by points, commas,
// spaces or apostrophes.

#include <optional>
#include <string_view>

namespace corvane {

enum class NumericDraftKind { decimal, groupedInteger };

struct NumericDraftRange {
  double lowerBound = 0;
  double upperBound = 0;
};

namespace NumericDraftParser {
std::optional<double> parse(std::string_view text, NumericDraftKind kind);
// The parsed value clamped into the range, or the previous value (unclamped) when nothing parses.
double committedValue(std::string_view text, double previousValue, NumericDraftRange range, NumericDraftKind kind);
}  // namespace NumericDraftParser

}  // namespace corvane
