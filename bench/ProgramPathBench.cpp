// The program's real event path: hardware events injected into the simulated event system and
// carried through every tap the program installs, with the collaborators wired by the program's
// own `AppModel` (the event tap engine, the action executor, the diagnostic store, the
// background click-through and the window management sessions), then the main-queue turns that
// the event causes (the mapped shortcut's execution and the delivery of its posted key events).
// One event per iteration; `allocs` is the heap allocations per event.
//
// The document: 500 mappings in 50 application profiles plus the global one, the 25th
// application frontmost, a USB mouse connected. Recording of the simulated event system is off,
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
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::program_path_bench {

using platform::Event;
using platform::EventField;
using platform::EventType;

// A window session that claims nothing and keeps a panel session open: the only way to hold
// pointer-motion demand without a person moving a real panel. Used by the motion case alone.
class OpenPanelSession final : public EventTapWindowPort {
 public:
  TrackingObservers observers;
  WindowSessionAnswer resizeHandleEvent(EventType, Event&) override { return WindowSessionAnswer::notHandled; }
  WindowSessionAnswer dragHandleEvent(EventType, Event&) override { return WindowSessionAnswer::notHandled; }
  WindowSessionAnswer actionUpdateSession(EventType, Event&, const std::optional<std::string>&) override {
    return WindowSessionAnswer::notHandled;
  }
  bool finishDrag() override { return false; }
  bool finishResize() override { return false; }
  bool cancelSession() override { return false; }
  void releaseDragButton(int, const std::optional<std::string>&, Point) override {}
  void updateResizeSession(int, const std::optional<std::string>&, Point) override {}
  void releaseActionSession(int, const std::string&) override {}
  void beginResize(const std::set<int64_t>&, const std::string&, platform::EventFlags, Point) override {}
  void beginDrag(const std::set<int64_t>&, const std::string&, Point) override {}
  void beginSession(int64_t, const std::string&, bool, Point) override {}
  bool hasActionSession() const override { return true; }
  bool hasDragSession() const override { return false; }
  bool hasResizeSession() const override { return false; }
  std::optional<std::string> dragSessionBundleID() const override { return std::nullopt; }
  std::optional<std::string> resizeSessionBundleID() const override { return std::nullopt; }
  void setTrackingObservers(TrackingObservers o) override { observers = std::move(o); }
};

constexpr int64_t kMappedButtonField = 2;  // the button users call 3

CorvaneConfiguration benchDocument(bool smoothScrolling) {
  CorvaneConfiguration c = CorvaneConfiguration::newUserConfiguration();
  auto make = [](int64_t button, ModifierSet modifiers) {
    MouseMapping m;
    m.id = Uuid::random();
    m.trigger = MouseTrigger(button, modifiers);
    m.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
    return m;
  };
  Profile* global = nullptr;
  for (auto& p : c.profiles)
    if (!p.applicationBundleID) global = &p;
  global->buttonRules.push_back(ButtonRule{make(kMappedButtonField + 1, {})});
  if (!smoothScrolling) {
    ScrollExperienceSettings off;
    off.smoothness = WheelSmoothness::off;
    global->scrollExperienceSettings = off;
  }
  for (int app = 0; app < 50; ++app) {
    Profile p = Profile::make(Uuid::random(), "com.example.app" + std::to_string(app), std::nullopt, true, {});
    for (int i = 0; i < 10; ++i) {
      MouseMapping m = make(3 + i, i < 5 ? ModifierSet() : ModifierSet::shift);
      if (m.trigger.isDirectButtonRule()) {
        p.buttonRules.push_back(ButtonRule{m});
      } else {
        p.combinationRules.push_back(CombinationRule{m});
      }
    }
    c.profiles.push_back(std::move(p));
  }
  return c;
}

struct Program {
  sim::SimulatedHost host;
  std::unique_ptr<AppModel> model;
  std::shared_ptr<sim::SimHidDevice> mouse;
  OpenPanelSession* panel = nullptr;

  explicit Program(bool smoothScrolling = true, bool openPanel = false) {
    host.eventSystem().setRecording(false);
    AppModel::Options options;
    if (openPanel) {
      options.collaborators.makeWindowSessions = [this](ActionExecutor&) {
        auto session = std::make_unique<OpenPanelSession>();
        panel = session.get();
        return session;
      };
    }
    model = std::make_unique<AppModel>(host, std::move(options));
    host.runDue();
    mouse = host.hid().plug(sim::SimHidFixtures::usbMouse());
    host.advance(0.1);
    model->store().save(benchDocument(smoothScrolling));
    platform::RunningApplication app;
    app.processIdentifier = 725;
    app.bundleIdentifier = "com.example.app25";
    app.localizedName = "App 25";
    host.workspace().launch(app);
    host.workspace().activate(725);
    host.advance(1.0);
    if (panel) {
      panel->observers.actionChanged();
      host.runDue();
    }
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

// Notches in one direction, as a turning wheel sends them: with smooth scrolling each joins the
// running animation; without, each is scrolled at once.
void programPathWheelNotch(benchmark::State& state, bool smooth) {
  Program program(smooth);
  Event notch = program.event(EventType::scrollWheel);
  notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
  notch.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, 10);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(program.inject(notch));
  reportAllocations(state, bench::allocationCount() - before);
}

void BM_ProgramPathWheelNotchSmooth(benchmark::State& state) { programPathWheelNotch(state, true); }
BENCHMARK(BM_ProgramPathWheelNotchSmooth);

void BM_ProgramPathWheelNotchPlain(benchmark::State& state) { programPathWheelNotch(state, false); }
BENCHMARK(BM_ProgramPathWheelNotchPlain);

void BM_ProgramPathMotion(benchmark::State& state) {
  Program program(true, true);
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
