// Rule resolution and the roads of a resolved action: live layouts, the window extension,
// Space moves and their previews, and mappings performed in the application under the pointer.

#include <cmath>

#include "app/trackpad/TrackpadActionRoles.h"
#include "app/trackpad/TrackpadInputEngine.h"
#include "app/trackpad/TrackpadOwnWindowTarget.h"
#include "app/windows/WindowActionFeedback.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

namespace trackpad_engine_dispatch {
bool isFullScreenPinch(TrackpadGesture g) {
  return g == TrackpadGesture::pinchIn || g == TrackpadGesture::continuePinchIn || g == TrackpadGesture::pinchOut;
}

TrackpadGesture plainSwipe(TrackpadGesture g) {
  switch (g) {
    case TrackpadGesture::holdSwipeLeft: return TrackpadGesture::swipeLeft;
    case TrackpadGesture::holdSwipeRight: return TrackpadGesture::swipeRight;
    case TrackpadGesture::holdSwipeUp: return TrackpadGesture::swipeUp;
    case TrackpadGesture::holdSwipeDown: return TrackpadGesture::swipeDown;
    default: return g;
  }
}

// The identifier of the full-screen mapping that stands in for a pinch rule. It must be the same
// for every resolution of the same rule, so that a repeated preview of it is recognised as the
// same action: a mapping keeps its own id, any other rule gets one derived from its trigger.
Uuid fullScreenOverrideID(const TrackpadRuntimeRule& rule) {
  if (const auto* m = rule.action.getIf<TrackpadRuntimeAction::Mapping>()) return m->value.id;
  Uuid id;
  id.bytes = {0x46, 0x55, 0x4C, 0x4C, 0x53, 0x43, 0x40, 0x00, 0x80, 0x00, 0, 0, 0, 0, 0, 0};
  id.bytes[12] = static_cast<uint8_t>(rule.trigger.gesture);
  id.bytes[13] = static_cast<uint8_t>(rule.trigger.region);
  id.bytes[14] = rule.trigger.modifiers.rawValue;
  id.bytes[15] = static_cast<uint8_t>(rule.action.value.index());
  return id;
}

bool addressesWindow(const trackpadport::TrackpadTarget& t) {
  return !t.fullscreenExitOnly && (t.region == TrackpadRegion::titlebar || t.region == TrackpadRegion::anywhere) &&
         (t.window || t.ownWindow);
}

double clampedOr0(double value, double lo, double hi) { return std::isfinite(value) ? std::clamp(value, lo, hi) : 0; }
}  // namespace trackpad_engine_dispatch


LiveWindowLayoutExecutor<TrackpadRuntimeAction>& TrackpadInputEngine::liveLayouts() {
  if (!liveLayouts_) {
    std::weak_ptr<platform::DispatchQueue> queue = worker_;
    liveLayouts_ = std::make_unique<LiveWindowLayoutExecutor<TrackpadRuntimeAction>>([queue](std::function<void()> work) {
      if (auto q = queue.lock()) q->async(std::move(work));
    });
  }
  return *liveLayouts_;
}

void TrackpadInputEngine::onMain(const std::function<void()>& work) {
  if (host_.dispatch().isMainThread()) {
    work();
  } else {
    host_.dispatch().mainQueue().sync(work);
  }
}

std::optional<TrackpadRuntimeRule> TrackpadInputEngine::resolveRule(TrackpadGesture gesture, const Session& s) const {
  using namespace trackpad_engine_dispatch;
  std::optional<TrackpadRuntimeRule> rule;
  if (s.chained && s.target) {
    const auto rules =
        resolvedTrackpadRuntimeRules(configuration_, s.target->bundleID, TrackpadRegion::titlebar, s.modifiers, true);
    rule = TrackpadRuntimeRule::matching(plainSwipe(gesture), rules);
  } else {
    rule = TrackpadRuntimeRule::matching(gesture, s.rules);
  }
  if (!rule) return std::nullopt;
  const bool fullScreen = s.target && s.target->windowWasFullScreen;
  rule = rule->availableForWindow(fullScreen, s.target && s.target->fullscreenExitOnly);
  if (!rule) return std::nullopt;
  if (fullScreen && !rule->action.isNoAction() && isFullScreenPinch(gesture) &&
      (s.target->region == TrackpadRegion::titlebar || s.target->region == TrackpadRegion::anywhere)) {
    TrackpadMapping mapping(fullScreenOverrideID(*rule), rule->trigger,
                            MappingAction::systemControl(SystemControlAction::fullscreenWindow), true);
    return TrackpadRuntimeRule{rule->trigger, TrackpadRuntimeAction::mapping(std::move(mapping))};
  }
  if (rule->action.getIf<TrackpadRuntimeAction::Snap>()) {
    auto selection = s.snapGesture.selection(s.snapAxis);
    if (!selection) return std::nullopt;
    return TrackpadRuntimeRule{rule->trigger, TrackpadRuntimeAction::snap(*selection)};
  }
  return rule;
}

bool TrackpadInputEngine::usesLiveLayout(const TrackpadRuntimeRule& rule, const Session& s) const {
  return s.options.liveWindowLayouts && rule.action.supportsLiveLayout() && s.target &&
         (s.target->region == TrackpadRegion::titlebar || s.target->region == TrackpadRegion::anywhere);
}

void TrackpadInputEngine::dispatchRule(const TrackpadRuntimeRule& rule, const Session& s) {
  if (!s.target) return;
  const bool spaceMove = trackpadSpaceMoveDirection(rule.action) != 0;
  if (spaceMove) {
    spaceMoves_.insert(s.id);
    updateClaims();
  }
  Weak weak = self_;
  const auto target = *s.target;
  worker_->async([weak, spaceMove, s, rule, target] {
    auto self = weak.lock();
    if (self && *self) (*self)->performWindowExtension(spaceMove, s, rule, target);
  });
}

// Worker queue. The window operation of a rule: its result, or none for a mapping that the
// target executor carried out.
std::optional<trackpadport::WindowActionResult> TrackpadInputEngine::performWindowOperation(
    const Session& s, const TrackpadRuntimeRule& rule, const trackpadport::TrackpadTarget& t,
    const trackpadport::IsCurrent& isCurrent, const TrackpadTargetExecutorPort::ApplicationMapping& applicationMapping) {
  using namespace trackpad_engine_dispatch;
  using trackpadport::WindowActionResult;
  if (ports_.windows) {
    const WindowLayoutSpacing spacing(s.options.windowGap, s.options.includeScreenEdges);
    onMain([&] { ports_.windows->setLayoutSpacing(spacing); });
  }
  const auto window = windowOf(t);
  const auto* moveDisplay = rule.action.getIf<TrackpadRuntimeAction::MoveDisplay>();
  const auto* arrange = rule.action.getIf<TrackpadRuntimeAction::ArrangeThree>();
  const auto* snap = rule.action.getIf<TrackpadRuntimeAction::Snap>();
  if (moveDisplay || arrange || snap) {
    if (!isCurrent() || !addressesWindow(t) || !window || !ports_.windows) return WindowActionResult::unavailable;
    if (moveDisplay) return ports_.windows->moveToNeighborDisplay(moveDisplay->value, *window, s.displays, isCurrent);
    if (arrange) return ports_.windows->arrangeThree(arrange->value, *window, s.displays, isCurrent);
    return ports_.windows->applySnapLayout(snap->value, *window, s.displays, isCurrent);
  }
  if (const int direction = trackpadSpaceMoveDirection(rule.action)) {
    if ((t.region == TrackpadRegion::anywhere || t.region == TrackpadRegion::titlebar) && ports_.targetExecutor) {
      return ports_.targetExecutor->moveSpace(t, direction, isCurrent);
    }
    return WindowActionResult::unavailable;
  }
  if (ports_.targetExecutor) {
    const auto& mapping = rule.action.getIf<TrackpadRuntimeAction::Mapping>()->value;
    ports_.targetExecutor->perform(mapping, t, s.displays, isCurrent, s.options, applicationMapping);
  }
  return std::nullopt;
}

std::optional<trackpadport::WindowTarget> TrackpadInputEngine::windowOf(const trackpadport::TrackpadTarget& t) const {
  if (t.window) return t.window;
  if (!t.ownWindow) return std::nullopt;
  return trackpadOwnWindowTarget(host_, *t.ownWindow);
}

std::optional<Rect> TrackpadInputEngine::readWindowFrame(const trackpadport::TrackpadTarget& t) {
  const auto window = windowOf(t);
  if (!window || !ports_.windows) return std::nullopt;
  std::function<std::optional<Rect>(const trackpadport::WindowTarget&)> frameOf;
  onMain([&] { frameOf = ports_.windows->environment().frame; });
  return frameOf ? frameOf(*window) : std::nullopt;
}

trackpadport::IsCurrent TrackpadInputEngine::currencyCheck(int64_t epoch) const {
  auto epochs = epochs_;
  Weak weak = self_;
  return [weak, epochs, epoch] {
    auto self = weak.lock();
    if (!self || !*self) return false;  // a released engine is never current
    std::scoped_lock guard(epochs->epochLock);
    return epochs->epoch == epoch;
  };
}

// Worker queue.
void TrackpadInputEngine::performWindowExtension(bool spaceMove, const Session& s, const TrackpadRuntimeRule& rule,
                                                 const trackpadport::TrackpadTarget& t) {
  using trackpadport::WindowActionResult;
  Weak weak = self_;
  auto& main = host_.dispatch().mainQueue();
  auto endSpaceMove = [&] {
    if (!spaceMove) return;
    main.async([weak, id = s.id] {
      auto self = weak.lock();
      if (!self || !*self) return;
      (*self)->spaceMoves_.erase(id);
      (*self)->updateClaims();
    });
  };
  if (!isSessionCurrent(s)) {
    endSpaceMove();
    return;
  }
  auto applicationMapping = [weak, &main, s, t](const MouseMapping& m, int32_t pid) {
    main.async([weak, m, pid, s, t] {
      auto self = weak.lock();
      if (self && *self) (*self)->performApplicationMapping(m, pid, s, t);
    });
  };
  const auto result = performWindowOperation(s, rule, t, currencyCheck(s.epoch), applicationMapping);
  if (!result) {
    endSpaceMove();
    return;
  }
  if (*result == WindowActionResult::applied && rule.action.getIf<TrackpadRuntimeAction::MoveDisplay>() &&
      s.options.followCursor) {
    if (auto frame = readWindowFrame(t)) {
      double mainMaxY = 0;
      onMain([&] { mainMaxY = host_.displays().mainDisplayMaxY(); });
      const Point point = followPoint(t, *frame, mainMaxY);
      main.async([weak, point, s] {
        auto self = weak.lock();
        if (self && *self && (*self)->isSessionCurrent(s)) (*self)->warpPointer(point);
      });
    }
  }
  logger().info("Window extension result: " + std::string(caseName(*result)));
  main.async([weak, s, result = *result, rule] {
    auto self = weak.lock();
    if (self && *self) (*self)->showWindowExtensionResult(s, result, rule);
  });
  endSpaceMove();
}

// --- Chained display moves ---

void TrackpadInputEngine::beginChainedDisplayMove(const TrackpadRuntimeRule& rule, const Session& s) {
  if (!s.target || !session_) return;
  session_->transferPending = true;
  Weak weak = self_;
  const auto target = *s.target;
  worker_->async([weak, s, rule, target] {
    auto self = weak.lock();
    if (self && *self) (*self)->runChainedDisplayMove(s, rule, target);
  });
}

// Worker queue.
void TrackpadInputEngine::runChainedDisplayMove(const Session& s, const TrackpadRuntimeRule& rule,
                                                const trackpadport::TrackpadTarget& t) {
  if (!isSessionCurrent(s)) return;
  const auto result = performWindowOperation(s, rule, t, currencyCheck(s.epoch), nullptr);
  std::optional<Rect> frame;
  if (result == trackpadport::WindowActionResult::applied) frame = readWindowFrame(t);
  Weak weak = self_;
  host_.dispatch().mainQueue().async([weak, s, frame, result, rule, t] {
    auto self = weak.lock();
    if (self && *self) (*self)->finishChainedDisplayMove(s, frame, result, rule, t);
  });
}

void TrackpadInputEngine::rearmRecognizer(const Session& s) {
  recognizer_.reset();
  recognizer_.sensitivity = s.options.sensitivity;
  (void)recognizer_.receive(s.latestFrame);
}

void TrackpadInputEngine::finishChainedDisplayMove(const Session& s, std::optional<Rect> frame,
                                                   std::optional<trackpadport::WindowActionResult> result,
                                                   const TrackpadRuntimeRule& rule,
                                                   const trackpadport::TrackpadTarget& t) {
  if (!isSessionCurrent(s) || !session_ || session_->id != s.id) return;
  session_->transferPending = false;
  session_->candidate.reset();
  rearmRecognizer(*session_);
  if (frame) {
    retargetAfterDisplayMove(t, *frame);
    return;
  }
  showWindowExtensionResult(s, result.value_or(trackpadport::WindowActionResult::unavailable), rule);
  if (session_ && session_->ended) completeSession();
}

// --- Dock window switching ---

void TrackpadInputEngine::beginDockWindowSwitch(const TrackpadRuntimeRule& rule, const Session& s, int direction) {
  if (!s.target || !rule.action.getIf<TrackpadRuntimeAction::Mapping>() || !session_) return;
  session_->transferPending = true;
  session_->dockSwitchPending = true;
  if (ports_.feedback) ports_.feedback->hide();
  Weak weak = self_;
  const auto target = *s.target;
  worker_->async([weak, s, target, direction, rule] {
    auto self = weak.lock();
    if (self && *self) (*self)->runDockWindowSwitch(s, target, direction, rule);
  });
}

// Worker queue.
void TrackpadInputEngine::runDockWindowSwitch(const Session& s, const trackpadport::TrackpadTarget& target,
                                              int direction, const TrackpadRuntimeRule& rule) {
  if (!isSessionCurrent(s) || !ports_.targetExecutor) return;
  const auto isCurrent = currencyCheck(s.epoch);
  DockSwitchOutcome outcome;
  outcome.window = ports_.targetExecutor->nextDockWindow(target, direction, isCurrent);
  if (outcome.window) {
    outcome.result = ports_.targetExecutor->switchDockWindows(*outcome.window, target, isCurrent);
    if (outcome.result == trackpadport::WindowActionResult::applied && ports_.windows) {
      trackpadport::WindowEnvironment environment;
      onMain([&] { environment = ports_.windows->environment(); });
      if (environment.frame) outcome.frame = environment.frame(*outcome.window);
      if (environment.canResize) outcome.resizable = environment.canResize(*outcome.window);
    }
  }
  Weak weak = self_;
  host_.dispatch().mainQueue().async([weak, s, rule, target, outcome] {
    auto self = weak.lock();
    if (self && *self) (*self)->finishDockWindowSwitch(s, rule, target, outcome);
  });
}

void TrackpadInputEngine::finishDockWindowSwitch(const Session& s, const TrackpadRuntimeRule& rule,
                                                 const trackpadport::TrackpadTarget& old,
                                                 const DockSwitchOutcome& outcome) {
  if (!isSessionCurrent(s) || !session_ || session_->id != s.id) return;
  session_->transferPending = false;
  session_->dockSwitchPending = false;
  session_->dockSwitchHandled = rule.action;
  const bool applied = outcome.result == trackpadport::WindowActionResult::applied;
  if (ports_.feedback) {
    ports_.feedback->showDockSwitch(rule.action.getIf<TrackpadRuntimeAction::Mapping>()->value.action, old, s.options,
                                    applied);
  }
  if (applied) {
    if (s.options.hapticFeedback) performHaptic();
    if (outcome.window && outcome.frame) {
      const double mainMaxY = host_.displays().mainDisplayMaxY();
      const Rect& f = *outcome.frame;
      const Rect flipped(f.minX(), mainMaxY - f.maxY(), f.absWidth(), f.absHeight());
      trackpadport::TrackpadTarget t;
      t.region = TrackpadRegion::titlebar;
      t.pid = old.pid;
      t.launchDate = old.launchDate;
      t.bundleID = old.bundleID;
      t.applicationURL = old.applicationURL;
      if (outcome.window->nativeWindowNumber && outcome.window->pid == host_.workspace().currentApplication().processIdentifier) {
        t.ownWindow = outcome.window->nativeWindowNumber;
      } else {
        t.window = outcome.window;
        t.window->nativeWindowNumber.reset();
      }
      t.point = {flipped.midX(), flipped.minY() + 16};
      t.windowFrame = flipped;
      t.windowCanResize = outcome.resizable;
      auto& S = *session_;
      S.target = t;
      S.chained = true;
      S.candidate.reset();
      S.rules = resolvedTrackpadRuntimeRules(configuration_, old.bundleID, TrackpadRegion::titlebar, S.modifiers, true);
      bool corners = false;
      bool anySnap = false;
      for (const auto& r : S.rules) {
        if (!r.action.isNoAction()) S.reservedGestures.insert(r.trigger.gesture);
        if (isTrackpadCornerSwipe(r.trigger.gesture) && r.action.liveWindowCommand()) corners = true;
        if (r.action.getIf<TrackpadRuntimeAction::Snap>()) anySnap = true;
      }
      recognizer_.reset();
      recognizer_.sensitivity = S.options.sensitivity;
      recognizer_.continuousWindowCorners = corners && !anySnap;
      if (!S.ended) (void)recognizer_.receive(S.latestFrame);
    }
  }
  if (session_ && session_->ended) {
    recognizer_.reset();
    completeSession();
  }
}

void TrackpadInputEngine::retargetAfterDisplayMove(const trackpadport::TrackpadTarget& t, const Rect& f) {
  Session S = *session_;
  const double mainMaxY = host_.displays().mainDisplayMaxY();
  const Point p = followPoint(t, f, mainMaxY);
  auto target = t;
  target.windowFrame = Rect(f.minX(), mainMaxY - f.maxY(), f.absWidth(), f.absHeight());
  target.point = p;
  S.target = target;
  const ModifierSet consumed = corvane::modifiers(S.options.moveBetweenDisplays);
  S.consumedModifiers.insert(consumed);
  S.modifiers.remove(consumed);
  S.rules = resolvedTrackpadRuntimeRules(configuration_, target.bundleID, target.region, S.modifiers, true);
  for (const auto& rule : S.rules) {
    if (!rule.action.isNoAction()) S.reservedGestures.insert(rule.trigger.gesture);
  }
  S.snapGesture = TrackpadSnapGesture();
  S.snapGesture.sensitivity = S.options.sensitivity;
  S.snapGesture.receive(S.latestFrame);
  std::vector<Rect> frames;
  for (const auto& d : S.displays) frames.push_back(d.frame);
  if (auto index = screenIndex(f, frames)) {
    const Rect& visible = S.displays[*index].visibleFrame;
    S.snapAxis = visible.absHeight() > visible.absWidth() ? TrackpadSnapLayout::Axis::vertical
                                                           : TrackpadSnapLayout::Axis::horizontal;
  }
  S.deadline = now() + S.options.cancelTimeout;
  session_ = S;
  rearmRecognizer(S);
  lastPreview_.reset();
  if (ports_.feedback) ports_.feedback->hide();
  if (S.options.followCursor) warpPointer(p);
  if (session_->ended) completeSession();
}

Point TrackpadInputEngine::followPoint(const trackpadport::TrackpadTarget& t, const Rect& f, double mainMaxY) {
  double fraction = 0.5;
  double offsetY = 12;
  if (t.windowFrame) {
    const Rect& w = *t.windowFrame;
    fraction = std::clamp((t.point.x - w.minX()) / w.absWidth(), 0.1, 0.9);
    offsetY = std::clamp(t.point.y - w.minY(), 8.0, 24.0);
  }
  return {f.minX() + f.absWidth() * fraction, mainMaxY - f.maxY() + offsetY};
}

void TrackpadInputEngine::showWindowExtensionResult(const Session& s, trackpadport::WindowActionResult result,
                                                    const TrackpadRuntimeRule& rule) {
  if (!isSessionCurrent(s) || !ports_.resultFeedback) return;
  // The window engine's result panel decides the text, so both roads say the same.
  const auto text = windowengine::WindowActionFeedbackController::message(
      result, rule.action);
  if (text) ports_.resultFeedback->show(*text, result);
}

void TrackpadInputEngine::submitLiveLayout(const TrackpadRuntimeRule& rule, const Session& s) {
  if (!s.target) return;
  Weak weak = self_;
  const auto target = *s.target;
  liveLayouts().submit(rule.action, [weak, rule, target, s](const trackpadport::IsCurrent& isCurrent) {
    auto self = weak.lock();
    if (self && *self) (*self)->performLiveLayout(isCurrent, rule, target, s);
  });
}

// Worker queue.
void TrackpadInputEngine::performLiveLayout(const trackpadport::IsCurrent& executorCurrent, const TrackpadRuntimeRule& rule,
                                            const trackpadport::TrackpadTarget& t, const Session& s) {
  using namespace trackpad_engine_dispatch;
  const auto sessionCurrent = currencyCheck(s.epoch);
  trackpadport::IsCurrent isCurrent = [executorCurrent, sessionCurrent] {
    return executorCurrent() && sessionCurrent();
  };
  if (!isCurrent() || t.fullscreenExitOnly ||
      (t.region != TrackpadRegion::titlebar && t.region != TrackpadRegion::anywhere) || !ports_.windows ||
      !ports_.targetExecutor) {
    return;
  }
  const auto window = windowOf(t);
  if (!window) return;
  double duration = s.options.layoutTransitionDuration;
  if (const auto* m = rule.action.getIf<TrackpadRuntimeAction::Mapping>(); m && m->value.windowTransitionDuration) {
    duration = clampedOr0(*m->value.windowTransitionDuration, 0, 0.3);
  }
  // The spacing and the exchanged environment are written on the main queue, where the window
  // engine's other readers run; the worker only waits for the hop.
  auto* windows = ports_.windows;
  auto* executor = ports_.targetExecutor;
  trackpadport::WindowEnvironment previous;
  onMain([&] {
    windows->setLayoutSpacing(WindowLayoutSpacing(s.options.windowGap, s.options.includeScreenEdges));
    previous = windows->environment();
    auto live = previous;
    const bool canResize = previous.canResize && previous.canResize(*window);
    if (!canResize) {
      live.setFrame = [executor](const trackpadport::WindowTarget& w, const Rect& frame) {
        return executor->moveFixedWindow(w, frame);
      };
    }
    windows->setEnvironment(live);
  });
  windows->withLiveTransition(duration, isCurrent,
                              [&] { executor->performLive(rule.action, *window, s.displays, isCurrent); });
  onMain([&] { windows->setEnvironment(previous); });
}

// Worker queue.
void TrackpadInputEngine::checkSpaceMovePreview(const Session& s, const trackpadport::TrackpadTarget& target,
                                                int direction, const TrackpadRuntimeRule& rule) {
  if (!isSessionCurrent(s) || !ports_.targetExecutor) return;
  const bool available = ports_.targetExecutor->canMoveSpace(target, direction);
  Weak weak = self_;
  host_.dispatch().mainQueue().async([weak, s, rule, available, target] {
    auto self = weak.lock();
    if (self && *self) (*self)->applySpaceMovePreview(s, rule, available, target);
  });
}

void TrackpadInputEngine::applySpaceMovePreview(const Session& s, const TrackpadRuntimeRule& rule, bool available,
                                                const trackpadport::TrackpadTarget& target) {
  if (!session_ || session_->id != s.id || lastPreview_ != rule.action) return;
  if (!ports_.feedback) return;
  if (available) {
    ports_.feedback->showRuntimeAction(rule.action, target, session_->displays, session_->options, true);
    if (session_->options.hapticFeedback) performHaptic();
  } else {
    ports_.feedback->hide();
  }
}

void TrackpadInputEngine::performApplicationMapping(const MouseMapping& mapping, int32_t pid, const Session& s,
                                                    const trackpadport::TrackpadTarget& target) {
  performMappingWhenFrontmost(mapping, pid, target.launchDate, s.epoch, 0);
}

void TrackpadInputEngine::performMappingWhenFrontmost(const MouseMapping& mapping, int32_t pid,
                                                      std::optional<Date> launchDate, int64_t epoch, int attempt) {
  if (!isEpochCurrent(epoch)) return;
  std::optional<platform::RunningApplication> app;
  for (const auto& candidate : host_.workspace().runningApplications()) {
    if (candidate.processIdentifier == pid) app = candidate;
  }
  if (!app || app->isTerminated) return;
  if (app->launchDate != launchDate) return;
  const auto frontmost = host_.workspace().frontmostApplication();
  if (frontmost && frontmost->processIdentifier == pid) {
    if (ports_.actions) ports_.actions->perform(mapping);
    return;
  }
  if (attempt > 4) return;
  if (attempt == 0) host_.workspace().activateApplication(pid, 0);
  Weak weak = self_;
  host_.dispatch().mainQueue().asyncAfter(0.04, [weak, mapping, pid, launchDate, epoch, attempt] {
    auto self = weak.lock();
    if (self && *self) (*self)->performMappingWhenFrontmost(mapping, pid, launchDate, epoch, attempt + 1);
  });
}

}  // namespace corvane
