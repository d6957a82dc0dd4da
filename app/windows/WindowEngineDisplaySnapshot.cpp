#include "app/windows/WindowEngineDisplaySnapshot.h"

#include "core/windows/WindowWorkArea.h"

namespace corvane::windowengine {

namespace WindowEngineDisplaySnapshot {

std::vector<WindowDisplay> displaySnapshot(platform::Host& host) {
  bool dockHidden = false;
  WindowDockEdge dockEdge = WindowDockEdge::bottom;
  if (const auto dock = host.defaults().persistentDomain(kDockDomain)) {
    if (auto it = dock->find("autohide"); it != dock->end()) dockHidden = it->second.asBool().value_or(false);
    if (auto it = dock->find("orientation"); it != dock->end()) {
      const auto orientation = it->second.asString();
      if (orientation == "left") {
        dockEdge = WindowDockEdge::left;
      } else if (orientation == "right") {
        dockEdge = WindowDockEdge::right;
      }
    }
  }
  std::vector<WindowDisplay> displays;
  for (const auto& screen : host.displays().screens()) {
    if (!screen.number) continue;
    displays.push_back(WindowDisplay{*screen.number, screen.frame,
                                     WindowWorkArea::resolve(screen.frame, screen.visibleFrame, dockHidden, dockEdge),
                                     screen.localizedName});
  }
  return displays;
}

}  // namespace WindowEngineDisplaySnapshot

}  // namespace corvane::windowengine
