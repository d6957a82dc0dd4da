#include "ui/panels/RadialOpenModeSegments.h"

#include "ui/common/Appearance.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

namespace radial_open_mode_segments {

// One segment: the selected one on the accent colour with a white title, the others plain with
// a faint hover; the title shortened with an ellipsis when it does not fit.
class Segment final : public QAbstractButton {
 public:
  Segment(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    QFont font;
    font.setPixelSize(RadialOpenModeControl<int>::kFontPixels);
    setFont(font);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance look = appearance(palette());
    if (isChecked() || underMouse()) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
      painter.fillPath(path, isChecked() ? look.accent : withAlpha(look.label, 0.06));
    }
    painter.setPen(isChecked() ? QColor(Qt::white) : look.label);
    const QFont shown = fittedFont();
    painter.setFont(shown);
    const QRect area = textArea();
    painter.drawText(area, Qt::AlignCenter, QFontMetrics(shown).elidedText(text(), Qt::ElideRight, area.width()));
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractButton::resizeEvent(event);
    updateToolTip();
  }
  void changeEvent(QEvent* event) override {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateToolTip();
  }

 public:
  void setTitle(const QString& title) {
    setText(title);
    setAccessibleName(title);
    updateToolTip();
  }

 private:
  QRect textArea() const { return rect().adjusted(4, 0, -4, 0); }
  // The 13-pixel font, or a smaller one down to 10 pixels where the title is wider than its
  // segment (this platform's fonts run wider than the ones the sizes were chosen for).
  QFont fittedFont() const {
    QFont fitted = font();
    for (int pixels = font().pixelSize(); pixels > kSmallestPixels; --pixels) {
      fitted.setPixelSize(pixels);
      if (QFontMetrics(fitted).horizontalAdvance(text()) <= textArea().width()) return fitted;
    }
    fitted.setPixelSize(kSmallestPixels);
    return fitted;
  }
  // A title cut short is shown whole on hover.
  void updateToolTip() {
    const bool fits = QFontMetrics(fittedFont()).horizontalAdvance(text()) <= textArea().width();
    setToolTip(fits ? QString() : text());
  }

  static constexpr int kSmallestPixels = 10;
};

}  // namespace radial_open_mode_segments

RadialOpenModeSegments::RadialOpenModeSegments(const std::vector<std::string>& titles, QWidget* parent)
    : QWidget(parent) {
  group_.setExclusive(true);
  const int width = RadialOpenModeControl<int>::kSegmentWidth;
  for (size_t i = 0; i < titles.size(); ++i) {
    auto* segment = new radial_open_mode_segments::Segment(QString::fromStdString(titles[i]), this);
    segment->setGeometry(static_cast<int>(i) * width, 0, width, kHeight);
    group_.addButton(segment, static_cast<int>(i));
  }
  setFixedSize(static_cast<int>(titles.size()) * width, kHeight);
  connect(&group_, &QButtonGroup::idClicked, this, [this](int id) {
    // A copy: the choice refreshes this control, which replaces the stored callback.
    if (auto select = select_) select(id);
  });
}

void RadialOpenModeSegments::refresh(const std::vector<std::string>& titles, int selected,
                                     std::function<void(int)> select) {
  select_ = std::move(select);
  for (size_t i = 0; i < titles.size(); ++i) {
    if (auto* segment = static_cast<radial_open_mode_segments::Segment*>(group_.button(static_cast<int>(i))))
      segment->setTitle(QString::fromStdString(titles[i]));
  }
  if (auto* segment = group_.button(selected)) segment->setChecked(true);
  QWidget::update();
}

void RadialOpenModeSegments::paintEvent(QPaintEvent*) {
  // The track behind the segments, with a divider between two segments neither of which is
  // selected.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const Appearance look = appearance(palette());
  QPainterPath track;
  track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.fillPath(track, withAlpha(look.label, 0.05));
  painter.setPen(QPen(withAlpha(look.label, 0.12), 1));
  painter.drawPath(track);
  const auto buttons = group_.buttons();
  for (int i = 1; i < static_cast<int>(buttons.size()); ++i) {
    const QAbstractButton* left = group_.button(i - 1);
    const QAbstractButton* right = group_.button(i);
    if (!left || !right || left->isChecked() || right->isChecked()) continue;
    const double x = right->geometry().left() + 0.5;
    painter.setPen(QPen(withAlpha(look.label, 0.15), 1));
    painter.drawLine(QPointF(x, 6), QPointF(x, kHeight - 6));
  }
}

}  // namespace corvane::ui
