#include "core/config/SequenceDisplayPlan.h"

#include <cmath>
#include <optional>
#include <set>

namespace corvane {

namespace {

using Action = ActionSequenceDisplayAction;
using Steps = std::vector<ActionSequenceStep>;

// The modifier keys are the recorder's own.
std::optional<ModifierSet> modifierForKeyCode(uint16_t code) {
  return ActionSequenceInputNormalizer::standardModifier(code);
}

const ActionSequenceKeyEvent* keyEvent(const Steps& s, size_t i) {
  return i < s.size() ? std::get_if<ActionSequenceKeyEvent>(&s[i].value) : nullptr;
}
const ActionSequenceMouseButtonEvent* buttonEvent(const Steps& s, size_t i) {
  return i < s.size() ? std::get_if<ActionSequenceMouseButtonEvent>(&s[i].value) : nullptr;
}
const ActionSequenceStep::Wait* wait(const Steps& s, size_t i) {
  return i < s.size() ? std::get_if<ActionSequenceStep::Wait>(&s[i].value) : nullptr;
}

bool isShortWait(const ActionSequenceStep& step) {
  auto* w = std::get_if<ActionSequenceStep::Wait>(&step.value);
  return w && w->seconds >= 0 && w->seconds < ActionSequenceDisplayPolicy::groupingTolerance;
}

// The first index after j whose step is not a short wait.
size_t nextEvent(const Steps& s, size_t j) {
  size_t k = j + 1;
  while (k < s.size() && isShortWait(s[k])) ++k;
  return k;
}

struct Group {
  Action::Range range;
  Action::Kind kind;
};

std::optional<Group> modifierLedShortcut(const Steps& s, size_t i) {
  auto* first = keyEvent(s, i);
  if (!first || !first->isDown || !modifierForKeyCode(first->keyCode)) return std::nullopt;
  std::set<uint16_t> held;
  ModifierSet modifiers;
  const ActionSequenceKeyEvent* mainKey = nullptr;
  bool mainReleased = false;
  for (size_t j = i;;) {
    auto* e = keyEvent(s, j);
    if (!e) return std::nullopt;
    std::optional<size_t> end;
    if (auto m = modifierForKeyCode(e->keyCode)) {
      if (e->isDown) {
        if (mainKey) return std::nullopt;
        held.insert(e->keyCode);
        modifiers.insert(*m);
      } else {
        if (held.erase(e->keyCode) == 0) return std::nullopt;
        if (mainKey && mainReleased && held.empty()) end = j;
      }
    } else if (e->isDown) {
      if (mainKey) return std::nullopt;
      mainKey = e;
      modifiers.insert(e->modifiers.subtracting(ModifierSet::function));
    } else {
      if (!mainKey || mainReleased || e->keyCode != mainKey->keyCode) return std::nullopt;
      if (held.empty()) {
        end = j;
      } else {
        mainReleased = true;
      }
    }
    if (end) {
      return Group{{i, nextEvent(s, *end)},
                   Action::Shortcut{ShortcutSpec(mainKey->keyCode, modifiers, mainKey->display, std::nullopt)}};
    }
    j = nextEvent(s, j);
    if (j >= s.size()) return std::nullopt;
  }
}

std::optional<Group> keyPress(const Steps& s, size_t i) {
  auto* down = keyEvent(s, i);
  if (!down || !down->isDown || modifierForKeyCode(down->keyCode)) return std::nullopt;
  ModifierSet m = down->modifiers.subtracting(ModifierSet::function);
  if (m.isEmpty()) {
    size_t u = i + 1;
    while (true) {
      auto* w = wait(s, u);
      if (!w) break;
      if (!(w->seconds >= 0)) return std::nullopt;
      ++u;
    }
    auto* up = keyEvent(s, u);
    if (!up || up->isDown || up->keyCode != down->keyCode) return std::nullopt;
    return Group{{i, u + 1}, Action::Raw{s[i]}};
  }
  for (size_t j = nextEvent(s, i); j < s.size();) {
    auto* e = keyEvent(s, j);
    if (!e) return std::nullopt;
    if (auto mod = modifierForKeyCode(e->keyCode)) {
      if (e->isDown) m.insert(*mod);
      j = nextEvent(s, j);
      if (j >= s.size()) return std::nullopt;
      continue;
    }
    if (e->isDown || e->keyCode != down->keyCode) return std::nullopt;
    return Group{{i, nextEvent(s, j)}, Action::Shortcut{ShortcutSpec(down->keyCode, m, down->display, std::nullopt)}};
  }
  return std::nullopt;
}

bool alike(const ActionSequenceMouseButtonEvent& a, const ActionSequenceMouseButtonEvent& b) {
  return a.button == b.button &&
         a.modifiers.subtracting(ModifierSet::function) == b.modifiers.subtracting(ModifierSet::function);
}

std::optional<Group> click(const Steps& s, size_t i) {
  auto* down = buttonEvent(s, i);
  if (!down || !down->isDown) return std::nullopt;
  size_t u = nextEvent(s, i);
  auto* up = buttonEvent(s, u);
  if (!up || up->isDown || !alike(*up, *down)) return std::nullopt;
  int count = 1;
  const size_t secondDown = nextEvent(s, u);
  auto* d2 = buttonEvent(s, secondDown);
  if (d2 && d2->isDown && alike(*d2, *down)) {
    const size_t secondUp = nextEvent(s, secondDown);
    auto* u2 = buttonEvent(s, secondUp);
    if (u2 && !u2->isDown && alike(*u2, *down)) {
      count = 2;
      u = secondUp;
    }
  }
  return Group{{i, nextEvent(s, u)}, Action::MouseClick{*down, count}};
}

}  // namespace

std::vector<ActionSequenceDisplayAction> ActionSequenceDisplayPlanner::displayActions(const Steps& steps) {
  std::vector<Group> groups;
  for (size_t i = 0; i < steps.size();) {
    if (steps[i].is<ActionSequenceStep::Wait>()) {
      ++i;
      continue;
    }
    std::optional<Group> g = modifierLedShortcut(steps, i);
    if (!g) g = keyPress(steps, i);
    if (!g) g = click(steps, i);
    if (!g) g = Group{{i, nextEvent(steps, i)}, Action::Raw{steps[i]}};
    i = g->range.upperBound;
    groups.push_back(std::move(*g));
  }
  std::vector<Action> actions;
  auto raw = [&](size_t k) { actions.push_back(Action{{k, k + 1}, Action::Raw{steps[k]}}); };
  if (groups.empty()) {
    for (size_t k = 0; k < steps.size(); ++k) raw(k);
    return actions;
  }
  for (size_t k = 0; k < groups.front().range.lowerBound; ++k) raw(k);
  for (size_t g = 0; g < groups.size(); ++g) {
    actions.push_back(Action{groups[g].range, groups[g].kind});
    const size_t stop = g + 1 < groups.size() ? groups[g + 1].range.lowerBound : groups[g].range.upperBound;
    for (size_t k = groups[g].range.upperBound; k < stop; ++k) {
      auto* w = wait(steps, k);
      if (w && w->seconds >= 0) actions.push_back(Action{{k, k + 1}, Action::Delay{w->seconds}});
    }
  }
  for (size_t k = groups.back().range.upperBound; k < steps.size(); ++k) raw(k);
  return actions;
}

}  // namespace corvane
