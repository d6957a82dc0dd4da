#include "ui/dashboard/DeviceDiagnosticLogPanel.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dashboard/DeviceDiagnosticLog.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/dashboard/DashboardStyle.h"

namespace corvane::ui {

DeviceDiagnosticLogContent::DeviceDiagnosticLogContent(Published<std::vector<std::string>>& log,
                                                       platform::Pasteboard& pasteboard, std::function<void()> close,
                                                       QWidget* parent)
    : QWidget(parent), log_(log) {
  setFixedSize(DeviceDiagnosticLog::kPanelWidth, DeviceDiagnosticLog::kPanelHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 34 + 20, 20, 0);
  column->setSpacing(0);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(11);
  text_->setFont(mono);
  text_->setFrameShape(QFrame::NoFrame);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->document()->setDocumentMargin(12);
  text_->viewport()->setAutoFillBackground(false);
  QPalette clear = text_->palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  text_->setPalette(clear);
  column->addWidget(text_, 1);
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(0, 20, 0, 20);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  copy_ = new QPushButton(localizedQt("diagnostics.copyLogs"), this);
  // Only "Done" answers Return, whichever button was pressed last.
  copy_->setAutoDefault(false);
  done_ = new QPushButton(localizedQt("common.done"), this);
  done_->setDefault(true);
  done_->setAutoDefault(true);
  buttons->addWidget(copy_);
  buttons->addWidget(done_);
  column->addLayout(buttons);
  connect(copy_, &QPushButton::clicked, this, [this, &pasteboard] { DeviceDiagnosticLog::copy(pasteboard, log_.value()); });
  connect(done_, &QPushButton::clicked, this, [close] {
    if (close) close();
  });
  // New lines show while the panel is open.
  subscription_ = log_.subscribe([this](const std::vector<std::string>&) {
    QMetaObject::invokeMethod(
        this, [this] { text_->setPlainText(qtText(DeviceDiagnosticLog::text(log_.value()))); },
        Qt::QueuedConnection);
  });
  text_->setPlainText(qtText(DeviceDiagnosticLog::text(log_.value())));
}

void DeviceDiagnosticLogContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Appearance look = appearance(*this);
  painter.fillRect(rect(), look.windowBackground);
  painter.setPen(look.label);
  painter.setFont(controlFont(15, QFont::Medium));
  painter.drawText(QRectF(0, 0, width(), 34), Qt::AlignCenter, localizedQt("diagnostics.logTitle"));
  drawDashboardCard(painter, QRectF(text_->geometry()), look, 16, 0.03, 0.1, 1);
}

DeviceDiagnosticLogPanelController::~DeviceDiagnosticLogPanelController() { delete panel_.data(); }

DeviceDiagnosticLogContent* DeviceDiagnosticLogPanelController::content() const {
  return panel_ ? panel_->findChild<DeviceDiagnosticLogContent*>() : nullptr;
}

void DeviceDiagnosticLogPanelController::open() {
  if (!panel_) {
    // A dialog, so that Return reaches the default button ("Done").
    auto* panel = new QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(localizedQt("diagnostics.logTitle"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the log's own size, never resized
    QPointer<QWidget> weak = panel;
    layout->addWidget(new DeviceDiagnosticLogContent(log_, pasteboard_, [weak] {
      if (weak) weak->close();
    }, panel));
    panel_ = panel;
  }
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
}

}  // namespace corvane::ui
