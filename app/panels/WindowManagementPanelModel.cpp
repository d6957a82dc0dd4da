#include "app/panels/WindowManagementPanelModel.h"

#include <cmath>

#include "core/foundation/Localization.h"
#include "core/vocabulary/WindowManagementGeometry.h"

namespace corvane::panels {

WindowManagementTileModel::WindowManagementTileModel(int id, WindowPanelCommand command, bool enabled, Size size,
                                                     std::optional<RadialSlotPresentation> item, bool showsLabels)
    : id_(id),
      command_(std::move(command)),
      enabled_(enabled),
      size_(size),
      item_(std::move(item)),
      showsLabels_(showsLabels) {}

void WindowManagementTileModel::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  if (onHighlightChanged) onHighlightChanged();
}

std::string WindowManagementTileModel::title() const {
  if (item_) return item_->title;
  return localizedString(command_.titleKey());
}

std::optional<std::string> WindowManagementTileModel::glyphSymbol() const {
  if (item_ && command_.is<WindowPanelCommand::RadialAction>()) return item_->symbol;
  return std::nullopt;
}

void WindowManagementTileSelection::setSelectedCell(std::optional<int> cell) {
  if (cell == selected_) return;
  std::optional<int> previous = selected_;
  selected_ = cell;
  auto tileAt = [this](std::optional<int> index) -> WindowManagementTileModel* {
    if (!index || *index < 0 || static_cast<size_t>(*index) >= tiles_.size()) return nullptr;
    return tiles_[static_cast<size_t>(*index)].get();
  };
  if (WindowManagementTileModel* old = tileAt(previous); old && old->highlighted()) old->setHighlighted(false);
  if (WindowManagementTileModel* now = tileAt(cell)) {
    now->setHighlighted(now->enabled() && !now->command().is<WindowPanelCommand::Cancel>());
  }
}

WindowManagementPanelModel::WindowManagementPanelModel(const std::set<WindowPanelCommand>& available,
                                                       const std::optional<std::vector<RadialSlotPresentation>>& items,
                                                       bool showsLabels) {
  std::vector<RadialSlotPresentation> slots = items ? *items : RadialSlotPresentation::forGrid(std::nullopt, false);
  Size size = WindowManagementGridLayout::tileSize();
  for (size_t i = 0; i < slots.size(); ++i) {
    const WindowPanelCommand& command = slots[i].command;
    tiles_.push_back(std::make_unique<WindowManagementTileModel>(static_cast<int>(i), command,
                                                                 available.count(command) > 0, size, slots[i],
                                                                 showsLabels));
  }
}

MultiDisplayWindowPanelModel::MultiDisplayWindowPanelModel(
    const WindowDisplayPanelLayout& layout, const std::set<WindowPanelCommand>& available,
    const std::optional<std::vector<RadialSlotPresentation>>& currentItems,
    const std::optional<std::vector<RadialSlotPresentation>>& otherItems, bool showsLabels) {
  Size size = WindowManagementGridLayout::tileSize();
  const auto& cells = layout.cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto& cell = cells[i];
    const auto& list = cell.isCurrent ? currentItems : otherItems;
    std::optional<RadialSlotPresentation> item;
    if (list && cell.slotIndex >= 0 && static_cast<size_t>(cell.slotIndex) < list->size()) {
      item = (*list)[static_cast<size_t>(cell.slotIndex)];
    }
    const WindowPanelCommand& command = cell.selection.command;
    tiles_.push_back(std::make_unique<WindowManagementTileModel>(static_cast<int>(i), command,
                                                                 available.count(command) > 0, size, std::move(item),
                                                                 showsLabels));
  }
}

namespace WindowManagementGridLayout {

Size tileSize() {
  Rect first = WindowManagementGeometry::cells()[0].frame;
  return {first.width, first.height};
}

int rowCount(size_t tileCount) { return static_cast<int>(tileCount / 3); }

Rect tileFrame(size_t index) {
  Size tile = tileSize();
  double padding = WindowManagementGeometry::padding;
  double spacing = WindowManagementGeometry::spacing;
  size_t row = index / 3;
  size_t column = index % 3;
  return {padding + static_cast<double>(column) * (tile.width + spacing),
          padding + static_cast<double>(row) * (tile.height + spacing), tile.width, tile.height};
}

Size contentSize(size_t tileCount) {
  int rows = rowCount(tileCount);
  double h = WindowManagementGeometry::rowHeights()[0];
  double height = WindowManagementGeometry::padding * 2 + rows * h + (rows - 1) * WindowManagementGeometry::spacing;
  return {kNaturalWidth, height};
}

Size panelSize(double width) { return {width, width * kNaturalHeight / kNaturalWidth}; }

double panelCornerRadius(double width) { return 16 * width / kNaturalWidth; }

Size glyphSymbolFrame(const WindowPanelCommand& command) {
  if (command.is<WindowPanelCommand::Close>()) return {20, 20};
  if (command.is<WindowPanelCommand::Minimize>()) return {22, 26};
  return kGlyphBox;
}

std::string glyphSymbolName(const WindowPanelCommand& command, const std::optional<std::string>& symbol) {
  if (symbol) return *symbol;
  if (command.is<WindowPanelCommand::Cancel>()) return "circle";
  return command.symbolName();
}

}  // namespace WindowManagementGridLayout

namespace MultiDisplayGridCard {
Rect titleRow(const Rect& card, double scale) {
  return {card.minX() + 12 * scale, card.minY() + 12 * scale, card.absWidth() - 24 * scale, 20 * scale};
}
}  // namespace MultiDisplayGridCard

}  // namespace corvane::panels
