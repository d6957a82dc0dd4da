// The engine's decisions that belong to rules of the core: each case drives the engine and
// checks what it did against the core function, so that the two cannot drift apart unseen.
#include "core/input/WheelModifierRouting.h"
#include "tests/app/eventtap/EventTapFixture.h"

namespace corvane::eventtap_test {

class EventTapCoreRules : public EventTapFixture {
 protected:
  void SetUp() override {
    engine->start();
    host.runDue();
    actions.animates = false;
  }

  // Injects one input at `at` seconds after the start, with the given modifier flags.
  bool inject(const Input& in, platform::EventFlags flags = 0) {
    host.dispatch().advanceTo(start + in.time);
    Event e = makeEvent(in);
    e.setFlags(flags);
    const bool reached = host.eventSystem().injectHardwareEvent(e).has_value();
    host.runDue();
    return reached;
  }
};

// A button whose one mapping is of press kind k holds its press back for a gesture exactly when
// k is a gesture kind: the quick click then comes back once the gesture is decided. A plain
// press runs at once; a triple click is never in force, so its button passes.
TEST_F(EventTapCoreRules, APressWaitsForAGestureExactlyForGestureKinds) {
  double at = 0;
  for (ButtonPressKind kind : allCases<ButtonPressKind>()) {
    SCOPED_TRACE(std::string(rawValue(kind)));
    apply({mapping(3, shortcutAction(), kind)});
    actions.calls.clear();
    const bool pressReached = inject(down(at, 3));
    inject(up(at + 0.05, 3));
    host.advance(1);
    at = host.clock().uptime() - start + 1;
    const bool clickGivenBack = actions.calls == std::vector<std::string>{"click 3 x1"};
    EXPECT_EQ(clickGivenBack, press_kind::isGesture(kind)) << testing::PrintToString(actions.calls);
    if (kind == ButtonPressKind::single) {
      ASSERT_EQ(actions.calls.size(), 1u);
      EXPECT_TRUE(actions.calls[0].starts_with("perform single keyboardShortcut")) << actions.calls[0];
    }
    EXPECT_EQ(pressReached, kind == ButtonPressKind::tripleClick);
  }
}

// A wheel tick with modifiers held passes untouched exactly when the routing policy says so:
// modifiers held, and neither a mapping of the wheel with them nor a chord of a held button.
TEST_F(EventTapCoreRules, AModifiedTickPassesExactlyWhenTheRoutingPolicySays) {
  namespace Flag = platform::EventFlag;
  struct Case {
    const char* name;
    platform::EventFlags flags;
    std::vector<MouseMapping> mappings;
    bool holdsLeader;
    bool hasDirect;
    bool hasChord;
  };
  const int64_t wheelUp = controlID(WheelInputDirection::verticalUp);
  const std::vector<Case> cases = {
      {"nothing held, nothing mapped", 0, {}, false, false, false},
      {"shift held, nothing mapped", Flag::shift, {}, false, false, false},
      {"shift held, the wheel mapped with shift", Flag::shift,
       {mapping(wheelUp, shortcutAction(), ButtonPressKind::single, std::nullopt, ModifierSet::shift)}, false, true, false},
      {"shift held, the wheel mapped without modifiers", Flag::shift, {mapping(wheelUp, shortcutAction())}, false, false,
       false},
      {"shift held with a chord leader down", Flag::shift,
       {mapping(4, shortcutAction(), ButtonPressKind::single, wheelUp, ModifierSet::shift)}, true, false, true},
  };
  double at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.mappings);
    diagnostics.codes.clear();
    if (c.holdsLeader) inject(down(at, 4), c.flags);
    inject(wheel(at + 0.01, 1), c.flags);
    if (c.holdsLeader) inject(up(at + 0.02, 4), c.flags);
    host.advance(1);
    at = host.clock().uptime() - start + 1;
    const bool expected =
        ModifierWheelRoutingPolicy::shouldPassThrough(ModifierSet::fromEventFlags(c.flags), c.hasDirect, c.hasChord);
    EXPECT_EQ(count("ROUTING_PASS_THROUGH"), expected ? 1u : 0u) << testing::PrintToString(diagnostics.codes);
  }
}

}  // namespace corvane::eventtap_test
