#pragma once
// The radial window panel: a wheel floating over the screen while a radial panel session runs,
// and the panel that shows one wheel per display. The panels never take focus, never take
// clicks and never activate the program; the session positions them, moves the selection and
// presents and dismisses them once each.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/panels/WindowRadialFaceModel.h"
#include "core/windows/WindowRadialDisplayLayout.h"

#include <QWidget>

class QVariantAnimation;

namespace corvane::ui {

// The wheel: translucent disc, light rim and the face with sectors, dividers, icons, the
// selection and the centre caption, drawn in a logical square of 258 (156 compact) points
// scaled to the widget's size.
class WindowRadialView : public QWidget {
  Q_OBJECT
 public:
  WindowRadialView(std::set<WindowPanelCommand> available, bool compact,
                   const std::optional<std::vector<RadialSlotPresentation>>& items, QWidget* parent = nullptr);
  ~WindowRadialView() override;

  const panels::WindowRadialFaceModel& face() const { return face_; }
  void setSelectedCell(std::optional<int> cell);
  QString accessibilityValue() const { return accessibilityValue_; }
  // The centre caption shown while sector `index` is selected.
  const panels::RadialCenterCaption& centerCaption(size_t index) const { return captions_.at(index); }
  // The line width of the rim in logical points for the present on-screen size.
  double rimLineWidth() const;

  // Runs the entrance from `startTime` (seconds on the animation's own clock; delays count from it).
  void animateEntrance(bool reduceMotion);
  // Shows the entrance as it is `elapsed` seconds after it began (the animation drives this; a
  // test can call it to look at one frame).
  void showEntranceAt(double elapsed);
  bool entranceRunning() const;
  // The opacity of one part of the wheel at the present point of the entrance (1 when none runs).
  double entranceOpacity(panels::RadialEntranceStep::Target target) const;
  // Icons still swinging in jump to their place.
  void finishIconEntrance();
  // Draws the whole wheel in logical coordinates into a painter already scaled to them.
  void paintWheel(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct CachedIcon {
    QImage normal;
    QImage highlighted;
    QRectF frame;
  };
  void rebuildAppearance();
  QRectF logicalToWidget(const QRectF& rect) const;

  panels::WindowRadialFaceModel face_;
  std::vector<std::optional<CachedIcon>> icons_;
  std::vector<panels::RadialCenterCaption> captions_;
  QString accessibilityValue_;
  // Entrance state: opacity of each part, the icons' swing and the glass reveal's ring.
  std::vector<panels::RadialEntranceStep> entrance_;
  double entranceElapsed_ = 1e9;
  QVariantAnimation* entranceAnimation_ = nullptr;
};

// The base of both radial panels: presenting runs the entrance on every wheel; dismissing fades
// out in 0.095 s unless motion is reduced or the panel is hidden.
class WindowRadialMaterialPanel : public QWidget {
  Q_OBJECT
 public:
  explicit WindowRadialMaterialPanel(std::function<bool()> reduceMotion);
  void present(const std::vector<WindowRadialView*>& views, bool animated);
  void dismiss();

 protected:
  std::function<bool()> reduceMotion_;
};

class WindowRadialPanel : public WindowRadialMaterialPanel {
  Q_OBJECT
 public:
  WindowRadialPanel(std::set<WindowPanelCommand> available,
                    const std::optional<std::vector<RadialSlotPresentation>>& items, double diameter,
                    std::function<bool()> reduceMotion = {});
  WindowRadialView* radialView() const { return radialView_; }
  const panels::RadialPanelMetrics& metrics() const { return metrics_; }

 private:
  panels::RadialPanelMetrics metrics_;
  WindowRadialView* radialView_;
};

class MultiDisplayWindowRadialPanel : public WindowRadialMaterialPanel {
  Q_OBJECT
 public:
  MultiDisplayWindowRadialPanel(WindowRadialDisplayLayout layout, const std::set<WindowPanelCommand>& available,
                                const std::optional<std::vector<RadialSlotPresentation>>& currentItems,
                                const std::optional<std::vector<RadialSlotPresentation>>& otherItems,
                                std::function<bool()> reduceMotion = {});
  const std::vector<WindowRadialView*>& radialViews() const { return radialViews_; }
  std::optional<size_t> selectedCell() const { return selected_; }
  void setSelectedCell(std::optional<size_t> cell);
  // The title row text of each wheel, in order.
  const std::vector<QString>& titles() const { return titles_; }

 private:
  WindowRadialDisplayLayout layout_;
  std::vector<WindowRadialView*> radialViews_;
  std::vector<QString> titles_;
  std::optional<size_t> selected_;
};

}  // namespace corvane::ui
