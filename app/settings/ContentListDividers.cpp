#include "app/settings/ContentListDividers.h"

#include <algorithm>

namespace corvane {

SettingsColour contentListDividerColour(bool dark) {
  return dark ? SettingsColour{53, 56, 58, 1} : SettingsColour{235, 235, 235, 1};
}

std::vector<ContentListDividerLine> contentListDividerLines(const std::vector<ContentListRowFrame>& rows) {
  std::vector<const ContentListRowFrame*> kept;
  for (const auto& row : rows) {
    if (row.width > 0 && row.height > 0) kept.push_back(&row);
  }
  std::vector<ContentListDividerLine> lines;
  if (kept.size() < 2) return lines;
  double minX = kept.front()->x;
  double maxX = kept.front()->x + kept.front()->width;
  for (const auto* row : kept) {
    minX = std::min(minX, row->x);
    maxX = std::max(maxX, row->x + row->width);
  }
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    const auto& upper = *kept[i];
    const auto& lower = *kept[i + 1];
    if (upper.section != lower.section) continue;
    lines.push_back({(minX + maxX) / 2, (upper.y + upper.height + lower.y) / 2, std::max(maxX - minX, 0.0)});
  }
  return lines;
}

}  // namespace corvane
