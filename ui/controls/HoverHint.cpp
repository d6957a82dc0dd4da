#include "ui/controls/HoverHint.h"

#include <cmath>

#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace corvane::ui {

namespace hover_hint {

// The label's look: 12-point medium text in the label colour at 0.72, on a faint rounded fill
// with a hairline border.
class HintLabel final : public QWidget {
 public:
  HintLabel(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setObjectName("hoverHint.label");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(controlFont(12, QFont::Medium));
    const double width =
        std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)) + 2 * HoverHintState::kLabelMargin;
    setFixedSize(static_cast<int>(width), static_cast<int>(HoverHintState::kLabelHeight));
    setAccessibleName(text_);
    // A faint shadow of the label colour at 0.08, blurred over 4 points, 2 points down.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(withAlpha(appearance(*parent).label, 0.08));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = appearance(*this).label;
    auto at = [&label](double opacity) {
      QColor c = label;
      c.setAlphaF(static_cast<float>(opacity));
      return c;
    };
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.fillPath(shape, at(0.05));
    painter.setPen(QPen(at(0.08), 0.5));
    painter.drawPath(shape);
    painter.setPen(at(0.72));
    painter.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

}  // namespace hover_hint

HoverHint::HoverHint(QWidget* control, platform::DispatchQueue& mainQueue, QString text, HoverHintPlacement placement,
                     bool showsLabel)
    : QObject(control), control_(control), text_(std::move(text)), placement_(placement), showsLabel_(showsLabel),
      state_(mainQueue) {
  control->setAttribute(Qt::WA_Hover);
  control->installEventFilter(this);
  state_.onVisibilityChange = [this](bool visible) {
    showLabel(visible);
    if (onVisibilityChange) onVisibilityChange(visible);
  };
}

HoverHint::~HoverHint() {
  state_.onVisibilityChange = nullptr;
  delete label_.data();
}

bool HoverHint::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_) return false;
  switch (event->type()) {
    case QEvent::Enter: state_.setHovered(true); break;
    case QEvent::Leave: state_.setHovered(false); break;
    case QEvent::Hide: state_.hide(); break;
    default: break;
  }
  return false;
}

void HoverHint::showLabel(bool visible) {
  if (!visible || !showsLabel_ || !control_) {
    delete label_.data();
    return;
  }
  QWidget* host = control_->window();
  if (!label_) label_ = new hover_hint::HintLabel(text_, host);
  const QPoint origin = control_->mapTo(host, QPoint(0, 0));
  const int x = origin.x() + (control_->width() - label_->width()) / 2;
  const int offset = static_cast<int>(HoverHintState::kLabelOffset);
  // Aligned to the control's edge, then moved 30 points away from it.
  const int y = placement_ == HoverHintPlacement::below ? origin.y() + control_->height() - label_->height() + offset
                                                       : origin.y() - offset;
  label_->move(x, y);
  label_->show();
  label_->raise();
}

}  // namespace corvane::ui
