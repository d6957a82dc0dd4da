#pragma once
// The grid window panel: tiles of window commands in rows of three on a blurred, rounded card,
// and the panel across displays with one card per display. Tiles follow their model's
// highlight; the panels only show, never take clicks or focus. The content is laid out once at
// its natural size (218 points wide) and drawn scaled to the panel's width.

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/panels/WindowManagementPanelModel.h"
#include "core/windows/WindowDisplayPanelLayout.h"
#include "ui/common/Appearance.h"

#include <QString>
#include <QWidget>

namespace corvane::ui {

// The smallest caption a person reads without effort, in pixels as drawn on screen.
inline constexpr double kMinimumLegibleCaptionPixels = 9;

// A tile's caption as drawn: its size in the tile's own points (before the drawing scale) and
// its text, shortened with "…" when the title does not fit at that size.
struct WindowManagementTileCaption {
  double fontSize = 0;
  QString text;
  bool elided = false;
};
// One line: the caption shrinks to fit down to 65 % of its size, but never below the legible
// minimum at `drawScale` (the tile drawn smaller, as in the slot editor, gets a larger caption in
// its own points); a title still too wide is shortened. The tile's tooltip and accessible name
// keep the whole title.
WindowManagementTileCaption windowManagementTileCaption(const QString& title, double availableWidth, double drawScale,
                                                        const QPaintDevice& device);

// Draws one tile (fill, glyph and title) into `rect`, which has the tile's natural size.
void paintWindowManagementTile(QPainter& painter, const panels::WindowManagementTileModel& tile,
                               const Appearance& look, const QRectF& rect);
// Draws a command's glyph centred in a 41.6 × 26 box at `box`.
void paintWindowManagementGlyph(QPainter& painter, const WindowPanelCommand& command,
                                const std::optional<std::string>& symbol, const QRectF& box, const QColor& color);

// The grid of tiles; `showsBackground` fills it with the text background at 85 % (off when the
// slot editor embeds it).
class WindowManagementPanelContent : public QWidget {
  Q_OBJECT
 public:
  WindowManagementPanelContent(panels::WindowManagementTileSelection& model, bool showsBackground,
                               QWidget* parent = nullptr);
  // Lays the content out for a drawn width (its height follows the natural proportions).
  void setDrawnWidth(double width);
  double scale() const { return scale_; }
  // The whole title of the tile at `point` (this widget's coordinates); empty between tiles.
  QString tileTitleAt(const QPoint& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  panels::WindowManagementTileSelection& model_;
  bool showsBackground_;
  double scale_ = 1;
  std::vector<QWidget*> tileViews_;
};

class WindowManagementPanel : public QWidget {
  Q_OBJECT
 public:
  WindowManagementPanel(const std::set<WindowPanelCommand>& available,
                        const std::optional<std::vector<RadialSlotPresentation>>& items, double width,
                        bool showsLabels);
  ~WindowManagementPanel() override;
  panels::WindowManagementPanelModel& model() { return model_; }
  double cornerRadius() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  panels::WindowManagementPanelModel model_;
  WindowManagementPanelContent* content_;
};

class MultiDisplayWindowManagementPanel : public QWidget {
  Q_OBJECT
 public:
  MultiDisplayWindowManagementPanel(WindowDisplayPanelLayout layout, const std::set<WindowPanelCommand>& available,
                                    const std::optional<std::vector<RadialSlotPresentation>>& currentItems,
                                    const std::optional<std::vector<RadialSlotPresentation>>& otherItems,
                                    bool showsLabels);
  ~MultiDisplayWindowManagementPanel() override;
  panels::MultiDisplayWindowPanelModel& model() { return model_; }
  // The title of each card, in order.
  std::vector<QString> cardTitles() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WindowDisplayPanelLayout layout_;
  panels::MultiDisplayWindowPanelModel model_;
};

}  // namespace corvane::ui
