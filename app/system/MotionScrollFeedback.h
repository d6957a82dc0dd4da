#pragma once
// The motion-scroll feedback of the event tap engine: a small icon at the pointer while the
// mouse scrolls by moving (locked to one axis, or free), with the real cursor hidden meanwhile;
// the ui layer draws `model()`. The engine keeps its pointer-motion listening itself (its
// sessions raise and drop the demand). Main thread.

#include "core/config/ScrollSpec.h"
#include "core/foundation/Published.h"
#include "platform/Host.h"

namespace corvane {

struct MotionScrollFeedbackEvent {
  enum class Kind { began, moved, ended };
  Kind kind = Kind::moved;
  ScrollBehavior behavior = ScrollBehavior::verticalAndHorizontal;  // for began

  static MotionScrollFeedbackEvent began(ScrollBehavior b) { return {Kind::began, b}; }
  static MotionScrollFeedbackEvent moved() { return {Kind::moved, {}}; }
  static MotionScrollFeedbackEvent ended() { return {Kind::ended, {}}; }
};

struct MotionScrollFeedbackModel {
  enum class Icon { free, axisHorizontal, axisVertical };
  bool visible = false;
  Icon icon = Icon::free;
  Rect frame;  // 32 × 32 centred on the pointer, top-left space
  bool operator==(const MotionScrollFeedbackModel&) const = default;
};

class MotionScrollFeedbackController {
 public:
  static constexpr double panelSize = 32;

  explicit MotionScrollFeedbackController(platform::Host& host);
  ~MotionScrollFeedbackController();
  MotionScrollFeedbackController(const MotionScrollFeedbackController&) = delete;
  MotionScrollFeedbackController& operator=(const MotionScrollFeedbackController&) = delete;

  void update(const MotionScrollFeedbackEvent& event);
  Published<MotionScrollFeedbackModel>& model() { return model_; }
  bool isCursorHidden() const { return isCursorHidden_; }

 private:
  platform::Host& host_;
  Published<MotionScrollFeedbackModel> model_;
  bool isCursorHidden_ = false;
};

}  // namespace corvane
