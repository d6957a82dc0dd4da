#include "ui/panels/RadialOpenModeSegments.h"

#include "ui/common/Appearance.h"

#include <algorithm>

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {

namespace radial_open_mode_segments {

// One segment: the selected one on the accent colour with a white title, the others plain with
// a faint hover; the title in the size the control gives every segment, shortened with an
// ellipsis only when it does not fit even at the smallest.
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

  // The text's place: the segment less a little room at each side.
  static constexpr int kInset = 4;
  static int textWidth(int segmentWidth) { return segmentWidth - 2 * kInset; }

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
    painter.setFont(font());
    const QRect area = rect().adjusted(kInset, 0, -kInset, 0);
    // Measured to the fraction of a pixel, as the fitting measures (a whole-pixel width that is
    // rounded down would pass a title the drawing then cuts).
    painter.drawText(area, Qt::AlignCenter, QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, area.width()));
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
  // A title cut short is shown whole on hover.
  void updateToolTip() {
    const bool fits = QFontMetricsF(font()).horizontalAdvance(text()) <= textWidth(width());
    setToolTip(fits ? QString() : text());
  }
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
  fitTitles();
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
  fitTitles();
  QWidget::update();
}

int RadialOpenModeSegments::titlePixelSize() const {
  const auto buttons = group_.buttons();
  return buttons.isEmpty() ? RadialOpenModeControl<int>::kFontPixels : buttons.front()->font().pixelSize();
}

void RadialOpenModeSegments::fitTitles() {
  // One size for every segment: the 13-pixel font, or the largest smaller one down to the
  // smallest at which every title fits its segment (this platform's fonts run wider than the
  // ones the sizes were chosen for).
  const int room = radial_open_mode_segments::Segment::textWidth(RadialOpenModeControl<int>::kSegmentWidth);
  const auto buttons = group_.buttons();
  QFont fitted;
  int pixels = RadialOpenModeControl<int>::kFontPixels;
  for (; pixels > kSmallestTitlePixels; --pixels) {
    fitted.setPixelSize(pixels);
    const QFontMetricsF metrics(fitted);
    if (std::all_of(buttons.begin(), buttons.end(),
                    [&](QAbstractButton* b) { return metrics.horizontalAdvance(b->text()) <= room; })) {
      break;
    }
  }
  fitted.setPixelSize(pixels);
  for (QAbstractButton* button : buttons) {
    if (button->font() != fitted) button->setFont(fitted);
  }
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
