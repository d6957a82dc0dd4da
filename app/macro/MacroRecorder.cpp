#include "app/macro/MacroRecorder.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "platform/Host.h"

namespace corvane {

namespace macro_recorder {



ModifierSet recordedModifiers(platform::EventFlags flags) {
  return ActionSequenceInputNormalizer::macroModifiers(ModifierSet::fromEventFlags(flags));
}

bool isMouseButtonType(platform::EventType type) {
  switch (type) {
    case platform::EventType::leftMouseDown:
    case platform::EventType::leftMouseUp:
    case platform::EventType::rightMouseDown:
    case platform::EventType::rightMouseUp:
    case platform::EventType::otherMouseDown:
    case platform::EventType::otherMouseUp: return true;
    default: return false;
  }
}

bool isMouseDownType(platform::EventType type) {
  return type == platform::EventType::leftMouseDown || type == platform::EventType::rightMouseDown || type == platform::EventType::otherMouseDown;
}

struct NamedKey {
  uint16_t keyCode;
  const char* localizationKey;
};

constexpr std::array<NamedKey, 14> kLocalizedKeys{{
    {36, "key.return"},   {48, "key.tab"},   {49, "key.space"},  {51, "key.delete"},       {53, "key.escape"},
    {57, "key.capsLock"}, {63, "key.fn"},    {71, "key.clear"},  {76, "key.enter"},        {115, "key.home"},
    {116, "key.pageUp"},  {117, "key.forwardDelete"}, {119, "key.end"}, {121, "key.pageDown"},
}};

constexpr std::array<uint16_t, 12> kFunctionKeyCodes{122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};

}  // namespace macro_recorder

MacroRecorder::MacroRecorder(platform::Clock& clock, platform::DispatchQueue& mainQueue, platform::EventSystem& events,
                             MacroRecordingEnvironment& environment)
    : clock_(clock),
      mainQueue_(mainQueue),
      events_(events),
      environment_(environment),
      self_(std::make_shared<MacroRecorder*>(this)) {}

MacroRecorder::MacroRecorder(platform::Host& host, MacroRecordingEnvironment& environment)
    : MacroRecorder(host.clock(), host.dispatch().mainQueue(), host.eventSystem(), environment) {}

MacroRecorder::~MacroRecorder() {
  stop(MacroRecordingStopReason::manuallyStopped, false);
  self_.reset();
}

bool MacroRecorder::isRecordingWindowKey(uint64_t windowNumber) const {
  return environment_.isApplicationActive() && environment_.keyWindowNumber() == windowNumber;
}

void MacroRecorder::start(uint64_t windowNumber, std::map<int64_t, std::string> mouseButtonNameKeys,
                          StepsRecorded stepsRecorded, Stopped stopped) {
  stop(MacroRecordingStopReason::manuallyStopped, false);
  {
    std::scoped_lock guard(lock);
    Session fresh;
    fresh.id = Uuid::random();
    fresh.mouseButtonNameKeys = std::move(mouseButtonNameKeys);
    session = std::move(fresh);
    capturing_.store(session->isCaptureActive, std::memory_order_release);
    recordingWindow = windowNumber;
    onStepsRecorded = std::move(stepsRecorded);
    onStopped = std::move(stopped);
  }
  installLocalMonitor(installKeyboardTap());
  std::weak_ptr<MacroRecorder*> weak = self_;
  Subscription observer = environment_.observeFocusLoss(windowNumber, [weak] {
    if (auto self = weak.lock()) (*self)->stop(MacroRecordingStopReason::windowLostFocus, true);
  });
  {
    std::scoped_lock guard(lock);
    lifecycleObserver = std::move(observer);
  }
  scheduleInactivityTimeout();
}

bool MacroRecorder::installKeyboardTap() {
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive || keyboardTap) return false;
  }
  if (!environment_.offersKeyboardTap()) return false;
  std::weak_ptr<MacroRecorder*> weak = self_;
  auto tap = events_.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                               platform::EventTapOptions::listenOnly, keyboardTapMask,
                               [weak](platform::EventTapProxy, platform::EventType type, platform::Event& event) {
                                 if (auto self = weak.lock()) (*self)->handleKeyboardTapEvent(type, event);
                                 return platform::TapResult::pass();
                               });
  if (!tap) return false;
  {
    std::scoped_lock guard(lock);
    keyboardTap = tap;
  }
  events_.tapEnable(*tap, true);
  return true;
}

void MacroRecorder::installLocalMonitor(bool keyboardTapInstalled) {
  std::weak_ptr<MacroRecorder*> weak = self_;
  auto monitor = events_.addLocalMonitor(keyboardTapInstalled ? mouseMonitorMask : mouseAndKeyMonitorMask,
                                         [weak](const platform::LocalEvent& event) -> std::optional<platform::LocalEvent> {
                                           if (auto self = weak.lock()) return (*self)->handleLocalEvent(event);
                                           return event;
                                         });
  std::scoped_lock guard(lock);
  localMonitor = std::move(monitor);
}

std::optional<platform::LocalEvent> MacroRecorder::handleLocalEvent(const platform::LocalEvent& event) {
  if (!shouldCaptureLocalEvent(event)) {
    stop(MacroRecordingStopReason::windowLostFocus, true);
    return event;
  }
  if (isExcludedControlEvent(event)) return event;
  recordLocalEvent(event);
  // Every captured event is swallowed, so clicks on the editor do not operate its controls.
  return std::nullopt;
}

bool MacroRecorder::shouldCaptureLocalEvent(const platform::LocalEvent& event) const {
  std::optional<uint64_t> window;
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive) return false;
    window = recordingWindow;
  }
  return window && isRecordingWindowKey(*window) && event.windowNumber == window;
}

bool MacroRecorder::isExcludedControlEvent(const platform::LocalEvent& event) const {
  if (!macro_recorder::isMouseButtonType(event.event.type())) return false;
  std::scoped_lock guard(lock);
  if (!recordingControlExclusion_ || event.windowNumber != recordingControlExclusion_->windowNumber) return false;
  return recordingControlExclusion_->bounds.contains(event.locationInWindow);
}

void MacroRecorder::recordLocalEvent(const platform::LocalEvent& local) {
  const platform::Event& event = local.event;
  const platform::EventType type = event.type();
  const ModifierSet modifiers = macro_recorder::recordedModifiers(event.flags());
  if (macro_recorder::isMouseButtonType(type)) {
    const int64_t number = event.integerField(platform::EventField::mouseEventButtonNumber);
    if (number < 0 || number >= 32) return;
    const int64_t button = number + 1;
    appendRecordedStep(ActionSequenceStep::mouseButtonEvent(ActionSequenceMouseButtonEvent::make(
        button, macro_recorder::isMouseDownType(type), modifiers, mouseButtonNameKey(button))));
    return;
  }
  const auto keyCode = static_cast<uint16_t>(event.integerField(platform::EventField::keyboardEventKeycode));
  if (type == platform::EventType::keyDown || type == platform::EventType::keyUp) {
    if (type == platform::EventType::keyDown && local.isARepeat) return;
    if (!ActionSequenceInputNormalizer::shouldRecordKeyTransition(keyCode, modifiers)) return;
    appendRecordedStep(ActionSequenceStep::keyEvent(
        ActionSequenceKeyEvent::make(keyCode, type == platform::EventType::keyDown, modifiers, keyDisplayText(local))));
  } else if (type == platform::EventType::flagsChanged) {
    const auto isDown = modifierTransition(keyCode, modifiers);
    if (!isDown) return;
    appendRecordedStep(
        ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(keyCode, *isDown, modifiers, keyDisplayText(local))));
  }
}

void MacroRecorder::handleKeyboardTapEvent(platform::EventType type, const platform::Event& event) {
  if (platform::isTapDisabled(type)) {
    std::shared_ptr<platform::EventTap> tap;
    {
      std::scoped_lock guard(lock);
      if (!session || !session->isCaptureActive) return;
      tap = keyboardTap;
    }
    if (tap) events_.tapEnable(*tap, true);
    return;
  }
  std::optional<uint64_t> window;
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive) return;
    window = recordingWindow;
  }
  if (!window || !isRecordingWindowKey(*window)) return;
  if (type != platform::EventType::keyDown && type != platform::EventType::keyUp && type != platform::EventType::flagsChanged) return;

  const auto keyCode = static_cast<uint16_t>(event.integerField(platform::EventField::keyboardEventKeycode));
  const ModifierSet modifiers = macro_recorder::recordedModifiers(event.flags());
  const auto application = events_.applicationEvent(event);
  const std::string display = application ? keyDisplayText(*application) : keyDisplayText(keyCode);
  const bool isAutorepeat = event.integerField(platform::EventField::keyboardEventAutorepeat) != 0;
  if (type == platform::EventType::flagsChanged) {
    const auto isDown = modifierTransition(keyCode, modifiers);
    if (!isDown) return;
    appendRecordedStep(ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(keyCode, *isDown, modifiers, display)));
    return;
  }
  if ((type == platform::EventType::keyDown && isAutorepeat) ||
      !ActionSequenceInputNormalizer::shouldRecordKeyTransition(keyCode, modifiers))
    return;
  appendRecordedStep(
      ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(keyCode, type == platform::EventType::keyDown, modifiers, display)));
}

void MacroRecorder::appendRecordedStep(ActionSequenceStep step) {
  const double now = clock_.uptime();
  int count = 0;
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive) return;
    if (session->lastEventTime) {
      if (auto wait = ActionSequenceRecordingPolicy::recordedWaitSeconds(*session->lastEventTime, now)) {
        session->steps.push_back(ActionSequenceStep::wait(*wait));
        session->pendingPresentationSteps.push_back(ActionSequenceStep::wait(*wait));
      }
    }
    session->steps.push_back(step);
    session->pendingPresentationSteps.push_back(std::move(step));
    count = ++session->inputEventCount;
    session->lastEventTime = now;
  }
  if (count < ActionSequenceRecordingPolicy::maximumInputEvents) {
    schedulePresentation();
    scheduleInactivityTimeout();
  } else {
    stop(MacroRecordingStopReason::inputLimitReached, true);
  }
}

std::optional<bool> MacroRecorder::modifierTransition(uint16_t keyCode, ModifierSet modifiers) {
  std::scoped_lock guard(lock);
  if (!session) return std::nullopt;
  auto isDown =
      ActionSequenceInputNormalizer::modifierTransitionIsDown(keyCode, modifiers, session->pressedModifierKeyCodes);
  if (isDown) {
    if (*isDown) {
      session->pressedModifierKeyCodes.insert(keyCode);
    } else {
      session->pressedModifierKeyCodes.erase(keyCode);
    }
  }
  return isDown;
}

std::optional<std::string> MacroRecorder::mouseButtonNameKey(int64_t button) const {
  {
    std::scoped_lock guard(lock);
    if (session) {
      auto found = session->mouseButtonNameKeys.find(button);
      if (found != session->mouseButtonNameKeys.end()) return found->second;
    }
  }
  return MouseButtonSemantic::standardNameKey(button);
}

bool MacroRecorder::recordHIDMouseButton(int64_t button, bool isDown, const std::optional<std::string>& specialNameKey) {
  std::optional<uint64_t> window;
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive) return false;
    window = recordingWindow;
  }
  if (!window || !isRecordingWindowKey(*window)) return false;
  if (button < ActionSequenceMouseButtonEvent::minButton || button > ActionSequenceMouseButtonEvent::maxButton) {
    return true;
  }
  const ModifierSet modifiers =
      macro_recorder::recordedModifiers(events_.flagsState(platform::EventSourceStateID::combinedSessionState));
  auto nameKey = specialNameKey ? specialNameKey : mouseButtonNameKey(button);
  appendRecordedStep(ActionSequenceStep::mouseButtonEvent(
      ActionSequenceMouseButtonEvent::make(button, isDown, modifiers, std::move(nameKey))));
  return true;
}

void MacroRecorder::schedulePresentation() {
  std::shared_ptr<platform::WorkItem> item;
  {
    std::scoped_lock guard(lock);
    if (!session || presentationWorkItem) return;
    // The batch belongs to this recording: a later one takes nothing through this item.
    const Uuid id = session->id;
    item = std::make_shared<platform::WorkItem>([weak = std::weak_ptr<MacroRecorder*>(self_), this, id] {
      if (!weak.lock()) return;
      std::vector<ActionSequenceStep> batch;
      StepsRecorded callback;
      {
        std::scoped_lock guard(lock);
        if (!session || session->id != id || !session->isCaptureActive) return;
        batch = std::exchange(session->pendingPresentationSteps, {});
        presentationWorkItem.reset();
        callback = onStepsRecorded;
      }
      if (!batch.empty() && callback) callback(batch);
    });
    presentationWorkItem = item;
  }
  mainQueue_.asyncAfter(presentationDelay, item);
}

void MacroRecorder::scheduleInactivityTimeout() {
  std::shared_ptr<platform::WorkItem> previous;
  std::shared_ptr<platform::WorkItem> item;
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive) return;
    const Uuid id = session->id;
    item = std::make_shared<platform::WorkItem>([weak = std::weak_ptr<MacroRecorder*>(self_), this, id] {
      if (!weak.lock()) return;
      {
        std::scoped_lock guard(lock);
        if (!session || session->id != id || !session->isCaptureActive) return;
      }
      stop(MacroRecordingStopReason::inactivityTimeout, true);
    });
    previous = std::exchange(inactivityWorkItem, item);
  }
  if (previous) previous->cancel();
  mainQueue_.asyncAfter(ActionSequenceRecordingPolicy::inactivityTimeout, item);
}

void MacroRecorder::removeCaptureSources(std::unique_ptr<platform::LocalEventMonitor> monitor,
                                         std::shared_ptr<platform::EventTap> tap) {
  if (monitor) monitor->remove();
  if (tap) {
    events_.tapEnable(*tap, false);
    events_.tapInvalidate(*tap);
  }
}

void MacroRecorder::pauseCapture() {
  std::vector<ActionSequenceStep> pending;
  std::unique_ptr<platform::LocalEventMonitor> monitor;
  std::shared_ptr<platform::EventTap> tap;
  std::shared_ptr<platform::WorkItem> inactivity;
  std::shared_ptr<platform::WorkItem> presentation;
  StepsRecorded callback;
  {
    std::scoped_lock guard(lock);
    if (!session || !session->isCaptureActive) return;
    session->isCaptureActive = false;
    capturing_.store(false, std::memory_order_release);
    session->lastEventTime.reset();
    session->pressedModifierKeyCodes.clear();
    pending = std::exchange(session->pendingPresentationSteps, {});
    monitor = std::move(localMonitor);
    tap = std::move(keyboardTap);
    inactivity = std::move(inactivityWorkItem);
    presentation = std::move(presentationWorkItem);
    callback = onStepsRecorded;
  }
  if (inactivity) inactivity->cancel();
  if (presentation) presentation->cancel();
  removeCaptureSources(std::move(monitor), std::move(tap));
  if (!pending.empty() && callback) callback(pending);
}

bool MacroRecorder::resumeCapture() {
  std::optional<uint64_t> window;
  {
    std::scoped_lock guard(lock);
    if (!session || session->isCaptureActive || !recordingWindow) return false;
    window = recordingWindow;
  }
  if (!isRecordingWindowKey(*window)) return false;
  {
    std::scoped_lock guard(lock);
    if (!session || session->isCaptureActive) return false;
    session->isCaptureActive = true;
    capturing_.store(true, std::memory_order_release);
    session->lastEventTime.reset();
    session->pressedModifierKeyCodes.clear();
  }
  installLocalMonitor(installKeyboardTap());
  scheduleInactivityTimeout();
  return true;
}

std::vector<ActionSequenceStep> MacroRecorder::stop(MacroRecordingStopReason reason, bool notify) {
  bool hadSession = false;
  std::vector<ActionSequenceStep> steps;
  std::vector<ActionSequenceStep> pending;
  StepsRecorded stepsCallback;
  Stopped stoppedCallback;
  std::unique_ptr<platform::LocalEventMonitor> monitor;
  std::shared_ptr<platform::EventTap> tap;
  Subscription observer;
  std::shared_ptr<platform::WorkItem> inactivity;
  std::shared_ptr<platform::WorkItem> presentation;
  {
    std::scoped_lock guard(lock);
    if (session) {
      hadSession = true;
      steps = std::move(session->steps);
      pending = std::move(session->pendingPresentationSteps);
    }
    stepsCallback = std::exchange(onStepsRecorded, nullptr);
    stoppedCallback = std::exchange(onStopped, nullptr);
    session.reset();
    capturing_.store(false, std::memory_order_release);
    recordingWindow.reset();
    monitor = std::move(localMonitor);
    tap = std::move(keyboardTap);
    observer = std::move(lifecycleObserver);
    inactivity = std::move(inactivityWorkItem);
    presentation = std::move(presentationWorkItem);
  }
  if (inactivity) inactivity->cancel();
  if (presentation) presentation->cancel();
  removeCaptureSources(std::move(monitor), std::move(tap));
  observer.cancel();
  if (hadSession && notify) {
    if (!pending.empty() && stepsCallback) stepsCallback(pending);
    if (stoppedCallback) stoppedCallback(steps, reason);
  }
  return steps;
}

bool MacroRecorder::isCapturing() const { return capturing_.load(std::memory_order_acquire); }

std::optional<uint64_t> MacroRecorder::keyWindowNumber() const {
  if (!environment_.isApplicationActive()) return std::nullopt;
  return environment_.keyWindowNumber();
}

bool MacroRecorder::hasRecording() const {
  std::scoped_lock guard(lock);
  return session.has_value();
}

void MacroRecorder::setRecordingControlExclusion(std::optional<MacroRecordingExclusionArea> area) {
  std::scoped_lock guard(lock);
  recordingControlExclusion_ = area;
}

std::optional<MacroRecordingExclusionArea> MacroRecorder::recordingControlExclusion() const {
  std::scoped_lock guard(lock);
  return recordingControlExclusion_;
}

std::optional<std::string> MacroRecorder::keyDisplayName(uint16_t keyCode) {
  for (const auto& named : macro_recorder::kLocalizedKeys) {
    if (named.keyCode == keyCode) return localizedString(named.localizationKey);
  }
  if (auto modifier = ActionSequenceInputNormalizer::standardModifier(keyCode)) {
    const std::string symbol = modifier->symbols();
    const bool isLeft = keyCode == 55 || keyCode == 56 || keyCode == 58 || keyCode == 59;
    if (isLeft) return symbol;
    return formatLocalized(localizedString("key.rightModifierFormat", "%@ (Right)"), {symbol});
  }
  for (size_t i = 0; i < macro_recorder::kFunctionKeyCodes.size(); ++i) {
    // The number appended: g++ 12 warns, falsely, of "F" + std::to_string(n).
    if (macro_recorder::kFunctionKeyCodes[i] == keyCode) return std::string("F").append(std::to_string(i + 1));
  }
  switch (keyCode) {
    case 123: return "\u2190";
    case 124: return "\u2192";
    case 125: return "\u2193";
    case 126: return "\u2191";
    default: return std::nullopt;
  }
}

std::string MacroRecorder::keyDisplayText(uint16_t keyCode) {
  if (auto name = keyDisplayName(keyCode)) return *name;
  return formatLocalized(localizedString("key.unknownFormat", "Key %d"), {static_cast<int64_t>(keyCode)});
}

std::string MacroRecorder::keyDisplayText(const platform::LocalEvent& event) {
  const auto keyCode = static_cast<uint16_t>(event.event.integerField(platform::EventField::keyboardEventKeycode));
  if (auto name = keyDisplayName(keyCode)) return *name;
  if (!event.charactersIgnoringModifiers.empty()) return text::uppercased(event.charactersIgnoringModifiers);
  return keyDisplayText(keyCode);
}

}  // namespace corvane
