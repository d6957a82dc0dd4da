#pragma once
// The window engine and the process's snap registry as the pointer-target runtime reaches them
// (`TargetWindowEngine`, `WindowSnapRegistryPort`), and the program's own windows as the window
// engine reaches them (`WindowEngineOwnWindows` over the own-window controller). The engine
// adapter owns its engine: an engine is used by one owner on one queue
// (`WindowManagementRuntime::makeEngine` makes one that shares the registry and has a live
// transition).

#include <memory>

#include "app/pointertarget/PointerTargetPorts.h"
#include "app/pointertarget/TrackpadOwnWindowController.h"
#include "app/windows/WindowAccessibilityEngine.h"
#include "app/windows/WindowEngineOwnWindows.h"
#include "app/windows/WindowSnapRegistry.h"

namespace corvane {

class WindowEngineTargetAdapter final : public TargetWindowEngine {
 public:
  explicit WindowEngineTargetAdapter(std::unique_ptr<windowengine::WindowAccessibilityEngine> engine);

  windowengine::WindowAccessibilityEngine& engine() { return *engine_; }

  void setLayoutSpacing(const WindowLayoutSpacing& spacing) override;
  WindowLayoutSpacing layoutSpacing() const override;
  bool isFullScreen(const TargetWindow& window) override;
  bool toggleFullScreen(const TargetWindow& window) override;
  bool canResize(const TargetWindow& window) override;
  std::optional<Rect> frame(const TargetWindow& window) override;
  bool setFrame(const TargetWindow& window, const Rect& frame) override;
  WindowActionOutcome withLiveTransition(double duration, const StalenessTest& isCurrent,
                                         const std::function<WindowActionOutcome()>& body) override;
  WindowActionOutcome performPanelCommand(const WindowPanelCommand& command, const TargetWindow& window,
                                          const Displays& displays, const StalenessTest& isCurrent,
                                          const SetFrame& setFrame) override;
  WindowActionOutcome centerWindow(const TargetWindow& window, const Displays& displays,
                                   const StalenessTest& isCurrent, const SetFrame& setFrame) override;
  WindowActionOutcome applySnapLayout(const TrackpadSnapLayout& layout, const TargetWindow& window,
                                      const Displays& displays, const StalenessTest& isCurrent) override;
  WindowActionOutcome minimizeOrClose(const TargetWindow& window, const StalenessTest& isCurrent) override;
  bool raiseWindow(const TargetWindow& window) override;

  static std::vector<windowengine::WindowDisplay> engineDisplays(const Displays& displays);

 private:
  // Runs `body` with the caller's frame setter in place of the environment's (none: as is).
  WindowActionOutcome withFrameSetter(const TargetWindow& window, const SetFrame& setFrame,
                                      const std::function<WindowActionOutcome()>& body);

  std::unique_ptr<windowengine::WindowAccessibilityEngine> engine_;
  std::function<bool(const windowengine::WindowTarget&, const Rect&)> replacedSetFrame_;
};

class WindowSnapRegistryAdapter final : public WindowSnapRegistryPort {
 public:
  explicit WindowSnapRegistryAdapter(std::shared_ptr<WindowSnapRegistry> registry) : registry_(std::move(registry)) {}
  std::optional<Entry> entry(const TargetWindowID& window) const override;
  void remove(const TargetWindowID& window) override;
  void registerFrames(const TargetWindow& window, const Rect& original, const Rect& snapped) override;

 private:
  std::shared_ptr<WindowSnapRegistry> registry_;
};

// The program's own windows, by window number, for the window engine (main thread, as the
// engine's live environment calls them).
class OwnWindowEngineAdapter final : public windowengine::WindowEngineOwnWindows {
 public:
  OwnWindowEngineAdapter(TrackpadOwnWindowController& controller, OwnApplication& application)
      : controller_(controller), application_(application) {}

  bool isUsable(platform::WindowID window) override;
  std::optional<Rect> frame(platform::WindowID window) override;
  bool canResize(platform::WindowID window) override;
  bool canMinimize(platform::WindowID window) override;
  bool canClose(platform::WindowID window) override;
  bool isFullScreen(platform::WindowID window) override;
  bool applyLayout(platform::WindowID window, const Rect& frame) override;
  bool animateFrame(platform::WindowID window, const windowengine::WindowIsCurrent& isCurrent, const Rect& current,
                    const Rect& destination) override;
  bool miniaturize(platform::WindowID window) override;
  bool close(platform::WindowID window) override;
  bool raise(platform::WindowID window) override;
  bool toggleFullScreen(platform::WindowID window) override;
  std::vector<windowengine::WindowTarget> orderedWindowTargets() override;
  std::optional<DragStyle> dragStyle(platform::WindowID window) override;
  bool orderFrontForDrag(platform::WindowID window) override;

 private:
  std::shared_ptr<TrackpadOwnWindow> handle(platform::WindowID window) const;
  // Among all of the program's windows, usable or not.
  std::shared_ptr<OwnWindow> anyWindow(platform::WindowID window) const;

  TrackpadOwnWindowController& controller_;
  OwnApplication& application_;
};

}  // namespace corvane
