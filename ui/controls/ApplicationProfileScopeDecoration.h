#pragma once
// Draws the marking of a panel that shows an application profile (app/settings/
// ApplicationProfileScope): the outline, the inner glow with its border, and the tab naming the
// application that sits on the panel's square top-right corner.

#include <optional>
#include <string>

#include "app/settings/ApplicationProfileScope.h"

#include <QPainterPath>
#include <QWidget>

class QPainter;

namespace corvane::ui {
struct Appearance;
}

namespace corvane::ui {

// A rectangle with its own radius at each corner (top-left, top-right, bottom-right,
// bottom-left); 0 is a square corner.
QPainterPath roundedPanelPath(const QRectF& rect, double topLeft, double topRight, double bottomRight, double bottomLeft);
// The outline of `shape` in `rect`.
QPainterPath applicationProfileScopePath(const QRectF& rect, const ApplicationProfileScopePanelShape& shape);
// The glow along the inner edges of `outline` (the panel's bounds `rect`), clipped to it, and
// the thin blue border just inside it, in the system blue of `look`.
void paintApplicationProfileScope(QPainter& painter, const QRectF& rect, const QPainterPath& outline,
                                  const Appearance& look);

// The tab: the application's caption in white on the accent, rounded at the top, 15 points
// high; its width follows the text. Clicks pass through it.
class ApplicationProfileScopeTab final : public QWidget {
 public:
  explicit ApplicationProfileScopeTab(QWidget* parent);
  // None hides the tab (the global profile).
  void setApplicationName(const std::optional<std::string>& name);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

}  // namespace corvane::ui
