#include "app/windows/WindowAccessibilityAccess.h"

#include <algorithm>
#include <cmath>

#include "core/windows/WindowPolicies.h"

namespace corvane::windowengine {

WindowAccessibilityAccess::WindowAccessibilityAccess(platform::Host& host)
    : host_(host), ownPid_(host.workspace().currentApplication().processIdentifier) {}

void WindowAccessibilityAccess::pause(double seconds) {
  if (seconds > 0) host_.dispatch().sleep(seconds);
}

double WindowAccessibilityAccess::now() const { return host_.clock().uptime(); }

double WindowAccessibilityAccess::mainDisplayMaxY() const { return host_.displays().mainDisplayMaxY(); }

void WindowAccessibilityAccess::onMainIfOwn(const platform::AXUIElementRef& element,
                                            const std::function<void()>& work) {
  auto& ax = host_.accessibility();
  const auto pid = ax.getPid(element);
  const int32_t owner = pid.ok() ? pid.value : 0;
  if (owner == ownPid_ && !host_.dispatch().isMainThread()) {
    host_.dispatch().mainQueue().sync(work);
  } else {
    work();
  }
}

// --- reads

std::optional<platform::AXValue> WindowAccessibilityAccess::axCopyAttribute(const platform::AXUIElementRef& element,
                                                                          std::string_view name) {
  if (!element) return std::nullopt;
  std::optional<platform::AXValue> result;
  onMainIfOwn(element, [&] {
    auto& ax = host_.accessibility();
    ax.setMessagingTimeout(element, static_cast<float>(kMessagingTimeout));
    auto answer = ax.copyAttributeValue(element, name);
    if (answer.error == platform::AXError::cannotComplete) answer = ax.copyAttributeValue(element, name);
    if (answer.ok()) result = std::move(answer.value);
  });
  return result;
}

bool WindowAccessibilityAccess::axAttributeIsSettable(const platform::AXUIElementRef& element, std::string_view name) {
  if (!element) return false;
  bool settable = false;
  onMainIfOwn(element, [&] {
    auto& ax = host_.accessibility();
    ax.setMessagingTimeout(element, static_cast<float>(kMessagingTimeout));
    auto answer = ax.isAttributeSettable(element, name);
    if (answer.error == platform::AXError::cannotComplete) answer = ax.isAttributeSettable(element, name);
    settable = answer.ok() && answer.value;
  });
  return settable;
}

std::optional<bool> WindowAccessibilityAccess::readBool(const platform::AXUIElementRef& element,
                                                        std::string_view name) {
  const auto value = axCopyAttribute(element, name);
  if (!value || !std::holds_alternative<bool>(value->value)) return std::nullopt;
  return std::get<bool>(value->value);
}

std::optional<std::string> WindowAccessibilityAccess::readText(const platform::AXUIElementRef& element,
                                                               std::string_view name) {
  const auto value = axCopyAttribute(element, name);
  if (!value || !std::holds_alternative<std::string>(value->value)) return std::nullopt;
  return std::get<std::string>(value->value);
}

std::optional<uint32_t> WindowAccessibilityAccess::windowNumber(const platform::AXUIElementRef& element) {
  return windowNumber(host_.accessibility(), element);
}

std::optional<uint32_t> WindowAccessibilityAccess::windowNumber(platform::Accessibility& ax,
                                                                const platform::AXUIElementRef& element) {
  if (!element) return std::nullopt;
  ax.setMessagingTimeout(element, static_cast<float>(kWindowNumberTimeout));
  const auto answer = ax.getWindow(element);
  if (!answer.ok() || answer.value == 0) return std::nullopt;
  return answer.value;
}

std::optional<Rect> WindowAccessibilityAccess::axWindowFrame(const platform::AXUIElementRef& element) {
  if (const auto frame = axCopyAttribute(element, platform::kAXFrameAttribute);
      frame && std::holds_alternative<Rect>(frame->value) && isUsable(std::get<Rect>(frame->value))) {
    return std::get<Rect>(frame->value);
  }
  const auto position = axCopyAttribute(element, platform::kAXPositionAttribute);
  if (!position || !std::holds_alternative<Point>(position->value)) return std::nullopt;
  const auto size = axCopyAttribute(element, platform::kAXSizeAttribute);
  if (!size || !std::holds_alternative<Size>(size->value)) return std::nullopt;
  return Rect(std::get<Point>(position->value), std::get<Size>(size->value));
}

std::optional<Rect> WindowAccessibilityAccess::windowFrame(const WindowTarget& target) {
  const auto frame = axWindowFrame(target.id.element);
  if (!frame || !isUsable(*frame)) return std::nullopt;
  const Rect converted = platform::DisplayCoordinates::flip(*frame, mainDisplayMaxY());
  if (!isUsable(converted)) return std::nullopt;
  return converted;
}

// --- targets

WindowTarget WindowAccessibilityAccess::makeTarget(int32_t pid, platform::AXUIElementRef element) const {
  std::optional<Date> launchDate;
  if (const auto app = host_.workspace().runningApplication(pid)) launchDate = app->launchDate;
  return WindowTarget{WindowTargetID{pid, launchDate, std::move(element), std::nullopt}, std::nullopt};
}

std::optional<WindowTarget> WindowAccessibilityAccess::focusedWindow(int32_t pid) {
  const auto app = host_.accessibility().createApplication(pid);
  const auto value = axCopyAttribute(app, platform::kAXFocusedWindowAttribute);
  if (!value) return std::nullopt;
  auto element = value->elementValue();
  if (!element) return std::nullopt;
  auto target = makeTarget(pid, std::move(element));
  if (!isStandardWindow(target)) return std::nullopt;
  return target;
}

std::vector<platform::AXUIElementRef> WindowAccessibilityAccess::applicationWindows(int32_t pid, size_t limit) {
  const auto app = host_.accessibility().createApplication(pid);
  const auto value = axCopyAttribute(app, platform::kAXWindowsAttribute);
  std::vector<platform::AXUIElementRef> windows;
  if (!value) return windows;
  if (auto elements = value->elementsValue()) windows = std::move(*elements);
  if (windows.size() > limit) windows.resize(limit);
  return windows;
}

bool WindowAccessibilityAccess::isStandardWindow(const WindowTarget& target) {
  const auto& id = target.id;
  const auto app = host_.workspace().runningApplication(id.pid);
  if (!app || app->isTerminated || app->launchDate != id.launchDate) return false;
  const auto minimized = readBool(id.element, platform::kAXMinimizedAttribute);
  if (minimized != std::optional<bool>(false)) return false;
  const auto frame = axWindowFrame(id.element);
  if (!frame || !isUsable(*frame)) return false;
  const auto role = readText(id.element, platform::kAXRoleAttribute);
  const auto subrole = readText(id.element, platform::kAXSubroleAttribute);
  if (role && subrole == "AXStandardWindow") return true;
  if (!CustomWorkspaceWindowPolicy::matchesRole(role, subrole)) return false;
  const auto number = windowNumber(id.element);
  if (!number) return false;
  const auto windows = applicationWindows(id.pid, kCapturedWindowLimit);
  const bool listed = std::any_of(windows.begin(), windows.end(), [&](const platform::AXUIElementRef& w) {
    return platform::sameElement(w, id.element);
  });
  if (!listed) return false;
  bool boundsAgree = false;
  if (const auto list = host_.windowServer().copyWindowInfo(platform::kWindowListOptionIncludingWindow, *number)) {
    for (const auto& info : *list) {
      if (info.number != *number || info.ownerPID != id.pid || info.layer != 0) continue;
      const double maxY = mainDisplayMaxY();
      boundsAgree = framesMatch(platform::DisplayCoordinates::flip(info.bounds, maxY),
                                platform::DisplayCoordinates::flip(*frame, maxY));
      break;
    }
  }
  const bool canMove = axAttributeIsSettable(id.element, platform::kAXPositionAttribute);
  const bool canResize = axAttributeIsSettable(id.element, platform::kAXSizeAttribute);
  const auto modal = readBool(id.element, platform::kAXModalAttribute);
  return CustomWorkspaceWindowPolicy::accepts(role, subrole, listed, boundsAgree, modal, minimized, canMove, canResize);
}

// --- buttons and state

namespace WindowAccessibilityAccessButtons {
bool offersPress(platform::Accessibility& ax, const platform::AXUIElementRef& element) {
  const auto names = ax.copyActionNames(element);
  return names.ok() && std::find(names.value.begin(), names.value.end(), platform::kAXPressAction) != names.value.end();
}
}  // namespace WindowAccessibilityAccessButtons

platform::AXUIElementRef WindowAccessibilityAccess::axMinimizeButton(const WindowTarget& target) {
  const auto value = axCopyAttribute(target.id.element, platform::kAXMinimizeButtonAttribute);
  auto button = value ? value->elementValue() : nullptr;
  if (!button || readBool(button, platform::kAXEnabledAttribute) != std::optional<bool>(true)) return nullptr;
  return button;
}

platform::AXUIElementRef WindowAccessibilityAccess::axZoomButton(const WindowTarget& target) {
  const auto value = axCopyAttribute(target.id.element, platform::kAXZoomButtonAttribute);
  auto button = value ? value->elementValue() : nullptr;
  if (!button || readBool(button, platform::kAXEnabledAttribute) != std::optional<bool>(true)) return nullptr;
  bool press = false;
  onMainIfOwn(button, [&] { press = WindowAccessibilityAccessButtons::offersPress(host_.accessibility(), button); });
  return press ? button : nullptr;
}

platform::AXUIElementRef WindowAccessibilityAccess::closeButton(const WindowTarget& target) {
  const auto value = axCopyAttribute(target.id.element, platform::kAXCloseButtonAttribute);
  auto button = value ? value->elementValue() : nullptr;
  if (!button || readBool(button, platform::kAXEnabledAttribute) != std::optional<bool>(true)) return nullptr;
  return button;
}

bool WindowAccessibilityAccess::axPressAttributeElement(const WindowTarget& target, std::string_view name) {
  const auto value = axCopyAttribute(target.id.element, name);
  const auto button = value ? value->elementValue() : nullptr;
  if (!button) return false;
  bool pressed = false;
  onMainIfOwn(button, [&] {
    pressed = host_.accessibility().performAction(button, platform::kAXPressAction) == platform::AXError::success;
  });
  return pressed;
}

bool WindowAccessibilityAccess::axMinimize(const WindowTarget& target) {
  const auto& element = target.id.element;
  bool done = false;
  onMainIfOwn(element, [&] {
    if (host_.accessibility().setAttributeValue(element, platform::kAXMinimizedAttribute, platform::AXValue(true)) ==
        platform::AXError::success) {
      done = true;
      return;
    }
    if (readBool(element, platform::kAXMinimizedAttribute) == std::optional<bool>(true)) {
      done = true;
      return;
    }
    const auto button = axMinimizeButton(target);
    done =
        button && host_.accessibility().performAction(button, platform::kAXPressAction) == platform::AXError::success;
  });
  return done;
}

bool WindowAccessibilityAccess::axToggleFullScreen(const WindowTarget& target) {
  const auto& element = target.id.element;
  bool done = false;
  onMainIfOwn(element, [&] {
    const bool wanted = readBool(element, platform::kAXFullScreenAttribute) != std::optional<bool>(true);
    if (host_.accessibility().setAttributeValue(element, platform::kAXFullScreenAttribute, platform::AXValue(wanted)) ==
            platform::AXError::success ||
        readBool(element, platform::kAXFullScreenAttribute) == std::optional<bool>(wanted)) {
      done = true;
      return;
    }
    done = axPressAttributeElement(target, platform::kAXFullScreenButtonAttribute);
  });
  return done;
}

bool WindowAccessibilityAccess::raiseWindow(const WindowTarget& target) {
  const auto& element = target.id.element;
  onMainIfOwn(element, [&] {
    auto& ax = host_.accessibility();
    ax.setAttributeValue(ax.createApplication(target.id.pid), platform::kAXFrontmostAttribute, platform::AXValue(true));
    ax.performAction(element, platform::kAXRaiseAction);
  });
  return true;
}

bool WindowAccessibilityAccess::withEnhancedUserInterfaceDisabled(const WindowTarget& target,
                                                                  const std::function<bool()>& body) {
  auto& ax = host_.accessibility();
  const auto app = ax.createApplication(target.id.pid);
  if (readBool(app, platform::kAXEnhancedUserInterfaceAttribute) != std::optional<bool>(true)) return body();
  const auto set = [&](bool on) {
    platform::AXError error = platform::AXError::failure;
    onMainIfOwn(app, [&] {
      ax.setMessagingTimeout(app, static_cast<float>(kMessagingTimeout));
      error = ax.setAttributeValue(app, platform::kAXEnhancedUserInterfaceAttribute, platform::AXValue(on));
    });
    return error;
  };
  const platform::AXError switchedOff = set(false);
  const bool result = body();
  if (switchedOff == platform::AXError::success) set(true);
  return result;
}

// --- frames

bool WindowAccessibilityAccess::setPositionBottomLeft(const WindowTarget& target, Point origin, double height,
                                                      double mainMaxY) {
  const auto& element = target.id.element;
  platform::AXError error = platform::AXError::failure;
  onMainIfOwn(element, [&] {
    error = host_.accessibility().setAttributeValue(element, platform::kAXPositionAttribute,
                                                    platform::AXValue(Point{origin.x, mainMaxY - origin.y - height}));
  });
  return error == platform::AXError::success;
}

bool WindowAccessibilityAccess::axSetFrame(const WindowTarget& target, const Rect& frame) {
  bool done = false;
  if (axAttributeIsSettable(target.id.element, platform::kAXSizeAttribute)) {
    done = axApplyFrame(target, frame);
  } else if (isUsable(frame)) {
    const Rect f = frame.standardized();
    done = setPositionBottomLeft(target, f.origin(), f.height, mainDisplayMaxY());
  }
  return done || framesMatch(windowFrame(target), frame);
}

bool WindowAccessibilityAccess::axApplyFrame(const WindowTarget& target, const Rect& frame) {
  if (!isUsable(frame)) return false;
  const auto& element = target.id.element;
  bool done = false;
  onMainIfOwn(element, [&] {
    done = withEnhancedUserInterfaceDisabled(target, [&] {
      auto& ax = host_.accessibility();
      const Rect wanted = platform::DisplayCoordinates::flip(frame, mainDisplayMaxY());
      return stagedFrameChange(
          wanted,
          [&](Size size) {
            return ax.setAttributeValue(element, platform::kAXSizeAttribute, platform::AXValue(size)) ==
                   platform::AXError::success;
          },
          [&](Point origin) {
            return ax.setAttributeValue(element, platform::kAXPositionAttribute, platform::AXValue(origin)) ==
                   platform::AXError::success;
          },
          [&]() -> std::optional<Rect> {
            auto current = axWindowFrame(element);
            if (!current || !isUsable(*current)) return std::nullopt;
            return current;
          });
    });
  });
  return done;
}

bool WindowAccessibilityAccess::stagedFrameChange(const Rect& wanted, const std::function<bool(Size)>& setSize,
                                                  const std::function<bool(Point)>& setPosition,
                                                  const std::function<std::optional<Rect>()>& readFrame) {
  if (!isUsable(wanted)) return false;
  const Rect t = wanted.standardized();
  if (!readFrame) {
    const bool a = setSize(t.size());
    const bool b = setPosition(t.origin());
    const bool c = setSize(t.size());
    return a && b && c;
  }
  const auto read = [&]() -> std::optional<Rect> {
    auto f = readFrame();
    if (!f || !isUsable(*f)) return std::nullopt;
    return f->standardized();
  };
  const auto c = read();
  if (!c) return false;
  if (c->origin() == t.origin()) return c->size() == t.size() || setSize(t.size());
  if (c->size() == t.size()) return setPosition(t.origin());
  const bool s = setSize(Size{std::min(c->width, t.width), std::min(c->height, t.height)});
  const auto r = read();
  if (!r) return false;
  if (s && *r == t) return true;
  const double ux = std::min(c->x, t.x);
  const double uy = std::min(c->y, t.y);
  const double uMaxX = std::max(c->maxX(), t.maxX());
  const double uMaxY = std::max(c->maxY(), t.maxY());
  const Size need{std::max(r->width, t.width), std::max(r->height, t.height)};
  if ((uMaxX - ux) + 1 < need.width || (uMaxY - uy) + 1 < need.height) return false;
  const Point interim{std::min(uMaxX - need.width, std::max(t.x, ux)),
                      std::min(uMaxY - need.height, std::max(t.y, uy))};
  const bool p = r->origin() == interim || setPosition(interim);
  const bool z = (s && r->size() == t.size()) || setSize(t.size());
  if (interim == t.origin()) return s && p && z;
  const auto f = read();
  if (!f) return false;
  if (f->width > (uMaxX - ux) + 1 || f->height > (uMaxY - uy) + 1) return false;
  const Point last{std::min(uMaxX - f->width, std::max(t.x, ux)), std::min(uMaxY - f->height, std::max(t.y, uy))};
  if (std::fabs(f->x - last.x) > 0.5 || std::fabs(f->y - last.y) > 0.5) {
    const bool q = setPosition(last);
    return q && s && p && z;
  }
  return s && p && z;
}

}  // namespace corvane::windowengine
