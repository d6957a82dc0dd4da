// Per-event costs of the input decision cores, each reported beside a trivial per-event baseline
// measured in the same run ("ratioToBaseline" = subject ns per event / baseline ns per event).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/input/ChordStateMachine.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/InputNormalizer.h"
#include "core/input/WheelScrollInterpolator.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

struct RecordedEvent {
  int button;
  bool isDown;
  int64_t dx;
  int64_t dy;
  double time;
};

std::vector<RecordedEvent> recordedEvents() {
  std::vector<RecordedEvent> events;
  double t = 100.0;
  for (int i = 0; i < 1024; ++i, t += 0.0078125) {
    events.push_back({(i % 8 < 4) ? 4 : 2, i % 2 == 0, (i % 7) - 3, (i % 5) - 2, t});
  }
  return events;
}

// The trivial per-event work every handler does at least: read the event's fields.
double baselineNanosecondsPerEvent(const std::vector<RecordedEvent>& events) {
  constexpr int kRounds = 2000;
  int64_t sum = 0;
  auto start = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
    for (const auto& e : events) {
      sum += e.button + e.dx + e.dy + (e.isDown ? 1 : 0);
      benchmark::DoNotOptimize(sum);
    }
  }
  auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return ns / (static_cast<double>(kRounds) * static_cast<double>(events.size()));
}

template <class Step>
void runAgainstBaseline(benchmark::State& state, Step&& step) {
  const auto events = recordedEvents();
  const double baseline = baselineNanosecondsPerEvent(events);
  size_t i = 0;
  int64_t count = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    step(events[i]);
    i = (i + 1) % events.size();
    ++count;
  }
  auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  state.counters["baselineNs"] = baseline;
  state.counters["ratioToBaseline"] = count > 0 && baseline > 0 ? (ns / static_cast<double>(count)) / baseline : 0;
  state.SetItemsProcessed(count);
}

void BM_ChordMachineStep(benchmark::State& state) {
  ChordStateMachine machine;
  const std::optional<std::string> device = std::string("0000-DEVICE");
  auto canLead = [](int button, ModifierSet) { return button == 4; };
  auto hasChord = [](int leader, int second, ModifierSet) { return leader == 4 && second == 2; };
  runAgainstBaseline(state, [&](const RecordedEvent& e) {
    auto out = e.isDown ? machine.buttonDown(e.button, {}, device, canLead, hasChord) : machine.buttonUp(e.button, device);
    benchmark::DoNotOptimize(out);
  });
}
BENCHMARK(BM_ChordMachineStep);

void BM_InterpolatorFrame(benchmark::State& state) {
  WheelScrollInterpolator interpolator;
  const auto profile = WheelScrollAnimationProfile::resolved(WheelSmoothness::regular, 0.02);
  double t = 0;
  runAgainstBaseline(state, [&](const RecordedEvent& e) {
    t += 1.0 / 120;
    if (!interpolator.isActive()) interpolator.add(static_cast<double>(e.dy * 40 + 1), 0, t, profile.baseDuration, profile);
    auto out = interpolator.sample(t);
    benchmark::DoNotOptimize(out);
  });
}
BENCHMARK(BM_InterpolatorFrame);

void BM_CursorMotionEngineEvent(benchmark::State& state) {
  CursorMotionEngine engine;
  const CursorSettings settings{CursorMode::custom, 1700, 1.5};
  double t = 0;
  runAgainstBaseline(state, [&](const RecordedEvent& e) {
    t += 0.004;
    auto sample = engine.process(e.dx, e.dy, t, settings);
    benchmark::DoNotOptimize(sample);
  });
}
BENCHMARK(BM_CursorMotionEngineEvent);

void BM_InputNormalizerEvent(benchmark::State& state) {
  InputNormalizer normalizer(512, 48);
  normalizer.setShadowObservationEnabled(true);
  const LogicalDeviceID device("0000-DEVICE");
  double t = 0;
  runAgainstBaseline(state, [&](const RecordedEvent& e) {
    t += 0.004;
    // The two copies of one press: the system event and the HID value that knows its device.
    if (e.button == 4) {
      normalizer.observeCGMouse(e.button, e.isDown, t);
    } else {
      normalizer.observeHIDValue(device, std::nullopt, 9, e.button, std::nullopt, e.isDown ? 1 : 0, t);
    }
  });
}
BENCHMARK(BM_InputNormalizerEvent);

}  // namespace
}  // namespace corvane
