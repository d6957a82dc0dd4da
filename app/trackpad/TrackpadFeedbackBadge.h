#pragma once
// What the gesture feedback badge shows, decided without any widget: the move glyphs and their
// drawing geometry, the layout glyph of an action, the symbol of an action, and the content of
// the badge's one image button for each show operation. The view in ui/trackpad draws it.

#include <optional>
#include <string>
#include <string_view>

#include "core/config/MappingAction.h"
#include "core/foundation/Geometry.h"
#include "core/trackpad/TrackpadSnapLayout.h"
#include "core/vocabulary/TrackpadGesture.h"
#include "core/vocabulary/TrackpadTripleLayout.h"
#include "core/vocabulary/WindowArrangement.h"
#include "core/vocabulary/WindowLayout.h"
#include "core/vocabulary/WindowPanelCommand.h"

namespace corvane {

// A window moved to the neighbouring display in a direction, or to the desktop on one side.
struct TrackpadMoveGlyph {
  enum class Kind { display, leftDesktop, rightDesktop };
  Kind kind = Kind::display;
  TrackpadDirection direction = TrackpadDirection::left;  // display only

  static TrackpadMoveGlyph display(TrackpadDirection d) { return {Kind::display, d}; }
  static TrackpadMoveGlyph leftDesktop() { return {Kind::leftDesktop, TrackpadDirection::left}; }
  static TrackpadMoveGlyph rightDesktop() { return {Kind::rightDesktop, TrackpadDirection::left}; }
  bool isHorizontalDisplay() const {
    return kind == Kind::display && (direction == TrackpadDirection::left || direction == TrackpadDirection::right);
  }
  bool isVerticalDisplay() const { return kind == Kind::display && !isHorizontalDisplay(); }
  bool operator==(const TrackpadMoveGlyph& o) const {
    return kind == o.kind && (kind != Kind::display || direction == o.direction);
  }
};

// How one move glyph is drawn, in points at scale 1: two 38 × 28 plates with corner radius 10
// inside a 5-point margin (origins in the drawing area, y up) and a white arrow.
struct TrackpadMoveGlyphGeometry {
  static constexpr double margin = 5;
  static constexpr double plateWidth = 38;
  static constexpr double plateHeight = 28;
  static constexpr double plateRadius = 10;
  static constexpr double barb = 6;
  Size imageSize;
  Point frontPlate;  // the destination, in the accent colour
  Point backPlate;
  TrackpadDirection arrow = TrackpadDirection::left;
  Point arrowCentre;
  double arrowBehind = 0;  // the shaft starts this far behind the centre
  double arrowAhead = 0;   // the tip lies this far ahead of it

  static TrackpadMoveGlyphGeometry of(const TrackpadMoveGlyph& glyph);
  // Shaft start and tip, in the drawing area.
  Point arrowStart() const;
  Point arrowTip() const;
};

// The drawn layout glyph an action has, if any.
struct TrackpadFeedbackGlyph {
  enum class Kind { layout, arrangement, fullScreen, nearMaximize, showDesktop };
  Kind kind = Kind::layout;
  WindowLayout layout = WindowLayout::maximize;
  WindowArrangement arrangement = WindowArrangement::horizontal;
  bool operator==(const TrackpadFeedbackGlyph&) const = default;
};
std::optional<TrackpadFeedbackGlyph> trackpadLayoutGlyph(const MappingAction& action);
// The symbol of a trackpad action, also used by the trackpad settings pages.
std::string trackpadActionSymbolName(const MappingAction& action);

enum class TrackpadBadgeColour { blue, grey, orange };

// The badge button's content.
struct TrackpadBadgeContent {
  enum class Kind {
    none,
    symbol,       // a catalogued symbol in a colour
    layoutGlyph,  // a drawn layout glyph (52 × 42 points, padding 5)
    visual,       // a drawn window-action visual (centre, close, quit, ...)
    moveGlyph,
    tripleLayout,  // the drawn glyph of a three-window arrangement
    snapLayout,
    dockSwitch,
  };
  enum class Bezel { circular, regularSquare };
  Kind kind = Kind::none;
  std::string symbolName;
  TrackpadBadgeColour colour = TrackpadBadgeColour::blue;
  double symbolPointSize = 0;  // already scaled
  bool bordered = false;
  Bezel bezel = Bezel::regularSquare;
  std::optional<TrackpadFeedbackGlyph> glyph;
  MappingAction visualAction;  // visual and dockSwitch
  TrackpadRegion visualRegion = TrackpadRegion::anywhere;  // visual: where the gesture began
  bool available = true;       // dockSwitch
  std::optional<TrackpadMoveGlyph> moveGlyph;
  std::optional<TrackpadTripleLayout> tripleLayout;
  std::optional<TrackpadSnapLayout> snapLayout;
  double imagePadding = 0;
  std::string label;  // the accessibility label; the badge shows no text
};

// The drawn picture the badge button shows for its content, when it has one: the window
// panels' layout glyph of a command, a snap layout's glyph, the empty screen of showing the
// desktop, or the navigation picture of a window with an arrow (the previous or next window of
// a Dock switch, as the action of moving a window one step that way draws it). Without one the
// badge draws the content's symbol.
struct TrackpadBadgePicture {
  enum class Kind { none, layoutGlyph, snapGlyph, emptyScreen, navigation };
  Kind kind = Kind::none;
  std::optional<WindowPanelCommand> command;  // layoutGlyph
  std::optional<TrackpadSnapLayout> snapLayout;
  MappingAction navigationAction;  // navigation: the action whose picture it is
  // Layout glyphs are drawn at 52 × 42 points inside a 5-point padding, then fill the button.
  static constexpr double glyphWidth = 52;
  static constexpr double glyphHeight = 42;
  static constexpr double glyphPadding = 5;

  static TrackpadBadgePicture of(const TrackpadBadgeContent& content);
  bool operator==(const TrackpadBadgePicture&) const = default;
};

class TrackpadFeedbackBadge {
 public:
  double scale = 1;

  void show(const MappingAction& action, TrackpadRegion region);
  void showMove(const TrackpadMoveGlyph& glyph, const std::string& label);
  void showTriple(TrackpadTripleLayout layout, const std::string& label);
  void showSnap(const TrackpadSnapLayout& layout);
  void showDockSwitch(const MappingAction& action, bool available);

  const TrackpadBadgeContent& content() const { return content_; }
  // Takes content decided elsewhere (the view draws what the feedback decided).
  void setContent(TrackpadBadgeContent content) { content_ = std::move(content); }
  // The button's frame inside bounds of this size (y down); zero below 16 points.
  Rect buttonFrame(Size bounds) const;
  // Whether the action has a drawn window-action visual in the region.
  static bool hasVisual(const MappingAction& action, TrackpadRegion region);

 private:
  TrackpadBadgeContent content_;
};

}  // namespace corvane
