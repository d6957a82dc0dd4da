#include "ui/controls/WindowSurfaces.h"

#include "app/settings/WindowSurfaces.h"
#include "ui/common/Appearance.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane::ui {

namespace window_surfaces {

QColor surfaceColour(const SettingsColour& c) {
  QColor colour(c.red, c.green, c.blue);
  colour.setAlphaF(static_cast<float>(c.opacity));
  return colour;
}

// The under-window material: a flat fill of the material's colour.
class UnderWindowMaterial final : public QWidget {
 public:
  explicit UnderWindowMaterial(QWidget* parent) : QWidget(parent) {
    setObjectName("windowSurface.material");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), surfaceColour(settings::underWindowMaterialColour()));
  }
};

// Paints a window's background colour before the window's own drawing, without touching its
// palette (which its children inherit and which tells the appearance).
class WindowBackgroundPainter final : public QObject {
 public:
  explicit WindowBackgroundPainter(QWidget* window) : QObject(window) {
    setObjectName("windowSurface.background");
    window->installEventFilter(this);
  }
  void setColour(const QColor& colour) { colour_ = colour; }
  const QColor& colour() const { return colour_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && colour_.alpha() > 0) {
      auto* window = static_cast<QWidget*>(watched);
      QPainter painter(window);
      painter.fillRect(window->rect(), colour_);
    }
    return false;
  }

 private:
  QColor colour_;
};

}  // namespace window_surfaces

SystemWindowSurfaceView::SystemWindowSurfaceView(QWidget* parent)
    : QWidget(parent), material_(new window_surfaces::UnderWindowMaterial(this)) {
  setObjectName("windowSurface");
  // Behind everything the surface holds, covering it: outside any layout.
  material_->setGeometry(rect());
  material_->lower();
  updateAppearance();
}

void SystemWindowSurfaceView::updateAppearance() {
  const bool dark = appearance(*this).dark;
  material_->setVisible(settings::windowSurfaceTreatment(dark).materialShown);
  // A surface that is not yet inside a window only shows or hides its material, and so does one
  // that is not the whole content of its window (an editor embedded in a larger view): the
  // window's other content is not ours to make translucent.
  if (!parentWidget()) return;
  QWidget* w = window();
  if (mapTo(w, QPoint(0, 0)) != QPoint(0, 0) || size() != w->size()) return;
  treatedWindow_ = w;
  applyWindowAppearance(w, dark);
}

void SystemWindowSurfaceView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (treatedWindow_ != window()) updateAppearance();
}

void SystemWindowSurfaceView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  material_->setGeometry(rect());
  // Laid out to fill its window only now: treat the window.
  if (treatedWindow_ != window()) updateAppearance();
}

void SystemWindowSurfaceView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) updateAppearance();
}

bool SystemWindowSurfaceView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Joining a window (or another one when a parent moves) treats that window.
  if (event->type() == QEvent::ParentChange || (event->type() == QEvent::Show && treatedWindow_ != window())) {
    updateAppearance();
  }
  return handled;
}

void pinSubviewToEdges(QWidget* subview, QWidget* container) {
  auto* layout = qobject_cast<QVBoxLayout*>(container->layout());
  if (!layout) {
    layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  layout->addWidget(subview);
}

void applyWindowAppearance(QWidget* window, std::optional<bool> dark) {
  if (!window) return;
  const auto treatment =
      settings::windowSurfaceTreatment(settings::windowSurfaceIsDark(dark, appearance(*window).dark));
  window->setAttribute(Qt::WA_TranslucentBackground, !treatment.windowOpaque);
  // Turning translucency off leaves the system background off: the window paints again.
  if (treatment.windowOpaque) window->setAttribute(Qt::WA_NoSystemBackground, false);
  window_surfaces::WindowBackgroundPainter* background = nullptr;
  for (QObject* child : window->children()) {
    if (auto* painter = dynamic_cast<window_surfaces::WindowBackgroundPainter*>(child)) background = painter;
  }
  if (!background) background = new window_surfaces::WindowBackgroundPainter(window);
  background->setColour(window_surfaces::surfaceColour(treatment.windowBackground));
  window->update();
}

UnderWindowMaterialBackdrop::UnderWindowMaterialBackdrop(QWidget* parent) : SystemWindowSurfaceView(parent) {
  setObjectName("underWindowMaterialBackdrop");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    lower();
  }
}

bool UnderWindowMaterialBackdrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
    } else if (event->type() == QEvent::ChildAdded) {
      lower();
    }
  }
  return false;
}

void paintSettingsSelectionSurface(QPainter& painter, const QRectF& rect, const SettingsPalette& palette,
                                   bool isSelected) {
  const auto surface = settings::settingsSelectionSurface(palette, isSelected);
  if (!surface) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(window_surfaces::surfaceColour(surface->fill));
  painter.drawRoundedRect(rect, surface->cornerRadius, surface->cornerRadius);
  painter.restore();
}

}  // namespace corvane::ui
