#include "app/pointertarget/TrackpadTargetCapture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/windows/WindowPolicies.h"

namespace corvane {

using platform::AXError;
using platform::AXUIElementRef;

std::optional<TrackpadPointerOwner::Candidate> windowListEntryAtPoint(const PointerTargetAX& ax, Point point) {
  if (!point.isFinite()) return std::nullopt;
  auto& server = ax.host().windowServer();
  auto front = server.copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
  if (!front) return std::nullopt;
  platform::WindowID number = 0;
  for (const auto& entry : *front)
    if (entry.bounds.contains(point)) {
      number = entry.number;
      break;
    }
  if (number == 0) return std::nullopt;
  auto list = server.copyWindowInfo(platform::kWindowListOptionIncludingWindow, number);
  if (!list) return std::nullopt;
  for (const auto& entry : *list) {
    TrackpadPointerOwner::Candidate c{entry.ownerPID, entry.bounds, entry.alpha, static_cast<int64_t>(entry.number)};
    if (c.pid > 0 && c.alpha > 0 && c.frame.contains(point) && c.windowNumber == static_cast<int64_t>(number))
      return c;
  }
  return std::nullopt;
}

namespace trackpad_capture {

constexpr size_t kWalkLimit = 32;
constexpr size_t kWindowLimit = 32;
constexpr double kProbeBand = 64;
constexpr double kSearchBand = 96;
const char* const kWindowButtons[] = {platform::kAXCloseButtonAttribute, platform::kAXMinimizeButtonAttribute,
                                      platform::kAXZoomButtonAttribute, platform::kAXFullScreenButtonAttribute};

bool contains(const std::vector<AXUIElementRef>& list, const AXUIElementRef& element) {
  return std::any_of(list.begin(), list.end(), [&](const AXUIElementRef& e) { return platform::sameElement(e, element); });
}

Rect unite(const Rect& a, const Rect& b) {
  const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
  const double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// One capture's working state.
class Run {
 public:
  Run(const PointerTargetAX& ax, const TrackpadCaptureRequest& request)
      : ax_(ax), q_(request), deadline_(ax.now() + kTrackpadCaptureDeadline) {
    if (q_.preflight) startGeneration_ = q_.preflight->generation();
  }

  std::optional<TrackpadTarget> capture();

 private:
  bool live() const { return ax_.beforeDeadline(deadline_, q_.isCurrent); }
  bool accept(const AXUIElementRef& window);
  std::optional<TrackpadTarget> regionDecision();
  void offerProvisionalTitlebar(uint32_t number, const Rect& windowFrame);
  std::optional<AXUIElementRef> descendThroughToolbar(const Rect& windowFrame, std::optional<Rect>& toolbarFrame);
  bool isPassiveToolbarSplitter(const AXUIElementRef& splitter);
  std::optional<bool> isOnTitleBar(const AXUIElementRef& effective, const Rect& windowFrame,
                                   std::optional<Rect> toolbarFrame);
  TrackpadTarget baseTarget(TrackpadRegion region) const;
  std::optional<TrackpadTarget> dockTarget(const AXUIElementRef& item, const std::string& url) const;

  const PointerTargetAX& ax_;
  const TrackpadCaptureRequest& q_;
  double deadline_;
  std::optional<int64_t> startGeneration_;

  std::optional<TrackpadPointerOwner::Candidate> entry_;
  std::optional<NativeWindowUnderPointer> native_;
  TargetFrameCache cache_;
  std::optional<Rect> linked_;
  AXUIElementRef hit_;
  std::optional<std::string> hitRole_;
  int32_t hitPid_ = 0;
  platform::RunningApplication app_;
  std::vector<AXUIElementRef> visited_;
  AXUIElementRef tab_;
  std::optional<Rect> toolbarFrame_;
  bool controlSeen_ = false;
  AXUIElementRef window_;
};

bool Run::accept(const AXUIElementRef& window) {
  std::optional<Rect> band;
  if (!ax_.isPointerWindow(window, hitPid_, cache_, native_, hit_, band, deadline_, q_.point, q_.isCurrent))
    return false;
  linked_ = band;
  return true;
}

TrackpadTarget Run::baseTarget(TrackpadRegion region) const {
  TrackpadTarget t;
  t.region = region;
  t.pid = hitPid_;
  t.launchDate = app_.launchDate;
  t.bundleID = app_.bundleIdentifier;
  if (app_.bundleURL) t.applicationURL = app_.bundleURL->string();
  t.point = q_.point;
  return t;
}

std::optional<TrackpadTarget> Run::dockTarget(const AXUIElementRef& item, const std::string& url) const {
  TrackpadTarget t;
  t.region = TrackpadRegion::dock;
  t.applicationURL = url;
  t.point = q_.point;
  // The bundle identifier of the application at the item's location: the one installed there,
  // else that of an application running from there.
  const auto itemPath = PointerTargetAX::applicationPath(url);
  auto& workspace = ax_.host().workspace();
  if (itemPath) {
    for (const auto& installed : workspace.installedApplications()) {
      if (PointerTargetAX::applicationPath(installed.path.string()) == itemPath) {
        t.bundleID = installed.bundleIdentifier;
        break;
      }
    }
  }
  if (!t.bundleID && itemPath) {
    for (const auto& app : workspace.runningApplications()) {
      if (app.isTerminated) continue;
      auto location = app.bundleURL;
      if (!location && app.bundleIdentifier) location = workspace.urlForApplication(*app.bundleIdentifier);
      if (location && PointerTargetAX::applicationPath(location->string()) == itemPath) {
        t.bundleID = app.bundleIdentifier;
        break;
      }
    }
  }
  // The first running application with that identifier.
  if (auto running = t.bundleID ? ax_.runningApplication(*t.bundleID) : std::nullopt) {
    t.pid = running->processIdentifier;
    t.launchDate = running->launchDate;
    if (t.pid != ax_.ownPid()) t.window = ax_.focusedWindow(t.pid);
  }
  if (t.window) {
    t.windowFrame = ax_.frame(t.window->id.element);
    t.windowCanResize = ax_.isResizable(*t.window);
  }
  t.feedbackFrame = ax_.frame(item);
  return t;
}

std::optional<TrackpadTarget> Run::capture() {
  const Point point = q_.point;
  if (!live()) return std::nullopt;

  // What to hit-test.
  AXUIElementRef root;
  if (q_.element) {
    auto pid = ax_.pid(q_.element);
    if (!pid || *pid == ax_.ownPid()) return std::nullopt;
    root = q_.element;
  } else {
    entry_ = windowListEntryAtPoint(ax_, point);
    if (q_.titlebarProbe &&
        (!entry_ || !q_.pid || *q_.pid != entry_->pid || !(point.y <= entry_->frame.minY() + kProbeBand)))
      return std::nullopt;
    root = ax_.applicationElement(entry_ ? std::optional<int32_t>(entry_->pid) : std::nullopt);
    if (!root) return std::nullopt;
  }

  // Hit test, retried once when the application could not answer in time.
  ax_.ax().setMessagingTimeout(root, PointerTargetAX::kMessagingTimeout);
  AXError error = ax_.elementAtPosition(q_.isCurrent, hit_, root, deadline_, point.x, point.y);
  if (error == AXError::cannotComplete) error = ax_.elementAtPosition(q_.isCurrent, hit_, root, deadline_, point.x, point.y);
  if (error == AXError::notImplemented && !q_.titlebarProbe && entry_) {
    if (!live()) return std::nullopt;
    return ax_.titlebarTarget(*entry_, root, point, deadline_, q_.isCurrent);
  }
  if (error != AXError::success || !hit_) return std::nullopt;

  hitPid_ = ax_.pid(hit_).value_or(0);
  if (hitPid_ == ax_.ownPid()) return std::nullopt;
  auto app = ax_.runningApplication(hitPid_);
  if (!app) return std::nullopt;
  app_ = *app;
  const bool isDock = app_.bundleIdentifier == "com.apple.dock";

  if (!q_.element && !isDock) {
    if (entry_ && entry_->pid == hitPid_ && entry_->windowNumber) {
      native_ = NativeWindowUnderPointer{entry_->pid, static_cast<uint32_t>(*entry_->windowNumber), entry_->frame,
                                         app_.bundleIdentifier, app_.launchDate};
    } else {
      native_ = ax_.nativeWindowAt(point);
    }
    if (native_ && native_->pid != hitPid_) return std::nullopt;
  }

  hitRole_ = ax_.role(hit_);
  if (q_.titlebarProbe && hitRole_ != "AXWindow") return std::nullopt;

  if (auto hitWindow = ax_.elementAttribute(hit_, platform::kAXWindowAttribute); hitWindow && accept(hitWindow))
    window_ = hitWindow;

  // Walk up from the hit element.
  AXUIElementRef current = hit_;
  for (size_t examined = 0; examined < kWalkLimit; ++examined) {
    if (!live() || !current || contains(visited_, current)) break;
    visited_.push_back(current);
    auto role = ax_.role(current);
    auto subrole = ax_.subrole(current);
    if (TrackpadTargetRules::isWindowRole(role, subrole) && accept(current)) {
      window_ = current;
      break;
    }
    if (role && TrackpadTargetRules::isInteractiveRole(*role)) controlSeen_ = true;
    if (role == "AXToolbar")
      if (auto f = ax_.frame(current)) toolbarFrame_ = f;
    if (isDock && role == "AXDockItem" && subrole == "AXApplicationDockItem") {
      if (auto url = ax_.attribute(current, platform::kAXURLAttribute); url && url->urlValue()) {
        std::string text = *url->urlValue();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        std::string extension = text.substr(text.find_last_of('.') == std::string::npos ? text.size()
                                                                                         : text.find_last_of('.') + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == "app") return dockTarget(current, *url->urlValue());
      }
    }
    auto parent = ax_.elementAttribute(current, platform::kAXParentAttribute);
    if (role && TrackpadTargetRules::isTabElement(*role, subrole, parent ? ax_.role(parent) : std::nullopt))
      tab_ = current;
    current = parent;
  }

  // The window list stands in when the walk met no acceptable window.
  if (!window_) {
    if (!live()) return std::nullopt;
    auto target = native_ ? native_ : ax_.nativeWindowAt(point);
    if (target && target->pid == hitPid_) {
      auto listed = ax_.attribute(ax_.ax().createApplication(hitPid_), platform::kAXWindowsAttribute);
      auto windows = prefixOf(kWindowLimit, listed ? listed->elementsValue().value_or(std::vector<AXUIElementRef>{})
                                                   : std::vector<AXUIElementRef>{});
      std::vector<AXUIElementRef> accepted;
      std::vector<TrackpadWindowLookup::Candidate> candidates;
      for (const auto& w : windows) {
        bool ok = false;
        std::optional<Rect> band;
        if (ax_.isPointerWindow(w, hitPid_, cache_, target, hit_, band, deadline_, point, q_.isCurrent)) {
          ok = true;
        } else if (CustomWorkspaceWindowPolicy::matchesRole(ax_.role(w), ax_.subrole(w)) &&
                   ax_.isStandardWindow(ax_.makeWindowTarget(w, hitPid_))) {
          if (auto f = ax_.frame(w)) {
            cache_.insert(w, *f);
            ok = true;
          }
        }
        if (!ok || !live()) continue;
        accepted.push_back(w);
        candidates.push_back({ax_.windowNumber(w), cache_.find(w)});
      }
      if (auto index = TrackpadWindowLookup::matchingCandidate(candidates, target->number, target->frame, point))
        window_ = accepted[*index];
    }
  }

  // The title strip of a full-screen window stands for the window behind it.
  if (window_ && platform::sameElement(hit_, window_) && ax_.subrole(window_) == "AXUnknown" && live()) {
    if (auto behind = ax_.fullScreenWindowBehindOverlay(window_, hitPid_, native_, q_.acceptsAnywhere, point, deadline_,
                                                        q_.isCurrent)) {
      TrackpadTarget t = baseTarget(q_.acceptsAnywhere ? TrackpadRegion::anywhere : TrackpadRegion::titlebar);
      t.windowCanResize = ax_.isResizable(behind->first);
      t.window = std::move(behind->first);
      t.windowFrame = behind->second;
      t.windowWasFullScreen = true;
      t.fullscreenExitOnly = true;
      return t;
    }
  }

  if (!live() || !window_) return std::nullopt;
  auto frame = cache_.find(window_);
  if (!frame) return std::nullopt;
  if (!frame->contains(point) && !(linked_ && linked_->contains(point))) return std::nullopt;
  return regionDecision();
}

// A provisional title-bar target, before the slow reads: the point lies in the caption band
// of the window numbered `number`, outside its buttons.
void Run::offerProvisionalTitlebar(uint32_t number, const Rect& windowFrame) {
  const Point point = q_.point;
  const double top = windowFrame.minY();
  auto close = ax_.elementAttribute(window_, platform::kAXCloseButtonAttribute);
  auto closeFrame = close ? ax_.frame(close) : std::nullopt;
  auto caption = TrackpadTargetRules::closeButtonBand(closeFrame, windowFrame);
  if (ax_.windowNumber(window_) == number && ax_.boolAttribute(window_, platform::kAXFullScreenAttribute) == false &&
      closeFrame && caption && point.y <= top + *caption && !closeFrame->contains(point) && live()) {
    Rect buttons = *closeFrame;
    for (const Rect& f : ax_.buttonFrames({platform::kAXMinimizeButtonAttribute, platform::kAXZoomButtonAttribute,
                                           platform::kAXFullScreenButtonAttribute},
                                          window_))
      buttons = unite(buttons, f);
    const Rect grown(buttons.minX() - 10, buttons.minY() - 2, buttons.absWidth() + 20, buttons.absHeight() + 4);
    if (!grown.contains(point) && live()) {
      TrackpadTarget provisional = baseTarget(TrackpadRegion::titlebar);
      provisional.windowFrame = windowFrame;
      q_.onTitlebarCandidate(provisional);
    }
  }
}

// The element under the point found down through the window's title toolbar when the hit test
// stopped above it (the toolbar's frame goes to `toolbarFrame`); none when the run ran out.
std::optional<AXUIElementRef> Run::descendThroughToolbar(const Rect& windowFrame,
                                                         std::optional<Rect>& toolbarFrame) {
  const Point point = q_.point;
  const double top = windowFrame.minY();
  AXUIElementRef effective = hit_;
  auto hitFrame = ax_.frame(hit_);
  if (point.y <= top + kSearchBand && hitFrame && (hitFrame->minY() < top - 1 || !hitFrame->contains(point))) {
    auto kids = prefixOf(24, ax_.children(window_).value_or(std::vector<AXUIElementRef>{}));
    if (auto toolbar = ax_.titleToolbar(kids, windowFrame, point, deadline_, q_.isCurrent)) {
      toolbarFrame = ax_.frame(toolbar);
      std::vector<AXUIElementRef> seen{toolbar};
      AXUIElementRef node = toolbar;
      auto nodeRole = ax_.role(node);
      for (int level = 0; level < 12; ++level) {
        if (!live()) return std::nullopt;
        auto children = prefixOf(32, ax_.children(node).value_or(std::vector<AXUIElementRef>{}));
        AXUIElementRef best;
        double bestArea = 0;
        for (const auto& child : children) {
          if (contains(seen, child) || ax_.isHidden(child)) continue;
          auto f = ax_.frame(child);
          if (!f || !(f->width > 0 && f->height > 0) || !f->contains(point)) continue;
          const double area = f->width * f->height;
          if (!best || area < bestArea) {
            best = child;
            bestArea = area;
          }
        }
        if (!best) break;
        seen.push_back(best);
        auto r = ax_.role(best);
        auto s = ax_.subrole(best);
        if (r && TrackpadTargetRules::isTabElement(*r, s, nodeRole)) tab_ = best;
        if (r && TrackpadTargetRules::isInteractiveRole(*r)) controlSeen_ = true;
        node = best;
        nodeRole = r;
      }
      effective = node;
    }
  }
  return effective;
}

// A splitter in a toolbar that nothing can move: no value to set, no orientation, no children.
bool Run::isPassiveToolbarSplitter(const AXUIElementRef& splitter) {
  auto parent = ax_.elementAttribute(splitter, platform::kAXParentAttribute);
  auto value = ax_.attribute(splitter, platform::kAXValueAttribute);
  ax_.ax().setMessagingTimeout(splitter, PointerTargetAX::kMessagingTimeout);
  auto settable = ax_.ax().isAttributeSettable(splitter, platform::kAXValueAttribute);
  auto orientation = ax_.attribute(splitter, "AXOrientation");
  auto kids = ax_.children(splitter);
  return parent && ax_.role(parent) == "AXToolbar" && settable.ok() && !settable.value &&
         (!value || value->stringValue() == std::string()) && !orientation && kids && kids->empty();
}

// Whether the point lies on the window's title bar, judged from the element under it, the close
// button and the toolbar; none when the run ran out.
std::optional<bool> Run::isOnTitleBar(const AXUIElementRef& effective, const Rect& windowFrame,
                                      std::optional<Rect> toolbarFrame) {
  const Point point = q_.point;
  const double top = windowFrame.minY();
  const auto actions = ax_.actionNames(effective);
  auto titleElement = ax_.elementAttribute(window_, platform::kAXTitleUIElementAttribute);
  auto close = ax_.elementAttribute(window_, platform::kAXCloseButtonAttribute);
  if (!close) {
    auto kids = prefixOf(24, ax_.children(window_).value_or(std::vector<AXUIElementRef>{}));
    for (const auto& child : kids) {
      if (!live()) return std::nullopt;
      if (ax_.subrole(child) == "AXCloseButton") {
        close = child;
        break;
      }
    }
  }
  auto closeFrame = close ? ax_.frame(close) : std::nullopt;
  const double caption = TrackpadTargetRules::closeButtonBand(closeFrame, windowFrame).value_or(32);
  if (!toolbarFrame && point.y > top + caption && point.y <= top + kSearchBand) {
    auto kids = prefixOf(16, ax_.children(window_).value_or(std::vector<AXUIElementRef>{}));
    for (const auto& child : kids) {
      if (!live()) return std::nullopt;
      if (ax_.role(child) == "AXToolbar") {
        toolbarFrame = ax_.frame(child);
        break;
      }
    }
  }
  auto effectiveRole = ax_.role(effective);
  const bool passiveSplitter = effectiveRole == "AXSplitter" && live() && isPassiveToolbarSplitter(effective);
  TrackpadTargetRules::TitleBarHitInput in;
  in.role = effectiveRole.value_or("");
  in.subrole = ax_.subrole(effective);
  in.elementFrame = ax_.frame(effective);
  in.insideControl = controlSeen_;
  in.windowFrame = windowFrame;
  in.point = point;
  in.pressable = std::find(actions.begin(), actions.end(), "AXPress") != actions.end();
  in.hasCloseButton = close != nullptr;
  in.isTitleElement = titleElement && platform::sameElement(titleElement, effective);
  in.closeButtonFrame = closeFrame;
  in.toolbarFrame = toolbarFrame;
  in.isWindow = platform::sameElement(effective, window_);
  in.splitterInToolbar = passiveSplitter;
  in.isFullScreen = ax_.boolAttribute(window_, platform::kAXFullScreenAttribute).value_or(false);
  return TrackpadTargetRules::isTitleBarHit(in);
}

std::optional<TrackpadTarget> Run::regionDecision() {
  const Point point = q_.point;
  Rect windowFrame = *cache_.find(window_);
  if (linked_) windowFrame = unite(windowFrame, *linked_);
  std::optional<Rect> toolbarFrame = toolbarFrame_ ? toolbarFrame_ : linked_;
  const double top = windowFrame.minY();

  // The preflight location of a bare title bar hovered in the frontmost application.
  std::optional<TrackpadTitlebarPreflight::Location> location;
  if (q_.preflight && !q_.acceptsAnywhere && !tab_ && !linked_ && hitRole_ == "AXWindow" &&
      platform::sameElement(hit_, window_) && entry_ && q_.pid && entry_->pid == hitPid_ && *q_.pid == hitPid_ &&
      native_ && point.y <= top + kProbeBand && ax_.subrole(window_) == "AXStandardWindow" &&
      ax_.boolAttribute(window_, platform::kAXModalAttribute) != true) {
    location = TrackpadTitlebarPreflight::Location{point,          hitPid_,     app_.launchDate, native_->number,
                                                   entry_->frame, windowFrame, window_};
  }
  if (q_.titlebarProbe && !location) return std::nullopt;

  std::optional<bool> matched;
  if (location) matched = q_.preflight && q_.preflight->matches(*location, startGeneration_.value_or(-1));

  if (!q_.titlebarProbe && q_.onTitlebarCandidate && matched != true && location)
    offerProvisionalTitlebar(location->number, windowFrame);
  const bool preflightMatched = matched.value_or(false);

  auto windowRole = ax_.role(window_);
  auto windowSubrole = ax_.subrole(window_);
  const bool customWorkspace = CustomWorkspaceWindowPolicy::matchesRole(windowRole, windowSubrole);
  TargetWindow target = ax_.makeWindowTarget(window_, hitPid_);

  auto finish = [&](TrackpadRegion region, const AXUIElementRef& tab) -> std::optional<TrackpadTarget> {
    if (!live()) return std::nullopt;
    TrackpadTarget t = baseTarget(region);
    t.windowFrame = windowFrame;
    if (tab) {
      t.tab = tab;
      t.feedbackFrame = ax_.frame(tab);
    }
    if (region != TrackpadRegion::tab) t.windowCanResize = ax_.isResizable(target);
    t.window = target;
    return t;
  };

  // The caption of a window the hit test reached from outside it.
  bool examineCaption = false;
  bool reachedFromOutside = false;
  if (contains(visited_, window_)) {
    examineCaption = customWorkspace && !q_.acceptsAnywhere && !q_.titlebarProbe;
  } else {
    auto hitWindow = ax_.elementAttribute(hit_, platform::kAXWindowAttribute);
    reachedFromOutside = !hitWindow || !platform::sameElement(hitWindow, window_);
    if (q_.acceptsAnywhere || q_.titlebarProbe) {
      examineCaption = false;
    } else if (customWorkspace) {
      examineCaption = true;
    } else {
      examineCaption = reachedFromOutside && !controlSeen_ && !tab_;
    }
  }
  if (examineCaption) {
    auto number = ax_.windowNumber(window_);
    auto close = ax_.elementAttribute(window_, platform::kAXCloseButtonAttribute);
    auto caption = NativeWindowCaptionPolicy::frame(windowFrame, close ? ax_.frame(close) : std::nullopt,
                                                    PointerTargetAX::standardTitleBarHeights());
    const bool holds = native_ && native_->pid == hitPid_ && number == native_->number &&
                       TrackpadTargetRules::framesAgree(native_->frame, windowFrame) && ax_.isStandardWindow(target) &&
                       caption && caption->contains(point);
    if (!holds) {
      if (customWorkspace) return std::nullopt;
    } else {
      if (!(customWorkspace && reachedFromOutside)) {
        auto actions = ax_.actionNames(hit_);
        if (controlSeen_ || tab_ || std::find(actions.begin(), actions.end(), "AXPress") != actions.end())
          return std::nullopt;
      }
      for (const char* name : kWindowButtons) {
        if (!live()) return std::nullopt;
        auto button = ax_.elementAttribute(window_, name);
        if (!button) continue;
        auto f = ax_.frame(button);
        if (!f || f->contains(point)) return std::nullopt;
      }
      if (!customWorkspace) {
        TrackpadTabSearchRequest search{window_, linked_ ? std::optional<Rect>(windowFrame) : std::nullopt,
                                        deadline_, true, {}, point, deadline_, q_.isCurrent};
        auto result = ax_.findTab(search);
        if (result.kind == TrackpadTabSearchResultKind::found) return finish(TrackpadRegion::tab, result.tab);
        if (result.kind == TrackpadTabSearchResultKind::inconclusive) return std::nullopt;
      }
      return finish(TrackpadRegion::titlebar, nullptr);
    }
  }

  // The tab under the point, searched in the window.
  bool slowRootSeen = false;
  if (!q_.acceptsAnywhere && !tab_ && !preflightMatched) {
    const bool nearTop = point.y <= top + kSearchBand;
    const bool slowAllowed =
        nearTop && ((native_ && native_->frame.contains(point)) || (!native_ && q_.element != nullptr));
    TrackpadTabSearchRequest search{window_, windowFrame, deadline_, !slowAllowed, {}, point, deadline_, q_.isCurrent};
    if (location) search.onSlowEmptyRoot = [&] { slowRootSeen = true; };
    auto result = ax_.findTab(search);
    if (result.kind == TrackpadTabSearchResultKind::inconclusive) return std::nullopt;
    if (result.kind == TrackpadTabSearchResultKind::found) tab_ = result.tab;
  }

  // Anywhere in the window.
  if (q_.acceptsAnywhere && (tab_ || point.y > top + kSearchBand || controlSeen_)) {
    if (ax_.isStandardWindow(target) && live()) return finish(TrackpadRegion::anywhere, nullptr);
    return std::nullopt;
  }
  if (!q_.acceptsAnywhere && tab_) return finish(TrackpadRegion::tab, tab_);

  // Down through a toolbar to the element under the point.
  const auto descended = descendThroughToolbar(windowFrame, toolbarFrame);
  if (!descended) return std::nullopt;
  const AXUIElementRef effective = *descended;

  // The title-bar decision.
  if (q_.acceptsAnywhere && !ax_.isStandardWindow(target)) return std::nullopt;
  if (tab_) return finish(q_.acceptsAnywhere ? TrackpadRegion::anywhere : TrackpadRegion::tab, tab_);
  if (!live()) return std::nullopt;
  const auto onTitleBar = isOnTitleBar(effective, windowFrame, toolbarFrame);
  if (!onTitleBar) return std::nullopt;
  if (!live()) return std::nullopt;
  if (!*onTitleBar && !q_.acceptsAnywhere) return std::nullopt;
  if (preflightMatched && (!q_.preflight || q_.preflight->generation() != startGeneration_)) return std::nullopt;
  const TrackpadRegion region = *onTitleBar ? TrackpadRegion::titlebar : TrackpadRegion::anywhere;
  if (slowRootSeen && region == TrackpadRegion::titlebar && location && q_.preflight)
    q_.preflight->store(*location, *startGeneration_);
  return finish(region, nullptr);
}

}  // namespace trackpad_capture

std::optional<TrackpadTarget> captureTrackpadTarget(const PointerTargetAX& ax, const TrackpadCaptureRequest& request) {
  const PointerTargetAX reader = ax.forOneCapture();
  trackpad_capture::Run run(reader, request);
  return run.capture();
}

}  // namespace corvane
