#pragma once
// The hairline between rows of the settings lists and forms. Forms that hide their own row
// separators publish each row's frame with its section; a divider goes between each two
// consecutive rows of the same section, spanning all rows' width.

#include <string>
#include <vector>

#include "app/settings/SettingsPalette.h"

namespace corvane {

// The divider's colour in a dark or light appearance.
SettingsColour contentListDividerColour(bool dark);

struct ContentListRowFrame {
  std::string section;
  double x = 0, y = 0, width = 0, height = 0;
};

// One divider: its centre and its width (its thickness is the caller's, 1 point on forms).
struct ContentListDividerLine {
  double centreX = 0;
  double centreY = 0;
  double width = 0;
  bool operator==(const ContentListDividerLine&) const = default;
};

// The dividers between the rows, given in view order. Rows with no width or height are left
// out (and their neighbours paired directly); every divider spans the leftmost to the rightmost
// edge of the rows kept, halfway between the two rows it separates.
std::vector<ContentListDividerLine> contentListDividerLines(const std::vector<ContentListRowFrame>& rows);

}  // namespace corvane
