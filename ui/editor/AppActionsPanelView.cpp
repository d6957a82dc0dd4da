#include "ui/editor/AppActionsPanelView.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/editor/EditorOptionViews.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/titles/SymbolImages.h"

#include <QComboBox>
#include <QDialog>
#include <QPainter>
#include <QPainterPath>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::ui {

namespace app_actions_panel_view {

QString text(std::string_view key) { return QString::fromStdString(localizedString(key)); }

// The symbol over the list's text when there is nothing to choose.
constexpr std::string_view kEmptyStateSymbol = "bolt.slash";

QIcon symbolIcon(std::string_view symbol, const QColor& tint) {
  if (auto image = tintedSymbolImage(symbol, QSize(32, 32), tint)) return QIcon(QPixmap::fromImage(*image));
  if (auto fallback = tintedSymbolImage("bolt.square", QSize(32, 32), tint)) return QIcon(QPixmap::fromImage(*fallback));
  return {};
}

QIcon applicationIcon(const editor::AppActionsPanelModel& panel, const AppActionApplication& application,
                      const QColor& tint) {
  if (auto picture = editorImage(panel.applicationIcon(application))) return QIcon(QPixmap::fromImage(*picture));
  return symbolIcon(application.icon, tint);
}

// An operation's title: it takes the room its row leaves beside the shortcut and ends in "…"
// when that is too little; the whole title is its accessible name. Set the title after the
// button's icon, font and style, which its room for the text is measured with.
class OperationTitleButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

  void setTitle(const QString& title) {
    title_ = title;
    setText(title);
    chrome_ = sizeHint().width() - fontMetrics().horizontalAdvance(title);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    setAccessibleName(title);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    setText(fontMetrics().elidedText(title_, Qt::ElideRight, std::max(0, width() - chrome_)));
  }

 private:
  QString title_;
  int chrome_ = 0;
};

}  // namespace app_actions_panel_view

AppActionsPanelView::AppActionsPanelView(editor::AppActionsPanelModel& panel, Choosers choosers,
                                         std::function<void()> changed, QWidget* parent)
    : QWidget(parent), panel_(panel), choosers_(std::move(choosers)), changed_(std::move(changed)) {
  const int width = panel_.panelWidth();
  setFixedWidth(width);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader(width));
  auto* scroll = new QScrollArea(this);
  scroll->setFixedSize(width, listHeight());
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  list_ = new QWidget(scroll);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  scroll->setWidget(list_);
  column->addWidget(scroll);
  connectControls();
  // A scan ends well after the application was added (the menu scan answers later): the list
  // shows what it brought without waiting for another click.
  panel_.setScanEndedObserver([self = QPointer<AppActionsPanelView>(this)] {
    if (!self) return;
    self->refresh();
    if (self->changed_) self->changed_();
  });
  refresh();
}

// The header: the application picker, the application management controls and the scope control.
QWidget* AppActionsPanelView::buildHeader(int width) {
  namespace v = app_actions_panel_view;
  auto* header = new QWidget(this);
  header->setFixedSize(width, 36);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  label_ = new QLabel(v::text("appAction.application"), header);
  label_->setFont(editorFont(13, QFont::Medium));
  picker_ = new QComboBox(header);
  picker_->setFixedSize(128, 24);
  picker_->setAccessibleName(v::text("appAction.application"));
  label_->setVisible(panel_.showsApplicationLabel());
  if (!panel_.showsApplicationLabel()) picker_->setToolTip(v::text("appAction.application"));
  // Add running, add manually and More (Delete, Clear after its confirmation); what is
  // possible is set on each refresh.
  InlineApplicationManagement::Inputs management;
  const QPointer<AppActionsPanelView> self(this);
  auto after = [self](auto&& change) {
    return [self, change] {
      if (!self) return;
      change(*self);
      self->refresh();
      if (self->changed_) self->changed_();
    };
  };
  management.addRunningApplication = [after](const std::filesystem::path& bundle) {
    after([bundle](AppActionsPanelView& view) { view.panel_.addRunningApplication(bundle); })();
  };
  management.addManually = [self] {
    if (self) self->addApplicationsManually();
  };
  management.deleteCurrent = after([](AppActionsPanelView& view) { view.panel_.removeSelectedApplication(); });
  management.clearAll = after([](AppActionsPanelView& view) { view.panel_.clearApplications(); });
  management.clearConfirmationTitleKey = "appAction.clearApplications.confirmTitle";
  management.clearConfirmationMessageKey = "appAction.clearApplications.confirmMessage";
  controls_ = new InlineApplicationManagementControls(std::move(management), header);
  controls_->runningApplications = [self] {
    std::vector<InlineApplicationManagement::Application> running;
    if (!self || !self->choosers_.runningApplications) return running;
    for (const auto& entry : self->choosers_.runningApplications()) running.push_back({entry.name, entry.url});
    return running;
  };
  scope_ = new AppActionScopeControl(header);
  row->addWidget(label_);
  row->addWidget(picker_);
  row->addWidget(controls_);
  row->addWidget(scope_);
  row->addStretch(1);
  return header;
}

void AppActionsPanelView::connectControls() {
  QObject::connect(picker_, &QComboBox::activated, this, [this](int index) {
    panel_.chooseApplication(picker_->itemData(index).toString().toStdString());
    refresh();
    if (changed_) changed_();
  });
}

QToolButton* AppActionsPanelView::addApplicationButton() const { return controls_->addButton(); }

QToolButton* AppActionsPanelView::runningApplicationsButton() const { return controls_->runningButton(); }

void AppActionsPanelView::addApplicationsManually() {
  if (choosers_.installedApplications) {
    if (chooser_) return;  // one chooser at a time
    chooser_ = new ApplicationChooserDialog(
        choosers_.installedApplications(), choosers_.icon,
        [self = QPointer<AppActionsPanelView>(this)](const platform::InstalledApplication& chosen) {
          if (!self) return;
          self->panel_.addApplications({chosen.path});
          self->refresh();
          if (self->changed_) self->changed_();
        },
        window());
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    chooser_->open();
    return;
  }
  if (!choosers_.chooseApplications) return;
  const auto urls = choosers_.chooseApplications();
  if (urls.empty()) return;
  panel_.addApplications(urls);
  refresh();
  if (changed_) changed_();
}

int AppActionsPanelView::listHeight() const { return panel_.panelWidth() == 325 ? 150 : 240; }

void AppActionsPanelView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refresh();
}

void AppActionsPanelView::useHoverHints(platform::DispatchQueue& mainQueue, HoverHintPlacement placement) {
  controls_->model().inputs.hoverHintPlacement = placement;
  controls_->useHoverHints(mainQueue);
}

void AppActionsPanelView::syncFailureAlert() {
  namespace v = app_actions_panel_view;
  if (!panel_.showsFailureAlert()) {
    // The message went (a later success cleared it): the alert goes with it.
    if (QMessageBox* shown = failureAlert_) {
      failureAlert_ = nullptr;
      shown->done(QMessageBox::Cancel);
    }
    return;
  }
  if (!failureAlert_) {
    auto* alert = new QMessageBox(window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setObjectName("appAction.failureAlert");
    alert->setIcon(QMessageBox::NoIcon);
    alert->setTextFormat(Qt::PlainText);
    QPushButton* ok = alert->addButton(v::text("common.ok"), QMessageBox::RejectRole);
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    // OK, Escape or the window's close button: the message goes, nothing else changes.
    QObject::connect(alert, &QDialog::finished, this, [this, alert] {
      if (failureAlert_ != alert) return;  // closed because the message went
      failureAlert_ = nullptr;
      panel_.dismissFailureAlert();
      refresh();
      if (changed_) changed_();
    });
    failureAlert_ = alert;
    alert->setText(v::text(panel_.failureAlertTitleKey()));
    alert->open();
    return;
  }
  failureAlert_->setText(v::text(panel_.failureAlertTitleKey()));
}

void AppActionsPanelView::syncOpenScanSheet() {
  if (!panel_.openScanApplication()) {
    // Answered (or the application was removed): the sheet goes without a second answer.
    if (QDialog* answered = openScanSheet_) {
      openScanSheet_ = nullptr;
      answered->done(QDialog::Accepted);
    }
    return;
  }
  if (openScanSheet_) return;
  auto* sheet = new QDialog(window());
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setObjectName("appAction.openScanSheet");
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the confirmation's own size, never resized
  const QPointer<AppActionsPanelView> self(this);
  layout->addWidget(new AppActionOpenScanConfirmation(panel_, [self] {
    if (!self) return;
    self->refresh();
    if (self->changed_) self->changed_();
  }, sheet));
  // Escape or the window's close button: the same as Cancel.
  QObject::connect(sheet, &QDialog::rejected, this, [this] {
    openScanSheet_ = nullptr;  // already closing
    panel_.cancelOpenScan();
    refresh();
    if (changed_) changed_();
  });
  openScanSheet_ = sheet;
  sheet->open();
}

void AppActionsPanelView::refresh() {
  namespace v = app_actions_panel_view;
  syncOpenScanSheet();
  const QColor labelColor = palette().color(QPalette::WindowText);
  QPalette lp = label_->palette();
  QColor faded = labelColor;
  faded.setAlphaF(0.85f);
  lp.setColor(QPalette::WindowText, faded);
  label_->setPalette(lp);

  picker_->clear();
  const auto applications = panel_.applicationList();
  const auto selected = panel_.selectedApplication();
  for (const auto& a : applications) {
    picker_->addItem(v::applicationIcon(panel_, a, labelColor),
                     QString::fromStdString(editor::AppActionsPanelModel::displayName(a.nameKey, a.name)),
                     QString::fromStdString(a.id));
    if (selected && selected->id == a.id) picker_->setCurrentIndex(picker_->count() - 1);
  }
  syncFailureAlert();
  controls_->model().inputs.canDeleteCurrent = panel_.removableApplication().has_value();
  controls_->model().inputs.canClearAll = panel_.canClearApplications();

  settings::NativeAppActionScopeControl::Inputs scope;
  scope.showsAllOperations = {[this] { return panel_.showsAllOperations(); },
                              [this](bool all) {
                                panel_.setShowsAllOperations(all);
                                refresh();
                              }};
  scope.featuredTitle = localizedString("appAction.featured");
  scope.allTitle = localizedString("appAction.all");
  scope.maximumWidth = panel_.scopeControlMaximumWidth(
      panel_.showsApplicationLabel() ? QFontMetricsF(label_->font()).horizontalAdvance(label_->text()) : 0);
  scope.accessibilityLabel = localizedString("appAction.column.operations");
  scope_->update(scope);

  const QColor accent = palette().color(QPalette::Highlight);
  const auto operations = panel_.operations();
  const auto empty = panel_.emptyStateKey();
  // The same operations as shown: the rows stay, and with them the list's scroll position and the
  // clicked button (and its focus); only the choice and its tint change.
  if (!empty && sameOperations(operations)) {
    for (size_t i = 0; i < operations.size(); ++i) showChoice(i, operations[i], accent, faded);
    return;
  }
  removeRebuiltRows(*listLayout_);
  operationButtons_.clear();
  shortcutButtons_.clear();
  radios_.clear();
  shownOperations_.clear();
  if (empty) {
    // The symbol above the text, 6 points apart, both in the secondary style, 20 points below the top.
    const QColor secondary = appearance(*this).secondaryLabel;
    auto* state = new QWidget(list_);
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(6);
    emptySymbol_ = new QLabel(state);
    emptySymbol_->setAlignment(Qt::AlignCenter);
    if (auto image = tintedSymbolImage(v::kEmptyStateSymbol, QSize(32, 32), secondary)) {
      QPixmap pixmap = QPixmap::fromImage(*image);
      pixmap.setDevicePixelRatio(2);
      emptySymbol_->setPixmap(pixmap);
    }
    auto* text = new QLabel(v::text(*empty), state);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    text->setFont(editorFont(10, QFont::Normal));
    QPalette tp = text->palette();
    tp.setColor(QPalette::WindowText, secondary);
    text->setPalette(tp);
    text->setMaximumHeight(3 * text->fontMetrics().lineSpacing());
    column->addWidget(emptySymbol_);
    column->addWidget(text);
    listLayout_->addWidget(state);
    listLayout_->addStretch(1);
    return;
  }
  emptySymbol_ = nullptr;
  for (const auto& op : operations) {
    auto* r = new QWidget(list_);
    r->setFixedHeight(30);
    r->setToolTip(QString::fromStdString(op.helpText));
    r->setAccessibleName(QString::fromStdString(op.title));
    r->setAccessibleDescription(QString::fromStdString(op.shortcutText));
    auto* layout = new QHBoxLayout(r);
    // The radio and the title 8 apart, then 20 to the shortcut's column, 18 from the trailing edge:
    // while the shortcut fits its 79 points, the title's group is the panel's width less 117.
    layout->setContentsMargins(0, 0, 18, 0);
    layout->setSpacing(0);
    auto* radio = new MacRadioButton(r);
    auto* button = new v::OperationTitleButton(r);
    button->setFlat(true);
    button->setIcon(v::symbolIcon(op.definition.icon, op.isSelected ? accent : faded));
    button->setIconSize(QSize(12, 12));
    button->setFont(editorFont(13, QFont::Medium));
    button->setStyleSheet("QPushButton { text-align: left; border: none; }");
    button->setTitle(QString::fromStdString(op.title));
    const auto select = chooseAction(op);
    QObject::connect(button, &QPushButton::clicked, r, select);
    // The shortcut with its keys' names, whole: its column widens for it, the title gives way.
    auto* shortcut = new QPushButton(QString::fromStdString(op.shortcutText), r);
    shortcut->setFlat(true);
    shortcut->setFont(editorFont(13, QFont::Medium));
    shortcut->setStyleSheet("QPushButton { text-align: right; border: none; }");
    shortcut->setFixedWidth(std::max(79, shortcut->sizeHint().width()));
    QObject::connect(shortcut, &QPushButton::clicked, r, select);
    layout->addWidget(radio);
    layout->addSpacing(8);
    layout->addWidget(button, 1);
    layout->addSpacing(20);
    layout->addWidget(shortcut);
    listLayout_->addWidget(r);
    operationButtons_.push_back(button);
    shortcutButtons_.push_back(shortcut);
    radios_.push_back(radio);
    shownOperations_.push_back(op);
    showChoice(radios_.size() - 1, op, accent, faded);
  }
  listLayout_->addStretch(1);
}

bool AppActionsPanelView::sameOperations(const std::vector<editor::AppActionsPanelModel::OperationRow>& operations) const {
  if (operations.size() != shownOperations_.size() || operations.empty()) return false;
  for (size_t i = 0; i < operations.size(); ++i) {
    const auto& a = operations[i];
    const auto& b = shownOperations_[i];
    if (a.definition != b.definition || a.application != b.application || a.title != b.title ||
        a.shortcutText != b.shortcutText || a.helpText != b.helpText)
      return false;
  }
  return true;
}

std::function<void()> AppActionsPanelView::chooseAction(const editor::AppActionsPanelModel::OperationRow& op) {
  return [this, definition = op.definition, application = op.application] {
    panel_.selectAction(definition, application);
    refresh();
    if (changed_) changed_();
  };
}

void AppActionsPanelView::showChoice(size_t index, const editor::AppActionsPanelModel::OperationRow& op,
                                     const QColor& accent, const QColor& faded) {
  namespace v = app_actions_panel_view;
  shownOperations_[index].isSelected = op.isSelected;
  radios_[index]->update(op.isSelected, true, chooseAction(op));
  operationButtons_[index]->setIcon(v::symbolIcon(op.definition.icon, op.isSelected ? accent : faded));
}

AppActionOpenScanConfirmation::AppActionOpenScanConfirmation(editor::AppActionsPanelModel& panel,
                                                             std::function<void()> changed, QWidget* parent)
    : QWidget(parent), panel_(panel) {
  namespace v = app_actions_panel_view;
  constexpr int kWidth = 280;
  constexpr int kMargin = 20;
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(14);
  auto* icon = new QLabel(this);
  icon->setFixedSize(56, 56);
  icon->setAlignment(Qt::AlignCenter);
  if (panel.openScanApplication() && panel.applicationIcon(*panel.openScanApplication())) {
    // The application's own icon fills the frame, clipped to a rounded rectangle of radius 16.
    constexpr double kRatio = 2;
    QPixmap clipped(QSize(56, 56) * kRatio);
    clipped.fill(Qt::transparent);
    {
      QPainter painter(&clipped);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      QPainterPath frame;
      frame.addRoundedRect(QRectF(clipped.rect()), 16 * kRatio, 16 * kRatio);
      painter.setClipPath(frame);
      painter.drawPixmap(clipped.rect(),
                         v::applicationIcon(panel, *panel.openScanApplication(), {}).pixmap(clipped.size()));
    }
    clipped.setDevicePixelRatio(kRatio);
    icon->setPixmap(clipped);
  } else if (auto image = tintedSymbolImage("app.fill", QSize(76, 76), palette().color(QPalette::Highlight))) {
    icon->setPixmap(QPixmap::fromImage(*image).scaled(38, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  column->addWidget(icon, 0, Qt::AlignHCenter);
  title_ = new QLabel(v::text("appAction.openAndScanTitle"), this);
  title_->setFont(editorFont(15, QFont::DemiBold));
  title_->setAlignment(Qt::AlignCenter);
  // The message at 11.5 points, wrapped and centred, in the secondary style.
  message_ = new HalfStepParagraph(QString::fromStdString(panel.openScanMessage()), 11.5, QFont::Normal,
                                   kWidth - 2 * kMargin, this);
  QPalette mp = message_->palette();
  mp.setColor(QPalette::WindowText, appearance(*this).secondaryLabel);
  message_->setPalette(mp);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(7);
  texts->addWidget(title_);
  texts->addWidget(message_);
  column->addLayout(texts);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  cancel_ = new QPushButton(v::text("common.cancel"), this);
  confirm_ = new QPushButton(v::text("appAction.openAndScan"), this);
  confirm_->setDefault(true);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(confirm_, 1);
  column->addLayout(buttons);
  QObject::connect(cancel_, &QPushButton::clicked, this, [&panel, changed] {
    panel.cancelOpenScan();
    if (changed) changed();
  });
  QObject::connect(confirm_, &QPushButton::clicked, this, [&panel, changed] {
    panel.confirmOpenScan();
    if (changed) changed();
  });
}

void AppActionOpenScanConfirmation::relocalize() {
  namespace v = app_actions_panel_view;
  title_->setText(v::text("appAction.openAndScanTitle"));
  message_->setText(QString::fromStdString(panel_.openScanMessage()));
  cancel_->setText(v::text("common.cancel"));
  confirm_->setText(v::text("appAction.openAndScan"));
}

}  // namespace corvane::ui
