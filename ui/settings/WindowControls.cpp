#include "ui/settings/WindowControls.h"

#include "app/settings/GeneralSettingsModel.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/titles/SymbolImages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace corvane::ui {

namespace window_controls {

// One window button: a 13-point circle in its colour, its symbol over it while the row is
// hovered, the whole 18 by 22 frame taking the clicks.
class TrafficButton final : public QAbstractButton {
 public:
  TrafficButton(GeneralSettingsModel::WindowButton look, const bool& showsSymbol, QWidget* parent)
      : QAbstractButton(parent), look_(std::move(look)), showsSymbol_(showsSymbol) {
    setFixedSize(18, 22);
    setEnabled(look_.isEnabled);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(localizedQt(look_.accessibilityKey));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look_.opacity);
    const QRectF circle((width() - 13) / 2.0, (height() - 13) / 2.0, 13, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(look_.colour));
    painter.drawEllipse(circle);
    if (!showsSymbol_) return;
    QColor ink(0, 0, 0);
    ink.setAlphaF(0.62f);
    if (auto image = tintedSymbolImage(look_.symbol, QSize(9, 9), ink)) {
      painter.drawImage(circle.center() - QPointF(4.5, 4.5), *image);
    }
  }

 private:
  GeneralSettingsModel::WindowButton look_;
  const bool& showsSymbol_;
};

}  // namespace window_controls

WindowControlsRow::WindowControlsRow(QWidget* parent) : QWidget(parent) {
  setObjectName("preferences.windowControls");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const auto looks = GeneralSettingsModel::windowButtons();
  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new window_controls::TrafficButton(looks[static_cast<size_t>(i)], hovered_, this);
    row->addWidget(buttons_[i]);
  }
  setFixedSize(3 * 18 + 2 * 8, 22);
  connect(buttons_[0], &QAbstractButton::clicked, this, [this] {
    if (onClose) onClose();
  });
}

void WindowControlsRow::enterEvent(QEnterEvent*) { setHovered(true); }
void WindowControlsRow::leaveEvent(QEvent*) { setHovered(false); }

void WindowControlsRow::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  for (auto* button : buttons_) button->update();
}

}  // namespace corvane::ui
