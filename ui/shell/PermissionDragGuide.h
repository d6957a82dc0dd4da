#pragma once
// The permission drag guide: a small floating panel that names the missing permission, tells
// the user to remove an old entry and drag the program into the privacy list, and offers a
// tile that drags the program's own file. It never takes focus; the user can close it, and
// the permission manager hides it once the permission is there.


#include <optional>

#include "app/shell/PermissionManager.h"

#include <QPointer>
#include <QWidget>

namespace corvane::ui {

class PermissionDragGuide final : public PermissionGuidePort {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 118;

  PermissionDragGuide();
  ~PermissionDragGuide() override;

  std::optional<PermissionKind> visiblePermission() const override { return visible_; }
  void show(PermissionKind permission, std::optional<Rect> anchor) override;
  void hide() override;
  std::optional<Rect> keyWindowFrame() const override;

  QWidget* panel() const { return panel_; }
  // Where the panel goes: beside the anchor's right edge when there is one, else the bottom
  // right of the available area; always kept inside that area.
  static QRect placement(std::optional<Rect> anchor, const QRect& available);

 private:
  void build(PermissionKind permission);

  QPointer<QWidget> panel_;
  std::optional<PermissionKind> visible_;
};

}  // namespace corvane::ui
