#pragma once
// The surfaces the settings windows' sheets and panels share. `SystemWindowSurfaceView` is the
// content surface of a sheet or panel: it lays the dark under-window material behind what it
// holds when, and only when, its appearance is dark, and treats its window to match (translucent
// over the material, or opaque and white). `UnderWindowMaterialBackdrop` is the same surface as
// a backdrop behind a view's content. `paintSettingsSelectionSurface` marks a selected control.
// The decisions are app/settings' WindowSurfaces.

#include <optional>

#include <QWidget>

#include "app/settings/SettingsPalette.h"

class QPainter;
class QRectF;

namespace corvane::ui {

class SystemWindowSurfaceView : public QWidget {
 public:
  explicit SystemWindowSurfaceView(QWidget* parent = nullptr);

  // Shows or hides the material by the surface's appearance and, when it fills a window, treats
  // the window. Runs on creation, on joining or filling a window and on every change of
  // appearance.
  void updateAppearance();
  QWidget* darkMaterialView() const { return material_; }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* material_;
  QWidget* treatedWindow_ = nullptr;
};

// Fills `container` with `subview` (a layout without margins).
void pinSubviewToEdges(QWidget* subview, QWidget* container);
// Dark: the window does not paint its background (translucent); light: it paints white.
// Without a flag the window's own appearance decides.
void applyWindowAppearance(QWidget* window, std::optional<bool> dark = std::nullopt);

// A surface that stays behind its parent's other children and covers the parent: the mapping
// editor's backdrop.
class UnderWindowMaterialBackdrop final : public SystemWindowSurfaceView {
 public:
  explicit UnderWindowMaterialBackdrop(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The rounded surface behind a selected control's label (nothing when not selected).
void paintSettingsSelectionSurface(QPainter& painter, const QRectF& rect, const SettingsPalette& palette,
                                   bool isSelected);

}  // namespace corvane::ui
