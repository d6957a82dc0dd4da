#pragma once
// The two-segment switch between an application's featured operations and all of them: how
// wide each segment is within the width the column allows, and what a choice writes.

#include <string>
#include <vector>

#include "app/settingscontrols/SettingBinding.h"

namespace corvane::settings {

class NativeAppActionScopeControl {
 public:
  struct Inputs {
    SettingBinding<bool> showsAllOperations;
    std::string featuredTitle;
    std::string allTitle;
    double maximumWidth = 0;
    std::string accessibilityLabel;
  };

  // Each title's natural width: its drawn width rounded up plus 20 points.
  static double naturalWidth(double textWidth);
  // Segment widths: natural while they fit in `maximumWidth` less the control's own overhead
  // (its fitting width beyond the segments), otherwise all scaled down alike, each at least 1.
  static std::vector<double> segmentWidths(const std::vector<double>& naturalWidths, double fittingWidth,
                                           double maximumWidth);
  // The width the control reports, whatever is proposed.
  static double reportedWidth(double fittingWidth, double maximumWidth) {
    return fittingWidth < maximumWidth ? fittingWidth : maximumWidth;
  }
  // The segment shown as selected.
  static int selectedSegment(const Inputs& inputs) { return inputs.showsAllOperations.value() ? 1 : 0; }
  // The user's choice: segment 0 writes false, 1 writes true (also when unchanged); any other
  // segment (−1 is none) writes nothing.
  static void selectionChanged(const Inputs& inputs, int segment);
};

}  // namespace corvane::settings
