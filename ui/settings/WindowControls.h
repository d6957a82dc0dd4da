#pragma once
// The general settings page's own window buttons at the leading end of its title row: three
// coloured circles, 18 by 22 points each and 8 apart, whose symbols show while the pointer is
// over the row. Only close acts; what it does is the owner's.

#include <functional>

#include <QAbstractButton>
#include <QWidget>

namespace corvane::ui {

class WindowControlsRow final : public QWidget {
 public:
  explicit WindowControlsRow(QWidget* parent);
  QAbstractButton* button(int index) const { return buttons_[index]; }
  bool isHovered() const { return hovered_; }
  std::function<void()> onClose;

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void setHovered(bool hovered);
  QAbstractButton* buttons_[3] = {};
  bool hovered_ = false;
};

}  // namespace corvane::ui
