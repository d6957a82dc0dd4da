// Recorded button and pointer samples replayed through source attribution, click windows, the
// cursor motion engine and pointer gesture steps: one sample in, one decision or output out.
#include <gtest/gtest.h>

#include "core/input/ButtonPolicies.h"
#include "core/input/ButtonSourceObservationQueue.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/PointerGestures.h"

namespace corvane {
namespace {

// HID edges recorded by the device monitor, then system button events with the device each
// should be attributed to and the click count the click window gives it.
struct PointerButtonSample {
  enum Kind { hidEdge, systemEvent } kind;
  int button;
  bool isDown;
  std::string device;  // hid edge: its device; system event: the expected source ("" = none)
  double time;
  int clickCount;  // system press: expected click count; otherwise 0
};

TEST(PointerReplay, ButtonEdgesThroughAttributionAndClickWindows) {
  const std::vector<std::string> connected{"A", "B"};
  const PointerButtonSample samples[] = {
      {PointerButtonSample::hidEdge, 1, true, "A", 10.0, 0},
      {PointerButtonSample::systemEvent, 1, true, "A", 10.0078125, 1},
      {PointerButtonSample::hidEdge, 1, false, "A", 10.0625, 0},
      {PointerButtonSample::systemEvent, 1, false, "A", 10.0703125, 0},
      {PointerButtonSample::hidEdge, 1, true, "A", 10.25, 0},
      {PointerButtonSample::systemEvent, 1, true, "A", 10.25, 2},  // within 0.5 s: double click
      {PointerButtonSample::hidEdge, 1, true, "C", 10.5, 0},       // a device that is not connected
      {PointerButtonSample::systemEvent, 1, true, "", 10.5, 3},
      {PointerButtonSample::hidEdge, 4, true, "B", 11.0, 0},
      {PointerButtonSample::systemEvent, 4, true, "", 11.25, 1},  // the edge went stale
      {PointerButtonSample::systemEvent, 1, true, "", 12.0, 1},   // the window has closed
  };
  ButtonSourceObservationQueue queue;
  std::map<int, std::pair<ButtonClickWindow, int>> windows;
  int row = 0;
  for (const auto& s : samples) {
    SCOPED_TRACE(testing::Message() << "row " << row++);
    if (s.kind == PointerButtonSample::hidEdge) {
      queue.record(s.button, s.isDown, s.device, s.time);
      continue;
    }
    auto source = queue.take(s.button, s.isDown, s.time, connected);
    EXPECT_EQ(source.value_or(""), s.device);
    if (!s.isDown) continue;
    auto it = windows.find(s.button);
    int count = 1;
    if (it != windows.end() && it->second.first.accepts(s.time)) count = std::min(it->second.second + 1, 3);
    windows[s.button] = {ButtonClickWindow::make(s.time, 0.5), count};
    EXPECT_EQ(count, s.clickCount);
  }
}

// Pointer deltas of a held-button drag: the scaled cursor output and whether a volume step fires.
struct PointerSample {
  double time;
  int64_t dx;
  int64_t expectedOutputX;
  bool step;
};

TEST(PointerReplay, PointerSamplesThroughCursorEngineAndGestureSteps) {
  const CursorSettings settings{CursorMode::linear, 800, 0};  // gain 10^(795/1595 - 1)
  const PointerSample samples[] = {
      {1.0, 10, 3, false},        // 3.151: carries 0.151
      {1.0078125, 10, 3, false},  // 3.302: carries 0.302
      {1.015625, 10, 3, true},    // 3.453; travel 30 passes 24, 0.1156 s after activation
      {1.0234375, 20, 6, false},  // 6.755; travel 26 but only 7.8 ms after the step
      {1.03125, -4, 0, false},    // -1.2604 + 0.755 truncates to 0; reversal restarts travel
      {1.5, 4, 1, false},         // a gap resets the carry
  };
  CursorMotionEngine engine;
  auto steps = PointerGestureSteps::activatedAt(0.9);
  const auto kind = *pointerGestureRepeatKind(MappingAction::musicControl(MusicControlAction::volumeUp));
  int row = 0;
  for (const auto& s : samples) {
    SCOPED_TRACE(testing::Message() << "row " << row++);
    auto out = engine.process(s.dx, 0, s.time, settings);
    EXPECT_EQ(out.outputX, s.expectedOutputX);
    EXPECT_EQ(steps.consume(static_cast<double>(s.dx), kind, s.time), s.step);
  }
}

}  // namespace
}  // namespace corvane
