#include "app/pointertarget/PointerTargetAX.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/windows/WindowAccessibilityAccess.h"
#include "core/trackpad/TrackpadDisplayGeometry.h"
#include "core/windows/WindowPolicies.h"

namespace corvane {

using platform::AXError;
using platform::AXUIElementRef;
using platform::AXValue;

std::optional<Rect> TargetFrameCache::find(const AXUIElementRef& element) const {
  for (const auto& [e, f] : entries_)
    if (platform::sameElement(e, element)) return f;
  return std::nullopt;
}

void TargetFrameCache::insert(const AXUIElementRef& element, const Rect& frame) {
  for (auto& [e, f] : entries_)
    if (platform::sameElement(e, element)) {
      f = frame;
      return;
    }
  entries_.emplace_back(element, frame);
}

PointerTargetAX::PointerTargetAX(platform::Host& host)
    : host_(host), ownPid_(host.workspace().currentApplication().processIdentifier) {}

PointerTargetAX PointerTargetAX::forOneCapture() const {
  PointerTargetAX reader(*this);
  reader.reads_ = std::make_shared<Reads>();
  return reader;
}

namespace {
// Answers that asking again would not change within a capture.
bool isSettledAnswer(AXError error) {
  return error == AXError::success || error == AXError::noValue || error == AXError::attributeUnsupported;
}

// Where a window is: always asked, for it is compared with a window list read fresh, and a
// window may move while the capture runs.
bool isKeptAttribute(std::string_view name) {
  return name != platform::kAXPositionAttribute && name != platform::kAXSizeAttribute &&
         name != platform::kAXFrameAttribute;
}
}  // namespace

platform::AXResult<AXValue> PointerTargetAX::keptAttribute(const AXUIElementRef& element, std::string_view name) const {
  if (!reads_ || !isKeptAttribute(name)) return ax().copyAttributeValue(element, name);
  Reads::Key key{element->owner(), element->element(), std::string(name)};
  if (auto it = reads_->attributes.find(key); it != reads_->attributes.end()) return it->second;
  auto answer = ax().copyAttributeValue(element, name);
  if (isSettledAnswer(answer.error)) reads_->attributes.emplace(std::move(key), answer);
  return answer;
}

std::vector<platform::RunningApplication> PointerTargetAX::runningApplications() const {
  if (!reads_) return host_.workspace().runningApplications();
  if (!reads_->applications) reads_->applications = host_.workspace().runningApplications();
  return *reads_->applications;
}

double PointerTargetAX::now() const { return host_.clock().uptime(); }

bool PointerTargetAX::beforeDeadline(double deadline, const StalenessTest& test) const {
  if (test && !test()) return false;
  return now() < deadline;
}

void PointerTargetAX::limit(const AXUIElementRef& element, float seconds) const {
  if (element) ax().setMessagingTimeout(element, seconds);
}

std::optional<AXValue> PointerTargetAX::attribute(const AXUIElementRef& element, std::string_view name) const {
  if (!element) return std::nullopt;
  limit(element);
  auto r = keptAttribute(element, name);
  if (!r.ok() || r.value.isEmpty()) return std::nullopt;
  return std::move(r.value);
}

std::optional<std::string> PointerTargetAX::stringAttribute(const AXUIElementRef& element,
                                                            std::string_view name) const {
  auto v = attribute(element, name);
  return v ? v->stringValue() : std::nullopt;
}

std::optional<std::string> PointerTargetAX::role(const AXUIElementRef& element) const {
  return stringAttribute(element, platform::kAXRoleAttribute);
}

std::optional<std::string> PointerTargetAX::subrole(const AXUIElementRef& element) const {
  return stringAttribute(element, platform::kAXSubroleAttribute);
}

std::optional<bool> PointerTargetAX::boolAttribute(const AXUIElementRef& element, std::string_view name) const {
  auto v = attribute(element, name);
  if (!v || !std::holds_alternative<bool>(v->value)) return std::nullopt;
  return std::get<bool>(v->value);
}

bool PointerTargetAX::isHidden(const AXUIElementRef& element) const {
  return boolAttribute(element, platform::kAXHiddenAttribute) == true;
}

std::optional<std::vector<AXUIElementRef>> PointerTargetAX::children(const AXUIElementRef& element,
                                                                     float timeout) const {
  if (!element) return std::nullopt;
  limit(element, timeout);
  auto r = ax().copyAttributeValue(element, platform::kAXChildrenAttribute);
  limit(element);
  if (r.error == AXError::noValue || r.error == AXError::attributeUnsupported)
    return std::vector<AXUIElementRef>{};
  if (!r.ok()) return std::nullopt;
  auto array = r.value.arrayValue();
  if (!array) return std::nullopt;
  std::vector<AXUIElementRef> out;
  for (const auto& v : *array) {
    auto e = v.elementValue();
    if (!e) return std::nullopt;  // an array of something else
    out.push_back(std::move(e));
  }
  return out;
}

AXUIElementRef PointerTargetAX::elementAttribute(const AXUIElementRef& element, std::string_view name) const {
  auto v = attribute(element, name);
  if (!v) return nullptr;
  auto e = v->elementValue();
  limit(e);
  return e;
}

std::optional<int32_t> PointerTargetAX::pid(const AXUIElementRef& element) const {
  if (!element) return std::nullopt;
  const std::pair<const void*, uint64_t> key{element->owner(), element->element()};
  if (reads_)
    if (auto it = reads_->pids.find(key); it != reads_->pids.end()) return it->second;
  auto r = ax().getPid(element);
  if (!r.ok()) return std::nullopt;
  if (reads_) reads_->pids.emplace(key, r.value);
  return r.value;
}

std::vector<std::string> PointerTargetAX::actionNames(const AXUIElementRef& element) const {
  if (!element) return {};
  limit(element);
  auto r = ax().copyActionNames(element);
  return r.ok() ? r.value : std::vector<std::string>{};
}

std::optional<Rect> PointerTargetAX::frame(const AXUIElementRef& element) const {
  if (auto f = attribute(element, platform::kAXFrameAttribute)) {
    if (auto r = f->rectValue(); r && isUsable(*r)) return r;
  }
  auto position = attribute(element, platform::kAXPositionAttribute);
  if (!position) return std::nullopt;
  auto size = attribute(element, platform::kAXSizeAttribute);
  if (!size) return std::nullopt;
  auto p = position->pointValue();
  auto s = size->sizeValue();
  if (!p || !s) return std::nullopt;
  return Rect(*p, *s);
}

std::optional<uint32_t> PointerTargetAX::windowNumber(const AXUIElementRef& element) const {
  return windowengine::WindowAccessibilityAccess::windowNumber(ax(), element);
}

bool PointerTargetAX::isSettable(const AXUIElementRef& element, std::string_view name) const {
  if (!element) return false;
  std::optional<Reads::Key> key;
  if (reads_) {
    key.emplace(element->owner(), element->element(), std::string(name));
    if (auto it = reads_->settable.find(*key); it != reads_->settable.end()) return it->second;
  }
  limit(element, kSettableTimeout);
  auto r = ax().isAttributeSettable(element, name);
  if (r.error == AXError::cannotComplete) r = ax().isAttributeSettable(element, name);
  if (key && isSettledAnswer(r.error)) reads_->settable.emplace(std::move(*key), r.ok() && r.value);
  return r.ok() && r.value;
}

std::optional<platform::RunningApplication> PointerTargetAX::runningApplication(int32_t pid) const {
  if (pid <= 0) return std::nullopt;
  for (auto& app : runningApplications())
    if (app.processIdentifier == pid && !app.isTerminated) return app;
  return std::nullopt;
}

std::optional<platform::RunningApplication> PointerTargetAX::runningApplication(const std::string& bundleID) const {
  for (auto& app : runningApplications())
    if (app.bundleIdentifier == bundleID && !app.isTerminated) return app;
  return std::nullopt;
}

AXUIElementRef PointerTargetAX::applicationElement(std::optional<int32_t> pid) const {
  if (!pid || *pid <= 0 || *pid == ownPid_) return nullptr;
  return ax().createApplication(*pid);
}

bool PointerTargetAX::applicationIsCurrent(int32_t pid, const std::optional<Date>& launchDate) const {
  auto app = runningApplication(pid);
  return app && app->launchDate == launchDate;
}

std::optional<std::string> PointerTargetAX::applicationPath(const std::string& location) {
  std::string path = location;
  if (location.starts_with("file://")) {
    path = location.substr(7);
    if (path.starts_with("localhost/")) path = path.substr(9);
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] != '%') {
        decoded.push_back(path[i]);
        continue;
      }
      if (i + 2 >= path.size() || !std::isxdigit(static_cast<unsigned char>(path[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(path[i + 2])))
        return std::nullopt;
      const char byte = static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      if (byte == '\0') return std::nullopt;
      decoded.push_back(byte);
      i += 2;
    }
    path = std::move(decoded);
  }
  if (!path.starts_with("/")) return std::nullopt;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

TargetWindow PointerTargetAX::makeWindowTarget(const AXUIElementRef& window, int32_t pid) const {
  limit(window);
  auto app = runningApplication(pid);
  return TargetWindow{TargetWindowID{pid, app ? app->launchDate : std::nullopt, window, std::nullopt}, nullptr};
}

bool PointerTargetAX::isStandardWindow(const TargetWindow& window) const {
  const auto& id = window.id;
  auto app = runningApplication(id.pid);
  if (!app || app->launchDate != id.launchDate) return false;
  if (boolAttribute(id.element, platform::kAXMinimizedAttribute) != false) return false;
  auto f = frame(id.element);
  if (!f || !isUsable(*f)) return false;
  auto r = role(id.element);
  auto s = subrole(id.element);
  if (r && s == "AXStandardWindow") return true;
  if (!CustomWorkspaceWindowPolicy::matchesRole(r, s)) return false;
  auto number = windowNumber(id.element);
  if (!number) return false;
  auto listed = attribute(ax().createApplication(id.pid), platform::kAXWindowsAttribute);
  auto windows = prefixOf(32, listed ? listed->elementsValue().value_or(std::vector<AXUIElementRef>{})
                                     : std::vector<AXUIElementRef>{});
  if (std::none_of(windows.begin(), windows.end(),
                   [&](const AXUIElementRef& w) { return platform::sameElement(w, id.element); }))
    return false;
  auto list = host_.windowServer().copyWindowInfo(platform::kWindowListOptionIncludingWindow, *number);
  std::optional<Rect> bounds;
  if (list)
    for (const auto& entry : *list)
      if (entry.number == *number && entry.ownerPID == id.pid && entry.layer == 0) {
        bounds = entry.bounds;
        break;
      }
  // Both frames are top-left here; the flip keeps their differences.
  const bool agree = TrackpadTargetRules::framesAgree(bounds, *f);
  return isSettable(id.element, platform::kAXPositionAttribute) &&
         isSettable(id.element, platform::kAXSizeAttribute) &&
         boolAttribute(id.element, platform::kAXModalAttribute) == false && agree;
}

bool PointerTargetAX::isResizable(const TargetWindow& window) const {
  return isSettable(window.id.element, platform::kAXSizeAttribute);
}

std::optional<TargetWindow> PointerTargetAX::focusedWindow(int32_t pid) const {
  auto element = elementAttribute(ax().createApplication(pid), platform::kAXFocusedWindowAttribute);
  if (!element) return std::nullopt;
  auto target = makeWindowTarget(element, pid);
  if (!isStandardWindow(target)) return std::nullopt;
  return target;
}

bool PointerTargetAX::setWindowPosition(const TargetWindow& window, const Rect& bottomLeftFrame) const {
  if (!window.id.element) return false;
  const Point position{bottomLeftFrame.minX(), host_.displays().mainDisplayMaxY() - bottomLeftFrame.maxY()};
  if (!position.isFinite()) return false;
  limit(window.id.element);
  return ax().setAttributeValue(window.id.element, platform::kAXPositionAttribute, AXValue(position)) ==
         AXError::success;
}

bool PointerTargetAX::windowListEntryMatches(const platform::WindowInfo& entry, int32_t pid, uint32_t number) {
  return entry.ownerPID == pid && entry.number == number && entry.layer == 0 && entry.alpha > 0;
}

std::optional<NativeWindowUnderPointer> PointerTargetAX::nativeWindowAt(Point point) const {
  if (!host_.permissions().isProcessTrusted()) return std::nullopt;
  auto list = host_.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!list) return std::nullopt;
  constexpr int32_t kPopUpMenuWindowLevel = 101;
  for (const auto& entry : *list)
    if (entry.layer == kPopUpMenuWindowLevel) return std::nullopt;
  for (const auto& entry : *list) {
    if (entry.layer != 0 || !(entry.alpha > 0) || !entry.bounds.contains(point)) continue;
    auto app = runningApplication(entry.ownerPID);
    if (!app || app->activationPolicy == platform::ActivationPolicy::prohibited ||
        app->bundleIdentifier == "com.apple.dock")
      return std::nullopt;
    return NativeWindowUnderPointer{entry.ownerPID, entry.number, entry.bounds, app->bundleIdentifier, app->launchDate};
  }
  return std::nullopt;
}

bool PointerTargetAX::isPointerWindow(const AXUIElementRef& element, int32_t pid, TargetFrameCache& cache,
                                      const std::optional<NativeWindowUnderPointer>& nativeWindow,
                                      const AXUIElementRef& hitWindow, std::optional<Rect>& linkedBand,
                                      double deadline, Point point, const StalenessTest& isCurrent) const {
  if (!element || !beforeDeadline(deadline, isCurrent)) return false;
  auto r = role(element);
  auto s = subrole(element);
  if (pid != this->pid(element).value_or(0) || pid == 0) return false;
  if (!TrackpadTargetRules::isWindowRole(r, s)) return false;
  auto f = cache.find(element);
  if (!f) f = frame(element);
  if (!f) return false;
  cache.insert(element, *f);
  if (nativeWindow && nativeWindow->pid == pid) {
    auto number = windowNumber(element);
    if (number && *number != nativeWindow->number) {
      const bool fullScreen = boolAttribute(element, platform::kAXFullScreenAttribute).value_or(false);
      const auto hitNumber = hitWindow ? windowNumber(hitWindow) : std::nullopt;
      const bool hitMatches = hitNumber && *hitNumber == nativeWindow->number;
      if (!TrackpadFullscreenToolbarPolicy::permitsLinkedWindow(nativeWindow->frame, *f, point, fullScreen, true,
                                                                hitMatches))
        return false;
      Rect band = nativeWindow->frame;
      const double gap = f->minY() - band.minY();
      if (gap > 2) band.height = gap;
      linkedBand = band;
      return true;
    }
  }
  return f->contains(point);
}

std::vector<AXUIElementRef> PointerTargetAX::pointerWindows(const std::vector<AXUIElementRef>& elements, int32_t pid,
                                                            TargetFrameCache& cache,
                                                            const std::optional<NativeWindowUnderPointer>& nativeWindow,
                                                            double deadline, Point point,
                                                            const StalenessTest& isCurrent) const {
  std::vector<AXUIElementRef> out;
  for (const auto& element : elements) {
    if (!element || !beforeDeadline(deadline, isCurrent)) continue;
    auto r = role(element);
    auto s = subrole(element);
    const bool customWorkspace = CustomWorkspaceWindowPolicy::matchesRole(r, s);
    if (this->pid(element) != pid) continue;
    if (!TrackpadTargetRules::isWindowRole(r, s) && !customWorkspace) continue;
    auto f = cache.find(element);
    if (!f) f = frame(element);
    if (!f) continue;
    if (customWorkspace && !isStandardWindow(makeWindowTarget(element, pid))) continue;
    cache.insert(element, *f);
    if (nativeWindow && nativeWindow->pid == pid) {
      auto number = windowNumber(element);
      if (number && *number != nativeWindow->number) continue;
    }
    if (f->contains(point)) out.push_back(element);
  }
  return out;
}

std::vector<Rect> PointerTargetAX::buttonFrames(const std::vector<std::string>& names,
                                                const AXUIElementRef& window) const {
  std::vector<Rect> out;
  for (const auto& name : names)
    if (auto button = elementAttribute(window, name))
      if (auto f = frame(button)) out.push_back(*f);
  return out;
}

AXUIElementRef PointerTargetAX::titleToolbar(const std::vector<AXUIElementRef>& children, const Rect& windowFrame,
                                             Point point, double deadline, const StalenessTest& isCurrent) const {
  for (const auto& child : children) {
    if (!beforeDeadline(deadline, isCurrent)) continue;
    if (role(child) != "AXToolbar" || isHidden(child)) continue;
    auto f = frame(child);
    if (!f || !f->contains(point)) continue;
    if (f->minY() < windowFrame.minY() || f->maxY() > windowFrame.minY() + 96) continue;
    return child;
  }
  return nullptr;
}

TrackpadTabSearchProbes PointerTargetAX::liveTabProbes() const {
  return TrackpadTabSearchProbes{
      [this](const AXUIElementRef& e) { return role(e); },
      [this](const AXUIElementRef& e) { return subrole(e); },
      [this](const AXUIElementRef& e) { return frame(e); },
      [this](const AXUIElementRef& e) { return isHidden(e); },
      [this](const AXUIElementRef& e, float timeout) { return children(e, timeout); },
  };
}

TrackpadTabSearchResult PointerTargetAX::findTab(const TrackpadTabSearchRequest& request) const {
  return findTab(request, liveTabProbes());
}

TrackpadTabSearchResult PointerTargetAX::findTab(const TrackpadTabSearchRequest& q,
                                                 const TrackpadTabSearchProbes& probes) const {
  using Kind = TrackpadTabSearchResultKind;
  const TrackpadTabSearchResult inconclusive{Kind::inconclusive, nullptr};
  constexpr size_t kMaxVisited = 128, kMaxPending = 128, kMaxFrameProbes = 1024;
  constexpr int kMaxExpandDepth = 11;
  if (!q.point.isFinite()) return inconclusive;
  auto live = [&] { return beforeDeadline(q.deadline, q.isCurrent); };

  struct Entry {
    AXUIElementRef element;
    std::optional<std::string> parentRole;
    int depth = 0;
  };
  std::vector<Entry> stack{{q.root, std::nullopt, 0}};
  std::vector<AXUIElementRef> visited;
  size_t frameProbes = 0;

  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    if (!live()) return inconclusive;
    if (visited.size() >= kMaxVisited) return inconclusive;
    if (std::any_of(visited.begin(), visited.end(),
                    [&](const AXUIElementRef& v) { return platform::sameElement(v, entry.element); }))
      continue;
    visited.push_back(entry.element);
    if (probes.isHidden(entry.element)) continue;
    if (!live()) return inconclusive;
    auto r = probes.role(entry.element);
    if (!r) return inconclusive;
    std::optional<Rect> f = (entry.depth == 0 && q.rootFrame) ? q.rootFrame : probes.frame(entry.element);
    if (f) {
      if (!std::isfinite(f->x) || !std::isfinite(f->y) || !std::isfinite(f->width) || !std::isfinite(f->height))
        return inconclusive;
      if (!(f->width > 0 && f->height > 0 && f->contains(q.point))) continue;
    }
    if (!live()) return inconclusive;
    auto s = probes.subrole(entry.element);
    if (TrackpadTargetRules::isTabElement(*r, s, entry.parentRole)) {
      if (!f) return inconclusive;
      return live() ? TrackpadTabSearchResult{Kind::found, entry.element} : inconclusive;
    }
    if (!live()) return inconclusive;
    if (!TrackpadTargetRules::isTabContainerRole(*r)) continue;
    float timeout = kMessagingTimeout;
    if (entry.depth == 0 && !q.quickRoot) {
      const double left = q.rootChildrenDeadline - now();
      if (!(left > 0)) return inconclusive;
      timeout = static_cast<float>(std::min(left, 0.32));
    }
    const double started = now();
    auto kids = probes.children(entry.element, timeout);
    if (!kids) return inconclusive;
    if (!live()) return inconclusive;
    if (!kids->empty() && entry.depth > kMaxExpandDepth) return inconclusive;
    const bool slowRoot = entry.depth == 0 && q.onSlowEmptyRoot && now() - started >= 0.04;
    std::vector<AXUIElementRef> kept;
    if (!slowRoot && kids->size() + stack.size() + visited.size() <= kMaxPending) {
      kept = std::move(*kids);
    } else {
      if (kids->size() + frameProbes > kMaxFrameProbes) return inconclusive;
      for (auto& child : *kids) {
        if (!live()) return inconclusive;
        ++frameProbes;
        auto cf = probes.frame(child);
        if (!cf || !std::isfinite(cf->x) || !std::isfinite(cf->y) || !std::isfinite(cf->width) ||
            !std::isfinite(cf->height) || cf->contains(q.point))
          kept.push_back(std::move(child));
      }
    }
    if (kept.size() + stack.size() + visited.size() > kMaxPending) return inconclusive;
    if (!live()) return inconclusive;
    if (slowRoot && kept.empty()) q.onSlowEmptyRoot();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) stack.push_back({*it, r, entry.depth + 1});
  }
  return live() ? TrackpadTabSearchResult{Kind::none, nullptr} : inconclusive;
}

platform::AXError PointerTargetAX::elementAtPosition(const StalenessTest& test, AXUIElementRef& element,
                                                     const AXUIElementRef& root, double deadline, double x,
                                                     double y) const {
  if (!beforeDeadline(deadline, test)) return AXError::cannotComplete;
  element.reset();
  auto r = ax().copyElementAtPosition(root, static_cast<float>(x), static_cast<float>(y));
  if (r.ok()) element = std::move(r.value);
  return r.error;
}

const std::vector<double>& PointerTargetAX::standardTitleBarHeights() {
  // The frame heights a titled window and a titled utility window add around their content.
  static const std::vector<double> heights{28, 22};
  return heights;
}

}  // namespace corvane
