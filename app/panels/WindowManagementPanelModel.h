#pragma once
// The grid panel's tiles and selection, and the panel across displays that puts the same tiles
// on one card per display. A tile is highlighted only when it is selected, enabled and not the
// cancel tile; a selection change touches at most two tiles.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/titles/RadialSlotPresentation.h"
#include "core/vocabulary/WindowPanelCommand.h"
#include "core/windows/WindowDisplayPanelLayout.h"

namespace corvane::panels {

class WindowManagementTileModel {
 public:
  WindowManagementTileModel(int id, WindowPanelCommand command, bool enabled, Size size,
                            std::optional<RadialSlotPresentation> item, bool showsLabels);

  int id() const { return id_; }
  const WindowPanelCommand& command() const { return command_; }
  bool enabled() const { return enabled_; }
  Size size() const { return size_; }
  const std::optional<RadialSlotPresentation>& item() const { return item_; }
  bool showsLabels() const { return showsLabels_; }
  bool highlighted() const { return highlighted_; }
  // Notifies the observer only when the value changes.
  void setHighlighted(bool highlighted);
  // The view that shows this tile redraws on a change.
  std::function<void()> onHighlightChanged;

  // The item's title, or the command's own.
  std::string title() const;
  // A slot's own symbol only for `radialAction`; every other command draws its own symbol.
  std::optional<std::string> glyphSymbol() const;
  std::string accessibilityIdentifier() const { return "window-panel-cell-" + std::to_string(id_); }

 private:
  int id_;
  WindowPanelCommand command_;
  bool enabled_;
  Size size_;
  std::optional<RadialSlotPresentation> item_;
  bool showsLabels_;
  bool highlighted_ = false;
};

// Shared by the single grid and the grid across displays.
class WindowManagementTileSelection {
 public:
  const std::vector<std::unique_ptr<WindowManagementTileModel>>& tiles() const { return tiles_; }
  std::optional<int> selectedCell() const { return selected_; }
  // Out-of-range values are kept but highlight nothing.
  void setSelectedCell(std::optional<int> cell);

 protected:
  std::vector<std::unique_ptr<WindowManagementTileModel>> tiles_;

 private:
  std::optional<int> selected_;
};

class WindowManagementPanelModel : public WindowManagementTileSelection {
 public:
  // Without items, the default grid's primary slots.
  WindowManagementPanelModel(const std::set<WindowPanelCommand>& available,
                             const std::optional<std::vector<RadialSlotPresentation>>& items, bool showsLabels);
};

class MultiDisplayWindowPanelModel : public WindowManagementTileSelection {
 public:
  MultiDisplayWindowPanelModel(const WindowDisplayPanelLayout& layout, const std::set<WindowPanelCommand>& available,
                               const std::optional<std::vector<RadialSlotPresentation>>& currentItems,
                               const std::optional<std::vector<RadialSlotPresentation>>& otherItems,
                               bool showsLabels);
};

// Layout of the grid content at its natural size (218 wide); rows of three, top left origin.
namespace WindowManagementGridLayout {
Size tileSize();
int rowCount(size_t tileCount);
Rect tileFrame(size_t index);
Size contentSize(size_t tileCount);
// The panel at a chosen width keeps the content's proportions of 15 tiles.
Size panelSize(double width);
double panelCornerRadius(double width);
// The box a command's symbol is fitted into inside the 41.6 × 26 glyph.
Size glyphSymbolFrame(const WindowPanelCommand& command);
// "circle" for cancel; the override or the command's own symbol otherwise.
std::string glyphSymbolName(const WindowPanelCommand& command, const std::optional<std::string>& symbol);

inline constexpr double kTileCornerRadius = 6;
inline constexpr double kGlyphScale = 0.6411764705882352;
inline constexpr double kLabelSpacing = 1.7098039215686274;
inline constexpr double kLabelGlyphHeight = 22.227450980392156;
inline constexpr double kLabelFontSize = 9.403921568627451;
inline constexpr double kLabelMinimumScale = 0.65;
inline constexpr double kLabelInset = 3;
inline constexpr double kDisabledOpacity = 0.35;
inline constexpr Size kGlyphBox{41.6, 26};
inline constexpr double kCancelDotSide = 7.28;
inline constexpr double kNaturalHeight = 237.66274509803918;
inline constexpr double kNaturalWidth = 218;
}  // namespace WindowManagementGridLayout

// The card furniture of the grid across displays, at the layout's scale.
namespace MultiDisplayGridCard {
inline double cornerRadius(double scale) { return 16 * scale; }
Rect titleRow(const Rect& card, double scale);
inline double titleSpacing(double scale) { return 5 * scale; }
inline double titleFontSize(double scale) { return 11 * scale; }
inline const char* displaySymbol(bool isCurrent) { return isCurrent ? "display" : "display.2"; }
}  // namespace MultiDisplayGridCard

}  // namespace corvane::panels
