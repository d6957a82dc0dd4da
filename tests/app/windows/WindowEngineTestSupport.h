#pragma once
// A simulated desktop with the live window environment over it, an engine, and the process's
// snap registry; plus a scripted environment for engine decisions that the desktop
// cannot show (failing minimise, supersession, what the engine asks for).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/windows/WindowAccessibilityAccess.h"
#include "app/windows/WindowAccessibilityEngine.h"
#include "app/windows/WindowEngineDisplaySnapshot.h"
#include "app/windows/WindowSnapRegistry.h"
#include "app/windows/WindowEnvironmentLive.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/windows/TestPrinting.h"

namespace corvane::windowengine {
inline void PrintTo(WindowActionResult r, std::ostream* os) {
  *os << EnumTraits<WindowActionResult>::table[static_cast<size_t>(r)].second;
}
}  // namespace corvane::windowengine

namespace corvane::window_engine_test {

using namespace corvane::windowengine;

inline WindowIsCurrent always() {
  return [] { return true; };
}

// The simulated desktop: one application (pid 501) whose windows tests add, the built-in
// display (1512 × 982, menu bar 24, Dock 70 at the bottom), the live environment.
class DesktopTest : public ::testing::Test {
 protected:
  static constexpr int32_t kPid = 501;

  DesktopTest() {
    sim::SimApplicationSpec app;
    app.pid = kPid;
    app.bundleIdentifier = "com.example.writer";
    app.name = "Writer";
    app.launchDate = Date{700000000};
    host.desktop().addApplication(app);
    access = std::make_shared<WindowAccessibilityAccess>(host);
    registry = std::make_shared<WindowSnapRegistry>(nullptr);
    engine = std::make_unique<WindowAccessibilityEngine>(WindowEnvironmentLive::make(access, nullptr), registry);
  }

  // A window given in the top-left space, as the desktop holds it.
  WindowTarget addWindow(const std::string& name, Rect topLeftFrame, int32_t pid = kPid) {
    sim::SimWindowSpec spec;
    spec.name = name;
    spec.frame = topLeftFrame;
    return addWindow(spec, pid);
  }
  WindowTarget addWindow(sim::SimWindowSpec spec, int32_t pid = kPid) {
    const auto number = host.desktop().addWindow(pid, spec);
    return access->makeTarget(pid, host.desktop().windowElement(number));
  }
  // The window's frame in the engine's bottom-left space.
  Rect frameOf(const std::string& name) { return host.displays().toBottomLeft(host.desktop().window(name)->frame); }
  // A 1920 × 1080 display right of the built-in one, without menu bar or Dock.
  void addRightDisplay() {
    sim::SimDisplay right;
    right.id = 2;
    right.bounds = {1512, 0, 1920, 1080};
    right.name = "Right";
    right.menuBarHeight = 0;
    host.displays().addDisplay(right);
  }
  std::vector<WindowDisplay> displays() { return WindowEngineDisplaySnapshot::displaySnapshot(host); }
  WindowActionResult perform(const WindowPanelCommand& command, const WindowTarget& target,
                             std::optional<uint32_t> display = std::nullopt) {
    return engine->performPanelCommand(command, target, displays(), display, always());
  }

  sim::SimulatedHost host;
  std::shared_ptr<WindowAccessibilityAccess> access;
  std::shared_ptr<WindowSnapRegistry> registry;
  std::unique_ptr<WindowAccessibilityEngine> engine;
};

}  // namespace corvane::window_engine_test
