#include "app/trackpad/TrackpadDefaultPorts.h"

#include <algorithm>

namespace corvane {

TrackpadBridgeFrame TrackpadBridgeContactSource::convert(const NBTrackpadFrame& f) {
  TrackpadBridgeFrame out;
  out.frame = TrackpadContactFrame{f.device, f.count, f.x, f.y, f.span, f.time, f.largestContactAreaRatio,
                                   f.lowerContactSeparation};
  std::array<TrackpadContactSample, TrackpadContactSamples::capacity> samples{};
  const int count = std::clamp(f.sampleCount, 0, TrackpadContactSamples::capacity);
  for (int i = 0; i < count; ++i) {
    const auto& s = f.samples[static_cast<size_t>(i)];
    TrackpadContactSample sample;
    sample.identifier = s.identifier;
    sample.x = s.x;
    sample.y = s.y;
    sample.physicalX = s.physicalX;
    sample.physicalY = s.physicalY;
    sample.area = s.area;
    sample.age = s.age;
    sample.maximumMovement = s.maximumMovement;
    sample.stationaryAge = s.stationaryAge;
    samples[static_cast<size_t>(i)] = sample;
  }
  out.samples = TrackpadContactSamples(count, samples);
  return out;
}

void TrackpadBridgeContactSource::frameCallback(void* context, NBTrackpadFrame frame) {
  auto* self = static_cast<TrackpadBridgeContactSource*>(context);
  std::function<void(const TrackpadBridgeFrame&)> callback;
  {
    std::scoped_lock guard(self->lock);
    callback = self->callback_;
  }
  if (callback) callback(convert(frame));
}

bool TrackpadBridgeContactSource::start(std::function<void(const TrackpadBridgeFrame&)> callback) {
  {
    std::scoped_lock guard(lock);
    callback_ = std::move(callback);
  }
  return bridge_.start(&TrackpadBridgeContactSource::frameCallback, this);
}

void TrackpadBridgeContactSource::stop() {
  bridge_.stop();
  std::scoped_lock guard(lock);
  callback_ = nullptr;
}

}  // namespace corvane
