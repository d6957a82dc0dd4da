#include "ui/profile/ProfileConfigurationPanel.h"

#include "ui/common/Appearance.h"
#include "ui/profile/ProfileControls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::ui {

namespace profile_configuration_panel {

// The rounded list panel with its faint fill.
class ListPanel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(shape, withAlpha(appearance(*this).label, 0.03));
  }
};

}  // namespace profile_configuration_panel

ProfileConfigurationSwitch::ProfileConfigurationSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFixedSize(36, 16);
  setToolTip(profileText("profile.enabled"));
  setAccessibleName(toolTip());
}

void ProfileConfigurationSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Appearance look = appearance(*this);
  // A mini switch 26 × 15 in the middle of its frame.
  QRectF track(QRectF(rect()).center() - QPointF(13, 7.5), QSizeF(26, 15));
  p.setPen(Qt::NoPen);
  p.setBrush(isChecked() ? look.accent : withAlpha(look.label, 0.18));
  p.drawRoundedRect(track, 7.5, 7.5);
  const double knob = 13;
  QPointF centre(isChecked() ? track.right() - 1 - knob / 2 : track.left() + 1 + knob / 2, track.center().y());
  p.setBrush(Qt::white);
  p.drawEllipse(centre, knob / 2, knob / 2);
}

ProfileConfigurationPanelLayout::ProfileConfigurationPanelLayout(const std::string& addLabel,
                                                                 const std::string& removeLabel, QWidget* parent)
    : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 14, 20, 0);
  column->setSpacing(0);
  panel_ = new profile_configuration_panel::ListPanel(this);
  panel_->setFixedSize(348, 256);
  auto* inside = new QVBoxLayout(panel_);
  inside->setContentsMargins(0, 2, 0, 0);
  inside->setSpacing(0);
  auto* scroll = new QScrollArea(panel_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  rows_->addStretch(1);
  scroll->setWidget(list);
  inside->addWidget(scroll, 1);
  auto* toolbar = new QWidget(panel_);
  toolbar->setFixedHeight(22);
  auto* tools = new QHBoxLayout(toolbar);
  tools->setContentsMargins(8, 0, 16, 0);
  tools->setSpacing(4);
  add_ = makeSymbolButton("plus", QStringLiteral("+"), profileText(addLabel), QSize(14, 22), toolbar);
  remove_ = makeSymbolButton("minus", QStringLiteral("\u2212"), profileText(removeLabel), QSize(14, 22), toolbar);
  auto* separator = new QWidget(toolbar);
  separator->setFixedSize(1, 11);
  separator->setAutoFillBackground(true);
  QPalette sp = separator->palette();
  sp.setColor(QPalette::Window, withAlpha(appearance(*this).label, 0.16));
  separator->setPalette(sp);
  tools->addWidget(add_);
  tools->addWidget(separator);
  tools->addWidget(remove_);
  tools->addStretch(1);
  inside->addWidget(toolbar);
  column->addWidget(panel_, 0, Qt::AlignHCenter | Qt::AlignTop);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 20, 0, 20);
  bottom->addStretch(1);
  done_ = new QPushButton(profileText("common.done"), this);
  done_->setFixedSize(58, 24);
  done_->setDefault(true);
  bottom->addWidget(done_);
  column->addLayout(bottom);
  column->addStretch(1);
  connect(add_, &QToolButton::clicked, this, [this] {
    if (onAdd) onAdd();
  });
  connect(remove_, &QToolButton::clicked, this, [this] {
    if (onRemove) onRemove();
  });
  connect(done_, &QPushButton::clicked, this, [this] {
    if (close) close();
  });
}

void ProfileConfigurationPanelLayout::setCanRemove(bool canRemove) { remove_->setEnabled(canRemove); }

void ProfileConfigurationPanelLayout::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), appearance(*this).dark ? QColor(0x2D, 0x2F, 0x31) : QColor(Qt::white));
}

}  // namespace corvane::ui
