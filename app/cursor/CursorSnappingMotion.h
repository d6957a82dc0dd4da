#pragma once
// The pointer mover of cursor snapping: an instant warp, or a glide of ten warps 15 ms apart on
// an ease-out cubic that gives way as soon as the user moves the pointer. Main thread only.

#include <functional>
#include <memory>

#include "app/cursor/CursorSnappingInterfaces.h"

namespace corvane::platform {
class Dispatch;
class EventSystem;
class Timer;
}  // namespace corvane::platform

namespace corvane {

class CursorSnappingMotion final : public CursorSnappingMoving {
 public:
  static constexpr double kStepInterval = 0.015;
  static constexpr int kSteps = 10;
  static constexpr double kUserMoveTolerance = 8;

  CursorSnappingMotion(platform::EventSystem& events, platform::Dispatch& dispatch);
  ~CursorSnappingMotion() override;
  CursorSnappingMotion(const CursorSnappingMotion&) = delete;
  CursorSnappingMotion& operator=(const CursorSnappingMotion&) = delete;

  void move(Point to, bool instantly, std::function<bool()> shouldContinue) override;
  void cancel() override;
  bool isGliding() const;

 private:
  std::optional<Point> pointer() const;
  void step();
  void end();

  platform::EventSystem& events_;
  platform::Dispatch& dispatch_;
  std::unique_ptr<platform::Timer> timer_;
  std::function<bool()> shouldContinue_;
  Point start_;
  Point destination_;
  Point lastSet_;
  int steps_ = 0;
};

}  // namespace corvane
