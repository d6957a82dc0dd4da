#pragma once
// The two small values that govern a menu scan of another application: a generation that lets
// a newer request supersede a running scan, and a budget of time and visited menu elements.
// Their owner guards them; they hold no lock.

#include <cmath>
#include <cstdint>

namespace corvane {

struct AppActionScanGenerationTracker {
  int64_t generation = 0;

  // Starts a scan; the caller tags it with the returned value.
  int64_t begin() { return ++generation; }
  // Supersedes every scan started before.
  void cancel() { ++generation; }
  // A finished scan delivers its result only when its tag is still current.
  bool accepts(int64_t tag) const { return tag == generation; }
};

struct AppActionScanBudget {
  double totalTimeout = 0;  // seconds
  int64_t maximumNodes = 0;

  AppActionScanBudget() = default;
  AppActionScanBudget(double totalTimeout, int64_t maximumNodes)
      : totalTimeout(std::isnan(totalTimeout) || totalTimeout < 0 ? 0 : totalTimeout),
        maximumNodes(maximumNodes <= 0 ? 0 : maximumNodes) {}

  // Both limits are inclusive; an elapsed time that is not a number is refused.
  bool permits(int64_t nodeCount, double elapsed) const {
    return nodeCount <= maximumNodes && elapsed <= totalTimeout;
  }

  bool operator==(const AppActionScanBudget&) const = default;
};

}  // namespace corvane
