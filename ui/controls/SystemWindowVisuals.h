#pragma once
// The shared window visuals: window-button glyph images in the style of window controls
// (coloured circles with a symbol), the centre marker, and the image standing for an action;
// each drawn once per appearance and parameters and then served from a cache. Window contours
// come from the system's corner mask, which this platform does not offer: `contour` answers
// none and callers draw their own. `SystemSymbolTextView` shows a text with a symbol in front.
// Main thread only.

#include <optional>
#include <string_view>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRectF>
#include <QWidget>

#include "app/settingscontrols/SystemWindowVisuals.h"
#include "ui/common/Appearance.h"

namespace corvane::ui {

namespace SystemWindowVisualImages {
// 25.2 points square (26 pixels at scale 1, drawn into the 25.2-point square).
QImage buttonImage(settings::SystemWindowVisuals::ButtonGlyph glyph, const Appearance& appearance, bool isActive);
// 35.2 points square.
QImage centerImage(const Appearance& appearance);
std::optional<QImage> actionImage(const MappingAction& action, TrackpadRegion region, const Appearance& appearance);
// A standard window's corner mask as a filled image and as its inner band, with the mask's
// stretchable centre in unit coordinates.
struct Contour {
  QImage fill;
  QImage outline;
  QRectF center;
  double scale = 1;
};
std::optional<Contour> contour(const Appearance& appearance, double scale, double outlineWidth);
}  // namespace SystemWindowVisualImages

// A text with a system symbol in front: the information and warning symbols become part of one
// text, any other symbol stands beside it (in `iconFont`'s size and framed to `iconWidth` when
// given), aligned vertically by `alignment`. The text is shown as given.
class SystemSymbolTextView : public QWidget {
  Q_OBJECT

 public:
  SystemSymbolTextView(const QString& text, std::string_view systemImage, int spacing = 4,
                       std::optional<int> iconWidth = std::nullopt, std::optional<QFont> iconFont = std::nullopt,
                       Qt::Alignment alignment = Qt::AlignVCenter, QWidget* parent = nullptr);
  // The text label (the whole text in the inline styles).
  QLabel* textLabel() const { return text_; }
  // The separate symbol, none in the inline styles.
  QLabel* symbolLabel() const { return symbol_; }

 private:
  QLabel* text_ = nullptr;
  QLabel* symbol_ = nullptr;
};

}  // namespace corvane::ui
