#include "ui/controls/WheelSettingsPanelView.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"

namespace corvane::ui {

using settings::WheelSettingsPanel;

namespace wheel_settings_panel_view {

QString text(std::string_view key) { return QString::fromStdString(localizedString(key)); }

// A label that passes a click to a callback (the scope options react anywhere on the option).
class ClickableLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onClick) onClick();
    QLabel::mouseReleaseEvent(event);
  }
};

// The divider between the modifier columns: the "ModifierColumnDivider" image drawn as a
// template in the primary colour; nothing when it cannot be loaded.
class ColumnDivider final : public QWidget {
 public:
  explicit ColumnDivider(QWidget* parent) : QWidget(parent) {
    auto file = Localization::resourceFolder() / "ModifierColumnDivider.svg";
    renderer_.load(QString::fromStdString(file.string()));
    setFixedSize(1, 77);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!renderer_.isValid()) return;
    QImage image(1, 77, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      renderer_.render(&p, QRectF(0, 0, 1, 77));
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(image.rect(), primaryColor(palette()));
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
  }

 private:
  QSvgRenderer renderer_;
};

// Pop-ups and the ratchet entry are drawn 8 points wider than their place on each side, so
// their chevrons end where the switches end: their rows reach 8 points into the right inset.
constexpr int kPopUpOverhang = 8;

// A card of the panel's width with its rows stacked inside 12-point side insets (the pop-up
// rows' right one 8 points narrower; the switch rows keep the 12).
std::pair<SettingsCard*, QVBoxLayout*> card(double radius, int height, QWidget* parent) {
  auto* frame = new SettingsCard(radius, parent);
  frame->setFixedSize(493, height);
  auto* rows = new QVBoxLayout(frame);
  rows->setContentsMargins(12, 0, 12 - kPopUpOverhang, 0);
  rows->setSpacing(0);
  return {frame, rows};
}

}  // namespace wheel_settings_panel_view

SettingsCard::SettingsCard(double cornerRadius, QWidget* parent) : QFrame(parent), radius_(cornerRadius) {}

void SettingsCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = palette().color(QPalette::WindowText);
  fill.setAlphaF(0.03f);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  // Rows are divided by a half-point line over the top of the row below.
  for (const QLineF& line : dividers_) {
    p.fillRect(QRectF(line.x1(), line.y1(), line.x2() - line.x1(), 0.5), primaryColor(palette(), 0.08));
  }
}

WheelSettingsPanelView::WheelSettingsPanelView(settings::WheelSettingsPanel::Inputs inputs,
                                               ContentFactory ratchetContent, QWidget* advancedContent,
                                               platform::DispatchQueue& mainQueue, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<WheelSettingsPanel>(std::move(inputs))) {
  setFixedSize(518, 368);
  setFont(controlFont(13));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(buildUpperSection(std::move(ratchetContent), mainQueue));
  column->addWidget(buildModifierSection());
  buildAdvancedPopover(advancedContent);
  connectControls();
  refresh();
}

// Upper section: header, settings card, speed card.
QWidget* WheelSettingsPanelView::buildUpperSection(ContentFactory ratchetContent, platform::DispatchQueue& mainQueue) {
  using namespace wheel_settings_panel_view;
  auto* upper = new QWidget(this);
  upper->setFixedSize(517, 248);
  auto* upperColumn = new QVBoxLayout(upper);
  upperColumn->setContentsMargins(12, 10, 12, 0);
  upperColumn->setSpacing(0);
  upperColumn->setAlignment(Qt::AlignTop);
  upperColumn->addWidget(buildHeader(upper, std::move(ratchetContent), mainQueue));

  auto [settingsCard, settingsRows] = card(16, 116, upper);
  smoothness_ = std::make_unique<RightAccessoryPicker<WheelSmoothness>>(settingsCard);
  smoothnessRow_ = popUpRow("wheel.experience.smoothness", smoothness_->widget(), &smoothnessTitle_, 34);
  trackpad_ = makeSwitchRow();
  reversal_ = std::make_unique<RightAccessoryPicker<settings::WheelReversalSelection>>(settingsCard);
  reversalRow_ = popUpRow("wheel.experience.reverseDirection", reversal_->widget(), &reversalTitle_, 34);
  for (QWidget* row : {smoothnessRow_, trackpad_.row, reversalRow_}) {
    row->setParent(settingsCard);
    settingsRows->addWidget(row);
  }
  settingsCard->setDividers({QLineF(12, 34, 481, 34), QLineF(12, 82, 481, 82)});
  upperColumn->addWidget(settingsCard);

  auto [speedCard, speedRows] = card(12, 82, upper);
  speed_ = std::make_unique<RightAccessoryPicker<settings::WheelSpeedSelection>>(speedCard);
  speedRow_ = popUpRow("wheel.experience.speed", speed_->widget(), &speedTitle_, 34);
  precision_ = makeSwitchRow();
  speedRow_->setParent(speedCard);
  precision_.row->setParent(speedCard);
  speedRows->addWidget(speedRow_);
  speedRows->addWidget(precision_.row);
  speedCard->setDividers({QLineF(12, 34, 481, 34)});
  upperColumn->addSpacing(0);
  upperColumn->addWidget(speedCard);
  trackpadSwitch_ = trackpad_.control;
  precisionSwitch_ = precision_.control;
  return upper;
}

// The header: the title, the global or custom scope and the ratchet entry.
QWidget* WheelSettingsPanelView::buildHeader(QWidget* upper, ContentFactory ratchetContent,
                                             platform::DispatchQueue& mainQueue) {
  using namespace wheel_settings_panel_view;
  auto* header = new QWidget(upper);
  header->setFixedHeight(32);
  auto* headerLine = new QHBoxLayout(header);
  headerLine->setContentsMargins(12, 0, 12 - kPopUpOverhang, 0);
  headerLine->setSpacing(6);
  title_ = new QLabel(text("wheel.settings.title"), header);
  title_->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::bold));
  headerLine->addWidget(title_);
  scopeOptions_ = new QWidget(header);
  auto* scopeLine = new QHBoxLayout(scopeOptions_);
  scopeLine->setContentsMargins(0, 0, 0, 0);
  scopeLine->setSpacing(6);
  for (bool custom : {false, true}) {
    auto* option = new QWidget(scopeOptions_);
    auto* optionLine = new QHBoxLayout(option);
    optionLine->setContentsMargins(0, 0, 0, 0);
    optionLine->setSpacing(3);
    auto* radio = new MacRadioButton(option);
    radio->setFixedSize(14, 14);
    auto* label = new ClickableLabel(text(custom ? "wheel.scope.custom" : "wheel.scope.global"), option);
    label->setFont(controlFont(11));
    label->onClick = [this, custom] {
      model_->chooseScope(custom);
      refresh();
    };
    optionLine->addWidget(radio);
    optionLine->addWidget(label);
    scopeLine->addWidget(option);
    (custom ? customRadio_ : globalRadio_) = radio;
    (custom ? customLabel_ : globalLabel_) = label;
  }
  headerLine->addWidget(scopeOptions_);
  headerLine->addStretch(1);
  headerLine->addSpacing(8);
  // The ratchet entry: a title with a chevron and no hover background, as wide as its title
  // asks and 24 high; its popover holds what the page's factory makes when it opens.
  ratchetEntry_ = new TrackpadOptionsPopoverButton(std::string(WheelSettingsPanel::kRatchetEntryTitleKey),
                                                   std::string(WheelSettingsPanel::kRatchetEntryIdentifier), true,
                                                   false, std::move(ratchetContent), mainQueue, header);
  ratchetEntry_->setFixedSize(ratchetEntry_->sizeHint());
  // The popover's report reaches `showingRatchet` one turn later, and only while the popover
  // still is as reported.
  ratchetEntry_->onPresentationChange = [this](bool shown) {
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
          if (ratchetEntry_->isShown() == shown) model_->showingRatchet = shown;
        },
        Qt::QueuedConnection);
  };
  headerLine->addWidget(ratchetEntry_);
  return header;
}

// Modifier section.
QWidget* WheelSettingsPanelView::buildModifierSection() {
  using namespace wheel_settings_panel_view;
  auto* lower = new QWidget(this);
  lower->setFixedSize(517, 117);
  auto* lowerColumn = new QVBoxLayout(lower);
  lowerColumn->setContentsMargins(12, 0, 12, 8);
  lowerColumn->setSpacing(0);
  auto* modifierBand = new QWidget(lower);
  modifierBand->setFixedHeight(32);
  auto* bandLine = new QHBoxLayout(modifierBand);
  bandLine->setContentsMargins(12, 0, 12, 0);
  modifierTitle_ = new QLabel(text("wheel.modifier.title"), modifierBand);
  modifierTitle_->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::bold));
  bandLine->addWidget(modifierTitle_);
  bandLine->addStretch(1);
  lowerColumn->addWidget(modifierBand);
  auto* modifierCard = new SettingsCard(12, lower);
  modifierCard->setFixedSize(493, 77);
  // Two columns of 211 points 23.5 on either side of the divider (laid out 1 wide here, so 23);
  // each column reaches 8 points further right for its pop-ups, out of the gap or the inset.
  auto* columns = new QHBoxLayout(modifierCard);
  columns->setContentsMargins(12, 0, 12 - kPopUpOverhang, 0);
  columns->setSpacing(0);
  QVBoxLayout* sides[2];
  for (int side = 0; side < 2; ++side) {
    auto* holder = new QWidget(modifierCard);
    holder->setFixedWidth(211 + kPopUpOverhang);
    sides[side] = new QVBoxLayout(holder);
    sides[side]->setContentsMargins(0, 0, 0, 0);
    sides[side]->setSpacing(0);
    columns->addWidget(holder);
    if (side == 0) {
      columns->addSpacing(23 - kPopUpOverhang);
      columns->addWidget(new ColumnDivider(modifierCard));
      columns->addSpacing(23);
    }
  }
  for (const auto& row : WheelSettingsPanel::modifierRows()) {
    auto picker = std::make_unique<RightAccessoryPicker<ModifierWheelPresetTrigger>>(modifierCard);
    QLabel* title = nullptr;
    QWidget* line = popUpRow(row.titleKey, picker->widget(), &title, 38);
    sides[row.column]->addWidget(line);
    modifierRows_[row.kind] = line;
    modifierTitles_[row.kind] = title;
    modifiers_[row.kind] = std::move(picker);
  }
  modifierCard->setDividers({QLineF(12, 38, 223, 38), QLineF(270, 38, 481, 38)});
  lowerColumn->addWidget(modifierCard);
  return lower;
}

void WheelSettingsPanelView::buildAdvancedPopover(QWidget* advancedContent) {
  advancedPopover_ = new QWidget(this, Qt::Popup);
  advancedPopover_->setObjectName("wheel.advanced.popover");
  auto* layout = new QVBoxLayout(advancedPopover_);
  layout->setContentsMargins(12, 12, 12, 12);
  if (advancedContent) layout->addWidget(advancedContent);
  advancedPopover_->installEventFilter(this);
}

void WheelSettingsPanelView::connectControls() {
  // A choice shows at once (the advanced popover, the speed list without its legacy entry),
  // also before the page's next update.
  std::vector<RightAccessoryPopup*> popups{smoothness_->widget(), reversal_->widget(), speed_->widget()};
  for (const auto& [kind, picker] : modifiers_) popups.push_back(picker->widget());
  for (auto* popup : popups) connect(popup, &RightAccessoryPopup::optionSelected, this, [this] { refresh(); });
  for (auto* switchControl : {trackpad_.control, precision_.control}) {
    connect(switchControl, &SwitchControl::clicked, this, [this, switchControl](bool on) {
      auto id = switchControl == trackpad_.control ? WheelSettingsPanel::SwitchRowID::trackpadSimulation
                                                   : WheelSettingsPanel::SwitchRowID::automaticPrecision;
      model_->switchRow(id).value.write(on);
      refresh();
    });
  }
}

WheelSettingsPanelView::~WheelSettingsPanelView() = default;

QWidget* WheelSettingsPanelView::popUpRow(const std::string& titleKey, QWidget* control, QLabel** title,
                                          double height) {
  auto* row = new QWidget(control->parentWidget());
  row->setObjectName(QString::fromStdString(titleKey));
  row->setFixedHeight(static_cast<int>(height));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  *title = new QLabel(wheel_settings_panel_view::text(titleKey), row);
  (*title)->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
  line->addWidget(*title);
  line->addStretch(1);
  control->setParent(row);
  line->addWidget(control);
  return row;
}

WheelSettingsPanelView::SwitchParts WheelSettingsPanelView::makeSwitchRow() {
  SwitchParts parts;
  parts.row = new QWidget(this);
  parts.row->setFixedHeight(48);
  auto* line = new QHBoxLayout(parts.row);
  line->setContentsMargins(0, 8, wheel_settings_panel_view::kPopUpOverhang, 8);
  line->setSpacing(8);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  parts.title = new QLabel(parts.row);
  parts.title->setFont(controlFont(13, settings::NativeRightAccessoryMetrics::Weight::medium));
  parts.detail = new QLabel(parts.row);
  parts.detail->setFont(controlFont(11));
  texts->addWidget(parts.title);
  texts->addWidget(parts.detail);
  line->addLayout(texts);
  line->addStretch(1);
  parts.control = new SwitchControl(parts.row);
  line->addWidget(parts.control);
  return parts;
}

RightAccessoryPopup* WheelSettingsPanelView::modifierPopup(ModifierWheelPresetKind kind) const {
  auto it = modifiers_.find(kind);
  return it == modifiers_.end() ? nullptr : it->second->widget();
}

QWidget* WheelSettingsPanelView::switchRow(WheelSettingsPanel::SwitchRowID id) const {
  return id == WheelSettingsPanel::SwitchRowID::trackpadSimulation ? trackpad_.row : precision_.row;
}

void WheelSettingsPanelView::update(settings::WheelSettingsPanel::Inputs inputs) {
  model_->update(std::move(inputs));
  refresh();
}

void WheelSettingsPanelView::styleTitle(QLabel* label, bool active) {
  auto style = WheelSettingsPanel::titleStyle(active);
  QColor color = style.disabledColor ? disabledTextColor(palette()) : primaryColor(palette(), style.opacity);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

void WheelSettingsPanelView::refreshSwitch(SwitchParts& parts, WheelSettingsPanel::SwitchRowID id) {
  auto row = model_->switchRow(id);
  parts.title->setText(wheel_settings_panel_view::text(row.titleKey));
  parts.detail->setText(wheel_settings_panel_view::text(row.detailKey));
  styleTitle(parts.title, row.isActive);
  QPalette p = parts.detail->palette();
  p.setColor(QPalette::WindowText, row.isActive ? primaryColor(palette(), 0.5) : disabledTextColor(palette()));
  parts.detail->setPalette(p);
  QString hint = wheel_settings_panel_view::text(row.hintKey);
  parts.row->setToolTip(hint);
  parts.row->setAccessibleDescription(hint);
  parts.control->setAccessibleDescription(hint);
  parts.control->setAccessibleName(wheel_settings_panel_view::text(row.titleKey));
  parts.control->setObjectName(QString::fromStdString(row.titleKey));
  {
    QSignalBlocker blocker(parts.control);
    parts.control->setChecked(row.value.value());
  }
  parts.control->setEnabled(row.isActive);
  parts.control->update();
}

void WheelSettingsPanelView::refresh() {
  using wheel_settings_panel_view::text;
  const bool editable = model_->popUpRowsActive();
  QColor titleColor = primaryColor(palette(), 0.85);
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, titleColor);
  title_->setPalette(tp);
  styleTitle(modifierTitle_, editable);

  smoothness_->update(model_->smoothnessPicker());
  reversal_->update(model_->reversalPicker());
  speed_->update(model_->speedPicker());
  smoothnessRow_->setToolTip(text(model_->popUpRowHint("wheel.experience.smoothness")));
  reversalRow_->setToolTip(text(model_->popUpRowHint("wheel.experience.reverseDirection")));
  speedRow_->setToolTip(text(model_->popUpRowHint("wheel.experience.speed")));
  reversal_->widget()->setToolTip(QString::fromStdString(model_->reversalToolTip()));
  speed_->widget()->setToolTip(text(model_->speedToolTipKey()));
  for (auto* title : {smoothnessTitle_, reversalTitle_, speedTitle_}) styleTitle(title, editable);
  for (const auto& row : WheelSettingsPanel::modifierRows()) {
    modifiers_[row.kind]->update(model_->modifierPicker(row.kind));
    modifierRows_[row.kind]->setToolTip(text(model_->popUpRowHint(row.titleKey)));
    styleTitle(modifierTitles_[row.kind], editable);
  }
  refreshSwitch(trackpad_, WheelSettingsPanel::SwitchRowID::trackpadSimulation);
  refreshSwitch(precision_, WheelSettingsPanel::SwitchRowID::automaticPrecision);

  scopeOptions_->setVisible(model_->showsScopeOptions());
  for (bool custom : {false, true}) {
    (custom ? customRadio_ : globalRadio_)->update(model_->scopeSelected(custom), true, [this, custom] {
      model_->chooseScope(custom);
      refresh();
    });
  }
  ratchetEntry_->setVisible(model_->showsRatchetEntry());
  ratchetEntry_->setEnabled(model_->ratchetEntryEnabled());
  ratchetEntry_->setToolTip(text(WheelSettingsPanel::kRatchetToolTipKey));
  if (model_->ratchetEntryOpacity() < 1) {
    auto* effect = new QGraphicsOpacityEffect(ratchetEntry_);
    effect->setOpacity(model_->ratchetEntryOpacity());
    ratchetEntry_->setGraphicsEffect(effect);
  } else {
    ratchetEntry_->setGraphicsEffect(nullptr);
  }

  if (model_->showingAdvanced && !advancedPopover_->isVisible()) showPopover(advancedPopover_, speed_->widget());
  // Only the entry's click opens its popover; the flag turned false closes it.
  ratchetEntry_->setPresented(model_->showingRatchet);
}

void WheelSettingsPanelView::showPopover(QWidget* popover, QWidget* anchor) {
  popover->adjustSize();
  // Beside the anchor's trailing edge.
  QPoint at = anchor->mapToGlobal(QPoint(anchor->width(), (anchor->height() - popover->height()) / 2));
  popover->move(at);
  popover->show();
}

bool WheelSettingsPanelView::eventFilter(QObject* watched, QEvent* event) {
  // Closing the advanced popover (a click outside, Escape) clears its flag.
  if (event->type() == QEvent::Hide) {
    if (watched == advancedPopover_) model_->showingAdvanced = false;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane::ui
