#pragma once
// A window engine for the controllers' tests: windows are `FakeWindowFrames` windows named by
// their window-server number, layouts are computed on the first display's visible frame, and
// frame changes are animated through a real `WindowFrameTransition` on the host's clock.

#include <map>
#include <set>
#include <optional>
#include <vector>

#include "app/windows/WindowControllerPorts.h"
#include "app/windows/WindowFrameTransition.h"
#include "app/windows/WindowLiveTransition.h"
#include "core/vocabulary/WindowLayout.h"
#include "platform/Host.h"
#include "tests/app/windows/FakeWindowFrames.h"

namespace corvane::testing {

class FakeWindowEngine final : public windowports::WindowEnginePort {
 public:
  explicit FakeWindowEngine(platform::Host& host)
      : transition([&host] { return host.clock().uptime(); }, [&host](double s) { host.dispatch().sleep(s); },
                   [] { return false; }),
        environment(desk.environment()) {}

  FakeWindowFrames desk;
  WindowFrameTransition transition;
  windowports::WindowFrameEnvironment environment;
  std::function<bool(const windowports::WindowFramePairs&)> group;
  // Window numbers the engine can read through the element (others: unknown).
  std::map<uint64_t, bool> numberReadable;
  std::optional<windowports::WindowActionResult> forcedResult;
  std::vector<windowports::WindowActionResult> results;
  std::vector<windowports::WindowTargetID> forgotten;
  std::vector<int32_t> forgottenProcesses;
  std::function<void(const windowports::WindowTarget&)> onRemember;
  std::function<void(const windowports::WindowTarget&)> onRememberHook;
  int resolves = 0;
  bool resizable = true;
  std::set<WindowPanelCommand> available;
  std::vector<WindowPanelCommand> sessionCommands;

  // The simulated desktop's element of a window, when a test wants its destruction observed.
  std::map<uint64_t, platform::AXUIElementRef> elements;
  // Windows that stand for the program's own (their targets carry the window number).
  std::set<uint64_t> ownWindows;
  windowports::WindowTarget targetFor(uint64_t number, int32_t pid = 501) {
    auto t = FakeWindowFrames::target(number, pid);
    if (ownWindows.contains(number)) t.nativeWindow = static_cast<platform::WindowID>(number);
    if (auto it = elements.find(number); it != elements.end()) {
      t.id.element = it->second;
      t.id.nativeWindowNumber = static_cast<int64_t>(number);
    }
    return t;
  }

  std::optional<windowports::WindowTarget> resolve(int32_t pid) override {
    ++resolves;
    if (desk.windows.empty()) return std::nullopt;
    return targetFor(desk.windows.begin()->first, pid);
  }
  bool canResolveCaptured() const override { return false; }
  std::optional<windowports::WindowTarget> resolveCaptured(int32_t, const Rect&) override { return std::nullopt; }
  bool canResolveCapturedWindow() const override { return true; }
  std::optional<windowports::WindowTarget> resolveCapturedWindow(int32_t pid, uint32_t number, const Rect&) override {
    ++resolves;
    if (!desk.windows.contains(number)) return std::nullopt;
    return targetFor(number, pid);
  }
  bool canResolveCapturedWindows() const override { return false; }
  std::optional<windowports::WindowTarget> resolveCapturedWindows(
      int32_t, const std::vector<windowports::WindowCapturedWindow>&) override {
    return std::nullopt;
  }
  bool resolvesNativeSelfWindows() const override { return false; }
  std::vector<windowports::WindowTarget> ownWindowTargets() override { return {}; }
  std::optional<Rect> frame(const windowports::WindowTarget& target) override { return environment.frame(target); }
  bool canResize(const windowports::WindowTarget&) override { return resizable; }
  std::set<WindowPanelCommand> availableCommands(const windowports::WindowTarget&) override { return available; }
  windowports::WindowActionResult performSessionCommand(const WindowPanelCommand& command,
                                                        const windowports::WindowTarget& target,
                                                        const std::vector<windowports::WindowDisplay>& displays,
                                                        std::optional<uint32_t> selected,
                                                        const windowports::WindowIsCurrent& isCurrent) override {
    sessionCommands.push_back(command);
    if (!isCurrent() || command == WindowPanelCommand::cancel()) return windowports::WindowActionResult::unavailable;
    return withLiveTransition(std::nullopt, isCurrent,
                              [&] { return performPanelCommand(command, target, displays, selected, isCurrent); });
  }
  std::optional<uint32_t> windowNumber(const windowports::WindowTarget& target) override {
    const uint64_t n = FakeWindowFrames::key(target);
    if (numberReadable.contains(n) && numberReadable[n]) return static_cast<uint32_t>(n);
    return std::nullopt;
  }
  void setLayoutSpacing(const WindowLayoutSpacing&) override {}
  windowports::WindowActionResult performPanelCommand(const WindowPanelCommand& command,
                                                      const windowports::WindowTarget& target,
                                                      const std::vector<windowports::WindowDisplay>& displays,
                                                      std::optional<uint32_t>,
                                                      const windowports::WindowIsCurrent& isCurrent) override {
    auto result = windowports::WindowActionResult::unavailable;
    if (forcedResult) {
      result = *forcedResult;
    } else if (const auto* layout = std::get_if<WindowPanelCommand::Layout>(&command.value)) {
      const auto current = environment.frame(target);
      const auto goal = current && !displays.empty() ? corvane::frame(layout->layout, *current, displays.front().visibleFrame)
                                                     : std::nullopt;
      if (goal && isCurrent()) {
        if (onRememberHook) onRememberHook(target);
        if (onRemember) onRemember(target);
        result = environment.setFrame(target, *goal) ? windowports::WindowActionResult::applied
                                                     : windowports::WindowActionResult::failed;
      }
    }
    results.push_back(result);
    return result;
  }
  windowports::WindowActionResult withLiveTransition(
      std::optional<double> duration, const windowports::WindowIsCurrent& isCurrent,
      const std::function<windowports::WindowActionResult()>& body) override {
    return window_live_transition::run<windowports::WindowFrameEnvironment, windowports::WindowActionResult>(
        &transition, environment, group, duration, isCurrent, body);
  }
  void setOnRemember(std::function<void(const windowports::WindowTarget&)> callback) override {
    onRemember = std::move(callback);
  }
  void forgetOriginal(const windowports::WindowTargetID& id) override { forgotten.push_back(id); }
  void forgetProcess(int32_t pid) override { forgottenProcesses.push_back(pid); }
};

}  // namespace corvane::testing
