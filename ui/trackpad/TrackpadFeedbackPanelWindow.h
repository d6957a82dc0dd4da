#pragma once
// The gesture feedback panel: a frameless, non-activating, click-through overlay at the status
// level that draws the badge the feedback decided on (a move glyph, a symbol in a round button,
// a layout glyph or a window-action visual). And the placement previews: one outline window
// per frame where a window will go.

// The model before Qt (Qt's `slots` macro).
#include "app/trackpad/TrackpadGestureFeedback.h"
#include "platform/Displays.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace corvane::ui {

class TrackpadFeedbackPanelWindow final : public QWidget, public TrackpadFeedbackPanel {
  Q_OBJECT
 public:
  TrackpadFeedbackPanelWindow();

  void setBadge(const TrackpadBadgeContent& content, double scale) override;
  void setFrame(const Rect& frame) override;
  void setOrigin(Point origin) override;
  Rect frame() const override { return frame_; }
  void orderFront() override;
  void orderOut() override;
  bool isVisible() const override { return QWidget::isVisible(); }

  const TrackpadBadgeContent& content() const { return badge_.content(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TrackpadFeedbackBadge badge_;  // holds the content and the button layout
  Rect frame_;
};

class TrackpadPlacementPreviewWindows final : public TrackpadPlacementPreviews {
 public:
  // `displays` converts the bottom-left frames; it must outlive this object.
  explicit TrackpadPlacementPreviewWindows(const platform::Displays& displays) : displays_(displays) {}
  void show(const std::vector<Rect>& frames, double borderWidth) override;
  void orderOutAll() override;
  const std::vector<std::unique_ptr<QWidget>>& windows() const { return windows_; }

 private:
  const platform::Displays& displays_;
  std::vector<std::unique_ptr<QWidget>> windows_;
};

}  // namespace corvane::ui
