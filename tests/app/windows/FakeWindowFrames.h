#pragma once
// Windows with frames on a manual clock, for the transition and the controllers: every frame
// change costs `setCost` seconds of the clock, the application keeps its own minimum size and
// may refuse to move or to be read.

#include <map>
#include <optional>
#include <vector>

#include "app/windows/WindowControllerPorts.h"

namespace corvane::testing {

struct FakeWindowFrames {
  struct Window {
    Rect frame;
    Size minimumSize{0, 0};
    bool movable = true;
    bool readable = true;
    double setCost = 0.001;
  };

  double clock = 100;
  std::map<uint64_t, Window> windows;
  static inline const int owner = 0;
  std::vector<std::pair<uint64_t, Rect>> sets;  // every frame asked for
  int reads = 0;
  int arrangementWaits = 0;

  static windowports::WindowTarget target(uint64_t element, int32_t pid = 501) {
    windowports::WindowTarget t;
    t.id.pid = pid;
    t.id.element = std::make_shared<platform::AXUIElement>(element, &owner);
    return t;
  }

  // Windows are found by their number when the target carries one, else by their element.
  static uint64_t key(const windowports::WindowTarget& t) {
    return t.id.nativeWindowNumber ? static_cast<uint64_t>(*t.id.nativeWindowNumber) : t.id.element->element();
  }

  windowports::WindowFrameEnvironment environment() {
    windowports::WindowFrameEnvironment e;
    e.frame = [this](const windowports::WindowTarget& t) -> std::optional<Rect> {
      ++reads;
      auto& w = windows.at(key(t));
      if (!w.readable) return std::nullopt;
      return w.frame;
    };
    e.setFrame = [this](const windowports::WindowTarget& t, const Rect& f) {
      auto& w = windows.at(key(t));
      sets.emplace_back(key(t), f);
      clock += w.setCost;
      if (!w.movable) return true;  // acknowledges and stays
      w.frame = Rect(f.x, f.y, std::max(f.width, w.minimumSize.width), std::max(f.height, w.minimumSize.height));
      return true;
    };
    e.isUsable = [](const windowports::WindowTarget&) { return true; };
    e.canMove = [this](const windowports::WindowTarget& t) { return windows.at(key(t)).movable; };
    e.isFullScreen = [](const windowports::WindowTarget&) { return false; };
    e.waitForArrangement = [this] {
      ++arrangementWaits;
      clock += 0.12;
    };
    return e;
  }

  int setsOf(uint64_t element) const {
    int n = 0;
    for (const auto& s : sets) n += s.first == element ? 1 : 0;
    return n;
  }
};

}  // namespace corvane::testing
