#include "app/panels/RadialEditorCanvasModel.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/vocabulary/WindowManagementGeometry.h"
#include "core/vocabulary/WindowRadialGeometry.h"

namespace corvane {

namespace {

// The first `limit` user-perceived characters of a text.
std::string radialCanvasGraphemePrefix(const std::string& text, size_t limit) {
  if (text::graphemeCount(text) <= limit) return text;
  const std::u32string scalars = text::toUtf32(text);
  std::u32string prefix;
  for (char32_t c : scalars) {
    prefix.push_back(c);
    if (text::graphemeCount(text::fromUtf32(prefix)) > limit) {
      prefix.pop_back();
      break;
    }
  }
  return text::fromUtf32(prefix);
}

}  // namespace

bool RadialEditorCanvasModel::configure(std::vector<RadialSlotPresentation> items, int selected, bool compact,
                                        const std::string& customName, bool grid, bool showsLabels) {
  if (selected != selected_ || compact != compact_) endNameEditing(false);
  const bool rebuild = compact != compact_ || grid != grid_ || showsLabels != showsLabels_ || items != items_;
  showsLabels_ = showsLabels;
  grid_ = grid;
  selected_ = selected;
  compact_ = compact;
  customName_ = customName;
  items_ = std::move(items);
  shown_ = selected_;
  return rebuild;
}

bool RadialEditorCanvasModel::isFixedCell(int index) const {
  if (!grid_) return false;
  if (compact_) return index == 4 || index >= 9;
  return index == 7 || index >= 15;
}

Size RadialEditorCanvasModel::naturalSize() const {
  if (!grid_) return compact_ ? WindowRadialGeometry::compactSize : WindowRadialGeometry::size;
  if (items_.empty()) return WindowManagementGeometry::size();
  const double n = static_cast<double>(items_.size() / 3);
  const double height =
      (n - 1) * 5.129411764705882 + n * WindowManagementGeometry::rowHeights()[0] + 20.517647058823528;
  return Size{WindowManagementGeometry::size().width, height};
}

std::optional<int> RadialEditorCanvasModel::hitIndex(Point point, Size bounds) const {
  const Size natural = naturalSize();
  const Point p{point.x * natural.width / std::max(bounds.width, 1.0),
                point.y * natural.height / std::max(bounds.height, 1.0)};
  if (grid_) {
    const auto& cells = WindowManagementGeometry::cells();
    const size_t count = std::min(items_.size(), cells.size());
    for (size_t i = 0; i < count; ++i) {
      if (cells[i].frame.contains(p)) {
        if (isFixedCell(static_cast<int>(i))) return std::nullopt;
        return static_cast<int>(i);
      }
    }
    return std::nullopt;
  }
  return compact_ ? WindowRadialGeometry::compactCellIndex(p) : WindowRadialGeometry::cellIndex(p);
}

std::optional<Rect> RadialEditorCanvasModel::gridCellRect(int index, Size bounds) const {
  const auto& cells = WindowManagementGeometry::cells();
  if (index < 0 || index >= static_cast<int>(cells.size())) return std::nullopt;
  const Size natural = naturalSize();
  const double sx = bounds.width / natural.width;
  const double sy = bounds.height / natural.height;
  const Rect& r = cells[static_cast<size_t>(index)].frame;
  return Rect{r.x * sx, r.y * sy, r.width * sx, r.height * sy};
}

Rect RadialEditorCanvasModel::accessibilityFrame(int index, Size bounds) const {
  if (grid_) return gridCellRect(index, bounds).value_or(Rect{});
  Point c = WindowRadialGeometry::iconCenter(index);
  if (compact_) c = Point{c.x - 51, c.y - 51};
  const double scale = bounds.width / (compact_ ? 156.0 : 258.0);
  return Rect{(c.x - 16) * scale, (c.y - 16) * scale, 32 * scale, 32 * scale};
}

Rect RadialEditorCanvasModel::nameEditorFrame(Size bounds) const {
  if (grid_) {
    const auto r = gridCellRect(selected_, bounds).value_or(Rect{});
    return Rect{r.minX() + 2, r.maxY() - 19, std::max(r.width - 4, 1.0), 18};
  }
  return Rect{bounds.width / 2 - 54, bounds.height / 2 - 12, 108, 24};
}

std::vector<RadialEditorCanvasModel::SectorElement> RadialEditorCanvasModel::sectorElements() const {
  std::vector<SectorElement> elements;
  for (size_t i = 0; i < items_.size(); ++i) {
    const int64_t n = static_cast<int64_t>(i);
    std::string help;
    if (grid_) {
      help = formatLocalized(localizedString("grid.slot"), {n + 1});
    } else if (i < 6) {
      help = formatLocalized(localizedString("radial.innerSlot"), {n + 1});
    } else {
      help = formatLocalized(localizedString("radial.outerSlot"), {n - 5});
    }
    elements.push_back({items_[i].title, help, !isFixedCell(static_cast<int>(i))});
  }
  return elements;
}

void RadialEditorCanvasModel::pressSector(int index) {
  if (isFixedCell(index)) return;
  if (const auto select = onSelect) select(index);
}

std::string RadialEditorCanvasModel::accessibilityValue() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(items_.size())) return {};
  return items_[static_cast<size_t>(selected_)].title;
}

void RadialEditorCanvasModel::mouseDown(Point point, int clickCount, Size bounds) {
  if (clickCount == 2) {
    if (grid_) {
      if (hitIndex(point, bounds) == selected_) {
        beginNameEditing();
        return;
      }
    } else {
      const double radius = bounds.width * 28 / (compact_ ? 156.0 : 258.0);
      if (std::hypot(point.x - bounds.width / 2, point.y - bounds.height / 2) <= radius) {
        beginNameEditing();
        return;
      }
    }
  }
  endNameEditing(false);
  source_ = hitIndex(point, bounds);
  origin_ = point;
  isDragging_ = false;
  if (const auto select = onSelect; source_ && select) select(*source_);
}

void RadialEditorCanvasModel::mouseDragged(Point point, Size bounds) {
  if (!source_) return;
  if (!isDragging_) {
    if (std::hypot(point.x - origin_.x, point.y - origin_.y) <= kDragDistance) return;
    isDragging_ = true;
  }
  shown_ = hitIndex(point, bounds);
}

void RadialEditorCanvasModel::mouseUp(Point point, Size bounds) {
  if (isDragging_ && source_) {
    const auto target = hitIndex(point, bounds);
    if (const auto swap = onSwap; target && *target != *source_ && swap) swap(*source_, *target);
  }
  endDrag();
}

void RadialEditorCanvasModel::endDrag() {
  source_.reset();
  isDragging_ = false;
  shown_ = selected_;
}

bool RadialEditorCanvasModel::keyDown(Key key) {
  switch (key) {
    case Key::escape: endDrag(); return true;
    case Key::left:
    case Key::up: step(-1); return true;
    case Key::right:
    case Key::down: step(1); return true;
    case Key::other: return false;
  }
  return false;
}

void RadialEditorCanvasModel::step(int delta) {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return;
  int e = ((n + selected_ + delta) % n + n) % n;
  if (grid_ && isFixedCell(e)) e = ((n + e + delta) % n + n) % n;
  if (const auto select = onSelect) select(e);
}

void RadialEditorCanvasModel::beginNameEditing() {
  if (selected_ < 0 || selected_ >= static_cast<int>(items_.size()) || isNameEditing_) return;
  if (grid_ && isFixedCell(selected_)) return;
  isNameEditing_ = true;
  editingInitialText_ = customName_.empty() ? items_[static_cast<size_t>(selected_)].title : customName_;
  nameText_ = editingInitialText_;
}

void RadialEditorCanvasModel::endNameEditing(bool cancel) {
  if (!isNameEditing_) return;
  isNameEditing_ = false;
  const std::string text = nameText_;
  if (cancel) return;
  if (const auto rename = onRename; text != editingInitialText_ && rename) {
    rename(radialCanvasGraphemePrefix(text::trimmed(text), kMaximumNameLength));
  }
}

}  // namespace corvane
