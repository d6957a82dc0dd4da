#include "ui/profile/ChordPickerDialog.h"

#include <cmath>

#include "core/foundation/Localization.h"
#include "core/titles/ChordPickerSizing.h"
#include "ui/profile/ProfileControls.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::ui {

namespace chord_picker_dialog {

std::vector<PopUpEntry> entries(const std::vector<ChordInputOption>& options) {
  std::vector<PopUpEntry> out;
  for (const auto& o : options) out.push_back({QString::fromStdString(o.title), true});
  return out;
}

int indexOf(const std::vector<ChordInputOption>& options, const ChordInput& input) {
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i].input && *options[i].input == input) return int(i);
  }
  return 0;
}

QLabel* rowLabel(const std::string& key, QWidget* parent) {
  auto* label = new QLabel(profileText(key), parent);
  QFont f = label->font();
  f.setPixelSize(13);
  label->setFont(f);
  return label;
}

}  // namespace chord_picker_dialog

ChordPickerDialog::ChordPickerDialog(ChordPickerSession& session, Save save, QWidget* parent)
    : QDialog(parent), session_(session), state_(session), save_(std::move(save)) {
  setWindowModality(Qt::WindowModal);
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
  auto* modifiers = new QWidget(panel_);
  auto* modifierRow = new QHBoxLayout(modifiers);
  modifierRow->setContentsMargins(0, 0, 0, 0);
  modifierRow->setSpacing(2);
  for (auto [modifier, glyph] : ModifierSet::allCases()) {
    auto* button = new QToolButton(modifiers);
    button->setText(QString::fromUtf8(glyph.data(), int(glyph.size())));
    button->setCheckable(true);
    button->setFixedSize(44, 24);
    ModifierSet m = modifier;
    connect(button, &QToolButton::clicked, this, [this, m](bool checked) {
      ModifierSet set = state_.modifiers();
      if (checked) {
        set.insert(m);
      } else {
        set = set.subtracting(m);
      }
      state_.setModifiers(set);
      refresh();
    });
    modifierButtons_.push_back(button);
    modifierRow->addWidget(button);
  }
  addRow("chords.modifiers.short", modifiers);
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
  refresh();
}

void ChordPickerDialog::rebuildMenus() {
  auto firstOptions = state_.inputOptions(false);
  auto secondOptions = state_.inputOptions(true);
  auto replace = [this](QComboBox*& box, QWidget* holder, const std::vector<ChordInputOption>& options,
                        const ChordInput& selected, bool second) {
    if (box) {
      holder->layout()->removeWidget(box);
      box->hide();
      box->deleteLater();  // it may be the sender of the running choice
    }
    box = nullptr;
    box = makePopUpPicker(holder, chord_picker_dialog::entries(options), chord_picker_dialog::indexOf(options, selected),
                          [this, options, second](int index) {
                            if (!options[size_t(index)].input) return;
                            if (second) {
                              state_.setSecondInput(*options[size_t(index)].input);
                            } else {
                              state_.setFirstInput(*options[size_t(index)].input);
                            }
                            rebuildMenus();
                            refresh();
                          });
    box->setFixedHeight(24);
    holder->layout()->addWidget(box);
  };
  replace(first_, firstHolder_, firstOptions, state_.firstInput(), false);
  replace(second_, secondHolder_, secondOptions, state_.secondInput(), true);
  second_->setEnabled(state_.isSecondInputEnabled());
}

void ChordPickerDialog::refresh() {
  for (size_t i = 0; i < modifierButtons_.size(); ++i) {
    modifierButtons_[i]->setChecked(state_.modifiers().contains(ModifierSet::allCases()[i].first));
  }
  auto text = state_.hintText();
  hint_->setVisible(text.has_value());
  hint_->setText(text ? QString::fromStdString(*text) : QString());
  QPalette palette = hint_->palette();
  palette.setColor(QPalette::WindowText, state_.hintIsWarning() ? QColor(255, 149, 0) : palette.color(QPalette::PlaceholderText));
  hint_->setPalette(palette);
  // 238 points, plus the hint's lines (never less than 38 more).
  double height = 238;
  if (text) {
    QFontMetricsF m(hint_->font());
    QRectF r = m.boundingRect(QRectF(0, 0, width() - 64, 10000), Qt::TextWordWrap, hint_->text());
    height += std::max(38.0, std::ceil(r.height()) + 20);
  }
  setFixedHeight(int(height));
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
