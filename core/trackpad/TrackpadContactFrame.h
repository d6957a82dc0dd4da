#pragma once
// One summarised trackpad frame: the input of the recognizer, the snap gesture, the radial
// activation and the resting-contact filter. Positions and span are normalised surface units
// (x 0 left to 1 right, y 0 near edge to 1 far edge); time is the frame's own stamp in seconds.

#include <cstdint>

namespace corvane {

struct TrackpadContactFrame {
  int64_t device = 0;
  int count = 0;
  double x = 0;
  double y = 0;
  // Two contacts: their distance; three or four: root mean square of the pairwise distances.
  double span = 0;
  double time = 0;
  // Three or four contacts: largest contact area over the mean area of the others; else 1.
  double largestContactAreaRatio = 1;
  // Three or four contacts: how far the nearest other contact lies above the largest; else 0.
  double lowerContactSeparation = 0;

  bool operator==(const TrackpadContactFrame&) const = default;
};

}  // namespace corvane
