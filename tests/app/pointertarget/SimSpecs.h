#pragma once
// Small builders of simulated applications and windows, and the shared desktop fixtures (their specs have fields without
// default initialisers, so designated initialisers would leave some unnamed).

#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDesktopFixture.h"
#include "tests/support/SourceDir.h"

namespace corvane::test {

inline sim::SimWindowSpec simWindow(std::string name, Rect frame, std::string title = "Window") {
  sim::SimWindowSpec w;
  w.name = std::move(name);
  w.title = std::move(title);
  w.frame = frame;
  return w;
}

inline sim::SimApplicationSpec simApplication(int32_t pid, std::string bundleIdentifier, std::string name,
                                              std::vector<sim::SimWindowSpec> windows = {}) {
  sim::SimApplicationSpec a;
  a.pid = pid;
  a.bundleIdentifier = std::move(bundleIdentifier);
  a.name = std::move(name);
  a.windows = std::move(windows);
  return a;
}

// One of the shared desktop fixtures (tests/platform/fixtures/<name>).
inline void loadDesktop(sim::SimDesktop& desktop, const char* name) {
  sim::loadDesktopFixtureFile(desktop, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/platform/fixtures" / name);
}

}  // namespace corvane::test
