#pragma once
// The program's own top-level windows, seen by the window engines like any application's.
//
// The interface (ui/) knows the program's windows; it implements `OwnWindowSource`. The
// publisher hands the source's list to the host's window server at start and after every change
// the source reports, so that the window list, hit tests and Accessibility find them.

#include <functional>
#include <vector>

#include "core/foundation/Published.h"
#include "platform/Host.h"

namespace corvane {

class OwnWindowSource {
 public:
  virtual ~OwnWindowSource() = default;
  // Every top-level window of the program (frames in the top-left space).
  virtual std::vector<platform::OwnWindowRecord> ownWindows() const = 0;
  // `changed` runs on the main queue after a window opened, closed, moved, resized, changed
  // its title or was shown, hidden or minimised.
  [[nodiscard]] virtual Subscription observeOwnWindows(std::function<void()> changed) = 0;
};

class OwnWindowPublisher final {
 public:
  // Publishes at once, then after each reported change, until destroyed.
  OwnWindowPublisher(platform::Host& host, OwnWindowSource& source);
  OwnWindowPublisher(const OwnWindowPublisher&) = delete;
  OwnWindowPublisher& operator=(const OwnWindowPublisher&) = delete;

  void publishNow();

 private:
  platform::Host& host_;
  OwnWindowSource& source_;
  int32_t pid_;
  Subscription subscription_;
};

}  // namespace corvane
