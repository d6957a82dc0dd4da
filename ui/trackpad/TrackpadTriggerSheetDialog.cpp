#include "ui/trackpad/TrackpadTriggerSheetDialog.h"

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/TriggerDialogWidgets.h"
#include "ui/trackpad/TrackpadPageWidgets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::ui {

namespace trackpad_trigger_sheet_dialog {

using Weight = settings::NativeRightAccessoryMetrics::Weight;

}  // namespace trackpad_trigger_sheet_dialog

TrackpadTriggerSheetDialog::TrackpadTriggerSheetDialog(TrackpadTriggerSheet sheet, QWidget* parent)
    : QDialog(parent), sheet_(std::move(sheet)) {
  namespace d = trackpad_trigger_sheet_dialog;
  setModal(true);
  setWindowTitle(localizedQt("trackpad.editor.title"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetFixedSize);

  title_ = new QLabel(localizedQt("trackpad.editor.title"), this);
  title_->setFont(controlFont(13, d::Weight::medium));
  title_->setAlignment(Qt::AlignCenter);
  title_->setFixedHeight(52);
  column->addWidget(title_);

  auto* cardHolder = new QWidget(this);
  auto* holderLayout = new QHBoxLayout(cardHolder);
  holderLayout->setContentsMargins(20, 0, 20, 0);
  // The card: the label colour at 3 % in a rounded rectangle.
  card_ = new TrackpadRoundedPanel(16, 0.03, 0, cardHolder);
  holderLayout->addWidget(card_);
  cardLayout_ = new QVBoxLayout(card_);
  cardLayout_->setContentsMargins(12, 4, 12, 4);
  cardLayout_->setSpacing(0);
  gesture_ = std::make_unique<RightAccessoryPicker<TrackpadGesture>>(card_);
  region_ = std::make_unique<RightAccessoryPicker<TrackpadRegion>>(card_);
  gesture_->widget()->setFixedHeight(24);
  region_->widget()->setFixedHeight(24);
  auto* gestureRow = new TriggerDialogRow("trackpad.gesture.label", true, gesture_->widget(), card_);
  gestureRow->setObjectName("trackpad.trigger.gesture");
  auto* regionRow = new TriggerDialogRow("trackpad.region.label", true, region_->widget(), card_);
  regionRow->setObjectName("trackpad.trigger.region");
  modifiers_ = new TriggerModifierPickerView(card_);
  modifiers_->setFixedSize(244, 24);
  cardLayout_->addWidget(gestureRow);
  cardLayout_->addWidget(regionRow);
  cardLayout_->addWidget(new TriggerDialogRow("chords.modifiers.short", false, modifiers_, card_));
  column->addWidget(cardHolder);

  auto* footer = new QWidget(this);
  footer->setFixedHeight(64);
  auto* buttons = new QHBoxLayout(footer);
  buttons->setContentsMargins(20, 0, 20, 0);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  cancel_ = new QPushButton(localizedQt("common.cancel"), footer);
  save_ = new QPushButton(localizedQt("common.save"), footer);
  save_->setDefault(true);
  save_->setAutoDefault(true);
  cancel_->setAutoDefault(false);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addWidget(footer);

  // Escape rejects, as QDialog does; Return presses the default Save.
  QObject::connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(save_, &QPushButton::clicked, this, [this] { attemptSave(); });
  refresh();
}

QString TrackpadTriggerSheetDialog::noticeText() const {
  return notice_ && notice_->height() > 0 ? notice_->label()->text() : QString();
}

void TrackpadTriggerSheetDialog::attemptSave() {
  if (!save_->isEnabled()) return;
  if (sheet_.save()) {
    accept();
    return;
  }
  refresh();
}

void TrackpadTriggerSheetDialog::refresh() {
  namespace d = trackpad_trigger_sheet_dialog;
  if (refreshing_) return;
  refreshing_ = true;
  const QFontMetricsF metrics(controlFont(13, d::Weight::medium));
  const int width = int(sheet_.sheetWidth(
      [&](const std::string& t) { return double(metrics.horizontalAdvance(QString::fromStdString(t))); }));
  title_->setFixedWidth(width);
  card_->setFixedWidth(width - 40);

  using GestureOption = settings::NativeRightAccessoryOption<TrackpadGesture>;
  std::vector<GestureOption> gestures;
  for (auto g : sheet_.gestureChoices()) gestures.push_back(GestureOption::item(g, localizedString(titleKey(g))));
  gesture_->update({{[this] { return sheet_.trigger().gesture; },
                    [this](const TrackpadGesture& g) {
                      sheet_.setGesture(g);
                      QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
                    }},
                   gestures,
                   localizedString("trackpad.gesture.label")});
  using RegionOption = settings::NativeRightAccessoryOption<TrackpadRegion>;
  std::vector<RegionOption> regions;
  for (auto r : {TrackpadRegion::titlebar, TrackpadRegion::tab, TrackpadRegion::dock, TrackpadRegion::anywhere}) {
    regions.push_back(RegionOption::item(r, localizedString(titleKey(r))));
  }
  region_->update({{[this] { return sheet_.trigger().region; },
                   [this](const TrackpadRegion& r) {
                     sheet_.setRegion(r);
                     QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
                   }},
                  regions,
                  localizedString("trackpad.region.label")});
  modifiers_->update({[this] { return sheet_.trigger().modifiers; },
                      [this](const ModifierSet& m) {
                        sheet_.setModifiers(m);
                        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
                      }},
                     ModifierSet{}, true);

  delete notice_;
  notice_ = nullptr;
  if (const auto notice = sheet_.noticeMessage()) {
    const QColor color = notice->tone == TrackpadTriggerNoticeTone::warning ? QColor(255, 149, 0)
                                                                           : primaryColor(palette(), 0.5);
    notice_ = new TriggerDialogNotice(QString::fromStdString(notice->message), color, width - 64, card_);
    cardLayout_->addWidget(notice_);
  }
  save_->setEnabled(sheet_.canSave());
  refreshing_ = false;
}

}  // namespace corvane::ui
