#pragma once
// The displays connected at the moment a window command begins, in the system's screen order,
// each with its work area: the visible frame, given back the strip the system keeps free along
// a Dock that hides automatically. Read anew on every call; nothing is kept.

#include <vector>

#include "app/windows/WindowEngineTypes.h"
#include "platform/Host.h"

namespace corvane::windowengine {

namespace WindowEngineDisplaySnapshot {

inline constexpr const char* kDockDomain = "com.apple.dock";

std::vector<WindowDisplay> displaySnapshot(platform::Host& host);

}  // namespace WindowEngineDisplaySnapshot

}  // namespace corvane::windowengine
