// Mouse output: clicks, cursor snapping, holds, the click lock and canvas pan.
#include "app/actions/ActionExecutor.h"

#include <cmath>

#include "app/diagnostics/MouseClickTrace.h"
#include "platform/DesktopKeys.h"
#include "platform/Displays.h"
#include "platform/Host.h"

namespace corvane {

using platform::EventFlags;
using platform::EventTapLocation;
using platform::EventType;

namespace ActionExecutorMouse {

struct ButtonTypes {
  EventType down, up, dragged;
};

ButtonTypes typesOf(int64_t button) {
  if (button == 1) return {EventType::leftMouseDown, EventType::leftMouseUp, EventType::leftMouseDragged};
  if (button == 2) return {EventType::rightMouseDown, EventType::rightMouseUp, EventType::rightMouseDragged};
  return {EventType::otherMouseDown, EventType::otherMouseUp, EventType::otherMouseDragged};
}

constexpr uint16_t kSpaceKey = 49;
bool isButtonUp(EventType type);
constexpr double kDockPointInset = 12;

}  // namespace ActionExecutorMouse

bool ActionExecutorMouse::isButtonUp(EventType type) {
  return type == EventType::leftMouseUp || type == EventType::rightMouseUp || type == EventType::otherMouseUp;
}

void ActionExecutor::postMouse(EventType type, Point point, int64_t button, int64_t clickState, EventFlags flags,
                               Point motion) {
  rememberPointer(point);
  auto e = host_.eventSystem().createMouseEvent(nullptr, type, point, button - 1);
  if (!e && ActionExecutorMouse::isButtonUp(type)) {
    e = fallbackReleaseEvent(type, point);
    // The system's button numbering: 0 left, 1 right, the button's own for the others.
    e->setIntegerField(platform::EventField::mouseEventButtonNumber,
                       type == EventType::leftMouseUp ? 0 : type == EventType::rightMouseUp ? 1 : button - 1);
  }
  if (!e) return;
  e->setIntegerField(platform::EventField::mouseEventClickState, clickState);
  if (motion.x != 0) e->setIntegerField(platform::EventField::mouseEventDeltaX, std::llround(motion.x));
  if (motion.y != 0) e->setIntegerField(platform::EventField::mouseEventDeltaY, std::llround(motion.y));
  e->setFlags(flags);
  post(std::move(e), EventTapLocation::hid);
}

// Command, shift, option, control downs with all flags of the set (function has no key here).
void ActionExecutor::postModifierDowns(ModifierSet modifiers) {
  const EventFlags flags = eventFlags(modifiers);
  for (const auto& member : ModifierSet::kMembers) {
    if (member.bit == ModifierSet::function.rawValue || !(modifiers.rawValue & member.bit)) continue;
    postKey(nullptr, member.modifierKeyCode, true, flags);
  }
}

void ActionExecutor::postModifierUps(ModifierSet modifiers) {
  for (auto it = ModifierSet::kMembers.rbegin(); it != ModifierSet::kMembers.rend(); ++it) {
    if (it->bit == ModifierSet::function.rawValue || !(modifiers.rawValue & it->bit)) continue;
    postKey(nullptr, it->modifierKeyCode, false, 0);
  }
}

void ActionExecutor::postClickWrapped(ModifierSet modifiers, const std::optional<PhysicalKeySpec>& characterKey,
                                      const std::function<void()>& click) {
  const EventFlags flags = eventFlags(modifiers);
  postModifierDowns(modifiers);
  if (characterKey) postKey(nullptr, characterKey->keyCode, true, flags);
  click();
  if (characterKey) postKey(nullptr, characterKey->keyCode, false, flags);
  postModifierUps(modifiers);
}

void ActionExecutor::performMouseOutput(MouseOutputAction action, ModifierSet modifiers,
                                        const std::optional<PhysicalKeySpec>& characterKey) {
  const Point p = pointerLocation();
  if (action == MouseOutputAction::clickLock) {
    toggleClickLock(modifiers, characterKey, p);
    return;
  }
  postClickWrapped(modifiers, characterKey, [&] { postMouseOutputClick(action, modifiers, p); });
}

void ActionExecutor::postMouseOutputClick(MouseOutputAction action, ModifierSet modifiers, Point point) {
  const EventFlags flags = eventFlags(modifiers);
  switch (action) {
    case MouseOutputAction::leftClick: postButtonClick(1, 1, modifiers, point); return;
    case MouseOutputAction::leftDoubleClick:
      for (int state = 1; state <= 2; ++state) {
        postMouse(EventType::leftMouseDown, point, 1, state, flags);
        postMouse(EventType::leftMouseUp, point, 1, state, flags);
      }
      return;
    case MouseOutputAction::tripleClick:
      for (int state = 1; state <= 3; ++state) {
        postMouse(EventType::leftMouseDown, point, 1, state, flags);
        postMouse(EventType::leftMouseUp, point, 1, state, flags);
      }
      return;
    case MouseOutputAction::back: postNavigationShortcut(false); return;
    case MouseOutputAction::forward: postNavigationShortcut(true); return;
    case MouseOutputAction::clickLock: return;
    default:
      if (auto button = mouseButtonNumber(action)) postButtonClick(*button, 1, modifiers, point);
      return;
  }
}

void ActionExecutor::performMouseClick(const MouseClickSpec& spec) {
  const auto button = mouseButtonNumber(spec.action);
  if (spec.action == MouseOutputAction::clickLock || spec.action == MouseOutputAction::back ||
      spec.action == MouseOutputAction::forward || !button) {
    performMouseOutput(spec.action, spec.modifiers, spec.characterKey);
    return;
  }
  const int count = clickCount(spec.method);
  postClickWrapped(spec.modifiers, spec.characterKey,
                   [&] { postModifiedClickSequence(count, *button, spec.modifiers); });
}

void ActionExecutor::postButtonClick(int64_t button, int64_t clickState, ModifierSet modifiers, Point point) {
  const auto types = ActionExecutorMouse::typesOf(button);
  const EventFlags flags = eventFlags(modifiers);
  postMouse(types.down, point, button, clickState, flags);
  postMouse(types.up, point, button, clickState, flags);
}

void ActionExecutor::postModifiedClickSequence(int count, int64_t button, ModifierSet modifiers) {
  for (int i = 1; i <= count; ++i) postButtonClick(button, i, modifiers, pointerLocation());
}

void ActionExecutor::postClickSequence(int count, int64_t button, Point point, ModifierSet held) {
  const int clicks = count < 1 ? 1 : count;
  for (int i = 1; i <= clicks; ++i) postButtonClick(button, i, held, point);
}

void ActionExecutor::postMouseClickOnMain(int64_t button, int count, Point point, ModifierSet held) {
  asyncMain([this, button, count, point, held] { postClickSequence(count, button, point, held); });
}

void ActionExecutor::postDeferredClick(int64_t button, Point point, ModifierSet held) {
  // The click the engine held back is posted later on the main queue; the trace context of
  // the input click travels with it so that the posted down and up link to that click.
  std::optional<MouseClickTrace::Context> context;
  if (auto trace = mouseClickTrace.lock()) context = trace->currentContext();
  asyncMain([this, button, point, context, held] {
    auto trace = mouseClickTrace.lock();
    if (!trace || !context) {
      postButtonClick(button, 1, held, point);
      return;
    }
    const auto saved = trace->currentContext();
    trace->setCurrentContext(context);
    postButtonClick(button, 1, held, point);
    trace->setCurrentContext(saved);
  });
}

void ActionExecutor::postMouseButtonDown(int64_t button, Point point, ModifierSet held) {
  postMouse(ActionExecutorMouse::typesOf(button).down, point, button, 1, eventFlags(held));
}

void ActionExecutor::postNavigationShortcut(bool forward) {
  // The desktop's own Back and Forward keys, which browsers and file managers take; the other
  // system's Command-bracket pair does nothing here.
  asyncMain([this, forward] {
    postKeyboardShortcutSpec(forward ? platform::kForwardKeyCode : platform::kBackKeyCode, {}, std::nullopt);
  });
}

void ActionExecutor::performCursorSnapping(const CursorSnappingAction& action) {
  if (!CursorSnappingAction::isAvailable(action.target)) return;
  auto& displays = host_.displays();
  const auto screen = displays.mainScreen();
  if (!screen) return;
  auto& events = host_.eventSystem();
  // The return goes back where the pointer was before the move (top-left space, as read).
  const Point before = events.cursorPosition();
  // The Dock point lies in the screen's bottom-left space; the warp takes top-left points, so
  // it goes through the display service's one conversion.
  const Point dockBottomLeft{screen->frame.midX(), screen->frame.minY() + ActionExecutorMouse::kDockPointInset};
  const Point dock = displays.toTopLeft(dockBottomLeft);
  events.warpCursor(dock);
  if (!action.clickAfterMove) return;
  postMouse(EventType::leftMouseDown, dock, 1, 1, 0);
  postMouse(EventType::leftMouseUp, dock, 1, 1, 0);
  if (action.returnAfterClick) events.warpCursor(before);
}

// --- Holds ---

void ActionExecutor::beginMouseHold(const MouseClickSpec& spec, const Uuid& holdID, Point) {
  if (host_.dispatch().isMainThread()) {
    beginMouseHoldNow(spec, holdID);
    return;
  }
  // The press waits for the main queue; a release that arrives first cancels it, so the
  // button never goes down after its release.
  {
    std::scoped_lock guard(pendingHoldLock);
    pendingHoldBegins_.insert(holdID);
  }
  asyncMain([this, spec, holdID] {
    {
      std::scoped_lock guard(pendingHoldLock);
      if (pendingHoldBegins_.erase(holdID) == 0) return;
    }
    beginMouseHoldNow(spec, holdID);
  });
}

void ActionExecutor::beginMouseHoldNow(const MouseClickSpec& spec, const Uuid& holdID) {
  if (spec.method != MouseClickMethod::single && spec.method != MouseClickMethod::hold) return;
  const auto button = mouseButtonNumber(spec.action);
  if (!button || spec.action == MouseOutputAction::back || spec.action == MouseOutputAction::forward) return;
  if (activeMouseHolds_.count(holdID)) return;
  activeMouseHolds_[holdID] = ActiveMouseHold{*button, spec.modifiers};
  postMouse(ActionExecutorMouse::typesOf(*button).down, pointerLocation(), *button, 1, eventFlags(spec.modifiers));
}

// The dragged event carries the motion that brought the pointer to the point: a desktop that
// moves its pointer by relative motion alone (the live input's) moves it by that.
void ActionExecutor::dragMouseHold(const Uuid& holdID, Point point, Point motion) {
  auto it = activeMouseHolds_.find(holdID);
  if (it == activeMouseHolds_.end()) return;
  postMouse(ActionExecutorMouse::typesOf(it->second.button).dragged, point, it->second.button, 1,
            eventFlags(it->second.modifiers), motion);
}

void ActionExecutor::releaseMouseHold(const Uuid& holdID) {
  {
    std::scoped_lock guard(pendingHoldLock);
    if (pendingHoldBegins_.erase(holdID) > 0) return;  // the press had not run: it never will
  }
  if (!host_.dispatch().isMainThread()) {
    asyncMain([this, holdID] { releaseMouseHold(holdID); });
    return;
  }
  auto it = activeMouseHolds_.find(holdID);
  if (it == activeMouseHolds_.end()) return;
  const ActiveMouseHold hold = it->second;
  activeMouseHolds_.erase(it);
  postMouse(ActionExecutorMouse::typesOf(hold.button).up, pointerLocation(), hold.button, 1,
            eventFlags(hold.modifiers));
}

void ActionExecutor::releaseAllMouseHolds() {
  std::set<Uuid> pending;
  {
    std::scoped_lock guard(pendingHoldLock);
    pending.swap(pendingHoldBegins_);
  }
  onMain([this, pending = std::move(pending)] {
    auto holds = std::move(activeMouseHolds_);
    activeMouseHolds_.clear();
    for (const auto& [id, hold] : holds)
      postMouse(ActionExecutorMouse::typesOf(hold.button).up, pointerLocation(), hold.button, 1,
                eventFlags(hold.modifiers));
    if (!onMouseHoldEnded) return;
    // The observer may call back into the executor: it gets copies, after the table is done.
    const auto observer = onMouseHoldEnded;
    for (const auto& id : pending) observer(id);
    for (const auto& [id, hold] : holds) observer(id);
  });
}

// --- Click lock ---

void ActionExecutor::toggleClickLock(ModifierSet modifiers, const std::optional<PhysicalKeySpec>& characterKey,
                                     Point point) {
  if (clickLocked_) {
    clickLocked_ = false;
    postMouse(EventType::leftMouseUp, point, 1, 1, 0);
    return;
  }
  postClickWrapped(modifiers, characterKey,
                   [&] { postMouse(EventType::leftMouseDown, point, 1, 1, eventFlags(modifiers)); });
  clickLocked_ = true;
}

void ActionExecutor::releaseClickLock() {
  onMain([this] {
    if (!clickLocked_) return;
    clickLocked_ = false;
    postMouse(EventType::leftMouseUp, pointerLocation(), 1, 1, 0);
  });
}

// --- Canvas pan ---

void ActionExecutor::beginCanvasPan(CanvasPanStrategy strategy, Point point) {
  if (strategy == CanvasPanStrategy::middleButtonDrag) {
    postMouse(EventType::otherMouseDown, point, 3, 1, 0);
    return;
  }
  postKey(nullptr, ActionExecutorMouse::kSpaceKey, true, 0);
  postMouse(EventType::leftMouseDown, point, 1, 1, 0);
}

void ActionExecutor::dragCanvasPan(CanvasPanStrategy strategy, Point point, Point motion) {
  if (strategy == CanvasPanStrategy::middleButtonDrag) postMouse(EventType::otherMouseDragged, point, 3, 1, 0, motion);
  else postMouse(EventType::leftMouseDragged, point, 1, 1, 0, motion);
}

void ActionExecutor::endCanvasPan(CanvasPanStrategy strategy, Point point) {
  if (strategy == CanvasPanStrategy::middleButtonDrag) {
    postMouse(EventType::otherMouseUp, point, 3, 1, 0);
    return;
  }
  postMouse(EventType::leftMouseUp, point, 1, 1, 0);
  postKey(nullptr, ActionExecutorMouse::kSpaceKey, false, 0);
}

}  // namespace corvane
