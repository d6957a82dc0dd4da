#pragma once
// Timers and display links, built over a dispatch queue and its clock so that both back-ends
// share one implementation. Fire times are absolute uptimes computed from an integer counter
// (base + k * interval), never accumulated, so the manual clock sees exact times.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Dispatch.h"

namespace corvane::platform {

class Timer {
 public:
  // Repeating intervals are at least this long (as on the platforms the program comes from).
  static constexpr double kMinimumInterval = 0.0001;

  Timer(DispatchQueue& queue, const Clock& clock, double interval, bool repeats, std::function<void()> action);
  ~Timer();  // invalidates
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // No fire starts after it returns, and an action running on another thread has finished (so
  // the owner may go next); from inside the action it returns at once. Do not call it holding a
  // lock that the action takes.
  void invalidate();
  bool isValid() const;
  // The uptime of the next fire.
  double fireDate() const;
  // Moves the next fire; a repeating timer continues every interval from there. No effect on an
  // invalid timer or a date that is not finite. Moving it often (say on every input event)
  // costs no memory: at most one piece of work is queued per timer.
  void setFireDate(double uptime);
  // 0 for a one-shot timer.
  double interval() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

struct DisplayLinkFrame {
  double timestamp = 0;        // the time of this frame
  double targetTimestamp = 0;  // the time of the next frame
};

class DisplayLink {
 public:
  DisplayLink(DispatchQueue& queue, const Clock& clock, double frameInterval,
              std::function<void(const DisplayLinkFrame&)> onFrame);
  ~DisplayLink();  // invalidates
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // Created paused. Resuming starts a new frame sequence at the current uptime: frame k falls at
  // resume + k * interval. A frame that comes too late is skipped, as on a real display.
  void setPaused(bool paused);
  bool isPaused() const;
  // Takes effect from the last frame (or the resume time): frames continue at that time plus
  // multiples of the new interval. Values that are not positive and finite are ignored.
  void setFrameInterval(double seconds);
  double frameInterval() const;
  // As Timer::invalidate(): waits for a frame callback running on another thread.
  void invalidate();
  bool isValid() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace corvane::platform
