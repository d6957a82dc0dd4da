#include "app/trackpad/TrackpadInputEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/config/TrackpadMapping.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "core/input/CursorMotionEngine.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "core/trackpad/TrackpadRuntimeRule.h"

namespace corvane {

using platform::EventField;
using platform::EventType;

namespace trackpad_input_engine {
// Left mouse down and up, right mouse down, left mouse dragged, key down and up, flags changed,
// scroll wheel, other mouse down and the system gesture types 28 to 31.
constexpr platform::EventMask kMainTapMask = 0xF2401C4E;
constexpr int64_t kEscapeKeyCode = 53;
constexpr int64_t kGestureSubtypeField = 110;

bool isProgramEvent(const platform::Event& event) {
  return event.integerField(EventField::eventSourceUserData) == CursorEventSource::syntheticMarker;
}
}  // namespace trackpad_input_engine

TrackpadInputEngine::TrackpadInputEngine(platform::Host& host, Ports ports)
    : host_(host), ports_(ports), self_(std::make_shared<TrackpadInputEngine*>(this)) {
  worker_ = host.dispatch().makeSerialQueue(reverseDNSPrefix(host.applicationIdentifier()) + ".trackpad-ax");
  now = [&host] { return host.clock().uptime(); };
  warpPointer = [&host](Point p) { host.eventSystem().warpCursor(p); };
  performHaptic = [&host] {
    host.haptics().perform(platform::HapticPattern::alignment, platform::HapticPerformanceTime::now);
  };
  gestureModifiers = [&host] {
    return ModifierSet::fromEventFlags(
        host.eventSystem().flagsState(platform::EventSourceStateID::combinedSessionState));
  };
  radialActivationModifiers = gestureModifiers;
  radialActivationPoint = [&host] { return host.displays().toBottomLeft(host.eventSystem().cursorPosition()); };
  systemThreeFingerDragEnabled = [&host] {
    for (auto suite : kTrackpadPreferenceSuites) {
      auto defaults = host.defaults().suite(std::string(suite));
      if (defaults && defaults->boolean("TrackpadThreeFingerDrag") == true) return true;
    }
    return false;
  };
  isMacroCaptureActive = [] { return false; };
  radialMouseEventSourcePID = [](const platform::Event& event) {
    return event.integerField(EventField::eventSourceUnixProcessID);
  };
}

TrackpadInputEngine::~TrackpadInputEngine() {
  *self_ = nullptr;
  if (ports_.contacts) ports_.contacts->stop();
  if (tap_) {
    host_.eventSystem().tapEnable(*tap_, false);
    host_.eventSystem().tapInvalidate(*tap_);
  }
  if (titlebarHoverTap_) host_.eventSystem().tapInvalidate(*titlebarHoverTap_);
  stopRadialPointerMonitor();
  if (titlebarCheck_) titlebarCheck_->cancel();
  if (timeout_) timeout_->cancel();
  if (restart_) restart_->cancel();
  if (claimsGestures_) host_.multitouch().setClaimsGestures(false);
}

int64_t TrackpadInputEngine::readEpoch() const {
  std::scoped_lock guard(epochs_->epochLock);
  return epochs_->epoch;
}

int64_t TrackpadInputEngine::readContactEpoch() const {
  std::scoped_lock guard(epochs_->epochLock);
  return epochs_->contactEpoch;
}

bool TrackpadInputEngine::isEpochCurrent(int64_t epoch) const { return readEpoch() == epoch; }

platform::Logger TrackpadInputEngine::logger() const {
  return platform::Logger(host_.log(), reverseDNSPrefix(host_.applicationIdentifier()), "trackpad-actions");
}

ModifierSet TrackpadInputEngine::modifiers(platform::EventFlags flags) { return ModifierSet::fromEventFlags(flags); }

std::string TrackpadInputEngine::tapIdentity(const trackpadport::TrackpadTarget& target) {
  auto elementHash = [](const platform::AXUIElementRef& e) -> uint64_t { return e ? e->element() : 0; };
  const uint64_t windowHash = target.window ? elementHash(target.window->element) : 0;
  return std::to_string(target.pid) + ":" + std::to_string(target.ownWindow.value_or(0)) + ":" +
         std::to_string(windowHash) + ":" + std::to_string(elementHash(target.tab)) + ":" +
         std::string(rawValue(target.region));
}

// --- Lifecycle ---

void TrackpadInputEngine::update(const CorvaneConfiguration& configuration) {
  if (configuration == configuration_) return;
  configuration_ = configuration;
  cancelInteraction(false, true, "update(configuration:)");
  radialActivationContacts_ = contactCount(resolvedTrackpadOptions(configuration_, std::nullopt).layoutActivation);
  radialActivation_ = TrackpadRadialActivation(radialActivationContacts_ == 4 ? 4 : 3);
  startMonitoring();
}

void TrackpadInputEngine::startMonitoring() {
  const bool wanted = desired && hasActiveTrackpadFeatures(configuration_) && (!isActive || isActive());
  if (!wanted) {
    tearDown();
    removeObservers();
    if (onUnavailable) onUnavailable(false);
    return;
  }
  if (monitoring_) {
    refreshTitlebarHoverTap();
    updateHoldNewContacts();
    return;
  }
  installObservers();
  Weak weak = self_;
  auto tap = host_.eventSystem().tapCreate(
      platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert, platform::EventTapOptions::defaultTap,
      trackpad_input_engine::kMainTapMask,
      [weak](platform::EventTapProxy, EventType type, platform::Event& event) -> platform::TapResult {
        auto self = weak.lock();
        if (!self || !*self) return platform::TapResult::pass();
        auto answer = (*self)->intercept(type, event);
        (*self)->updateClaims();
        if (!answer) return platform::TapResult::swallow();
        if (*answer == event) return platform::TapResult::pass();
        return platform::TapResult::replace(std::move(*answer));
      });
  if (!tap) {
    if (onUnavailable) onUnavailable(true);
    return;
  }
  if (tap_) host_.eventSystem().tapInvalidate(*tap_);
  tap_ = tap;
  host_.eventSystem().tapEnable(*tap_, true);

  // Frames arrive on the framework's thread: copy, stamp with the contact epoch, hop to main.
  auto epochs = epochs_;
  auto& main = host_.dispatch().mainQueue();
  const bool started = ports_.contacts && ports_.contacts->start([weak, epochs, &main](const TrackpadBridgeFrame& frame) {
    int64_t stamp = 0;
    {
      std::scoped_lock guard(epochs->epochLock);
      stamp = epochs->contactEpoch;
    }
    main.async([weak, stamp, frame] {
      auto self = weak.lock();
      if (self && *self) (*self)->deliverFrame(stamp, frame);
    });
  });
  setMonitoring(started);
  if (monitoring_) {
    refreshTitlebarHoverTap();
    claimsGestures_ = true;
    host_.multitouch().setClaimsGestures(true);
    updateHoldNewContacts();
  } else {
    tearDown();
  }
  if (onUnavailable) onUnavailable(!monitoring_);
}

void TrackpadInputEngine::setMonitoring(bool monitoring) {
  if (std::exchange(monitoring_, monitoring) != monitoring && onMonitoringChange) onMonitoringChange(monitoring);
}

void TrackpadInputEngine::deliverFrame(int64_t stamp, const TrackpadBridgeFrame& frame) {
  if (stamp != readContactEpoch() || !monitoring_) return;
  receive(frame.frame, frame.samples);
}

void TrackpadInputEngine::installObservers() {
  if (!observers_.empty()) return;
  Weak weak = self_;
  auto invalidate = [weak](bool cancelRadial) {
    auto self = weak.lock();
    if (self && *self) (*self)->invalidateTitlebarContext(cancelRadial);
  };
  observers_.push_back(host_.workspace().addObserver(platform::WorkspaceNotification::didWake,
                                                     [weak](const platform::WorkspaceEvent&) {
                                                       auto self = weak.lock();
                                                       if (self && *self) (*self)->scheduleRestart();
                                                     }));
  observers_.push_back(host_.workspace().addObserver(platform::WorkspaceNotification::didActivateApplication,
                                                     [invalidate](const platform::WorkspaceEvent&) { invalidate(true); }));
  observers_.push_back(host_.displays().addScreenParametersObserver([invalidate] { invalidate(true); }));
  observers_.push_back(host_.workspace().addObserver(platform::WorkspaceNotification::activeSpaceDidChange,
                                                     [invalidate](const platform::WorkspaceEvent&) { invalidate(false); }));
  // A trackpad attached or removed restarts monitoring, so that it follows the device now there.
  observers_.push_back(host_.multitouch().observeDevices([weak](bool hadDevice) {
    auto self = weak.lock();
    if (hadDevice && self && *self) (*self)->deviceChanged();
  }));
}

// Another application, new screens or another Space: a pending provisional title bar no longer
// holds, nor (but for a Space change) a running radial selection.
void TrackpadInputEngine::invalidateTitlebarContext(bool cancelRadial) {
  if (session_ && session_->pendingTitlebar) {
    cancelInteraction(false, true, "invalidateTitlebarContext(cancelRadial:)");
    refreshTitlebarHoverTap();
    return;
  }
  if (cancelRadial && radialGesture_.isActive()) {
    cancelInteraction(false, true, "invalidateTitlebarContext(cancelRadial:)");
  } else {
    resetTitlebarHover();
  }
  refreshTitlebarHoverTap();
}

void TrackpadInputEngine::deviceChanged() { scheduleRestart(); }

void TrackpadInputEngine::scheduleRestart() {
  if (!desired) return;
  if (restart_) restart_->cancel();
  Weak weak = self_;
  restart_ = std::make_shared<platform::WorkItem>([weak] {
    auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->tearDown();
    (*self)->startMonitoring();
  });
  host_.dispatch().mainQueue().asyncAfter(kRestartDelay, restart_);
}

void TrackpadInputEngine::tearDown() {
  {
    std::scoped_lock guard(epochs_->epochLock);
    epochs_->contactEpoch += 1;
  }
  cancelInteraction(false, true, "tearDown()");
  if (ports_.contacts) ports_.contacts->stop();
  setMonitoring(false);
  if (std::exchange(holdsNewContacts_, false)) host_.multitouch().holdNewContacts(false);
  if (std::exchange(claimsGestures_, false)) host_.multitouch().setClaimsGestures(false);
  stopTitlebarHoverTap();
  radialSystemDrag_.reset();
  if (ports_.nativeGestures) ports_.nativeGestures->reset();
  contactsDown_ = false;
  waitForLift_ = false;
  restingContacts_.reset();
  radialContactsDown_ = false;
  waitForRadialLift_ = false;
  contactDevice_.reset();
  // An Escape whose key down was swallowed may never be released to this tap (it went away):
  // a later, unrelated Escape release must not be swallowed for it.
  consumesEscapeUp_ = false;
  if (ports_.actions) ports_.actions->stopHeldOutput();
  if (tap_) {
    host_.eventSystem().tapEnable(*tap_, false);
    host_.eventSystem().tapInvalidate(*tap_);
    tap_.reset();
  }
}

void TrackpadInputEngine::removeObservers() {
  if (restart_) restart_->cancel();
  restart_.reset();
  observers_.clear();
}

// --- Cancellation ---

void TrackpadInputEngine::cancelInteraction(bool deferred, bool resetRadial, const char* function,
                                            int callerLine) {
  // A trace entry for a radial interaction that ends here.
  if (const auto traceID = radialCaptureBookkeeping();
      traceID && (radialHadContacts_ || radialGesture_.isActive() || radialPreparing_)) {
    if (const auto slot = radialTraceSlot(TrackpadRadialTraceDetail::Phase::invalidated)) {
      ports_.diagnostics->recordRadialTrace(radialTraceDetail(*slot, callerLine), *traceID);
    }
  }
  if (radialGesture_.isActive() || (ports_.radialPanel && ports_.radialPanel->hasSession())) {
    logger().info("Window wheel cancelled: " + std::string(function) + ":" + std::to_string(callerLine));
  }
  spaceMoves_.clear();
  resetTitlebarHover();
  const bool hadContacts = contactsDown_;
  int64_t epoch = 0;
  {
    std::scoped_lock guard(epochs_->epochLock);
    epoch = ++epochs_->epoch;
  }
  session_.reset();
  pendingTapCapture_.reset();
  if (timeout_) timeout_->cancel();
  timeout_.reset();
  liveLayouts().cancel();
  if (ports_.dragRestore) ports_.dragRestore->end();
  recognizer_.reset();
  lastTapIdentity_.reset();
  lastPreview_.reset();
  if (resetRadial) {
    resetRadialActivation();
    waitForRadialLift_ = radialContactsDown_;
  }
  radialPreparing_ = false;
  radialGesture_ = TrackpadRadialGesture(radialGesture_.requiredContacts() == 4 ? 4 : 3);
  radialModifiers_.reset();
  radialContactCount_ = 0;
  radialCapturesSystemDrag_ = false;
  radialSystemDrag_.reset();
  if (ports_.contacts) ports_.contacts->setThreeFingerMotionDevice(0);
  stopRadialPointerMonitor();
  if (ports_.radialPanel) ports_.radialPanel->cancelSession(deferred);
  nativeTailUntil_ = 0;
  if (deferred) {
    Weak weak = self_;
    host_.dispatch().mainQueue().async([weak, epoch] {
      auto self = weak.lock();
      if (!self || !*self) return;
      auto& engine = **self;
      if (engine.readEpoch() == epoch && !engine.session_ && engine.ports_.feedback) engine.ports_.feedback->hide();
    });
  } else if (ports_.feedback) {
    ports_.feedback->hide();
  }
  nativeTailGestures_.clear();
  waitForLift_ = hadContacts;
  updateClaims();
}

void TrackpadInputEngine::updateClaims() {
  const bool keys = !spaceMoves_.empty() || radialGesture_.isActive() ||
                    (session_ && (session_->target || session_->pendingBadgeAction));
  if (!keys) {
    keyClaim_.cancel();
  } else if (!keyClaim_.isActive()) {
    keyClaim_ = host_.eventSystem().claimKeys();
  }
  // Once per touch: the gesture is claimed when the radial panel opens or the session's
  // gesture is one its target's rules act on.
  if (!contactsDown_) {
    contactsClaimed_ = false;
    if (contactsHeld_ && liftedBeforeItsTarget()) return;
    holdContacts(false);
    return;
  }
  if (contactsClaimed_) return;
  if (!contactDevice_) {
    holdContacts(false);
    return;
  }
  const bool actedOn = radialGesture_.isActive() || (session_ && session_->target && session_->candidate &&
                                                     session_->reservedGestures.contains(*session_->candidate));
  if (!actedOn) {
    holdContacts(gestureUndecided());
    return;
  }
  contactsClaimed_ = true;
  contactsHeld_.reset();  // the claim ends the hold: what it kept never reaches the desktop
  host_.multitouch().claimContacts(static_cast<uint64_t>(*contactDevice_));
}

bool TrackpadInputEngine::gestureUndecided() {
  if (!session_ || session_->ended || session_->transferPending) return false;
  if (session_->target) return !session_->candidate || session_->reservedGestures.contains(*session_->candidate);
  if (!sessionMayAct_ || sessionMayAct_->first != session_->id)
    sessionMayAct_ = std::pair{session_->id, rulesMayAct(session_->modifiers)};
  return sessionMayAct_->second;
}

bool TrackpadInputEngine::liftedBeforeItsTarget() {
  if (!session_ || !session_->ended || session_->target || session_->transferPending) return false;
  if (!sessionMayAct_ || sessionMayAct_->first != session_->id)
    sessionMayAct_ = std::pair{session_->id, rulesMayAct(session_->modifiers)};
  return sessionMayAct_->second;
}

void TrackpadInputEngine::claimLiftedContacts() {
  if (!contactsHeld_ || contactsDown_ || !session_ || !session_->target || !session_->candidate ||
      !session_->reservedGestures.contains(*session_->candidate))
    return;
  host_.multitouch().claimContacts(static_cast<uint64_t>(*contactsHeld_));
  contactsHeld_.reset();
}

bool TrackpadInputEngine::rulesMayAct(ModifierSet modifiers) const {
  // Any application's rules, in any region: the target is not known yet.
  std::vector<std::optional<std::string>> bundles{std::nullopt};
  for (const auto& profile : configuration_.profiles)
    if (profile.applicationBundleID) bundles.push_back(profile.applicationBundleID);
  for (const auto& bundle : bundles) {
    for (const auto& [region, name] : EnumTraits<TrackpadRegion>::table) {
      const auto rules = resolvedTrackpadRuntimeRules(configuration_, bundle, region, modifiers, true);
      if (std::any_of(rules.begin(), rules.end(),
                      [](const TrackpadRuntimeRule& rule) { return !rule.action.isNoAction(); }))
        return true;
    }
  }
  return false;
}

void TrackpadInputEngine::updateHoldNewContacts() {
  bool mayAct = false;
  uint8_t all = 0;
  for (const auto& member : ModifierSet::kMembers) all = static_cast<uint8_t>(all | member.bit);
  // Every set of modifiers: which ones the user holds is known only once the touch is seen.
  for (unsigned raw = 0; raw <= all && !mayAct; ++raw)
    if ((raw & ~unsigned{all}) == 0) mayAct = rulesMayAct(ModifierSet(static_cast<uint8_t>(raw)));
  if (std::exchange(holdsNewContacts_, mayAct) != mayAct) host_.multitouch().holdNewContacts(mayAct);
}

void TrackpadInputEngine::holdContacts(bool held) {
  if (!held && !contactsHeld_ && contactDevice_ && holdsNewContacts_ &&
      contactCount_ >= platform::MultitouchService::kScrollingContacts) {
    // The host held this touch from its first frame that a desktop would scroll with.
    host_.multitouch().holdContacts(static_cast<uint64_t>(*contactDevice_), false);
    return;
  }
  if (held == contactsHeld_.has_value()) return;
  if (held) {
    contactsHeld_ = *contactDevice_;
    host_.multitouch().holdContacts(static_cast<uint64_t>(*contactsHeld_), true);
  } else {
    host_.multitouch().holdContacts(static_cast<uint64_t>(*contactsHeld_), false);
    contactsHeld_.reset();
  }
}

// --- Contact frames ---

void TrackpadInputEngine::receive(const TrackpadContactFrame& frame, const std::optional<TrackpadContactSamples>& samples) {
  receiveFrame(frame, samples);
  updateClaims();
}

void TrackpadInputEngine::receiveFrame(const TrackpadContactFrame& frame,
                                       const std::optional<TrackpadContactSamples>& samples) {
  const double t = now();
  if (contactDevice_ && *contactDevice_ != frame.device) {
    if (t - contactDeviceSeenAt_ < kContactDeviceClaimLapse) {
      // Not followed: what the host held of it on its own goes to the desktop.
      if (holdsNewContacts_ && frame.count >= platform::MultitouchService::kScrollingContacts)
        host_.multitouch().holdContacts(static_cast<uint64_t>(frame.device), false);
      return;
    }
    // The followed trackpad went silent without a removal notice: its claim lapses, and what
    // its contacts held (a gesture, a wait for their lift) goes with it.
    contactDevice_.reset();
    cancelInteraction(false, true, "receive(_:contacts:)");
    waitForLift_ = false;
    restingContacts_.reset();
  }
  if (!contactDevice_ && frame.count > 0) contactDevice_ = frame.device;
  if (contactDevice_ && *contactDevice_ == frame.device) contactDeviceSeenAt_ = t;
  contactsDown_ = frame.count > 0;
  contactCount_ = frame.count;
  if (isMacroCaptureActive() || (isActive && !isActive())) {
    // A macro recording takes the input, another user's session is in front: nothing here acts.
    cancelInteraction(false, true, "receive(_:contacts:)");
    if (frame.count == 0) contactDevice_.reset();
    return;
  }

  const auto filtered = restingContacts_.receive(frame, samples, radialGesture_.isActive());
  radialContactsDown_ = filtered.frame.count > 0;
  if (radialFrame(frame, filtered, samples)) {
    if (frame.count == 0) contactDevice_.reset();
    return;
  }
  gestureSessionPath(frame);
}

void TrackpadInputEngine::dropSessionAndFeedback() {
  session_.reset();
  if (timeout_) timeout_->cancel();
  timeout_.reset();
  lastPreview_.reset();
  recognizer_.reset();
  if (ports_.feedback) ports_.feedback->hide();
}

void TrackpadInputEngine::gestureSessionPath(const TrackpadContactFrame& frame) {
  const bool noContacts = frame.count == 0;
  if (waitForLift_) {
    if (!noContacts) return;
    waitForLift_ = false;
    contactDevice_.reset();
    return;
  }
  if (session_ && session_->dockSwitchPending && session_->ended && frame.count == 2) dropSessionAndFeedback();

  if (session_ && frame.count == 2) {
    session_->latestFrame = frame;
    const auto& a = session_->activityFrame;
    const double moved = std::hypot(frame.x - a.x, frame.y - a.y);
    const double spanChange = std::fabs(std::log(std::max(frame.span, 0.001) / std::max(a.span, 0.001)));
    if (moved > 0.002 || spanChange > 0.015) {
      session_->activityFrame = frame;
      session_->deadline = now() + session_->options.cancelTimeout;
    }
  }
  bool changed = false;
  if (session_ && !session_->modifiers.isEmpty() && !session_->transferPending) {
    const auto before = session_->snapGesture.selection(session_->snapAxis);
    session_->snapGesture.receive(frame);
    const auto after = session_->snapGesture.selection(session_->snapAxis);
    changed = before != after;
  }
  if (session_ && session_->transferPending) {
    if (frame.count != 2) {
      session_->ended = true;
      if (noContacts) contactDevice_.reset();
    }
    return;
  }
  for (const auto& update : recognizer_.receive(frame)) {
    using Kind = TrackpadGestureRecognizer::Update::Kind;
    switch (update.kind) {
      case Kind::preview:
        if (session_) session_->candidate = update.gesture;
        changed = true;
        break;
      case Kind::ended:
        if (session_) {
          session_->candidate = update.gesture;
          session_->ended = true;
          if (session_->target) {
            completeSession();
          } else if (session_->pendingBadgeAction && ports_.feedback) {
            ports_.feedback->hide();
          }
        }
        break;
      case Kind::began:
        startSession(frame);
        break;
      case Kind::cancelled:
        cancelInteraction(false, true, "receive(_:contacts:)");
        break;
    }
  }
  if (changed && session_ && !session_->ended) updateSession();
  if (noContacts) contactDevice_.reset();
}

// --- Event tap ---

std::optional<platform::Event> TrackpadInputEngine::intercept(EventType type, const platform::Event& event) {
  using namespace trackpad_input_engine;
  if (platform::isTapDisabled(type)) {
    radialSystemDrag_.reset();
    if (ports_.nativeGestures) ports_.nativeGestures->reset();
    cancelInteraction(true, true, "intercept(_:_:)");
    if (tap_) host_.eventSystem().tapEnable(*tap_, true);
    return event;
  }
  switch (type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::leftMouseDragged:
    case EventType::otherMouseDown:
      if (session_ && session_->pendingTitlebar) {
        cancelInteraction(true, true, "intercept(_:_:)");
      } else {
        resetTitlebarHover();
      }
      break;
    case EventType::keyDown:
      resetTitlebarHover();
      break;
    case EventType::scrollWheel:
      if (!contactsDown_ && !session_ && event.integerField(EventField::scrollWheelEventIsContinuous) == 0) {
        resetTitlebarHover();
      }
      break;
    default:
      break;
  }
  if (isProgramEvent(event)) return event;
  if (auto answer = interceptRadial(type, event)) return *answer;

  const bool isEscape = event.integerField(EventField::keyboardEventKeycode) == kEscapeKeyCode;
  const bool isMouseDown =
      type == EventType::leftMouseDown || type == EventType::rightMouseDown || type == EventType::otherMouseDown;
  if (!spaceMoves_.empty() && type != EventType::keyUp) {
    if (isMouseDown) {
      cancelInteraction(true, true, "intercept(_:_:)");
    } else if (type == EventType::keyDown && isEscape) {
      cancelInteraction(true, true, "intercept(_:_:)");
      consumesEscapeUp_ = true;
      return std::nullopt;
    }
  }
  if (type == EventType::keyUp && isEscape && consumesEscapeUp_) {
    consumesEscapeUp_ = false;
    return std::nullopt;
  }

  if (radialGesture_.isActive()) {
    if (isMouseDown) {
      cancelInteraction(true, true, "intercept(_:_:)");
      return event;
    }
    if (type == EventType::keyDown && isEscape) {
      cancelInteraction(true, true, "intercept(_:_:)");
      consumesEscapeUp_ = true;
      return std::nullopt;
    }
    if (type == EventType::flagsChanged && (!radialModifiers_ || modifiers(event.flags()) != *radialModifiers_)) {
      cancelInteraction(true, true, "intercept(_:_:)");
      return event;
    }
    if (radialActivationContacts_ != 3) {
      const int64_t subtype = event.integerField(static_cast<EventField>(kGestureSubtypeField));
      if (type == EventType::scrollWheel && event.integerField(EventField::scrollWheelEventIsContinuous) != 0) {
        return std::nullopt;
      }
      if (type == EventType::gesture && (subtype == 8 || subtype == 16 || subtype == 22)) return std::nullopt;
    }
  }
  bool continuous = false;
  switch (type) {
    case EventType::leftMouseDragged:
      if (ports_.dragRestore) ports_.dragRestore->updatePointer(event.location(), currencyCheck(readEpoch()));
      return event;
    case EventType::leftMouseUp:
      if (ports_.dragRestore) ports_.dragRestore->end();
      return event;
    case EventType::leftMouseDown:
      if (session_) cancelInteraction(true, true, "intercept(_:_:)");
      if (ports_.dragRestore) ports_.dragRestore->begin(configuration_, event.location(), currencyCheck(readEpoch()));
      return event;
    case EventType::flagsChanged:
      if (session_ && modifiers(event.flags()).subtracting(session_->consumedModifiers) != session_->modifiers) {
        cancelInteraction(true, true, "intercept(_:_:)");
      }
      return event;
    case EventType::keyDown:
      if (!isEscape) return event;
      if (session_ && (session_->target || session_->pendingBadgeAction)) {
        cancelInteraction(true, true, "intercept(_:_:)");
        consumesEscapeUp_ = true;
        return std::nullopt;
      }
      // An Escape that passes was pressed anew: any earlier one has been released.
      consumesEscapeUp_ = false;
      return event;
    case EventType::scrollWheel:
      continuous = event.integerField(EventField::scrollWheelEventIsContinuous) != 0;
      break;
    default:
      break;
  }
  const auto subtype = event.integerField(static_cast<EventField>(kGestureSubtypeField));
  if (session_ && session_->target &&
      TrackpadNativeEventPolicy::reserves(platform::rawValue(type), continuous, session_->reservedGestures, subtype)) {
    return std::nullopt;
  }
  if (nativeTailUntil_ > now() &&
      TrackpadNativeEventPolicy::reserves(platform::rawValue(type), continuous, nativeTailGestures_, subtype)) {
    return std::nullopt;
  }
  return event;
}

}  // namespace corvane
