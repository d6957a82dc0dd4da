#include "ui/controls/NativeComboBox.h"

#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace corvane::ui {

namespace native_combo_box {
constexpr int kImagePoints = 16;
}  // namespace native_combo_box

NativeComboBoxWidget::NativeComboBoxWidget(QWidget* parent) : QComboBox(parent) {
  setObjectName("nativeComboBox");
  setFont(controlFont(13, QFont::Medium));
  setIconSize(QSize(native_combo_box::kImagePoints, native_combo_box::kImagePoints));
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Neither hugs its content nor resists compression: the row decides its width.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
}

void NativeComboBoxWidget::applyUpdate(const settings::NativeComboBoxUpdate& update) {
  const QSignalBlocker blocker(this);
  if (update.rebuiltItems) {
    items_ = *update.rebuiltItems;
    clear();
    for (const auto& item : items_) {
      if (item.isSeparator) {
        insertSeparator(count());
      } else {
        addItem(QString::fromStdString(item.title));
      }
    }
    refreshIcons();
    ++rebuilds_;
  }
  setCurrentIndex(update.selectedIndex.value_or(-1));
  setEnabled(update.enabled);
  setAccessibleName(QString::fromStdString(update.accessibilityLabel));
  this->update();
}

bool NativeComboBoxWidget::isSeparatorItem(int index) const {
  return index >= 0 && static_cast<size_t>(index) < items_.size() && items_[static_cast<size_t>(index)].isSeparator;
}

void NativeComboBoxWidget::refreshIcons() {
  const QColor tint = palette().color(QPalette::WindowText);
  for (size_t i = 0; i < items_.size() && static_cast<int>(i) < count(); ++i) {
    const auto& image = items_[i].image;
    if (items_[i].isSeparator) continue;
    std::optional<QIcon> icon;
    if (image) icon = tintedSymbolIcon(*image, native_combo_box::kImagePoints, tint);
    setItemIcon(static_cast<int>(i), icon.value_or(QIcon()));
  }
}

void NativeComboBoxWidget::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // Symbols are drawn in the text colour of the appearance in force.
  if (event->type() == QEvent::PaletteChange) refreshIcons();
}

QString NativeComboBoxWidget::shownTitle() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  int width = field.width() - 2;
  if (!option.currentIcon.isNull()) width -= option.iconSize.width() + 4;
  return fontMetrics().elidedText(option.currentText, Qt::ElideRight, std::max(0, width));
}

QSize NativeComboBoxWidget::minimumSizeHint() const {
  // Short enough that a narrow row cuts the title instead of pushing its neighbours.
  return QSize(44, QComboBox::minimumSizeHint().height());
}

void NativeComboBoxWidget::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = shownTitle();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace corvane::ui
