// The title-bar hover: while the pointer rests without contacts over the title bar of an
// application with title-bar rules, the target there is captured in advance so that the capture
// of the next gesture finds it in the preflight cache.

#include <algorithm>

#include "app/trackpad/TrackpadInputEngine.h"
#include "core/input/CursorMotionEngine.h"

namespace corvane {

std::optional<int32_t> TrackpadInputEngine::titlebarProbePID() const {
  const auto frontmost = host_.workspace().frontmostApplication();
  if (!frontmost || frontmost->processIdentifier == host_.workspace().currentApplication().processIdentifier) {
    return std::nullopt;
  }
  const auto rules =
      resolvedTrackpadRuntimeRules(configuration_, frontmost->bundleIdentifier, TrackpadRegion::titlebar, {}, true);
  const bool any = std::any_of(rules.begin(), rules.end(), [](const TrackpadRuntimeRule& r) { return !r.action.isNoAction(); });
  if (!any) return std::nullopt;
  return frontmost->processIdentifier;
}

void TrackpadInputEngine::resetTitlebarHover() {
  titlebarHover_.reset();
  if (titlebarCheck_) titlebarCheck_->cancel();
  titlebarCheck_.reset();
  if (ports_.capture) ports_.capture->invalidatePreflight();
}

void TrackpadInputEngine::refreshTitlebarHoverTap() {
  const bool wanted = monitoring_ && titlebarProbePID().has_value();
  auto& events = host_.eventSystem();
  if (!wanted) {
    stopTitlebarHoverTap();
    return;
  }
  if (titlebarHoverTap_) return;
  Weak weak = self_;
  auto callback = [weak](platform::EventTapProxy, platform::EventType type, platform::Event& event) {
    auto self = weak.lock();
    if (self && *self) (*self)->titlebarHoverMoved(type, event);
    return platform::TapResult::pass();
  };
  const auto mask = platform::eventMaskBit(platform::EventType::mouseMoved);
  auto tap = events.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                              platform::EventTapOptions::listenOnly, mask, callback);
  if (!tap) {
    tap = events.tapCreate(platform::EventTapLocation::hid, platform::EventTapPlacement::headInsert,
                           platform::EventTapOptions::defaultTap, mask, callback);
  }
  if (!tap) return;
  titlebarHoverTap_ = tap;
  events.tapEnable(*titlebarHoverTap_, true);
}

void TrackpadInputEngine::stopTitlebarHoverTap() {
  if (!titlebarHoverTap_) return;
  host_.eventSystem().tapEnable(*titlebarHoverTap_, false);
  host_.eventSystem().tapInvalidate(*titlebarHoverTap_);
  titlebarHoverTap_.reset();
  resetTitlebarHover();
}

void TrackpadInputEngine::titlebarHoverMoved(platform::EventType type, const platform::Event& event) {
  if (platform::isTapDisabled(type)) {
    resetTitlebarHover();
    if (titlebarHoverTap_) host_.eventSystem().tapEnable(*titlebarHoverTap_, true);
    return;
  }
  if (type != platform::EventType::mouseMoved) return;
  if (event.integerField(platform::EventField::eventSourceUserData) == CursorEventSource::syntheticMarker) return;
  trackTitlebarHover(event.location());
}

void TrackpadInputEngine::trackTitlebarHover(Point point) {
  if (titlebarHover_ && titlebarHover_->first == point) return;
  if (!titlebarHover_ || !titlebarCheck_) {
    if (ports_.capture) ports_.capture->invalidatePreflight();
  }
  titlebarHover_ = std::make_pair(point, now());
  if (!contactsDown_ && !titlebarCheck_) scheduleTitlebarCheck(kTitlebarRest);
}

void TrackpadInputEngine::scheduleTitlebarCheck(double delay) {
  Weak weak = self_;
  titlebarCheck_ = std::make_shared<platform::WorkItem>([weak] {
    auto self = weak.lock();
    if (self && *self) (*self)->runTitlebarCheck();
  });
  host_.dispatch().mainQueue().asyncAfter(delay, titlebarCheck_);
}

void TrackpadInputEngine::runTitlebarCheck() {
  titlebarCheck_.reset();
  if (!monitoring_ || contactsDown_ || session_ || radialGesture_.isActive() || !titlebarHover_) return;
  const double remaining = titlebarHover_->second - now() + kTitlebarRest;
  if (remaining > 0.001) {
    scheduleTitlebarCheck(remaining);
    return;
  }
  if (isMacroCaptureActive()) return;
  const auto pid = titlebarProbePID();
  if (!pid || !ports_.capture) return;
  const int64_t generation = ports_.capture->preflightGeneration();
  const int64_t epoch = readEpoch();
  const Point point = titlebarHover_->first;
  Weak weak = self_;
  worker_->async([weak, generation, epoch, point, pid = *pid] {
    auto self = weak.lock();
    if (self && *self) (*self)->probeTitlebar(generation, epoch, point, pid);
  });
}

// Worker queue.
void TrackpadInputEngine::probeTitlebar(int64_t generation, int64_t epoch, Point point, int32_t pid) {
  auto* capture = ports_.capture;
  if (!capture || capture->preflightGeneration() != generation || !isEpochCurrent(epoch)) return;
  const auto epochCurrent = currencyCheck(epoch);
  trackpadport::IsCurrent isCurrent = [capture, generation, epochCurrent] {
    return capture->preflightGeneration() == generation && epochCurrent();
  };
  // Only the location it leaves in the preflight cache matters.
  (void)capture->capture(point, pid, false, isCurrent, true, true, nullptr);
}

}  // namespace corvane
