#pragma once
// The twenty placements one window can take on one display, and the pure geometry behind them.
//
// Frames are global rectangles with y growing upward: "top" is a rectangle's maximum y.
// Every operation reads rectangles standardised and answers absent when a rectangle it needs
// fails `isUsable` (finite, positive width and height).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/foundation/Geometry.h"
#include "core/foundation/Json.h"

namespace corvane {

enum class WindowLayout {
  leftHalf,
  rightHalf,
  topHalf,
  bottomHalf,
  topLeftQuarter,
  topRightQuarter,
  bottomLeftQuarter,
  bottomRightQuarter,
  leftThird,
  centerThird,
  rightThird,
  leftTwoThirds,
  rightTwoThirds,
  topThird,
  middleThird,
  bottomThird,
  topTwoThirds,
  bottomTwoThirds,
  maximize,
  center,
};

template <>
struct EnumTraits<WindowLayout> {
  static constexpr std::string_view typeName = "WindowLayout";
  static constexpr std::array table{
      std::pair{WindowLayout::leftHalf, std::string_view("leftHalf")},
      std::pair{WindowLayout::rightHalf, std::string_view("rightHalf")},
      std::pair{WindowLayout::topHalf, std::string_view("topHalf")},
      std::pair{WindowLayout::bottomHalf, std::string_view("bottomHalf")},
      std::pair{WindowLayout::topLeftQuarter, std::string_view("topLeftQuarter")},
      std::pair{WindowLayout::topRightQuarter, std::string_view("topRightQuarter")},
      std::pair{WindowLayout::bottomLeftQuarter, std::string_view("bottomLeftQuarter")},
      std::pair{WindowLayout::bottomRightQuarter, std::string_view("bottomRightQuarter")},
      std::pair{WindowLayout::leftThird, std::string_view("leftThird")},
      std::pair{WindowLayout::centerThird, std::string_view("centerThird")},
      std::pair{WindowLayout::rightThird, std::string_view("rightThird")},
      std::pair{WindowLayout::leftTwoThirds, std::string_view("leftTwoThirds")},
      std::pair{WindowLayout::rightTwoThirds, std::string_view("rightTwoThirds")},
      std::pair{WindowLayout::topThird, std::string_view("topThird")},
      std::pair{WindowLayout::middleThird, std::string_view("middleThird")},
      std::pair{WindowLayout::bottomThird, std::string_view("bottomThird")},
      std::pair{WindowLayout::topTwoThirds, std::string_view("topTwoThirds")},
      std::pair{WindowLayout::bottomTwoThirds, std::string_view("bottomTwoThirds")},
      std::pair{WindowLayout::maximize, std::string_view("maximize")},
      std::pair{WindowLayout::center, std::string_view("center")},
  };
};

// "windowLayout." followed by the raw value.
std::string titleKey(WindowLayout layout);
std::string_view symbolName(WindowLayout layout);
// The ten third and two-thirds layouts.
bool isFractional(WindowLayout layout);
// The half that stands in for a third layout; absent for centerThird, middleThird and non-thirds.
std::optional<WindowLayout> halfFallback(WindowLayout layout);

// leftTwoThirds, leftThird, centerThird, rightThird, rightTwoThirds.
inline constexpr std::array<WindowLayout, 5> kWindowLayoutThirdOptions{
    WindowLayout::leftTwoThirds, WindowLayout::leftThird, WindowLayout::centerThird, WindowLayout::rightThird,
    WindowLayout::rightTwoThirds};

// The frame of the layout for a resizable window whose present frame is `current`, inside
// `visible`. `maximize` has none: the window engine handles it on its own.
std::optional<Rect> frame(WindowLayout layout, const Rect& current, const Rect& visible);
// Where a window that cannot change its size goes for this layout (size kept, origin rounded).
std::optional<Rect> frameForFixedWindow(WindowLayout layout, const Rect& current, const Rect& visible);
// The half-size frame used in place of a third layout.
std::optional<Rect> halfFallbackFrame(WindowLayout layout, const Rect& current, const Rect& visible);

// The display (index into `screens`) that holds most of `frame`: ties keep the earlier display,
// unusable or non-overlapping screens are skipped but keep their position in the list.
std::optional<size_t> screenIndex(const Rect& frame, std::span<const Rect> screens);
// The first display whose rectangle contains the frame's centre; 0 when none does.
std::optional<size_t> sourceScreenIndex(const Rect& frame, std::span<const Rect> screens);

// SF Symbols image names of the window actions that are not layouts.
namespace WindowActionSymbols {
inline constexpr std::string_view drag = "arrow.up.and.down.and.arrow.left.and.right";
inline constexpr std::string_view resize = "arrow.up.left.bottomright.rectangle";
inline constexpr std::string_view maximize = "rectangle.fill";
inline constexpr std::string_view restore = "arrow.counterclockwise";
inline constexpr std::string_view minimize = "minus";
inline constexpr std::string_view close = "xmark";
inline constexpr std::string_view leftHalf = "rectangle.lefthalf.inset.filled";
inline constexpr std::string_view rightHalf = "rectangle.righthalf.inset.filled";
inline constexpr std::string_view nearMaximize = "rectangle.inset.filled";
inline constexpr std::string_view fullScreen = "square.arrowtriangle.4.outward";
inline constexpr std::string_view center = "rectangle.center.inset.filled";
inline constexpr std::string_view moveWindowLeftSpace = "rectangle.lefthalf.inset.filled.arrow.left";
inline constexpr std::string_view moveWindowRightSpace = "rectangle.righthalf.inset.filled.arrow.right";
inline constexpr std::string_view switchLeftSpace = "chevron.left";
inline constexpr std::string_view switchRightSpace = "chevron.right";
inline constexpr std::string_view previousApplication = "arrow.left.square";
inline constexpr std::string_view nextApplication = "arrow.right.square";
}  // namespace WindowActionSymbols

}  // namespace corvane
