#pragma once
// The desktop's own pointer settings, where the program's behaviours follow them: a host whose
// desktop publishes a setting answers it; a host without one leaves the question to the user
// defaults the reference system keeps it in.

#include <optional>

namespace corvane::platform {

class DesktopPointerSettings {
 public:
  virtual ~DesktopPointerSettings() = default;
  // Whether the desktop scrolls the mice's way "naturally" (the content follows the motion);
  // none where no mouse publishes that setting.
  virtual std::optional<bool> naturalScrolling() = 0;
};

}  // namespace corvane::platform
