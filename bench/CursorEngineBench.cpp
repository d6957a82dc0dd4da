// One pointer-motion event through the cursor engine's tap callback: resolve the delta, run the
// motion engine, clamp onto the displays, copy the event and post the copy. The budget is an
// 8 kHz pointer: 125 µs per event; the goal is at most 1 % of it ("budgetSharePercent").
// Posting goes to a sink that drops the copy, so the figure is the engine's own cost, not the
// simulated event stream's.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/cursor/CursorEngine.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::CursorEngineBench {

using namespace corvane::platform;

// The simulated event system with posting from a tap dropped.
class DroppingEventSystem final : public EventSystem {
 public:
  explicit DroppingEventSystem(EventSystem& inner) : inner_(inner) {}
  std::optional<Event> createEvent(const EventSource* s) override { return inner_.createEvent(s); }
  std::optional<Event> createMouseEvent(const EventSource* s, EventType t, Point l, int64_t b) override {
    return inner_.createMouseEvent(s, t, l, b);
  }
  std::optional<Event> createKeyboardEvent(const EventSource* s, uint16_t k, bool d) override {
    return inner_.createKeyboardEvent(s, k, d);
  }
  std::optional<Event> createScrollWheelEvent(const EventSource* s, ScrollEventUnit u, int n, int32_t a, int32_t b,
                                              int32_t c) override {
    return inner_.createScrollWheelEvent(s, u, n, a, b, c);
  }
  std::optional<Event> createSystemDefinedEvent(Point l, EventFlags f, uint64_t t,
                                                const SystemDefinedData& d) override {
    return inner_.createSystemDefinedEvent(l, f, t, d);
  }
  std::optional<Event> createCopy(const Event& e) override { return inner_.createCopy(e); }
  std::optional<LocalEvent> applicationEvent(const Event& e) override { return inner_.applicationEvent(e); }
  double doubleClickInterval() const override { return inner_.doubleClickInterval(); }
  std::shared_ptr<EventSource> createSource(EventSourceStateID s) override { return inner_.createSource(s); }
  EventFlags flagsState(EventSourceStateID s) const override { return inner_.flagsState(s); }
  bool buttonState(EventSourceStateID s, uint32_t b) const override { return inner_.buttonState(s, b); }
  std::shared_ptr<EventTap> tapCreate(EventTapLocation l, EventTapPlacement p, EventTapOptions o, EventMask m,
                                      EventTapCallback c) override {
    return inner_.tapCreate(l, p, o, m, std::move(c));
  }
  void tapEnable(EventTap& t, bool e) override { inner_.tapEnable(t, e); }
  bool tapIsEnabled(const EventTap& t) const override { return inner_.tapIsEnabled(t); }
  void tapInvalidate(EventTap& t) override { inner_.tapInvalidate(t); }
  void post(EventTapLocation l, const Event& e) override { inner_.post(l, e); }
  void tapPostEvent(EventTapProxy, const Event& e) override { benchmark::DoNotOptimize(&e); }
  std::unique_ptr<LocalEventMonitor> addLocalMonitor(EventMask m, LocalEventHandler h) override {
    return inner_.addLocalMonitor(m, std::move(h));
  }
  Point cursorPosition() const override { return inner_.cursorPosition(); }
  bool warpCursor(Point l) override { return inner_.warpCursor(l); }
  void hideCursor() override { inner_.hideCursor(); }
  void showCursor() override { inner_.showCursor(); }
  MachTimebase machTimebase() const override { return inner_.machTimebase(); }

 private:
  EventSystem& inner_;
};

void motionEventThroughTheTap(benchmark::State& state) {
  sim::SimulatedHost host;
  host.eventSystem().setRecording(false);
  DroppingEventSystem events(host.eventSystem());
  CursorEngine engine(CursorEngine::Services{events, host.displays(), host.clock(), host.permissions(),
                                             host.logger("Cursor")});
  host.eventSystem().warpCursor(Point{700, 400});
  engine.configure(true, 0.6875, 1600, std::nullopt);  // the custom curve, the default settings

  Event motion(EventType::mouseMoved);
  motion.setLocation(Point{700, 400});
  uint64_t ticks = 2'000'000'000'000;
  int64_t direction = 1;
  int swallowed = 0;
  const EventTapProxy proxy{engine.tap().get()};
  for (auto _ : state) {
    Event event = motion;
    ticks += 125'000;  // 8 kHz
    direction = -direction;
    event.setTimestamp(ticks);
    event.setIntegerField(EventField::mouseEventDeltaX, 3 * direction);
    event.setIntegerField(EventField::mouseEventDeltaY, 1);
    auto result = engine.handleTapEvent(proxy, EventType::mouseMoved, event);
    swallowed += result.swallows() ? 1 : 0;
    benchmark::DoNotOptimize(swallowed);
  }
  if (swallowed != static_cast<int>(state.iterations())) state.SkipWithError("an event was not rescaled");
  const double n = static_cast<double>(state.iterations());
  state.counters["nsPerEvent"] = benchmark::Counter(n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["budgetSharePercent"] =
      benchmark::Counter(n * 125e-6 / 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(motionEventThroughTheTap);

}  // namespace corvane::CursorEngineBench
