// Gesture sessions: start, update, completion, time-out, and the capture of the target.

#include <algorithm>

#include "app/trackpad/TrackpadActionRoles.h"
#include "app/trackpad/TrackpadInputEngine.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

namespace trackpad_engine_sessions {
bool doesSomething(const TrackpadRuntimeRule& rule) { return !rule.action.isNoAction(); }
}  // namespace trackpad_engine_sessions

void TrackpadInputEngine::startSession(const TrackpadContactFrame& frame) {
  liveLayouts().cancel();
  recognizer_.continuousWindowCorners = false;
  if (ports_.resultFeedback) ports_.resultFeedback->hide();
  if (ports_.feedback) ports_.feedback->hide();
  if (timeout_) timeout_->cancel();
  lastPreview_.reset();
  const int64_t epoch = readEpoch();
  const ModifierSet held = gestureModifiers();
  const auto frontmost = host_.workspace().frontmostApplication();
  Point pointer;
  if (auto event = host_.eventSystem().createEvent(nullptr)) pointer = event->location();
  const bool acceptsAnywhere = permitsWindowWideTrackpadCapture(configuration_, held);
  auto displays = ports_.windows ? ports_.windows->displaySnapshot() : std::vector<trackpadport::WindowDisplay>{};

  if (session_ && session_->ended && !session_->candidate && !session_->target) {
    pendingTapCapture_ = std::move(session_);
  } else {
    pendingTapCapture_.reset();
  }
  const std::optional<std::string> bundleID = frontmost ? frontmost->bundleIdentifier : std::nullopt;
  const auto options = resolvedTrackpadOptions(configuration_, bundleID);
  recognizer_.sensitivity = options.sensitivity;

  Session s;
  s.id = Uuid::random();
  s.epoch = epoch;
  s.modifiers = held;
  s.options = options;
  s.latestFrame = frame;
  s.activityFrame = frame;
  s.deadline = now() + options.cancelTimeout;
  s.displays = std::move(displays);
  s.snapGesture.sensitivity = options.sensitivity;
  if (!held.isEmpty()) s.snapGesture.receive(frame);
  const Uuid id = s.id;
  session_ = std::move(s);
  scheduleTimeout(id, options.cancelTimeout);

  std::optional<int32_t> pid;
  if (frontmost) pid = frontmost->processIdentifier;

  if (ports_.capture) {
    if (auto own = ports_.capture->ownWindowTarget(pointer, acceptsAnywhere)) {
      markFullScreen(*own, true);
      applyCapturedTarget(*own, id, epoch);
      return;
    }
    if (ports_.capture->isOwnWindowFrontmost(pointer)) {
      session_.reset();
      lastTapIdentity_.reset();
      return;
    }
  }
  Weak weak = self_;
  worker_->async([weak, epoch, id, pid, acceptsAnywhere, pointer] {
    auto self = weak.lock();
    if (self && *self) (*self)->captureTarget(epoch, id, pid, acceptsAnywhere, pointer);
  });
}

// Worker queue.
void TrackpadInputEngine::captureTarget(int64_t epoch, const Uuid& id, std::optional<int32_t> pid, bool acceptsAnywhere,
                                        Point point) {
  if (!isEpochCurrent(epoch) || !ports_.capture) return;
  const auto isCurrent = currencyCheck(epoch);
  Weak weak = self_;
  auto& main = host_.dispatch().mainQueue();
  auto onCandidate = [weak, epoch, id, &main](const trackpadport::TrackpadTarget& target) {
    main.async([weak, epoch, id, target] {
      auto self = weak.lock();
      if (self && *self) (*self)->acceptTitlebarCandidate(epoch, id, target);
    });
  };
  auto result = ports_.capture->capture(point, pid, acceptsAnywhere, isCurrent, !acceptsAnywhere, false, onCandidate);
  if (result) markFullScreen(*result, false);
  main.async([weak, result, id, epoch] {
    auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->applyCapturedTarget(result, id, epoch);
    (*self)->updateClaims();
  });
}

void TrackpadInputEngine::markFullScreen(trackpadport::TrackpadTarget& target, bool onMainThread) {
  target.windowWasFullScreen = false;
  if (!ports_.windows) return;
  const auto window = windowOf(target);
  if (!window) return;
  // The environment is only ever read and written on the main queue; the worker copies the
  // closure there and calls it on its own thread.
  std::function<bool(const trackpadport::WindowTarget&)> isFullScreen;
  if (onMainThread) {
    isFullScreen = ports_.windows->environment().isFullScreen;
  } else {
    onMain([&] { isFullScreen = ports_.windows->environment().isFullScreen; });
  }
  target.windowWasFullScreen = isFullScreen && isFullScreen(*window);
}

void TrackpadInputEngine::acceptTitlebarCandidate(int64_t epoch, const Uuid& id, const trackpadport::TrackpadTarget& target) {
  if (!isEpochCurrent(epoch) || !session_ || session_->id != id || session_->ended || session_->target) return;
  session_->pendingTitlebar = target;
  updateSession();
}

void TrackpadInputEngine::applyCapturedTarget(std::optional<trackpadport::TrackpadTarget> target, const Uuid& id,
                                              int64_t epoch) {
  using namespace trackpad_engine_sessions;
  if (!isEpochCurrent(epoch)) return;
  if (pendingTapCapture_ && pendingTapCapture_->id == id) {
    const ModifierSet held = pendingTapCapture_->modifiers;
    pendingTapCapture_.reset();
    lastTapIdentity_.reset();
    if (target) {
      const auto rules = resolvedTrackpadRuntimeRules(configuration_, target->bundleID, target->region, held, true);
      if (std::any_of(rules.begin(), rules.end(), doesSomething)) {
        lastTapIdentity_ = tapIdentity(ports_.capture ? ports_.capture->attachOwnDockWindow(*target) : *target);
      }
    }
    return;
  }
  if (!session_ || session_->id != id) return;
  const bool hadBadge = session_->pendingBadgeAction.has_value();
  session_->pendingTitlebar.reset();
  session_->pendingBadgeAction.reset();
  if (hadBadge && (!target || target->region != TrackpadRegion::titlebar) && ports_.feedback) ports_.feedback->hide();
  if (!target) {
    session_.reset();
    return;
  }
  auto t = ports_.capture ? ports_.capture->attachOwnDockWindow(*target) : *target;
  if (t.region == TrackpadRegion::anywhere || t.region == TrackpadRegion::titlebar) {
    t.feedbackFollowsPointer = permitsWindowWideTrackpadCapture(configuration_, session_->modifiers);
  }
  const auto all = resolvedTrackpadRuntimeRules(configuration_, target->bundleID, target->region, session_->modifiers, true);
  std::vector<TrackpadRuntimeRule> available;
  for (const auto& rule : all) {
    if (auto narrowed = rule.availableForWindow(t.windowWasFullScreen, t.fullscreenExitOnly)) available.push_back(*narrowed);
  }
  if (std::none_of(available.begin(), available.end(), doesSomething)) {
    if (hadBadge && ports_.feedback) ports_.feedback->hide();
    session_.reset();
    return;
  }
  auto& s = *session_;
  s.options = resolvedTrackpadOptions(configuration_, target->bundleID);
  recognizer_.sensitivity = s.options.sensitivity;
  s.snapGesture.sensitivity = s.options.sensitivity;
  s.deadline = now() + s.options.cancelTimeout;
  scheduleTimeout(s.id, s.options.cancelTimeout);
  s.target = t;
  s.rules = all;
  s.reservedGestures.clear();
  for (const auto& rule : available) {
    if (doesSomething(rule)) s.reservedGestures.insert(rule.trigger.gesture);
  }
  // Continuous window corners: a diagonal swipe that lays out windows follows the contacts.
  bool corners = false;
  if (t.region == TrackpadRegion::anywhere || t.region == TrackpadRegion::titlebar) {
    auto corner = std::find_if(all.begin(), all.end(), [](const TrackpadRuntimeRule& r) {
      return isTrackpadCornerSwipe(r.trigger.gesture) && r.action.liveWindowCommand().has_value();
    });
    const bool anySnap = std::any_of(all.begin(), all.end(), [](const TrackpadRuntimeRule& r) {
      return r.action.getIf<TrackpadRuntimeAction::Snap>() != nullptr;
    });
    if (corner != all.end() && !anySnap) {
      corners = true;
      if (auto candidate = recognizer_.continuousCornerCandidate()) s.candidate = candidate;
    }
  }
  recognizer_.continuousWindowCorners = corners;
  const bool hasSnapRule = std::any_of(all.begin(), all.end(), [](const TrackpadRuntimeRule& r) {
    return r.action.getIf<TrackpadRuntimeAction::Snap>() != nullptr;
  });
  if (hasSnapRule && t.windowFrame) {
    const double mainMaxY = host_.displays().mainDisplayMaxY();
    const Rect bottomLeft(t.windowFrame->minX(), mainMaxY - t.windowFrame->maxY(), t.windowFrame->absWidth(),
                          t.windowFrame->absHeight());
    std::vector<Rect> frames;
    for (const auto& d : s.displays) frames.push_back(d.frame);
    if (auto index = sourceScreenIndex(bottomLeft, frames)) {
      const Rect& visible = s.displays[*index].visibleFrame;
      s.snapAxis = visible.absWidth() < visible.absHeight() ? TrackpadSnapLayout::Axis::vertical
                                                            : TrackpadSnapLayout::Axis::horizontal;
    }
  }
  if (s.ended) {
    claimLiftedContacts();
    completeSession();
  } else {
    updateSession();
  }
}

void TrackpadInputEngine::updatePendingTitlebarBadge(const Session& s) {
  if (!s.pendingTitlebar) return;
  std::optional<TrackpadRuntimeAction> badge;
  if (s.candidate) {
    const auto rules =
        resolvedTrackpadRuntimeRules(configuration_, s.pendingTitlebar->bundleID, TrackpadRegion::titlebar, s.modifiers, true);
    if (auto rule = TrackpadRuntimeRule::matching(*s.candidate, rules); rule && rule->action.liveWindowCommand()) {
      badge = rule->action;
    }
  }
  if (badge == s.pendingBadgeAction) return;
  if (ports_.feedback) {
    if (badge) {
      ports_.feedback->showPending(*badge, *s.pendingTitlebar, s.options);
    } else {
      ports_.feedback->hide();
    }
  }
  if (session_) session_->pendingBadgeAction = badge;
}

void TrackpadInputEngine::updateSession() {
  using namespace trackpad_engine_sessions;
  if (!session_) return;
  const Session s = *session_;
  if (s.transferPending) return;
  if (!s.target) {
    updatePendingTitlebarBadge(s);
    return;
  }
  if (!s.candidate) return;
  const auto rule = resolveRule(*s.candidate, s);
  if (!rule) {
    liveLayouts().cancel();
    lastPreview_.reset();
    if (ports_.feedback) ports_.feedback->hide();
    return;
  }
  if (lastPreview_ == rule->action) return;
  lastPreview_ = rule->action;
  if (const int direction =
          trackpadActionDirection(rule->action, SystemControlAction::moveWindowLeftSpace, SystemControlAction::moveWindowRightSpace)) {
    liveLayouts().cancel();
    Weak weak = self_;
    const auto target = *s.target;
    worker_->async([weak, s, target, direction, rule = *rule] {
      auto self = weak.lock();
      if (self && *self) (*self)->checkSpaceMovePreview(s, target, direction, rule);
    });
    return;
  }
  if (s.target->region == TrackpadRegion::dock) {
    if (const int direction = trackpadActionDirection(rule->action, SystemControlAction::previousApplicationWindow,
                                          SystemControlAction::nextApplicationWindow)) {
      beginDockWindowSwitch(*rule, s, direction);
      return;
    }
  }
  if (usesLiveLayout(*rule, s)) {
    if (ports_.feedback) ports_.feedback->showRuntimeAction(rule->action, *s.target, s.displays, s.options, false);
    submitLiveLayout(*rule, s);
  } else {
    liveLayouts().cancel();
    if (ports_.feedback) ports_.feedback->showRuntimeAction(rule->action, *s.target, s.displays, s.options, true);
  }
  if (s.options.hapticFeedback) performHaptic();
  if (rule->action.getIf<TrackpadRuntimeAction::MoveDisplay>() && s.options.chainAfterDisplayMove) {
    beginChainedDisplayMove(*rule, s);
  }
  if (s.candidate == TrackpadGesture::hold && rule->action.isActivateApplication() && !s.chained) {
    dispatchRule(*rule, s);
    if (session_) session_->chained = true;
  }
}

void TrackpadInputEngine::completeSession() {
  using namespace trackpad_engine_sessions;
  if (!session_ || !session_->target) return;
  const Session s = *session_;
  const auto& target = *s.target;
  if (s.transferPending) {
    session_->ended = true;
    return;
  }
  if (!s.candidate) {
    lastTapIdentity_ = tapIdentity(target);
    finishSession(false, target, s);
    return;
  }
  if (*s.candidate == TrackpadGesture::doubleTap && lastTapIdentity_ != tapIdentity(target)) {
    lastTapIdentity_.reset();
    finishSession(false, target, s);
    return;
  }
  lastTapIdentity_.reset();
  if (*s.candidate == TrackpadGesture::hold && s.chained) {
    finishSession(false, target, s);
    return;
  }
  const auto rule = resolveRule(*s.candidate, s);
  if (!rule) {
    liveLayouts().cancel();
    finishSession(false, target, s);
    return;
  }
  nativeTailGestures_ = {*s.candidate};
  nativeTailUntil_ = now() + kNativeTail;
  if (s.dockSwitchHandled && *s.dockSwitchHandled == rule->action) {
    finishSession(false, target, s);
    return;
  }
  bool showCompletion = false;
  if (*s.candidate == TrackpadGesture::doubleTap) {
    if (const auto* m = rule->action.getIf<TrackpadRuntimeAction::Mapping>()) {
      showCompletion = isTrackpadCenterAction(m->value.action);
    }
  }
  if (usesLiveLayout(*rule, s)) {
    submitLiveLayout(*rule, s);
  } else {
    liveLayouts().cancel();
    dispatchRule(*rule, s);
  }
  finishSession(showCompletion, target, s);
}

void TrackpadInputEngine::finishSession(bool showCompletion, const trackpadport::TrackpadTarget& target,
                                        const Session& s) {
  session_.reset();
  if (timeout_) timeout_->cancel();
  timeout_.reset();
  lastPreview_.reset();
  if (!ports_.feedback) return;
  if (showCompletion) {
    ports_.feedback->showCenterCompletion(target, s.options);
  } else {
    ports_.feedback->hide();
  }
}

void TrackpadInputEngine::scheduleTimeout(const Uuid& id, double delay) {
  if (timeout_) timeout_->cancel();
  Weak weak = self_;
  timeout_ = std::make_shared<platform::WorkItem>([weak, id] {
    auto self = weak.lock();
    if (self && *self) (*self)->sessionTimedOut(id);
  });
  host_.dispatch().mainQueue().asyncAfter(delay, timeout_);
}

void TrackpadInputEngine::sessionTimedOut(const Uuid& id) {
  if (!session_ || session_->id != id) return;
  const double remaining = session_->deadline - now();
  if (remaining > 0.01) {
    scheduleTimeout(id, remaining);
    return;
  }
  cancelInteraction(false, true, "scheduleTimeout(id:after:)");
}

}  // namespace corvane
