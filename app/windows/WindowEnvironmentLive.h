#pragma once
// The window environment the running program uses: another application's window through
// Accessibility and the window list (`WindowAccessibilityAccess`), one of the program's own
// windows through `WindowEngineOwnWindows` on the main thread. Holds no window state, so every
// copy behaves the same.

#include <memory>

#include "app/windows/WindowAccessibilityAccess.h"
#include "app/windows/WindowEngineOwnWindows.h"
#include "app/windows/WindowEnvironment.h"

namespace corvane::windowengine {

namespace WindowEnvironmentLive {

// Other processes' windows of a display: at most this many.
inline constexpr size_t kOrderedWindowLimit = 12;

// `ownWindows` may be null: the program then has no windows of its own to manage.
WindowAXEnvironment make(std::shared_ptr<WindowAccessibilityAccess> access,
                         std::shared_ptr<WindowEngineOwnWindows> ownWindows);

}  // namespace WindowEnvironmentLive

}  // namespace corvane::windowengine
