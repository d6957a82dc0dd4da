#include "app/pointertarget/PointerTargetEngineAdapters.h"

#include <utility>

namespace corvane {

namespace pointer_target_engine_adapters {

bool currentOrUnset(const StalenessTest& isCurrent) { return !isCurrent || isCurrent(); }

windowengine::WindowIsCurrent engineCurrency(const StalenessTest& isCurrent) {
  return [isCurrent] { return currentOrUnset(isCurrent); };
}

}  // namespace pointer_target_engine_adapters

WindowEngineTargetAdapter::WindowEngineTargetAdapter(std::unique_ptr<windowengine::WindowAccessibilityEngine> engine)
    : engine_(std::move(engine)) {}

std::vector<windowengine::WindowDisplay> WindowEngineTargetAdapter::engineDisplays(const Displays& displays) {
  std::vector<windowengine::WindowDisplay> out;
  out.reserve(displays.size());
  for (const auto& d : displays) out.push_back(windowengine::WindowDisplay{d.id, d.frame, d.visibleFrame, d.name});
  return out;
}

void WindowEngineTargetAdapter::setLayoutSpacing(const WindowLayoutSpacing& spacing) {
  engine_->setLayoutSpacing(spacing);
}

WindowLayoutSpacing WindowEngineTargetAdapter::layoutSpacing() const { return engine_->layoutSpacing(); }

bool WindowEngineTargetAdapter::isFullScreen(const TargetWindow& window) {
  const auto& test = engine_->environment().isFullScreen;
  return test && test(window.engineTarget());
}

bool WindowEngineTargetAdapter::toggleFullScreen(const TargetWindow& window) {
  const auto& toggle = engine_->environment().toggleFullScreen;
  return toggle && toggle(window.engineTarget());
}

bool WindowEngineTargetAdapter::canResize(const TargetWindow& window) {
  const auto& test = engine_->environment().canResize;
  return test && test(window.engineTarget());
}

std::optional<Rect> WindowEngineTargetAdapter::frame(const TargetWindow& window) {
  const auto& read = engine_->environment().frame;
  return read ? read(window.engineTarget()) : std::nullopt;
}

bool WindowEngineTargetAdapter::setFrame(const TargetWindow& window, const Rect& frame) {
  // While a caller's setter stands in, "the environment's own" is the one it replaced (the
  // caller's setter comes back here for windows it does not move itself).
  const auto set = replacedSetFrame_ ? replacedSetFrame_ : engine_->environment().setFrame;
  return set && set(window.engineTarget(), frame);
}

WindowActionOutcome WindowEngineTargetAdapter::withLiveTransition(double duration, const StalenessTest& isCurrent,
                                                                  const std::function<WindowActionOutcome()>& body) {
  return engine_->withLiveTransition(duration, pointer_target_engine_adapters::engineCurrency(isCurrent), body);
}

WindowActionOutcome WindowEngineTargetAdapter::withFrameSetter(const TargetWindow& window, const SetFrame& setFrame,
                                                               const std::function<WindowActionOutcome()>& body) {
  if (!setFrame) return body();
  windowengine::WindowAXEnvironment environment = engine_->environment();
  auto previous = std::exchange(replacedSetFrame_, environment.setFrame);
  // The engine names windows by their identity; the caller's setter gets back the window it
  // gave (with its own-window handle) or, for the other windows of a command, the identity.
  environment.setFrame = [setFrame, window](const windowengine::WindowTarget& target, const Rect& frame) {
    if (target.id == window.id) return setFrame(window, frame);
    return setFrame(TargetWindow{target.id, nullptr}, frame);
  };
  const auto result = engine_->withEnvironment(std::move(environment), body);
  replacedSetFrame_ = std::move(previous);
  return result;
}

WindowActionOutcome WindowEngineTargetAdapter::performPanelCommand(const WindowPanelCommand& command,
                                                                   const TargetWindow& window,
                                                                   const Displays& displays,
                                                                   const StalenessTest& isCurrent,
                                                                   const SetFrame& setFrame) {
  return withFrameSetter(window, setFrame, [&] {
    return engine_->performPanelCommand(command, window.engineTarget(), engineDisplays(displays), std::nullopt,
                                        pointer_target_engine_adapters::engineCurrency(isCurrent));
  });
}

WindowActionOutcome WindowEngineTargetAdapter::centerWindow(const TargetWindow& window, const Displays& displays,
                                                            const StalenessTest& isCurrent, const SetFrame& setFrame) {
  return withFrameSetter(window, setFrame, [&] {
    return engine_->centerWindow(window.engineTarget(), engineDisplays(displays),
                                 pointer_target_engine_adapters::engineCurrency(isCurrent));
  });
}

WindowActionOutcome WindowEngineTargetAdapter::applySnapLayout(const TrackpadSnapLayout& layout,
                                                               const TargetWindow& window, const Displays& displays,
                                                               const StalenessTest& isCurrent) {
  return engine_->applySnapLayout(layout, window.engineTarget(), engineDisplays(displays),
                                  pointer_target_engine_adapters::engineCurrency(isCurrent));
}

WindowActionOutcome WindowEngineTargetAdapter::minimizeOrClose(const TargetWindow& window,
                                                               const StalenessTest& isCurrent) {
  return engine_->minimizeOrClose(window.engineTarget(), pointer_target_engine_adapters::engineCurrency(isCurrent));
}

bool WindowEngineTargetAdapter::raiseWindow(const TargetWindow& window) {
  const auto& raise = engine_->environment().activateAndRaise;
  return raise && raise(window.engineTarget());
}

std::optional<WindowSnapRegistryPort::Entry> WindowSnapRegistryAdapter::entry(const TargetWindowID& window) const {
  const auto found = registry_->originalFrame(window);
  if (!found) return std::nullopt;
  return Entry{found->original, found->snapped};
}

void WindowSnapRegistryAdapter::remove(const TargetWindowID& window) { registry_->remove(window); }

void WindowSnapRegistryAdapter::registerFrames(const TargetWindow& window, const Rect& original, const Rect& snapped) {
  registry_->registerWindow(window.engineTarget(), std::nullopt, original, snapped);
}

std::shared_ptr<TrackpadOwnWindow> OwnWindowEngineAdapter::handle(platform::WindowID window) const {
  for (const auto& own : application_.orderedWindows()) {
    if (own && own->windowNumber() == window) return TrackpadOwnWindowController::handle(own);
  }
  return nullptr;
}

bool OwnWindowEngineAdapter::isUsable(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::isUsable(*h);
}

std::optional<Rect> OwnWindowEngineAdapter::frame(platform::WindowID window) {
  const auto h = handle(window);
  return h ? controller_.frame(*h) : std::nullopt;
}

bool OwnWindowEngineAdapter::canResize(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::isResizable(*h);
}

bool OwnWindowEngineAdapter::canMinimize(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::canMiniaturize(*h);
}

bool OwnWindowEngineAdapter::canClose(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::canClose(*h);
}

bool OwnWindowEngineAdapter::isFullScreen(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::isFullScreen(*h);
}

bool OwnWindowEngineAdapter::applyLayout(platform::WindowID window, const Rect& frame) {
  const auto h = handle(window);
  return h && controller_.applyLayout(*h, frame);
}

bool OwnWindowEngineAdapter::animateFrame(platform::WindowID window, const windowengine::WindowIsCurrent& isCurrent,
                                          const Rect& current, const Rect& destination) {
  const auto h = handle(window);
  return h && controller_.animateFrame(*h, isCurrent, current, destination);
}

bool OwnWindowEngineAdapter::miniaturize(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::miniaturize(*h);
}

bool OwnWindowEngineAdapter::close(platform::WindowID window) {
  const auto h = handle(window);
  return h && TrackpadOwnWindowController::close(*h);
}

bool OwnWindowEngineAdapter::raise(platform::WindowID window) {
  const auto h = handle(window);
  return h && controller_.makeKeyAndOrderFront(*h);
}

bool OwnWindowEngineAdapter::toggleFullScreen(platform::WindowID window) {
  const auto h = handle(window);
  return h && controller_.toggleFullScreen(*h);
}

std::vector<windowengine::WindowTarget> OwnWindowEngineAdapter::orderedWindowTargets() {
  std::vector<windowengine::WindowTarget> targets;
  for (const auto& target : controller_.orderedWindowTargets()) targets.push_back(target.engineTarget());
  return targets;
}

std::shared_ptr<OwnWindow> OwnWindowEngineAdapter::anyWindow(platform::WindowID window) const {
  for (const auto& own : application_.orderedWindows()) {
    if (own && own->windowNumber() == window) return own;
  }
  return nullptr;
}

std::optional<windowengine::WindowEngineOwnWindows::DragStyle> OwnWindowEngineAdapter::dragStyle(
    platform::WindowID window) {
  const auto own = anyWindow(window);
  if (!own) return std::nullopt;
  const uint32_t style = own->styleMask();
  return DragStyle{(style & kOwnWindowTitled) != 0, (style & kOwnWindowResizable) != 0,
                   (style & kOwnWindowFullScreen) != 0};
}

bool OwnWindowEngineAdapter::orderFrontForDrag(platform::WindowID window) {
  const auto own = anyWindow(window);
  if (!own) return false;
  own->makeKeyAndOrderFront();
  return true;
}

}  // namespace corvane
