// Posted clicks in the click trace: the executor's output linked to the input click that caused
// it (also when the engine defers the click to the main queue), and the steps of a click the
// background click-through holds back.
#include "ActionsTestSupport.h"
#include "app/actions/BackgroundWindowClickThrough.h"
#include "app/diagnostics/MouseClickTrace.h"

namespace corvane::ActionsTest {
namespace {

using Layer = MouseClickTraceDetail::Layer;
using Outcome = MouseClickTraceDetail::Outcome;

// A capture that is always running, keeping what the tracer writes.
class RecordingTraceStore final : public MouseClickTraceStore {
 public:
  bool isRecordingClicks() const override { return recording; }
  std::optional<std::string> currentTraceID() const override {
    return recording ? std::optional<std::string>("TRACE-1") : std::nullopt;
  }
  void recordTrace(DiagnosticStage, const std::optional<std::string>&, DiagnosticEventDetail detail) override {
    if (detail.mouseClickTrace) details.push_back(*detail.mouseClickTrace);
  }
  bool recording = true;
  std::vector<MouseClickTraceDetail> details;
};

struct Step {
  Layer layer;
  Outcome outcome;
  uint32_t eventType;
  std::optional<uint64_t> parent;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{layer " << static_cast<int>(s.layer) << ", outcome " << static_cast<int>(s.outcome) << ", type "
            << s.eventType << ", parent " << (s.parent ? std::to_string(*s.parent) : "-") << "}";
}

class ClickTraceTest : public Fixture {
 protected:
  ClickTraceTest() { executor->mouseClickTrace = trace; }

  // A hardware press as the engine registers it.
  MouseClickTrace::Context physicalPress(EventType type, uint64_t timestamp) {
    platform::Event e(type);
    e.setTimestamp(timestamp);
    auto context = trace->registerPress(e, Layer::engine);
    EXPECT_TRUE(context);
    return *context;
  }

  std::vector<Step> steps() const {
    std::vector<Step> out;
    for (const auto& d : store->details) out.push_back({d.layer, d.outcome, d.eventType, d.parentEventID});
    return out;
  }

  std::shared_ptr<RecordingTraceStore> store = std::make_shared<RecordingTraceStore>();
  std::shared_ptr<MouseClickTrace> trace = std::make_shared<MouseClickTrace>(host, store);
};

TEST_F(ClickTraceTest, TheDeferredClickLinksToTheInputClickOfTheThreadThatDeferredIt) {
  const auto press = physicalPress(EventType::rightMouseDown, 10);
  trace->setCurrentContext(press);
  executor->postDeferredClick(1, {40, 50}, {});
  trace->setCurrentContext(std::nullopt);  // the engine's callback has returned
  EXPECT_TRUE(postedEvents().empty()) << "posted later, on the main queue";
  host.advance(0);

  ASSERT_EQ(postedEvents().size(), 2u);
  const std::vector<Step> expected = {
      {Layer::executor, Outcome::postRequested, 1, press.detail.eventID},
      {Layer::executor, Outcome::postReturned, 1, press.detail.eventID},
      {Layer::executor, Outcome::postRequested, 2, press.detail.eventID},
      {Layer::executor, Outcome::postReturned, 2, press.detail.eventID},
  };
  EXPECT_EQ(steps(), expected);
  for (const auto& d : store->details) EXPECT_EQ(d.interactionID, press.detail.interactionID);
  EXPECT_FALSE(trace->currentContext()) << "the main thread's own context is restored";
}

TEST_F(ClickTraceTest, OutputWithoutAnInputClickOrTraceIsPostedUnlinkedOrUntraced) {
  executor->postDeferredClick(2, {40, 50}, {});
  host.advance(0);
  ASSERT_EQ(store->details.size(), 4u);
  for (const auto& d : store->details) EXPECT_FALSE(d.parentEventID);

  // Keys are never traced; a gone tracer leaves posting as it was.
  store->details.clear();
  executor->postKeyCombination(11, ModifierSet::command);
  EXPECT_TRUE(store->details.empty());
  const auto press = physicalPress(EventType::leftMouseDown, 20);
  trace->setCurrentContext(press);
  executor->postDeferredClick(1, {1, 2}, {});
  trace.reset();
  clear();
  host.advance(0);
  EXPECT_EQ(postedEvents().size(), 2u);
}

class ClickThroughTraceTest : public ClickTraceTest {
 protected:
  ClickThroughTraceTest()
      : clickThrough(BackgroundWindowClickThrough::hostEnvironment(
            host, [](Point) { return std::optional<BackgroundWindowClickThrough::Target>({900, 7, nullptr}); },
            [this](const BackgroundWindowClickThrough::Target&) { return ++activations > 0; },
            [this](const BackgroundWindowClickThrough::Target&) { return activations >= readyAfter; })) {
    clickThrough.mouseClickTrace = trace;
  }
  platform::Event mouse(EventType type, Point p, uint64_t timestamp) {
    auto e = *host.eventSystem().createMouseEvent(nullptr, type, p, 0);
    e.setTimestamp(timestamp);
    return e;
  }
  int activations = 0;
  int readyAfter = 2;
  BackgroundWindowClickThrough clickThrough;
};

TEST_F(ClickThroughTraceTest, EveryStepOfAHeldBackClickIsRecordedAndItsOutputLinksToThePress) {
  ASSERT_TRUE(clickThrough.handleMouseDown(1, mouse(EventType::leftMouseDown, {10, 10}, 100)));
  ASSERT_TRUE(clickThrough.handleMouseEvent(EventType::leftMouseUp, mouse(EventType::leftMouseUp, {10, 10}, 110)));
  host.advance(0.015);
  host.advance(0.015);
  ASSERT_EQ(postedEvents().size(), 2u);

  const uint64_t down = store->details.front().eventID;
  const uint64_t up = down + 2;  // the release, registered at delivery after the posted down
  const std::vector<Step> expected = {
      {Layer::clickThrough, Outcome::activationRequested, 1, std::nullopt},
      {Layer::clickThrough, Outcome::buffered, 1, std::nullopt},
      {Layer::clickThrough, Outcome::buffered, 1, std::nullopt},  // the release arrived
      {Layer::clickThrough, Outcome::waitingForFocus, 1, std::nullopt},
      {Layer::clickThrough, Outcome::focusConfirmed, 1, std::nullopt},
      {Layer::clickThrough, Outcome::postRequested, 1, down},
      {Layer::clickThrough, Outcome::postReturned, 1, down},
      {Layer::clickThrough, Outcome::postRequested, 2, up},
      {Layer::clickThrough, Outcome::postReturned, 2, up},
      {Layer::clickThrough, Outcome::completed, 1, std::nullopt},
  };
  EXPECT_EQ(steps(), expected);
}

TEST_F(ClickThroughTraceTest, CancelsAndMissingTargetsAreRecorded) {
  readyAfter = 1;
  ASSERT_TRUE(clickThrough.handleMouseDown(2, mouse(EventType::rightMouseDown, {10, 10}, 100)));
  host.advance(0.015);
  clickThrough.cancelPendingClick();
  auto all = steps();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[all.size() - 3].outcome, Outcome::cancelled);
  EXPECT_EQ(all[all.size() - 2], (Step{Layer::clickThrough, Outcome::postRequested, 4, store->details[0].eventID}))
      << "the synthetic release links to the press";
  EXPECT_EQ(all.back().outcome, Outcome::postReturned);

  BackgroundWindowClickThrough nothingThere(BackgroundWindowClickThrough::hostEnvironment(
      host, [](Point) { return std::nullopt; }, [](const auto&) { return true; }, [](const auto&) { return true; }));
  nothingThere.mouseClickTrace = trace;
  store->details.clear();
  EXPECT_FALSE(nothingThere.handleMouseDown(1, mouse(EventType::leftMouseDown, {10, 10}, 200)));
  EXPECT_EQ(steps(), (std::vector<Step>{{Layer::clickThrough, Outcome::targetUnavailable, 1, std::nullopt}}));
}

}  // namespace
}  // namespace corvane::ActionsTest

#include "app/diagnostics/DiagnosticStore.h"

namespace corvane::ActionsTest {
namespace {

// The store's tracer as the executor holds it: recording while a capture runs, gone with the
// store.
class StoreTracerTest : public Fixture {};

TEST_F(StoreTracerTest, TheDiagnosticStoresTracerIsHeldWeakly) {
  auto store = std::make_unique<DiagnosticStore>(host);
  executor->mouseClickTrace = store->mouseClickTraceReference();
  store->startReproduction(false);
  auto trace = executor->mouseClickTrace.lock();
  ASSERT_TRUE(trace);
  EXPECT_EQ(trace.get(), &store->mouseClickTrace());
  EXPECT_TRUE(trace->isRecording());
  trace.reset();
  store->stopReproduction(false);
  store.reset();
  EXPECT_TRUE(executor->mouseClickTrace.expired());
  executor->postMouseButtonDown(1, {5, 5}, {});
  EXPECT_EQ(postedEvents().size(), 1u);
}

}  // namespace
}  // namespace corvane::ActionsTest
