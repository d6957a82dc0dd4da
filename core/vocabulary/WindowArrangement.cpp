#include "core/vocabulary/WindowArrangement.h"

namespace corvane {

namespace {
using A = WindowArrangement;
using L = WindowLayout;

constexpr std::array<L, 2> kHorizontal{L::leftHalf, L::rightHalf};
constexpr std::array<L, 2> kVertical{L::topHalf, L::bottomHalf};
constexpr std::array<L, 4> kQuarters{L::topLeftQuarter, L::topRightQuarter, L::bottomLeftQuarter,
                                     L::bottomRightQuarter};
constexpr std::array<L, 3> kThirdColumns{L::leftThird, L::centerThird, L::rightThird};
constexpr std::array<L, 3> kThirdRows{L::topThird, L::middleThird, L::bottomThird};
constexpr std::array<L, 2> kLeftTwoThirdsRightThird{L::leftTwoThirds, L::rightThird};
constexpr std::array<L, 2> kTopTwoThirdsBottomThird{L::topTwoThirds, L::bottomThird};
constexpr std::array<L, 3> kLeftStackedRightFull{L::topLeftQuarter, L::bottomLeftQuarter, L::rightHalf};
constexpr std::array<L, 3> kLeftFullRightStacked{L::leftHalf, L::topRightQuarter, L::bottomRightQuarter};
}  // namespace

std::span<const WindowLayout> layouts(WindowArrangement arrangement) {
  switch (arrangement) {
    case A::horizontal: return kHorizontal;
    case A::vertical: return kVertical;
    case A::quarters: return kQuarters;
    case A::thirdColumns: return kThirdColumns;
    case A::thirdRows: return kThirdRows;
    case A::leftTwoThirdsRightThird: return kLeftTwoThirdsRightThird;
    case A::topTwoThirdsBottomThird: return kTopTwoThirdsBottomThird;
    case A::leftStackedRightFull: return kLeftStackedRightFull;
    case A::leftFullRightStacked: return kLeftFullRightStacked;
  }
  return {};
}

size_t count(WindowArrangement arrangement) { return layouts(arrangement).size(); }

bool usesPreflight(WindowArrangement arrangement) {
  for (A a : kWindowArrangementCombinationOptions) {
    if (a == arrangement) return true;
  }
  return false;
}

WindowArrangement halfFallback(WindowArrangement arrangement) {
  switch (arrangement) {
    case A::thirdRows:
    case A::topTwoThirdsBottomThird: return A::vertical;
    default: return A::horizontal;
  }
}

std::string titleKey(WindowArrangement arrangement) {
  return "windowArrangement." + std::string(rawValue(arrangement));
}

std::string_view symbolName(WindowArrangement arrangement) {
  switch (arrangement) {
    case A::horizontal: return "rectangle.split.2x1";
    case A::vertical: return "rectangle.split.1x2";
    case A::quarters: return "rectangle.split.2x2";
    case A::thirdColumns: return "rectangle.split.3x1";
    case A::thirdRows: return "rectangle.grid.1x3";
    case A::leftTwoThirdsRightThird: return "rectangle.split.2x1";
    case A::topTwoThirdsBottomThird: return "rectangle.split.1x2";
    case A::leftStackedRightFull: return "rectangle.split.2x2";
    case A::leftFullRightStacked: return "rectangle.split.2x2";
  }
  return {};
}

std::vector<Rect> frames(WindowArrangement arrangement, const Rect& visible) {
  std::vector<Rect> out;
  for (WindowLayout layout : layouts(arrangement)) {
    if (auto f = frame(layout, visible, visible)) out.push_back(*f);
  }
  return out;
}

}  // namespace corvane
