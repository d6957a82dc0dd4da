#pragma once
// Removes a resting thumb, palm or still-lying finger from the contact frames before the
// multi-finger recognizers see them: once a contact is taken for resting, it is ignored for as
// long as it stays on the surface and the frame summary is rebuilt from the other contacts.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/trackpad/TrackpadContactFrame.h"

namespace corvane {

// One contact of one frame. Positions normalised 0...1 (y 0 at the near edge); physical
// positions in the trackpad's own units; times in seconds.
struct TrackpadContactSample {
  int32_t identifier = 0;  // stable while the finger stays down; unique within a frame
  double x = 0;
  double y = 0;
  double physicalX = 0;
  double physicalY = 0;
  double area = 0;
  double age = 0;              // since touch-down
  double maximumMovement = 0;  // largest distance from where it touched down
  double stationaryAge = 0;    // time within 0.012 of where it last settled

  TrackpadContactSample() = default;
  // Without a stationary age, a contact that never moved more than 0.012 has been still for its
  // whole age, any other for none.
  TrackpadContactSample(int32_t identifier, double x, double y, double physicalX, double physicalY, double area,
                        double age, double maximumMovement, std::optional<double> stationaryAge = std::nullopt);

  bool operator==(const TrackpadContactSample&) const = default;
};

// The samples of one frame in fixed storage for eight (no allocation per frame).
class TrackpadContactSamples {
 public:
  static constexpr int capacity = 8;

  TrackpadContactSamples() = default;
  // Slots at and beyond `count` are never read.
  TrackpadContactSamples(int count, std::array<TrackpadContactSample, capacity> samples)
      : count_(count), samples_(samples) {}
  // Convenience for tests and producers: up to eight samples, count = their number.
  static TrackpadContactSamples of(const std::vector<TrackpadContactSample>& samples);

  int count() const { return count_; }
  // Requires 0 <= i < count and i < 8; anything else stops the program.
  const TrackpadContactSample& operator[](int i) const;

 private:
  int count_ = 0;
  std::array<TrackpadContactSample, capacity> samples_{};
};

class TrackpadRestingContacts {
 public:
  struct Result {
    TrackpadContactFrame frame;  // the frame to use from now on
    // The contacts left after a newly ignored one have only just landed: a new chord starts.
    bool startsFreshChord = false;
    bool operator==(const Result&) const = default;
  };

  static constexpr double restingDuration = 0.18;

  TrackpadRestingContacts() { ignored_.reserve(kIgnoreCapacity); }

  void reset();
  // `gestureActive`: a gesture is running; contacts already ignored stay ignored, no new one is.
  Result receive(const TrackpadContactFrame& frame, const std::optional<TrackpadContactSamples>& samples,
                 bool gestureActive);

  const std::vector<int32_t>& ignored() const { return ignored_; }

 private:
  static constexpr size_t kIgnoreCapacity = 8;

  std::optional<int64_t> device_;
  std::vector<int32_t> ignored_;  // in the order they were added
};

}  // namespace corvane
