#include "app/windows/WindowAccessibilityEngine.h"

#include <algorithm>
#include <cmath>

#include "app/windows/WindowFrameTransition.h"
#include "app/windows/WindowLiveTransition.h"

namespace corvane::windowengine {

WindowAccessibilityEngine::WindowAccessibilityEngine(WindowAXEnvironment environment,
                                                     std::shared_ptr<WindowEngineSnapRegistry> snapRegistry)
    : environment_(std::move(environment)), snapRegistry_(std::move(snapRegistry)) {}

WindowActionResult WindowAccessibilityEngine::withLiveTransition(std::optional<double> duration,
                                                                 const WindowIsCurrent& isCurrent,
                                                                 const std::function<WindowActionResult()>& body) {
  return window_live_transition::run<WindowAXEnvironment, WindowActionResult>(
      liveFrameTransition_.get(), environment_, groupFrameTransition_, duration, isCurrent, body);
}

// --- remembered frames

std::optional<Rect> WindowAccessibilityEngine::originalFrame(const WindowTarget& target) const {
  if (snapRegistry_) {
    if (auto entry = snapRegistry_->entry(target)) return entry->original;
    return std::nullopt;
  }
  auto it = originals_.find(target.id);
  if (it == originals_.end()) return std::nullopt;
  return it->second.frame;
}

std::optional<GuestWindowRestoreState> WindowAccessibilityEngine::guestRestoreState(const WindowTarget& target) const {
  if (snapRegistry_) {
    if (auto entry = snapRegistry_->entry(target)) return entry->guestRestore;
    return std::nullopt;
  }
  auto it = guestOriginals_.find(target.id);
  if (it == guestOriginals_.end()) return std::nullopt;
  return it->second;
}

void WindowAccessibilityEngine::rememberOriginal(const WindowTarget& target,
                                                 const std::optional<GuestWindowRestoreState>& guest,
                                                 const Rect& frame) {
  const auto storeGuest = [this, &target](const std::optional<GuestWindowRestoreState>& state) {
    if (state) {
      guestOriginals_[target.id] = *state;
    } else {
      guestOriginals_.erase(target.id);
    }
  };
  if (snapRegistry_) {
    if (auto entry = snapRegistry_->entry(target)) {
      auto [it, inserted] = originals_.try_emplace(target.id);
      if (inserted) it->second.sequence = ++rememberSequence_;
      it->second.frame = entry->original;
      storeGuest(entry->guestRestore);
      return;
    }
  } else if (originals_.contains(target.id)) {
    return;  // the first remembered frame stays
  }
  if (originals_.size() >= kMaximumOriginals && !originals_.contains(target.id)) {
    // Evict the window remembered longest ago, so a busy session never drops a fresh one.
    auto oldest = std::min_element(originals_.begin(), originals_.end(),
                                   [](const auto& a, const auto& b) { return a.second.sequence < b.second.sequence; });
    guestOriginals_.erase(oldest->first);
    originals_.erase(oldest);
  }
  originals_[target.id] = Remembered{frame, ++rememberSequence_};
  storeGuest(guest);
  if (onRemember_) onRemember_(target);
}

void WindowAccessibilityEngine::registerSnappedFrames(const FramedWindows& windows) {
  if (!snapRegistry_) return;
  for (const auto& [target, frame] : windows) {
    auto it = originals_.find(target.id);
    if (it != originals_.end()) snapRegistry_->registerWindow(target, std::nullopt, it->second.frame, frame);
  }
}

void WindowAccessibilityEngine::forgetOriginal(const WindowTarget& target) {
  originals_.erase(target.id);
  guestOriginals_.erase(target.id);
  if (snapRegistry_) snapRegistry_->remove(target.id);
}

void WindowAccessibilityEngine::forgetProcessOriginals(int32_t pid) {
  std::erase_if(originals_, [pid](const auto& entry) { return entry.first.pid == pid; });
  std::erase_if(guestOriginals_, [pid](const auto& entry) { return entry.first.pid == pid; });
  if (snapRegistry_) snapRegistry_->removeProcess(pid);
}

// --- preparation

bool WindowAccessibilityEngine::movable(const WindowTarget& target) const {
  return environment_.canMove(target) || environment_.canPrepareGuestLayout(target);
}

bool WindowAccessibilityEngine::prepareForLayout(const WindowTarget& target, const WindowIsCurrent& current) {
  const auto& env = environment_;
  if (!current() || !env.isUsable(target) || env.isFullScreen(target)) return false;
  if (!env.canPrepareGuestLayout(target)) {
    if (!env.canMove(target)) return false;
    captureGuestNormalFrame(target);
    return true;
  }
  if (!env.setGuestMaximized) return false;
  const auto present = env.frame(target);
  if (!present) return false;
  if (!originalFrame(target)) {
    const GuestWindowRestoreState unknownNormal{};
    rememberOriginal(target, unknownNormal, *present);
    if (snapRegistry_) snapRegistry_->registerWindow(target, unknownNormal, *present, *present);
  }
  const bool unmaximized = env.setGuestMaximized(target, false, current);
  if (env.canMove(target)) captureGuestNormalFrame(target);
  return unmaximized && current() && env.isUsable(target) && env.canMove(target);
}

void WindowAccessibilityEngine::captureGuestNormalFrame(const WindowTarget& target) {
  const auto state = guestRestoreState(target);
  if (!state || state->normalFrame) return;
  if (environment_.guestMaximized(target) != std::optional<bool>(false)) return;
  const auto present = environment_.frame(target);
  if (!present) return;
  if (auto it = guestOriginals_.find(target.id); it != guestOriginals_.end() && !it->second.normalFrame) {
    it->second.normalFrame = *present;
  }
  if (snapRegistry_) snapRegistry_->setGuestNormalFrame(target, *present);
}

// --- verification

WindowActionResult WindowAccessibilityEngine::verifyFrames(const FramedWindows& windows,
                                                           const WindowIsCurrent& current) {
  constexpr int kPasses = 3;
  for (int pass = 1;; ++pass) {
    if (!current()) return WindowActionResult::unavailable;
    bool misplaced = false;
    bool wrongSize = false;
    for (const auto& [target, wanted] : windows) {
      if (!current()) return WindowActionResult::unavailable;
      const auto frame = environment_.frame(target);
      if (!frame || !isUsable(*frame)) {
        misplaced = true;
        continue;
      }
      const Rect f = frame->standardized();
      const Rect w = wanted.standardized();
      if (std::fabs(f.width - w.width) > 2 || std::fabs(f.height - w.height) > 2) {
        wrongSize = true;
        break;
      }
      if (std::fabs(f.x - w.x) > 2 || std::fabs(f.y - w.y) > 2) misplaced = true;
    }
    WindowActionResult result = WindowActionResult::cannotFit;
    if (!wrongSize) {
      if (!current()) return WindowActionResult::unavailable;
      if (!misplaced) return WindowActionResult::applied;
      result = WindowActionResult::failed;
    }
    if (pass == kPasses) return result;
    environment_.waitForArrangement();
    if (!current()) return WindowActionResult::unavailable;
  }
}

// --- restore

WindowActionResult WindowAccessibilityEngine::restoreOriginal(const WindowTarget& target,
                                                              const WindowIsCurrent& current, const Rect& present) {
  const auto original = originalFrame(target);
  if (!original || !current()) return WindowActionResult::unavailable;
  const auto& env = environment_;
  if (const auto guest = guestRestoreState(target)) {
    if (!guest->normalFrame && env.guestMaximized(target) == std::optional<bool>(true) &&
        framesMatch(env.frame(target), *original)) {
      forgetOriginal(target);
      return WindowActionResult::applied;
    }
    if (!prepareForLayout(target, current)) return WindowActionResult::unavailable;
    const auto prepared = guestRestoreState(target);
    if (prepared && prepared->normalFrame) {
      const bool restored = restoreWindowFrame(target, *prepared, current, *original);
      if (!current()) return WindowActionResult::unavailable;
      if (!restored) return WindowActionResult::failed;
      forgetOriginal(target);
      return WindowActionResult::applied;
    }
    return WindowActionResult::unavailable;
  }
  if (!prepareForLayout(target, current)) return WindowActionResult::unavailable;
  // A window that cannot be resized only moves back.
  const Rect restore = env.canResize(target) ? *original : Rect(original->origin(), present.size());
  env.setFrame(target, restore);
  env.waitForArrangement();
  if (!current()) return WindowActionResult::unavailable;
  const auto result = verifyFrames({{target, restore}}, current);
  if (result == WindowActionResult::applied) forgetOriginal(target);
  return result;
}

bool WindowAccessibilityEngine::restoreWindowFrame(const WindowTarget& target, const GuestWindowRestoreState& state,
                                                   const WindowIsCurrent& current, const Rect& frame) {
  const auto& env = environment_;
  if (!current()) return false;
  if (!state.normalFrame) return env.setFrame(target, frame);
  const Rect normal = *state.normalFrame;
  if (!prepareForLayout(target, current) || !env.setGuestMaximized) return false;
  env.setFrame(target, normal);
  if (!current()) return false;
  if (verifyFrames({{target, normal}}, current) != WindowActionResult::applied) return false;
  if (!env.setGuestMaximized(target, true, current) || !current() ||
      env.guestMaximized(target) != std::optional<bool>(true)) {
    return false;
  }
  return framesMatch(env.frame(target), frame);
}

// --- commands of a window

std::vector<WindowPanelCommand> WindowAccessibilityEngine::availableCommands(const WindowTarget& target) const {
  const auto& env = environment_;
  std::vector<WindowPanelCommand> commands{WindowPanelCommand::cancel()};
  if (!env.isFullScreen(target) && (env.canMove(target) || env.canPrepareGuestLayout(target))) {
    commands.push_back(WindowPanelCommand::moveToDisplay());
    for (const auto& [layout, name] : EnumTraits<WindowLayout>::table) {
      if (layout != WindowLayout::maximize) commands.push_back(WindowPanelCommand::layout(layout));
    }
    for (const auto& [arrangement, name] : EnumTraits<WindowArrangement>::table) {
      commands.push_back(WindowPanelCommand::arrange(arrangement));
    }
    commands.push_back(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::columns));
    commands.push_back(WindowPanelCommand::arrangeThree(TrackpadTripleLayout::rows));
    if (env.canResize(target)) {
      commands.push_back(WindowPanelCommand::fill());
      commands.push_back(WindowPanelCommand::nearMaximize());
      commands.push_back(WindowPanelCommand::layout(WindowLayout::maximize));
    }
  }
  commands.push_back(WindowPanelCommand::fullScreen());
  const bool canClose = env.canClose(target);
  if (env.canMinimize(target) || canClose) commands.push_back(WindowPanelCommand::minimize());
  if (canClose) commands.push_back(WindowPanelCommand::close());
  if (originalFrame(target)) commands.push_back(WindowPanelCommand::restore());
  return commands;
}

}  // namespace corvane::windowengine
