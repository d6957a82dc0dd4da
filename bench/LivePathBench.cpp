// The live input path per event, with the event tap engine's 500 mappings in 50 application
// profiles behind it. BM_LivePath…: from the records as read from the node to the verdict and
// the records written to the mouse's virtual mirror (a socket here, as uinput is a file).
// BM_LivePath…Own: the same path with the records handed to a counting sink instead of written,
// the program's own share (the mapped press writes nothing, so its figure is all its own).
// BM_LivePathMirrorWriteAlone: the floor under both, the one write(2) of a frame's records to the
// same kind of socket and nothing else.
// BM_LivePathWithNodeIO…: the same with the node's side as well (the fake's socket write and
// the live input's wake-up and read), which costs more system calls than the kernel's node.
// `allocs` is the heap allocations per event on the timed path (the test's draining of the
// mirror left out); `writes` the writes to virtual devices per event.
#ifdef CORVANE_BENCH_HAS_LIVE
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/eventtap/EventTapEngine.h"
#include "bench/AllocationCounter.h"
#include "tests/support/FakeEvdevNodes.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/sim/ForwardingHost.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"

namespace corvane::livepath_bench {

using live::evdevRecord;
using live::FakeEvdevNodes;

class CountingActions final : public EventTapActionPort {
 public:
  int64_t performed = 0;
  void perform(const MouseMapping&, const std::optional<std::string>&) override { ++performed; }
  void beginMouseHold(const MouseClickSpec&, const Uuid&) override {}
  void releaseMouseHold(const Uuid&) override {}
  void dragMouseHold(const Uuid&, Point) override {}
  void releaseAllMouseHolds() override {}
  void endHeldActionSequence(const Uuid&) override {}
  bool cancelAllActionSequences() override { return false; }
  bool stopActionLoop() override { return false; }
  void releaseClickLock() override {}
  void postDeferredClick(int, Point) override {}
  void postMouseClickOnMain(int, int, Point) override {}
  void postMouseButtonDown(int, Point) override {}
  void beginCanvasPan(CanvasPanStrategy, Point) override {}
  void dragCanvasPan(CanvasPanStrategy, Point) override {}
  void endCanvasPan(CanvasPanStrategy, Point) override {}
  void postConfiguredScroll(int64_t, int64_t, int64_t, int64_t) override {}
  void postZoomGesture(const MappingAction&, int64_t, double) override {}
  void stepApplicationSwitcher(const MappingAction&, int64_t) override {}
  void invalidateWindowSwitchResults() override {}
  void setMouseHoldEndedObserver(std::function<void(const Uuid&)>) override {}
};

// The fake nodes with what is written to virtual devices counted instead: no system call.
class CountingSinkNodes final : public live::EvdevNodes {
 public:
  explicit CountingSinkNodes(std::shared_ptr<FakeEvdevNodes> nodes) : nodes_(std::move(nodes)) {}
  int64_t writes = 0;
  int64_t mirrorWrites = 0;
  int64_t mirrorRecords = 0;  // SYN_REPORT included
  // The next frame written to the mirror is kept (once the timing is over).
  bool keepNext = false;
  std::vector<input_event> lastMirrorFrame;

  int open(const std::filesystem::path& node) override { return nodes_->open(node); }
  void close(int fd) override { nodes_->close(fd); }
  std::optional<live::EvdevCapabilities> capabilities(int fd) override { return nodes_->capabilities(fd); }
  bool grab(int fd, bool on) override { return nodes_->grab(fd, on); }
  std::optional<std::set<uint16_t>> pressedKeys(int fd) override { return nodes_->pressedKeys(fd); }
  int createVirtualDevice(const live::VirtualDeviceSpec& spec) override {
    const int fd = nodes_->createVirtualDevice(spec);
    if (spec.name.rfind("Corvane mirror of ", 0) == 0) mirrorFd_ = fd;
    return fd;
  }
  void destroyVirtualDevice(int fd) override { nodes_->destroyVirtualDevice(fd); }
  bool writeRecords(int fd, const input_event* records, size_t count) override {
    ++writes;
    if (fd == mirrorFd_) {
      ++mirrorWrites;
      mirrorRecords += static_cast<int64_t>(count);
      if (keepNext) lastMirrorFrame.assign(records, records + count);
      keepNext = false;
    }
    return true;
  }
  bool mayReadInputDevices(const std::filesystem::path& folder) const override {
    return nodes_->mayReadInputDevices(folder);
  }
  bool mayCreateVirtualDevices() const override { return nodes_->mayCreateVirtualDevices(); }

 private:
  std::shared_ptr<FakeEvdevNodes> nodes_;
  int mirrorFd_ = -1;
};

// The simulated host with the live event system on fake nodes.
class LiveHost final : public sim::ForwardingHost {
 public:
  LiveHost(sim::SimulatedHost& sim, const FakeEvdevNodes& fake, std::shared_ptr<live::EvdevNodes> nodes)
      : sim::ForwardingHost(sim),
        events_(sim.clock(), sim.dispatch().mainQueue(),
                live::LiveEventSystem::Input{.devices = {std::move(nodes), fake.sysfsRoot(), fake.deviceFolder()},
                                             .logger = sim.logger("Input"),
                                             .watchWithEventLoop = false,
                                             .tickOffsetNanoseconds = 0}) {}
  live::LiveEventSystem& eventSystem() override { return events_; }

 private:
  live::LiveEventSystem events_;
};

// Where the records for virtual devices go: written to their sockets, or counted.
enum class Sink { socket, counting };

struct Rig {
  sim::TemporaryFolder temp;
  std::shared_ptr<FakeEvdevNodes> nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  std::shared_ptr<CountingSinkNodes> counting;  // with Sink::counting
  int mouse = 0;
  sim::SimulatedHost sim;
  std::unique_ptr<LiveHost> host;
  CountingActions actions;
  std::unique_ptr<EventTapEngine> engine;
  size_t mirror = 0;

  explicit Rig(Sink sink = Sink::socket) {
    FakeEvdevNodes::Device device{"Bench Mouse", BUS_USB, 0x46d, 0xb034, "A", {}};
    device.capabilities.keys = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA};
    device.capabilities.relative = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES};
    mouse = nodes->plug(device);
    std::shared_ptr<live::EvdevNodes> used = nodes;
    if (sink == Sink::counting) used = counting = std::make_shared<CountingSinkNodes>(nodes);
    host = std::make_unique<LiveHost>(sim, *nodes, used);
    engine = std::make_unique<EventTapEngine>(*host, EventTapCollaborators{&actions, nullptr, nullptr, nullptr, nullptr});
    CorvaneConfiguration c;
    c.version = CorvaneConfiguration::kCurrentVersion;
    auto make = [](int64_t button, ModifierSet modifiers) {
      MouseMapping m;
      m.id = Uuid::random();
      m.trigger = MouseTrigger(button, modifiers);
      m.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
      return m;
    };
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
    c.profiles.push_back(filed(Profile::make(Uuid::random(), std::nullopt, std::nullopt, true, {}), {make(3, {})}));
    for (int app = 0; app < 50; ++app) {
      std::vector<MouseMapping> mappings;
      for (int i = 0; i < 10; ++i) mappings.push_back(make(3 + i, i < 5 ? ModifierSet() : ModifierSet::shift));
      c.profiles.push_back(filed(
          Profile::make(Uuid::random(), "com.example.app" + std::to_string(app), std::nullopt, true, {}), mappings));
    }
    DeviceIdentity identity;
    identity.vendorID = 0x46d;
    identity.productID = 0xb034;
    identity.serialNumber = "A";
    identity.transport = "USB";
    engine->applyConfiguration(c, {identity}, std::string("com.example.app25"));
    engine->start();
    for (size_t i = 0; i < nodes->sinks().size(); ++i)
      if (nodes->sinks()[i].spec.name == "Corvane mirror of Bench Mouse") mirror = i;
  }

  // One frame from the mouse through the whole live path, node included.
  size_t frame(const std::vector<input_event>& records) {
    nodes->send(mouse, records);
    host->eventSystem().pumpInput();
    const uint64_t before = bench::allocationCount();
    const size_t count = nodes->drain(mirror).size();
    untimedAllocations += bench::allocationCount() - before;
    return count;
  }
  // One frame as read.
  void read(const std::vector<input_event>& records) {
    host->eventSystem().liveInput()->handleRecords(mouse, records.data(), records.size());
  }
  // What the mirror received so far, emptied now and then so that writes never block.
  size_t written = 0;
  uint64_t untimedAllocations = 0;
  void drainEvery(benchmark::State& state, int64_t iteration) {
    if (iteration % 256 != 0) return;
    state.PauseTiming();
    const uint64_t before = bench::allocationCount();
    written += nodes->drain(mirror).size();
    untimedAllocations += bench::allocationCount() - before;
    state.ResumeTiming();
  }
};

std::vector<input_event> withSyn(std::vector<input_event> records) {
  records.push_back(evdevRecord(EV_SYN, SYN_REPORT, 0));
  return records;
}

void report(benchmark::State& state, int64_t eventsPerIteration, uint64_t allocations) {
  const auto events = static_cast<double>(state.iterations() * eventsPerIteration);
  state.SetItemsProcessed(state.iterations() * eventsPerIteration);
  state.counters["nsPerEvent"] = benchmark::Counter(events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / events);
}

// Button 3 (the middle button) is mapped in the frontmost application's profile.
void BM_LivePathMappedPress(benchmark::State& state) {
  Rig rig;
  const auto down = withSyn({evdevRecord(EV_KEY, BTN_MIDDLE, 1)});
  const auto up = withSyn({evdevRecord(EV_KEY, BTN_MIDDLE, 0)});
  int64_t i = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    rig.read(down);
    rig.read(up);
    rig.drainEvery(state, ++i);
  }
  const uint64_t allocations = bench::allocationCount() - before - rig.untimedAllocations;
  rig.written += rig.nodes->drain(rig.mirror).size();
  if (rig.actions.performed == 0) state.SkipWithError("the mapping did not fire");
  if (rig.written != 0) state.SkipWithError("a mapped button reached the mirror");
  report(state, 2, allocations);
}
BENCHMARK(BM_LivePathMappedPress);

// An unmapped notch with no scroll speed set: the wheel engine routes it and lets it pass
// unchanged, so it is one write of its records to the mirror, as read, and nothing posted. A
// notch the program smooths instead writes nothing to the mirror; its own scrolling is posted
// through the posting device later, step by step, off the read path (not measured here).
void BM_LivePathWheelNotch(benchmark::State& state) {
  Rig rig;
  const auto notch = withSyn({evdevRecord(EV_REL, REL_WHEEL, 1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, 120)});
  int64_t i = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    rig.read(notch);
    rig.drainEvery(state, ++i);
  }
  const uint64_t allocations = bench::allocationCount() - before - rig.untimedAllocations;
  rig.written += rig.nodes->drain(rig.mirror).size();
  if (rig.written != 3 * static_cast<size_t>(state.iterations())) state.SkipWithError("the notch did not pass unchanged");
  report(state, 1, allocations);
}
BENCHMARK(BM_LivePathWheelNotch);

void BM_LivePathUnmappedMotion(benchmark::State& state) {
  Rig rig;
  const auto motion = withSyn({evdevRecord(EV_REL, REL_X, 2), evdevRecord(EV_REL, REL_Y, -1)});
  int64_t i = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    rig.read(motion);
    rig.drainEvery(state, ++i);
  }
  const uint64_t allocations = bench::allocationCount() - before - rig.untimedAllocations;
  rig.written += rig.nodes->drain(rig.mirror).size();
  if (rig.written != 3 * static_cast<size_t>(state.iterations())) state.SkipWithError("motion did not pass unchanged");
  report(state, 1, allocations);
}
BENCHMARK(BM_LivePathUnmappedMotion);

// The program's own share of the two above: the same path, the records handed to a sink that
// only counts them. Each checks that the frame as read (SYN_REPORT included) went to the mirror
// once per event and that nothing else was written.
void ownShare(benchmark::State& state, const std::vector<input_event>& frame) {
  Rig rig(Sink::counting);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) rig.read(frame);
  const uint64_t allocations = bench::allocationCount() - before;
  auto& sink = *rig.counting;
  const int64_t events = state.iterations();
  const bool oncePerEvent = sink.writes == events && sink.mirrorWrites == events &&
                            sink.mirrorRecords == events * static_cast<int64_t>(frame.size());
  report(state, 1, allocations);
  state.counters["writes"] = benchmark::Counter(static_cast<double>(sink.writes) / static_cast<double>(events));
  // One more frame, untimed, whose records are kept to compare with what was read.
  sink.keepNext = true;
  rig.read(frame);
  auto same = [](const input_event& a, const input_event& b) {
    return a.type == b.type && a.code == b.code && a.value == b.value;
  };
  if (!oncePerEvent ||
      !std::equal(frame.begin(), frame.end(), sink.lastMirrorFrame.begin(), sink.lastMirrorFrame.end(), same))
    state.SkipWithError("not the frame as read to the mirror, once per event");
}

void BM_LivePathWheelNotchOwn(benchmark::State& state) {
  ownShare(state, withSyn({evdevRecord(EV_REL, REL_WHEEL, 1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, 120)}));
}
BENCHMARK(BM_LivePathWheelNotchOwn);

void BM_LivePathUnmappedMotionOwn(benchmark::State& state) {
  ownShare(state, withSyn({evdevRecord(EV_REL, REL_X, 2), evdevRecord(EV_REL, REL_Y, -1)}));
}
BENCHMARK(BM_LivePathUnmappedMotionOwn);

// The floor under the wheel and motion figures: the one write of a frame's records (motion's
// three; a notch's frame is as long) to the mirror's kind of socket, nothing else.
void BM_LivePathMirrorWriteAlone(benchmark::State& state) {
  Rig rig;
  const auto motion = withSyn({evdevRecord(EV_REL, REL_X, 2), evdevRecord(EV_REL, REL_Y, -1)});
  // The program's end of the mirror: the descriptor the live input writes to.
  const int fd = rig.nodes->createVirtualDevice(live::VirtualDeviceSpec{"Bench sink", BUS_VIRTUAL, 0, 0, {}});
  const size_t sink = rig.nodes->sinks().size() - 1;
  int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::write(fd, motion.data(), motion.size() * sizeof(input_event)));
    if (++i % 256 == 0) {
      state.PauseTiming();
      rig.nodes->drain(sink);
      state.ResumeTiming();
    }
  }
  rig.nodes->destroyVirtualDevice(fd);
  report(state, 1, 0);
}
BENCHMARK(BM_LivePathMirrorWriteAlone);

void BM_LivePathWithNodeIOMappedPress(benchmark::State& state) {
  Rig rig;
  const auto down = withSyn({evdevRecord(EV_KEY, BTN_MIDDLE, 1)});
  const auto up = withSyn({evdevRecord(EV_KEY, BTN_MIDDLE, 0)});
  size_t written = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    written += rig.frame(down);
    written += rig.frame(up);
  }
  const uint64_t allocations = bench::allocationCount() - before - rig.untimedAllocations;
  if (rig.actions.performed == 0) state.SkipWithError("the mapping did not fire");
  if (written != 0) state.SkipWithError("a mapped button reached the mirror");
  report(state, 2, allocations);
}
BENCHMARK(BM_LivePathWithNodeIOMappedPress);

void BM_LivePathWithNodeIOWheelNotch(benchmark::State& state) {
  Rig rig;
  const auto notch = withSyn({evdevRecord(EV_REL, REL_WHEEL, 1), evdevRecord(EV_REL, REL_WHEEL_HI_RES, 120)});
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(rig.frame(notch));
  report(state, 1, bench::allocationCount() - before - rig.untimedAllocations);
}
BENCHMARK(BM_LivePathWithNodeIOWheelNotch);

void BM_LivePathWithNodeIOUnmappedMotion(benchmark::State& state) {
  Rig rig;
  const auto motion = withSyn({evdevRecord(EV_REL, REL_X, 2), evdevRecord(EV_REL, REL_Y, -1)});
  size_t written = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) written += rig.frame(motion);
  const uint64_t allocations = bench::allocationCount() - before - rig.untimedAllocations;
  if (written != 3 * static_cast<size_t>(state.iterations())) state.SkipWithError("motion did not pass unchanged");
  report(state, 1, allocations);
}
BENCHMARK(BM_LivePathWithNodeIOUnmappedMotion);

}  // namespace corvane::livepath_bench
#endif
