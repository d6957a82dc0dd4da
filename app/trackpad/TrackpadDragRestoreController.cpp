#include "app/trackpad/TrackpadDragRestoreController.h"

#include <algorithm>
#include <cmath>

#include "app/trackpad/TrackpadOwnWindowTarget.h"
#include "core/foundation/ReverseDNSPrefix.h"
#include "core/trackpad/TrackpadConfiguration.h"
#include "core/windows/WindowDragGeometry.h"

namespace corvane {

using trackpadport::IsCurrent;
using trackpadport::SnapEntry;

TrackpadDragRestoreController::TrackpadDragRestoreController(platform::Host& host, TrackpadSnapRegistryPort& registry,
                                                             trackpadport::WindowEnvironment environment,
                                                             TrackpadCapturePort* capture)
    : host_(host),
      registry_(registry),
      environment_(std::move(environment)),
      capture_(capture),
      worker_(host.dispatch().makeSerialQueue(reverseDNSPrefix(host.applicationIdentifier()) + ".drag-restore")),
      self_(std::make_shared<TrackpadDragRestoreController*>(this)) {}

TrackpadDragRestoreController::~TrackpadDragRestoreController() { *self_ = nullptr; }

bool TrackpadDragRestoreController::hasDrag() const {
  std::scoped_lock guard(lock);
  return drag_.has_value();
}

bool TrackpadDragRestoreController::isCurrentDrag(const Uuid& id) const {
  std::scoped_lock guard(lock);
  return drag_ && drag_->id == id;
}

void TrackpadDragRestoreController::cancel(const Uuid& id) {
  std::scoped_lock guard(lock);
  if (drag_ && drag_->id == id) drag_.reset();
}

void TrackpadDragRestoreController::end() {
  std::scoped_lock guard(lock);
  drag_.reset();
}

void TrackpadDragRestoreController::begin(const CorvaneConfiguration& configuration, Point location,
                                          IsCurrent isCurrent) {
  end();
  const Point press = host_.displays().toBottomLeft(location);
  Candidates candidates;
  for (auto& entry : registry_.matchSnapped(press)) {
    if (isTrackpadIgnored(configuration, entry.bundleID)) continue;
    if (!resolvedTrackpadOptions(configuration, entry.bundleID).restoreOnDrag) continue;
    candidates.push_back(std::move(entry));
  }
  if (candidates.empty() || !isCurrent()) return;
  Drag drag{Uuid::random(), press, press, std::nullopt, false};
  {
    std::scoped_lock guard(lock);
    drag_ = drag;
  }
  std::optional<int32_t> pid;
  if (auto frontmost = host_.workspace().frontmostApplication()) pid = frontmost->processIdentifier;
  std::weak_ptr<TrackpadDragRestoreController*> weak = self_;
  host_.dispatch().mainQueue().async([weak, drag, isCurrent, location, pid, candidates] {
    auto self = weak.lock();
    if (self && *self) (*self)->findOwnTarget(drag, isCurrent, location, pid, candidates);
  });
}

void TrackpadDragRestoreController::findOwnTarget(const Drag& drag, const IsCurrent& isCurrent, Point location,
                                                  std::optional<int32_t> pid, const Candidates& candidates) {
  if (!isCurrentDrag(drag.id) || !isCurrent()) return;
  std::optional<trackpadport::TrackpadTarget> own;
  if (capture_) own = capture_->ownWindowTarget(location, false);
  std::weak_ptr<TrackpadDragRestoreController*> weak = self_;
  worker_->async([weak, drag, isCurrent, location, pid, candidates, own] {
    auto self = weak.lock();
    if (self && *self) (*self)->matchTarget(drag, isCurrent, location, pid, candidates, own);
  });
}

void TrackpadDragRestoreController::matchTarget(const Drag& drag, const IsCurrent& isCurrent, Point location,
                                                std::optional<int32_t> pid, const Candidates& candidates,
                                                std::optional<trackpadport::TrackpadTarget> target) {
  if (!isCurrentDrag(drag.id) || !isCurrent()) return;
  if (!target && capture_) target = capture_->capture(location, pid, false, isCurrent, false, false, nullptr);
  if (!target || target->region != TrackpadRegion::titlebar) return cancel(drag.id);
  std::optional<trackpadport::WindowTarget> window = target->window;
  if (!window && target->ownWindow) window = trackpadOwnWindowTarget(host_, *target->ownWindow);
  if (!window) return cancel(drag.id);
  const auto match = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const SnapEntry& entry) { return entry.target == *window; });
  if (match == candidates.end()) return cancel(drag.id);
  {
    std::scoped_lock guard(lock);
    if (drag_ && drag_->id == drag.id) drag_->entry = *match;
  }
  submitIfReady(isCurrent);
}

void TrackpadDragRestoreController::updatePointer(Point location, const IsCurrent& isCurrent) {
  const Point pointer = host_.displays().toBottomLeft(location);
  {
    std::scoped_lock guard(lock);
    if (drag_) drag_->pointer = pointer;
  }
  submitIfReady(isCurrent);
}

void TrackpadDragRestoreController::submitIfReady(const IsCurrent& isCurrent) {
  Drag drag;
  {
    std::scoped_lock guard(lock);
    if (!drag_ || !drag_->entry || drag_->submitted) return;
    if (std::hypot(drag_->pointer.x - drag_->press.x, drag_->pointer.y - drag_->press.y) < kStartDistance) return;
    drag_->submitted = true;
    drag = *drag_;
  }
  std::weak_ptr<TrackpadDragRestoreController*> weak = self_;
  worker_->async([weak, drag, isCurrent] {
    auto self = weak.lock();
    if (self && *self) (*self)->restore(drag, isCurrent, *drag.entry);
  });
}

void TrackpadDragRestoreController::restore(const Drag& drag, const IsCurrent& isCurrent, const SnapEntry& entry) {
  if (!isCurrentDrag(drag.id) || !isCurrent()) return;
  const auto& w = entry.target;
  auto holds = [&w](const std::function<bool(const trackpadport::WindowTarget&)>& test) { return test && test(w); };
  if (!holds(environment_.isUsable) || !holds(environment_.canMove) || !holds(environment_.canResize) ||
      holds(environment_.isFullScreen) || !environment_.frame || !environment_.setFrame) {
    return;
  }
  const auto current = environment_.frame(w);
  if (!current) return;
  auto sameSize = [](const Rect& a, const Rect& b) {
    return std::fabs(a.absWidth() - b.absWidth()) < kSizeTolerance &&
           std::fabs(a.absHeight() - b.absHeight()) < kSizeTolerance;
  };
  // A window resized since its layout is left alone, and keeps its entry.
  if (!sameSize(*current, entry.snapped)) return;
  Point pointer;
  {
    std::scoped_lock guard(lock);
    if (!drag_) return;
    pointer = drag_->pointer;
  }
  const auto restored = WindowDragRestoreGeometry::frame(entry.original, entry.snapped, drag.press, pointer);
  if (!restored) return;
  if (!isCurrentDrag(drag.id) || !isCurrent()) return;
  if (!environment_.setFrame(w, *restored)) return;
  const auto after = environment_.frame(w);
  // An application that kept another size keeps its entry, so a later layout can still restore it.
  if (after && sameSize(*after, entry.original)) registry_.remove(w);
}

}  // namespace corvane
