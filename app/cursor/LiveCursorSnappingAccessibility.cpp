#include "app/cursor/LiveCursorSnappingAccessibility.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "app/cursor/AccessibilityCursorSnappingAXPort.h"
#include "core/input/CursorSnapping.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Host.h"
#include "core/foundation/ReverseDNSPrefix.h"

namespace corvane {

namespace cursor_snapping_ax {

using Port = CursorSnappingAXPort;

constexpr const char* kApplicationNotifications[] = {"AXWindowCreated", "AXSheetCreated", "AXFocusedWindowChanged",
                                                     "AXMainWindowChanged", "AXWindowMiniaturized"};
constexpr const char* kSurfaceNotifications[] = {"AXSheetCreated", "AXUIElementDestroyed", "AXWindowMiniaturized"};

// The read budget of one look.
struct CursorSnappingAXBudget {
  Port& port;
  const platform::Clock& clock;
  const std::shared_ptr<CursorSnappingAXCancellation>& cancellation;
  int reads = 0;
  double deadline = 0;
  bool complete = true;

  bool expired() const { return clock.uptime() >= deadline; }

  std::optional<Port::Value> read(const CursorAXElement& element, std::string_view attribute) {
    if ((cancellation && cancellation->isCancelled()) || reads >= LiveCursorSnappingAccessibility::kMaxReads ||
        expired()) {
      complete = false;
      return std::nullopt;
    }
    ++reads;
    port.setMessagingTimeout(element, LiveCursorSnappingAccessibility::kReadTimeout);
    Port::Value value;
    const Port::Error error = port.copyAttribute(element, attribute, value);
    if (error == Port::Error::success) return value;
    if (error == Port::Error::apiDisabled || error == Port::Error::cannotComplete) complete = false;
    return std::nullopt;
  }
  std::optional<CursorAXElement> element(const CursorAXElement& e, std::string_view attribute) {
    auto v = read(e, attribute);
    if (!v) return std::nullopt;
    if (auto* x = std::get_if<CursorAXElement>(&v->value)) return *x;
    return std::nullopt;
  }
  // None when the value is missing or not a list of elements.
  std::optional<std::vector<CursorAXElement>> elements(const CursorAXElement& e, std::string_view attribute) {
    auto v = read(e, attribute);
    if (!v) return std::nullopt;
    if (auto* x = std::get_if<std::vector<CursorAXElement>>(&v->value)) return *x;
    return std::nullopt;
  }
  std::optional<bool> boolean(const CursorAXElement& e, std::string_view attribute) {
    auto v = read(e, attribute);
    if (!v) return std::nullopt;
    if (auto* x = std::get_if<bool>(&v->value)) return *x;
    return std::nullopt;
  }
  std::optional<std::string> string(const CursorAXElement& e, std::string_view attribute) {
    auto v = read(e, attribute);
    if (!v) return std::nullopt;
    if (auto* x = std::get_if<std::string>(&v->value)) return *x;
    return std::nullopt;
  }
  template <class T>
  std::optional<T> typed(const CursorAXElement& e, std::string_view attribute) {
    auto v = read(e, attribute);
    if (!v) return std::nullopt;
    if (auto* x = std::get_if<T>(&v->value)) return *x;
    return std::nullopt;
  }
};

bool contains(const std::vector<CursorAXElement>& list, const CursorAXElement& e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

bool isDialog(CursorSnappingAXBudget& b, const CursorAXElement& e) {
  auto role = b.string(e, "AXRole");
  if (role == "AXSheet") return true;
  if (role != "AXWindow" && role != "AXGroup") return false;
  auto subrole = b.string(e, "AXSubrole");
  if (subrole == "AXDialog" || subrole == "AXSystemDialog") return true;
  return b.boolean(e, "AXModal").value_or(false);
}

std::vector<CursorAXElement> sheetSearch(CursorSnappingAXBudget& b, const CursorAXElement& window) {
  std::deque<std::pair<CursorAXElement, int>> queue{{window, 0}};
  std::vector<CursorAXElement> visited;
  std::vector<CursorAXElement> found;
  while (!queue.empty()) {
    if (b.reads >= 80 || b.expired()) {
      b.complete = false;
      break;
    }
    auto [element, depth] = queue.front();
    queue.pop_front();
    if (depth >= 5) {
      b.complete = false;
      continue;
    }
    if (contains(visited, element)) continue;
    visited.push_back(element);
    std::vector<CursorAXElement> children = b.elements(element, "AXSheets").value_or(std::vector<CursorAXElement>{});
    auto more = b.elements(element, "AXChildren").value_or(std::vector<CursorAXElement>{});
    children.insert(children.end(), more.begin(), more.end());
    if (children.size() > LiveCursorSnappingAccessibility::kMaxChildren) {
      b.complete = false;
      children.resize(LiveCursorSnappingAccessibility::kMaxChildren);
    }
    for (const auto& child : children) {
      if (b.boolean(child, "AXHidden") == true) continue;
      if (isDialog(b, child)) {
        if (!contains(found, child)) found.push_back(child);
        queue.emplace_front(child, depth + 1);
      } else if (b.string(child, "AXRole") == "AXGroup") {
        queue.emplace_back(child, depth + 1);
      }
    }
  }
  std::reverse(found.begin(), found.end());
  return found;
}

std::optional<Point> buttonCentre(CursorSnappingAXBudget& b, const CursorAXElement& button) {
  if (b.boolean(button, "AXEnabled") == false || b.boolean(button, "AXHidden") == true) return std::nullopt;
  auto position = b.typed<Point>(button, "AXPosition");
  auto size = b.typed<Size>(button, "AXSize");
  if (!position || !size) return std::nullopt;
  if (!std::isfinite(position->x) || !std::isfinite(position->y) || !std::isfinite(size->width) ||
      !std::isfinite(size->height) || !(size->width > 0) || !(size->height > 0))
    return std::nullopt;
  return Point{position->x + size->width / 2, position->y + size->height / 2};
}

template <class Test>
std::optional<Point> buttonSearch(CursorSnappingAXBudget& b, const CursorAXElement& surface, Test titleTest) {
  std::deque<std::pair<CursorAXElement, int>> queue{{surface, 0}};
  std::vector<CursorAXElement> visited;
  while (b.reads < 155 && !b.expired() && !queue.empty()) {
    auto [element, depth] = queue.front();
    queue.pop_front();
    if (depth > 5 || contains(visited, element)) continue;
    visited.push_back(element);
    if (b.boolean(element, "AXHidden") == true || b.boolean(element, "AXEnabled") == false) continue;
    if (b.string(element, "AXRole") == "AXButton") {
      auto title = b.string(element, "AXTitle");
      if (title && titleTest(*title))
        if (auto centre = buttonCentre(b, element)) return centre;
    }
    auto children = b.elements(element, "AXChildren").value_or(std::vector<CursorAXElement>{});
    if (children.size() > LiveCursorSnappingAccessibility::kMaxChildren)
      children.resize(LiveCursorSnappingAccessibility::kMaxChildren);
    for (const auto& child : children) queue.emplace_back(child, depth + 1);
  }
  return std::nullopt;
}

std::optional<Point> targetIn(CursorSnappingAXBudget& b, const CursorSnappingSurface& surface,
                              const std::string& destination) {
  using namespace CursorSnappingPolicy;
  if (destination == saveOrConfirmDestination || destination == deleteDestination) {
    if (!surface.isDialog) return std::nullopt;
    auto test = [&](std::string_view title) {
      return destination == deleteDestination ? isDeleteButton(title) : isSaveOrConfirmButton(title);
    };
    if (auto button = b.element(surface.element, "AXDefaultButton")) {
      // The title of something that is no button is never read.
      if (b.string(*button, "AXRole") == "AXButton") {
        auto title = b.string(*button, "AXTitle");
        if (title && test(*title))
          if (auto centre = buttonCentre(b, *button)) return centre;
      }
    }
    return buttonSearch(b, surface.element, test);
  }
  const char* attribute = destination == "defaultButton"      ? "AXDefaultButton"
                          : destination == "cancelButton"     ? "AXCancelButton"
                          : destination == "closeButton"      ? "AXCloseButton"
                          : destination == "minimizeButton"   ? "AXMinimizeButton"
                          : destination == "fullscreenButton" ? "AXFullScreenButton"
                                                              : nullptr;
  if (!attribute) return std::nullopt;
  if (auto button = b.element(surface.element, attribute))
    if (auto centre = buttonCentre(b, *button)) return centre;
  if (destination == "cancelButton" && surface.isDialog)
    return buttonSearch(b, surface.element, [](std::string_view t) { return isCancelButton(t); });
  return std::nullopt;
}

// The observer and what it has registered; touched only on the queue.
struct CursorSnappingAXRegistration {
  std::shared_ptr<Port::Observer> observer;
  CursorAXElement application;
  std::vector<std::pair<CursorAXElement, std::string>> tracked;
};

class CursorSnappingAXObservation final : public CursorSnappingObservation {
 public:
  CursorSnappingAXObservation(std::shared_ptr<CursorSnappingAXRegistration> registration,
                              std::shared_ptr<platform::DispatchQueue> queue,
                              std::shared_ptr<Port> port)
      : registration_(std::move(registration)), queue_(std::move(queue)), port_(std::move(port)) {
    registration_->observer->setDelivering(true);
  }
  ~CursorSnappingAXObservation() override {
    registration_->observer->setDelivering(false);
    // Released on the queue, where it is used.
    queue_->async([registration = std::move(registration_)] {});
  }

  void track(const std::vector<CursorSnappingSurface>& surfaces, bool watchLayout) override {
    if (stopped_) return;
    queue_->async([registration = registration_, port = port_, surfaces, watchLayout] {
      std::vector<std::pair<CursorAXElement, std::string>> desired;
      auto want = [&](const CursorAXElement& e, const std::string& name) {
        for (const auto& d : desired)
          if (d.first == e && d.second == name) return;
        desired.emplace_back(e, name);
      };
      for (size_t i = 0; i < surfaces.size() && i < LiveCursorSnappingAccessibility::kMaxTrackedSurfaces; ++i) {
        for (const char* name : kSurfaceNotifications) want(surfaces[i].element, name);
        if (watchLayout && surfaces[i].isDialog) want(surfaces[i].element, "AXLayoutChanged");
      }
      for (const auto& pair : registration->tracked)
        if (std::find(desired.begin(), desired.end(), pair) == desired.end())
          registration->observer->removeNotification(pair.first, pair.second);
      for (const auto& pair : desired)
        if (std::find(registration->tracked.begin(), registration->tracked.end(), pair) ==
            registration->tracked.end()) {
          port->setMessagingTimeout(pair.first, LiveCursorSnappingAccessibility::kRegistrationTimeout);
          registration->observer->addNotification(pair.first, pair.second);
        }
      registration->tracked = std::move(desired);
    });
  }
  void stop() override {
    if (stopped_) return;
    stopped_ = true;
    registration_->observer->setDelivering(false);
  }
  bool isStopped() const override { return stopped_; }

 private:
  std::shared_ptr<CursorSnappingAXRegistration> registration_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::shared_ptr<Port> port_;
  bool stopped_ = false;
};

}  // namespace cursor_snapping_ax

LiveCursorSnappingAccessibility::LiveCursorSnappingAccessibility(std::shared_ptr<CursorSnappingAXPort> port,
                                                                 platform::DispatchQueue& mainQueue,
                                                                 std::shared_ptr<platform::DispatchQueue> axQueue,
                                                                 const platform::Clock& clock)
    : port_(std::move(port)), main_(mainQueue), queue_(std::move(axQueue)), clock_(clock) {}

LiveCursorSnappingAccessibility::LiveCursorSnappingAccessibility(platform::Host& host)
    : LiveCursorSnappingAccessibility(
          std::make_shared<AccessibilityCursorSnappingAXPort>(host.accessibility(), host.dispatch().mainQueue()),
          host.dispatch().mainQueue(), host.dispatch().makeSerialQueue(queueLabel(host.applicationIdentifier())),
          host.clock()) {}

std::string LiveCursorSnappingAccessibility::queueLabel(const std::string& applicationIdentifier) {
  return reverseDNSPrefix(applicationIdentifier) + ".cursor-snapping.ax";
}

void LiveCursorSnappingAccessibility::observe(
    int32_t pid, Receive receive, std::shared_ptr<CursorSnappingAXCancellation> cancellation,
    std::function<void(std::shared_ptr<CursorSnappingObservation>)> completion) {
  // The queue work holds what it uses, not the back-end, which may go first.
  queue_->async([port_ = port_, queue_ = queue_, &main_ = main_, pid, receive = std::move(receive), cancellation,
                 completion = std::move(completion)]() mutable {
    auto finish = [&](std::shared_ptr<cursor_snapping_ax::CursorSnappingAXRegistration> registration) {
      main_.async([registration, completion = std::move(completion), queue = queue_, port = port_] {
        if (!registration) return completion(nullptr);
        completion(std::make_shared<cursor_snapping_ax::CursorSnappingAXObservation>(registration, queue, port));
      });
    };
    if (cancellation && cancellation->isCancelled()) return finish(nullptr);
    auto observer = port_->createObserver(pid, [receive = std::move(receive)](const CursorAXElement& element,
                                                                              const std::string& name) {
      if (receive) receive(element, name);
    });
    if (!observer) return finish(nullptr);
    auto registration = std::make_shared<cursor_snapping_ax::CursorSnappingAXRegistration>();
    registration->observer = std::move(observer);
    registration->application = port_->applicationElement(pid);
    port_->setMessagingTimeout(registration->application, kRegistrationTimeout);
    for (const char* name : cursor_snapping_ax::kApplicationNotifications) {
      if (cancellation && cancellation->isCancelled()) return finish(nullptr);
      port_->setMessagingTimeout(registration->application, kRegistrationTimeout);
      registration->observer->addNotification(registration->application, name);
    }
    finish(std::move(registration));
  });
}

void LiveCursorSnappingAccessibility::snapshot(int32_t pid, const std::string& destination,
                                               std::optional<CursorAXElement> previousSurface,
                                               std::shared_ptr<CursorSnappingAXCancellation> cancellation,
                                               std::function<void(CursorSnappingSnapshot)> completion) {
  queue_->async([port = port_, &clock = clock_, &main_ = main_, pid, destination, previousSurface, cancellation,
                 completion = std::move(completion)]() mutable {
    auto result = lookAt(*port, clock, pid, destination, previousSurface, cancellation);
    main_.async([result = std::move(result), completion = std::move(completion)]() mutable {
      completion(std::move(result));
    });
  });
}

CursorSnappingSnapshot LiveCursorSnappingAccessibility::look(
    int32_t pid, const std::string& destination, std::optional<CursorAXElement> previousSurface,
    const std::shared_ptr<CursorSnappingAXCancellation>& cancellation) const {
  return lookAt(*port_, clock_, pid, destination, previousSurface, cancellation);
}

CursorSnappingSnapshot LiveCursorSnappingAccessibility::lookAt(
    CursorSnappingAXPort& port, const platform::Clock& clock, int32_t pid, const std::string& destination,
    std::optional<CursorAXElement> previousSurface, const std::shared_ptr<CursorSnappingAXCancellation>& cancellation) {
  using namespace cursor_snapping_ax;
  if (cancellation && cancellation->isCancelled()) return CursorSnappingSnapshot::empty();
  CursorSnappingAXBudget b{port, clock, cancellation};
  b.deadline = clock.uptime() + kLookBudget;
  const CursorAXElement application = port.applicationElement(pid);
  CursorSnappingSnapshot snapshot;
  if (previousSurface) snapshot.previousSurfaceMinimized = b.boolean(*previousSurface, "AXMinimized");

  const auto focused = b.element(application, "AXFocusedWindow");
  const auto windows = b.elements(application, "AXWindows");
  std::vector<CursorAXElement> candidates;
  if (focused) candidates.push_back(*focused);
  if (windows) candidates.insert(candidates.end(), windows->begin(), windows->end());
  if (candidates.size() > kMaxCandidates) {
    b.complete = false;
    candidates.resize(kMaxCandidates);
  }
  std::vector<CursorAXElement> examined;
  auto& surfaces = snapshot.surfaces;
  auto isSurface = [&](const CursorAXElement& e) {
    return std::any_of(surfaces.begin(), surfaces.end(), [&](const auto& s) { return s.element == e; });
  };
  for (const auto& candidate : candidates) {
    if (contains(examined, candidate)) continue;
    examined.push_back(candidate);
    if (b.boolean(candidate, "AXHidden") == true || b.boolean(candidate, "AXMinimized") == true) continue;
    const bool dialog = isDialog(b, candidate);
    if (dialog || candidate == focused) {
      for (const auto& sheet : sheetSearch(b, candidate))
        if (!isSurface(sheet)) surfaces.push_back({sheet, true});
    }
    if (!isSurface(candidate)) surfaces.push_back({candidate, dialog});
  }

  std::vector<CursorSnappingSurface> ordered;
  for (const auto& s : surfaces)
    if (s.isDialog || s.element == focused) ordered.push_back(s);
  std::vector<CursorSnappingSurface> toTry;
  auto firstDialog = std::find_if(ordered.begin(), ordered.end(), [](const auto& s) { return s.isDialog; });
  if (firstDialog != ordered.end())
    toTry.push_back(*firstDialog);
  else
    toTry = ordered;
  for (const auto& surface : toTry) {
    if (auto point = targetIn(b, surface, destination)) {
      snapshot.target = CursorSnappingTarget{surface, *point};
      break;
    }
  }

  if (previousSurface) {
    if (isSurface(*previousSurface))
      snapshot.previousSurfacePresented = true;
    else if (b.complete && (focused || windows))
      snapshot.previousSurfacePresented = false;
  }
  snapshot.presentationComplete = b.complete;
  return snapshot;
}

}  // namespace corvane
