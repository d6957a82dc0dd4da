#pragma once
// The display-paced frame source of the gesture animators: one per animator, created on first
// use, paused between gestures and kept. The default factory takes the display link of the
// screen under the pointer (see `screenFrameDriverFactory`).

#include <functional>
#include <memory>
#include <optional>

#include "platform/Host.h"

namespace corvane {

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  virtual void setPaused(bool paused) = 0;
  virtual bool isPaused() const = 0;
  virtual void invalidate() = 0;
};

// Each frame calls `onFrame` with the current uptime, at which the animator samples.
using FrameDriverFactory = std::function<std::unique_ptr<FrameDriver>(std::function<void(double uptime)> onFrame)>;

// A display link on the main queue at 1/60 s for the screen whose frame holds the pointer,
// else the main screen, else (with `fallBackToFirstScreen`) the first screen; none without one.
FrameDriverFactory screenFrameDriverFactory(platform::Host& host, bool fallBackToFirstScreen);

// The screen whose frame (bottom-left space) holds a point given in the top-left space, else
// the main screen; none without.
std::optional<platform::Screen> screenUnderPoint(const platform::Displays& displays, Point topLeft);

// Schedules a block on the main queue after a delay; the item can be cancelled.
using EndScheduler = std::function<std::shared_ptr<platform::WorkItem>(double delay, std::function<void()> block)>;
EndScheduler mainQueueEndScheduler(platform::Host& host);

}  // namespace corvane
