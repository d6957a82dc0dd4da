#include "core/input/WheelScrollCadence.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Text.h"

namespace corvane {

bool WheelScrollOutputOptions::animates(const ScrollExperienceSettings& settings) const {
  return settings.smoothness != WheelSmoothness::off && !wheelZoom;
}

bool WheelScrollOutputOptions::sendsGesturePhases(const ScrollExperienceSettings& settings) const {
  if (wheelZoom || settings.smoothness == WheelSmoothness::off || magnification) return false;
  switch (inputMode) {
    case WheelScrollInputMode::quick: return true;
    case WheelScrollInputMode::normal:
      return settings.smoothness == WheelSmoothness::high && settings.simulateTrackpad;
    case WheelScrollInputMode::precise: return false;
  }
  return false;
}

WheelSmoothness WheelScrollOutputOptions::dynamicsSmoothness(const ScrollExperienceSettings& settings) const {
  return wheelZoom ? WheelSmoothness::off : settings.smoothness;
}

namespace {
constexpr int kTickCap = 1'000'000;
}

std::optional<double> WheelScrollCadence::record(double t, int s, WheelSmoothness smoothness, bool automaticPrecision,
                                                 WheelScrollInputMode inputMode, bool magnification) {
  if (!std::isfinite(t)) {
    *this = WheelScrollCadence();
    return std::nullopt;
  }
  bool startsBurst = false;
  double g = 0;
  if (s != sign || (previous && t < *previous)) {
    intervals = {0, 0, 0};
    count = index = ticks = sequenceTicks = swipes = 0;
    sequenceStart = 0;
    startsBurst = true;
  } else if (previous) {
    g = std::max(t - *previous, 0.001);
  } else {
    startsBurst = true;
  }
  sequenceTicks = std::min(sequenceTicks + 1, kTickCap);
  const bool quick = inputMode == WheelScrollInputMode::quick;
  const double limit = quick ? 0.2 : 0.16;
  if (!startsBurst && g <= limit) {
    ticks = std::min(ticks + 1, kTickCap);
    intervals[static_cast<size_t>(index)] = g;
    index = (index + 1) % 3;
    count = std::min(count + 1, 3);
    previous = t;
    sign = s;
    return (intervals[0] + intervals[1] + intervals[2]) / count;
  }
  double gapLimit;
  if (quick) {
    gapLimit = 0.725;
  } else if (magnification) {
    gapLimit = 0.375;
  } else {
    switch (smoothness) {
      case WheelSmoothness::high: gapLimit = 0.6; break;
      case WheelSmoothness::off: gapLimit = 0.325; break;
      case WheelSmoothness::regular: default: gapLimit = 0.375; break;
    }
  }
  const double rateLimit = quick || (smoothness == WheelSmoothness::high && !magnification) ? 12 : 16;
  const bool extends = !startsBurst && ticks >= 2 && g <= gapLimit &&
                       sequenceTicks / std::max(t - sequenceStart, 0.001) >= rateLimit;
  if (extends) {
    swipes = std::min(swipes + 1, 100);
  } else {
    swipes = 0;
    sequenceStart = t;
    sequenceTicks = 0;
  }
  intervals = {0, 0, 0};
  count = index = ticks = 0;
  if (smoothness == WheelSmoothness::high && !automaticPrecision) {
    intervals[0] = limit;
    count = 1;
    index = 1;
  }
  previous = t;
  sign = s;
  return std::nullopt;
}

namespace {
struct DistanceRow {
  double low, base, exponent;
};

// [speed slow, medium, fast]
using DistanceRows = std::array<DistanceRow, 3>;
constexpr DistanceRows kMagnificationPrecision{{{10, 90, 1.75}, {10, 120, 1.75}, {10, 180, 1.25}}};
constexpr DistanceRows kMagnification{{{45, 90, 1.25}, {60, 120, 1}, {90, 180, 1}}};
constexpr DistanceRows kOffPrecision{{{10, 40, 5.25}, {10, 60, 4}, {10, 80, 3.25}}};
constexpr DistanceRows kOff{{{20, 40, 5.25}, {30, 60, 4}, {40, 80, 3.25}}};
constexpr DistanceRows kRegularPrecision{{{10, 90, 1.75}, {10, 120, 1.75}, {10, 180, 1.25}}};
constexpr DistanceRows kRegular{{{30, 90, 1.25}, {60, 120, 1}, {120, 180, 1}}};
constexpr DistanceRows kHighPrecision{{{10, 120, 2.5}, {10, 180, 2.25}, {10, 240, 1.75}}};
constexpr DistanceRows kHigh{{{60, 120, 1}, {90, 180, 1}, {150, 240, 1}}};

constexpr double kFastestRate = 66.66666666666667;  // one tick per 0.015 s
}  // namespace

std::optional<double> WheelScrollDistancePolicy::pixels(WheelScrollSpeed speed, WheelSmoothness smoothness,
                                                        bool automaticPrecision, WheelScrollInputMode inputMode,
                                                        bool magnification, std::optional<double> interval,
                                                        double displayPixels, bool horizontal) {
  const double reference = horizontal ? 1920 : 1080;
  const double p = std::isfinite(displayPixels) && displayPixels > 0 ? displayPixels : reference;
  if (speed == WheelScrollSpeed::system && inputMode == WheelScrollInputMode::normal) return std::nullopt;
  double a = 0, b = 0, shape = 1, ceiling = 0.16;
  switch (inputMode) {
    case WheelScrollInputMode::precise:
      a = 1;
      b = 20;
      shape = 3;
      break;
    case WheelScrollInputMode::quick:
      a = 0.425 * p;
      b = 1.275 * p;
      shape = 1;
      ceiling = 0.2;
      break;
    case WheelScrollInputMode::normal: {
      const DistanceRows* rows;
      if (magnification) {
        rows = automaticPrecision ? &kMagnificationPrecision : &kMagnification;
      } else {
        switch (smoothness) {
          case WheelSmoothness::off: rows = automaticPrecision ? &kOffPrecision : &kOff; break;
          case WheelSmoothness::high: rows = automaticPrecision ? &kHighPrecision : &kHigh; break;
          case WheelSmoothness::regular: default: rows = automaticPrecision ? &kRegularPrecision : &kRegular; break;
        }
      }
      size_t column = speed == WheelScrollSpeed::slow ? 0 : speed == WheelScrollSpeed::medium ? 1 : 2;
      const DistanceRow& row = (*rows)[column];
      a = row.low;
      shape = row.exponent;
      b = magnification ? row.base : row.base * (0.9 + 0.1 * p / reference);
      break;
    }
  }
  const double i = interval && std::isfinite(*interval) && *interval > 0 ? *interval : ceiling;
  const double rate = i <= 0.015 ? kFastestRate : 1 / std::min(i, ceiling);
  const double f = (rate - 1 / ceiling) / (kFastestRate - 1 / ceiling);
  double value;
  if (f <= 0) {
    value = a;
  } else if (f >= 1) {
    value = b;
  } else {
    const double n = std::ceil(shape);
    const double c = n / shape;
    double lo = 0, hi = 1;
    for (int step = 0; step < 28; ++step) {
      double mid = (lo + hi) / 2;
      double at = (1 - c) * std::pow(mid, n) + c * mid;
      if (f > at) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    const double s = (lo + hi) / 2;
    value = b - std::pow(1 - s, n) * (b - a);
  }
  return std::max(1.0, std::trunc(value));
}

double WheelScrollDistancePolicy::burstGain(int swipes, WheelSmoothness smoothness, WheelScrollInputMode inputMode,
                                            bool magnification) {
  if (inputMode == WheelScrollInputMode::precise) return 1;
  constexpr double kSmallGain = 1.33 - 1.0;
  double firstBoosted, firstGain, exponent;
  if (inputMode == WheelScrollInputMode::quick) {
    firstBoosted = 1;
    firstGain = 1;
    exponent = 10;
  } else if (magnification) {
    firstBoosted = 3;
    firstGain = kSmallGain;
    exponent = 7.5;
  } else if (smoothness == WheelSmoothness::off) {
    firstBoosted = 6;
    firstGain = 1.4 - 1.0;
    exponent = 3;
  } else if (smoothness == WheelSmoothness::regular) {
    firstBoosted = 3;
    firstGain = kSmallGain;
    exponent = 7.5;
  } else {
    firstBoosted = 2;
    firstGain = kSmallGain;
    exponent = 7.5;
  }
  const double n = std::clamp(swipes, 0, 100) + 1;
  if (n < firstBoosted) return 1;
  const double ln11 = std::log(1.1);
  const double gain = firstGain * std::expm1((n - firstBoosted) * exponent * ln11) / std::expm1(exponent * ln11) + 1;
  return std::min(gain, 100000.0);
}

int64_t WheelScrollFractionalAccumulator::consume(double value, int channel) {
  if (!std::isfinite(value) || !(value > 0)) return 0;
  double& carry = channel == 0 ? line : channel == 1 ? point : fixed;
  const double sum = value + carry;
  if (sum > 1e12) {
    carry = 0;
    return 1'000'000'000'000;
  }
  const double whole = std::trunc(sum);
  carry = sum - whole;
  return static_cast<int64_t>(whole);
}

bool WheelMagnificationActivationPolicy::needsActivation(const std::optional<std::string>& bundleIdentifier) {
  if (!bundleIdentifier) return false;
  static constexpr std::array<std::string_view, 8> kPrefixes{
      "com.google.chrome",       "org.chromium.chromium", "company.thebrowser.browser", "com.operasoftware.opera",
      "com.microsoft.edgemac",   "com.vivaldi.vivaldi",   "com.brave.browser",          "com.valvesoftware.steam",
  };
  const std::string lowered = text::lowercased(*bundleIdentifier);
  for (std::string_view prefix : kPrefixes) {
    if (std::string_view(lowered).starts_with(prefix)) return true;
  }
  return false;
}

double WheelMagnificationActivationPolicy::initialChangedAmount(double x) {
  if (x == 0 || !std::isfinite(x)) return 0;
  return x > 0 ? x + 0.475 : x - 0.3125;
}

}  // namespace corvane
