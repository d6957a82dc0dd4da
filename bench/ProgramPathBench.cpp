// The program's real event path: hardware events injected into the simulated event system and
// carried through every tap the program installs, with the collaborators wired by the program's
// own `AppModel` (the event tap engine, the action executor, the diagnostic store, the
// background click-through and the window management sessions), then the main-queue turns that
// the event causes (the mapped shortcut's execution and the delivery of its posted key events).
// One event per iteration; `allocs` is the heap allocations per event.
//
// The document: 500 mappings in 50 application profiles plus the global one, the 25th
// application frontmost with a window, a USB mouse connected. Recording of the simulated event system is off,
// as on the live host.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/actions/ActionExecutor.h"
#include "app/eventtap/EventTapEngine.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "bench/AllocationCounter.h"
#include "bench/BenchDocuments.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::program_path_bench {

using platform::Event;
using platform::EventField;
using platform::EventType;

constexpr int64_t kMappedButtonField = 2;  // the button users call 3
// The button users call 8, the window panel in the global profile (the frontmost application's
// profile maps it only with Shift): held, its session follows the pointer.
constexpr int64_t kPanelButtonField = 7;

struct Program {
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  std::shared_ptr<sim::SimHidDevice> mouse;

  explicit Program(bool smoothScrolling = true) {
    host.eventSystem().setRecording(false);
    model = std::make_unique<AppModel>(host, AppModel::Options{});
    host.runDue();
    mouse = host.hid().plug(sim::SimHidFixtures::usbMouse());
    host.advance(0.1);
    model->store().save(bench::fiftyApplicationsDocument(smoothScrolling));
    // The frontmost application, with a window the window panel can act on.
    sim::SimApplicationSpec app;
    app.pid = 725;
    app.bundleIdentifier = "com.example.app25";
    app.name = "App 25";
    sim::SimWindowSpec window;
    window.title = "Document";
    window.frame = {200, 150, 800, 600};
    app.windows.push_back(window);
    host.desktop().addApplication(app);
    host.workspace().activate(725);
    host.advance(1.0);
  }

  Event event(EventType type, int64_t button = 0) {
    Event e(type);
    e.setLocation({400, 300});
    if (button != 0) e.setIntegerField(EventField::mouseEventButtonNumber, button);
    e.setTimestamp(static_cast<uint64_t>(host.clock().uptime() * 1e9));
    return e;
  }

  // One event through the taps and the main-queue turns it causes; true when it reached the
  // applications.
  bool inject(const Event& e) {
    const bool reached = host.eventSystem().injectHardwareEvent(e).has_value();
    host.runDue();
    return reached;
  }
};

void reportAllocations(benchmark::State& state, uint64_t allocations) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

using Clock = std::chrono::steady_clock;

// Press and release are timed apart: each iteration is a full click, and only its measured
// half counts (time and allocations).
void programPathClickHalf(benchmark::State& state, bool timePress) {
  Program program;
  if (!program.model->engine().hasMainTap()) state.SkipWithError("no main tap");
  const Event down = program.event(EventType::otherMouseDown, kMappedButtonField);
  const Event up = program.event(EventType::otherMouseUp, kMappedButtonField);
  uint64_t allocations = 0;
  int64_t reached = 0;
  for (auto _ : state) {
    if (!timePress) reached += program.inject(down);
    const uint64_t before = bench::allocationCount();
    const auto start = Clock::now();
    reached += program.inject(timePress ? down : up);
    const auto end = Clock::now();
    allocations += bench::allocationCount() - before;
    if (timePress) reached += program.inject(up);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  // The mapping swallows both edges; its shortcut reaches the applications as posted events.
  if (reached != 0) state.SkipWithError("a mapped edge reached the applications");
  reportAllocations(state, allocations);
}

void BM_ProgramPathMappedPress(benchmark::State& state) { programPathClickHalf(state, true); }
BENCHMARK(BM_ProgramPathMappedPress)->UseManualTime();

void BM_ProgramPathRelease(benchmark::State& state) { programPathClickHalf(state, false); }
BENCHMARK(BM_ProgramPathRelease)->UseManualTime();

// Notches in one direction, as a turning wheel sends them (one every 8 ms): with smooth
// scrolling each joins the running animation, whose frames run between the notches, untimed;
// without, each is scrolled at once.
void programPathWheelNotch(benchmark::State& state, bool smooth) {
  Program program(smooth);
  uint64_t allocations = 0;
  for (auto _ : state) {
    Event notch = program.event(EventType::scrollWheel);
    notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
    notch.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, 10);
    const uint64_t before = bench::allocationCount();
    const auto start = Clock::now();
    benchmark::DoNotOptimize(program.inject(notch));
    const auto end = Clock::now();
    allocations += bench::allocationCount() - before;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    program.host.advance(0.008);
  }
  reportAllocations(state, allocations);
}

void BM_ProgramPathWheelNotchSmooth(benchmark::State& state) { programPathWheelNotch(state, true); }
BENCHMARK(BM_ProgramPathWheelNotchSmooth)->UseManualTime();

void BM_ProgramPathWheelNotchPlain(benchmark::State& state) { programPathWheelNotch(state, false); }
BENCHMARK(BM_ProgramPathWheelNotchPlain)->UseManualTime();

// Pointer motion while the real window panel session of a held button follows it (the
// program's own window sessions raise the pointer-motion demand).
void BM_ProgramPathMotion(benchmark::State& state) {
  Program program;
  program.inject(program.event(EventType::otherMouseDown, kPanelButtonField));
  program.host.advance(0.05);
  if (!program.model->engine().isPointerMotionObserved()) state.SkipWithError("no pointer-motion demand");
  const Event moved = program.event(EventType::mouseMoved);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(program.inject(moved));
  reportAllocations(state, bench::allocationCount() - before);
}
BENCHMARK(BM_ProgramPathMotion);

void BM_ProgramPathDrag(benchmark::State& state) {
  Program program;
  const Event drag = program.event(EventType::leftMouseDragged);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(program.inject(drag));
  reportAllocations(state, bench::allocationCount() - before);
}
BENCHMARK(BM_ProgramPathDrag);

}  // namespace corvane::program_path_bench
