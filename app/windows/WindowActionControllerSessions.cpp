// The panel sessions of the window action controller: begin on the event thread, preparation on
// the worker, presentation and selection on the main queue, commit through the worker or the
// live layout executor. Stale work is dropped by the session id (presentation, selection
// pushes) or by `epoch` (preparation, commits, live layouts).
#include <cmath>
#include <utility>

#include "app/windows/WindowActionController.h"
#include "core/windows/WindowCommandConversions.h"
#include "core/vocabulary/WindowRadialGeometry.h"
#include "platform/Displays.h"
#include "platform/Workspace.h"

namespace corvane {

using windowports::WindowActionResult;
using windowports::WindowSlotActionOutcome;
using windowports::WindowTarget;
using C = WindowPanelCommand;

void WindowActionController::onMain(std::function<void()> work) {
  if (host_.dispatch().isMainThread()) {
    work();
  } else {
    host_.dispatch().mainQueue().async(std::move(work));
  }
}

void WindowActionController::notifyTrackingChange() {
  std::weak_ptr<WindowActionController*> weak = self_;
  onMain([weak] {
    if (auto self = weak.lock(); self && (*self)->onTrackingChange) (*self)->onTrackingChange();
  });
}

void WindowActionController::recordSessionTrace(TrackpadRadialTraceDetail::Phase phase, const WindowPanelSession& s,
                                                std::optional<int> line) {
  if (!diagnostics || !s.isTouchSession() || !s.diagnosticInteractionID || !s.diagnosticCaptureID) return;
  if (diagnostics->activeCaptureID() != s.diagnosticCaptureID) return;
  TrackpadRadialTraceDetail detail(phase, *s.diagnosticInteractionID);
  detail.uptimeMilliseconds = host_.clock().uptime() * 1000;
  if (line) detail.sourceLine = *line;
  detail.presentationID = s.id.uuidString();
  diagnostics->record(*s.diagnosticCaptureID, detail);
}

LiveWindowLayoutExecutor<WindowPanelSelection>& WindowActionController::liveLayouts() {
  if (!liveLayouts_) {
    auto worker = worker_;
    liveLayouts_ = std::make_unique<LiveWindowLayoutExecutor<WindowPanelSelection>>(
        [worker](std::function<void()> work) { worker->async(std::move(work)); });
  }
  return *liveLayouts_;
}

std::optional<WindowPanelSession> WindowActionController::sessionSnapshot() const {
  std::scoped_lock guard(lock);
  return session.value();
}

void WindowActionController::beginSession(const WindowManagementConfirmation& confirmation,
                                          const std::optional<std::string>& deviceID, bool showsAllDisplays,
                                          std::optional<WindowLayoutPanelStyle> style, std::optional<bool> liveLayouts,
                                          std::optional<Point> anchor, std::optional<uint64_t> interactionID,
                                          OptionsResolver resolver) {
  cancelSession(false, false, 178);
  const auto pid = frontmostPID ? frontmostPID() : std::nullopt;
  if (!pid) return;
  auto displays = displaySnapshot ? displaySnapshot() : std::vector<windowports::WindowDisplay>{};
  std::optional<InputWindow> input;
  if (captureInputWindow) {
    input = captureInputWindow(*pid);
    if (!input && !std::holds_alternative<WindowManagementConfirmation::TouchRelease>(confirmation.value)) return;
  }
  const Point at = anchor ? *anchor : (mouseLocation ? mouseLocation() : Point{});
  WindowPanelSession fresh;
  fresh.id = Uuid::random();
  fresh.confirmation = confirmation;
  fresh.deviceID = deviceID;
  fresh.coordinateTop = host_.displays().displayBounds(host_.displays().mainDisplayID()).maxY();
  fresh.anchor = at;
  fresh.lastPointer = at;
  for (const auto& cell : WindowManagementGeometry::cells()) fresh.gridCommands.push_back(cell.command);
  const auto& radial = WindowRadialGeometry::commands();
  fresh.radialCommands.assign(radial.begin(), radial.end());
  fresh.diagnosticInteractionID = interactionID;
  if (diagnostics) fresh.diagnosticCaptureID = diagnostics->activeCaptureID();
  Preparation preparation;
  preparation.sessionID = fresh.id;
  const WindowPanelSession traced = fresh;
  {
    std::scoped_lock guard(lock);
    session = std::move(fresh);
    preparation.epoch = epoch;
  }
  recordSessionTrace(TrackpadRadialTraceDetail::Phase::presentationRequested, traced, std::nullopt);
  notifyTrackingChange();
  preparation.pid = *pid;
  preparation.hasCapture = static_cast<bool>(captureInputWindow);
  preparation.input = input;
  preparation.anchor = at;
  preparation.resolver = std::move(resolver);
  preparation.style = style;
  preparation.confirmation = confirmation;
  preparation.showsAllDisplays = showsAllDisplays;
  preparation.displays = std::move(displays);
  preparation.liveLayouts = liveLayouts;
  std::weak_ptr<WindowActionController*> weak = self_;
  worker_->async([weak, preparation] {
    if (auto self = weak.lock()) (*self)->prepareSession(preparation);
  });
}

void WindowActionController::cancelSessionIfCurrent(const Uuid& id, int line) {
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
  }
  cancelSession(false, true, line);
}

void WindowActionController::prepareSession(const Preparation& p) {
  if (currentEpoch() != p.epoch) return;
  std::weak_ptr<WindowActionController*> weak = self_;
  auto cancelLater = [this, weak, id = p.sessionID](int line) {
    host_.dispatch().mainQueue().async([weak, id, line] {
      if (auto self = weak.lock()) (*self)->cancelSessionIfCurrent(id, line);
    });
  };
  Prepared out;
  out.sessionID = p.sessionID;
  out.displays = p.displays;
  out.anchor = p.anchor;
  out.liveLayouts = p.liveLayouts;
  if (!(p.hasCapture && !p.input)) out.target = resolveTarget(p.pid, p.input);
  if (out.target && !targetMatchesInputWindow(p.input, *out.target, captureInputWindow)) return cancelLater(201);
  if (out.target) {
    out.sourceFrame = engine_->frame(*out.target);
    out.canResize = engine_->canResize(*out.target);
  }
  const bool touch = std::holds_alternative<WindowManagementConfirmation::TouchRelease>(p.confirmation.value);
  if (p.resolver) {
    const int32_t owner = out.target ? out.target->id.pid : p.pid;
    const auto app = host_.workspace().runningApplication(owner);
    out.options = p.resolver(app ? app->bundleIdentifier : std::nullopt);
    if (!out.options) return cancelLater(208);
  }
  out.style = p.style ? *p.style
                      : (touch ? (out.options ? out.options->layoutPanelStyle : WindowLayoutPanelStyle::radial)
                               : WindowLayoutPanelStyle::grid);
  out.showsAllDisplays = touch && out.options ? out.options->layoutShowsAllDisplays : p.showsAllDisplays;
  if (!out.sourceFrame) {
    const bool slots = out.options && (out.style == WindowLayoutPanelStyle::radial ? out.options->radialWheel.has_value()
                                                                                    : out.options->grid.has_value());
    if (!slots) return cancelLater(213);
  } else if (out.target) {
    out.available = engine_->availableCommands(*out.target);
  }
  if (performRadialSystemAction) {
    out.available.insert(C::showDesktop());
    out.available.insert(C::selectionScreenshot());
  }
  out.radialConfiguration = out.options ? out.options->radialWheel : std::nullopt;
  if (out.radialConfiguration) {
    out.radialCommands = out.radialConfiguration->commands();
  } else {
    const auto& radial = WindowRadialGeometry::commands();
    out.radialCommands.assign(radial.begin(), radial.end());
  }
  if (out.style == WindowLayoutPanelStyle::radial && out.radialConfiguration && performRadialMapping) {
    const auto count = static_cast<int64_t>(out.radialConfiguration->slots.size() + out.radialConfiguration->secondarySlots.size());
    for (int64_t i = 0; i < count; ++i) {
      const auto mapping = out.radialConfiguration->mapping(i);
      if (mapping && !mapping->action.is<MappingAction::NoAction>()) out.available.insert(C::radialAction(i));
    }
  }
  if (out.options && out.options->grid) {
    out.gridConfiguration = *out.options->grid;
  } else {
    out.gridConfiguration.slots = WindowGridConfiguration::defaultSlots();
    out.gridConfiguration.secondarySlots = WindowGridConfiguration::defaultSecondarySlots();
  }
  if (out.style == WindowLayoutPanelStyle::grid && performRadialMapping) {
    for (int64_t i = 0; i < 24; ++i) {
      const auto mapping = out.gridConfiguration.mapping(i);
      if (mapping && !mapping->action.is<MappingAction::NoAction>()) out.available.insert(C::radialAction(i));
    }
  }
  host_.dispatch().mainQueue().async([weak, out] {
    if (auto self = weak.lock()) (*self)->presentSession(out);
  });
}

void WindowActionController::presentSession(const Prepared& p) {
  window_panel_session::PlacementResult placement;
  std::optional<WindowPanelSession> copy;
  bool releasePending = false;
  bool warp = false;
  windowports::WindowPanelPresenter::Panel panel;
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != p.sessionID) return;
    WindowPanelSession& s = *session;
    s.target = p.target;
    s.options = p.options;
    s.liveWindowLayouts = p.liveLayouts ? *p.liveLayouts : (p.options ? p.options->liveWindowLayouts : false);
    s.style = p.style;
    s.displays = p.displays;
    s.available = p.available;
    s.gridCommands = p.gridConfiguration.commands();
    s.radialCommands = p.radialCommands;
    s.sourceFrame = p.sourceFrame;
    s.canResize = p.canResize;
    if (p.sourceFrame) {
      if (auto d = window_panel_session::sourceDisplay(*p.sourceFrame, p.displays)) s.workArea = d->visibleFrame;
    }
    window_panel_session::PlacementInputs inputs;
    inputs.style = p.style;
    inputs.showsAllDisplays = p.showsAllDisplays;
    inputs.radialConfiguration = p.radialConfiguration;
    inputs.gridConfiguration = p.gridConfiguration;
    inputs.showsPanels = showsPanels_;
    placement = window_panel_session::place(s, inputs);
    if (!placement.failureLine) {
      window_panel_session::selectCell(s, s.lastPointer);
      if (!s.isTouchSession() && s.releasePending && placement.anchorMoved && !s.multiLayout) {
        s.selected.reset();
        s.selectedCell.reset();
        s.previewFrames.clear();
      }
      s.lastPresentedCell = s.selectedCell;
      releasePending = s.releasePending;
      warp = !releasePending && showsPanels_ && (placement.warp || s.touchOffset);
      if (warp && s.touchOffset) s.lastTouchCursor = s.lastPointer;
      copy = s;
      const bool radial = s.style == WindowLayoutPanelStyle::radial;
      const double scale = s.radialLayout ? s.radialLayout->scale() : s.radialScale;
      const double margin = radial ? (scale >= 1 ? std::ceil(scale * 20) : 20) : 0;
      panel.style = s.style;
      panel.frame = s.panelFrame->insetBy(-margin, -margin);
      panel.fittedSize = s.panelFrame->absWidth();
      panel.available = s.available;
      panel.commands = radial ? s.radialCommands : s.gridCommands;
      panel.radialConfiguration = p.radialConfiguration;
      panel.gridConfiguration = p.gridConfiguration;
      panel.showsLabels = p.options ? p.options->gridShowsLabels : true;
      panel.entranceAnimation = p.options ? p.options->radialEntranceAnimation : true;
      panel.selectedCell = s.selectedCell;
    }
  }
  if (placement.failureLine) return cancelSessionIfCurrent(p.sessionID, *placement.failureLine);
  if (releasePending) {
    std::optional<C> selected;
    {
      std::scoped_lock guard(lock);
      if (session) selected = session->selected;
    }
    commitSession(selected.value_or(C::cancel()), p.sessionID);
    return;
  }
  if (warp && warpPointer) warpPointer(Point{copy->lastPointer.x, copy->coordinateTop - copy->lastPointer.y});
  if (showsPanels_) {
    if (copy->target) observeDestruction(*copy->target);
    panelShown_ = true;
    if (presenter_) {
      panel.multiLayout = copy->multiLayout ? &*copy->multiLayout : nullptr;
      panel.radialLayout = copy->radialLayout ? &*copy->radialLayout : nullptr;
      presenter_->present(panel);
      presenter_->showPreviews(copy->liveWindowLayouts ? std::vector<Rect>{} : copy->previewFrames,
                               copy->previewBorderWidth());
    }
  }
  submitLiveLayout(*copy);
  if (auto current = sessionSnapshot()) {
    recordSessionTrace(TrackpadRadialTraceDetail::Phase::presentationReady, *current, std::nullopt);
  }
  if (onReady) onReady();
}

std::optional<bool> WindowActionController::handleEvent(platform::EventType type, const platform::Event& event,
                                                        const std::optional<std::string>& deviceID) {
  using platform::EventType;
  switch (type) {
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
      if (updatePointer(std::nullopt, event.location())) return false;
      return std::nullopt;
    default:
      break;
  }
  if (!session.runs()) return std::nullopt;
  std::optional<int64_t> releaseButton;
  double top = 0;
  {
    std::scoped_lock guard(lock);
    if (!session) return std::nullopt;
    if (deviceID && session->deviceID && *deviceID != *session->deviceID) return std::nullopt;
    releaseButton = session->confirmation.releaseButton();
    top = session->coordinateTop;
  }
  switch (type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      cancelSession(false, true, 412);
      break;
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp: {
      const int64_t button = event.integerField(platform::EventField::mouseEventButtonNumber) + 1;
      if (releaseButton && *releaseButton == button) {
        releaseSession(button, std::nullopt, Point{event.location().x, top - event.location().y});
      }
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

bool WindowActionController::updatePointer(std::optional<Size> touchOffset, Point point) {
  if (!session.runs()) return false;
  bool changed = false;
  bool warp = false;
  Point warpTo;
  WindowPanelSession copy;
  {
    std::scoped_lock guard(lock);
    if (!session) return false;
    WindowPanelSession& s = *session;
    Point at;
    if (!touchOffset) {
      if (s.releasePending) return true;
      s.touchOffset.reset();
      at = Point{point.x, s.coordinateTop - point.y};
    } else {
      if (!s.isTouchSession()) return false;
      if (s.releasePending) return true;
      s.touchOffset = touchOffset;
      at = Point{s.anchor.x + touchOffset->width, s.anchor.y + touchOffset->height};
    }
    const Point previous = s.lastTouchCursor ? *s.lastTouchCursor : s.lastPointer;
    const auto before = s.selectedCell;
    window_panel_session::selectCell(s, at);
    changed = before != s.selectedCell;
    if (!s.isTouchSession()) {
      s.lastTouchCursor.reset();
    } else if (s.panelFrame && !(at == previous)) {
      if (!changed && s.lastTouchCursor) {
        const double dx = at.x - previous.x;
        const double dy = at.y - previous.y;
        warp = dx * dx + dy * dy >= 0.25;
        if (warp) s.lastTouchCursor = at;
      } else {
        s.lastTouchCursor = at;
        warp = true;
      }
    }
    warpTo = Point{at.x, s.coordinateTop - at.y};
    copy = s;
  }
  if (warp && warpPointer) warpPointer(warpTo);
  if (changed) {
    submitLiveLayout(copy);
    std::weak_ptr<WindowActionController*> weak = self_;
    host_.dispatch().mainQueue().async([weak, id = copy.id] {
      if (auto self = weak.lock()) (*self)->pushSelection(id);
    });
  }
  return true;
}

void WindowActionController::releaseSession(std::optional<int64_t> button, const std::optional<std::string>& deviceID,
                                            std::optional<Point> point) {
  std::optional<C> selected;
  Uuid id;
  {
    std::scoped_lock guard(lock);
    if (!session) return;
    WindowPanelSession& s = *session;
    if (s.confirmation.releaseButton() != button || s.releasePending) return;
    if (deviceID && s.deviceID && *deviceID != *s.deviceID) return;
    if (point) window_panel_session::selectCell(s, *point);
    if (!s.panelFrame && s.pointerMoved) {
      s.releasePending = true;
      return;
    }
    selected = s.selected;
    id = s.id;
  }
  commitSession(selected.value_or(C::cancel()), id);
}

bool WindowActionController::cancelSession(bool async, bool animated, int line) {
  std::optional<WindowPanelSession> ended;
  {
    std::scoped_lock guard(lock);
    ended = session.take();
    ++epoch;
  }
  const bool ran = ended.has_value();
  if (ended) recordSessionTrace(TrackpadRadialTraceDetail::Phase::presentationCancelled, *ended, line);
  if (liveLayouts_) liveLayouts_->cancel();
  std::weak_ptr<WindowActionController*> weak = self_;
  if (ran) {
    onMain([weak] {
      if (auto self = weak.lock()) (*self)->sessionEnded_ = true;
    });
  }
  if (!async && host_.dispatch().isMainThread()) {
    hidePanelsIfIdle(animated);
  } else {
    host_.dispatch().mainQueue().async([weak, animated] {
      if (auto self = weak.lock()) (*self)->hidePanelsIfIdle(animated);
    });
  }
  return ran;
}

void WindowActionController::pushSelection(const Uuid& id) {
  std::optional<size_t> cell;
  std::vector<Rect> previews;
  double border = 4;
  bool live = false;
  bool tick = false;
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != id) return;
    WindowPanelSession& s = *session;
    cell = s.selectedCell;
    previews = s.previewFrames;
    border = s.previewBorderWidth();
    live = s.liveWindowLayouts;
    tick = s.isTouchSession() && !s.releasePending && s.selectedCell && s.selectedCell != s.lastPresentedCell &&
           (s.options ? s.options->radialHapticFeedback : true);
    s.lastPresentedCell = s.selectedCell;
  }
  if (presenter_ && showsPanels_) {
    presenter_->select(cell);
    presenter_->showPreviews(live ? std::vector<Rect>{} : previews, border);
  }
  if (tick && performRadialHaptic) performRadialHaptic();
}

void WindowActionController::hidePanels(bool animated) {
  if (resultFeedback_) resultFeedback_->hide();
  // Nothing on screen and no session that ended: no change to tell anybody about.
  if (!panelShown_ && !sessionEnded_) return;
  panelShown_ = false;
  sessionEnded_ = false;
  if (presenter_) presenter_->hide(animated);
  if (onTrackingChange) onTrackingChange();
}

void WindowActionController::hidePanelsIfIdle(bool animated) {
  if (hasSession()) return;
  hidePanels(animated);
}

void WindowActionController::finishCommit(const WindowPanelCommand& command) {
  if (hasSession()) return;
  hidePanels(!(command.is<C::RadialAction>() || command.is<C::ShowDesktop>() || command.is<C::SelectionScreenshot>()));
}

void WindowActionController::commitSession(const WindowPanelCommand& command, const Uuid& sessionID) {
  std::optional<WindowPanelSession> taken;
  int64_t seenEpoch = 0;
  {
    std::scoped_lock guard(lock);
    if (!session || session->id != sessionID) return;
    taken = session.take();
    seenEpoch = epoch;
  }
  std::weak_ptr<WindowActionController*> weak = self_;
  onMain([weak, command] {
    if (auto self = weak.lock()) {
      (*self)->sessionEnded_ = true;
      (*self)->finishCommit(command);
    }
  });
  const WindowPanelSession& s = *taken;
  const bool available = s.available.contains(command);
  if (s.liveWindowLayouts && window_panel_session::isLiveLayoutCommand(command) && available && s.target) {
    WindowPanelSession live = s;
    live.selected = command;
    submitLiveLayout(live);
    return;
  }
  if (liveLayouts_) liveLayouts_->cancel();
  if (command.is<C::Cancel>() || !available) return;
  if (const auto systemAction = radialSystemAction(command)) {
    const SystemControlAction action = *systemAction;
    onMain([weak, seenEpoch, command, action] {
      auto self = weak.lock();
      if (!self) return;
      WindowActionController& controller = **self;
      controller.performSlotAction(seenEpoch, command, [&controller, action] {
        return controller.performRadialSystemAction ? controller.performRadialSystemAction(action)
                                                    : WindowSlotActionOutcome::notApplicable;
      });
    });
    return;
  }
  if (command.is<C::RadialAction>()) {
    if (!s.options) return;
    std::optional<MouseMapping> mapping;
    if (s.style == WindowLayoutPanelStyle::grid) {
      if (s.options->grid) mapping = s.options->grid->mapping(command.get<C::RadialAction>().index);
    } else if (s.options->radialWheel) {
      mapping = s.options->radialWheel->mapping(command.get<C::RadialAction>().index);
    }
    if (!mapping) return;
    onMain([weak, seenEpoch, command, mapping = *mapping] {
      auto self = weak.lock();
      if (!self) return;
      WindowActionController& controller = **self;
      controller.performSlotAction(seenEpoch, command, [&controller, &mapping] {
        return controller.performRadialMapping ? controller.performRadialMapping(mapping)
                                               : WindowSlotActionOutcome::notApplicable;
      });
    });
    return;
  }
  if (!s.target) return;
  worker_->async([weak, seenEpoch, command, target = *s.target, s] {
    auto self = weak.lock();
    if (!self) return;
    WindowActionController& controller = **self;
    auto isCurrent = [weak, seenEpoch] {
      auto alive = weak.lock();
      return alive && (*alive)->currentEpoch() == seenEpoch;
    };
    if (!isCurrent()) return;
    controller.engine_->setLayoutSpacing(window_panel_session::spacing(s.options));
    const auto result = controller.engine_->performSessionCommand(command.liveExecutionCommand(), target, s.displays,
                                                                  s.selectedDisplayID, isCurrent);
    if (isCurrent()) controller.reportResult(result);
  });
}

void WindowActionController::performSlotAction(int64_t seenEpoch, const WindowPanelCommand& /*command*/,
                                               const std::function<WindowSlotActionOutcome()>& action) {
  if (currentEpoch() != seenEpoch || hasSession()) return;
  // A failed slot shows the failure HUD; one that does not apply here stays silent.
  switch (action()) {
    case WindowSlotActionOutcome::done:
      reportResult(WindowActionResult::applied);
      return;
    case WindowSlotActionOutcome::notApplicable:
      reportResult(WindowActionResult::unavailable);
      return;
    case WindowSlotActionOutcome::failed:
      reportResult(WindowActionResult::failed);
      return;
  }
}

void WindowActionController::submitLiveLayout(const WindowPanelSession& s) {
  if (!(s.liveWindowLayouts && s.selected && window_panel_session::isLiveLayoutCommand(*s.selected) &&
        s.available.contains(*s.selected) && s.target)) {
    if (liveLayouts_) liveLayouts_->cancel();
    return;
  }
  const int64_t seenEpoch = currentEpoch();
  std::weak_ptr<WindowActionController*> weak = self_;
  const WindowPanelSelection key{s.selectedDisplayID, *s.selected};
  liveLayouts().submit(key, [weak, seenEpoch, s, command = *s.selected, target = *s.target](
                                const LiveWindowLayoutExecutor<WindowPanelSelection>::IsCurrent& executorCurrent) {
    auto self = weak.lock();
    if (!self) return;
    WindowActionController& controller = **self;
    auto isCurrent = [weak, seenEpoch, executorCurrent] {
      auto alive = weak.lock();
      return alive && executorCurrent() && (*alive)->currentEpoch() == seenEpoch;
    };
    if (!isCurrent()) return;
    controller.engine_->setLayoutSpacing(window_panel_session::spacing(s.options));
    const std::optional<double> duration =
        s.options ? std::optional<double>(s.options->layoutTransitionDuration) : std::nullopt;
    const auto result = controller.engine_->withLiveTransition(duration, isCurrent, [&] {
      return controller.engine_->performPanelCommand(command.liveExecutionCommand(), target, s.displays,
                                                     s.selectedDisplayID, isCurrent);
    });
    if (isCurrent()) controller.reportResult(result);
  });
}

}  // namespace corvane
