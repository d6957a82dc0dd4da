#include "app/pointertarget/TrackpadOwnWindowController.h"

#include <algorithm>
#include <cmath>

#include "core/vocabulary/WindowLayout.h"

namespace corvane {

namespace own_window_controller {
constexpr double kTitleBand = 32;
constexpr size_t kOrderedLimit = 20;
constexpr double kAnimationDuration = 0.25;
constexpr int kAnimationSteps = 15;

bool acceptsForTarget(const OwnWindow& w) {
  return w.isVisible() && !w.isMiniaturized() && w.level() == 0 && (w.styleMask() & kOwnWindowTitled) &&
         !w.isSheet() && !w.hasAttachedSheet();
}
}  // namespace own_window_controller

TrackpadOwnWindowController::TrackpadOwnWindowController(platform::Host& host, OwnApplication& application,
                                                         WindowSnapRegistryPort& registry, OwnSpaceMove spaceMove)
    : host_(host), application_(application), registry_(registry), spaceMove_(std::move(spaceMove)) {}

template <class F>
auto TrackpadOwnWindowController::onMain(F&& work) const -> decltype(work()) {
  auto& dispatch = host_.dispatch();
  if (dispatch.isMainThread()) return work();
  using R = decltype(work());
  if constexpr (std::is_void_v<R>) {
    dispatch.mainQueue().sync([&] { work(); });
  } else {
    std::optional<R> result;
    dispatch.mainQueue().sync([&] { result.emplace(work()); });
    return std::move(*result);
  }
}

std::shared_ptr<TrackpadOwnWindow> TrackpadOwnWindowController::handle(const std::shared_ptr<OwnWindow>& window) {
  if (!window) return nullptr;
  return std::make_shared<TrackpadOwnWindow>(TrackpadOwnWindow{window, window->windowNumber()});
}

std::shared_ptr<OwnWindow> TrackpadOwnWindowController::usableWindow(const TrackpadOwnWindow& handle) {
  auto w = handle.window.lock();
  if (!w || w->windowNumber() != handle.number || !w->isVisible() || w->isMiniaturized() || w->level() != 0 ||
      !(w->styleMask() & kOwnWindowTitled) || w->isSheet() || w->hasAttachedSheet())
    return nullptr;
  return w;
}

std::optional<Rect> TrackpadOwnWindowController::frame(const TrackpadOwnWindow& handle) const {
  return onMain([&]() -> std::optional<Rect> {
    auto w = usableWindow(handle);
    if (!w) return std::nullopt;
    return w->frame();
  });
}

bool TrackpadOwnWindowController::isResizable(const TrackpadOwnWindow& handle) {
  auto w = usableWindow(handle);
  return w && (w->styleMask() & kOwnWindowResizable);
}
bool TrackpadOwnWindowController::isFullScreen(const TrackpadOwnWindow& handle) {
  auto w = usableWindow(handle);
  return w && (w->styleMask() & kOwnWindowFullScreen);
}
bool TrackpadOwnWindowController::canMiniaturize(const TrackpadOwnWindow& handle) {
  auto w = usableWindow(handle);
  return w && (w->styleMask() & kOwnWindowMiniaturizable);
}
bool TrackpadOwnWindowController::canClose(const TrackpadOwnWindow& handle) {
  auto w = usableWindow(handle);
  return w && (w->styleMask() & kOwnWindowClosable);
}

bool TrackpadOwnWindowController::miniaturize(const TrackpadOwnWindow& handle) {
  if (!canMiniaturize(handle)) return false;
  usableWindow(handle)->miniaturize();
  return true;
}

bool TrackpadOwnWindowController::close(const TrackpadOwnWindow& handle) {
  if (!canClose(handle)) return false;
  auto w = usableWindow(handle);
  w->performClose();
  return !w->isVisible();
}

bool TrackpadOwnWindowController::makeKeyAndOrderFront(const TrackpadOwnWindow& handle) const {
  return onMain([&] {
    auto w = usableWindow(handle);
    if (!w) return false;
    w->makeKeyAndOrderFront();
    return true;
  });
}

bool TrackpadOwnWindowController::toggleFullScreen(const TrackpadOwnWindow& handle) const {
  return onMain([&] {
    auto w = usableWindow(handle);
    if (!w) return false;
    w->toggleFullScreen();
    return true;
  });
}

TargetWindow TrackpadOwnWindowController::makeWindowTarget(const std::shared_ptr<TrackpadOwnWindow>& handle) const {
  const auto current = host_.workspace().currentApplication();
  TargetWindow target;
  target.id.pid = current.processIdentifier;
  target.id.launchDate = current.launchDate;
  target.id.element = host_.accessibility().createApplication(current.processIdentifier);
  target.id.nativeWindowNumber = handle ? std::optional<int64_t>(handle->number) : std::nullopt;
  target.nativeWindow = handle;
  return target;
}

std::vector<TargetWindow> TrackpadOwnWindowController::orderedWindowTargets() const {
  auto windows = application_.orderedWindows();
  if (windows.size() > own_window_controller::kOrderedLimit) windows.resize(own_window_controller::kOrderedLimit);
  std::vector<TargetWindow> out;
  for (const auto& w : windows) {
    auto h = handle(w);
    if (h && isUsable(*h)) out.push_back(makeWindowTarget(h));
  }
  return out;
}

std::optional<TrackpadTarget> TrackpadOwnWindowController::windowTarget(const std::shared_ptr<OwnWindow>& window,
                                                                        bool allowAnywhere, Point point) const {
  if (!window || !own_window_controller::acceptsForTarget(*window)) return std::nullopt;
  const auto& displays = host_.displays();
  const Point p = displays.toBottomLeft(point);
  const Rect frame = window->frame();
  if (!frame.contains(p)) return std::nullopt;
  const bool titleBar = p.y >= frame.maxY() - own_window_controller::kTitleBand && !window->isControlAt(p);
  if (!titleBar && !allowAnywhere) return std::nullopt;
  const auto current = host_.workspace().currentApplication();
  TrackpadTarget t;
  t.region = titleBar ? TrackpadRegion::titlebar : TrackpadRegion::anywhere;
  t.pid = current.processIdentifier;
  t.launchDate = current.launchDate;
  t.bundleID = current.bundleIdentifier;
  if (current.bundleURL) t.applicationURL = current.bundleURL->string();
  t.point = point;
  t.windowFrame = displays.toTopLeft(frame);
  t.ownWindow = handle(window);
  t.windowCanResize = (window->styleMask() & kOwnWindowResizable) != 0;
  return t;
}

std::optional<TrackpadTarget> TrackpadOwnWindowController::windowTargetAt(Point point, bool allowAnywhere) const {
  return windowTarget(frontmostOwnWindowAt(point), allowAnywhere, point);
}

TrackpadTarget TrackpadOwnWindowController::attachOwnDockWindow(TrackpadTarget target) const {
  if (target.pid != host_.workspace().currentApplication().processIdentifier ||
      target.region != TrackpadRegion::dock)
    return target;
  for (const auto& w : application_.orderedWindows()) {
    if (!w || w->level() != 0 || !(w->styleMask() & kOwnWindowTitled) || !(w->isVisible() || w->isMiniaturized()) ||
        w->isSheet() || w->hasAttachedSheet())
      continue;
    target.ownWindow = handle(w);
    target.windowFrame = host_.displays().toTopLeft(w->frame());
    break;
  }
  return target;
}

std::shared_ptr<OwnWindow> TrackpadOwnWindowController::frontmostOwnWindowAt(Point point) const {
  auto list = host_.windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
  if (!list) return nullptr;
  platform::WindowID front = 0;
  for (const auto& entry : *list)
    if (entry.bounds.contains(point)) {
      front = entry.number;
      break;
    }
  if (front == 0) return nullptr;
  for (const auto& w : application_.orderedWindows())
    if (w && w->windowNumber() == front) return w;
  return nullptr;
}

bool TrackpadOwnWindowController::isOwnWindowFrontmost(Point point) const { return frontmostOwnWindowAt(point) != nullptr; }

bool TrackpadOwnWindowController::applyLayout(const TrackpadOwnWindow& handle, const Rect& frame) const {
  auto w = usableWindow(handle);
  if (!w || !corvane::isUsable(frame)) return false;
  const Rect current = w->frame();
  if (!(w->styleMask() & kOwnWindowResizable) &&
      !(current.width == frame.width && current.height == frame.height))
    return false;
  w->setFrame(frame);
  return true;
}

bool TrackpadOwnWindowController::applyLayoutIfCurrent(const TrackpadOwnWindow& handle, const Rect& frame,
                                                       const StalenessTest& isCurrent) const {
  return onMain([&] { return (!isCurrent || isCurrent()) && applyLayout(handle, frame); });
}

bool TrackpadOwnWindowController::animateFrame(const TrackpadOwnWindow& handle, const StalenessTest& isCurrent,
                                               const Rect& start, const Rect& target) const {
  auto current = [&] { return !isCurrent || isCurrent(); };
  const Point from = start.origin();
  const Point to{target.minX(), target.maxY() - start.height};
  auto setOrigin = [&](Point p) {
    return onMain([&] {
      if (!current()) return false;
      auto w = usableWindow(handle);
      if (!w) return false;
      w->setFrameOrigin(p);
      return true;
    });
  };
  const bool reduceMotion = onMain([&] { return host_.workspace().accessibilityDisplayShouldReduceMotion(); });
  bool moved = false;
  if (!from.isFinite() || !to.isFinite() || !current()) {
    moved = false;
  } else if (reduceMotion || std::hypot(to.x - from.x, to.y - from.y) < 2) {
    moved = setOrigin(to);
  } else {
    auto& dispatch = host_.dispatch();
    auto& clock = host_.clock();
    const double t0 = clock.uptime();
    Point last = from;
    bool done = false, failed = false;
    for (int i = 1; i <= own_window_controller::kAnimationSteps && !done && !failed; ++i) {
      const double deadline = t0 + i * own_window_controller::kAnimationDuration / own_window_controller::kAnimationSteps;
      if (deadline - clock.uptime() > 0) dispatch.sleep(deadline - clock.uptime());
      if (!current()) {
        failed = true;
        break;
      }
      const double progress = std::clamp((clock.uptime() - t0) / own_window_controller::kAnimationDuration, 0.0, 1.0);
      Point position = to;
      if (progress < 1) {
        const double e = (3 - 2 * progress) * progress * progress;
        position = {roundHalfAway(from.x + e * (to.x - from.x)), roundHalfAway(from.y + e * (to.y - from.y))};
      }
      if (!(position == last)) {
        if (!setOrigin(position)) {
          failed = true;
          break;
        }
        last = position;
      }
      if (progress >= 1) done = true;
    }
    if (done) {
      moved = true;
    } else if (!failed && current()) {
      moved = last == to || setOrigin(to);
    }
  }
  if (!current()) return false;
  if (!moved && !onMain([&] { return isUsable(handle); })) return false;
  return applyLayoutIfCurrent(handle, target, isCurrent);
}

void TrackpadOwnWindowController::report(WindowActionOutcome outcome, SystemControlAction action) {
  if (!onResult) return;
  auto callback = onResult;
  host_.dispatch().mainQueue().async([callback, outcome, action] { callback(outcome, action); });
}

bool TrackpadOwnWindowController::perform(const MappingAction& action,
                                          const std::shared_ptr<TrackpadOwnWindow>& handleRef,
                                          const std::vector<WindowPanelDisplay>& displays,
                                          const TrackpadGestureOptions& options) {
  using S = SystemControlAction;
  const auto* control = action.getIf<MappingAction::SystemControl>();
  const auto* tiling = action.getIf<MappingAction::WindowTiling>();
  if (!control && !tiling) return false;
  if (control) {
    switch (control->value) {
      case S::closeWindow: case S::minimizeWindow: case S::minimizeApplication: case S::fullscreenWindow:
      case S::activateApplication: case S::restoreApplication: case S::hideApplication: case S::quitApplication:
      case S::closeTab: case S::moveWindowLeftSpace: case S::moveWindowRightSpace: case S::maximizeWindow:
      case S::nearMaximizeWindow: case S::leftHalfWindow: case S::rightHalfWindow: case S::centerWindow:
        break;
      default:
        return false;
    }
  }
  if (!handleRef) return true;
  auto window = handleRef->window.lock();
  // A window that went away or is a sheet takes the action as done, so nothing else runs for it.
  if (!window || window->windowNumber() != handleRef->number || !(window->isVisible() || window->isMiniaturized()) ||
      window->isSheet() || window->hasAttachedSheet())
    return true;
  const TargetWindow target = makeWindowTarget(handleRef);
  if (tiling) return layoutPath(action, tiling->value, window, target, displays, options);

  switch (control->value) {
    case S::closeWindow:
      window->performClose();
      // A vetoed close keeps the window, and so its pre-layout frame.
      if (!window->isVisible()) registry_.remove(target.id);
      return true;
    case S::minimizeWindow:
    case S::minimizeApplication:
      // A window that cannot be minimised is reported, never closed in its place.
      if (!miniaturize(*handleRef)) report(WindowActionOutcome::failed, control->value);
      return true;
    case S::fullscreenWindow:
      window->toggleFullScreen();
      return true;
    case S::activateApplication:
    case S::restoreApplication:
      if (window->isMiniaturized()) window->deminiaturize();
      window->makeKeyAndOrderFront();
      return true;
    case S::hideApplication:
      application_.hide();
      return true;
    case S::quitApplication:
      application_.terminate();
      return true;
    case S::closeTab:
      return true;
    case S::moveWindowLeftSpace:
    case S::moveWindowRightSpace: {
      if (!spaceMove_) return true;
      const int direction = control->value == S::moveWindowLeftSpace ? -1 : 1;
      const auto current = host_.workspace().currentApplication();
      std::weak_ptr<OwnWindow> weak = handleRef->window;
      OwnWindow* expected = window.get();
      StalenessTest sameWindow = [weak, expected] {
        auto w = weak.lock();
        return w && w.get() == expected;
      };
      const SystemControlAction which = control->value;
      spaceMove_(handleRef->number, current.processIdentifier, std::move(sameWindow), current.launchDate, direction,
                 [this, which](WindowActionOutcome outcome) { report(outcome, which); });
      return true;
    }
    case S::maximizeWindow:
    case S::nearMaximizeWindow:
      return layoutPath(action, WindowLayout::maximize, window, target, displays, options);
    case S::leftHalfWindow:
      return layoutPath(action, WindowLayout::leftHalf, window, target, displays, options);
    case S::rightHalfWindow:
      return layoutPath(action, WindowLayout::rightHalf, window, target, displays, options);
    case S::centerWindow:
      return layoutPath(action, WindowLayout::center, window, target, displays, options);
    default:
      return false;
  }
}

bool TrackpadOwnWindowController::layoutPath(const MappingAction& action, WindowLayout layout,
                                             const std::shared_ptr<OwnWindow>& window, const TargetWindow& target,
                                             const std::vector<WindowPanelDisplay>& displays,
                                             const TrackpadGestureOptions& options) {
  if (window->styleMask() & kOwnWindowFullScreen) return true;
  const Rect current = window->frame();
  std::vector<Rect> screens;
  for (const auto& d : displays) screens.push_back(d.frame);
  auto index = sourceScreenIndex(current, screens);
  if (!index || *index >= displays.size()) return true;
  const Rect visible = displays[*index].visibleFrame;

  if (!(window->styleMask() & kOwnWindowResizable)) {
    if (layout == WindowLayout::maximize) return true;
    if (auto f = frameForFixedWindow(layout, current, visible)) window->setFrameOrigin(f->origin());
    return true;
  }

  const auto entry = registry_.entry(target.id);
  if (layout == WindowLayout::center) {
    const Rect sized = entry ? Rect(current.origin(), entry->original.size()) : current;
    auto f = corvane::frame(layout, sized, visible);
    if (!f || !corvane::isUsable(*f)) return true;
    window->setFrame(*f);
    registry_.remove(target.id);
    return true;
  }

  const WindowLayoutSpacing spacing(options.windowGap, options.includeScreenEdges);
  std::optional<Rect> laid;
  if (layout == WindowLayout::maximize) {
    if (!corvane::isUsable(visible)) return true;
    laid = visible;
  } else {
    laid = corvane::frame(layout, current, visible);
    if (!laid || !corvane::isUsable(*laid)) return true;
  }
  const Rect spaced = spacing.frame(*laid, visible);

  // A repeated maximize restores, but only from the maximized frame: a window in another
  // layout is maximized.
  const bool restore = action.is<MappingAction::WindowTiling>() && layout == WindowLayout::maximize && entry &&
                       WindowMaximizePolicy::shouldRestore(current, spaced, true);
  if (restore) {
    if (!corvane::isUsable(entry->original)) return true;
    window->setFrame(entry->original);
    registry_.remove(target.id);
    return true;
  }
  window->setFrame(spaced);
  registry_.registerFrames(target, entry ? entry->original : current, window->frame());
  return true;
}

}  // namespace corvane
