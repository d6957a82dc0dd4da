// Trackpad frames arrive at the multitouch frame rate and pass the resting-contact filter and
// the recognizer one by one on the main thread; both must stay far below one frame interval.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/trackpad/TrackpadGestureRecognizer.h"
#include "core/trackpad/TrackpadRestingContacts.h"

namespace corvane {
namespace {

// A two-finger swipe of 64 frames, lifted and started again.
std::vector<TrackpadContactFrame> swipeFrames() {
  std::vector<TrackpadContactFrame> frames;
  double t = 0;
  for (int gesture = 0; gesture < 16; ++gesture) {
    for (int i = 0; i < 64; ++i, t += 1.0 / 128) {
      frames.push_back({1, 2, 0.3 + i * 0.005, 0.5 + i * 0.001, 0.2, t, 1, 0});
    }
    frames.push_back({1, 0, 0.5, 0.5, 0, t, 1, 0});
    t += 1.0 / 128;
  }
  return frames;
}

void BM_RecognizerFrame(benchmark::State& state) {
  const auto frames = swipeFrames();
  TrackpadGestureRecognizer recognizer;
  recognizer.continuousWindowCorners = true;
  size_t i = 0;
  for (auto _ : state) {
    if (i == frames.size()) {
      recognizer.reset();
      i = 0;
    }
    benchmark::DoNotOptimize(recognizer.receive(frames[i++]));
  }
}
BENCHMARK(BM_RecognizerFrame);

void BM_RestingFilterFrameWithPalm(benchmark::State& state) {
  const TrackpadContactSamples samples = TrackpadContactSamples::of(
      {TrackpadContactSample(1, 0.3, 0.5, 30, 35, 1, 0.05, 0),
       TrackpadContactSample(2, 0.5, 0.55, 50, 38, 1, 0.05, 0),
       TrackpadContactSample(3, 0.7, 0.5, 70, 35, 1, 0.05, 0),
       TrackpadContactSample(9, 0.5, 0.1, 50, 7, 4, 1.0, 0)});
  const TrackpadContactFrame frame{1, 4, 0.5, 0.41, 0.3, 1.0, 4, 0.4};
  TrackpadRestingContacts filter;
  for (auto _ : state) benchmark::DoNotOptimize(filter.receive(frame, samples, false));
}
BENCHMARK(BM_RestingFilterFrameWithPalm);

}  // namespace
}  // namespace corvane
