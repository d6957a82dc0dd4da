#include "ui/hud/VolumeHUDWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/common/OverlayWindow.h"

namespace corvane::ui {

namespace VolumeHUDWindowDetail {

// A speaker outline at `box`, with `waves` arcs (0–3) or a slash.
void drawSpeaker(QPainter& painter, const QRectF& box, int waves, bool slashed) {
  const double h = box.height();
  const double bodyW = box.width() * (waves > 0 || slashed ? 0.45 : 1.0);
  QPainterPath speaker;
  speaker.moveTo(box.left(), box.center().y() - h * 0.18);
  speaker.lineTo(box.left() + bodyW * 0.4, box.center().y() - h * 0.18);
  speaker.lineTo(box.left() + bodyW, box.top() + h * 0.08);
  speaker.lineTo(box.left() + bodyW, box.bottom() - h * 0.08);
  speaker.lineTo(box.left() + bodyW * 0.4, box.center().y() + h * 0.18);
  speaker.lineTo(box.left(), box.center().y() + h * 0.18);
  speaker.closeSubpath();
  painter.fillPath(speaker, painter.pen().color());
  if (slashed) {
    painter.drawLine(QPointF(box.left() + bodyW + 2, box.top() + h * 0.25),
                     QPointF(box.right(), box.bottom() - h * 0.25));
    return;
  }
  for (int i = 1; i <= waves; ++i) {
    const double r = h * 0.16 * i;
    const QRectF arc(box.left() + bodyW - r + 2, box.center().y() - r, 2 * r, 2 * r);
    painter.drawArc(arc, -50 * 16, 100 * 16);
  }
}

}  // namespace VolumeHUDWindowDetail

VolumeHUDWindow::VolumeHUDWindow(Published<std::optional<VolumeHUDModel>>& model,
                                 const platform::Displays& displays)
    : QWidget(nullptr), displays_(displays) {
  configureOverlayWindow(*this, {OverlayWindowLevel::assistiveTechHigh, true});
  setObjectName("CorvaneVolumeHUD");
  subscription_ = model.subscribe([this](const std::optional<VolumeHUDModel>& m) { apply(m); });
}

void VolumeHUDWindow::apply(const std::optional<VolumeHUDModel>& model) {
  if (!model) {
    hide();
    return;
  }
  model_ = *model;
  setAccessibleName(QString::fromStdString(model_.deviceName));
  setAccessibleDescription(QString::fromStdString(model_.percentText));
  if (model_.panelOrigin) {
    frame_ = displays_.toTopLeft(Rect{model_.panelOrigin->x, model_.panelOrigin->y,
                                      VolumeFeedbackController::kPanelWidth, VolumeFeedbackController::kPanelHeight});
  }
  const QRect frame(static_cast<int>(std::lround(frame_.x)), static_cast<int>(std::lround(frame_.y)),
                    static_cast<int>(std::lround(frame_.width)), static_cast<int>(std::lround(frame_.height)));
  showOverlayWindow(*this, frame);
  update();
}

QRectF VolumeHUDWindow::levelBarRect() const {
  // Leading symbol 20 wide at +20, 12 gap; trailing symbol 26 wide at −20, 12 gap; bar 6 high.
  const double left = 20 + 20 + 12;
  const double right = width() - 20 - 26 - 12;
  return QRectF(left, height() / 2.0 - 3, std::max(0.0, right - left), 6);
}

void VolumeHUDWindow::paintEvent(QPaintEvent*) {
  using namespace VolumeHUDWindowDetail;
  QPainter painter(this);
  paintOverlayPanel(painter, rect(), 24, QColor(28, 28, 30, 230));

  const QColor label(235, 235, 240);
  painter.setPen(QPen(label, 1.6, Qt::SolidLine, Qt::RoundCap));
  drawSpeaker(painter, QRectF(20, height() / 2.0 - 12, 20, 24), 0, false);

  const QRectF bar = levelBarRect();
  QPainterPath track;
  track.addRoundedRect(bar, 3.5, 3.5);
  painter.fillPath(track, QColor(255, 255, 255, 36));
  QPainterPath fill;
  fill.addRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * model_.level, bar.height()), 3.5, 3.5);
  painter.fillPath(fill, Qt::white);

  const std::string& symbol = model_.speakerSymbol;
  const bool slashed = symbol == "speaker.slash.fill";
  const int waves = symbol == "speaker.wave.3" ? 3 : symbol == "speaker.wave.2" ? 2 : symbol == "speaker.wave.1" ? 1 : 0;
  drawSpeaker(painter, QRectF(width() - 20 - 26, height() / 2.0 - 13, 26, 26), waves, slashed);
}

}  // namespace corvane::ui
