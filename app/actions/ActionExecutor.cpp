#include "app/actions/ActionExecutor.h"

#include "app/diagnostics/MouseClickTrace.h"
#include "app/system/ExternalDisplayBrightnessController.h"
#include "app/system/MediaKeyPoster.h"
#include "app/system/MicrophoneMuteController.h"
#include "app/system/NotificationCenterController.h"

#include <cmath>

#include "core/config/RadialWheelSlot.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Url.h"
#include "core/input/CursorMotionEngine.h"
#include "core/input/MouseQuickActions.h"
#include "core/input/WheelScrollCadence.h"
#include "core/windows/WindowCommandConversions.h"
#include "app/actions/HostDesktopWindows.h"
#include "app/actions/ImageViewerRotationResolver.h"
#include "platform/Host.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

using platform::Event;
using platform::EventTapLocation;
using platform::EventType;

namespace ActionExecutorDispatch {

DiagnosticActionKind diagnosticActionKind(const MappingAction& action) {
  using A = MappingAction;
  using K = DiagnosticActionKind;
  if (action.is<A::KeyboardShortcut>() || action.is<A::AppShortcut>()) return K::keyboardShortcut;
  if (action.is<A::ActionSequence>() || action.is<A::RepeatedActionSequence>() || action.is<A::ActionLoop>())
    return K::actionSequence;
  if (action.is<A::System>()) return K::system;
  if (action.is<A::SystemControl>() || action.is<A::WindowTiling>() || action.is<A::WindowArrangementAction>() ||
      action.is<A::WindowManagement>() || action.is<A::WindowDrag>() || action.is<A::WindowResize>())
    return K::systemControl;
  if (action.is<A::Zoom>()) return K::zoom;
  if (action.is<A::MissionControl>()) return K::missionControl;
  if (action.is<A::MusicControl>()) return K::musicControl;
  if (action.is<A::ApplicationSwitcher>()) return K::applicationSwitcher;
  if (action.is<A::SwitchToApplication>() || action.is<A::OpenApplication>() || action.is<A::OpenURL>() ||
      action.is<A::OpenFile>() || action.is<A::OpenTargets>())
    return K::application;
  if (action.is<A::CursorSnapping>()) return K::cursor;
  if (action.is<A::DeviceControl>()) return K::deviceControl;
  if (action.is<A::Mouse>() || action.is<A::MouseClick>()) return K::mouse;
  if (action.is<A::Scroll>() || action.is<A::ConfiguredScroll>()) return K::scroll;
  return K::other;
}

// (vertical, horizontal) lines of a scroll direction; none for auto.
std::optional<std::pair<int64_t, int64_t>> lineAmounts(ScrollDirection direction) {
  switch (direction) {
    case ScrollDirection::up: return std::pair<int64_t, int64_t>{6, 0};
    case ScrollDirection::down: return std::pair<int64_t, int64_t>{-6, 0};
    case ScrollDirection::left: return std::pair<int64_t, int64_t>{0, 6};
    case ScrollDirection::right: return std::pair<int64_t, int64_t>{0, -6};
    case ScrollDirection::autoDirection: return std::nullopt;
  }
  return std::nullopt;
}

std::string queueLabelPrefix(const std::string& applicationIdentifier) {
  return reverseDNSPrefix(applicationIdentifier);
}

}  // namespace ActionExecutorDispatch

ActionExecutor::ActionExecutor(platform::Host& host, ActionExecutorPorts ports,
                               std::shared_ptr<ScreenZoomSessionState> zoomSession)
    : host_(host),
      displayBrightness_(std::make_unique<ExternalDisplayBrightnessController>(host)),
      ports_(std::move(ports)),
      zoomSession_(zoomSession ? std::move(zoomSession) : std::make_shared<ScreenZoomSessionState>()),
      volumeFeedback_(host.dispatch().mainQueue()) {
  const auto prefix = ActionExecutorDispatch::queueLabelPrefix(host.applicationIdentifier());
  systemShortcutWorker_ = host.dispatch().makeSerialQueue(prefix + ".system-shortcuts");
  contextActionWorker_ = host.dispatch().makeSerialQueue(prefix + ".context-actions");
  if (!ports_.postNativeMediaKey) {
    hidSystem_ = std::make_unique<NBHostHIDSystemService>(host.mediaKeys());
    mediaKeys_ = std::make_unique<MediaKeyPoster>(host, hidSystem_.get());
    ports_.postNativeMediaKey = [this](uint16_t keyType, platform::EventFlags flags) {
      return mediaKeys_->postNative(keyType, flags);
    };
  }
  if (!ports_.toggleMicrophoneMute) {
    microphoneMute_ = std::make_unique<MicrophoneMuteController>(host);
    // The system's own key first, as for the volume: the desktop then mutes the microphone it
    // uses and shows its own indicator. Only where no key can be delivered does the controller
    // change the default input itself.
    ports_.toggleMicrophoneMute = [this] {
      if (ports_.postNativeMediaKey(static_cast<uint16_t>(platform::kMicrophoneMuteKeyType), 0)) return;
      microphoneMute_->toggle();
    };
  }
  if (!ports_.toggleNotificationCenter) {
    notificationCenter_ = std::make_shared<NotificationCenterController>(host);
    ports_.toggleNotificationCenter = [this] { notificationCenter_->toggle(); };
  }
  desktopRevealShortcut = [&host]() -> std::optional<KeyShortcut> {
    uint16_t keyCode = 0;
    uint64_t modifiers = 0;
    if (!NBGetShowDesktopShortcut(host.symbolicHotKeys(), &keyCode, &modifiers)) return std::nullopt;
    return KeyShortcut{keyCode, modifiers};
  };
  contentMagnificationTarget = [this] { return bundleIdentifierUnderPointer(); };
  applicationRotation_.setResolver(ImageViewerRotationResolver::resolver(host));
  mouseWindowSwitcher_ = ports_.mouseWindowSwitcher;
  if (!mouseWindowSwitcher_) {
    MouseApplicationWindowSwitcher::Environment environment;
    environment.capture = ports_.captureWindowSwitchTarget;
    environment.now = [&clock = host.clock()] { return clock.uptime(); };
    mouseWindowSwitcher_ = std::make_shared<MouseApplicationWindowSwitcher>(contextActionWorker_, std::move(environment),
                                                                            ports_.windowCycling);
  }
  const auto& desktop = ports_.desktopWindows;
  if (!desktop.onScreenWindows && !desktop.accessibilityWindows && !desktop.isMinimized && !desktop.minimize &&
      !desktop.hideApplication)
    ports_.desktopWindows = HostDesktopWindows::makePort(host);
  lastPointerLocation_ = host.eventSystem().cursorPosition();
  systemShortcutModifierFlags = [this] {
    return host_.eventSystem().flagsState(platform::EventSourceStateID::hidSystemState);
  };
}

ActionExecutor::~ActionExecutor() {
  // Queued work sees the executor gone; work already running on a worker is waited for.
  alive_.reset();
  if (screenZoomRestoreWorkItem_) screenZoomRestoreWorkItem_->cancel();
  systemShortcutWorker_->sync([] {});
  contextActionWorker_->sync([] {});
}

void ActionExecutor::onMain(std::function<void()> work) {
  if (host_.dispatch().isMainThread()) {
    work();
    return;
  }
  asyncMain(std::move(work));
}

void ActionExecutor::asyncMain(std::function<void()> work, double delay) {
  host_.dispatch().mainQueue().asyncAfter(delay, [w = weak(), work = std::move(work)] {
    if (w.expired()) return;
    work();
  });
}

Point ActionExecutor::pointerLocation() {
  if (auto e = host_.eventSystem().createEvent(nullptr)) {
    rememberPointer(e->location());
    return e->location();
  }
  std::scoped_lock guard(pointerLock_);
  return lastPointerLocation_;
}

void ActionExecutor::rememberPointer(Point point) {
  std::scoped_lock guard(pointerLock_);
  lastPointerLocation_ = point;
}

Event ActionExecutor::fallbackReleaseEvent(EventType type, Point point) {
  Event e(type);
  e.setLocation(point);
  const auto timebase = host_.eventSystem().machTimebase();
  const double nanoseconds = std::max(0.0, host_.clock().uptime() * 1e9);
  e.setTimestamp(timebase.numerator == 0
                     ? 0
                     : static_cast<uint64_t>(std::llround(nanoseconds * timebase.denominator / timebase.numerator)));
  return e;
}

ActionOutcome ActionExecutor::performRadialSystemAction(SystemControlAction action) {
  if (action != SystemControlAction::selectionScreenshot && action != SystemControlAction::showDesktop)
    return ActionOutcome::notApplicable;
  performSystemAction(action);
  return ActionOutcome::done;
}

ActionOutcome ActionExecutor::performRadialMapping(const MouseMapping& mapping) {
  RadialWheelSlot slot;
  slot.action = RadialWheelSlot::Action::mapping(mapping);
  if (!slot.isValid()) return ActionOutcome::notApplicable;
  // The window engine and the window switcher show their own results: handed on as any mapping.
  const auto* control = mapping.action.getIf<MappingAction::SystemControl>();
  if ((control && (control->value == SystemControlAction::previousApplicationWindow ||
                   control->value == SystemControlAction::nextApplicationWindow)) ||
      windowPlacementCommand(mapping.action)) {
    perform(mapping, std::nullopt);
    return ActionOutcome::done;
  }
  // Everything else runs now, so the panel learns whether it failed.
  const auto kind = ActionExecutorDispatch::diagnosticActionKind(mapping.action);
  report(kind, DiagnosticCode::actionDispatched);
  const auto outcome = execute(mapping.action, mapping.id, mapping.trigger.sourceButton, mapping.screenZoomRestorePolicy,
                               mapping.dpiAdjustmentStep, mapping.windowTransitionDuration, std::nullopt,
                               mapping.displayBrightnessTarget);
  report(kind, outcome == ActionOutcome::failed ? DiagnosticCode::actionExecutionFailed
                                                : DiagnosticCode::actionResultNotObservable);
  return outcome;
}

ActionExecutor::WindowSwitchCapture ActionExecutor::beginWindowSwitchCapture(Point point) {
  return mouseWindowSwitcher_->beginCapture(point);
}

void ActionExecutor::requestApplicationWindowSwitch(int direction, WindowSwitchCapture capture) {
  capture = mouseWindowSwitcher_->renewedIfAged(capture);
  std::weak_ptr<MouseApplicationWindowSwitcher> switcher = mouseWindowSwitcher_;
  const auto scope = ports_.applicationWindowScope;
  mouseWindowSwitcher_->queue()->async([w = weak(), switcher, capture, direction, scope] {
    if (w.expired()) return;
    MouseApplicationWindowSwitcher::perform(switcher, capture, direction, scope);
  });
}

void ActionExecutor::invalidateWindowSwitchResults() { mouseWindowSwitcher_->invalidateContexts(); }

// --- perform and execute ---

void ActionExecutor::perform(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                             WindowSwitchCapture windowSwitchCapture) {
  const auto kind = ActionExecutorDispatch::diagnosticActionKind(mapping.action);
  report(kind, DiagnosticCode::actionDispatched);

  if (const auto* control = mapping.action.getIf<MappingAction::SystemControl>()) {
    if (control->value == SystemControlAction::previousApplicationWindow ||
        control->value == SystemControlAction::nextApplicationWindow) {
      const int direction = control->value == SystemControlAction::previousApplicationWindow ? -1 : 1;
      requestApplicationWindowSwitch(direction,
                                     windowSwitchCapture ? windowSwitchCapture : beginWindowSwitchCapture(pointerLocation()));
      return;
    }
  }
  if (auto command = windowPlacementCommand(mapping.action)) {
    if (ports_.performWindowCommand) ports_.performWindowCommand(*command, mapping.windowTransitionDuration.value_or(0));
    return;
  }
  if (mapping.action.is<MappingAction::WindowManagement>() || mapping.action.is<MappingAction::WindowDrag>() ||
      mapping.action.is<MappingAction::WindowResize>())
    return;

  auto run = [this, kind](const MouseMapping& m, const std::optional<std::string>& device) {
    executeOtherThanPlacement(m.action, m.id, m.trigger.sourceButton, m.screenZoomRestorePolicy, m.dpiAdjustmentStep,
            m.windowTransitionDuration, device, m.displayBrightnessTarget);
    report(kind, DiagnosticCode::actionResultNotObservable);
  };
  // On the main thread (a tap callback) it runs from the caller's mapping: no copy is made.
  if (host_.dispatch().isMainThread()) {
    run(mapping, sourceDeviceID);
    return;
  }
  asyncMain([run, mapping, sourceDeviceID] { run(mapping, sourceDeviceID); });
}

ActionOutcome ActionExecutor::execute(const MappingAction& action, const std::optional<Uuid>& mappingID,
                                      int64_t sourceButton, std::optional<ScreenZoomRestorePolicy> restorePolicy,
                                      std::optional<DPIAdjustmentStep> dpiStep,
                                      std::optional<double> windowTransitionDuration,
                                      const std::optional<std::string>& sourceDeviceID,
                                      std::optional<DisplayBrightnessTarget> brightnessTarget) {
  if (auto command = windowPlacementCommand(action)) {
    if (!ports_.performWindowCommand) return ActionOutcome::notApplicable;
    ports_.performWindowCommand(*command, windowTransitionDuration.value_or(0));
    return ActionOutcome::done;
  }
  return executeOtherThanPlacement(action, mappingID, sourceButton, restorePolicy, dpiStep, windowTransitionDuration,
                                   sourceDeviceID, brightnessTarget);
}

ActionOutcome ActionExecutor::executeOtherThanPlacement(const MappingAction& action,
                                                        const std::optional<Uuid>& mappingID, int64_t sourceButton,
                                                        std::optional<ScreenZoomRestorePolicy> restorePolicy,
                                                        std::optional<DPIAdjustmentStep> dpiStep,
                                                        std::optional<double> windowTransitionDuration,
                                                        const std::optional<std::string>& sourceDeviceID,
                                                        std::optional<DisplayBrightnessTarget> brightnessTarget) {
  using A = MappingAction;
  using O = ActionOutcome;
  auto outcomeOf = [](bool opened) { return opened ? O::done : O::failed; };
  // The calculator is the one this desktop lists under its Calculator category, whatever it is
  // called; where it lists none, the application the action names. Only an action that opens
  // something can be the calculator (asked of the others, the look-up would cost keys and clicks
  // their allocation-free path).
  if (ActionExecutorDispatch::diagnosticActionKind(action) == DiagnosticActionKind::application &&
      MouseQuickActions::canonicalItem(action) == MouseQuickActions::Item::calculator) {
    if (const auto calculator = host_.workspace().applicationInCategory(kCalculatorCategory))
      return outcomeOf(switchToApplication(calculator->bundleIdentifier, calculator->path.string()));
  }
  if (const auto* a = action.getIf<A::KeyboardShortcut>()) {
    postKeyboardShortcutSpec(a->value.keyCode, a->value.modifiers, a->value.systemDefinedKey);
  } else if (const auto* a = action.getIf<A::ActionSequence>()) {
    startActionSequence(a->value, 1, ActionSequenceExecutionMode::count, mappingID);
  } else if (const auto* a = action.getIf<A::RepeatedActionSequence>()) {
    auto mode = a->value.executionMode;
    // A wheel has no release: a while-held sequence on a wheel direction plays its count.
    if (mode == ActionSequenceExecutionMode::whileHeld && wheel_direction::directionForControlID(sourceButton))
      mode = ActionSequenceExecutionMode::count;
    startActionSequence(a->value.steps, a->value.repeatCount, mode, mappingID);
  } else if (const auto* a = action.getIf<A::AppShortcut>()) {
    std::optional<std::string> bundle;
    if (auto front = host_.workspace().frontmostApplication()) bundle = front->bundleIdentifier;
    // No shortcut for the application in front: nothing to press here.
    auto spec = a->value.resolvedShortcut(bundle);
    if (!spec) return O::notApplicable;
    postKeyboardShortcutSpec(spec->keyCode, spec->modifiers, spec->systemDefinedKey);
  } else if (const auto* a = action.getIf<A::System>()) {
    performSystemAction(a->value);
  } else if (const auto* a = action.getIf<A::SystemControl>()) {
    performSystemAction(a->value, brightnessTarget);
  } else if (const auto* a = action.getIf<A::Zoom>()) {
    performZoomAction(a->value, restorePolicy);
  } else if (const auto* a = action.getIf<A::MissionControl>()) {
    performMissionControlAction(a->value);
  } else if (const auto* a = action.getIf<A::MusicControl>()) {
    performMusicControl(a->value);
  } else if (const auto* a = action.getIf<A::ApplicationSwitcher>()) {
    performApplicationSwitcherAction(a->value);
  } else if (const auto* a = action.getIf<A::SwitchToApplication>()) {
    return outcomeOf(switchToApplication(a->bundleIdentifier, a->path));
  } else if (const auto* a = action.getIf<A::CursorSnapping>()) {
    performCursorSnapping(a->value);
  } else if (const auto* a = action.getIf<A::DeviceControl>()) {
    if (!onDeviceControl) return O::notApplicable;
    onDeviceControl(a->value, dpiStep, sourceDeviceID);
  } else if (const auto* a = action.getIf<A::OpenApplication>()) {
    return outcomeOf(openApplication(a->bundleIdentifier, a->path));
  } else if (const auto* a = action.getIf<A::OpenURL>()) {
    return outcomeOf(openTarget(OpenTarget{OpenTarget::Url{a->value}}));
  } else if (const auto* a = action.getIf<A::OpenFile>()) {
    return outcomeOf(openFile(a->bookmark));
  } else if (const auto* a = action.getIf<A::OpenTargets>()) {
    if (a->value.empty()) return O::notApplicable;
    // Every target is tried; one that cannot be opened makes the whole action a failure.
    bool opened = true;
    for (const auto& target : a->value) opened = openTarget(target) && opened;
    return outcomeOf(opened);
  } else if (const auto* a = action.getIf<A::Mouse>()) {
    performMouseOutput(a->value, ModifierSet{}, std::nullopt);
  } else if (const auto* a = action.getIf<A::MouseClick>()) {
    performMouseClick(a->value);
  } else if (const auto* a = action.getIf<A::Scroll>()) {
    auto amounts = ActionExecutorDispatch::lineAmounts(a->value);
    if (!amounts) return O::notApplicable;
    postLineScroll(amounts->first, amounts->second, ModifierSet{});
  } else if (const auto* a = action.getIf<A::ConfiguredScroll>()) {
    auto amounts = ActionExecutorDispatch::lineAmounts(a->value.direction);
    if (!amounts) return O::notApplicable;
    postLineScroll(amounts->first, amounts->second, a->value.modifiers);
  } else if (const auto* a = action.getIf<A::ActionLoop>()) {
    if (!mappingID) return O::notApplicable;
    auto next = actionLoopState_.nextAction(a->value, *mappingID);
    updateKeyClaim();
    if (!next) return O::notApplicable;
    return execute(*next, mappingID, sourceButton, restorePolicy, dpiStep, windowTransitionDuration, sourceDeviceID,
                   brightnessTarget);
  } else {
    // canvasPan, the window sessions and noAction: nothing here.
    return O::notApplicable;
  }
  return O::done;
}

void ActionExecutor::post(std::optional<Event> event, EventTapLocation location) {
  if (!event) return;
  event->setIntegerField(platform::EventField::eventSourceUserData, CursorEventSource::syntheticMarker);
  postMarked(*event, location);
}

void ActionExecutor::postMarked(Event& event, EventTapLocation location) {
  const auto type = event.type();
  if (type == EventType::keyDown || type == EventType::keyUp || type == EventType::flagsChanged) {
    postMarkedKey(host_.eventSystem(), event, location);
    return;
  }
  // The tracer follows button edges only: other events are not even shown to it.
  if (!MouseClickTrace::isTracedType(type)) {
    host_.eventSystem().post(location, event);
    return;
  }
  auto trace = mouseClickTrace.lock();
  std::optional<MouseClickTrace::Context> context;
  if (trace) context = trace->recordSyntheticEvent(event, std::nullopt, MouseClickTrace::Layer::executor);
  host_.eventSystem().post(location, event);
  if (trace) trace->recordStep(context, MouseClickTrace::Layer::executor, MouseClickTrace::Outcome::postReturned);
}

// --- Music and basic system actions ---

void ActionExecutor::performMusicControl(MusicControlAction action) {
  switch (action) {
    case MusicControlAction::play: postSystemDefinedKey(16, {}); break;
    case MusicControlAction::next: postSystemDefinedKey(17, {}); break;
    case MusicControlAction::previous: postSystemDefinedKey(18, {}); break;
    case MusicControlAction::volumeUp: postVolumeKey(true, 0, {}); break;
    case MusicControlAction::volumeDown: postVolumeKey(false, 1, {}); break;
    case MusicControlAction::mute: postSystemDefinedKey(7, {}); break;
    case MusicControlAction::microphoneMute:
      if (ports_.toggleMicrophoneMute) ports_.toggleMicrophoneMute();
      break;
    case MusicControlAction::eject: postSystemDefinedKey(14, {}); break;  // as a ShortcutSpec's eject key
  }
}

void ActionExecutor::performSystemAction(SystemAction action) {
  switch (action) {
    case SystemAction::appSwitcher: postKeyCombination(48, ModifierSet::option); break;
    case SystemAction::lockScreen: lockSession(); break;
    case SystemAction::playPause: postSystemDefinedKey(16, {}); break;
    case SystemAction::previousTrack: postSystemDefinedKey(18, {}); break;
    case SystemAction::nextTrack: postSystemDefinedKey(17, {}); break;
    case SystemAction::volumeUp: postVolumeKey(true, 0, {}); break;
    case SystemAction::volumeDown: postVolumeKey(false, 1, {}); break;
    case SystemAction::mute: postSystemDefinedKey(7, {}); break;
    case SystemAction::missionControl: openMissionControl(); break;
    case SystemAction::spaceLeft:
    case SystemAction::spaceRight: switchSpace(*desktopSpaceDirection(action)); break;
    case SystemAction::showDesktop: runShowDesktopTransaction(); break;
  }
}

// --- Applications ---

bool ActionExecutor::switchToApplication(const std::string& bundleIdentifier, const std::optional<std::string>& path) {
  auto& workspace = host_.workspace();
  for (const auto& app : workspace.runningApplications()) {
    if (app.bundleIdentifier == bundleIdentifier)
      return workspace.activateApplication(app.processIdentifier, platform::activateAllWindows);
  }
  return openApplication(bundleIdentifier, path);
}

bool ActionExecutor::openApplication(const std::string& bundleIdentifier, const std::optional<std::string>& path) {
  auto& workspace = host_.workspace();
  std::optional<std::filesystem::path> url;
  if (path) url = std::filesystem::path(*path);
  else url = workspace.urlForApplication(bundleIdentifier);
  if (!url) return false;
  workspace.openApplication(*url, platform::OpenConfiguration{}, nullptr);
  return true;
}

bool ActionExecutor::openTarget(const OpenTarget& target) {
  if (const auto* app = std::get_if<OpenTarget::Application>(&target.value)) {
    return openApplication(app->bundleIdentifier, app->path);
  } else if (const auto* file = std::get_if<OpenTarget::File>(&target.value)) {
    return openFile(file->bookmark);
  } else if (const auto* url = std::get_if<OpenTarget::Url>(&target.value)) {
    if (!Url::parse(url->url)) return false;
    return host_.workspace().openURL(url->url);
  }
  return false;
}

bool ActionExecutor::openFile(const Data& bookmark) {
  // The bookmark comes from the configuration: only the very file it names is opened (the
  // bookmark service refuses a path that leads elsewhere). A stale bookmark still names its
  // path; one that cannot be resolved opens nothing.
  auto& bookmarks = host_.bookmarks();
  const auto resolution = bookmarks.resolve(bookmark);
  const auto* resolved = std::get_if<platform::ResolvedBookmark>(&resolution);
  if (!resolved) return false;
  const bool accessing = bookmarks.startAccessing(resolved->path);
  const bool opened = host_.workspace().openURL(Url::fileURLString(resolved->path.string()));
  if (accessing) bookmarks.stopAccessing(resolved->path);
  return opened;
}

std::optional<std::string> ActionExecutor::bundleIdentifierUnderPointer() {
  if (ports_.bundleIdentifierUnderPointer) return ports_.bundleIdentifierUnderPointer();
  // The owner of the front normal window under the pointer; the frontmost application when no
  // such window can be found.
  const Point pointer = pointerLocation();
  auto& workspace = host_.workspace();
  if (const auto windows = host_.windowServer().copyWindowInfo(
          platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements,
          platform::kNullWindowID)) {
    for (const auto& w : *windows) {
      if (w.layer != 0 || !(w.alpha > 0) || !w.bounds.contains(pointer)) continue;
      const auto owner = workspace.runningApplication(w.ownerPID);
      return owner ? owner->bundleIdentifier : std::nullopt;
    }
  }
  auto front = workspace.frontmostApplication();
  return front ? front->bundleIdentifier : std::nullopt;
}

}  // namespace corvane
