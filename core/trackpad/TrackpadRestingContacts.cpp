#include "core/trackpad/TrackpadRestingContacts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {

// Fixed, not scaled by the sensitivity.
constexpr double kPalmStillness = 0.04;
constexpr double kPalmAreaRatio = 3;
constexpr double kPalmSeparation = 0.2;
constexpr double kFreshContactAge = 0.12;
constexpr double kStillness = 0.012;

bool finiteNonNegative(double v) { return std::isfinite(v) && v >= 0; }
bool inUnit(double v) { return std::isfinite(v) && v >= 0 && v <= 1; }

bool isValid(const TrackpadContactSample& s) {
  return inUnit(s.x) && inUnit(s.y) && finiteNonNegative(s.area) && finiteNonNegative(s.age) &&
         finiteNonNegative(s.maximumMovement) && finiteNonNegative(s.stationaryAge) && std::isfinite(s.physicalX) &&
         std::isfinite(s.physicalY);
}

// The largest of at least three contacts with positive areas, the mean area of the others and
// the smallest height of the others above it (capped at 1).
struct PalmMeasure {
  size_t largest;
  double meanOtherArea;
  double separation;
};

std::optional<PalmMeasure> palmMeasure(const std::vector<const TrackpadContactSample*>& free) {
  if (free.size() < 3) return std::nullopt;
  for (const auto* s : free) {
    if (!(s->area > 0)) return std::nullopt;
  }
  size_t largest = 0;
  double sum = 0;
  for (size_t i = 0; i < free.size(); ++i) {
    sum += free[i]->area;
    if (free[i]->area > free[largest]->area) largest = i;  // earliest on equal areas
  }
  const double mean = (sum - free[largest]->area) / static_cast<double>(free.size() - 1);
  double separation = 1.0;
  for (size_t i = 0; i < free.size(); ++i) {
    if (i != largest) separation = std::min(separation, free[i]->y - free[largest]->y);
  }
  return PalmMeasure{largest, mean, separation};
}

}  // namespace

TrackpadContactSample::TrackpadContactSample(int32_t identifier, double x, double y, double physicalX,
                                             double physicalY, double area, double age, double maximumMovement,
                                             std::optional<double> stationaryAge)
    : identifier(identifier),
      x(x),
      y(y),
      physicalX(physicalX),
      physicalY(physicalY),
      area(area),
      age(age),
      maximumMovement(maximumMovement),
      stationaryAge(stationaryAge ? *stationaryAge : (maximumMovement <= kStillness ? age : 0)) {}

TrackpadContactSamples TrackpadContactSamples::of(const std::vector<TrackpadContactSample>& samples) {
  if (samples.size() > capacity) std::abort();
  std::array<TrackpadContactSample, capacity> storage{};
  std::copy(samples.begin(), samples.end(), storage.begin());
  return TrackpadContactSamples(static_cast<int>(samples.size()), storage);
}

const TrackpadContactSample& TrackpadContactSamples::operator[](int i) const {
  if (i < 0 || i >= count_ || i >= capacity) std::abort();  // a programming error
  return samples_[static_cast<size_t>(i)];
}

void TrackpadRestingContacts::reset() {
  device_.reset();
  ignored_.clear();
}

TrackpadRestingContacts::Result TrackpadRestingContacts::receive(const TrackpadContactFrame& frame,
                                                                 const std::optional<TrackpadContactSamples>& samples,
                                                                 bool gestureActive) {
  const Result pass{frame, false};
  if (frame.count == 0) {
    reset();
    return pass;
  }
  if (!device_ || *device_ != frame.device) {
    ignored_.clear();
    device_ = frame.device;
  }
  if (!samples || samples->count() != frame.count || samples->count() < 1 ||
      samples->count() > TrackpadContactSamples::capacity) {
    return pass;
  }
  const int n = samples->count();
  for (int i = 0; i < n; ++i) {
    const auto& s = (*samples)[i];
    if (!isValid(s)) return pass;
    for (int j = 0; j < i; ++j) {
      if ((*samples)[j].identifier == s.identifier) return pass;
    }
  }

  // Forget contacts that have lifted.
  std::erase_if(ignored_, [&](int32_t id) {
    for (int i = 0; i < n; ++i) {
      if ((*samples)[i].identifier == id) return false;
    }
    return true;
  });
  auto freeSamples = [&] {
    std::vector<const TrackpadContactSample*> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const auto& s = (*samples)[i];
      if (std::find(ignored_.begin(), ignored_.end(), s.identifier) == ignored_.end()) out.push_back(&s);
    }
    return out;
  };

  bool newlyIgnored = false;
  if (!gestureActive) {
    const auto free = freeSamples();
    const TrackpadContactSample* candidate = nullptr;
    if (auto palm = palmMeasure(free)) {
      const auto* largest = free[palm->largest];
      if (largest->stationaryAge >= kPalmStillness && palm->meanOtherArea > 0 &&
          largest->area / palm->meanOtherArea >= kPalmAreaRatio && palm->separation >= kPalmSeparation) {
        candidate = largest;
      }
    }
    if (!candidate) {
      int resting = 0;
      for (const auto* s : free) {
        if (s->age >= restingDuration && s->stationaryAge >= restingDuration) {
          ++resting;
          candidate = s;
        }
      }
      if (resting != 1) candidate = nullptr;  // two resting contacts are a deliberate chord
    }
    if (candidate && ignored_.size() < kIgnoreCapacity) {
      ignored_.push_back(candidate->identifier);
      newlyIgnored = true;
    }
  }
  if (ignored_.empty()) return pass;

  const auto free = freeSamples();
  TrackpadContactFrame rebuilt;
  rebuilt.device = frame.device;
  rebuilt.time = frame.time;
  rebuilt.count = static_cast<int>(free.size());
  if (free.empty()) {
    rebuilt.x = 0.5;
    rebuilt.y = 0.5;
  } else {
    double sx = 0, sy = 0;
    for (const auto* s : free) {
      sx += s->x;
      sy += s->y;
    }
    rebuilt.x = sx / static_cast<double>(free.size());
    rebuilt.y = sy / static_cast<double>(free.size());
  }
  // The span stays in the normalised unit the frame producer and the recognizer use, so that
  // filtering switching on or off in mid-gesture never changes the scale of a running gesture.
  if (free.size() >= 2) {
    double sum = 0;
    int pairs = 0;
    for (size_t i = 0; i < free.size(); ++i) {
      for (size_t j = i + 1; j < free.size(); ++j) {
        const double dx = free[i]->x - free[j]->x;
        const double dy = free[i]->y - free[j]->y;
        sum += dx * dx + dy * dy;
        ++pairs;
      }
    }
    rebuilt.span = std::sqrt(sum / pairs);
  }
  rebuilt.largestContactAreaRatio = 1;
  rebuilt.lowerContactSeparation = 0;
  if (auto palm = palmMeasure(free)) {
    rebuilt.largestContactAreaRatio =
        palm->meanOtherArea > 0 ? free[palm->largest]->area / palm->meanOtherArea : 1;
    rebuilt.lowerContactSeparation = palm->separation >= 0 ? palm->separation : 0;
  }

  bool fresh = newlyIgnored && !free.empty();
  for (const auto* s : free) {
    if (!(s->age <= kFreshContactAge && s->maximumMovement <= kStillness)) fresh = false;
  }
  return Result{rebuilt, fresh};
}

}  // namespace corvane
