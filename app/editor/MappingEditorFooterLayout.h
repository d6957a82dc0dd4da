#pragma once
// Where the editor footer's buttons go: two rows that differ only in the restore-defaults
// title (long, then compact); the first that fits the width is shown. Left to right: the
// restore button, a flexible space, Cancel, the save-to-library button when shown, and Done,
// 8 points apart, each at its natural width.

#include <optional>

namespace corvane::editor {

// Natural widths of the footer's buttons, in points.
struct MappingEditorFooterWidths {
  int restore = 0;         // with the long title
  int compactRestore = 0;  // with the compact title
  int cancel = 0;
  std::optional<int> library;  // none while the button is not shown
  int done = 0;
};

// Positions from the footer's leading padding edge.
struct MappingEditorFooterRow {
  bool compact = false;
  int restoreX = 0;
  int restoreWidth = 0;
  int cancelX = 0;
  std::optional<int> libraryX;
  int doneX = 0;
  // The flexible space between the restore button and Cancel (0 when nothing fits).
  int spaceX = 0;
  int spaceWidth = 0;
  bool operator==(const MappingEditorFooterRow&) const = default;
};

inline constexpr int kMappingEditorFooterSpacing = 8;

// The long row when it fits `width`, else the compact one (also when neither fits).
MappingEditorFooterRow mappingEditorFooterRow(const MappingEditorFooterWidths& widths, int width);

}  // namespace corvane::editor
