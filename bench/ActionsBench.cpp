// Action output on the hot paths: one smooth-scroll animator frame and one keyboard shortcut,
// events built and posted to the simulated event system. Each case reports its time and its
// share of a 120 Hz frame (8.3 ms) and of an 8 kHz input event (125 µs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/actions/ActionExecutor.h"
#include "app/actions/WheelScrollAnimator.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::ActionsBench {

using BenchClock = std::chrono::steady_clock;
constexpr double kFrame120HzNs = 1e9 / 120;
constexpr double kEvent8kHzNs = 125'000;

// A driver that is always running; frames are called by hand.
class ManualDriver final : public WheelScrollFrameDriver {
 public:
  bool isPaused() const override { return paused_; }
  void setPaused(bool paused) override { paused_ = paused; }
  void invalidate() override {}

 private:
  bool paused_ = true;
};

void report(benchmark::State& state, double totalNs, int64_t count) {
  const double ns = count > 0 ? totalNs / static_cast<double>(count) : 0;
  state.counters["ns"] = ns;
  state.counters["pctOf120HzFrame"] = ns / kFrame120HzNs * 100;
  state.counters["pctOf8kHzEvent"] = ns / kEvent8kHzNs * 100;
  state.SetItemsProcessed(count);
}

platform::Event wheelTick(double points) {
  platform::Event e(platform::EventType::scrollWheel);
  e.setIntegerField(platform::EventField::scrollWheelEventPointDeltaAxis1, static_cast<int64_t>(points));
  return e;
}

// One frame of a running animation with trackpad phases (a scroll event and its gesture event).
void BM_SmoothScrollFrame(benchmark::State& state) {
  sim::SimulatedHost host;
  host.eventSystem().setRecording(false);
  ActionExecutor executor(host);
  WheelScrollAnimator animator(executor, [](std::function<void()>) { return std::make_unique<ManualDriver>(); });
  ScrollExperienceSettings settings;
  settings.smoothness = WheelSmoothness::high;
  settings.simulateTrackpad = true;
  double t = host.clock().uptime();
  double totalNs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (!animator.isAnimating()) {
      animator.cancel();
      t += 1;
      animator.addInput(wheelTick(4000), settings, {}, t);
    }
    t += 1.0 / 120;
    const auto start = BenchClock::now();
    animator.step(t);
    totalNs += std::chrono::duration<double, std::nano>(BenchClock::now() - start).count();
    ++frames;
    host.runDue();  // delivers the posted events, outside the measured span
  }
  report(state, totalNs, frames);
}
BENCHMARK(BM_SmoothScrollFrame);

// Command-Shift-4: six key events built, tagged and posted.
void BM_KeyboardShortcut(benchmark::State& state) {
  sim::SimulatedHost host;
  host.eventSystem().setRecording(false);
  ActionExecutor executor(host);
  executor.functionFlagKeyCodes();  // built once per executor, before the measured span
  double totalNs = 0;
  int64_t count = 0;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    executor.postKeyboardShortcutSpec(21, {ModifierSet::command, ModifierSet::shift}, std::nullopt);
    totalNs += std::chrono::duration<double, std::nano>(BenchClock::now() - start).count();
    ++count;
    host.runDue();
  }
  report(state, totalNs, count);
}
BENCHMARK(BM_KeyboardShortcut);

}  // namespace corvane::ActionsBench
