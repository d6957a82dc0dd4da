#include "app/panels/WindowPlacementPreviews.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/CubicBezier.h"

namespace corvane::panels {

double placementPreviewGlideProgress(double linear) { return cubicBezierTiming(linear, 0.22, 1.0, 0.47, 1.0); }

bool isUsablePreviewFrame(const Rect& frame) {
  if (!(std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width) && std::isfinite(frame.height))) {
    return false;
  }
  return frame.width > 8 && frame.height > 8;
}

double clampedPreviewBorderWidth(double width) {
  if (!std::isfinite(width)) return kPlacementPreviewDefaultBorder;
  return std::clamp(width, 0.0, 10.0);
}

WindowPlacementPreview::WindowPlacementPreview(std::unique_ptr<PlacementPreviewWindow> window,
                                               std::function<bool()> reduceMotion)
    : window_(std::move(window)), reduceMotion_(std::move(reduceMotion)) {}

void WindowPlacementPreview::show(const Rect& frame, double borderWidth) {
  if (!isUsablePreviewFrame(frame)) {
    hide();
    return;
  }
  double width = clampedPreviewBorderWidth(borderWidth);
  if (width != borderWidth_) {
    borderWidth_ = width;
    window_->setBorderWidth(width);
  }
  bool visible = window_->isVisible();
  bool animated = visible && !(reduceMotion_ && reduceMotion_());
  if (destination_ == frame && (animated || window_->currentFrame() == frame)) {
    // A glide already heading there keeps running.
    if (!visible) window_->orderFront();
    return;
  }
  destination_ = frame;
  window_->animateFrame(frame, animated ? kPlacementPreviewGlide : 0);
  if (!visible) window_->orderFront();
}

void WindowPlacementPreview::hide() {
  if (destination_) {
    window_->stopAnimation();
    destination_.reset();
  }
  if (window_->isVisible()) window_->orderOut();
}

void WindowPlacementPreview::close() {
  hide();
  window_->close();
}

WindowPlacementPreviews::WindowPlacementPreviews(WindowFactory makeWindow, std::function<bool()> reduceMotion)
    : makeWindow_(std::move(makeWindow)), reduceMotion_(std::move(reduceMotion)) {}

WindowPlacementPreviews::~WindowPlacementPreviews() {
  for (auto& preview : previews_) preview->close();
}

void WindowPlacementPreviews::show(const std::vector<Rect>& frames, double borderWidth) {
  if (!std::all_of(frames.begin(), frames.end(), isUsablePreviewFrame)) {
    for (auto& preview : previews_) preview->hide();
    return;
  }
  while (previews_.size() < frames.size()) {
    previews_.push_back(std::make_unique<WindowPlacementPreview>(makeWindow_(), reduceMotion_));
  }
  for (size_t i = 0; i < previews_.size(); ++i) {
    if (i < frames.size()) previews_[i]->show(frames[i], borderWidth);
    else previews_[i]->hide();
  }
}

}  // namespace corvane::panels
