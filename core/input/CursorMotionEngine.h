#pragma once
// The arithmetic of the program's own pointer speed: smoothed velocity, sensitivity and
// acceleration gains, and sub-point carry so slow scaled motion is not lost.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/input/CursorSettings.h"

namespace corvane {

struct FractionalDeltaAccumulator {
  double remainderX = 0;
  double remainderY = 0;

  struct Output {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const Output&) const = default;
  };

  void reset() { remainderX = remainderY = 0; }
  Output accumulate(double x, double y);

  bool operator==(const FractionalDeltaAccumulator&) const = default;
};

struct CursorMotionSample {
  int64_t rawX = 0;
  int64_t rawY = 0;
  int64_t outputX = 0;
  int64_t outputY = 0;
  double deltaTime = 0;
  double velocity = 0;
  double smoothedVelocity = 0;
  double sensitivityGain = 0;
  double accelerationGain = 0;
  double finalGain = 0;
  bool operator==(const CursorMotionSample&) const = default;
};

struct CursorMotionEngine {
  static constexpr double minimumDeltaTime = 0.0005;
  static constexpr double maximumDeltaTime = 0.05;
  static constexpr double resetInterval = 0.15;
  static constexpr double smoothingTimeConstant = 0.028;
  static constexpr double minimumFinalGain = 0.1;
  static constexpr double maximumFinalGain = 8;
  static constexpr int64_t maximumOutputDelta = 4096;

  std::optional<double> previousTimestamp;
  double smoothedVelocity = 0;
  FractionalDeltaAccumulator accumulator;

  void reset() { *this = CursorMotionEngine(); }
  CursorMotionSample process(int64_t rawX, int64_t rawY, double timestamp, const CursorSettings& settings);
};

namespace CursorAccelerationCurve {
inline constexpr double velocityThreshold = 50;
inline constexpr double velocityScale = 1200;
inline constexpr double maximumGain = 8;
double gain(double velocity, double strength);
}  // namespace CursorAccelerationCurve

namespace CursorEventDeltaResolver {
inline constexpr int64_t maximumPositionFallbackDelta = 512;
struct Delta {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const Delta&) const = default;
};
std::optional<Delta> resolve(int64_t fieldX, int64_t fieldY, double currentX, double currentY,
                             std::optional<double> previousX, std::optional<double> previousY);
}  // namespace CursorEventDeltaResolver

enum class CursorEventKind { moved, leftDragged, rightDragged, otherDragged, unsupported };
inline bool isMovement(CursorEventKind kind) { return kind != CursorEventKind::unsupported; }

namespace CursorEventSource {
// Carried in the event-source user-data field of every event the program posts, so that every
// tap of the program lets its own events pass. ASCII "Corvane1".
inline constexpr int64_t syntheticMarker = 0x436F7276616E6531;
bool shouldProcess(CursorEventKind kind, int64_t marker, const CursorSettings& settings);
}  // namespace CursorEventSource

namespace CursorTimestampMatcher {
std::optional<int> closestIndex(const std::vector<double>& timestamps, double near, double maximumDifference);
}

}  // namespace corvane
