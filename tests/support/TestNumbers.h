#pragma once
// Non-finite inputs that many tests feed to clamps and geometry.
#include <limits>

namespace corvane::test_numbers {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace corvane::test_numbers
