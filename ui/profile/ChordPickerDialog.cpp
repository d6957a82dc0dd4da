#include "ui/profile/ChordPickerDialog.h"

#include "ui/controls/WindowSurfaces.h"

#include <algorithm>

#include <cmath>

#include "core/foundation/Localization.h"
#include "core/titles/ChordPickerSizing.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/TriggerDialogWidgets.h"
#include "ui/common/Appearance.h"
#include "ui/profile/ProfileControls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane::ui {

namespace chord_picker_dialog {

std::vector<settings::NativeRightAccessoryOption<ChordInput>> pickerOptions(const std::vector<ChordInputOption>& options) {
  std::vector<settings::NativeRightAccessoryOption<ChordInput>> out;
  for (const auto& o : options) {
    if (o.isSeparator()) {
      out.push_back(settings::NativeRightAccessoryOption<ChordInput>::separator());
      continue;
    }
    settings::NativeRightAccessoryOption<ChordInput> item;
    item.value = o.input;
    item.title = o.title;
    item.isEnabled = o.input.has_value();
    out.push_back(std::move(item));
  }
  return out;
}

// The panel behind the rows: the label colour at 3 % in a rectangle rounded by 16.
class Panel final : public QWidget {
 public:
  explicit Panel(QWidget* parent) : QWidget(parent) { setObjectName("chordPicker.panel"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, withAlpha(appearance(*this).label, 0.03));
  }
};

}  // namespace chord_picker_dialog

ChordPickerDialog::ChordPickerDialog(ChordPickerSheetSession& session, Save save, QWidget* parent)
    : QDialog(parent), session_(session), state_(session), save_(std::move(save)) {
  setWindowModality(Qt::WindowModal);
  new UnderWindowMaterialBackdrop(this);  // the sheet's surface, behind its content
  setWindowTitle(profileText("tab.chords"));
  QFont menuFont = font();
  menuFont.setPixelSize(13);
  menuFont.setWeight(QFont::Medium);
  const double width = chordPickerInputMenuWidth(session_.buttonNumbers(), session_.nameKeys(), [menuFont](std::string_view text) {
    return std::ceil(QFontMetricsF(menuFont).horizontalAdvance(QString::fromUtf8(text.data(), int(text.size()))));
  });
  setFixedWidth(int(std::ceil(width)));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  auto* title = new QLabel(profileText("tab.chords"), this);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(menuFont);
  title->setFixedHeight(52);
  layout->addWidget(title);

  // The rounded panel (W - 40 wide, padded 12 at the sides and 4 above and below): the two input
  // rows with their dividers, the modifier row, and the hint line when there is one.
  panel_ = new chord_picker_dialog::Panel(this);
  panelLayout_ = new QVBoxLayout(panel_);
  panelLayout_->setContentsMargins(12, 4, 12, 4);
  panelLayout_->setSpacing(0);
  auto* firstHolder = firstHolder_ = new QWidget(panel_);
  auto* secondHolder = secondHolder_ = new QWidget(panel_);
  new QHBoxLayout(firstHolder);
  new QHBoxLayout(secondHolder);
  firstHolder->layout()->setContentsMargins(0, 0, 0, 0);
  secondHolder->layout()->setContentsMargins(0, 0, 0, 0);
  panelLayout_->addWidget(new TriggerDialogRow("chords.trigger.primary", true, firstHolder, panel_));
  panelLayout_->addWidget(new TriggerDialogRow("chords.trigger.secondary", true, secondHolder, panel_));
  // The shared modifier picker: each segment's glyph, with the key's PC name as its tip.
  modifiers_ = new TriggerModifierPickerView(panel_);
  modifiers_->setFixedSize(244, 24);
  panelLayout_->addWidget(new TriggerDialogRow("chords.modifiers.short", false, modifiers_, panel_));
  layout->addWidget(panel_);

  // Cancel (Escape) and Save (Return), 8 apart at the trailing side of a 64-point row.
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  auto* cancel = new QPushButton(profileText("common.cancel"), this);
  auto* saveButton = new QPushButton(profileText("common.save"), this);
  cancel->setObjectName("chordPicker.cancel");
  saveButton->setObjectName("chordPicker.save");
  cancel->setAutoDefault(false);
  saveButton->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, this, [this] { attemptSave(); });
  buttons->addWidget(cancel);
  buttons->addWidget(saveButton);
  auto* buttonRow = new QWidget(this);
  buttonRow->setLayout(buttons);
  buttonRow->setFixedHeight(64);
  layout->addWidget(buttonRow);
  rebuildMenus();
  updateModifierPicker();
  showHint();
  // The window opens at the size its presenter prefers for the chord handed in (with the
  // ordered hint when that chord is ordered); once shown it follows the hint it shows.
  setFixedHeight(int(chordPickerPreferredSheetSize(QWidget::width(), session_.opensWithOrderedHint(), hintHeight()).height));
}

ChordPickerDialog::~ChordPickerDialog() = default;

RightAccessoryPopup* ChordPickerDialog::firstMenu() const { return first_ ? first_->widget() : nullptr; }
RightAccessoryPopup* ChordPickerDialog::secondMenu() const { return second_ ? second_->widget() : nullptr; }

void ChordPickerDialog::rebuildMenus() {
  auto update = [this](std::unique_ptr<RightAccessoryPicker<ChordInput>>& picker, QWidget* holder, bool second) {
    if (!picker) {
      picker = std::make_unique<RightAccessoryPicker<ChordInput>>(holder);
      picker->widget()->setFixedHeight(24);
      holder->layout()->addWidget(picker->widget());
    }
    settings::NativeRightAccessoryPicker<ChordInput>::Inputs inputs;
    inputs.selection = {[this, second] { return second ? state_.secondInput() : state_.firstInput(); },
                        [this, second](const ChordInput& input) {
                          if (second) {
                            state_.setSecondInput(input);
                          } else {
                            state_.setFirstInput(input);
                          }
                          rebuildMenus();
                          refresh();
                        }};
    inputs.options = chord_picker_dialog::pickerOptions(state_.inputOptions(second));
    inputs.accessibilityLabel = localizedString(second ? "chords.trigger.secondary" : "chords.trigger.primary");
    inputs.isEnabled = !second || state_.isSecondInputEnabled();
    picker->update(std::move(inputs));
  };
  update(first_, firstHolder_, false);
  update(second_, secondHolder_, true);
}

void ChordPickerDialog::refresh() {
  updateModifierPicker();
  refreshHint();
}

void ChordPickerDialog::updateModifierPicker() {
  // A click on the picker writes the state and refreshes the hint; the picker redraws itself.
  modifiers_->update({[this] { return state_.modifiers(); },
                      [this](const ModifierSet& modifiers) {
                        state_.setModifiers(modifiers);
                        refreshHint();
                      }},
                     ModifierSet(), true);
}

void ChordPickerDialog::refreshHint() {
  showHint();
  setFixedHeight(int(chordPickerSheetSize(width(), state_.hintText(), hintHeight()).height));
}

void ChordPickerDialog::showHint() {
  // The hint line is a notice of the rows' kind, W - 64 wide: orange while it shows why a save
  // was refused, else in the secondary label colour.
  const auto text = state_.hintText();
  const QString message = text ? QString::fromStdString(*text) : QString();
  const QColor colour = state_.hintIsWarning() ? QColor(255, 149, 0) : appearance(*this).secondaryLabel;
  if (notice_ && hint_->text() == message && hint_->palette().color(QPalette::WindowText) == colour) return;
  delete notice_;
  auto* notice = new TriggerDialogNotice(message, colour, std::max(0, width() - 64), panel_);
  notice->setObjectName("chordPicker.hint");
  notice->setVisible(text.has_value());
  panelLayout_->addWidget(notice);
  notice_ = notice;
  hint_ = notice->label();
}

WrappedTextHeight ChordPickerDialog::hintHeight() const {
  return [font = hint_->font()](std::string_view hint, double width) {
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, QString::fromUtf8(hint.data(), int(hint.size())))
        .height();
  };
}

void ChordPickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shown, the sheet is as high as the hint it shows needs.
  refreshHint();
}

void ChordPickerDialog::attemptSave() {
  auto mapping = state_.attemptSave();
  if (mapping) {
    if (auto refusal = save_ ? save_(*mapping) : std::nullopt) {
      state_.showRefusal(*refusal);
    } else {
      accept();
      return;
    }
  }
  refresh();
}

void ChordPickerDialog::reload() {
  state_.reloadFromSession();
  rebuildMenus();
  refresh();
}

}  // namespace corvane::ui
