#include "ui/controls/HoverHint.h"

#include <cmath>

#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>

namespace corvane::ui {

namespace hover_hint {

// The label's look: 12-point medium text in the label colour at 0.72, on a faint rounded fill
// with a hairline border. It enters and leaves with a fade and a scale from 0.96 anchored at
// the edge that faces the control, over the 0.12 s ease-out of the hover fade.
class HintLabel final : public QWidget {
 public:
  HintLabel(QString text, HoverHintPlacement placement, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), placement_(placement) {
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
    transition_ = new QVariantAnimation(this);
    transition_->setDuration(HoverFade::kDurationMs);
    transition_->setEasingCurve(QEasingCurve::OutCubic);
    connect(transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      progress_ = value.toDouble();
      update();
    });
  }

  // From wherever the transition is now; a label that has left deletes itself.
  void enter() { run(1); }
  void leave() {
    setObjectName("hoverHint.label.leaving");
    connect(transition_, &QVariantAnimation::finished, this, &QObject::deleteLater);
    run(0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(progress_);
    const double scale = 0.96 + 0.04 * progress_;
    const double anchor = placement_ == HoverHintPlacement::below ? 0.0 : height();
    painter.translate(width() / 2.0, anchor);
    painter.scale(scale, scale);
    painter.translate(-width() / 2.0, -anchor);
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
  void run(double to) {
    transition_->stop();
    transition_->setStartValue(progress_);
    transition_->setEndValue(to);
    transition_->start();
  }

  QString text_;
  HoverHintPlacement placement_;
  QVariantAnimation* transition_ = nullptr;
  double progress_ = 0;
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
    // The label leaves on its own; the hint shows none from here on.
    if (auto* leaving = static_cast<hover_hint::HintLabel*>(label_.data())) leaving->leave();
    label_ = nullptr;
    return;
  }
  QWidget* host = control_->window();
  if (!label_) {
    auto* label = new hover_hint::HintLabel(text_, placement_, host);
    label->enter();
    label_ = label;
  }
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
