#include "app/settingscontrols/HoverHint.h"

#include "platform/Dispatch.h"

namespace corvane {

HoverHintState::HoverHintState(platform::DispatchQueue& mainQueue)
    : mainQueue_(mainQueue), self_(std::make_shared<HoverHintState*>(this)) {}

HoverHintState::~HoverHintState() {
  cancelPendingShow();
  *self_ = nullptr;
}

void HoverHintState::cancelPendingShow() {
  if (pendingShow_) pendingShow_->cancel();
  pendingShow_.reset();
}

void HoverHintState::setHovered(bool hovered) {
  hovered_ = hovered;
  cancelPendingShow();
  if (!hovered) {
    setVisible(false);
    return;
  }
  // A hint already shown stays while the new show waits.
  std::weak_ptr<HoverHintState*> self = self_;
  pendingShow_ = std::make_shared<platform::WorkItem>([self] {
    auto state = self.lock();
    if (!state || !*state || !(*state)->hovered_) return;
    (*state)->pendingShow_.reset();
    (*state)->setVisible(true);
  });
  mainQueue_.asyncAfter(kShowDelay, pendingShow_);
}

void HoverHintState::hide() {
  cancelPendingShow();
  hovered_ = false;
  visible_ = false;
  // Leaving the screen is reported whether or not the hint was shown.
  if (onVisibilityChange) onVisibilityChange(false);
}

void HoverHintState::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (onVisibilityChange) onVisibilityChange(visible);
}

}  // namespace corvane
