#include "app/settingscontrols/NativeSelectionIconMetrics.h"

#include <algorithm>
#include <cmath>

namespace corvane::settings::NativeSelectionIconMetrics {

std::optional<BitmapPlan> bitmapPlan(double imageWidth, double imageHeight) {
  if (!(imageWidth > 0) || !(imageHeight > 0)) return std::nullopt;
  double scale = std::min({40 / imageHeight, 64 / imageWidth, 2.0});
  BitmapPlan plan;
  plan.width = std::max(1, static_cast<int>(std::ceil(imageWidth * scale)));
  plan.height = std::max(1, static_cast<int>(std::ceil(imageHeight * scale)));
  plan.xScale = plan.width / imageWidth;
  plan.yScale = plan.height / imageHeight;
  return plan;
}

Bounds opaqueBounds(const uint8_t* alpha, int bytesPerLine, int bytesPerPixel, const BitmapPlan& plan,
                    double imageWidth, double imageHeight) {
  int firstColumn = plan.width, lastColumn = -1, firstRow = plan.height, lastRow = -1;
  for (int row = 0; row < plan.height; ++row) {
    const uint8_t* line = alpha + static_cast<ptrdiff_t>(row) * bytesPerLine;
    for (int column = 0; column < plan.width; ++column) {
      if (line[static_cast<ptrdiff_t>(column) * bytesPerPixel] < 64) continue;
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
    }
  }
  if (lastColumn < 0) return {0, 0, imageWidth, imageHeight};
  return {firstColumn / plan.xScale, (plan.height - lastRow - 1) / plan.yScale,
          (lastColumn - firstColumn + 1) / plan.xScale, (lastRow - firstRow + 1) / plan.yScale};
}

}  // namespace corvane::settings::NativeSelectionIconMetrics
