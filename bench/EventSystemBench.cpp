// What the simulated event system costs per event, so that engine benchmarks built on it
// measure the engine. Each case reports its time per event beside an empty tap callback called
// through the same callback type in the same run ("ratioToEmptyCallback").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/sim/SimulatedHost.h"

namespace corvane::EventSystemBench {

using BenchClock = std::chrono::steady_clock;
using platform::Event;
using platform::EventType;
using platform::TapResult;

platform::EventTapCallback passingCallback() {
  return [](platform::EventTapProxy, EventType, Event& e) {
    benchmark::DoNotOptimize(e);
    return TapResult::pass();
  };
}

// One call of an empty tap callback: the least any tap costs.
double emptyCallbackNanoseconds() {
  constexpr int kCalls = 2'000'000;
  const auto callback = passingCallback();
  Event event(EventType::mouseMoved);
  int passed = 0;
  const auto start = BenchClock::now();
  for (int i = 0; i < kCalls; ++i) {
    auto result = callback(platform::EventTapProxy{}, EventType::mouseMoved, event);
    passed += result.passes() ? 1 : 0;
    benchmark::DoNotOptimize(passed);
  }
  return std::chrono::duration<double, std::nano>(BenchClock::now() - start).count() / kCalls;
}

struct ThreeTaps {
  sim::SimulatedHost host;
  sim::EventSystem& events = host.eventSystem();
  std::vector<std::shared_ptr<platform::EventTap>> taps;
  Event event;

  explicit ThreeTaps(bool recording) {
    events.setRecording(recording);
    const platform::EventMask mask = platform::eventMaskBit(EventType::mouseMoved);
    taps.push_back(events.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                                    platform::EventTapOptions::defaultTap, mask, passingCallback()));
    taps.push_back(events.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::tailAppend,
                                    platform::EventTapOptions::defaultTap, mask, passingCallback()));
    taps.push_back(events.tapCreate(platform::EventTapLocation::session, platform::EventTapPlacement::headInsert,
                                    platform::EventTapOptions::listenOnly, mask, passingCallback()));
    event = *events.createMouseEvent(nullptr, EventType::mouseMoved, {100, 200}, 0);
    event.setIntegerField(platform::EventField::mouseEventDeltaX, 3);
    event.setIntegerField(platform::EventField::eventSourceUserData, 0x436F7276616E6531);
  }
};

template <class Step>
void measure(benchmark::State& state, Step&& step) {
  const double baseline = emptyCallbackNanoseconds();
  int64_t count = 0;
  const auto start = BenchClock::now();
  for (auto _ : state) {
    step(count);
    ++count;
  }
  const double ns = std::chrono::duration<double, std::nano>(BenchClock::now() - start).count();
  state.counters["emptyCallbackNs"] = baseline;
  state.counters["nsPerEvent"] = count > 0 ? ns / static_cast<double>(count) : 0;
  state.counters["ratioToEmptyCallback"] = count > 0 && baseline > 0 ? (ns / static_cast<double>(count)) / baseline : 0;
  state.SetItemsProcessed(count);
}

void BM_EmptyTapCallback(benchmark::State& state) {
  const auto callback = passingCallback();
  Event event(EventType::mouseMoved);
  measure(state, [&](int64_t) {
    auto result = callback(platform::EventTapProxy{}, EventType::mouseMoved, event);
    benchmark::DoNotOptimize(result);
  });
}
BENCHMARK(BM_EmptyTapCallback);

// post() at HID, then the main queue's turn delivers it through the three taps.
void BM_PostThroughThreeTaps(benchmark::State& state) {
  ThreeTaps setup(false);
  measure(state, [&](int64_t) {
    setup.events.post(platform::EventTapLocation::hid, setup.event);
    setup.host.runDue();
  });
}
BENCHMARK(BM_PostThroughThreeTaps);

// The same with the records on, as tests have them (cleared now and then to bound memory).
void BM_PostThroughThreeTapsRecording(benchmark::State& state) {
  ThreeTaps setup(true);
  measure(state, [&](int64_t count) {
    setup.events.post(platform::EventTapLocation::hid, setup.event);
    setup.host.runDue();
    if ((count & 1023) == 1023) setup.events.clearRecords();
  });
}
BENCHMARK(BM_PostThroughThreeTapsRecording);

// A hardware event, run through the taps at once.
void BM_InjectThroughThreeTaps(benchmark::State& state) {
  ThreeTaps setup(false);
  measure(state, [&](int64_t) {
    auto out = setup.events.injectHardwareEvent(setup.event);
    benchmark::DoNotOptimize(out);
  });
}
BENCHMARK(BM_InjectThroughThreeTaps);

}  // namespace corvane::EventSystemBench
