#include "app/windows/WindowDragContentProbe.h"

#include <gtest/gtest.h>

#include <map>

namespace corvane {
namespace window_drag_content_probe_test {

// Elements are numbers: 1 the window, 2 its first child, 3 and 4 elements under the pointer
// (4 inside 3).
struct Tree {
  std::map<int, Rect> frames;
  std::map<int, int> parents;
  bool closeButton = false;
  int hit = 4;
  std::optional<Point> hitAt;

  WindowDragContentProbe<int> probe() {
    WindowDragContentProbe<int> p;
    p.frame = [this](const int& e) -> std::optional<Rect> {
      if (frames.contains(e)) return frames.at(e);
      return std::nullopt;
    };
    p.hasCloseButton = [this](const int&) { return closeButton; };
    p.children = [](const int& e) { return e == 1 ? std::vector<int>{2} : std::vector<int>{}; };
    p.parent = [this](const int& e) -> std::optional<int> {
      if (parents.contains(e)) return parents.at(e);
      return std::nullopt;
    };
    p.isWindow = [](const int& e) { return e == 1; };
    p.hitTest = [this](Point at) -> std::optional<int> {
      hitAt = at;
      return hit;
    };
    p.shouldProceed = [] { return true; };
    return p;
  }
};

const Rect kWindow{100, 100, 800, 600};

Tree contentTree(double candidateTop) {
  Tree t;
  t.frames = {{1, kWindow}, {2, Rect(100, 100, 800, 600)}, {3, Rect(100, 100 + candidateTop, 800, 500)},
              {4, Rect(150, 200, 100, 30)}};
  t.parents = {{4, 3}, {3, 2}, {2, 1}};
  return t;
}

TEST(WindowDragContentProbeTest, TheOutermostContentElementMovesThePress) {
  using Result = WindowDragContentProbe<int>::Result;
  auto t = contentTree(40);
  EXPECT_EQ(t.probe().evaluate(1, kWindow, Point{300, 400}, 3), (Result{43, false}));
  t = contentTree(20);  // under 24 points from the top
  EXPECT_EQ(t.probe().evaluate(1, kWindow, Point{300, 400}, 3), (Result{3, false}));
  t = contentTree(40);
  t.frames[3] = Rect(90, 140, 800, 500);  // sticks out by more than 2 points
  EXPECT_EQ(t.probe().evaluate(1, kWindow, Point{300, 400}, 3), (Result{3, false}));
  t = contentTree(40);
  t.closeButton = true;
  EXPECT_EQ(t.probe().evaluate(1, kWindow, Point{300, 400}, 3), (Result{3, true}));
  t = contentTree(40);
  t.frames[2] = Rect(100, 130, 800, 500);  // the first child does not cover the window
  EXPECT_EQ(t.probe().evaluate(1, kWindow, Point{300, 400}, 3), (Result{3, false}));
  t = contentTree(40);
  t.hit = 1;  // the hit element is the window itself
  EXPECT_EQ(t.probe().evaluate(1, kWindow, Point{300, 400}, 3), (Result{3, false}));
  t = contentTree(40);
  (void)t.probe().evaluate(1, kWindow, Point{300, 900}, 3);
  EXPECT_EQ(t.hitAt, (Point{300, 699}));  // below the window: 1 point above its bottom edge
}

}  // namespace window_drag_content_probe_test
}  // namespace corvane
