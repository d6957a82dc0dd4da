#include <gtest/gtest.h>

#include "app/diagnostics/MouseClickTrace.h"
#include "core/input/CursorMotionEngine.h"
#include "tests/app/diagnostics/DiagnosticsTestSupport.h"

namespace corvane {
namespace {

using diagnostics_test::StoreFixture;
using Layer = MouseClickTraceDetail::Layer;
using Outcome = MouseClickTraceDetail::Outcome;
using platform::EventType;

class MouseClickTraceTest : public ::testing::Test, public StoreFixture {
 protected:
  platform::Event button(EventType type, uint64_t timestamp, int64_t buttonNumber = 0) {
    platform::Event e(type);
    e.setTimestamp(timestamp);
    e.setIntegerField(platform::EventField::mouseEventButtonNumber, buttonNumber);
    return e;
  }

  std::vector<MouseClickTraceDetail> traces() {
    settle();
    std::vector<MouseClickTraceDetail> out;
    for (const auto& e : events()) {
      if (e.code() == DiagnosticCode::mouseClickTrace) out.push_back(*e.detail()->mouseClickTrace);
    }
    return out;
  }
};

TEST_F(MouseClickTraceTest, ObserverTapsFollowOneClickThroughBothDomains) {
  auto& store = open();
  store.startReproduction(true);
  auto& trace = store.mouseClickTrace();
  EXPECT_EQ(trace.observerCount(), 2u);
  trace.startObservers();  // no second pair
  EXPECT_EQ(host.eventSystem().tapCount(), 2u);

  host.eventSystem().injectHardwareEvent(button(EventType::leftMouseDown, 100));
  // The engine sees the same event as the HID observer: one identity.
  const auto engine = trace.registerPress(button(EventType::leftMouseDown, 100), Layer::engine);
  ASSERT_TRUE(engine);
  trace.recordStep(engine, Layer::engine, Outcome::entered);
  host.eventSystem().injectHardwareEvent(button(EventType::leftMouseUp, 120));
  store.stopReproduction(false);
  EXPECT_EQ(host.eventSystem().tapCount(), 0u);

  const auto all = traces();
  struct Step {
    uint64_t eventID;
    uint64_t interactionID;
    uint64_t sequence;
    Layer layer;
    Outcome outcome;
    bool operator==(const Step&) const = default;
  };
  std::vector<Step> steps;
  for (const auto& d : all) steps.push_back({d.eventID, d.interactionID, d.sequence, d.layer, d.outcome});
  const std::vector<Step> expected = {
      {0, 0, 0, Layer::monitor, Outcome::monitorStarted},
      {0, 0, 0, Layer::monitor, Outcome::monitorStarted},
      {1, 1, 1, Layer::hidObserver, Outcome::observed},
      {2, 2, 2, Layer::sessionObserver, Outcome::observed},
      {1, 1, 3, Layer::engine, Outcome::entered},
      {3, 1, 4, Layer::hidObserver, Outcome::observed},
      {4, 2, 5, Layer::sessionObserver, Outcome::observed},
      {0, 0, 0, Layer::monitor, Outcome::monitorStopped},
  };
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(all[2].eventTimestamp, 100u);
  EXPECT_EQ(all[2].button, 1);
}

TEST_F(MouseClickTraceTest, PostedClickLinksToThePhysicalPress) {
  auto& store = open();
  store.startReproduction(false);
  auto& trace = store.mouseClickTrace();
  const auto physical = trace.registerPress(button(EventType::rightMouseDown, 50, 1), Layer::engine);
  ASSERT_TRUE(physical);
  trace.setCurrentContext(physical);
  const auto posted = trace.recordSyntheticEvent(button(EventType::leftMouseDown, 60), std::nullopt, Layer::executor);
  ASSERT_TRUE(posted);
  trace.recordStep(posted, Layer::executor, Outcome::postReturned);
  trace.setCurrentContext(std::nullopt);
  // The posted event reaching the engine keeps its identity and link.
  platform::Event delivered = button(EventType::leftMouseDown, 60);
  delivered.setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  const auto again = trace.registerPress(delivered, Layer::engine);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->detail.eventID, posted->detail.eventID);
  EXPECT_EQ(again->detail.parentEventID, physical->detail.eventID);
  EXPECT_EQ(again->detail.interactionID, physical->detail.interactionID);
  EXPECT_TRUE(again->detail.synthetic);
  // A scroll is never traced.
  EXPECT_FALSE(trace.registerPress(button(EventType::scrollWheel, 70), Layer::engine));

  const auto all = traces();
  ASSERT_EQ(all.size(), 2u);  // postRequested, postReturned
  EXPECT_EQ(all[0].outcome, Outcome::postRequested);
  EXPECT_EQ(all[0].layer, Layer::executor);
  EXPECT_EQ(all[0].parentEventID, physical->detail.eventID);
  EXPECT_EQ(all[1].outcome, Outcome::postReturned);
}

TEST_F(MouseClickTraceTest, ContextOfAnEarlierCaptureRecordsNothing) {
  auto& store = open();
  store.startReproduction(false);
  auto& trace = store.mouseClickTrace();
  const auto old = trace.registerPress(button(EventType::leftMouseDown, 1), Layer::engine);
  store.stopReproduction(false);
  store.startReproduction(false);
  trace.recordStep(old, Layer::engine, Outcome::passed);
  trace.setCurrentContext(old);
  EXPECT_FALSE(trace.nextStep());
  trace.setCurrentContext(std::nullopt);
  const auto fresh = trace.registerPress(button(EventType::leftMouseDown, 1), Layer::engine);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->detail.eventID, 1u);  // tables restart per capture
  for (const auto& d : traces()) EXPECT_NE(d.outcome, Outcome::passed);
}

TEST_F(MouseClickTraceTest, TokenLimitWritesOneLimitRecord) {
  auto& store = open();
  store.startReproduction(false);
  auto& trace = store.mouseClickTrace();
  for (uint64_t i = 0; i < MouseClickTrace::kMaximumTokens; ++i) {
    ASSERT_TRUE(trace.registerPress(button(EventType::leftMouseDown, i), Layer::engine));
  }
  EXPECT_FALSE(trace.registerPress(button(EventType::leftMouseDown, 1'000'000), Layer::engine));
  EXPECT_FALSE(trace.registerPress(button(EventType::leftMouseDown, 1'000'001), Layer::engine));
  int limits = 0;
  for (const auto& d : traces()) limits += d.outcome == Outcome::captureLimit;
  EXPECT_EQ(limits, 1);
}

TEST_F(MouseClickTraceTest, RefusedTapsAreReportedAndTheCaptureGoesOn) {
  auto& store = open();
  host.eventSystem().setListenOnlyTapCreationAllowed(false);
  store.startReproduction(true);
  EXPECT_TRUE(store.isReproducing().value());
  int unavailable = 0;
  for (const auto& d : traces()) unavailable += d.outcome == Outcome::monitorUnavailable;
  EXPECT_EQ(unavailable, 2);
}

}  // namespace
}  // namespace corvane
