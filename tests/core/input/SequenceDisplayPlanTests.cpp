#include <gtest/gtest.h>

#include "core/config/SequenceDisplayPlan.h"

namespace corvane {
namespace {

using DisplayAction = ActionSequenceDisplayAction;
using Step = ActionSequenceStep;

Step key(uint16_t code, bool down, ModifierSet m = {}, std::string display = "") {
  ActionSequenceKeyEvent e;
  e.keyCode = code;
  e.isDown = down;
  e.modifiers = m;
  e.display = std::move(display);
  return Step::keyEvent(e);
}
Step button(int64_t b, bool down, ModifierSet m = {}) {
  ActionSequenceMouseButtonEvent e;
  e.button = b;
  e.isDown = down;
  e.modifiers = m;
  return Step::mouseButtonEvent(e);
}
Step pause(double s) { return Step::wait(s); }

DisplayAction shortcut(size_t lo, size_t hi, uint16_t code, ModifierSet m, std::string display) {
  return DisplayAction{{lo, hi}, DisplayAction::Shortcut{ShortcutSpec(code, m, std::move(display))}};
}
DisplayAction raw(size_t lo, size_t hi, Step s) { return DisplayAction{{lo, hi}, DisplayAction::Raw{std::move(s)}}; }

const ModifierSet cmd = ModifierSet::command;
const ModifierSet shift = ModifierSet::shift;

TEST(SequenceDisplayPlan, ShortcutsAndKeyPresses) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<DisplayAction> expected;
  };
  const std::vector<Case> cases = {
      {"modifier-led with short waits",
       {key(55, true), pause(0.05), key(8, true, cmd, "C"), pause(0.05), key(8, false, cmd, "C"), pause(0.05),
        key(55, false)},
       {shortcut(0, 7, 8, cmd, "C")}},
      {"a long wait splits the modifier from the key",
       {key(55, true), pause(0.2), key(8, true, cmd, "C"), key(8, false, cmd, "C"), key(55, false)},
       {raw(0, 1, key(55, true)), DisplayAction{{1, 2}, DisplayAction::Delay{0.2}}, shortcut(2, 4, 8, cmd, "C"), raw(4, 5, key(55, false))}},
      {"modifier released before the key",
       {key(56, true), key(0, true, shift, "A"), key(56, false), key(0, false, {}, "A")},
       {shortcut(0, 4, 0, shift, "A")}},
      {"a second main key",
       {key(56, true), key(0, true, shift, "A"), key(0, false, shift, "A"), key(11, true)},
       {raw(0, 1, key(56, true)), shortcut(1, 3, 0, shift, "A"), raw(3, 4, key(11, true))}},
      {"a plain key press spans any wait",
       {key(0, true), pause(1.0), key(0, false)},
       {raw(0, 3, key(0, true))}},
      {"only a wait", {pause(0.5)}, {raw(0, 1, pause(0.5))}},
      {"empty", {}, {}},
      {"a negative wait between groups shows nothing",
       {key(0, true), key(0, false), pause(-1), key(1, true), key(1, false)},
       {raw(0, 2, key(0, true)), raw(3, 5, key(1, true))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ActionSequenceDisplayPlanner::displayActions(c.steps), c.expected);
  }
}

TEST(SequenceDisplayPlan, Clicks) {
  auto down = button(1, true);
  std::vector<Step> twice{down, button(1, false), button(1, true), button(1, false)};
  EXPECT_EQ(ActionSequenceDisplayPlanner::displayActions(twice),
            (std::vector<DisplayAction>{DisplayAction{{0, 4}, DisplayAction::MouseClick{std::get<ActionSequenceMouseButtonEvent>(down.value), 2}}}));
  auto thrice = twice;
  thrice.push_back(button(1, true));
  thrice.push_back(button(1, false));
  auto actions = ActionSequenceDisplayPlanner::displayActions(thrice);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(std::get<DisplayAction::MouseClick>(actions[1].kind).clickCount, 1);
  EXPECT_EQ(actions[1].sourceStepRange, (DisplayAction::Range{4, 6}));

  auto withFn = ActionSequenceDisplayPlanner::displayActions(
      {button(2, true, cmd), button(2, false, cmd | ModifierSet::function), pause(0.05)});
  ASSERT_EQ(withFn.size(), 1u);
  EXPECT_EQ(std::get<DisplayAction::MouseClick>(withFn[0].kind).clickCount, 1);
  EXPECT_EQ(withFn[0].sourceStepRange, (DisplayAction::Range{0, 3}));
}

}  // namespace
}  // namespace corvane
