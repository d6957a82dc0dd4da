// Recorded button and wheel samples replayed through the decision cores: each row is one sample
// in and the decision or frame that must come out.
#include <gtest/gtest.h>

#include <variant>

#include "core/input/ChordStateMachine.h"
#include "core/input/WheelScrollCadence.h"
#include "core/input/WheelScrollInterpolator.h"

namespace corvane {
namespace {

using Out = ChordStateMachine::Output;

// Chords in force: 4+2, 4+wheel up/down under no modifiers; 5+3 under command. Button 1 never leads.
bool canLead(int button, ModifierSet modifiers) {
  return (button == 4 && modifiers.isEmpty()) || (button == 5 && modifiers == ModifierSet::command);
}
bool hasChord(int leader, int second, ModifierSet modifiers) {
  if (leader == 4 && modifiers.isEmpty()) return second == 2 || second == 101 || second == 102;
  return leader == 5 && modifiers == ModifierSet::command && second == 3;
}

struct ButtonSample {
  enum Kind { down, up, notch, claim } kind;
  int number;
  ModifierSet modifiers;
  std::optional<std::string> device;
  Out expected;
};

TEST(InputReplay, ButtonAndWheelSamplesThroughTheChordMachine) {
  const std::optional<std::string> a = std::string("A"), b = std::string("B"), none;
  const ModifierSet cmd = ModifierSet::command;
  const ButtonSample samples[] = {
      {ButtonSample::down, 1, {}, a, Out::fireSingle(1, {})},
      {ButtonSample::up, 1, {}, a, Out::passThrough()},
      {ButtonSample::down, 4, {}, a, Out::holdLeader()},
      {ButtonSample::notch, 101, {}, a, Out::fireChord(4, 101, {})},
      {ButtonSample::notch, 101, {}, b, Out::passThrough()},
      {ButtonSample::notch, 102, {}, a, Out::fireChord(4, 102, {})},
      {ButtonSample::notch, 31, {}, a, Out::passThrough()},
      {ButtonSample::down, 2, {}, a, Out::suppress()},
      {ButtonSample::up, 4, {}, a, Out::suppress()},
      {ButtonSample::down, 5, cmd, none, Out::holdLeader()},
      {ButtonSample::down, 3, {}, a, Out::passThrough()},
      {ButtonSample::down, 3, ModifierSet::shift, none, Out::fireChord(5, 3, cmd)},
      {ButtonSample::up, 3, {}, none, Out::passThrough()},
      {ButtonSample::up, 5, {}, none, Out::suppress()},
      {ButtonSample::down, 4, {}, b, Out::holdLeader()},
      {ButtonSample::up, 4, {}, b, Out::fireSingle(4, {})},
      {ButtonSample::claim, 4, {}, b, Out::holdLeader()},
      {ButtonSample::notch, 101, {}, b, Out::suppress()},
      {ButtonSample::up, 4, {}, b, Out::suppress()},
      {ButtonSample::notch, 101, {}, b, Out::passThrough()},
  };
  ChordStateMachine machine;
  int row = 0;
  for (const auto& s : samples) {
    SCOPED_TRACE(testing::Message() << "row " << row++);
    Out out = Out::passThrough();
    switch (s.kind) {
      case ButtonSample::down: out = machine.buttonDown(s.number, s.modifiers, s.device, canLead, hasChord); break;
      case ButtonSample::up: out = machine.buttonUp(s.number, s.device); break;
      case ButtonSample::notch:
        out = machine.transientControl(s.number, s.modifiers, s.device, false, hasChord);
        break;
      case ButtonSample::claim:
        out = machine.claimGesture(s.number, s.modifiers, s.device) ? Out::holdLeader() : Out::passThrough();
        break;
    }
    EXPECT_EQ(out, s.expected) << out.caseName() << " instead of " << s.expected.caseName();
  }
}

// One wheel tick: the cadence's interval and the distance that follows from it.
struct WheelTick {
  double time;
  int sign;
  std::optional<double> interval;
  double pixels;
  int swipes;
};

TEST(InputReplay, WheelTicksThroughCadenceAndDistance) {
  // Smoothness regular, no automatic precision, medium speed, a 1080-pixel display.
  const WheelTick ticks[] = {
      {100.0, 1, std::nullopt, 60, 0},
      {100.0625, 1, 0.0625, 69, 0},
      {100.09375, 1, (0.0625 + 0.03125) / 2, 74, 0},
      {100.109375, 1, (0.0625 + 0.03125 + 0.015625) / 3, 81, 0},
      {100.125, 1, (0.015625 + 0.03125 + 0.015625) / 3, 101, 0},
      {100.3125, 1, std::nullopt, 60, 1},  // 5 ticks in 0.3125 s: 16 per second extends the sequence
      {100.328125, 1, 0.015625, 117, 1},
      {100.34375, 1, 0.015625, 117, 1},
      {100.359375, 1, 0.015625, 117, 1},
      {100.375, -1, std::nullopt, 60, 0},
      {101.5, -1, std::nullopt, 60, 0},
  };
  WheelScrollCadence cadence;
  for (const auto& t : ticks) {
    SCOPED_TRACE(testing::Message() << "tick at " << t.time);
    auto interval = cadence.record(t.time, t.sign, WheelSmoothness::regular, false, WheelScrollInputMode::normal, false);
    EXPECT_EQ(interval, t.interval);
    EXPECT_EQ(WheelScrollDistancePolicy::pixels(WheelScrollSpeed::medium, WheelSmoothness::regular, false,
                                                WheelScrollInputMode::normal, false, interval, 1080, false),
              t.pixels);
    EXPECT_EQ(cadence.swipes, t.swipes);
  }
}

// Frames of the smooth-scroll output: inputs and display-link samples in time order.
struct Frame {
  enum Kind { input, sample } kind;
  double time;
  double delta;  // input: vertical delta; sample: expected vertical output
  bool active;   // after the call
};

TEST(InputReplay, WheelInputsThroughTheInterpolator) {
  // No profile: the cubic ease-out over the requested 0.25 s.
  const Frame frames[] = {
      {Frame::input, 1.0, 64, true},
      {Frame::sample, 1.0, 0, true},
      {Frame::sample, 1.0625, 64 * (1 - 0.75 * 0.75 * 0.75), true},
      {Frame::sample, 1.125, 64 * (0.875 - (1 - 0.75 * 0.75 * 0.75)), true},
      {Frame::input, 1.13, 8, true},  // carries 8 undelivered points, restarts at 1.125
      {Frame::sample, 1.25, 16 * 0.875, true},
      {Frame::sample, 1.375, 16 * 0.125, false},
      {Frame::sample, 1.4, 0, false},
  };
  WheelScrollInterpolator w;
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "frame at " << f.time);
    if (f.kind == Frame::input) {
      w.add(f.delta, 0, f.time, 0.25, std::nullopt);
    } else {
      EXPECT_DOUBLE_EQ(w.sample(f.time).vertical, f.delta);
    }
    EXPECT_EQ(w.isActive(), f.active);
  }
}

}  // namespace
}  // namespace corvane
