#pragma once
// Two services of the event tap engine. The motion-scroll feedback shows a small icon at the
// pointer while the mouse scrolls by moving (locked to one axis, or free) and hides the real
// cursor meanwhile; the ui layer draws `model()`. The pointer-motion observation keeps the
// engine's pointer-motion listening installed exactly while some feature needs it. Main thread.

#include <functional>

#include "core/config/ScrollSpec.h"
#include "core/foundation/Published.h"
#include "core/input/PointerGestures.h"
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

class MotionScrollFeedbackController final {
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

// Demand-counted pointer-motion listening: the first consumer starts it, the last one to go
// stops it. The engine creates one with the closures that install and pause its tap.
class PointerMotionObservation final {
 public:
  PointerMotionObservation(std::function<bool()> startListening, std::function<void()> stopListening)
      : startListening_(std::move(startListening)), stopListening_(std::move(stopListening)) {}

  // Records the consumer, starting the listening first when it is not running; false when it
  // could not be started (the consumer is then not recorded).
  bool activate(PointerMotionObservationDemand::Consumer consumer);
  // Withdraws one consumer; listening stops with the last one.
  void setDemand(PointerMotionObservationDemand::Consumer consumer);

  bool isRunning() const { return isRunning_; }
  const PointerMotionObservationDemand& demand() const { return demand_; }

 private:
  PointerMotionObservationDemand demand_;
  std::function<bool()> startListening_;
  std::function<void()> stopListening_;
  bool isRunning_ = false;
};

}  // namespace corvane
