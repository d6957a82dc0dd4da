// Action sequences: steps played a number of rounds, while held or until toggled off; what a
// sequence left pressed is released when it ends.
#include <algorithm>

#include "app/actions/ActionExecutor.h"
#include "platform/Host.h"

namespace corvane {

using platform::EventTapLocation;
using platform::EventType;

namespace ActionExecutorSequences {
constexpr double kStepPause = 0.04;

int64_t clampedRounds(int64_t repeatCount) { return std::clamp<int64_t>(repeatCount, 1, 100); }

EventType buttonType(int64_t button, bool down) {
  if (button == 1) return down ? EventType::leftMouseDown : EventType::leftMouseUp;
  if (button == 2) return down ? EventType::rightMouseDown : EventType::rightMouseUp;
  return down ? EventType::otherMouseDown : EventType::otherMouseUp;
}
}  // namespace ActionExecutorSequences

void ActionExecutor::startActionSequence(const std::vector<ActionSequenceStep>& steps, int64_t repeatCount,
                                         ActionSequenceExecutionMode mode, const std::optional<Uuid>& mappingID) {
  if (steps.empty()) return;
  if (mode == ActionSequenceExecutionMode::toggle && mappingID) {
    auto it = toggleSequenceIDs_.find(*mappingID);
    if (it != toggleSequenceIDs_.end()) {
      cancelActionSequence(it->second);
      return;
    }
  }
  const Uuid id = Uuid::random();
  activeActionSequences_[id] = ActiveActionSequence{mappingID, {}, {}};
  updateKeyClaim();
  if (mode == ActionSequenceExecutionMode::toggle && mappingID) toggleSequenceIDs_[*mappingID] = id;
  const bool untilEnded = mode != ActionSequenceExecutionMode::count;
  const int64_t rounds = untilEnded ? 0 : ActionExecutorSequences::clampedRounds(repeatCount);
  runActionSequenceStep(std::make_shared<const std::vector<ActionSequenceStep>>(steps), 0, rounds, untilEnded, id);
}

void ActionExecutor::runActionSequenceStep(std::shared_ptr<const std::vector<ActionSequenceStep>> steps,
                                           size_t index, int64_t remainingRounds, bool untilEnded,
                                           const Uuid& sequenceID) {
  // Steps that post at once loop here rather than recursing, so long runs of key and button
  // events cannot exhaust the stack.
  for (;;) {
    if (!activeActionSequences_.count(sequenceID)) return;
    if (!untilEnded && remainingRounds <= 0) {
      cancelActionSequence(sequenceID);
      return;
    }
    if (index >= steps->size()) {
      if (untilEnded) {
        // Through the main queue, so a release can run between rounds.
        asyncMain([this, steps, sequenceID] { runActionSequenceStep(steps, 0, 0, true, sequenceID); });
        return;
      }
      index = 0;
      --remainingRounds;
      continue;
    }
    const auto& step = (*steps)[index];
    auto next = [this, steps, index, remainingRounds, untilEnded, sequenceID](double delay) {
      asyncMain([this, steps, index, remainingRounds, untilEnded, sequenceID] {
        runActionSequenceStep(steps, index + 1, remainingRounds, untilEnded, sequenceID);
      }, delay);
    };
    if (const auto* key = std::get_if<ShortcutSpec>(&step.value)) {
      postKeyboardShortcutSpec(key->keyCode, key->modifiers, key->systemDefinedKey);
      next(ActionExecutorSequences::kStepPause);
      return;
    }
    if (const auto* click = std::get_if<MouseClickSpec>(&step.value)) {
      performMouseClick(*click);
      next(ActionExecutorSequences::kStepPause);
      return;
    }
    if (const auto* wait = std::get_if<ActionSequenceStep::Wait>(&step.value)) {
      next(wait->seconds > 0 ? wait->seconds : 0);
      return;
    }
    if (const auto* keyEvent = std::get_if<ActionSequenceKeyEvent>(&step.value)) {
      postSequenceKeyEvent(keyEvent->keyCode, keyEvent->isDown, keyEvent->modifiers, sequenceID);
    } else if (const auto* button = std::get_if<ActionSequenceMouseButtonEvent>(&step.value)) {
      postSequenceMouseButtonEvent(button->button, button->isDown, button->modifiers, sequenceID);
    }
    ++index;
  }
}

void ActionExecutor::postSequenceKeyEvent(uint16_t keyCode, bool isDown, ModifierSet modifiers,
                                          const Uuid& sequenceID) {
  auto it = activeActionSequences_.find(sequenceID);
  if (it == activeActionSequences_.end()) return;
  const ModifierSet without(static_cast<uint8_t>(modifiers.rawValue & ~ModifierSet::function.rawValue));
  const auto flags = eventFlags(without);
  if (isDown) it->second.pressedKeys[keyCode] = flags;
  else it->second.pressedKeys.erase(keyCode);
  postKey(nullptr, keyCode, isDown, flags);
}

void ActionExecutor::postSequenceMouseButtonEvent(int64_t button, bool isDown, ModifierSet modifiers,
                                                  const Uuid& sequenceID) {
  auto it = activeActionSequences_.find(sequenceID);
  if (it == activeActionSequences_.end()) return;
  const ModifierSet without(static_cast<uint8_t>(modifiers.rawValue & ~ModifierSet::function.rawValue));
  if (isDown) it->second.pressedMouseButtons[button] = without;
  else it->second.pressedMouseButtons.erase(button);
  postMouse(ActionExecutorSequences::buttonType(button, isDown), pointerLocation(), button, 1, eventFlags(without));
}

void ActionExecutor::cancelActionSequence(const Uuid& sequenceID) {
  auto it = activeActionSequences_.find(sequenceID);
  if (it == activeActionSequences_.end()) return;
  const ActiveActionSequence sequence = std::move(it->second);
  activeActionSequences_.erase(it);
  updateKeyClaim();
  if (sequence.mappingID) {
    auto toggle = toggleSequenceIDs_.find(*sequence.mappingID);
    if (toggle != toggleSequenceIDs_.end() && toggle->second == sequenceID) toggleSequenceIDs_.erase(toggle);
  }
  for (const auto& [button, modifiers] : sequence.pressedMouseButtons)
    postMouse(ActionExecutorSequences::buttonType(button, false), pointerLocation(), button, 1, eventFlags(modifiers));
  for (const auto& [key, flags] : sequence.pressedKeys) postKey(nullptr, key, false, flags);
}

bool ActionExecutor::cancelAllActionSequences() {
  auto work = [this] {
    std::vector<Uuid> ids;
    for (const auto& [id, sequence] : activeActionSequences_) ids.push_back(id);
    for (const auto& id : ids) cancelActionSequence(id);
    return !ids.empty();
  };
  if (host_.dispatch().isMainThread()) return work();
  bool any = false;
  host_.dispatch().mainQueue().sync([&] { any = work(); });
  return any;
}

bool ActionExecutor::stopActionLoop() {
  auto work = [this] {
    const bool running = std::any_of(actionLoopState_.cursors.begin(), actionLoopState_.cursors.end(),
                                     [](const auto& entry) { return entry.second.nextIndex != 0; });
    if (!running) return false;
    actionLoopState_.cursors.clear();
    updateKeyClaim();
    report(DiagnosticActionKind::actionSequence, DiagnosticCode::actionCancelled);
    return true;
  };
  if (host_.dispatch().isMainThread()) return work();
  bool any = false;
  host_.dispatch().mainQueue().sync([&] { any = work(); });
  return any;
}

void ActionExecutor::updateKeyClaim() {
  const bool running = !activeActionSequences_.empty() ||
                       std::any_of(actionLoopState_.cursors.begin(), actionLoopState_.cursors.end(),
                                   [](const auto& entry) { return entry.second.nextIndex != 0; });
  if (!running) keyClaim_.cancel();
  else if (!keyClaim_.isActive()) keyClaim_ = host_.eventSystem().claimKeys();
}

bool ActionExecutor::endHeldActionSequence(const Uuid& mappingID) {
  std::optional<Uuid> target;
  if (auto it = toggleSequenceIDs_.find(mappingID); it != toggleSequenceIDs_.end()) target = it->second;
  else {
    for (const auto& [id, sequence] : activeActionSequences_)
      if (sequence.mappingID == mappingID) {
        target = id;
        break;
      }
  }
  if (!target) return false;
  cancelActionSequence(*target);
  return true;
}

}  // namespace corvane
