#pragma once
// One assignment card of the buttons tab: badge, title, subtitle (or shortcut), and a restore
// button or a chevron. A click anywhere else opens the editor, also when the control is not
// on the device; the context menu offers the restore.

#include <functional>

#include "app/profile/ProfilePage.h"

#include <QWidget>

namespace corvane::ui {

class HoverFade;

class AssignmentCardView final : public QWidget {
  Q_OBJECT

 public:
  AssignmentCardView(AssignmentCard card, QWidget* parent = nullptr);

  const AssignmentCard& card() const { return card_; }
  // The hover tint's fade (tests jump it to its end).
  HoverFade* hoverFade() const { return hover_; }
  std::function<void()> edit;
  std::function<void()> restoreDefault;
  // The restore button's rectangle (48 × 24, trailing), when the card offers it.
  QRectF restoreRect() const;
  QString secondLine() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  AssignmentCard card_;
  HoverFade* hover_ = nullptr;
};

}  // namespace corvane::ui
