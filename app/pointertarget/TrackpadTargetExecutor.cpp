#include "app/pointertarget/TrackpadTargetExecutor.h"

#include <algorithm>
#include <cmath>

#include "app/pointertarget/NewWindowMenuItem.h"
#include "core/foundation/Text.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/windows/WindowDragGeometry.h"

namespace corvane {

using platform::AXUIElementRef;
using S = SystemControlAction;

namespace target_executor {
constexpr std::array<std::string_view, 7> kCloseWords{"close", "close tab", "关闭", "关闭标签页", "关闭标签", "關閉", "關閉標籤頁"};
constexpr size_t kCloseButtonSearchLimit = 24;
constexpr size_t kGroupChildren = 8;

bool isContextAction(S action) {
  return action >= S::activateApplication && action <= S::moveWindowRightSpace;
}
bool isPinch(TrackpadGesture g) {
  return g == TrackpadGesture::pinchIn || g == TrackpadGesture::continuePinchIn || g == TrackpadGesture::pinchOut;
}
// No duration means no animation; any other is the window transition's own limit.
double transitionDuration(const std::optional<double>& d) { return d ? WindowTransition::normalized(*d) : 0; }
}  // namespace target_executor

std::optional<WindowPanelCommand> trackpadWindowCommand(const MappingAction& action) {
  if (const auto* tiling = action.getIf<MappingAction::WindowTiling>()) return WindowPanelCommand::layout(tiling->value);
  const auto* control = action.getIf<MappingAction::SystemControl>();
  if (!control) return std::nullopt;
  switch (control->value) {
    case S::closeWindow: return WindowPanelCommand::close();
    case S::minimizeWindow: return WindowPanelCommand::minimize();
    case S::maximizeWindow: return WindowPanelCommand::fill();
    case S::nearMaximizeWindow: return WindowPanelCommand::nearMaximize();
    case S::fullscreenWindow: return WindowPanelCommand::fullScreen();
    case S::leftHalfWindow: return WindowPanelCommand::layout(WindowLayout::leftHalf);
    case S::rightHalfWindow: return WindowPanelCommand::layout(WindowLayout::rightHalf);
    case S::centerWindow: return WindowPanelCommand::layout(WindowLayout::center);
    default: return std::nullopt;
  }
}

TrackpadTargetExecutor::TrackpadTargetExecutor(platform::Host& host, Collaborators collaborators)
    : host_(host), ax_(host), c_(std::move(collaborators)) {}

std::function<bool(const TargetWindow&, const Rect&)> TrackpadTargetExecutor::liveMoveFixedWindow(
    platform::Host& host) {
  return [&host](const TargetWindow& window, const Rect& frame) {
    if (!isUsable(frame)) return false;
    PointerTargetAX ax(host);
    auto work = [&] { return ax.setWindowPosition(window, frame); };
    if (window.id.pid == ax.ownPid() && !host.dispatch().isMainThread()) {
      bool moved = false;
      host.dispatch().mainQueue().sync([&] { moved = work(); });
      return moved;
    }
    return work();
  };
}

std::function<bool(int32_t, const std::optional<Date>&)> TrackpadTargetExecutor::liveApplicationIsCurrent(
    platform::Host& host) {
  return [&host](int32_t pid, const std::optional<Date>& launchDate) {
    return PointerTargetAX(host).applicationIsCurrent(pid, launchDate);
  };
}

std::function<WindowActionOutcome(const TrackpadTarget&, int, const StalenessTest&)>
TrackpadTargetExecutor::liveMoveSpace(platform::Host& host, TrackpadSpaceMover& mover) {
  return [&host, &mover](const TrackpadTarget& target, int direction, const StalenessTest& isCurrent) {
    PointerTargetAX ax(host);
    auto identity = mover.identity(ax, target);
    if (!identity || (isCurrent && !isCurrent())) return WindowActionOutcome::unavailable;
    return mover.move(*identity, direction, isCurrent, mover.liveEnvironment());
  };
}

std::function<void(const TrackpadTarget&, const StalenessTest&)> TrackpadTargetExecutor::liveNewWindow(
    platform::Host& host, OwnApplication& own) {
  return [&host, &own](const TrackpadTarget& target, const StalenessTest& isCurrent) {
    pressNewWindowMenuItem(PointerTargetAX(host), own, target, isCurrent);
  };
}

std::optional<platform::RunningApplication> TrackpadTargetExecutor::sameLaunch(const TrackpadTarget& target) const {
  if (target.pid == 0) return std::nullopt;
  auto app = ax_.runningApplication(target.pid);
  // A pid reused by a later process is another application.
  if (!app || app->launchDate != target.launchDate) return std::nullopt;
  return app;
}

void TrackpadTargetExecutor::applySpacing(const TrackpadGestureOptions& options) {
  c_.windows.setLayoutSpacing(WindowLayoutSpacing(options.windowGap, options.includeScreenEdges));
}

void TrackpadTargetExecutor::performContextAction(SystemControlAction action, const TrackpadTarget& target,
                                                  const StalenessTest& isCurrent) {
  auto current = [&] { return !isCurrent || isCurrent(); };
  if (!current() || !target_executor::isContextAction(action)) return;
  const auto app = sameLaunch(target);
  auto& main = host_.dispatch().mainQueue();
  auto& ax = host_.accessibility();
  // The application's own launch, checked again on the main queue before it is told anything.
  auto onMainIfSame = [this, &main, target, isCurrent](std::function<void(int32_t)> work) {
    main.async([this, target, isCurrent, work = std::move(work)] {
      if (isCurrent && !isCurrent()) return;
      if (sameLaunch(target)) work(target.pid);
    });
  };
  switch (action) {
    case S::activateApplication:
      if (!target.window) {
        restoreApplication(target, app, isCurrent);
      } else {
        c_.windows.raiseWindow(*target.window);
      }
      return;
    case S::hideApplication:
      if (!app) return;
      onMainIfSame([&ax](int32_t pid) {
        auto element = ax.createApplication(pid);
        ax.setMessagingTimeout(element, PointerTargetAX::kMessagingTimeout);
        ax.setAttributeValue(element, platform::kAXHiddenAttribute, platform::AXValue(true));
      });
      return;
    case S::restoreApplication:
      restoreApplication(target, app, isCurrent);
      return;
    case S::minimizeApplication:
      if (target.window) c_.windows.minimizeOrClose(*target.window, isCurrent);
      return;
    case S::quitApplication:
      if (!app) return;
      onMainIfSame([this](int32_t pid) { host_.workspace().terminateApplication(pid); });
      return;
    case S::newApplicationWindow:
      if (c_.newWindow) c_.newWindow(target, isCurrent);
      return;
    case S::previousApplicationWindow:
    case S::nextApplicationWindow: {
      const int direction = action == S::previousApplicationWindow ? -1 : 1;
      if (auto window = c_.dockWindows.nextWindow(target, direction, isCurrent))
        c_.dockWindows.switchWindows(*window, target, isCurrent);
      return;
    }
    case S::closeTab:
      if (target.tab && current())
        if (auto button = tabCloseButton(target.tab); button && current())
          ax.performAction(button, platform::kAXPressAction);
      return;
    case S::moveWindowLeftSpace:
    case S::moveWindowRightSpace:
      if (c_.moveSpace) c_.moveSpace(target, action == S::moveWindowLeftSpace ? -1 : 1, isCurrent);
      return;
    default:
      return;
  }
}

void TrackpadTargetExecutor::restoreApplication(const TrackpadTarget& target,
                                                const std::optional<platform::RunningApplication>& app,
                                                const StalenessTest& isCurrent) {
  auto& main = host_.dispatch().mainQueue();
  auto& workspace = host_.workspace();
  // Only a local application location is ever opened, and only through the workspace.
  auto open = [&workspace](const std::string& url) {
    if (auto path = PointerTargetAX::applicationPath(url))
      workspace.openApplication(*path, platform::OpenConfiguration{}, {});
  };
  if (!app) {
    if (!target.applicationURL) return;
    main.async([isCurrent, url = *target.applicationURL, open] {
      if (!isCurrent || isCurrent()) open(url);
    });
    return;
  }
  // The first minimised window in the list comes back. Every window is walked until then;
  // each read is bounded by the messaging time-out.
  auto application = host_.accessibility().createApplication(app->processIdentifier);
  auto listed = ax_.attribute(application, platform::kAXWindowsAttribute);
  auto windows = listed ? listed->elementsValue().value_or(std::vector<AXUIElementRef>{})
                        : std::vector<AXUIElementRef>{};
  const bool noWindows = windows.empty();
  for (const auto& window : windows) {
    if (ax_.boolAttribute(window, platform::kAXMinimizedAttribute) != true) continue;
    if (!isCurrent || isCurrent()) {
      host_.accessibility().setAttributeValue(window, platform::kAXMinimizedAttribute, platform::AXValue(false));
      host_.accessibility().performAction(window, platform::kAXRaiseAction);
    }
    break;
  }
  main.async([this, target, isCurrent, noWindows, open] {
    if (isCurrent && !isCurrent()) return;
    if (noWindows && target.applicationURL) {
      open(*target.applicationURL);
      return;
    }
    if (!sameLaunch(target)) return;
    auto element = host_.accessibility().createApplication(target.pid);
    host_.accessibility().setMessagingTimeout(element, PointerTargetAX::kMessagingTimeout);
    host_.accessibility().setAttributeValue(element, platform::kAXHiddenAttribute, platform::AXValue(false));
    host_.workspace().activateApplication(target.pid, 0);
  });
}

AXUIElementRef TrackpadTargetExecutor::tabCloseButton(const AXUIElementRef& tab) const {
  if (auto button = ax_.elementAttribute(tab, platform::kAXCloseButtonAttribute)) return button;
  std::vector<AXUIElementRef> queue = ax_.children(tab).value_or(std::vector<AXUIElementRef>{});
  size_t taken = 0;
  for (size_t next = 0; next < queue.size() && taken < target_executor::kCloseButtonSearchLimit; ++next) {
    ++taken;
    const AXUIElementRef element = queue[next];
    auto role = ax_.role(element);
    if (role == "AXGroup") {
      auto kids = prefixOf(target_executor::kGroupChildren, ax_.children(element).value_or(std::vector<AXUIElementRef>{}));
      queue.insert(queue.end(), kids.begin(), kids.end());
      continue;
    }
    if (role != "AXButton") continue;
    if (ax_.subrole(element) == "AXCloseButton" ||
        ax_.stringAttribute(element, platform::kAXIdentifierAttribute) == "close-button")
      return element;
    for (const char* name : {platform::kAXTitleAttribute, platform::kAXDescriptionAttribute, platform::kAXHelpAttribute}) {
      auto text = ax_.stringAttribute(element, name);
      if (!text) continue;
      const std::string word = text::lowercased(text::trimmed(*text));
      if (std::find(target_executor::kCloseWords.begin(), target_executor::kCloseWords.end(), word) !=
          target_executor::kCloseWords.end())
        return element;
    }
  }
  return nullptr;
}

WindowActionOutcome TrackpadTargetExecutor::applyWindowCommand(const WindowPanelCommand& command,
                                                               const TargetWindow& window,
                                                               const TargetWindowEngine::Displays& displays,
                                                               const StalenessTest& isCurrent,
                                                               const TargetWindowEngine::SetFrame& setFrame) {
  if (command == WindowPanelCommand::layout(WindowLayout::center))
    return c_.windows.centerWindow(window, displays, isCurrent, setFrame);
  return c_.windows.performPanelCommand(command, window, displays, isCurrent, setFrame);
}

WindowActionOutcome TrackpadTargetExecutor::performLive(const TrackpadRuntimeAction& action, const TargetWindow& window,
                                                        const TargetWindowEngine::Displays& displays,
                                                        const StalenessTest& isCurrent,
                                                        const TrackpadGestureOptions& options) {
  // Live steps may come before any run, and the options may have changed since: the spacing
  // is read for every step.
  applySpacing(options);
  if (const auto* snap = action.getIf<TrackpadRuntimeAction::Snap>())
    return c_.windows.applySnapLayout(snap->value, window, displays, isCurrent);
  auto command = action.liveWindowCommand();
  if (!command) return WindowActionOutcome::unavailable;
  return applyWindowCommand(*command, window, displays, isCurrent);
}

bool TrackpadTargetExecutor::fixedWindowSetFrame(const TargetWindow& window, const Rect& frame) {
  if (c_.windows.canResize(window)) return c_.windows.setFrame(window, frame);
  if (window.nativeWindow) {
    const auto& own = c_.ownWindows;
    auto work = [&] { return own.applyLayout(*window.nativeWindow, frame); };
    if (host_.dispatch().isMainThread()) return work();
    bool done = false;
    host_.dispatch().mainQueue().sync([&] { done = work(); });
    return done;
  }
  if (c_.moveFixedWindow && c_.moveFixedWindow(window, frame)) return true;
  return TrackpadTargetRules::framesAgree(c_.windows.frame(window), frame);
}

void TrackpadTargetExecutor::runWindowCommand(const WindowPanelCommand& command, const TargetWindow& window,
                                              const TargetWindowEngine::Displays& displays,
                                              const StalenessTest& isCurrent, double duration) {
  TargetWindowEngine::SetFrame setFrame = [this](const TargetWindow& w, const Rect& f) {
    return fixedWindowSetFrame(w, f);
  };
  c_.windows.withLiveTransition(duration, isCurrent,
                                [&] { return applyWindowCommand(command, window, displays, isCurrent, setFrame); });
}

void TrackpadTargetExecutor::run(const TrackpadMapping& mapping, const TrackpadTarget& target,
                                 const TargetWindowEngine::Displays& displays, const StalenessTest& isCurrent,
                                 const TrackpadGestureOptions& options, const Performer& performer) {
  applySpacing(options);
  auto current = [&] { return !isCurrent || isCurrent(); };
  if (!current() || mapping.action.is<MappingAction::NoAction>()) return;
  const bool pinch = target_executor::isPinch(mapping.trigger.gesture);
  if (target.fullscreenExitOnly && !pinch) return;

  std::optional<TargetWindow> windowTarget = target.window;
  if (!windowTarget && target.ownWindow) windowTarget = c_.ownWindows.makeWindowTarget(target.ownWindow);
  const bool windowRegion = target.region == TrackpadRegion::titlebar || target.region == TrackpadRegion::anywhere;

  // A pinch on a full-screen window leaves full screen, whatever it is mapped to.
  if (pinch && windowRegion && windowTarget) {
    if (c_.windows.isFullScreen(*windowTarget)) {
      if (current()) c_.windows.toggleFullScreen(*windowTarget);
      return;
    }
    if (target.windowWasFullScreen) return;
  }

  const auto* control = mapping.action.getIf<MappingAction::SystemControl>();
  if (control && control->value == S::newApplicationWindow) {
    if (c_.newWindow) c_.newWindow(target, isCurrent);
    return;
  }
  if (control && (control->value == S::previousApplicationWindow || control->value == S::nextApplicationWindow)) {
    performContextAction(control->value, target, isCurrent);
    return;
  }
  const double duration = target_executor::transitionDuration(mapping.windowTransitionDuration);
  if (const auto* arrangement = mapping.action.getIf<MappingAction::WindowArrangementAction>()) {
    if (windowRegion && windowTarget)
      c_.windows.withLiveTransition(duration, isCurrent, [&] {
        return c_.windows.performPanelCommand(WindowPanelCommand::arrange(arrangement->value), *windowTarget, displays,
                                              isCurrent, {});
      });
    return;
  }

  const MouseMapping output = mapping.output();
  if (target.ownWindow) {
    std::optional<WindowPanelCommand> command = TrackpadRuntimeAction::mapping(mapping).liveWindowCommand();
    if (mapping.action == MappingAction::windowTiling(WindowLayout::maximize))
      command = WindowPanelCommand::layout(WindowLayout::maximize);
    if (command) {
      runWindowCommand(*command, *windowTarget, displays, isCurrent, duration);
      return;
    }
    host_.dispatch().mainQueue().async([this, mapping, target, displays, isCurrent, options, performer, output] {
      if (isCurrent && !isCurrent()) return;
      if (!c_.ownWindows.perform(mapping.action, target.ownWindow, displays, options) && performer)
        performer(output, target.pid);
    });
    return;
  }

  if (target.pid == ax_.ownPid() && target.region == TrackpadRegion::dock) {
    host_.dispatch().mainQueue().async([this, mapping, isCurrent, performer, output, pid = target.pid] {
      if (isCurrent && !isCurrent()) return;
      const auto* own = mapping.action.getIf<MappingAction::SystemControl>();
      if (own) {
        switch (own->value) {
          case S::activateApplication:
          case S::restoreApplication: c_.ownApplication.openSettingsWindow(); return;
          case S::hideApplication: c_.ownApplication.hide(); return;
          case S::quitApplication: c_.ownApplication.terminate(); return;
          default:
            if (target_executor::isContextAction(own->value)) return;
        }
      }
      if (performer) performer(output, pid);
    });
    return;
  }

  if (target.pid != 0 && c_.applicationIsCurrent && !c_.applicationIsCurrent(target.pid, target.launchDate)) return;
  if (auto command = trackpadWindowCommand(output.action)) {
    if (target.region != TrackpadRegion::tab && target.window)
      runWindowCommand(*command, *target.window, displays, isCurrent, duration);
    return;
  }
  if (const auto* context = output.action.getIf<MappingAction::SystemControl>();
      context && target_executor::isContextAction(context->value)) {
    performContextAction(context->value, target, isCurrent);
    return;
  }
  if (target.pid != 0 && performer) performer(output, target.pid);
}

}  // namespace corvane
