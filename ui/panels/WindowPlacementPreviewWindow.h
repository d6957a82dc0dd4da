#pragma once
// The window of one placement preview: an accent-coloured region inset 3 points inside the
// target frame, outlined in the full accent at the chosen border width, in a floating window
// that joins every Space, takes no clicks and never activates the program. A visible preview
// glides to a new frame in 0.25 s.

#include <functional>
#include <memory>

#include "app/panels/WindowPlacementPreviews.h"

#include <QEasingCurve>
#include <QWidget>

class QPropertyAnimation;

namespace corvane::ui {

class WindowPlacementPreviewWindow : public QWidget, public panels::PlacementPreviewWindow {
  Q_OBJECT
 public:
  WindowPlacementPreviewWindow();
  ~WindowPlacementPreviewWindow() override;

  bool isVisible() const override { return QWidget::isVisible(); }
  Rect currentFrame() const override;
  void setBorderWidth(double width) override;
  void animateFrame(const Rect& frame, double duration) override;
  void stopAnimation() override;
  void orderFront() override;
  void orderOut() override;
  void close() override;

  double borderWidth() const { return borderWidth_; }
  // The timing of a glide.
  static QEasingCurve glideCurve();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double borderWidth_ = panels::kPlacementPreviewDefaultBorder;
  QPropertyAnimation* glide_ = nullptr;
};

// A preview set whose windows are real ones; `reduceMotion` is read at every change.
std::unique_ptr<panels::WindowPlacementPreviews> makeWindowPlacementPreviews(std::function<bool()> reduceMotion);

}  // namespace corvane::ui
