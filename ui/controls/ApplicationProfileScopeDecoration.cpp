#include "ui/controls/ApplicationProfileScopeDecoration.h"

#include <algorithm>
#include <cmath>

#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"

#include <QLinearGradient>
#include <QPainter>

namespace corvane::ui {

namespace application_profile_scope_decoration {

QLinearGradient glowGradient(const QColor& systemBlue, QPointF from, QPointF to) {
  QLinearGradient gradient(from, to);
  for (const auto& stop : ApplicationProfileScope::kGlowStops) gradient.setColorAt(stop.location, withAlpha(systemBlue, stop.opacity));
  return gradient;
}

}  // namespace application_profile_scope_decoration

QPainterPath roundedPanelPath(const QRectF& r, double tl, double tr, double br, double bl) {
  QPainterPath p;
  p.moveTo(r.left() + tl, r.top());
  p.lineTo(r.right() - tr, r.top());
  p.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
  p.lineTo(r.right(), r.bottom() - br);
  p.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
  p.lineTo(r.left() + bl, r.bottom());
  p.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
  p.lineTo(r.left(), r.top() + tl);
  p.quadTo(r.left(), r.top(), r.left() + tl, r.top());
  p.closeSubpath();
  return p;
}

QPainterPath applicationProfileScopePath(const QRectF& rect, const ApplicationProfileScopePanelShape& shape) {
  const QRectF r = rect.adjusted(shape.insetAmount, shape.insetAmount, -shape.insetAmount, -shape.insetAmount);
  const double k = shape.cornerRadius();
  return roundedPanelPath(r, shape.hasFlatTopLeading ? 0 : k, shape.hasFlatTopTrailing ? 0 : k, k, k);
}

void paintApplicationProfileScope(QPainter& painter, const QRectF& rect, const QPainterPath& outline,
                                  const Appearance& look) {
  using application_profile_scope_decoration::glowGradient;
  // The marking is drawn in the appearance's system blue.
  const QColor& blue = look.systemBlue;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(outline);
  const auto bands = ApplicationProfileScope::glowBands(rect.width(), rect.height());
  // Four bands from the edges inwards; where two cross near a corner both are drawn.
  painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), bands.vertical),
                   glowGradient(blue, rect.topLeft(), rect.topLeft() + QPointF(0, bands.vertical)));
  painter.fillRect(QRectF(rect.left(), rect.bottom() - bands.vertical, rect.width(), bands.vertical),
                   glowGradient(blue, rect.bottomLeft(), rect.bottomLeft() - QPointF(0, bands.vertical)));
  painter.fillRect(QRectF(rect.left(), rect.top(), bands.horizontal, rect.height()),
                   glowGradient(blue, rect.topLeft(), rect.topLeft() + QPointF(bands.horizontal, 0)));
  painter.fillRect(QRectF(rect.right() - bands.horizontal, rect.top(), bands.horizontal, rect.height()),
                   glowGradient(blue, rect.topRight(), rect.topRight() - QPointF(bands.horizontal, 0)));
  // The border lies inside the outline: the clip keeps the inner half of a 2-point stroke.
  painter.setPen(QPen(withAlpha(blue, ApplicationProfileScope::kBorderOpacity), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.restore();
}

ApplicationProfileScopeTab::ApplicationProfileScopeTab(QWidget* parent) : QWidget(parent) {
  setObjectName("profile.applicationScopeTab");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(controlFont(ApplicationProfileScope::kTabFontSize));
  hide();
}

void ApplicationProfileScopeTab::setApplicationName(const std::optional<std::string>& name) {
  const auto text = ApplicationProfileScope::tabText(name);
  text_ = text ? QString::fromStdString(*text) : QString();
  setAccessibleName(text_);
  const double width = std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)) +
                       ApplicationProfileScope::kTabLeadingMargin + ApplicationProfileScope::kTabTrailingMargin;
  setFixedSize(static_cast<int>(width), static_cast<int>(ApplicationProfileScope::kTabHeight));
  setVisible(text.has_value());
  update();
}

void ApplicationProfileScopeTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The palette's icon accent is the system accent.
  const QColor fill = appearance(*this).accent;
  const QRectF r(rect());
  const double k = ApplicationProfileScope::kTabCornerRadius;
  QPainterPath shape;
  shape.moveTo(r.left(), r.bottom());
  shape.lineTo(r.left(), r.top() + k);
  shape.quadTo(r.left(), r.top(), r.left() + k, r.top());
  shape.lineTo(r.right() - k, r.top());
  shape.quadTo(r.right(), r.top(), r.right(), r.top() + k);
  shape.lineTo(r.right(), r.bottom());
  shape.closeSubpath();
  painter.fillPath(shape, fill);
  painter.setPen(Qt::white);
  painter.drawText(r.adjusted(ApplicationProfileScope::kTabLeadingMargin, 0, -ApplicationProfileScope::kTabTrailingMargin, 0),
                   Qt::AlignLeft | Qt::AlignBottom, text_);
}

}  // namespace corvane::ui
