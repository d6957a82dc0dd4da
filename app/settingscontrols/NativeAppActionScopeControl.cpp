#include "app/settingscontrols/NativeAppActionScopeControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvane::settings {

double NativeAppActionScopeControl::naturalWidth(double textWidth) { return std::ceil(textWidth) + 20; }

std::vector<double> NativeAppActionScopeControl::segmentWidths(const std::vector<double>& naturalWidths,
                                                               double fittingWidth, double maximumWidth) {
  double sum = std::accumulate(naturalWidths.begin(), naturalWidths.end(), 0.0);
  double overhead = std::max(0.0, fittingWidth - sum);
  double available = maximumWidth - overhead;
  double scale = sum > 0 ? std::min(1.0, std::max(0.0, available) / sum) : 1.0;
  std::vector<double> widths;
  widths.reserve(naturalWidths.size());
  for (double natural : naturalWidths) widths.push_back(std::max(1.0, std::floor(natural * scale)));
  return widths;
}

void NativeAppActionScopeControl::selectionChanged(const Inputs& inputs, int segment) {
  if (segment != 0 && segment != 1) return;
  inputs.showsAllOperations.write(segment == 1);
}

}  // namespace corvane::settings
