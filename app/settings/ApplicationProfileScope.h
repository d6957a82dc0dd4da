#pragma once
// The marking of a panel that shows an application profile's settings rather than the global
// profile's: its outline, a soft blue glow along its inner edges, a thin blue border and, above
// its top-right corner, a tab naming the application. The global profile gets none of it.

#include <array>
#include <optional>
#include <string>

namespace corvane {

// The panel's outline: inset from the rectangle it is drawn in, corners of 16 points less the
// inset (never below 0), the flagged top corners square.
struct ApplicationProfileScopePanelShape {
  bool hasFlatTopTrailing = false;
  bool hasFlatTopLeading = false;
  double insetAmount = 0;

  double cornerRadius() const { return insetAmount >= 16 ? 0 : 16 - insetAmount; }
  ApplicationProfileScopePanelShape inset(double amount) const {
    return {hasFlatTopTrailing, hasFlatTopLeading, insetAmount + amount};
  }
};

namespace ApplicationProfileScope {
inline constexpr double kGlowDepth = 30;
inline constexpr double kBorderOpacity = 0.24;
inline constexpr double kTabHeight = 15;
inline constexpr double kTabLeadingMargin = 10;
inline constexpr double kTabTrailingMargin = 11;
inline constexpr double kTabCornerRadius = 8;
inline constexpr double kTabFontSize = 11;

// The glow's colour stops from the edge inwards: system blue at these opacities.
struct GlowStop {
  double location;
  double opacity;
};
inline constexpr std::array<GlowStop, 4> kGlowStops{{{0.0, 0.12}, {0.2, 0.065}, {0.55, 0.018}, {1.0, 0.0}}};

// How far the top and bottom bands (`vertical`) and the side bands (`horizontal`) reach in: the
// depth, or half the panel where it is smaller.
struct GlowBands {
  double vertical = 0;
  double horizontal = 0;
  bool operator==(const GlowBands&) const = default;
};
GlowBands glowBands(double width, double height, double depth = kGlowDepth);

// The tab's text for an application profile ("profile.applicationSettings.activeFormat" with the
// name); none for the global profile, which is not marked.
std::optional<std::string> tabText(const std::optional<std::string>& applicationName);
}  // namespace ApplicationProfileScope

}  // namespace corvane
