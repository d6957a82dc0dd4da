#include "app/windows/WindowActionController.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "app/windows/WindowEngineDisplaySnapshot.h"
#include "core/foundation/Localization.h"
#include "platform/SystemServices.h"
#include "platform/Displays.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "core/windows/WindowDragGeometry.h"

namespace corvane {

using windowports::WindowActionResult;
using windowports::WindowCapturedWindow;
using windowports::WindowDisplay;
using windowports::WindowTarget;
using windowports::WindowTargetID;

namespace window_action_controller {

std::string workerLabel(const std::string& applicationIdentifier) {
  return reverseDNSPrefix(applicationIdentifier) + ".window-actions";
}

bool framesAgree(const Rect& a, const Rect& b) {
  return isUsable(a) && isUsable(b) && std::fabs(a.minX() - b.minX()) <= 2 && std::fabs(a.minY() - b.minY()) <= 2 &&
         std::fabs(a.absWidth() - b.absWidth()) <= 2 && std::fabs(a.absHeight() - b.absHeight()) <= 2;
}

}  // namespace window_action_controller

WindowActionController::WindowActionController(platform::Host& host,
                                               std::shared_ptr<windowports::WindowEnginePort> engine,
                                               windowports::WindowResultFeedbackPort* resultFeedback,
                                               bool showsPanels, windowports::WindowPanelPresenter* presenter)
    : host_(host),
      engine_(std::move(engine)),
      resultFeedback_(resultFeedback),
      presenter_(presenter),
      showsPanels_(showsPanels),
      worker_(host.dispatch().makeSerialQueue(window_action_controller::workerLabel(host.applicationIdentifier()))),
      self_(std::make_shared<WindowActionController*>(this)) {
  frontmostPID = [&host]() -> std::optional<int32_t> {
    if (auto app = host.workspace().frontmostApplication()) return app->processIdentifier;
    return std::nullopt;
  };
  displaySnapshot = [&host] { return windowengine::WindowEngineDisplaySnapshot::displaySnapshot(host); };
  if (showsPanels_) captureInputWindow = [&host](int32_t pid) { return captureFrontWindows(host, pid); };
  warpPointer = [&host](Point p) { host.eventSystem().warpCursor(p); };
  mouseLocation = [&host] {
    const Point p = host.eventSystem().cursorPosition();
    const double top = host.displays().displayBounds(host.displays().mainDisplayID()).maxY();
    return Point{p.x, top - p.y};
  };
  if (showsPanels_) {
    performRadialHaptic = [&host] {
      host.haptics().perform(platform::HapticPattern::alignment, platform::HapticPerformanceTime::now);
    };
  }

  std::weak_ptr<WindowActionController*> weak = self_;
  platform::DispatchQueue& main = host.dispatch().mainQueue();
  engine_->setOnRemember([weak, &main](const WindowTarget& target) {
    main.async([weak, target] {
      if (auto self = weak.lock()) (*self)->observeDestruction(target);
    });
  });
  if (!showsPanels_) return;
  notifications.push_back(host.displays().addScreenParametersObserver([weak] {
    if (auto self = weak.lock()) (*self)->cancelSession(false, true, 105);
  }));
  notifications.push_back(host.workspace().addObserver(
      platform::WorkspaceNotification::didTerminateApplication, [weak](const platform::WorkspaceEvent& event) {
        auto self = weak.lock();
        if (!self || !event.application) return;
        WindowActionController& controller = **self;
        const int32_t pid = event.application->processIdentifier;
        controller.removeObserver(pid);
        auto engine = controller.engine_;
        controller.worker_->async([engine, pid] { engine->forgetProcess(pid); });
        bool targetQuit = false;
        {
          std::scoped_lock guard(controller.lock);
          targetQuit = controller.session && controller.session->target && controller.session->target->id.pid == pid;
        }
        if (targetQuit) controller.cancelSession(false, true, 115);
      }));
}

WindowActionController::~WindowActionController() {
  self_.reset();
  liveLayouts_.reset();
  notifications.clear();
  engine_->setOnRemember(nullptr);
  observers.clear();
}

void WindowActionController::perform(const WindowPanelCommand& command, double duration) {
  const auto pid = frontmostPID ? frontmostPID() : std::nullopt;
  if (!pid) return;
  auto displays = displaySnapshot ? displaySnapshot() : std::vector<WindowDisplay>{};
  std::optional<InputWindow> input;
  if (captureInputWindow) {
    input = captureInputWindow(*pid);
    if (!input) return;
  }
  int64_t generation = 0;
  int64_t seenEpoch = 0;
  {
    std::scoped_lock guard(lock);
    generation = ++placementGeneration;
    seenEpoch = epoch;
  }
  const double clamped = WindowTransition::normalized(duration);
  std::weak_ptr<WindowActionController*> weak = self_;
  worker_->async([weak, seenEpoch, pid = *pid, input, capture = captureInputWindow, clamped, generation, command,
                  displays = std::move(displays)] {
    if (auto self = weak.lock()) (*self)->executeCommand(seenEpoch, pid, input, capture, clamped, generation, command, displays);
  });
}

void WindowActionController::executeCommand(int64_t seenEpoch, int32_t pid, const std::optional<InputWindow>& input,
                                            const CaptureInputWindow& capture, double duration, int64_t generation,
                                            const WindowPanelCommand& command,
                                            const std::vector<WindowDisplay>& displays) {
  if (currentEpoch() != seenEpoch) return;
  const auto target = resolveTarget(pid, input);
  if (!target || !targetMatchesInputWindow(input, *target, capture)) return;
  if (currentEpoch() != seenEpoch) return;
  engine_->setLayoutSpacing(WindowLayoutSpacing(0, false));
  std::weak_ptr<WindowActionController*> weak = self_;
  auto isCurrent = [weak, seenEpoch, generation, duration] {
    auto self = weak.lock();
    return self && (*self)->isCurrentPlacement(seenEpoch, generation, duration);
  };
  const auto result = engine_->withLiveTransition(duration, isCurrent, [&] {
    return engine_->performPanelCommand(command, *target, displays, std::nullopt, isCurrent);
  });
  if (isCurrent()) reportResult(result);
}

bool WindowActionController::isCurrentPlacement(int64_t seenEpoch, int64_t generation, double duration) const {
  std::scoped_lock guard(lock);
  if (epoch != seenEpoch) return false;
  if (duration == 0) return true;
  return generation == placementGeneration;
}

int64_t WindowActionController::currentEpoch() const {
  std::scoped_lock guard(lock);
  return epoch;
}

std::vector<WindowTarget> WindowActionController::ownWindowTargets() {
  std::vector<WindowTarget> targets;
  if (host_.dispatch().isMainThread()) return engine_->ownWindowTargets();
  host_.dispatch().mainQueue().sync([&] { targets = engine_->ownWindowTargets(); });
  return targets;
}

std::optional<WindowTarget> WindowActionController::resolveTarget(int32_t pid, const std::optional<InputWindow>& input) {
  if (showsPanels_ && engine_->resolvesNativeSelfWindows() &&
      pid == host_.workspace().currentApplication().processIdentifier) {
    const auto own = ownWindowTargets();
    if (!input) return own.empty() ? std::nullopt : std::optional<WindowTarget>(own.front());
    for (const auto& target : own) {
      if (target.nativeWindow == input->number) return target;
    }
    return std::nullopt;
  }
  if (input && input->stack && engine_->canResolveCapturedWindows()) {
    return engine_->resolveCapturedWindows(pid, *input->stack);
  }
  if (input && engine_->canResolveCapturedWindow()) return engine_->resolveCapturedWindow(pid, input->number, input->frame);
  if (input && engine_->canResolveCaptured()) return engine_->resolveCaptured(pid, input->frame);
  return engine_->resolve(pid);
}

bool WindowActionController::targetMatchesInputWindow(const std::optional<InputWindow>& input,
                                                      const WindowTarget& target, const CaptureInputWindow& capture) {
  if (!input || !capture) return true;
  const auto fresh = capture(target.id.pid);
  if (!fresh) return false;
  const auto frame = engine_->frame(target);
  if (!frame) return false;
  if (input->stack && !target.isOwnWindow() && engine_->canResolveCapturedWindows()) {
    const auto stack = fresh->stack ? *fresh->stack : std::vector<WindowCapturedWindow>{{fresh->number, fresh->frame}};
    const auto again = engine_->resolveCapturedWindows(target.id.pid, stack);
    return again && again->id == target.id;
  }
  if (fresh->number != input->number) return false;
  if (target.isOwnWindow()) return target.nativeWindow == input->number;
  // The window number decides whenever it can be read: two stacked windows may share a frame.
  if (const auto number = engine_->windowNumber(target)) return *number == input->number;
  // Only without a number the frame decides, and then for the frontmost window that has it.
  if (fresh->stack) {
    for (const auto& window : *fresh->stack) {
      if (window_action_controller::framesAgree(*frame, window.frame)) return window.number == input->number;
    }
    return false;
  }
  return window_action_controller::framesAgree(*frame, fresh->frame);
}

void WindowActionController::reportResult(WindowActionResult result) {
  if (host_.dispatch().isMainThread()) {
    showResult(result);
    return;
  }
  std::weak_ptr<WindowActionController*> weak = self_;
  host_.dispatch().mainQueue().async([weak, result] {
    if (auto self = weak.lock()) (*self)->showResult(result);
  });
}

void WindowActionController::showResult(WindowActionResult result) {
  if (resultFeedback_) {
    if (result == WindowActionResult::failed && showsPanels_) {
      resultFeedback_->show(localizedString("windowManagement.result.failed"));
    } else {
      resultFeedback_->hide();
    }
  }
  if (onResult) onResult(result);
}

std::optional<WindowActionController::InputWindow> WindowActionController::captureFrontWindows(platform::Host& host,
                                                                                               int32_t pid) {
  const auto list = host.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!list) return std::nullopt;
  auto& displays = host.displays();
  const double top = displays.displayBounds(displays.mainDisplayID()).maxY();
  std::vector<WindowCapturedWindow> stack;
  for (const auto& info : *list) {
    if (info.ownerPID != pid || info.layer != 0 || !(info.alpha > 0) || info.number == platform::kNullWindowID) continue;
    const Rect& b = info.bounds;
    stack.push_back(WindowCapturedWindow{info.number, Rect(b.minX(), top - b.maxY(), b.absWidth(), b.absHeight())});
    if (stack.size() >= maximumCapturedWindows) break;
  }
  if (stack.empty()) return std::nullopt;
  return InputWindow{stack.front().number, stack.front().frame, stack};
}

void WindowActionController::observeDestruction(const WindowTarget& target) {
  if (target.isOwnWindow() || !showsPanels_ || !target.id.element || observedWindows.contains(target.id)) return;
  if (observedWindows.size() >= maximumObservedWindows && !observedOrder.empty()) {
    // The window observed longest ago makes room, with the rest of its process.
    removeObserver(observedOrder.front().pid);
  }
  const int32_t pid = target.id.pid;
  auto it = observers.find(pid);
  if (it == observers.end()) {
    std::weak_ptr<WindowActionController*> weak = self_;
    auto created = host_.accessibility().createObserver(
        pid, host_.dispatch().mainQueue(),
        [weak](platform::AXObserver&, const platform::AXUIElementRef& element, const std::string&) {
          if (auto self = weak.lock()) (*self)->handleDestroyedElement(element);
        });
    if (!created.ok() || !created.value) return;
    it = observers.emplace(pid, created.value).first;
  }
  if (it->second->addNotification(target.id.element, "AXUIElementDestroyed") != platform::AXError::success) return;
  observedWindows.emplace(target.id, target.id.element);
  observedOrder.push_back(target.id);
}

void WindowActionController::removeObserver(int32_t pid) {
  observers.erase(pid);
  std::erase_if(observedWindows, [pid](const auto& item) { return item.first.pid == pid; });
  std::erase_if(observedOrder, [pid](const WindowTargetID& id) { return id.pid == pid; });
}

void WindowActionController::handleDestroyedElement(const platform::AXUIElementRef& element) {
  std::vector<WindowTargetID> gone;
  for (const auto& [id, observed] : observedWindows) {
    if (platform::sameElement(observed, element)) gone.push_back(id);
  }
  if (gone.empty()) return;
  bool sessionTargetGone = false;
  {
    std::scoped_lock guard(lock);
    for (const auto& id : gone) sessionTargetGone = sessionTargetGone || (session && session->target && session->target->id == id);
  }
  std::set<int32_t> processes;
  for (const auto& id : gone) {
    observedWindows.erase(id);
    std::erase(observedOrder, id);
    processes.insert(id.pid);
    auto engine = engine_;
    worker_->async([engine, id] { engine->forgetOriginal(id); });
  }
  for (int32_t pid : processes) {
    const bool left = std::any_of(observedWindows.begin(), observedWindows.end(),
                                  [pid](const auto& item) { return item.first.pid == pid; });
    if (!left) observers.erase(pid);
  }
  if (sessionTargetGone) cancelSession(false, true, 778);
}

void WindowActionController::ownWindowWillClose(int64_t number) {
  std::optional<WindowTarget> target;
  {
    std::scoped_lock guard(lock);
    if (session && session->target && session->target->nativeWindow && *session->target->nativeWindow == number) target = session->target;
  }
  if (!target) return;
  auto engine = engine_;
  worker_->async([engine, id = target->id] { engine->forgetOriginal(id); });
  cancelSession(false, true, 100);
}

}  // namespace corvane
