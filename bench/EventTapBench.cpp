// The main tap callback's own cost per event, called directly with prepared events (the
// simulated event system's delivery is not counted). The share of an 8 kHz mouse's budget
// (125 µs per event) is reported as "budgetShare".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/actions/ActionExecutor.h"
#include "app/eventtap/EventTapEngine.h"
#include "app/eventtap/ExecutorActionPort.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::eventtap_bench {

using platform::Event;
using platform::EventField;
using platform::EventType;

class NullActions final : public EventTapActionPort {
 public:
  int64_t performed = 0;
  void perform(const MouseMapping&, const std::optional<std::string>&) override { ++performed; }
  void beginMouseHold(const MouseClickSpec&, const Uuid&) override {}
  void releaseMouseHold(const Uuid&) override {}
  void dragMouseHold(const Uuid&, Point, Point) override {}
  void releaseAllMouseHolds() override {}
  void endHeldActionSequence(const Uuid&) override {}
  bool cancelAllActionSequences() override { return false; }
  bool stopActionLoop() override { return false; }
  void releaseClickLock() override {}
  void postDeferredClick(int, Point, ModifierSet) override {}
  void postMouseClickOnMain(int, int, Point, ModifierSet) override {}
  void postMouseButtonDown(int, Point, ModifierSet) override {}
  void beginCanvasPan(CanvasPanStrategy, Point) override {}
  void dragCanvasPan(CanvasPanStrategy, Point, Point) override {}
  void endCanvasPan(CanvasPanStrategy, Point) override {}
  void postConfiguredScroll(int64_t, int64_t, int64_t, int64_t) override {}
  void postZoomGesture(const MappingAction&, int64_t, double) override {}
  void stepApplicationSwitcher(const MappingAction&, int64_t) override {}
  void invalidateWindowSwitchResults() override {}
  void setMouseHoldEndedObserver(std::function<void(const Uuid&)>) override {}
};

// A window panel session that claims no events but keeps pointer motion observed.
class IdleWindowSession final : public EventTapWindowPort {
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

struct Rig {
  sim::SimulatedHost host;
  NullActions actions;
  IdleWindowSession windows;
  // The wheel's smooth scrolling runs on the real executor's animator.
  std::unique_ptr<ActionExecutor> executor;
  std::unique_ptr<ExecutorActionPort> executorPort;
  std::unique_ptr<EventTapEngine> engine;

  explicit Rig(bool realExecutor = false) {
    host.eventSystem().setRecording(false);
    EventTapActionPort* port = &actions;
    if (realExecutor) {
      executor = std::make_unique<ActionExecutor>(host);
      executorPort = std::make_unique<ExecutorActionPort>(*executor);
      port = executorPort.get();
    }
    engine = std::make_unique<EventTapEngine>(host, EventTapCollaborators{port, &windows, nullptr, nullptr, nullptr});
    // 500 mappings across 50 application profiles (and the global one), the frontmost being
    // the 25th application.
    CorvaneConfiguration c;
    c.version = CorvaneConfiguration::kCurrentVersion;
    auto filed = [](Profile p, const std::vector<MouseMapping>& mappings) {
      for (const auto& m : mappings) {
        if (m.trigger.isDirectButtonRule()) {
          p.buttonRules.push_back(ButtonRule{m});
        } else {
          p.combinationRules.push_back(CombinationRule{m});
        }
      }
      return p;
    };
    auto make = [](int64_t button, ModifierSet modifiers) {
      MouseMapping m;
      m.id = Uuid::random();
      m.trigger = MouseTrigger(button, modifiers);
      m.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
      return m;
    };
    c.profiles.push_back(filed(Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, {}), {make(3, {})}));
    for (int app = 0; app < 50; ++app) {
      std::vector<MouseMapping> mappings;
      for (int i = 0; i < 10; ++i) mappings.push_back(make(3 + i, i < 5 ? ModifierSet() : ModifierSet::shift));
      c.profiles.push_back(filed(Profile::make(Uuid::random(), "com.example.app" + std::to_string(app),
                                               std::nullopt, true, {}),
                                 mappings));
    }
    DeviceIdentity device;
    device.vendorID = 0x46d;
    device.productID = 0xb034;
    device.serialNumber = "A";
    device.transport = "Bluetooth";
    engine->applyConfiguration(c, {device}, std::string("com.example.app25"));
    engine->start();
  }
};

Event button(EventType type, int64_t field) {
  Event e(type);
  e.setLocation({400, 300});
  e.setIntegerField(EventField::mouseEventButtonNumber, field);
  return e;
}

void reportBudget(benchmark::State& state, int64_t eventsPerIteration) {
  state.SetItemsProcessed(state.iterations() * eventsPerIteration);
  state.counters["nsPerEvent"] = benchmark::Counter(static_cast<double>(state.iterations() * eventsPerIteration),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EventTapMappedButtonPressAndRelease(benchmark::State& state) {
  Rig rig;
  Event downTemplate = button(EventType::otherMouseDown, 2);
  Event upTemplate = button(EventType::otherMouseUp, 2);
  for (auto _ : state) {
    Event down = downTemplate;
    Event up = upTemplate;
    benchmark::DoNotOptimize(rig.engine->traceTapEvent(EventType::otherMouseDown, down));
    benchmark::DoNotOptimize(rig.engine->traceTapEvent(EventType::otherMouseUp, up));
  }
  if (rig.actions.performed != static_cast<int64_t>(state.iterations())) state.SkipWithError("mapping did not fire");
  reportBudget(state, 2);
}
BENCHMARK(EventTapMappedButtonPressAndRelease);

void EventTapWheelNotchSmoothScrolling(benchmark::State& state) {
  Rig rig(true);
  Event notch(EventType::scrollWheel);
  notch.setLocation({400, 300});
  notch.setIntegerField(EventField::scrollWheelEventDeltaAxis1, 1);
  notch.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, 10);
  for (auto _ : state) {
    // Notches in one direction, as a turning wheel sends them: each joins the running animation
    // (a reversing notch would only stop it).
    Event e = notch;
    auto r = rig.engine->traceTapEvent(EventType::scrollWheel, e);
    if (!r.swallows()) state.SkipWithError("smooth scrolling did not take the notch");
    benchmark::DoNotOptimize(r);
  }
  reportBudget(state, 1);
}
BENCHMARK(EventTapWheelNotchSmoothScrolling);

void EventTapUnclaimedLeftDrag(benchmark::State& state) {
  Rig rig;
  Event drag = button(EventType::leftMouseDragged, 0);
  for (auto _ : state) {
    Event e = drag;
    benchmark::DoNotOptimize(rig.engine->traceTapEvent(EventType::leftMouseDragged, e));
  }
  reportBudget(state, 1);
}
BENCHMARK(EventTapUnclaimedLeftDrag);

void EventTapPointerMotionWithDemand(benchmark::State& state) {
  Rig rig;
  rig.windows.observers.actionChanged();  // the panel session raises the motion demand
  rig.host.runDue();
  if (!rig.engine->isPointerMotionObserved()) state.SkipWithError("no motion demand");
  Event moved(EventType::mouseMoved);
  moved.setLocation({400, 300});
  for (auto _ : state) {
    Event e = moved;
    benchmark::DoNotOptimize(rig.engine->traceTapEvent(EventType::mouseMoved, e));
  }
  reportBudget(state, 1);
}
BENCHMARK(EventTapPointerMotionWithDemand);

}  // namespace corvane::eventtap_bench
