#pragma once
// The slot editor canvas's interaction, without Qt: which slot lies under a point of the scaled
// picture, click to select, drag one slot onto another to swap, arrow keys, Escape, the inline
// name field (double click) and each slot's accessibility element. It never changes the
// configuration: it reports selection, swaps and names through its callbacks.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/titles/RadialSlotPresentation.h"

namespace corvane {

class RadialEditorCanvasModel {
 public:
  enum class Key { escape, left, up, right, down, other };

  struct SectorElement {
    std::string label;  // the item's title
    std::string help;   // its position ("Cell 3", "Inner Slot 2")
    bool enabled = true;
    bool operator==(const SectorElement&) const = default;
  };

  // Each report runs on a copy of its callback: the owner's answer is a redraw that hands the
  // canvas new callbacks while the report still runs.
  std::function<void(int)> onSelect;
  std::function<void(int, int)> onSwap;
  std::function<void(const std::string&)> onRename;

  // The editor's values; a new selection or compact flag first commits a pending name.
  // Answers whether the picture must be rebuilt (items, compact, grid or labels changed).
  bool configure(std::vector<RadialSlotPresentation> items, int selected, bool compact,
                 const std::string& customName, bool grid, bool showsLabels);

  const std::vector<RadialSlotPresentation>& items() const { return items_; }
  int selected() const { return selected_; }
  bool compact() const { return compact_; }
  bool grid() const { return grid_; }
  bool showsLabels() const { return showsLabels_; }
  // The highlighted cell: the selection, or the drop target while dragging.
  std::optional<int> shownSelection() const { return shown_; }
  bool isDragging() const { return isDragging_; }
  std::optional<int> dragSource() const { return source_; }

  bool isFixedCell(int index) const;
  Size naturalSize() const;
  // The slot under a point of a canvas of `bounds` size (top-left origin).
  std::optional<int> hitIndex(Point point, Size bounds) const;
  std::optional<Rect> gridCellRect(int index, Size bounds) const;
  Rect accessibilityFrame(int index, Size bounds) const;
  Rect nameEditorFrame(Size bounds) const;
  std::vector<SectorElement> sectorElements() const;
  // Pressing a sector's element: selects it unless it is a fixed grid cell.
  void pressSector(int index);
  std::string accessibilityValue() const;

  // ----- pointer and keys (points in canvas coordinates) -----
  void mouseDown(Point point, int clickCount, Size bounds);
  void mouseDragged(Point point, Size bounds);
  void mouseUp(Point point, Size bounds);
  // Answers whether the key was handled.
  bool keyDown(Key key);
  void step(int delta);

  // ----- inline name field -----
  bool isNameEditing() const { return isNameEditing_; }
  const std::string& nameText() const { return nameText_; }
  void setNameText(std::string text) { nameText_ = std::move(text); }
  void beginNameEditing();
  // Commits (unless cancelled) the field's text when it differs from its starting text:
  // trimmed and cut to 40 characters; an empty name restores the automatic title.
  void endNameEditing(bool cancel);

  static constexpr double kDragDistance = 5;
  static constexpr size_t kMaximumNameLength = 40;

 private:
  void endDrag();

  std::vector<RadialSlotPresentation> items_;
  int selected_ = 0;
  bool compact_ = false;
  bool grid_ = false;
  bool showsLabels_ = true;
  std::string customName_;
  std::optional<int> shown_;
  std::optional<int> source_;
  Point origin_{0, 0};
  bool isDragging_ = false;
  bool isNameEditing_ = false;
  std::string editingInitialText_;
  std::string nameText_;
};

}  // namespace corvane
