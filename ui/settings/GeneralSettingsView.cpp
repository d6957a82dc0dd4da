#include "ui/settings/GeneralSettingsView.h"

#include "app/settings/MainSettingsModel.h"
#include "app/shell/AppModel.h"
#include "app/shell/UpdateController.h"
#include "app/shell/StatusItemPresentation.h"
#include "core/foundation/Localization.h"
#include "platform/UserDefaults.h"
#include "ui/common/FileDialogs.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/common/ResourceBundle.h"
#include "ui/settings/PermissionInstructionsDialog.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/WindowControls.h"
#include "ui/titles/SymbolImages.h"
#include "core/vocabulary/StoredSettingKeys.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane::ui {

namespace general_settings_view {
QLabel* sectionHeader(const std::string& key, QWidget* parent) {
  auto* header = new QLabel(localizedQt(key), parent);
  header->setFont(controlFont(13, QFont::Bold));
  header->setProperty("section", QString::fromStdString(key));
  return header;
}
// "Granted" after the filled check mark, both in the system green: the symbol as high as the
// text's letters, centred on its line, a space's width before the text.
QWidget* grantedLabel(QWidget* parent) {
  const QColor green = deviceStatusColour(DeviceStatusColour::green);
  auto* label = new QWidget(parent);
  label->setObjectName("permission.granted");
  auto* line = new QHBoxLayout(label);
  line->setContentsMargins(0, 0, 0, 0);
  auto* text = new QLabel(localizedQt("permission.granted"), label);
  text->setObjectName("permission.granted.text");
  // Both text roles: on the form's text background a label draws with Text, not WindowText.
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, green);
  palette.setColor(QPalette::Text, green);
  text->setPalette(palette);
  const QFontMetrics metrics(text->font());
  line->setSpacing(metrics.horizontalAdvance(QLatin1Char(' ')));
  auto* symbol = new QLabel(label);
  symbol->setObjectName("checkmark.circle.fill");
  const int side = std::max(1, static_cast<int>(std::lround(metrics.height() * 0.85)));
  if (auto image = tintedSymbolImage("checkmark.circle.fill", QSize(side * 2, side * 2), green)) {
    image->setDevicePixelRatio(2);
    symbol->setPixmap(QPixmap::fromImage(*image));
  }
  line->addWidget(symbol, 0, Qt::AlignVCenter);
  line->addWidget(text, 0, Qt::AlignVCenter);
  return label;
}
}  // namespace general_settings_view

GeneralSettingsView::GeneralSettingsView(AppModel& model, platform::UserDefaults& defaults,
                                         GeneralSettingsModel::Services services, QWidget* parent)
    : QWidget(parent), model_(model, defaults, std::move(services)) {
  setObjectName("preferences.page");
  setFixedSize(GeneralSettingsModel::kWidth, GeneralSettingsModel::kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(14);
  column->addWidget(buildTitleRow());
  column->addWidget(buildForm(), 1);
  column->addLayout(buildFooter());
  connectSettingControls();
  connectTransferButtons();
  observeSettings(model, defaults);
  refresh();
}

// The title row: the page's own window buttons at its leading end, the title centred.
QWidget* GeneralSettingsView::buildTitleRow() {
  auto* titleRow = new QWidget(this);
  titleRow->setFixedHeight(24);
  auto* title = new QLabel(localizedQt("settings.title"), titleRow);
  title->setFont(controlFont(16, QFont::Bold));
  title->setAlignment(Qt::AlignCenter);
  auto* titleLayout = new QGridLayout(titleRow);
  titleLayout->setContentsMargins(0, 0, 0, 0);
  windowControls_ = new WindowControlsRow(titleRow);
  titleLayout->addWidget(title, 0, 0);
  titleLayout->addWidget(windowControls_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  windowControls_->onClose = [this] {
    // The window goes, then the main settings window comes up on the next turn.
    window()->hide();
    QMetaObject::invokeMethod(
        qApp, [open = openSettingsWindow] {
          if (open) open();
        },
        Qt::QueuedConnection);
  };
  return titleRow;
}

// The form scrolls when its rows are taller than the page.
// It sits inset in the rounded form the page draws, on the same text background.
QWidget* GeneralSettingsView::buildForm() {
  auto* frame = new QWidget(this);
  frame->setObjectName("preferences.form");
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(6, 8, 6, 8);
  auto* scroll = new QScrollArea(frame);
  scroll->setObjectName("preferences.scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setBackgroundRole(QPalette::Base);
  scroll->viewport()->setAutoFillBackground(true);
  frameLayout->addWidget(scroll);
  auto* form = new QWidget(scroll);
  form->setObjectName("preferences.formContent");
  form->setBackgroundRole(QPalette::Base);
  scroll->setWidget(form);
  auto* rows = new QVBoxLayout(form);
  rows->setContentsMargins(10, 4, 10, 4);
  rows->setSpacing(8);
  const auto& sections = generalSettingsSections();
  const FormSections builders{&GeneralSettingsView::addAppearanceSection, &GeneralSettingsView::addGeneralSection,
                              &GeneralSettingsView::addUpdatesSection, &GeneralSettingsView::addDiagnosticsSection,
                              &GeneralSettingsView::addConfigurationSection,
                              &GeneralSettingsView::addPermissionsSection, &GeneralSettingsView::addAboutSection};
  for (size_t i = 0; i < builders.size(); ++i) {
    if (i > 0) rows->addSpacing(8);
    rows->addWidget(general_settings_view::sectionHeader(sections[i].titleKey, form));
    (this->*builders[i])(form, rows);
  }
  rows->addStretch(1);
  publishRowDividers(form, rows);
  return frame;
}

QAbstractButton* GeneralSettingsView::addSwitchRow(const char* key, QWidget* form, QVBoxLayout* rows) {
  auto* row = new QHBoxLayout();
  auto* label = new QLabel(localizedQt(key), form);
  row->addWidget(label, 1);
  QAbstractButton* toggle = makeSettingsSwitch(form);
  toggle->setAccessibleName(label->text());
  row->addWidget(toggle);
  rows->addLayout(row);
  return toggle;
}

void GeneralSettingsView::addAppearanceSection(QWidget* form, QVBoxLayout* rows) {
  auto* appearanceRow = new QHBoxLayout();
  appearanceRow->addWidget(new QLabel(localizedQt("settings.appearanceMode"), form));
  appearanceRow->addStretch(1);
  auto* segments = new QHBoxLayout();
  appearance_ = makeSettingsSegmentedControl(form, GeneralSettingsModel::appearanceChoices(), segments);
  appearanceRow->addLayout(segments);
  rows->addLayout(appearanceRow);
}

void GeneralSettingsView::addGeneralSection(QWidget* form, QVBoxLayout* rows) {
  menuBar_ = addSwitchRow("settings.showMenuBar", form, rows);
  dockIcon_ = addSwitchRow("settings.showDockIcon", form, rows);
  launchAtLogin_ = addSwitchRow("settings.launchAtLogin", form, rows);
  auto* languageRow = new QHBoxLayout();
  languageRow->addWidget(new QLabel(localizedQt("settings.language"), form), 1);
  language_ = std::make_unique<RightAccessoryPicker<std::string>>(form);
  languageRow->addWidget(language_->widget());
  rows->addLayout(languageRow);
}

void GeneralSettingsView::addUpdatesSection(QWidget* form, QVBoxLayout* rows) {
  automaticChecks_ = addSwitchRow("settings.updates.automatic", form, rows);
  auto* channelRow = new QHBoxLayout();
  channelRow->addWidget(new QLabel(localizedQt("settings.updates.channel"), form));
  channelRow->addStretch(1);
  auto* channelSegments = new QHBoxLayout();
  channel_ = makeSettingsSegmentedControl(form, GeneralSettingsModel::channelChoices(), channelSegments);
  channelRow->addLayout(channelSegments);
  rows->addLayout(channelRow);
  auto* versionRow = new QHBoxLayout();
  versionRow->addWidget(new QLabel(localizedQt("settings.updates.currentVersion"), form), 1);
  version_ = new QPushButton(qtText(model_.versionButtonTitle()), form);
  version_->setToolTip(localizedQt("settings.version.copy"));
  version_->setAccessibleName(localizedQt("settings.version.copy"));
  version_->setContextMenuPolicy(Qt::ActionsContextMenu);
  {
    auto* copy = new QAction(localizedQt("settings.version.copy"), version_);
    connect(copy, &QAction::triggered, this, [this] { model_.copyFeedbackInformation(); });
    version_->addAction(copy);
  }
  version_->setObjectName("preferences.version");
  version_->setFlat(true);
  version_->setForegroundRole(kSecondaryTextRole);
  versionRow->addWidget(version_);
  rows->addLayout(versionRow);
  auto* resultRow = new QHBoxLayout();
  resultRow->addWidget(new QLabel(localizedQt("settings.updates.lastResult"), form), 1);
  // The result and, once a check has a date, its age: one trailing column, 2 points apart.
  auto* resultLines = new QVBoxLayout();
  resultLines->setSpacing(2);
  lastResult_ = new QLabel(form);
  lastResult_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  resultLines->addWidget(lastResult_, 0, Qt::AlignRight);
  lastCheckAge_ = new QLabel(form);
  lastCheckAge_->setObjectName("preferences.lastCheckAge");
  lastCheckAge_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lastCheckAge_->setFont(captionFont());
  lastCheckAge_->setForegroundRole(kSecondaryTextRole);
  resultLines->addWidget(lastCheckAge_, 0, Qt::AlignRight);
  resultRow->addLayout(resultLines);
  rows->addLayout(resultRow);
  // The age stays current while the page is open.
  auto* ageTimer = new QTimer(this);
  ageTimer->setInterval(30000);
  connect(ageTimer, &QTimer::timeout, this, [this] { refresh(); });
  ageTimer->start();
}

void GeneralSettingsView::addDiagnosticsSection(QWidget* form, QVBoxLayout* rows) {
  crashReporting_ = addSwitchRow("settings.crashReporting", form, rows);
  crashCaption_ = new QLabel(form);
  crashCaption_->setFont(captionFont());
  crashCaption_->setForegroundRole(kSecondaryTextRole);
  crashCaption_->setWordWrap(true);
  rows->addWidget(crashCaption_);
}

void GeneralSettingsView::addConfigurationSection(QWidget* form, QVBoxLayout* rows) {
  auto* transferRow = new QHBoxLayout();
  export_ = new QPushButton(localizedQt("settings.export"), form);
  import_ = new QPushButton(localizedQt("settings.import"), form);
  transferRow->addWidget(export_);
  transferRow->addWidget(import_);
  transferRow->addStretch(1);
  rows->addLayout(transferRow);
  vendorImport_ = new QPushButton(localizedQt("logi.import.entry"), form);
  auto* vendorRow = new QHBoxLayout();
  vendorRow->addWidget(vendorImport_);
  vendorRow->addStretch(1);
  rows->addLayout(vendorRow);
  // The page's one status line (export, import, the vendor import and the feedback mail), last in
  // this section while it has a text.
  transferMessage_ = new QLabel(form);
  transferMessage_->setFont(captionFont());
  transferMessage_->setForegroundRole(kSecondaryTextRole);
  transferMessage_->setWordWrap(true);
  rows->addWidget(transferMessage_);
}

void GeneralSettingsView::addPermissionsSection(QWidget* form, QVBoxLayout* rows) {
  const auto permissionRows = model_.permissionRows();
  for (size_t i = 0; i < permissionRows.size(); ++i) {
    auto* row = new QWidget(form);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(localizedQt(permissionRows[i].titleKey), row), 1);
    permissionGranted_[i] = general_settings_view::grantedLabel(row);
    permissionOpen_[i] = new QPushButton(localizedQt(permissionRows[i].buttonKey), row);
    rowLayout->addWidget(permissionGranted_[i]);
    rowLayout->addWidget(permissionOpen_[i]);
    const PermissionKind kind = permissionRows[i].kind;
    const bool instructs = !permissionRows[i].grantHintKey.empty();
    connect(permissionOpen_[i], &QPushButton::clicked, this, [this, kind, instructs] {
      if (!instructs) {
        model_.openPrivacySettings(kind);
        return;
      }
      // No pane grants it here: the same instructions as the onboarding's "Allow".
      if (!instructions_) {
        instructions_ = PermissionInstructionsDialog::present(
            model_.grantInstructions(inputDeviceRuleFile().string()), model_.services().pasteboard, this);
      }
    });
    permissionRows_[i] = row;
    rows->addWidget(row);
    if (!permissionRows[i].grantHintKey.empty()) {
      permissionHint_[i] = new QLabel(localizedQt(permissionRows[i].grantHintKey), form);
      permissionHint_[i]->setFont(controlFont(11));
      permissionHint_[i]->setForegroundRole(kSecondaryTextRole);
      permissionHint_[i]->setWordWrap(true);
      rows->addWidget(permissionHint_[i]);
    }
  }
}

void GeneralSettingsView::addAboutSection(QWidget* form, QVBoxLayout* rows) {
  auto* aboutRow = new QHBoxLayout();
  aboutRow->addWidget(new QLabel(localizedQt("Corvane"), form), 1);
  aboutRow->addWidget(new QLabel(qtText(model_.aboutVersion()), form));
  rows->addLayout(aboutRow);
  auto* localOnly = new QLabel(localizedQt("settings.localOnly"), form);
  localOnly->setForegroundRole(kSecondaryTextRole);
  localOnly->setWordWrap(true);
  rows->addWidget(localOnly);
}

// The form hides row separators: its rows are published by section and an overlay draws them
// (captions and notes are part of the row above and get none).
void GeneralSettingsView::publishRowDividers(QWidget* form, QVBoxLayout* rows) {
  auto* dividers = new ContentListDividerOverlay(form);
  std::string section;
  for (int i = 0; i < rows->count(); ++i) {
    QLayoutItem* item = rows->itemAt(i);
    if (QWidget* widget = item->widget()) {
      if (const QVariant key = widget->property("section"); key.isValid()) {
        section = key.toString().toStdString();
      } else if (!qobject_cast<QLabel*>(widget)) {
        dividers->publishRow(section, widget);
      }
    } else if (QLayout* layout = item->layout()) {
      dividers->publishRow(section, layout);
    }
  }
  dividers_ = dividers;
}

// The footer: two equal columns, the web site and the feedback mail, then check for updates and
// quit.
QGridLayout* GeneralSettingsView::buildFooter() {
  auto* footer = new QGridLayout();
  footer->setHorizontalSpacing(8);
  footer->setVerticalSpacing(8);
  auto footerButton = [this](const char* symbol, const QString& title, const char* name) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(name);
    if (auto icon = symbolImage(symbol)) button->setIcon(*icon);
    return button;
  };
  website_ = footerButton("globe", localizedQt("settings.officialWebsite"), "preferences.website");
  feedback_ = footerButton("envelope", localizedQt("settings.emailFeedback"), "preferences.feedback");
  check_ = footerButton("arrow.triangle.2.circlepath", QString(), "preferences.checkForUpdates");
  quit_ = footerButton("power", localizedQt("settings.quit"), "preferences.quit");
  footer->addWidget(website_, 0, 0);
  footer->addWidget(feedback_, 0, 1);
  footer->addWidget(check_, 1, 0);
  footer->addWidget(quit_, 1, 1);
  footer->setColumnStretch(0, 1);
  footer->setColumnStretch(1, 1);
  connect(website_, &QPushButton::clicked, this, [this] { model_.openWebsite(); });
  connect(feedback_, &QPushButton::clicked, this, [this] { showFeedbackDisclosure(); });
  connect(check_, &QPushButton::clicked, this, [this] {
    model_.checkForUpdates();
    refresh();
  });
  connect(quit_, &QPushButton::clicked, this, [this] { model_.quit(); });
  return footer;
}

void GeneralSettingsView::connectSettingControls() {
  connect(appearance_, &QButtonGroup::idClicked, this, [this](int id) {
    model_.setAppearanceMode(GeneralSettingsModel::appearanceChoices()[static_cast<size_t>(id)].value);
    refresh();
  });
  connect(menuBar_, &QAbstractButton::clicked, this, [this](bool on) {
    model_.setShowsMenuBar(on);
    showEntryPointAlertIfNeeded();
    refresh();
  });
  connect(dockIcon_, &QAbstractButton::clicked, this, [this](bool on) {
    model_.setShowsDockIcon(on);
    showEntryPointAlertIfNeeded();
    refresh();
  });
  connect(launchAtLogin_, &QAbstractButton::clicked, this, [this](bool on) {
    model_.setLaunchAtLogin(on);
    refresh();
  });
  connect(automaticChecks_, &QAbstractButton::clicked, this, [this](bool on) {
    model_.setAutomaticChecks(on);
    refresh();
  });
  connect(channel_, &QButtonGroup::idClicked, this, [this](int id) {
    model_.setChannel(id == 1 ? UpdateChannel::beta : UpdateChannel::stable);
    refresh();
  });
  connect(version_, &QPushButton::clicked, this, [this] { model_.copyFeedbackInformation(); });
  model_.onCopyNoticeChange = [this] { QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection); };
  connect(crashReporting_, &QAbstractButton::clicked, this, [this](bool on) {
    model_.setCrashReportingEnabled(on);
    refresh();
  });
}

void GeneralSettingsView::connectTransferButtons() {
  connect(export_, &QPushButton::clicked, this, [this] {
    auto* dialog = makeFileDialog(window(), localizedQt("settings.export"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(qtText(ConfigurationTransfer::exportFileFilter()));
    const QDateTime now = QDateTime::currentDateTime();
    dialog->selectFile(qtText(ConfigurationTransfer::exportFileName(
        Date::fromUnix(static_cast<double>(now.toSecsSinceEpoch())), now.offsetFromUtc())));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
      model_.transfer().exportTo(file.toStdString());
      refresh();
    });
    dialog->open();
  });
  connect(vendorImport_, &QPushButton::clicked, this, [this] {
    if (!presentVendorImport) return;
    std::weak_ptr<bool> alive = alive_;
    presentVendorImport(window(), [this, alive](std::optional<int64_t> count) {
      if (alive.expired()) return;
      if (count) model_.transfer().vendorImportFinished(*count);
      refresh();
    });
  });
  connect(import_, &QPushButton::clicked, this, [this] {
    auto* dialog = makeFileDialog(window(), localizedQt("settings.import"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const auto& filter : ConfigurationTransfer::importFileFilters()) filters << qtText(filter);
    dialog->setNameFilters(filters);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
      model_.transfer().chooseImportFile(file.toStdString());
      auto* choice = new QMessageBox(QMessageBox::Question, localizedQt("settings.importMode"),
                                     localizedQt("settings.importModeHint"), QMessageBox::NoButton, window());
      choice->setAttribute(Qt::WA_DeleteOnClose);
      auto* merge = choice->addButton(localizedQt("settings.importMerge"), QMessageBox::AcceptRole);
      auto* replace = choice->addButton(localizedQt("settings.importReplace"), QMessageBox::DestructiveRole);
      choice->addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
      connect(choice, &QMessageBox::buttonClicked, this, [this, merge, replace](QAbstractButton* button) {
        if (button == merge || button == replace) {
          model_.transfer().importPending(button == replace);
        } else {
          model_.transfer().cancelImport();
        }
        refresh();
      });
      choice->open();
    });
    dialog->open();
  });
}

// Any writer's change of the stored settings or the login item shows here.
void GeneralSettingsView::observeSettings(AppModel& model, platform::UserDefaults& defaults) {
  std::weak_ptr<bool> alive = alive_;
  QPointer<GeneralSettingsView> self(this);
  auto schedule = [alive, self](const auto&) {
    if (alive.expired() || !self) return;
    QMetaObject::invokeMethod(
        self.data(), [self] {
          if (self) self->refresh();
        },
        Qt::QueuedConnection);
  };
  for (const char* key : {StatusItemPresentation::kShowMenuBarKey, StatusItemPresentation::kHideDockIconKey,
                          StoredSettingKeys::kAppearanceMode, StoredSettingKeys::kLanguage,
                          CrashReportingPreference::storageKey.data()}) {
    subscriptions_.push_back(defaults.observe(key, schedule));
  }
  subscriptions_.push_back(model.launchAtLogin.subscribe(schedule));
  subscriptions_.push_back(model.permissions().accessibilityStatus.subscribe(schedule));
  subscriptions_.push_back(model.permissions().inputMonitoringStatus.subscribe(schedule));
  if (UpdateController* updates = model_.services().updates) {
    subscriptions_.push_back(updates->automaticChecks.subscribe(schedule));
    subscriptions_.push_back(updates->channel.subscribe(schedule));
    subscriptions_.push_back(updates->checkState.subscribe(schedule));
    subscriptions_.push_back(updates->isUpdateSessionInProgress.subscribe(schedule));
    subscriptions_.push_back(updates->canCheckForUpdates.subscribe(schedule));
  }
}

RightAccessoryPopup* GeneralSettingsView::languagePicker() const { return language_->widget(); }

void GeneralSettingsView::showFeedbackDisclosure() {
  if (disclosure_) return;
  auto* box = new QMessageBox(QMessageBox::NoIcon, localizedQt("support.disclosure.title"),
                              localizedQt("support.disclosure.message"), QMessageBox::NoButton, this);
  box->setObjectName("preferences.feedbackDisclosure");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  for (const auto& [category, title] : GeneralSettingsModel::feedbackCategories()) {
    QPushButton* button = box->addButton(qtText(title), QMessageBox::AcceptRole);
    connect(button, &QPushButton::clicked, this, [this, category = category] {
      model_.sendFeedback(category);
      QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
  }
  box->addButton(localizedQt("common.cancel"), QMessageBox::RejectRole);
  disclosure_ = box;
  box->open();
}

GeneralSettingsView::~GeneralSettingsView() {
  *alive_ = false;
  subscriptions_.clear();
}

void GeneralSettingsView::refresh() {
  const auto appearanceChoices = GeneralSettingsModel::appearanceChoices();
  for (size_t i = 0; i < appearanceChoices.size(); ++i) {
    QAbstractButton* segment = appearance_->button(static_cast<int>(i));
    const QSignalBlocker blocker(segment);
    segment->setChecked(appearanceChoices[i].value == model_.appearanceMode());
  }
  auto set = [](QAbstractButton* toggle, bool on) {
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(on);
  };
  set(menuBar_, model_.showsMenuBar());
  set(dockIcon_, model_.showsDockIcon());
  set(launchAtLogin_, model_.launchAtLogin());
  {
    settings::NativeRightAccessoryPicker<std::string>::Inputs language;
    language.selection = {[this] { return model_.languageMode(); },
                          [this](const std::string& mode) {
                            model_.setLanguageMode(mode);
                            // The picker's own handler is still running: refresh after it.
                            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
                          }};
    for (const auto& choice : GeneralSettingsModel::languageChoices()) {
      language.options.push_back(settings::NativeRightAccessoryOption<std::string>::item(choice.value, choice.title));
    }
    language.accessibilityLabel = localizedString("settings.language");
    language_->update(std::move(language));
  }
  set(automaticChecks_, model_.automaticChecks());
  automaticChecks_->setEnabled(model_.automaticChecksEnabled());
  for (int id = 0; id < 2; ++id) {
    QAbstractButton* segment = channel_->button(id);
    const QSignalBlocker blocker(segment);
    segment->setChecked((model_.channel() == UpdateChannel::beta) == (id == 1));
    segment->setEnabled(model_.channelEnabled());
  }
  version_->setText(qtText(model_.versionButtonTitle()));
  lastResult_->setText(qtText(model_.lastResultText()));
  lastResult_->setToolTip(qtText(model_.lastResultTooltip()));
  const auto age = model_.lastCheckAge();
  lastCheckAge_->setVisible(age.has_value());
  lastCheckAge_->setText(qtText(age.value_or("")));
  set(crashReporting_, model_.crashReportingEnabled());
  crashCaption_->setText(qtText(model_.crashReportingCaption()));
  const auto permissionRows = model_.permissionRows();
  for (size_t i = 0; i < permissionRows.size(); ++i) {
    permissionGranted_[i]->setVisible(permissionRows[i].granted);
    // Without a pane to open, the hint below the row says what to do, and the button how.
    permissionOpen_[i]->setVisible(!permissionRows[i].granted);
    if (permissionHint_[i]) permissionHint_[i]->setVisible(!permissionRows[i].granted);
  }
  check_->setText(qtText(model_.checkButtonTitle()));
  check_->setEnabled(model_.checkButtonEnabled());
  if (UpdateController* updates = model_.services().updates) check_->setToolTip(qtText(updates->lastCheckResultText()));
  const auto& message = model_.transfer().transferMessage();
  transferMessage_->setVisible(message.has_value());
  if (message) transferMessage_->setText(qtText(*message));
}

void GeneralSettingsView::showEntryPointAlertIfNeeded() {
  if (!model_.showingEntryPointRequiredAlert() || alert_) return;
  alert_ = new QMessageBox(QMessageBox::Information, localizedQt("settings.entryPointRequired.title"),
                           localizedQt("settings.entryPointRequired.message"), QMessageBox::NoButton, window());
  alert_->setObjectName("preferences.entryPointAlert");
  alert_->addButton(localizedQt("common.ok"), QMessageBox::RejectRole);
  connect(alert_, &QDialog::finished, this, [this] {
    model_.dismissEntryPointRequiredAlert();
    alert_->deleteLater();
    alert_ = nullptr;
  });
  alert_->open();
}

void GeneralSettingsView::paintEvent(QPaintEvent*) {
  const SettingsPalette p = settingsPalette(*this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, toQColor(p.pageBackgroundTop));
  gradient.setColorAt(1, toQColor(p.pageBackgroundBottom));
  QPainterPath page;
  page.addRoundedRect(QRectF(rect()), 22, 22);
  painter.fillPath(page, gradient);
  // The form: text background inside a rounded rectangle with a faint border.
  if (auto* form = findChild<QWidget*>("preferences.form")) {
    QColor border = toQColor(p.separator);
    border.setAlphaF(border.alphaF() * 0.75f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(toQColor(p.textBackground));
    painter.drawRoundedRect(QRectF(form->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  }
}

}  // namespace corvane::ui
