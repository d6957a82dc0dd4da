#pragma once
// A window placement in thirds chosen by the snap gesture or by the advanced-layout gestures:
// a span along the axis and a band across it, or the near-maximize placement. Rectangles are in
// the window-management screen space (y grows upward; the top is the maximum y).

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/vocabulary/TrackpadGesture.h"
#include "core/vocabulary/WindowLayout.h"

namespace corvane {

struct TrackpadSnapLayout {
  enum class Axis { horizontal, vertical };  // horizontal: columns; vertical: rows
  // Leading means left on the horizontal axis and top on the vertical axis.
  enum class Span { leadingThird, leadingTwoThirds, middleThird, trailingTwoThirds, trailingThird, full };
  enum class Band {
    full,
    leading,
    trailing,
    leadingThird,
    leadingTwoThirds,
    middleThird,
    trailingTwoThirds,
    trailingThird
  };

  Axis axis = Axis::horizontal;
  Span span = Span::full;
  Band band = Band::full;
  bool isNearMaximize = false;  // the other fields are then ignored

  TrackpadSnapLayout() = default;
  TrackpadSnapLayout(Axis axis, Span span, Band band, bool isNearMaximize = false)
      : axis(axis), span(span), band(band), isNearMaximize(isNearMaximize) {}
  static TrackpadSnapLayout nearMaximize() { return {Axis::horizontal, Span::full, Band::full, true}; }

  // The layout a gesture stands for under the advanced layouts; none for pinches and double tap.
  static std::optional<TrackpadSnapLayout> seed(TrackpadGesture gesture);

  WindowLayout primaryLayout() const;
  std::optional<WindowLayout> secondaryLayout() const;

  std::optional<Rect> frame(const Rect& visible) const;
  // Frames to try, in order, when the main frame cannot be applied.
  std::vector<Rect> fallbackFrames(const Rect& visible) const;
  // Where a window of unchangeable size goes; the result keeps the size of `current`.
  std::optional<Rect> frameForFixedWindow(const Rect& current, const Rect& visible) const;

  bool operator==(const TrackpadSnapLayout&) const = default;
  auto operator<=>(const TrackpadSnapLayout&) const = default;
};

template <>
struct EnumTraits<TrackpadSnapLayout::Axis> {
  using E = TrackpadSnapLayout::Axis;
  static constexpr std::string_view typeName = "Axis";
  static constexpr std::array table{std::pair{E::horizontal, std::string_view("horizontal")},
                                    std::pair{E::vertical, std::string_view("vertical")}};
};
template <>
struct EnumTraits<TrackpadSnapLayout::Span> {
  using E = TrackpadSnapLayout::Span;
  static constexpr std::string_view typeName = "Span";
  static constexpr std::array table{std::pair{E::leadingThird, std::string_view("leadingThird")},
                                    std::pair{E::leadingTwoThirds, std::string_view("leadingTwoThirds")},
                                    std::pair{E::middleThird, std::string_view("middleThird")},
                                    std::pair{E::trailingTwoThirds, std::string_view("trailingTwoThirds")},
                                    std::pair{E::trailingThird, std::string_view("trailingThird")},
                                    std::pair{E::full, std::string_view("full")}};
};
template <>
struct EnumTraits<TrackpadSnapLayout::Band> {
  using E = TrackpadSnapLayout::Band;
  static constexpr std::string_view typeName = "Band";
  static constexpr std::array table{std::pair{E::full, std::string_view("full")},
                                    std::pair{E::leading, std::string_view("leading")},
                                    std::pair{E::trailing, std::string_view("trailing")},
                                    std::pair{E::leadingThird, std::string_view("leadingThird")},
                                    std::pair{E::leadingTwoThirds, std::string_view("leadingTwoThirds")},
                                    std::pair{E::middleThird, std::string_view("middleThird")},
                                    std::pair{E::trailingTwoThirds, std::string_view("trailingTwoThirds")},
                                    std::pair{E::trailingThird, std::string_view("trailingThird")}};
};

}  // namespace corvane
