#pragma once
// One assignment card of the buttons tab: badge, title, subtitle (or shortcut), and a restore
// button or a chevron. A click anywhere else opens the editor, also when the control is not
// on the device; the context menu offers the restore. The active look (fill, outline and
// shadow) fades in and out over 0.12 s as the card becomes active or not.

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
  // Shows new values in place; a change of `isActive` fades from the look shown now.
  void setCard(AssignmentCard card);
  // The hover tint's fade (tests jump it to its end).
  HoverFade* hoverFade() const { return hover_; }
  // The active look's fade, 0 (not active) to 1 (active).
  HoverFade* activeFade() const { return active_; }
  std::function<void()> edit;
  std::function<void()> restoreDefault;
  // The restore button's rectangle (48 × 24, trailing), when the card offers it.
  QRectF restoreRect() const;
  QString secondLine() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void updateShadow(const QWidget& paletteSource);

  AssignmentCard card_;
  HoverFade* hover_ = nullptr;
  HoverFade* active_ = nullptr;
  // Where the second line was drawn, and its help (the subtitle); the rest of the card's help
  // is the title.
  QRectF secondLineRect_;
  QString secondLineTip_;
};

}  // namespace corvane::ui
