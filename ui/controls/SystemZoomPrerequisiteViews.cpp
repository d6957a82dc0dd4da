#include "ui/controls/SystemZoomPrerequisiteViews.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/common/LocalizedText.h"
#include "ui/controls/SystemSymbolText.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace SystemZoomPrerequisiteDetail {

QColor statusColor(const std::string& role) {
  if (role == "green") return QColor(52, 199, 89);
  if (role == "orange") return QColor(255, 149, 0);
  return QColor(142, 142, 147);
}

}  // namespace SystemZoomPrerequisiteDetail

QString keepKeyCombinationsTogether(const QString& text) {
  constexpr QChar kWordJoiner(0x2060);
  QString joined;
  joined.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    joined += text[i];
    const bool betweenKeys = text[i] == u'+' && i > 0 && i + 1 < text.size() && !text[i - 1].isSpace() &&
                             !text[i + 1].isSpace() && text[i + 1] != kWordJoiner;
    if (betweenKeys) joined += kWordJoiner;
  }
  return joined;
}

SystemZoomPrerequisiteView::SystemZoomPrerequisiteView(platform::Host& host, QWidget* parent)
    : QFrame(parent), host_(host) {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(9);
  row->setContentsMargins(10, 8, 10, 8);
  symbol_ = new QLabel(this);
  symbol_->setFixedWidth(18);
  symbol_->setAlignment(Qt::AlignCenter);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  // The title wraps: the popover the strip is shown in has a fixed width.
  title_ = new SystemSymbolText(this);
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

QLabel* SystemZoomPrerequisiteView::titleLabel() const { return title_->textLabel(); }

void SystemZoomPrerequisiteView::refresh() {
  status_ = readSystemZoomShortcutStatus(host_);
  const auto p = systemZoomPrerequisitePresentation(status_, canOpenZoomSettings(host_));
  const bool enabled = status_ == SystemZoomKeyboardShortcutStatus::enabled;
  title_->setText(keepKeyCombinationsTogether(localizedQt(p.titleKey)), inlineSymbolKind(p.symbol));
  detail_->setText(enabled ? QString() : keepKeyCombinationsTogether(localizedQt(p.detailKey)));
  detail_->setVisible(!enabled);
  // The state's symbol, drawn as the program's other symbols are, in the state's colour.
  symbol_->clear();
  if (enabled) {
    constexpr int kSide = 16;
    if (auto image = tintedSymbolImage(p.symbol, QSize(kSide * 2, kSide * 2),
                                       SystemZoomPrerequisiteDetail::statusColor(p.colorRole))) {
      image->setDevicePixelRatio(2);
      symbol_->setPixmap(QPixmap::fromImage(*image));
    }
  }
  symbol_->setVisible(enabled);
  openSettings_->setVisible(p.showsOpenSettingsButton);
  // A popover sized right after fits the new texts.
  updateGeometry();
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
