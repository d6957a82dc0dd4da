#include "app/editor/MappingEditorFooterLayout.h"

#include <algorithm>

namespace corvane::editor {

MappingEditorFooterRow mappingEditorFooterRow(const MappingEditorFooterWidths& widths, int width) {
  constexpr int spacing = kMappingEditorFooterSpacing;
  // The trailing buttons with the spacing before each, and the one between the flexible space
  // and Cancel.
  int trailing = widths.cancel + widths.done + 2 * spacing;
  if (widths.library) trailing += *widths.library + spacing;
  const bool fits = widths.restore + spacing + trailing <= width;

  MappingEditorFooterRow row;
  row.compact = !fits;
  row.restoreWidth = fits ? widths.restore : widths.compactRestore;
  row.doneX = width - widths.done;
  int x = row.doneX;
  if (widths.library) {
    x -= spacing + *widths.library;
    row.libraryX = x;
  }
  row.cancelX = x - spacing - widths.cancel;
  row.spaceX = row.restoreWidth + spacing;
  row.spaceWidth = std::max(0, row.cancelX - spacing - row.spaceX);
  return row;
}

}  // namespace corvane::editor
