#pragma once
// The permission drag guide: a small floating panel that names the missing permission, tells
// the user to remove an old entry and drag the program into the privacy list, and offers a
// tile that drags the program's own file. It never takes focus; the user can close it, and
// the permission manager hides it once the permission is there. The panel is made by the
// first show and kept; every show replaces its content.
//
// It stays where it is first placed, at the bottom right of the program's key window: the
// desktop has no system settings window of a known owner to move it into.

#include <optional>

#include "app/shell/PermissionManager.h"

#include <QPointer>
#include <QWidget>

class QScreen;

namespace corvane::ui {

class PermissionDragGuide final : public PermissionGuidePort {
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 120;
  // The panel's bottom-right corner inside the anchor's.
  static constexpr int kAnchorInset = 14;
  // Without an anchor: from the right and from the bottom of the visible frame.
  static constexpr int kVisibleFrameRightInset = 10;
  static constexpr int kVisibleFrameBottomInset = 12;
  // How far inside the visible frame the panel is kept.
  static constexpr int kScreenMargin = 8;

  PermissionDragGuide();
  ~PermissionDragGuide() override;

  std::optional<PermissionKind> visiblePermission() const override { return visible_; }
  // On the screen of the anchor, else the primary screen, else the first; without any screen
  // the panel keeps its frame.
  void show(PermissionKind permission, std::optional<Rect> anchor) override;
  void hide() override;
  std::optional<Rect> keyWindowFrame() const override;

  QWidget* panel() const { return panel_; }
  // The first frame (global, top-left origin) in the visible frame of its screen: the bottom-
  // right corner 14 points inside the anchor's, or 10 from the right and 12 from the bottom of
  // the visible frame without one; then kept inside (clampedOrigin).
  static QRect placement(std::optional<Rect> anchor, const QRect& visible);
  // An origin kept 8 points inside the visible frame for a panel of `size`; where the frame is
  // too small, the far bound (its maximum less the size less 8) wins.
  static QPoint clampedOrigin(QPoint origin, QSize size, const QRect& visible);
  // The name on the tile: the application's display name, else "Corvane".
  static QString applicationName();
  // The font a guide line is drawn in: its own where the text fits in `width`, else shrunk in
  // steps of 5 % down to three quarters of its size (the text is cut short beyond that). A font
  // set in pixels shrinks in whole pixels.
  static QFont fittedLineFont(const QFont& font, const QString& text, double width);

 private:
  void build(PermissionKind permission);

  QPointer<QWidget> panel_;
  QPointer<QWidget> content_;
  std::optional<PermissionKind> visible_;
};

}  // namespace corvane::ui
