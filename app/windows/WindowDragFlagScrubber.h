#pragma once
// Removes the Control flag from mouse button and drag events while a window drag emits its
// synthetic left-button drag (a Control-click would otherwise open context menus), with a tap
// of its own appended at the session location. It runs only when the event that starts the
// drag carries Control, ends once the closing left up has passed it, and a watchdog removes it
// when that never happens (30 s while scrubbing, 2 s once the up is on its way).

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/Timer.h"

namespace corvane {

struct WindowDragModifierFilter {
  bool active = false;
  bool finishing = false;
};

class WindowDragFlagScrubber final {
 public:
  static constexpr double scrubbingWatchdog = 30;
  static constexpr double finishingWatchdog = 2;

  WindowDragFlagScrubber(platform::EventSystem& events, platform::Dispatch& dispatch);
  ~WindowDragFlagScrubber();
  WindowDragFlagScrubber(const WindowDragFlagScrubber&) = delete;
  WindowDragFlagScrubber& operator=(const WindowDragFlagScrubber&) = delete;

  void begin(platform::EventFlags flags);
  void finish();
  void cancel();

  bool isInstalled() const;
  WindowDragModifierFilter filter() const;

 private:
  platform::TapResult filterEvent(platform::EventType type, platform::Event& event);
  void scheduleWatchdog(uint64_t generation, double delay);
  void watchdogFired(uint64_t generation);

  platform::EventSystem& events_;
  platform::Dispatch& dispatch_;
  std::shared_ptr<WindowDragFlagScrubber*> self_;
  mutable std::mutex lock;
  std::shared_ptr<platform::EventTap> tap;
  std::unique_ptr<platform::Timer> watchdog;
  uint64_t generation = 0;
  WindowDragModifierFilter filter_;
};

}  // namespace corvane
