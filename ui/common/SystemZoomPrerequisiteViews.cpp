#include "ui/common/SystemZoomPrerequisiteViews.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/common/LocalizedText.h"

namespace corvane::ui {

namespace SystemZoomPrerequisiteDetail {

QColor statusColor(const std::string& role) {
  if (role == "green") return QColor(52, 199, 89);
  if (role == "orange") return QColor(255, 149, 0);
  return QColor(142, 142, 147);
}

}  // namespace SystemZoomPrerequisiteDetail

SystemZoomPrerequisiteView::SystemZoomPrerequisiteView(platform::Host& host, QWidget* parent)
    : QFrame(parent), host_(host) {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(9);
  row->setContentsMargins(10, 8, 10, 8);
  symbol_ = new QLabel(this);
  symbol_->setFixedWidth(18);
  QFont symbolFont = symbol_->font();
  symbolFont.setPointSizeF(14);
  symbolFont.setWeight(QFont::DemiBold);
  symbol_->setFont(symbolFont);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  title_ = new QLabel(this);
  QFont titleFont = title_->font();
  titleFont.setPointSizeF(11.5);
  titleFont.setWeight(QFont::DemiBold);
  title_->setFont(titleFont);
  detail_ = new QLabel(this);
  QFont detailFont = detail_->font();
  detailFont.setPointSizeF(10.2);
  detail_->setFont(detailFont);
  detail_->setWordWrap(true);
  detail_->setForegroundRole(QPalette::PlaceholderText);
  texts->addWidget(title_);
  texts->addWidget(detail_);
  openSettings_ = new QPushButton(this);
  openSettings_->setText(localizedQt("zoom.prerequisite.openSettings"));
  connect(openSettings_, &QPushButton::clicked, this, [this] { openZoomSettings(host_); });
  row->addWidget(symbol_);
  row->addLayout(texts, 1);
  row->addSpacing(6);
  row->addWidget(openSettings_);
  setMinimumHeight(48);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) refresh();
  });
  refresh();
}

void SystemZoomPrerequisiteView::refresh() {
  status_ = readSystemZoomShortcutStatus(host_);
  const auto p = systemZoomPrerequisitePresentation(status_, canOpenZoomSettings(host_));
  const bool enabled = status_ == SystemZoomKeyboardShortcutStatus::enabled;
  QString title = localizedQt(p.titleKey);
  if (status_ == SystemZoomKeyboardShortcutStatus::disabled) title = QString::fromUtf8("\u26A0 ") + title;
  if (status_ == SystemZoomKeyboardShortcutStatus::unknown) title = QString::fromUtf8("\u24D8 ") + title;
  title_->setText(title);
  detail_->setText(enabled ? QString() : localizedQt(p.detailKey));
  detail_->setVisible(!enabled);
  symbol_->setText(enabled ? QString::fromUtf8("\u2714") : QString());
  symbol_->setStyleSheet(QString("color: %1").arg(SystemZoomPrerequisiteDetail::statusColor(p.colorRole).name()));
  symbol_->setVisible(enabled);
  openSettings_->setVisible(p.showsOpenSettingsButton);
  update();
}

void SystemZoomPrerequisiteView::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  refresh();
}

void SystemZoomPrerequisiteView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color =
      SystemZoomPrerequisiteDetail::statusColor(systemZoomPrerequisitePresentation(status_).colorRole);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
  QColor fill = color;
  fill.setAlphaF(0.08f);
  QColor stroke = color;
  stroke.setAlphaF(0.24f);
  painter.fillPath(shape, fill);
  painter.setPen(QPen(stroke, 1));
  painter.drawPath(shape);
  QFrame::paintEvent(event);
}

QColor SystemZoomPrerequisiteView::statusColor(SystemZoomKeyboardShortcutStatus status) {
  return SystemZoomPrerequisiteDetail::statusColor(systemZoomPrerequisitePresentation(status).colorRole);
}

SystemZoomAwareSaveButton::SystemZoomAwareSaveButton(platform::Host& host, const QString& title,
                                                     bool requiresSystemZoomShortcut, std::function<void()> save,
                                                     QWidget* parent)
    : QPushButton(title, parent), model_(host, requiresSystemZoomShortcut, std::move(save)) {
  setDefault(true);
  presenter_ = [this](const QString& alertTitle, const QString& message) {
    QMessageBox box(QMessageBox::Warning, alertTitle, message, QMessageBox::NoButton, window());
    QAbstractButton* open = nullptr;
    if (model_.alertOffersSettings())
      open = box.addButton(localizedQt("zoom.prerequisite.openSettings"), QMessageBox::ActionRole);
    auto* anyway = box.addButton(localizedQt("zoom.prerequisite.saveAnyway"),
                                 QMessageBox::AcceptRole);
    box.addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
    box.exec();
    if (open && box.clickedButton() == open) return SystemZoomAwareSave::AlertChoice::openSettings;
    if (box.clickedButton() == anyway) return SystemZoomAwareSave::AlertChoice::saveAnyway;
    return SystemZoomAwareSave::AlertChoice::cancel;
  };
  connect(this, &QPushButton::clicked, this, [this] {
    model_.press();
    if (!model_.showsPrerequisiteAlert()) return;
    const auto choice = presenter_(localizedQt("zoom.prerequisite.alert.title"),
                                   localizedQt(model_.alertMessageKey()));
    model_.choose(choice);
  });
}

}  // namespace corvane::ui
