#include "ui/controls/WindowLayoutSettingsView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/settingscontrols/WindowLayoutSettingsView.h"
#include "core/foundation/Localization.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/panels/WindowLayoutSettingsText.h"

namespace corvane::ui {

using panels::WindowLayoutSettingsRow;
using panels::WindowLayoutSettingsRowID;

struct WindowLayoutSettingsView::Row {
  QWidget* widget = nullptr;
  QLabel* title = nullptr;
  std::unique_ptr<RightAccessoryPicker<double>> picker;
  QButtonGroup* radios = nullptr;
  StepSlider* slider = nullptr;
  QLabel* value = nullptr;
  QCheckBox* toggle = nullptr;
  QPushButton* customize = nullptr;
};

namespace window_layout_settings_view {
QString qtext(const std::string& s) { return QString::fromStdString(s); }
}  // namespace window_layout_settings_view

WindowLayoutSettingsView::WindowLayoutSettingsView(settings::SettingBinding<WindowLayoutSettings> settings,
                                                   std::optional<std::function<void()>> customizeRadial,
                                                   QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), customizeRadial_(std::move(customizeRadial)),
      column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->setAlignment(Qt::AlignTop);
  setFont(controlFont(13));
  setFixedWidth(static_cast<int>(styleSegmentSize()));
  update();
}

WindowLayoutSettingsView::~WindowLayoutSettingsView() = default;

double WindowLayoutSettingsView::styleSegmentSize() {
  const QFont font = controlFont(13);
  return settings::WindowLayoutSettingsView::styleSegmentSize(
      [&font](std::string_view key) { return windowLayoutSettingsLabelWidth(key, font); });
}

QWidget* WindowLayoutSettingsView::row(WindowLayoutSettingsRowID id) const {
  auto it = rows_.find(id);
  return it == rows_.end() ? nullptr : it->second->widget;
}

void WindowLayoutSettingsView::write(WindowLayoutSettingsRowID id, double value) {
  if (refreshing_) return;
  WindowLayoutSettings changed = settings_.value();
  panels::applyWindowLayoutSettingsRow(changed, id, value);
  settings_.write(changed);
  update();
}

WindowLayoutSettingsView::Row& WindowLayoutSettingsView::makeRow(const WindowLayoutSettingsRow& model) {
  using window_layout_settings_view::qtext;
  using C = WindowLayoutSettingsRow::Control;
  auto row = std::make_unique<Row>();
  const auto id = model.id;
  if (model.control == C::divider) {
    // The hairline of the option rows, not the style's frame line (drawn in the text colour).
    row->widget = new PaddedRuleDivider(this);
  } else {
    row->widget = new QWidget(this);
    row->widget->setObjectName(qtext(model.labelKey));
    auto* line = new QHBoxLayout(row->widget);
    line->setContentsMargins(10, 0, 10, 0);
    line->setSpacing(8);
    row->widget->setFixedHeight(32);
    row->title = new QLabel(row->widget);
    row->title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(row->title, 1);
    switch (model.control) {
      case C::menu: {
        row->picker = std::make_unique<RightAccessoryPicker<double>>(row->widget);
        line->addWidget(row->picker->widget());
        if (model.hasCustomizeButton) {
          row->customize = new QPushButton(row->widget);
          row->customize->setObjectName("radial.settings");
          row->customize->setFont(controlFont(11));
          connect(row->customize, &QPushButton::clicked, this, [this] {
            if (customizeRadial_ && *customizeRadial_) (*customizeRadial_)();
          });
          line->addWidget(row->customize);
        }
        break;
      }
      case C::radio: {
        row->radios = new QButtonGroup(row->widget);
        auto* group = new QWidget(row->widget);
        group->setObjectName("grid.labels");
        auto* radios = new QHBoxLayout(group);
        radios->setContentsMargins(0, 0, 0, 0);
        for (size_t i = 0; i < model.choices.size(); ++i) {
          auto* radio = new QRadioButton(group);
          row->radios->addButton(radio, static_cast<int>(i));
          radios->addWidget(radio);
        }
        connect(row->radios, &QButtonGroup::idClicked, this, [this, id](int index) {
          auto rows = panels::windowLayoutSettingsRows(settings_.value(), customizeRadial_.has_value());
          for (const auto& r : rows) {
            if (r.id == id && index >= 0 && static_cast<size_t>(index) < r.choices.size()) {
              write(id, r.choices[static_cast<size_t>(index)].value);
            }
          }
        });
        line->addWidget(group);
        break;
      }
      case C::slider: {
        settings::PreviewBorderWidthSlider::Inputs inputs{{}, {model.minimum, model.maximum}, model.step, model.labelKey};
        row->slider = new StepSlider(inputs, row->widget);
        row->slider->setFixedWidth(90);
        row->value = new QLabel(row->widget);
        row->value->setMinimumWidth(48);
        row->value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(row->slider);
        line->addWidget(row->value);
        break;
      }
      case C::toggle: {
        row->toggle = new QCheckBox(row->widget);
        connect(row->toggle, &QCheckBox::clicked, this, [this, id](bool on) { write(id, on ? 1 : 0); });
        line->addWidget(row->toggle);
        break;
      }
      case C::divider: break;
    }
  }
  auto& stored = *row;
  rows_[id] = std::move(row);
  return stored;
}

void WindowLayoutSettingsView::refreshRow(Row& row, const WindowLayoutSettingsRow& model) {
  using window_layout_settings_view::qtext;
  using C = WindowLayoutSettingsRow::Control;
  const auto id = model.id;
  if (model.control == C::divider) return;
  // The size row swaps its title with the style.
  row.widget->setObjectName(qtext(model.labelKey));
  row.title->setText(qtext(localizedString(model.labelKey)));
  row.widget->setToolTip(model.helpKey ? qtext(localizedString(*model.helpKey)) : QString());
  switch (model.control) {
    case C::menu: {
      settings::NativeRightAccessoryPicker<double>::Inputs inputs;
      auto current = model.value;
      inputs.selection = {[current] { return current; }, [this, id](const double& v) { write(id, v); }};
      for (const auto& choice : model.choices) {
        inputs.options.push_back(settings::NativeRightAccessoryOption<double>::item(
            choice.value, choice.title ? *choice.title : localizedString(choice.titleKey)));
      }
      inputs.accessibilityLabel = localizedString(model.labelKey);
      row.picker->update(std::move(inputs));
      if (row.customize) {
        row.customize->setText(qtext(localizedString("radial.settings")));
        row.customize->setVisible(model.hasCustomizeButton);
      }
      break;
    }
    case C::radio: {
      auto buttons = row.radios->buttons();
      QSignalBlocker blocker(row.radios);
      for (size_t i = 0; i < model.choices.size() && i < static_cast<size_t>(buttons.size()); ++i) {
        auto* button = buttons[static_cast<int>(i)];
        button->setText(qtext(localizedString(model.choices[i].titleKey)));
        button->setChecked(model.choices[i].value == model.value);
      }
      break;
    }
    case C::slider: {
      auto rowsNow = [this] { return panels::windowLayoutSettingsRows(settings_.value(), customizeRadial_.has_value()); };
      settings::SettingBinding<double> value{[rowsNow, id] {
                                               for (const auto& r : rowsNow()) {
                                                 if (r.id == id) return r.value;
                                               }
                                               return 0.0;
                                             },
                                             [this, id](const double& v) { write(id, v); }};
      row.slider->update({value, {model.minimum, model.maximum}, model.step, model.labelKey});
      row.value->setText(qtext(model.valueText));
      break;
    }
    case C::toggle: {
      QSignalBlocker blocker(row.toggle);
      row.toggle->setChecked(model.value != 0);
      row.toggle->setAccessibleName(qtext(localizedString(model.labelKey)));
      break;
    }
    case C::divider: break;
  }
}

void WindowLayoutSettingsView::update() {
  if (refreshing_) return;
  refreshing_ = true;
  auto models = panels::windowLayoutSettingsRows(settings_.value(), customizeRadial_.has_value());
  // Rows that no longer show go; their widgets may be on the stack of the signal that led here.
  for (auto it = rows_.begin(); it != rows_.end();) {
    bool shown = std::any_of(models.begin(), models.end(), [&](const auto& m) { return m.id == it->first; });
    if (shown) {
      ++it;
      continue;
    }
    column_->removeWidget(it->second->widget);
    it->second->widget->hide();
    it->second->widget->deleteLater();
    it = rows_.erase(it);
  }
  int index = 0;
  for (const auto& model : models) {
    auto it = rows_.find(model.id);
    Row& row = it == rows_.end() ? makeRow(model) : *it->second;
    refreshRow(row, model);
    if (column_->indexOf(row.widget) != index) {
      column_->removeWidget(row.widget);
      column_->insertWidget(index, row.widget);
    }
    row.widget->show();
    ++index;
  }
  refreshing_ = false;
}

}  // namespace corvane::ui
