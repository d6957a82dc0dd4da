#include "ui/dashboard/SettingsDashboardView.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>
#include <QThread>
#include <QVBoxLayout>

#include "app/shell/AppModel.h"
#include "app/shell/StatusItemPresentation.h"
#include "app/shell/UpdateController.h"
#include "core/foundation/Localization.h"
#include "platform/UserDefaults.h"
#include "ui/common/Appearance.h"
#include "ui/common/FileDialogs.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/ControlStyle.h"
#include "ui/dashboard/DashboardStyle.h"
#include "ui/titles/SymbolImages.h"
#include "core/vocabulary/StoredSettingKeys.h"

namespace corvane::ui {
namespace dashboard_view {

constexpr int kSideInset = 18;
constexpr int kVerticalInset = 10;
constexpr int kFooterWidth = 333;

using Switch = SettingsDashboardModel::Switch;
using Footer = SettingsDashboardModel::FooterButton;

// A one-point line between sections; the view draws it in its own paint.
QWidget* makeDivider(QWidget* parent) {
  auto* divider = new QWidget(parent);
  divider->setObjectName("dashboardDivider");
  divider->setFixedHeight(1);
  return divider;
}

QPushButton* makeTrailingButton(QWidget* parent, const QString& title) {
  auto* button = new QPushButton(title, parent);
  button->setFont(controlFont(13, QFont::Medium));
  button->setAccessibleName(title);
  button->setFixedHeight(24);
  return button;
}

std::vector<settings::NativeRightAccessoryOption<std::string>> pickerOptions(
    const std::vector<GeneralSettingsChoice>& choices) {
  std::vector<settings::NativeRightAccessoryOption<std::string>> options;
  for (const auto& choice : choices) {
    options.push_back(settings::NativeRightAccessoryOption<std::string>::item(choice.value, choice.title));
  }
  return options;
}

}  // namespace dashboard_view

using namespace dashboard_view;

SettingsDashboardView::SettingsDashboardView(AppModel& model, platform::UserDefaults& defaults,
                                             SettingsDashboardModel::Services services, QWidget* parent)
    : QWidget(parent), model_(model, defaults, std::move(services)), defaults_(defaults) {
  setFixedSize(SettingsDashboardModel::kWidth, SettingsDashboardModel::kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSideInset, kVerticalInset, kSideInset, kVerticalInset);
  column->setSpacing(0);

  addSwitchRows(column);
  column->addWidget(makeDivider(this));

  appearance_ = std::make_unique<RightAccessoryPicker<std::string>>(this);
  column->addWidget(makeRow(this, localizedQt("settings.appearanceMode"), appearance_->widget()));
  language_ = std::make_unique<RightAccessoryPicker<std::string>>(this);
  column->addWidget(makeRow(this, localizedQt("settings.language"), language_->widget()));

  column->addWidget(makeRow(this, localizedQt("settings.configuration"), buildConfigurationGroup()));
  column->addWidget(makeDivider(this));
  addFooter(column);
  observeSettings(model);
  refresh();
}

// The general header, with the way to every other program-wide setting at its end, and one
// switch a row.
void SettingsDashboardView::addSwitchRows(QVBoxLayout* column) {
  auto* headerRow = new QWidget(this);
  headerRow->setMinimumHeight(32);
  auto* headerLayout = new QHBoxLayout(headerRow);
  headerLayout->setContentsMargins(0, 0, 0, 0);
  headerLayout->setSpacing(8);
  auto* header = new QLabel(localizedQt("settings.dashboard.general"), headerRow);
  header->setFont(controlFont(13, QFont::Bold));
  headerLayout->addWidget(header);
  headerLayout->addStretch(1);
  generalSettings_ = makeTrailingButton(headerRow, localizedQt("settings.dashboard.allSettings"));
  generalSettings_->setObjectName("dashboard.allSettings");
  generalSettings_->setToolTip(localizedQt("settings.dashboard.allSettings.help"));
  generalSettings_->setVisible(false);
  connect(generalSettings_, &QPushButton::clicked, this, [this] {
    if (openGeneralSettings_) openGeneralSettings_();
  });
  headerLayout->addWidget(generalSettings_, 0, Qt::AlignVCenter);
  column->addWidget(headerRow);
  const auto rows = model_.switchRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* toggle = new SwitchControl(this);
    toggle->setCheckable(true);
    const Switch kind = rows[i].kind;
    connect(toggle, &QAbstractButton::clicked, this, [this, kind](bool on) {
      model_.setSwitch(kind, on);
      refresh();
      showPendingAlerts();
    });
    switches_[i] = toggle;
    column->addWidget(makeRow(this, localizedQt(rows[i].labelKey), toggle));
  }
}

// Import, export and the More menu (the vendor import and the reset).
QWidget* SettingsDashboardView::buildConfigurationGroup() {
  auto* group = new QWidget(this);
  group->setFixedWidth(192);
  auto* groupRow = new QHBoxLayout(group);
  groupRow->setContentsMargins(0, 0, 0, 0);
  groupRow->setSpacing(8);
  import_ = makeTrailingButton(group, localizedQt("settings.import.short"));
  export_ = makeTrailingButton(group, localizedQt("settings.export.short"));
  import_->setFixedWidth(74);
  export_->setFixedWidth(74);
  more_ = new QToolButton(group);
  more_->setFixedSize(20, 20);
  more_->setAutoRaise(true);
  more_->setToolTip(localizedQt("settings.dashboard.more"));
  more_->setAccessibleName(localizedQt("settings.dashboard.more"));
  if (auto icon = symbolImage("ellipsis")) more_->setIcon(*icon);
  moreMenu_ = new QMenu(more_);
  connect(moreMenu_->addAction(localizedQt("logi.import.entry")), &QAction::triggered, this,
          [this] { chooseVendorImport(); });
  moreMenu_->addSeparator();
  connect(moreMenu_->addAction(localizedQt("settings.configuration.clear")), &QAction::triggered, this,
          [this] { chooseReset(); });
  connect(more_, &QToolButton::clicked, this, [this] { moreMenu_->popup(more_->mapToGlobal(QPoint(0, more_->height()))); });
  groupRow->addWidget(import_);
  groupRow->addWidget(export_);
  groupRow->addWidget(more_);
  groupRow->addStretch(1);
  connect(import_, &QPushButton::clicked, this, [this] { chooseImportFile(); });
  connect(export_, &QPushButton::clicked, this, [this] { chooseExportLocation(); });
  return group;
}

// The footer's buttons, two a row, and the version line under them.
void SettingsDashboardView::addFooter(QVBoxLayout* column) {
  auto* footer = new QWidget(this);
  footer->setFixedSize(kFooterWidth, 54);
  auto* grid = new QGridLayout(footer);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  const auto buttons = model_.footerButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = makeTrailingButton(footer, qtText(buttons[i].title));
    button->setMinimumWidth(10);
    const Footer kind = buttons[i].kind;
    connect(button, &QPushButton::clicked, this, [this, kind] {
      if (kind == Footer::feedback) {
        chooseFeedback();
        return;
      }
      model_.press(kind);
      refresh();
    });
    footer_[i] = button;
    grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  column->addSpacing(6);
  column->addWidget(footer, 0, Qt::AlignHCenter);
  version_ = new QPushButton(this);
  version_->setFlat(true);
  version_->setFixedSize(kFooterWidth, 20);
  version_->setFont(controlFont(11, QFont::Normal));
  version_->setStyleSheet("QPushButton { text-align: left; border: none; padding: 0; }");
  connect(version_, &QPushButton::clicked, this, [this] { model_.general().copyFeedbackInformation(); });
  column->addWidget(version_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

// Any writer's change of the page's settings shows.
void SettingsDashboardView::observeSettings(AppModel& model) {
  for (const char* key : {StoredSettingKeys::kAppearanceMode, StoredSettingKeys::kLanguage,
                          StatusItemPresentation::kShowMenuBarKey, StatusItemPresentation::kHideDockIconKey}) {
    subscriptions_.push_back(defaults_.observe(key, [this](const auto&) { scheduleRefresh(); }));
  }
  subscriptions_.push_back(model.launchAtLogin.subscribe([this](const auto&) { scheduleRefresh(); }));
  if (UpdateController* updates = model_.general().services().updates) {
    subscriptions_.push_back(updates->automaticChecks.subscribe([this](const auto&) { scheduleRefresh(); }));
    subscriptions_.push_back(updates->canCheckForUpdates.subscribe([this](const auto&) { scheduleRefresh(); }));
    subscriptions_.push_back(updates->checkState.subscribe([this](const auto&) { scheduleRefresh(); }));
  }
}

SettingsDashboardView::~SettingsDashboardView() { subscriptions_.clear(); }

QWidget* SettingsDashboardView::makeRow(QWidget* parent, const QString& label, QWidget* control) {
  auto* row = new QWidget(parent);
  row->setFixedHeight(SettingsDashboardModel::kRowHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  auto* text = new QLabel(label, row);
  text->setFont(controlFont(13, QFont::Medium));
  layout->addWidget(text);
  layout->addStretch(1);
  control->setParent(row);
  layout->addWidget(control, 0, Qt::AlignVCenter);
  return row;
}

void SettingsDashboardView::scheduleRefresh() {
  // Published state may change on another thread: the flag is only touched on the view's own.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this] { scheduleRefresh(); }, Qt::QueuedConnection);
    return;
  }
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        refreshQueued_ = false;
        refresh();
      },
      Qt::QueuedConnection);
}

void SettingsDashboardView::refresh() {
  const auto rows = model_.switchRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const QSignalBlocker block(switches_[i]);
    switches_[i]->setChecked(rows[i].isOn);
    switches_[i]->setEnabled(rows[i].isEnabled);
    switches_[i]->setToolTip(qtText(rows[i].tooltip));
    switches_[i]->setAccessibleName(localizedQt(rows[i].labelKey));
  }
  // A pick is written at once; the page redraws from the stored value.
  auto pickerInputs = [this](std::function<std::string()> get, std::function<void(const std::string&)> set,
                             const std::vector<GeneralSettingsChoice>& choices, const char* labelKey) {
    settings::NativeRightAccessoryPicker<std::string>::Inputs inputs;
    inputs.selection = {std::move(get), [this, set = std::move(set)](const std::string& value) {
                          set(value);
                          scheduleRefresh();
                        }};
    inputs.options = pickerOptions(choices);
    inputs.accessibilityLabel = localizedString(labelKey);
    return inputs;
  };
  GeneralSettingsModel& general = model_.general();
  appearance_->update(pickerInputs([&general] { return general.appearanceMode(); },
                                   [&general](const std::string& mode) { general.setAppearanceMode(mode); },
                                   GeneralSettingsModel::appearanceChoices(), "settings.appearanceMode"));
  language_->update(pickerInputs([&general] { return general.languageMode(); },
                                 [&general](const std::string& code) { general.setLanguageMode(code); },
                                 GeneralSettingsModel::languageChoices(), "settings.language"));
  const auto buttons = model_.footerButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    footer_[i]->setText(qtText(buttons[i].title));
    footer_[i]->setAccessibleName(qtText(buttons[i].title));
    footer_[i]->setEnabled(buttons[i].isEnabled);
    footer_[i]->setToolTip(qtText(buttons[i].tooltip));
  }
  version_->setText(qtText(model_.versionLine()));
  // The line may shrink to three quarters of its size to fit its width.
  for (double points = 11; points >= 11 * 0.75; points -= 1) {
    version_->setFont(controlFont(points, QFont::Normal));
    if (QFontMetrics(version_->font()).horizontalAdvance(version_->text()) <= version_->width()) break;
  }
  QPalette secondary = version_->palette();
  secondary.setColor(QPalette::ButtonText, ui::appearance(*this).secondaryLabel);
  version_->setPalette(secondary);
}

void SettingsDashboardView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) scheduleRefresh();
}

void SettingsDashboardView::setGeneralSettingsOpener(std::function<void()> open) {
  openGeneralSettings_ = std::move(open);
  generalSettings_->setVisible(static_cast<bool>(openGeneralSettings_));
}

QAbstractButton* SettingsDashboardView::switchControl(Switch kind) const { return switches_[static_cast<size_t>(kind)]; }
RightAccessoryPopup* SettingsDashboardView::appearancePicker() const { return appearance_->widget(); }
RightAccessoryPopup* SettingsDashboardView::languagePicker() const { return language_->widget(); }
QPushButton* SettingsDashboardView::footerButton(Footer kind) const { return footer_[static_cast<size_t>(kind)]; }

void SettingsDashboardView::showAlert(QMessageBox* alert) {
  if (alert_) alert_->deleteLater();
  alert_ = alert;
  connect(alert, &QDialog::finished, this, [this, alert] {
    if (alert_ == alert) alert_ = nullptr;
    alert->deleteLater();
  });
  alert->open();
}

void SettingsDashboardView::showPendingAlerts() {
  if (model_.general().showingEntryPointRequiredAlert()) {
    auto* alert = new QMessageBox(QMessageBox::Warning, localizedQt("settings.entryPointRequired.title"),
                                  localizedQt("settings.entryPointRequired.message"), QMessageBox::NoButton, this);
    alert->addButton(localizedQt("common.ok"), QMessageBox::RejectRole);
    connect(alert, &QDialog::finished, this, [this] { model_.general().dismissEntryPointRequiredAlert(); });
    showAlert(alert);
    return;
  }
  if (const auto& message = model_.transferMessage()) {
    auto* alert = new QMessageBox(QMessageBox::Information, localizedQt(model_.transferMessageTitleKey()),
                                  qtText(*message), QMessageBox::NoButton, this);
    alert->setTextFormat(Qt::PlainText);
    alert->addButton(localizedQt("common.ok"), QMessageBox::RejectRole);
    connect(alert, &QDialog::finished, this, [this] { model_.dismissTransferMessage(); });
    showAlert(alert);
  }
}

void SettingsDashboardView::chooseExportLocation() {
  auto* dialog = makeFileDialog(this, localizedQt("settings.export"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilter(qtText(ConfigurationTransfer::exportFileFilter()));
  dialog->setDefaultSuffix(ConfigurationTransfer::kExtension);
  const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(model_.now().unixSeconds()));
  dialog->selectFile(qtText(model_.suggestedExportName(QTimeZone::systemTimeZone().offsetFromUtc(local))));
  fileDialog_ = dialog;
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
    model_.transfer().exportTo(file.toStdString());
    showPendingAlerts();
  });
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (fileDialog_ == dialog) fileDialog_ = nullptr;
    dialog->deleteLater();
  });
  dialog->open();
}

void SettingsDashboardView::chooseImportFile() {
  auto* dialog = makeFileDialog(this, localizedQt("settings.import"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  QStringList filters;
  for (const auto& filter : ConfigurationTransfer::importFileFilters()) filters << qtText(filter);
  dialog->setNameFilters(filters);
  fileDialog_ = dialog;
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) { importFileChosen(file); });
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (fileDialog_ == dialog) fileDialog_ = nullptr;
    dialog->deleteLater();
  });
  dialog->open();
}

void SettingsDashboardView::importFileChosen(const QString& file) {
  model_.transfer().chooseImportFile(file.toStdString());
  auto* choice = new QMessageBox(QMessageBox::Question, localizedQt("settings.importMode"),
                                 localizedQt("settings.importModeHint"), QMessageBox::NoButton, this);
  auto* merge = choice->addButton(localizedQt("settings.importMerge"), QMessageBox::AcceptRole);
  auto* replace = choice->addButton(localizedQt("settings.importReplace"), QMessageBox::DestructiveRole);
  choice->addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
  connect(choice, &QMessageBox::buttonClicked, this, [this, merge, replace](QAbstractButton* button) {
    if (button == merge || button == replace) {
      model_.transfer().importPending(button == replace);
    } else {
      model_.transfer().cancelImport();
    }
    // The next alert opens once this dialog has closed.
    QMetaObject::invokeMethod(this, [this] { showPendingAlerts(); }, Qt::QueuedConnection);
  });
  showAlert(choice);
}

void SettingsDashboardView::chooseReset() {
  model_.chooseReset();
  auto* confirm = new QMessageBox(QMessageBox::Warning, localizedQt("settings.configuration.clear.confirmTitle"),
                                  localizedQt("settings.configuration.clear.confirmMessage"), QMessageBox::NoButton,
                                  this);
  auto* reset = confirm->addButton(localizedQt("settings.configuration.clear"), QMessageBox::DestructiveRole);
  confirm->addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
  connect(confirm, &QMessageBox::buttonClicked, this, [this, reset](QAbstractButton* button) {
    model_.answerReset(button == reset);
    QMetaObject::invokeMethod(this, [this] { showPendingAlerts(); }, Qt::QueuedConnection);
  });
  showAlert(confirm);
}

void SettingsDashboardView::chooseVendorImport() {
  model_.chooseVendorImport();
  if (!vendorImport_) {
    model_.vendorImportEnded(std::nullopt);
    return;
  }
  vendorImport_(this, [this](std::optional<int64_t> count) {
    model_.vendorImportEnded(count);
    showPendingAlerts();
  });
}

void SettingsDashboardView::chooseFeedback() {
  model_.press(Footer::feedback);
  auto* disclosure = new QMessageBox(QMessageBox::Information, localizedQt("support.disclosure.title"),
                                     localizedQt("support.disclosure.message"), QMessageBox::NoButton, this);
  std::vector<std::pair<QAbstractButton*, SupportFeedbackCategory>> categories;
  for (SupportFeedbackCategory category : SettingsDashboardModel::feedbackCategories()) {
    categories.emplace_back(disclosure->addButton(localizedQt(localizationKey(category)),
                                                  QMessageBox::AcceptRole),
                            category);
  }
  disclosure->addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
  connect(disclosure, &QMessageBox::buttonClicked, this, [this, categories](QAbstractButton* button) {
    std::optional<SupportFeedbackCategory> chosen;
    for (const auto& [candidate, category] : categories) {
      if (candidate == button) chosen = category;
    }
    model_.answerSupportDisclosure(chosen);
    QMetaObject::invokeMethod(this, [this] { showPendingAlerts(); }, Qt::QueuedConnection);
  });
  showAlert(disclosure);
}

void SettingsDashboardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Appearance look = appearance(*this);
  painter.fillRect(rect(), look.windowBackground);
  drawDashboardCard(painter, QRectF(rect()), look, 12, 0.035, 0.1, 0.5);
  for (QWidget* divider : findChildren<QWidget*>("dashboardDivider")) {
    painter.fillRect(QRectF(divider->geometry()), look.separator);
  }
}

}  // namespace corvane::ui
