#include "app/system/MotionScrollFeedback.h"

namespace corvane {

MotionScrollFeedbackController::MotionScrollFeedbackController(platform::Host& host) : host_(host) {}

MotionScrollFeedbackController::~MotionScrollFeedbackController() {
  if (isCursorHidden_) host_.eventSystem().showCursor();
}

void MotionScrollFeedbackController::update(const MotionScrollFeedbackEvent& event) {
  switch (event.kind) {
    case MotionScrollFeedbackEvent::Kind::moved:
      return;
    case MotionScrollFeedbackEvent::Kind::ended: {
      MotionScrollFeedbackModel m = model_.value();
      m.visible = false;
      model_.set(m);
      if (isCursorHidden_) {
        host_.eventSystem().showCursor();
        isCursorHidden_ = false;
      }
      return;
    }
    case MotionScrollFeedbackEvent::Kind::began:
      break;
  }
  MotionScrollFeedbackModel m;
  switch (event.behavior) {
    case ScrollBehavior::verticalAndHorizontal: m.icon = MotionScrollFeedbackModel::Icon::free; break;
    case ScrollBehavior::horizontalOnly: m.icon = MotionScrollFeedbackModel::Icon::axisHorizontal; break;
    case ScrollBehavior::verticalOnly: m.icon = MotionScrollFeedbackModel::Icon::axisVertical; break;
  }
  const Point p = host_.eventSystem().cursorPosition();
  m.frame = Rect{p.x - panelSize / 2, p.y - panelSize / 2, panelSize, panelSize};
  m.visible = true;
  if (!isCursorHidden_) {
    host_.eventSystem().hideCursor();
    isCursorHidden_ = true;
  }
  model_.set(m);
}

bool PointerMotionObservation::activate(PointerMotionObservationDemand::Consumer consumer) {
  if (!isRunning_) {
    if (!startListening_ || !startListening_()) return false;
    isRunning_ = true;
  }
  demand_.setActive(true, consumer);
  return true;
}

void PointerMotionObservation::setDemand(PointerMotionObservationDemand::Consumer consumer) {
  demand_.setActive(false, consumer);
  if (demand_.isRequired()) return;
  demand_ = PointerMotionObservationDemand{};
  if (isRunning_) {
    isRunning_ = false;
    if (stopListening_) stopListening_();
  }
}

}  // namespace corvane
