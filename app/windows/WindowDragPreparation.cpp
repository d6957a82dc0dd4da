#include "app/windows/WindowDragPreparation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/windows/WindowDragContentProbe.h"
#include "platform/Displays.h"
#include "platform/Host.h"
#include "platform/SystemServices.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

using platform::AXError;
using platform::AXUIElementRef;

namespace window_drag_preparation {

std::string queueLabel(const std::string& applicationIdentifier, const char* suffix) {
  return reverseDNSPrefix(applicationIdentifier) + suffix;
}

double defaultInset() { return WindowDragController::defaultTitleInset(0); }

}  // namespace window_drag_preparation

WindowDragPreparation::WindowDragPreparation(platform::Host& host)
    : host_(host),
      queue_(host.dispatch().makeSerialQueue(
          window_drag_preparation::queueLabel(host.applicationIdentifier(), ".window-drag"))),
      feedbackQueue_(host.dispatch().makeSerialQueue(
          window_drag_preparation::queueLabel(host.applicationIdentifier(), ".window-resize-feedback"))) {}

bool WindowDragPreparation::isOwnTarget(const WindowDragTarget& target) const {
  return ownWindows && target.pid == host_.workspace().currentApplication().processIdentifier;
}

std::optional<windowengine::WindowEngineOwnWindows::DragStyle> WindowDragPreparation::ownDragStyle(
    const WindowDragTarget& target) {
  std::optional<windowengine::WindowEngineOwnWindows::DragStyle> style;
  const auto read = [&] { style = ownWindows->dragStyle(target.number); };
  if (host_.dispatch().isMainThread()) {
    read();
  } else {
    host_.dispatch().mainQueue().sync(read);
  }
  return style;
}

std::optional<Rect> WindowDragPreparation::axFrame(const AXUIElementRef& element) {
  auto& ax = host_.accessibility();
  ax.setMessagingTimeout(element, messagingTimeout);
  const auto position = ax.copyAttributeValue(element, platform::kAXPositionAttribute);
  if (!position.ok() || !position.value.pointValue()) return std::nullopt;
  const auto size = ax.copyAttributeValue(element, platform::kAXSizeAttribute);
  if (!size.ok() || !size.value.sizeValue()) return std::nullopt;
  const Point p = *position.value.pointValue();
  const Size s = *size.value.sizeValue();
  return Rect(p.x, p.y, s.width, s.height);
}

WindowDragPreparation::ProbeResult WindowDragPreparation::probeTitle(const WindowDragTarget& target,
                                                                     const std::function<bool()>& shouldContinue,
                                                                     Point pointer) {
  const double d = window_drag_preparation::defaultInset();
  if (!shouldContinue()) return {d, true};
  if (isOwnTarget(target)) {
    // An own window activates the program exactly when it is titled; one that is gone does.
    const auto style = ownDragStyle(target);
    return {d, !style || style->titled};
  }
  auto& ax = host_.accessibility();
  const double deadline = host_.clock().uptime() + probeBudget;
  const auto alive = [&] { return shouldContinue() && host_.clock().uptime() < deadline; };
  const AXUIElementRef app = ax.createApplication(target.pid);
  if (!alive()) return {d, true};
  ax.setMessagingTimeout(app, messagingTimeout);
  const auto windows = ax.copyAttributeValue(app, platform::kAXWindowsAttribute);
  const auto list = windows.ok() ? windows.value.elementsValue() : std::nullopt;
  if (!list) return {d, true};
  for (std::size_t i = 0; i < list->size() && i < maximumWindows; ++i) {
    if (!alive()) continue;
    const auto frame = axFrame((*list)[i]);
    if (!frame || std::fabs(frame->minX() - target.frame.minX()) >= 5 ||
        std::fabs(frame->minY() - target.frame.minY()) >= 5) {
      continue;
    }
    WindowDragContentProbe<AXUIElementRef> probe;
    probe.shouldProceed = alive;
    probe.frame = [&](const AXUIElementRef& e) { return alive() ? axFrame(e) : std::nullopt; };
    probe.hasCloseButton = [&](const AXUIElementRef& e) {
      if (!alive()) return false;
      ax.setMessagingTimeout(e, messagingTimeout);
      const auto v = ax.copyAttributeValue(e, platform::kAXCloseButtonAttribute);
      return v.ok() && !v.value.isEmpty();
    };
    probe.children = [&](const AXUIElementRef& e) {
      if (!alive()) return std::vector<AXUIElementRef>{};
      ax.setMessagingTimeout(e, messagingTimeout);
      const auto v = ax.copyAttributeValue(e, platform::kAXChildrenAttribute);
      return v.ok() ? v.value.elementsValue().value_or(std::vector<AXUIElementRef>{}) : std::vector<AXUIElementRef>{};
    };
    probe.parent = [&](const AXUIElementRef& e) -> std::optional<AXUIElementRef> {
      if (!alive()) return std::nullopt;
      ax.setMessagingTimeout(e, messagingTimeout);
      const auto v = ax.copyAttributeValue(e, platform::kAXParentAttribute);
      if (!v.ok() || !v.value.elementValue()) return std::nullopt;
      return v.value.elementValue();
    };
    probe.isWindow = [&](const AXUIElementRef& e) {
      if (!alive()) return false;
      ax.setMessagingTimeout(e, messagingTimeout);
      const auto v = ax.copyAttributeValue(e, platform::kAXRoleAttribute);
      return v.ok() && v.value.stringValue() == std::optional<std::string>("AXWindow");
    };
    probe.hitTest = [&](Point p) -> std::optional<AXUIElementRef> {
      if (!alive()) return std::nullopt;
      const auto v = ax.copyElementAtPosition(app, static_cast<float>(p.x), static_cast<float>(p.y));
      if (!v.ok() || !v.value) return std::nullopt;
      return v.value;
    };
    const auto result = probe.evaluate((*list)[i], target.frame, pointer, d);
    return {result.titleInset, result.activatesApplication};
  }
  return {d, true};
}

bool WindowDragPreparation::activateTarget(const WindowDragTarget& target, bool activateApplication,
                                           const std::function<bool()>& shouldContinue) {
  if (!shouldContinue() || !host_.permissions().isProcessTrusted()) return false;
  const auto running = host_.workspace().runningApplication(target.pid);
  if (!running || running->isTerminated || running->launchDate != target.launchDate) return false;
  if (isOwnTarget(target)) {
    // Every own window is movable by its title bar and none by its background.
    bool done = false;
    const auto front = [&] {
      const auto style = ownWindows->dragStyle(target.number);
      if (!style || !style->titled || style->fullScreen || !shouldContinue()) return;
      if (activateApplication) {
        host_.workspace().activateApplication(target.pid, platform::ApplicationActivationOptions::activateIgnoringOtherApps);
      }
      done = ownWindows->orderFrontForDrag(target.number);
    };
    if (host_.dispatch().isMainThread()) {
      front();
    } else {
      host_.dispatch().mainQueue().sync(front);
    }
    return done;
  }
  auto& ax = host_.accessibility();
  auto& workspace = host_.workspace();
  const auto activate = [&] {
    return workspace.activateApplication(target.pid, platform::ApplicationActivationOptions::activateIgnoringOtherApps);
  };
  const AXUIElementRef app = ax.createApplication(target.pid);
  ax.setMessagingTimeout(app, messagingTimeout);
  const auto windows = ax.copyAttributeValue(app, platform::kAXWindowsAttribute);
  const auto list =
      windows.ok() ? windows.value.elementsValue().value_or(std::vector<AXUIElementRef>{}) : std::vector<AXUIElementRef>{};
  const double deadline = host_.clock().uptime() + activationBudget;
  for (std::size_t i = 0; i < list.size() && i < maximumWindows; ++i) {
    if (!shouldContinue()) return false;
    if (host_.clock().uptime() >= deadline) break;
    const auto& window = list[i];
    const auto frame = axFrame(window);
    const Rect& t = target.frame;
    if (!frame || std::fabs(frame->minX() - t.minX()) >= 2 || std::fabs(frame->minY() - t.minY()) >= 2 ||
        std::fabs(frame->absWidth() - t.absWidth()) >= 2 || std::fabs(frame->absHeight() - t.absHeight()) >= 2) {
      continue;
    }
    for (const char* flag : {platform::kAXMinimizedAttribute, platform::kAXFullScreenAttribute}) {
      ax.setMessagingTimeout(window, messagingTimeout);
      const auto v = ax.copyAttributeValue(window, flag);
      if (v.ok() && v.value.boolValue() == std::optional<bool>(true)) return false;
    }
    const auto settable = ax.isAttributeSettable(window, platform::kAXPositionAttribute);
    if (settable.ok() && !settable.value) return false;
    if (!shouldContinue()) return false;
    if (activateApplication && ax.setAttributeValue(app, platform::kAXFrontmostAttribute, true) != AXError::success &&
        !activate()) {
      return false;
    }
    if (!shouldContinue()) return false;
    if (ax.performAction(window, platform::kAXRaiseAction) != AXError::success) {
      (void)ax.setAttributeValue(window, platform::kAXMainAttribute, true);
    }
    return true;
  }
  if (!shouldContinue()) return false;
  return activateApplication ? activate() : true;
}

bool WindowDragPreparation::waitUntilReady(const WindowDragTarget& target, const std::function<bool()>& shouldContinue,
                                           Point point) {
  const double deadline = host_.clock().uptime() + readyBudget;
  host_.dispatch().sleep(0.008);
  for (;;) {
    if (!shouldContinue()) return false;
    if (window_synthetic_drag::isSameProcess(host_, target, point)) return true;
    host_.dispatch().sleep(0.01);
    if (host_.clock().uptime() >= deadline) return false;
  }
}

void WindowDragPreparation::prepareTarget(const WindowDragTarget& target, Point pointer,
                                          std::function<bool()> shouldContinue,
                                          std::function<void(std::optional<WindowDragTranslation>)> completion) {
  queue_->async([this, target, pointer, shouldContinue = std::move(shouldContinue),
                 completion = std::move(completion)] {
    const auto probe = probeTitle(target, shouldContinue, pointer);
    const auto translation = WindowDragTranslation::make(pointer, target.frame, probe.titleInset);
    bool result = false;
    if (translation) {
      const bool inFront = !probe.activatesApplication && shouldContinue() &&
                           window_synthetic_drag::isSameProcess(host_, target, translation->titlePoint);
      const bool forward = inFront || activateTarget(target, probe.activatesApplication, shouldContinue);
      result = forward && waitUntilReady(target, shouldContinue, translation->titlePoint);
    }
    host_.dispatch().mainQueue().async([completion, translation, result] {
      completion(result ? translation : std::nullopt);
    });
  });
}

void WindowDragPreparation::prepareForResize(const WindowDragTarget& target, std::function<bool()> shouldContinue,
                                             std::function<void(bool)> completion) {
  queue_->async([this, target, shouldContinue = std::move(shouldContinue), completion = std::move(completion)] {
    const Point top{target.frame.midX(), target.frame.minY() + window_drag_preparation::defaultInset()};
    const bool result = activateTarget(target, true, shouldContinue) && waitUntilReady(target, shouldContinue, top);
    host_.dispatch().mainQueue().async([completion, result] { completion(result); });
  });
}

double WindowDragPreparation::readInterval(std::optional<double> framesPerSecond) {
  const double fps = framesPerSecond && std::isfinite(*framesPerSecond) ? std::clamp(*framesPerSecond, 60.0, 120.0) : 60.0;
  return 1.0 / fps;
}

std::optional<Rect> WindowDragPreparation::readFrame(platform::Host& host, const WindowDragTarget& target) {
  const auto list = host.windowServer().copyWindowInfo(platform::kWindowListOptionIncludingWindow, target.number);
  if (!list) return std::nullopt;
  for (const auto& info : *list) {
    if (info.number != target.number || info.ownerPID != target.pid) continue;
    if (!isUsable(info.bounds)) return std::nullopt;
    return info.bounds;
  }
  return std::nullopt;
}

WindowDragController::Environment WindowDragPreparation::dragEnvironment(WindowDragFlagScrubber& scrubber) {
  WindowDragController::Environment e;
  platform::Host& host = host_;
  e.capture = [&host](Point p) { return window_synthetic_drag::targetAt(host, p); };
  e.prepare = [this](const WindowDragTarget& target, Point pointer, std::function<bool()> shouldContinue,
                     std::function<void(std::optional<WindowDragTranslation>)> completion) {
    prepareTarget(target, pointer, std::move(shouldContinue), std::move(completion));
  };
  e.ready = [&host](const WindowDragTarget& target, Point p) {
    return window_synthetic_drag::isSameProcess(host, target, p);
  };
  e.post = [&host](const platform::Event& event) { host.eventSystem().post(platform::EventTapLocation::hid, event); };
  e.makeClosingUp = [&host](Point at, platform::EventFlags strip) {
    return window_synthetic_drag::makeClosingUp(host.eventSystem(), at, strip);
  };
  e.beginFlagScrub = [&scrubber](platform::EventFlags flags) { scrubber.begin(flags); };
  e.finishFlagScrub = [&scrubber] { scrubber.finish(); };
  e.cancelFlagScrub = [&scrubber] { scrubber.cancel(); };
  return e;
}

WindowResizeController::Environment WindowDragPreparation::resizeEnvironment() {
  WindowResizeController::Environment e;
  platform::Host& host = host_;
  e.capture = [&host](Point p) { return window_synthetic_drag::targetAt(host, p); };
  e.prepare = [this, &host](const WindowDragTarget& target, std::function<bool()> isCurrent,
                            std::function<void(std::optional<WindowResizeController::Prepared>)> completion) {
    prepareForResize(target, isCurrent, [this, &host, target, isCurrent, completion](bool ok) {
      if (!ok || !isCurrent()) return completion(std::nullopt);
      // An own window that cannot be resized is not resized by a drag; one that is gone passes.
      if (isOwnTarget(target)) {
        if (const auto style = ownWindows->dragStyle(target.number); style && !style->resizable) {
          return completion(std::nullopt);
        }
      }
      auto& displays = host.displays();
      const double h = displays.displayBounds(displays.mainDisplayID()).maxY();
      const Rect& f = target.frame;
      const Point middle{f.midX(), h - f.maxY() + f.absHeight() / 2};
      std::optional<platform::Screen> screen;
      for (const auto& s : displays.screens()) {
        if (s.frame.contains(middle)) {
          screen = s;
          break;
        }
      }
      if (!screen) screen = displays.mainScreen();
      WindowResizeController::Prepared prepared;
      prepared.readFrame = [&host, target] { return readFrame(host, target); };
      if (screen) {
        const Rect& v = screen->visibleFrame;
        prepared.visibleFrame = Rect(v.minX(), h - v.maxY(), v.absWidth(), v.absHeight());
      }
      prepared.readInterval = readInterval(screen ? screen->maximumFramesPerSecond : std::nullopt);
      completion(prepared);
    });
  };
  e.ready = [&host](const WindowDragTarget& target, Point p) {
    return window_synthetic_drag::isSameProcess(host, target, p);
  };
  e.post = [&host](const platform::Event& event) { host.eventSystem().post(platform::EventTapLocation::hid, event); };
  e.makeClosingUp = [&host](Point at, platform::EventFlags strip) {
    return window_synthetic_drag::makeClosingUp(host.eventSystem(), at, strip);
  };
  e.observe = [queue = feedbackQueue_](double interval, std::function<std::optional<Rect>()> read,
                                       std::function<void(std::optional<Rect>)> done) {
    queue->asyncAfter(interval, [read, done] { done(read()); });
  };
  return e;
}

}  // namespace corvane
