// The application switcher, Mission Control and Space switching.
#include "app/actions/ActionExecutor.h"
#include "platform/Host.h"
#include "platform/WindowServer.h"

#include <algorithm>

namespace corvane {

using platform::EventFlags;
using platform::EventTapLocation;

namespace ActionExecutorSwitching {
constexpr double kDebounce = 0.32;
constexpr double kModifierReleaseDelay = 0.08;
constexpr double kControlShortcutPause = 0.04;
constexpr uint16_t kTab = 48, kEscape = 53, kCommand = 55, kShift = 56, kOption = 58, kControl = 59;
constexpr uint16_t kLeftArrow = arrowKeyCode(DesktopSpaceDirection::left);
constexpr uint16_t kRightArrow = arrowKeyCode(DesktopSpaceDirection::right);
constexpr std::array<uint16_t, 5> kDesktopKeys{18, 19, 20, 21, 23};  // 1 to 5
constexpr EventFlags kModifierMask = 0x9E0000;

// The Space a Control shortcut switches to on the active Space's display: the neighbour for an
// arrow, the n-th for a digit, the active Space itself where there is no such Space. None for
// other shortcuts or an unreadable layout.
std::optional<platform::SpaceID> shortcutSpace(const platform::WindowServer& server, uint16_t keyCode) {
  const auto digit = std::find(kDesktopKeys.begin(), kDesktopKeys.end(), keyCode);
  if (keyCode != kLeftArrow && keyCode != kRightArrow && digit == kDesktopKeys.end()) return std::nullopt;
  const auto layout = server.copyManagedDisplaySpaces();
  if (!layout) return std::nullopt;
  const platform::SpaceID active = server.activeSpace();
  for (const auto& display : *layout) {
    if (display.currentSpace != active) continue;
    const auto& spaces = display.spaces;
    auto at = static_cast<std::ptrdiff_t>(digit - kDesktopKeys.begin());
    if (digit == kDesktopKeys.end()) {
      const auto here = std::find_if(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == active; });
      if (here == spaces.end()) return active;
      at = (here - spaces.begin()) + (keyCode == kRightArrow ? 1 : -1);
    }
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(spaces.size())) return active;
    return spaces[static_cast<size_t>(at)].id;
  }
  return std::nullopt;
}
}  // namespace ActionExecutorSwitching

void ActionExecutor::performApplicationSwitcherAction(ApplicationSwitcherAction action) {
  const double now = host_.clock().uptime();
  if (now - lastApplicationSwitchTime_ > ActionExecutorSwitching::kDebounce) {
    lastApplicationSwitchTime_ = now;
    // This desktop's switcher is Alt+Tab (Super+Tab is GNOME's too, but KDE Plasma's is Alt+Tab).
    if (action == ApplicationSwitcherAction::showSwitcherWindow || action == ApplicationSwitcherAction::nextApplication)
      postKeyCombination(ActionExecutorSwitching::kTab, ModifierSet::option);
    else if (action == ApplicationSwitcherAction::previousApplication)
      postKeyCombination(ActionExecutorSwitching::kTab, {ModifierSet::option, ModifierSet::shift});
    asyncMain([this] { releaseModifierKeys(); }, ActionExecutorSwitching::kModifierReleaseDelay);
    return;
  }
  releaseModifierKeys();
}

void ActionExecutor::releaseModifierKeys() {
  auto source = host_.eventSystem().createSource(platform::EventSourceStateID::hidSystemState);
  for (uint16_t key : {ActionExecutorSwitching::kCommand, ActionExecutorSwitching::kShift,
                       ActionExecutorSwitching::kOption, ActionExecutorSwitching::kControl})
    postKey(source.get(), key, false, 0);
}

void ActionExecutor::stepApplicationSwitcher(const MappingAction& action, int64_t phase) {
  using namespace ActionExecutorSwitching;
  if (nativeGestureObserver) {
    nativeGestureObserver(action, 0, 0, phase);
    return;
  }
  // Alt held through the steps, as a person holds it over this desktop's switcher.
  const EventFlags alt = platform::EventFlag::option;
  if (phase == 4) {
    postKey(nullptr, kOption, false, 0);
    return;
  }
  if (phase == 8) {
    postKey(nullptr, kEscape, true, alt);
    postKey(nullptr, kEscape, false, alt);
    postKey(nullptr, kOption, false, 0);
    return;
  }
  if (phase == 1) postKey(nullptr, kOption, true, alt);
  const auto* switcher = action.getIf<MappingAction::ApplicationSwitcher>();
  const EventFlags tabFlags =
      alt | (switcher && switcher->value == ApplicationSwitcherAction::previousApplication ? platform::EventFlag::shift
                                                                                           : 0);
  postKey(nullptr, kTab, true, tabFlags);
  postKey(nullptr, kTab, false, tabFlags);
}

void ActionExecutor::performMissionControlAction(MissionControlAction action) {
  using namespace ActionExecutorSwitching;
  switch (action) {
    case MissionControlAction::missionControl: openMissionControl(); return;
    // The desktop's own view of the current application's windows, where it publishes one.
    case MissionControlAction::applicationWindows:
      askDesktopView(platform::DesktopView::applicationWindows, rawValue(action));
      return;
    case MissionControlAction::desktop: runShowDesktopTransaction(); return;
    case MissionControlAction::moveLeftSpace:
    case MissionControlAction::moveRightSpace: switchSpace(*desktopSpaceDirection(action)); return;
    case MissionControlAction::switchDesktop1: postControlShortcut(kDesktopKeys[0]); return;
    case MissionControlAction::switchDesktop2: postControlShortcut(kDesktopKeys[1]); return;
    case MissionControlAction::switchDesktop3: postControlShortcut(kDesktopKeys[2]); return;
    case MissionControlAction::switchDesktop4: postControlShortcut(kDesktopKeys[3]); return;
    case MissionControlAction::switchDesktop5: postControlShortcut(kDesktopKeys[4]); return;
  }
}

void ActionExecutor::switchSpace(DesktopSpaceDirection direction) {
  const double now = host_.clock().uptime();
  if (!(now - lastSpaceSwitchTime_ > ActionExecutorSwitching::kDebounce)) return;
  lastSpaceSwitchTime_ = now;
  postControlShortcut(arrowKeyCode(direction));
}

void ActionExecutor::openMissionControl() {
  askDesktopView(platform::DesktopView::overview, rawValue(MissionControlAction::missionControl));
}

void ActionExecutor::openLaunchpad() {
  askDesktopView(platform::DesktopView::applicationGrid, rawValue(SystemControlAction::launchpad));
}

void ActionExecutor::askDesktopView(platform::DesktopView view, std::string_view action) {
  takeDesktopReply(host_.desktopShell().toggle(view), action);
}

void ActionExecutor::takeDesktopReply(const platform::DesktopViewReply& reply, std::string_view action) {
  using Outcome = platform::DesktopViewReply::Outcome;
  switch (reply.outcome) {
    case Outcome::asked: return;
    case Outcome::notPublished: logNoCounterpart(action, reply.reason); return;
    case Outcome::notOffered: logNoCounterpart(action); return;
    case Outcome::failed:
      host_.logger("Actions").error("Corvane: the desktop did not take \"" + std::string(action) + "\": " + reply.reason);
      return;
  }
}

void ActionExecutor::postControlShortcut(uint16_t keyCode) {
  systemShortcutWorker_->async([w = weak(), this, keyCode] {
    if (w.expired()) return;
    // A window server that switches Spaces on request does it; posted keys switch them only
    // where something binds them.
    auto& server = host_.windowServer();
    if (auto space = ActionExecutorSwitching::shortcutSpace(server, keyCode);
        space && server.switchToSpace(*space) != platform::SpaceRequest::notOffered)
      return;
    postControlShortcutNow(keyCode);
  });
}

void ActionExecutor::postControlShortcutNow(uint16_t keyCode) {
  using namespace ActionExecutorSwitching;
  auto& events = host_.eventSystem();
  auto source = events.createSource(platform::EventSourceStateID::privateState);
  if (!source) return;
  const EventFlags held = systemShortcutModifierFlags ? systemShortcutModifierFlags() : 0;
  const EventFlags control = platform::EventFlag::control;
  const bool pressControl = !(held & control);
  auto flagsChanged = [&](EventFlags flags) {
    auto e = events.createKeyboardEvent(source.get(), kControl, true);
    if (!e) return;
    e->setType(platform::EventType::flagsChanged);
    e->setFlags(flags);
    post(std::move(e), EventTapLocation::hid);
  };
  if (pressControl) {
    flagsChanged(control);
    host_.dispatch().sleep(kControlShortcutPause);
  }
  for (bool down : {true, false}) {
    auto e = events.createKeyboardEvent(source.get(), keyCode, down);
    if (e) {
      EventFlags flags = e->flags() & ~kModifierMask;
      if (takesFunctionFlag(keyCode)) flags |= platform::EventFlag::secondaryFn;
      e->setFlags(flags | control);
      post(std::move(e), EventTapLocation::hid);
    }
    host_.dispatch().sleep(kControlShortcutPause);
  }
  if (pressControl) flagsChanged(held);
}

}  // namespace corvane
