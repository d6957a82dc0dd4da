#include "ui/profile/ChordPickerDialog.h"

#include "ui/controls/WindowSurfaces.h"

#include <cmath>

#include "core/foundation/Localization.h"
#include "core/titles/ChordPickerSizing.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/TriggerDialogWidgets.h"
#include "ui/profile/ProfileControls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

QLabel* rowLabel(const std::string& key, QWidget* parent) {
  auto* label = new QLabel(profileText(key), parent);
  QFont f = label->font();
  f.setPixelSize(13);
  label->setFont(f);
  return label;
}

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

  panel_ = new QWidget(this);
  auto* grid = new QVBoxLayout(panel_);
  grid->setContentsMargins(12, 4, 12, 4);
  auto addRow = [&](const std::string& key, QWidget* accessory) {
    auto* row = new QHBoxLayout;
    row->addWidget(chord_picker_dialog::rowLabel(key, panel_));
    row->addStretch(1);
    row->addWidget(accessory);
    grid->addLayout(row);
  };
  auto* firstHolder = firstHolder_ = new QWidget(panel_);
  auto* secondHolder = secondHolder_ = new QWidget(panel_);
  new QHBoxLayout(firstHolder);
  new QHBoxLayout(secondHolder);
  firstHolder->layout()->setContentsMargins(0, 0, 0, 0);
  secondHolder->layout()->setContentsMargins(0, 0, 0, 0);
  addRow("chords.trigger.primary", firstHolder);
  addRow("chords.trigger.secondary", secondHolder);
  // The shared modifier picker: each segment's glyph, with the key's PC name as its tip.
  modifiers_ = new TriggerModifierPickerView(panel_);
  modifiers_->setFixedSize(244, 24);
  addRow("chords.modifiers.short", modifiers_);
  hint_ = new QLabel(panel_);
  hint_->setWordWrap(true);
  QFont hintFont = font();
  hintFont.setPixelSize(11);
  hint_->setFont(hintFont);
  grid->addWidget(hint_);
  layout->addWidget(panel_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(profileText("common.cancel"), this);
  auto* saveButton = new QPushButton(profileText("common.save"), this);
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
  const auto text = state_.hintText();
  hint_->setVisible(text.has_value());
  hint_->setText(text ? QString::fromStdString(*text) : QString());
  QPalette palette = hint_->palette();
  palette.setColor(QPalette::WindowText, state_.hintIsWarning() ? QColor(255, 149, 0) : palette.color(QPalette::PlaceholderText));
  hint_->setPalette(palette);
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
