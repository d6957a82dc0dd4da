#include "ui/controls/TriggerDialogWidgets.h"

#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

TriggerDialogDivider::TriggerDialogDivider(QWidget* parent) : QWidget(parent) {
  setFixedHeight(1);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TriggerDialogDivider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Appearance look = appearance(*this);
  QColor color = look.dark ? look.separator : primaryColor(palette(), 0.05);
  p.fillRect(QRectF(0, 0, width(), 0.5), color);
}

TriggerDialogRow::TriggerDialogRow(std::string_view titleKey, bool showsDivider, QWidget* accessory, QWidget* parent)
    : QWidget(parent), title_(new QLabel(QString::fromStdString(localizedString(titleKey)), this)) {
  setFixedHeight(38);
  setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  line->addWidget(title_);
  line->addSpacing(12);
  line->addStretch(1);
  if (accessory) line->addWidget(accessory);
  if (showsDivider) divider_ = new TriggerDialogDivider(this);
}

void TriggerDialogRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Over the bottom edge.
  if (divider_) divider_->setGeometry(0, height() - 1, width(), 1);
}

TriggerDialogNotice::TriggerDialogNotice(const QString& message, const QColor& color, int width, QWidget* parent)
    : QWidget(parent), label_(new QLabel(message, this)) {
  label_->setWordWrap(true);
  label_->setFont(controlFont(11));
  label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette p = label_->palette();
  p.setColor(QPalette::WindowText, color);
  label_->setPalette(p);
  const QFont font = label_->font();
  double height = settings::TriggerModifierPicker::noticeHeight(message.toStdString(), [&](const std::string& text) {
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, QString::fromStdString(text))
        .height();
  });
  setFixedSize(width, static_cast<int>(height));
  label_->setGeometry(rect());
  if (height > 0) (new TriggerDialogDivider(this))->setGeometry(0, 0, width, 1);
}

TriggerModifierPickerView::TriggerModifierPickerView(QWidget* parent) : QWidget(parent) {
  setObjectName("trigger.modifiers");
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  const auto& segments = settings::TriggerModifierPicker::segments();
  for (size_t i = 0; i < segments_.size(); ++i) {
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setFixedWidth(static_cast<int>(settings::TriggerModifierPicker::kSegmentWidth));
    button->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
    if (segments[i].symbol) {
      if (auto icon = tintedSymbolIcon(*segments[i].symbol, 10, palette().color(QPalette::ButtonText))) {
        button->setIcon(*icon);
        button->setIconSize(QSize(10, 10));
      }
    }
    // `clicked` is the user's; programmatic checks send nothing.
    connect(button, &QPushButton::clicked, this, [this] {
      std::array<bool, 5> selected{};
      for (size_t j = 0; j < segments_.size(); ++j) selected[j] = segments_[j]->isChecked();
      settings::TriggerModifierPicker::selectionChanged(selection_, selected, enabled_);
      update(selection_, disabled_, enabled_);
    });
    segments_[i] = button;
    line->addWidget(button);
  }
}

void TriggerModifierPickerView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The segments take the accent of the appearance they are shown in.
  if (event->type() == QEvent::PaletteChange && selection_.get) update(selection_, disabled_, enabled_);
}

void TriggerModifierPickerView::update(settings::SettingBinding<ModifierSet> selection, ModifierSet disabledModifiers,
                                       bool isEnabled) {
  selection_ = std::move(selection);
  disabled_ = disabledModifiers;
  enabled_ = isEnabled;
  auto states = settings::TriggerModifierPicker::states(selection_.value(), disabledModifiers);
  for (size_t i = 0; i < segments_.size(); ++i) {
    QPushButton* button = segments_[i];
    QSignalBlocker blocker(button);
    QString label = QString::fromStdString(states[i].label);
    if (button->text() != label) button->setText(label);
    QString tip = QString::fromStdString(states[i].toolTip);
    if (button->toolTip() != tip) button->setToolTip(tip);
    if (button->isChecked() != states[i].selected) button->setChecked(states[i].selected);
    if (button->isEnabled() != states[i].enabled) button->setEnabled(states[i].enabled);
    applySegmentLook(*button, states[i].selected);
  }
  setAccessibleName(QString::fromStdString(localizedString("chords.modifiers.short")));
  if (isEnabled != QWidget::isEnabled()) setEnabled(isEnabled);
}

}  // namespace corvane::ui
