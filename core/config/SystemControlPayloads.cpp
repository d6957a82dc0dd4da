#include "core/config/SystemControlPayloads.h"

namespace corvane {

bool isPowerManagementAction(SystemControlAction action) {
  return static_cast<int>(action) >= static_cast<int>(SystemControlAction::lockScreen);
}

bool requiresSystemConfirmation(SystemControlAction action) {
  return action == SystemControlAction::logOut || action == SystemControlAction::restart ||
         action == SystemControlAction::shutDown;
}

std::optional<double> duration(ScreenZoomRestorePolicy policy) {
  switch (policy) {
    case ScreenZoomRestorePolicy::seconds3: return 3.0;
    case ScreenZoomRestorePolicy::seconds5: return 5.0;
    case ScreenZoomRestorePolicy::seconds10: return 10.0;
    case ScreenZoomRestorePolicy::manual: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace corvane
