#include "ui/diagnostics/DiagnosticsToolsView.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/common/FileDialogs.h"
#include "ui/controls/ControlStyle.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/titles/SymbolImages.h"

#include <algorithm>

#include <QGridLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane::ui {

DiagnosticsPrivacyNoticeView::DiagnosticsPrivacyNoticeView(QWidget* parent) : QFrame(parent) {
  setObjectName("diagnostics.privacy.notice");
  setFixedWidth(static_cast<int>(DiagnosticsPrivacyNotice::kWidth + 32));
  setAutoFillBackground(true);
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  auto* heading = new QLabel(qtText(DiagnosticsPrivacyNotice::title()), this);
  heading->setFont(controlFont(13, QFont::DemiBold));
  heading->setAccessibleName(heading->text());
  column->addWidget(heading);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("diagnostics.privacy.scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFixedHeight(static_cast<int>(DiagnosticsPrivacyNotice::kMessageHeight));
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* message = new QLabel(qtText(DiagnosticsPrivacyNotice::message()));
  message->setFont(controlFont(12));
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  scroll->setWidget(message);
  scroll->viewport()->setAutoFillBackground(false);
  message->setAutoFillBackground(false);
  column->addWidget(scroll);
}

DiagnosticsPrivacyInfoButton::DiagnosticsPrivacyInfoButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(DiagnosticsPrivacyNotice::accessibilityIdentifier());
  setFixedSize(16, 16);
  setCursor(Qt::PointingHandCursor);
  const QString title = qtText(DiagnosticsPrivacyNotice::title());
  setToolTip(title);
  setAccessibleName(title);
  connect(this, &QAbstractButton::clicked, this, [this] { showPopover(); });
}

DiagnosticsPrivacyInfoButton::~DiagnosticsPrivacyInfoButton() { delete popover_; }

void DiagnosticsPrivacyInfoButton::paintEvent(QPaintEvent*) {
  // An "i" in a circle, in the secondary text colour.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = appearance(*this).secondaryLabel;
  painter.setPen(QPen(colour, 1.2));
  painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(7.2, 4.2, 1.6, 1.6));
  painter.drawRoundedRect(QRectF(7.25, 6.8, 1.5, 5), 0.6, 0.6);
}

void DiagnosticsPrivacyInfoButton::showPopover() {
  notice_.press();
  if (!popover_) {
    popover_ = new DiagnosticsPrivacyNoticeView();
    popover_->setWindowFlags(Qt::Popup);
    popover_->setPalette(palette());
    popover_->installEventFilter(this);
  }
  popover_->move(mapToGlobal(QPoint(width() / 2 - popover_->width() / 2, height() + 4)));
  popover_->show();
}

bool DiagnosticsPrivacyInfoButton::eventFilter(QObject* watched, QEvent* event) {
  // Closing the popup (a click outside, Escape) resets the state.
  if (watched == popover_ && event->type() == QEvent::Hide) notice_.popoverClosed();
  return QAbstractButton::eventFilter(watched, event);
}

void DiagnosticsPrivacyInfoButton::hideEvent(QHideEvent* event) {
  QAbstractButton::hideEvent(event);
  // Leaving the window closes the popover; it never reopens by itself.
  notice_.removedFromWindow();
  if (popover_) popover_->hide();
}

namespace diagnostics_tools_view {

constexpr int kSymbolPoints = 13;

// Without a save panel of the caller's, the modal file dialog: the package's name suggested,
// folders may be made, only zip files.
DiagnosticsToolsModel::Ports withSavePanel(DiagnosticsToolsModel::Ports ports, QWidget* owner) {
  if (ports.chooseExportPlace) return ports;
  ports.chooseExportPlace = [owner](const std::string& fileName) -> std::optional<std::filesystem::path> {
    const QString chosen = chooseSaveFile(owner, QString::fromStdString(fileName), QStringLiteral("Zip (*.zip)"));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
  };
  return ports;
}

}  // namespace diagnostics_tools_view

DiagnosticsToolsView::DiagnosticsToolsView(DiagnosticStore& store, DiagnosticsToolsModel::Style style,
                                           DiagnosticsToolsModel::Ports ports, QWidget* parent)
    : QWidget(parent), model_(store, style, diagnostics_tools_view::withSavePanel(std::move(ports), this)) {
  setObjectName("diagnostics.tools");
  const bool detailed = style == DiagnosticsToolsModel::Style::detailed;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* grid = new QWidget(this);
  auto* gridLayout = new QGridLayout(grid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(static_cast<int>(model_.gridSpacing()));
  const auto buttons = model_.buttons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = new QPushButton(grid);
    static constexpr const char* kIdentifiers[] = {"diagnostics.capture", "diagnostics.exportPackage",
                                                   "diagnostics.copyInformation", "diagnostics.clearData"};
    button->setObjectName(kIdentifiers[static_cast<size_t>(buttons[i].action)]);
    button->setMinimumWidth(130);
    button->setFont(detailed ? controlFont(12, QFont::Medium) : controlFont(13));
    if (detailed) button->setMinimumHeight(22);
    button->setAutoDefault(false);
    const auto action = buttons[i].action;
    connect(button, &QPushButton::clicked, this, [this, action] { model_.press(action); });
    gridLayout->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    buttons_.push_back(button);
  }
  if (!detailed) {
    auto* fade = new QGraphicsOpacityEffect(grid);
    fade->setOpacity(model_.gridOpacity());
    grid->setGraphicsEffect(fade);
  }
  column->addWidget(grid);
  if (detailed) {
    auto* explanation = new QHBoxLayout();
    explanation->setSpacing(6);
    auto* help = new QLabel(qtText(localizedString("diagnostics.captureProblemEvidence.help")), this);
    help->setFont(controlFont(11));
    help->setWordWrap(true);
    help->setForegroundRole(kSecondaryTextRole);
    explanation->addWidget(help, 1, Qt::AlignTop);
    explanation->addWidget(new DiagnosticsPrivacyInfoButton(this), 0, Qt::AlignTop);
    column->addLayout(explanation);
    // The status line: its symbol (a running capture's), then its text.
    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(4);
    statusSymbol_ = new QLabel(this);
    statusSymbol_->setObjectName("diagnostics.status.symbol");
    statusSymbol_->setFixedSize(11, 11);
    statusRow->addWidget(statusSymbol_, 0, Qt::AlignVCenter);
    status_ = new QLabel(this);
    status_->setObjectName("diagnostics.status");
    statusRow->addWidget(status_, 1);
    column->addLayout(statusRow);
  }
  model_.setOnChange([this] { refresh(); });
  refresh();
}

DiagnosticsToolsView::~DiagnosticsToolsView() { model_.setOnChange({}); }

void DiagnosticsToolsView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Symbols and the status colour follow the appearance in force.
  if (event->type() == QEvent::PaletteChange && !buttons_.empty()) refresh();
}

void DiagnosticsToolsView::refresh() {
  const bool detailed = model_.style() == DiagnosticsToolsModel::Style::detailed;
  const auto buttons = model_.buttons();
  for (size_t i = 0; i < buttons.size() && i < buttons_.size(); ++i) {
    buttons_[i]->setText(qtText(localizedString(buttons[i].titleKey)));
    buttons_[i]->setToolTip(qtText(buttons[i].tooltip));
    if (detailed) {
      // Template symbols in the buttons' text colour, as the titles beside them.
      using diagnostics_tools_view::kSymbolPoints;
      const QColor tint = palette().color(QPalette::ButtonText);
      buttons_[i]->setIcon(tintedSymbolIcon(buttons[i].symbol, kSymbolPoints, tint).value_or(QIcon()));
      buttons_[i]->setIconSize(QSize(kSymbolPoints, kSymbolPoints));
    }
  }
  if (status_) {
    const auto line = model_.statusLine();
    status_->setVisible(line.has_value());
    statusSymbol_->setVisible(line && line->symbol);
    if (line) {
      status_->setText(qtText(line->text));
      const bool orange = line->tone == DiagnosticsToolsModel::StatusLine::Tone::orange;
      status_->setFont(controlFont(11, line->symbol ? QFont::Medium : QFont::Normal));
      const QColor colour =
          orange ? QColor(appearance(*this).dark ? 0xFF9F0A : 0xC93400) : appearance(*this).secondaryLabel;
      QPalette p = status_->palette();
      p.setColor(QPalette::WindowText, colour);
      status_->setPalette(p);
      if (line->symbol) {
        const auto image = tintedSymbolImage(*line->symbol, QSize(22, 22), colour);
        QPixmap symbol = image ? QPixmap::fromImage(*image) : QPixmap();
        symbol.setDevicePixelRatio(2);
        statusSymbol_->setPixmap(symbol);
      }
    }
  }
  if (model_.showsClearConfirmation() && !confirmation_) {
    confirmation_ = new QMessageBox(QMessageBox::Warning, qtText(localizedString("diagnostics.clearConfirmTitle")),
                                    qtText(localizedString("diagnostics.clearConfirmTitle")), QMessageBox::NoButton,
                                    this);
    confirmation_->setObjectName("diagnostics.clearConfirmation");
    confirmation_->setInformativeText(qtText(localizedString("diagnostics.clearConfirmMessage")));
    confirmation_->addButton(qtText(localizedString("common.cancel")), QMessageBox::RejectRole);
    auto* clear = confirmation_->addButton(qtText(localizedString("diagnostics.clearData")), QMessageBox::DestructiveRole);
    clear->setObjectName("diagnostics.clearConfirmation.clear");
    connect(confirmation_, &QMessageBox::buttonClicked, this, [this, clear](QAbstractButton* pressed) {
      confirmation_->deleteLater();
      confirmation_ = nullptr;
      if (pressed == clear) {
        model_.confirmClear();
      } else {
        model_.dismissClearConfirmation();
      }
    });
    confirmation_->open();
  }
}

}  // namespace corvane::ui
