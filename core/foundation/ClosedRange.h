#pragma once
// A closed range of values, both bounds included, as the model's settings state their limits
// ("1 to 100", "0.5 to 2.0").

namespace corvane {

template <class T>
struct ClosedRange {
  T lowerBound;
  T upperBound;

  constexpr bool contains(T value) const { return lowerBound <= value && value <= upperBound; }
  // Below the range gives the lower bound, above it the upper bound.
  constexpr T clamped(T value) const {
    if (value < lowerBound) return lowerBound;
    if (value > upperBound) return upperBound;
    return value;
  }
  constexpr bool operator==(const ClosedRange&) const = default;
};

}  // namespace corvane
