#pragma once
// Where the synthetic press of a window drag lands, and whether the application is activated
// first. A window with a close button keeps the default title inset. A window without one whose
// first child covers it (content drawn up to the top edge) has the press moved to 3 points below
// the top of the outermost element under the pointer that is smaller than the window, when that
// edge lies at least 24 points below the window's top. Frames are in the event space (y down).
//
// Generic over the element type: the live probe supplies Accessibility elements, tests plain
// values.

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "core/foundation/Geometry.h"

namespace corvane {

template <class Element>
struct WindowDragContentProbe {
  struct Result {
    double titleInset = 0;
    bool activatesApplication = false;
    bool operator==(const Result&) const = default;
  };

  std::function<std::optional<Rect>(const Element&)> frame;
  std::function<bool(const Element&)> hasCloseButton;
  std::function<std::vector<Element>(const Element&)> children;
  std::function<std::optional<Element>(const Element&)> parent;
  std::function<bool(const Element&)> isWindow;
  std::function<std::optional<Element>(Point)> hitTest;
  std::function<bool()> shouldProceed;

  Result evaluate(const Element& window, const Rect& w, Point p, double defaultInset) const {
    const Result keep{defaultInset, false};
    if (!shouldProceed()) return {defaultInset, true};
    if (hasCloseButton(window)) return {defaultInset, true};
    if (!shouldProceed()) return keep;
    const auto kids = children(window);
    if (kids.empty()) return keep;
    const auto first = frame(kids.front());
    if (!first) return keep;
    const auto smaller = [&w](const Rect& r) { return r.absHeight() < w.absHeight() - 20 && r.absWidth() > 1; };
    if (smaller(*first)) return keep;
    if (!shouldProceed()) return keep;
    std::optional<Element> element = hitTest(Point{p.x, std::min(p.y, w.maxY() - 1)});
    if (!element) return keep;
    std::optional<Rect> candidate;
    for (int step = 0; step < 16; ++step) {
      if (!shouldProceed() || !element || isWindow(*element)) break;
      if (const auto f = frame(*element); f && smaller(*f)) candidate = f;
      element = parent(*element);
    }
    if (candidate && shouldProceed() && w.insetBy(-2, -2).containsRect(*candidate)) {
      const double top = candidate->minY() - w.minY();
      if (top >= 24 && top + 3 < w.absHeight()) return {top + 3, false};
    }
    return keep;
  }
};

}  // namespace corvane
