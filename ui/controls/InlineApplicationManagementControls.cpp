#include "ui/controls/InlineApplicationManagementControls.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/HoverHint.h"
#include "ui/titles/SymbolImages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace corvane::ui {

namespace inline_application_management_controls {

// Every symbol is drawn 16 points square; the running applications' menu button in the
// secondary label colour, add and More in the label colour at half opacity.
constexpr int kSymbolPoints = 16;

QToolButton* compactButton(const char* symbol, const QString& fallback, const QString& label, QSize size,
                           bool secondaryLabel, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFixedSize(size);
  button->setIconSize(QSize(kSymbolPoints, kSymbolPoints));
  button->setAccessibleName(label);
  button->setProperty("symbol", QString::fromLatin1(symbol));
  button->setProperty("secondaryLabel", secondaryLabel);
  button->setText(fallback);
  return button;
}

}  // namespace inline_application_management_controls

std::optional<QIcon> applicationMenuIcon(const std::optional<platform::Image>& image) {
  constexpr int kPoints = inline_application_management_controls::kSymbolPoints;
  if (!image || !image->isValid()) return std::nullopt;
  const QImage picture(image->rgba.data(), image->width, image->height, image->width * 4, QImage::Format_RGBA8888);
  QPixmap pixmap =
      QPixmap::fromImage(picture.scaled(QSize(2 * kPoints, 2 * kPoints), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

InlineApplicationManagementControls::InlineApplicationManagementControls(platform::DispatchQueue& mainQueue,
                                                                         InlineApplicationManagement::Inputs inputs,
                                                                         QWidget* parent)
    : InlineApplicationManagementControls(std::move(inputs), parent) {
  useHoverHints(mainQueue);
}

InlineApplicationManagementControls::InlineApplicationManagementControls(InlineApplicationManagement::Inputs inputs,
                                                                         QWidget* parent)
    : QWidget(parent) {
  using inline_application_management_controls::compactButton;
  model_.inputs = std::move(inputs);
  setObjectName("applicationControls");
  setFixedSize(58, 22);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const QString runningTitle = QString::fromStdString(localizedString("applicationControls.addRunningApplication"));
  const QString addTitle = QString::fromStdString(localizedString("applicationControls.addManually"));
  running_ = compactButton("terminal", QStringLiteral(">_"), runningTitle, QSize(18, 22), true, this);
  add_ = compactButton("plus.app", QStringLiteral("+"), addTitle, QSize(20, 22), false, this);
  more_ = compactButton("ellipsis", QStringLiteral("\u2026"),
                        QString::fromStdString(localizedString("applicationControls.more")), QSize(16, 22), false, this);
  row->addWidget(running_);
  row->addWidget(add_);
  row->addWidget(more_);
  refreshSymbols();
  runningMenu_ = new QMenu(this);
  moreMenu_ = new QMenu(this);
  connect(running_, &QToolButton::clicked, this, [this] { runningMenu()->popup(running_->mapToGlobal(QPoint(0, height()))); });
  connect(add_, &QToolButton::clicked, this, [this] {
    if (model_.inputs.addManually) model_.inputs.addManually();
  });
  connect(more_, &QToolButton::clicked, this, [this] { moreMenu()->popup(more_->mapToGlobal(QPoint(0, height()))); });
}

void InlineApplicationManagementControls::refreshSymbols() {
  // Symbols are template images: they take the label colours of the appearance in force.
  // Without its drawing a button shows its text instead.
  const Appearance look = appearance(*this);
  for (QToolButton* button : {running_, add_, more_}) {
    const std::string symbol = button->property("symbol").toString().toStdString();
    const QColor tint = button->property("secondaryLabel").toBool() ? look.secondaryLabel : withAlpha(look.label, 0.5);
    const auto icon = tintedSymbolIcon(symbol, inline_application_management_controls::kSymbolPoints, tint);
    button->setIcon(icon.value_or(QIcon()));
  }
}

void InlineApplicationManagementControls::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && running_) refreshSymbols();
}

void InlineApplicationManagementControls::useHoverHints(platform::DispatchQueue& mainQueue) {
  if (hasHoverHints_) return;
  hasHoverHints_ = true;
  const HoverHintPlacement placement = model_.inputs.hoverHintPlacement;
  new HoverHint(running_, mainQueue, running_->accessibleName(), placement);
  new HoverHint(add_, mainQueue, add_->accessibleName(), placement);
}

void InlineApplicationManagementControls::fill(QMenu* menu, const std::vector<InlineApplicationManagement::MenuItem>& items) {
  // The old actions go once the event loop resumes: one of them may be running its handler.
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    old->deleteLater();
  }
  for (const auto& item : items) {
    QAction* action = menu->addAction(QString::fromStdString(item.title));
    action->setEnabled(item.isEnabled);
    if (auto icon = applicationMenuIcon(item.image)) action->setIcon(*icon);
    connect(action, &QAction::triggered, this, [this, run = item.action] {
      if (run) run();
      if (model_.showingClearConfirmation()) presentConfirmation();
    });
  }
}

QMenu* InlineApplicationManagementControls::runningMenu() {
  fill(runningMenu_, model_.runningApplicationItems(runningApplications ? runningApplications()
                                                                         : std::vector<InlineApplicationManagement::Application>{}));
  return runningMenu_;
}

QMenu* InlineApplicationManagementControls::moreMenu() {
  fill(moreMenu_, model_.moreItems());
  return moreMenu_;
}

void InlineApplicationManagementControls::presentConfirmation() {
  if (confirmation_) return;
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(model_.confirmationTitle()),
                              QString::fromStdString(model_.confirmationMessage()), QMessageBox::NoButton, window());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  QPushButton* clear =
      box->addButton(QString::fromStdString(localizedString("applicationControls.clear")), QMessageBox::DestructiveRole);
  // Return and Escape answer Cancel: only a click on the destructive button clears the list.
  QPushButton* cancel = box->addButton(QString::fromStdString(localizedString("common.cancel")), QMessageBox::RejectRole);
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  connect(box, &QMessageBox::finished, this, [this, box, clear] {
    if (box->clickedButton() == clear) {
      model_.confirmClear();
    } else {
      model_.cancelClear();
    }
  });
  confirmation_ = box;
  box->open();
}

}  // namespace corvane::ui
