#include "ui/pages/CursorSettingsPageView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/profile/ApplicationIcons.h"
#include "core/foundation/Localization.h"
#include "platform/Host.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

namespace cursor_settings_page_view {

// A one-point line along the bottom of a section.
class PageDivider final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), primaryColor(palette(), 0.1));
  }
};

QIcon optionIcon(const pages::CursorMenuOption& o) {
  if (o.icon && o.icon->isValid()) {
    QImage image(o.icon->rgba.data(), o.icon->width, o.icon->height, QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  return {};
}
}  // namespace cursor_settings_page_view


CursorSettingsPageView::CursorSettingsPageView(platform::Host& host, CursorPageModelPort& model,
                                               pages::CursorSnappingSection::BundleInfo bundleInfo, QWidget* parent)
    : QWidget(parent), host_(host), model_(model) {
  setFixedSize(kWidth, kHeight);
  followPageAppearance(this);
  page_ = std::make_unique<pages::CursorSettingsPage>(model, host.dispatch());
  snapping_ = std::make_unique<pages::CursorSnappingSection>(model.cursorDefaults(), std::move(bundleInfo),
                                                             [&model] { model.beep(); });
  page_->onStateChange = [this] { scheduleRefresh(); };
  subscription_ = model.observe([this] {
    page_->modelChanged();
    scheduleRefresh();
  });

  warning_ = new QDialog(this);
  warning_->setWindowModality(Qt::WindowModal);
  warning_->setWindowTitle(localizedQt("cursor.speedWarning.title"));
  auto* layout = new QVBoxLayout(warning_);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // as large as its texts, never resized
  auto* title = pageLabel(localizedQt("cursor.speedWarning.title"), 13, PageWeight::bold, warning_);
  warningMessage_ = pageLabel({}, 11, PageWeight::regular, warning_);
  warningMessage_->setWordWrap(true);
  warningMessage_->setFixedWidth(260);
  keep_ = new QPushButton(localizedQt("cursor.speedWarning.keep"), warning_);
  restoreNow_ = new QPushButton(localizedQt("cursor.speedWarning.restoreNow"), warning_);
  restoreNow_->setDefault(true);
  layout->addWidget(title);
  layout->addWidget(warningMessage_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(keep_);
  buttons->addWidget(restoreNow_);
  layout->addLayout(buttons);
  connect(keep_, &QPushButton::clicked, this, [this] {
    page_->keepHighSpeed();
    refresh();
  });
  connect(restoreNow_, &QPushButton::clicked, this, [this] {
    page_->restoreSystemCursorNow();
    refresh();
  });
  // Escape is the cancel role: keep.
  connect(warning_, &QDialog::rejected, this, [this] {
    if (page_->showingHighSpeedWarning()) page_->keepHighSpeed();
    refresh();
  });

  buildSnappingSection();
  snapping_->appeared();
  refresh();
}

CursorSettingsPageView::~CursorSettingsPageView() {
  subscription_.cancel();
  page_->onStateChange = nullptr;
  page_->leave();
}

void CursorSettingsPageView::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void CursorSettingsPageView::buildPointerSection() {
  delete pointer_;
  const auto layout = page_->layout();
  builtFor_ = model_.selectedDeviceID();
  builtWithDPI_ = layout.showsDPIRow;
  pointer_ = new QWidget(this);
  pointer_->setGeometry(0, 0, kWidth, int(layout.pointerSectionHeight));
  const int width = kWidth - 36;
  int y = 10;
  auto* speedTitle = pageLabel(localizedQt("cursor.speed"), 13, PageWeight::medium, pointer_);
  speedTitle->adjustSize();
  speedTitle->move(18, y + (32 - speedTitle->height()) / 2);
  speedSwitch_ = new SwitchControl(pointer_);
  speedSwitch_->move(18 + speedTitle->width() + 12, y + 8);
  connect(speedSwitch_, &QAbstractButton::clicked, this, [this](bool on) {
    page_->setSpeedEnabled(on);
    refresh();
  });
  y += 32;
  acceleration_ = new TuningSliderRowView(page_->accelerationRow(), width, pointer_);
  acceleration_->move(18, y);
  y += acceleration_->height();
  sensitivity_ = new TuningSliderRowView(page_->sensitivityRow(), width, pointer_);
  sensitivity_->move(18, y);
  y += sensitivity_->height();
  dpi_ = nullptr;
  if (layout.showsDPIRow) {
    dpi_ = new HardwareDPITuningRowView(model_, *model_.selectedHardwareDPIState(), width,
                                        host_.dispatch().mainQueue(), pointer_);
    dpi_->move(18, y);
    y += dpi_->height();
  }
  restore_ = new QPushButton(localizedQt("cursor.restoreSystemDefaults"), pointer_);
  restore_->setFont(controlFont(13));
  restore_->adjustSize();
  new SystemButtonHoverEmphasis(restore_);
  const int restoreH = int(layout.restoreRowHeight);
  restore_->move(18, y + (restoreH - restore_->height()) / 2);
  auto* hint = pageLabel(qtText(pages::CursorSettingsPage::bypassHint()), 11, PageWeight::regular, pointer_);
  hint->setGeometry(18 + restore_->width() + 10, y + (restoreH - 24) / 2, width - restore_->width() - 10, 24);
  setPageTextOpacity(hint, 0.5);
  connect(restore_, &QPushButton::clicked, this, [this] {
    // Ends any text editing first, so a typed value is committed before the reset.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    page_->restoreDefaults();
  });
  auto* divider = new cursor_settings_page_view::PageDivider(pointer_);
  divider->setGeometry(0, pointer_->height() - 1, kWidth, 1);
  pointer_->show();
  snappingSection_->setGeometry(0, int(layout.pointerSectionHeight), kWidth, int(layout.snappingSectionHeight));
  layoutSnappingRows(layout.showsDPIRow);
}

void CursorSettingsPageView::layoutSnappingRows(bool compact) {
  // Beside the hardware DPI row the rows are 42 high and 4 apart (46 and 0 otherwise), so
  // the second row starts at 46 either way.
  const int rowHeight = compact ? 42 : 46;
  snappingFrame_->setGeometry(18, 42, 712, compact ? 88 : 92);
  for (QWidget* r : snappingRows_) r->setGeometry(r->x(), r->y(), r->width(), rowHeight);
  for (QWidget* l : snappingRowLabels_) l->setGeometry(0, 0, 108, rowHeight);
  rule_->move(108, (rowHeight - 24) / 2);
  applicationControls_->move(108 + 168 + 6, (rowHeight - 22) / 2);
  destination_->widget()->move(108, (rowHeight - 24) / 2);
  moveInstantly_->move(0, (rowHeight - 22) / 2);
  returnAfter_->move(0, (rowHeight - 22) / 2);
  for (QWidget* d : snappingDividers_) d->setGeometry(d->x(), rowHeight - 1, d->width(), 1);
}

void CursorSettingsPageView::buildSnappingSection() {
  snappingSection_ = new QWidget(this);
  auto* title = pageLabel(localizedQt("cursor.autoSnapping"), 13, PageWeight::medium, snappingSection_);
  title->setGeometry(18, 10, 200, 32);
  // A save that could not be written says so beside the title.
  saveError_ = pageLabel({}, 11, PageWeight::regular, snappingSection_);
  saveError_->setGeometry(218, 10, 512, 32);
  QPalette orange = saveError_->palette();
  orange.setColor(QPalette::WindowText, QColor(255, 141, 41));
  saveError_->setPalette(orange);
  auto* frame = new QWidget(snappingSection_);
  frame->setObjectName("snappingFrame");
  frame->setGeometry(18, 42, 712, 92);
  snappingFrame_ = frame;
  auto row = [&](int x, int y, int w, const char* key) {
    auto* r = new QWidget(frame);
    r->setGeometry(x, y, w, 46);
    snappingRows_.push_back(r);
    if (key) {
      auto* l = pageLabel(localizedQt(key), 13, PageWeight::medium, r);
      l->setGeometry(0, 0, 108, 46);
      snappingRowLabels_.push_back(l);
    }
    return r;
  };
  QWidget* ruleRow = row(0, 0, 340, "cursor.rule");
  rule_ = new QComboBox(ruleRow);
  rule_->setGeometry(108, 11, 168, 24);
  rule_->setAccessibleName(localizedQt("cursor.rule"));
  // The shared controls, 6 points after the menu, hints above; what is possible is set on
  // each refresh.
  InlineApplicationManagement::Inputs management;
  const QPointer<CursorSettingsPageView> self(this);
  management.addRunningApplication = [self](const std::filesystem::path& bundle) {
    if (!self) return;
    // A desktop entry the menu offered is added under its own identifier and name; a bundle
    // through its information.
    if (auto offered = self->offeredRunning_.find(bundle); offered != self->offeredRunning_.end()) {
      self->snapping_->addInstalledApplication(offered->second);
    } else {
      self->snapping_->addApplication(bundle);
    }
    self->refresh();
  };
  management.addManually = [self] {
    if (!self || self->chooser_) return;  // one chooser at a time
    auto add = [self](const platform::InstalledApplication& chosen) {
      if (!self) return;
      self->snapping_->addInstalledApplication(chosen);
      self->refresh();
    };
    self->chooser_ = ApplicationChooserDialog::present(self->host_.workspace(), add, self);
  };
  management.deleteCurrent = [self] {
    if (!self) return;
    self->snapping_->deleteRule();
    self->refresh();
  };
  management.clearAll = [self] {
    if (!self) return;
    self->snapping_->clearApplications();
    self->refresh();
  };
  management.clearConfirmationTitleKey = "cursor.clearApplications.confirmTitle";
  management.clearConfirmationMessageKey = "cursor.clearApplications.confirmMessage";
  management.hoverHintPlacement = HoverHintPlacement::above;
  applicationControls_ = new InlineApplicationManagementControls(host_.dispatch().mainQueue(), std::move(management), ruleRow);
  applicationControls_->move(108 + 168 + 6, (46 - 22) / 2);
  applicationControls_->runningApplications = [self] {
    std::vector<InlineApplicationManagement::Application> running;
    if (!self) return running;
    self->offeredRunning_.clear();
    for (const auto& app : runningApplicationEntries(self->host_.workspace())) {
      const auto path = app.url.empty() ? self->host_.workspace().urlForApplication(app.bundleIdentifier)
                                        : std::optional<std::filesystem::path>(app.url);
      if (!path) continue;
      self->offeredRunning_[*path] = platform::InstalledApplication{app.bundleIdentifier, app.name, *path};
      running.push_back({app.name, *path});
    }
    return running;
  };
  QWidget* destinationRow = row(0, 46, 340, "cursor.destination");
  destination_ = std::make_unique<NativeComboBox<std::string>>(destinationRow);
  destination_->widget()->setGeometry(108, 11, 232, 24);
  // Placed without a layout: a combo box that fits its items re-fits itself a moment after they
  // change, so only a fixed width keeps the row's 232 points.
  destination_->widget()->setFixedWidth(232);
  QWidget* moveRow = row(370, 0, 342, nullptr);
  moveInstantly_ = new LabeledCheckbox(pageLabel(localizedQt("cursor.moveInstantly"), 13, PageWeight::medium, nullptr), 16, 8,
                                       moveRow);
  moveInstantly_->setGeometry(0, 12, 342, 22);
  QWidget* returnRow = row(370, 46, 342, nullptr);
  returnAfter_ = new LabeledCheckbox(pageLabel(localizedQt("cursor.returnAfterDismiss"), 13, PageWeight::medium, nullptr), 16,
                                     8, returnRow);
  returnAfter_->setGeometry(0, 12, 342, 22);
  for (int x : {0, 370}) {
    auto* d = new cursor_settings_page_view::PageDivider(frame);
    d->setGeometry(x, 45, x == 0 ? 340 : 342, 1);
    snappingDividers_.push_back(d);
  }

  connect(rule_, &QComboBox::activated, this, [this](int index) {
    snapping_->setSnapRule(rule_->itemData(index).toString().toStdString());
    refresh();
  });
}

QToolButton* CursorSettingsPageView::addApplicationButton() const { return applicationControls_->addButton(); }

void CursorSettingsPageView::refresh() {
  refreshQueued_ = false;
  const auto layout = page_->layout();
  if (!pointer_ || builtFor_ != model_.selectedDeviceID() || builtWithDPI_ != layout.showsDPIRow) buildPointerSection();
  {
    QSignalBlocker block(speedSwitch_);
    speedSwitch_->setChecked(page_->speedEnabled());
  }
  acceleration_->update(page_->accelerationRow());
  sensitivity_->update(page_->sensitivityRow());
  if (dpi_) {
    if (auto state = model_.selectedHardwareDPIState()) dpi_->update(*state);
  }
  refreshSnapping();
  refreshWarning();
}

void CursorSettingsPageView::refreshSnapping() {
  {
    QSignalBlocker block(rule_);
    rule_->clear();
    for (const auto& o : snapping_->applicationOptions(&host_.workspace(), &pages::CursorApplicationIconCache::shared())) {
      QIcon icon = cursor_settings_page_view::optionIcon(o);
      if (icon.isNull() && o.symbol) {
        if (auto image = tintedSymbolImage(*o.symbol, QSize(13, 13), palette().color(QPalette::WindowText))) {
          icon = QIcon(QPixmap::fromImage(*image));
        }
      }
      rule_->addItem(icon, qtText(o.title), qtText(o.id));
    }
    // A rule no option has selects nothing rather than showing the first as chosen.
    rule_->setCurrentIndex(rule_->findData(qtText(snapping_->snapRule())));
  }
  {
    // A destination no option has selects nothing rather than showing the first as chosen.
    std::vector<settings::NativeComboBoxOption<std::string>> options;
    for (const auto& o : pages::CursorSnappingSection::destinationOptions(snapping_->allowsSameAsDefault())) {
      options.push_back({o.id, o.title, o.symbol, o.separatorBefore});
    }
    settings::SettingBinding<std::string> selection{[this] { return snapping_->currentProfile().destination; },
                                                    [this](const std::string& destination) {
                                                      snapping_->setDestination(destination);
                                                      refresh();
                                                    }};
    destination_->update({std::move(selection), std::move(options), localizedString("cursor.destination")});
  }
  // A save that failed, else an application that was refused, says so beside the title.
  saveError_->setVisible(snapping_->saveError().has_value() || snapping_->addRefusal().has_value());
  if (const auto& error = snapping_->saveError()) {
    saveError_->setText(localizedQt(*error));
  } else if (const auto& refusal = snapping_->addRefusal()) {
    saveError_->setText(qtText(*refusal));
  }
  applicationControls_->model().inputs.canDeleteCurrent = snapping_->canDeleteRule();
  applicationControls_->model().inputs.canClearAll = snapping_->canClearApplications();
  moveInstantly_->update({[this] { return snapping_->currentProfile().moveInstantly; },
                          [this](const bool& v) {
                            snapping_->setMoveInstantly(v);
                            refresh();
                          }},
                         true);
  returnAfter_->update({[this] { return snapping_->currentProfile().returnAfterDismiss; },
                        [this](const bool& v) {
                          snapping_->setReturnAfterDismiss(v);
                          refresh();
                        }},
                       true);
}

void CursorSettingsPageView::refreshWarning() {
  const bool showing = page_->showingHighSpeedWarning();
  warningMessage_->setText(qtText(page_->warningTexts().message));
  if (showing && !warning_->isVisible()) warning_->open();
  if (!showing && warning_->isVisible()) {
    QSignalBlocker block(warning_);
    warning_->hide();
  }
}

}  // namespace corvane::ui
