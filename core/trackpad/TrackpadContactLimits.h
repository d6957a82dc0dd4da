#pragma once
// Contact thresholds that the two-contact recognizer, the snap gesture and radial activation
// share: distances in normalised surface units, times in seconds, none scaled by sensitivity.

namespace corvane::trackpad_limits {

inline constexpr double kMinimumStartingSpan = 0.015;
inline constexpr double kSpanFloor = 0.001;
inline constexpr double kStillDistance = 0.018;
inline constexpr double kStillSpanChange = 0.1;
inline constexpr double kPinchSpanChange = 0.2;
inline constexpr double kHoldTime = 0.32;

}  // namespace corvane::trackpad_limits
