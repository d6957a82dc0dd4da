#pragma once
// The pieces the trigger dialogs are built from: a 38-point labelled row with an accessory, a
// hairline divider, a notice sized to its message, and the five-segment modifier picker
// (checkable buttons, any combination on; a click writes the binding at once).

#include <array>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/settingscontrols/TriggerModifierPicker.h"

namespace corvane::ui {

class TriggerDialogDivider : public QWidget {
  Q_OBJECT

 public:
  explicit TriggerDialogDivider(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TriggerDialogRow : public QWidget {
  Q_OBJECT

 public:
  TriggerDialogRow(std::string_view titleKey, bool showsDivider, QWidget* accessory, QWidget* parent = nullptr);
  QLabel* title() const { return title_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* title_;
  TriggerDialogDivider* divider_ = nullptr;
};

class TriggerDialogNotice : public QWidget {
  Q_OBJECT

 public:
  TriggerDialogNotice(const QString& message, const QColor& color, int width, QWidget* parent = nullptr);
  QLabel* label() const { return label_; }

 private:
  QLabel* label_;
};

class TriggerModifierPickerView : public QWidget {
  Q_OBJECT

 public:
  explicit TriggerModifierPickerView(QWidget* parent = nullptr);
  void update(settings::SettingBinding<ModifierSet> selection, ModifierSet disabledModifiers, bool isEnabled);
  QPushButton* segment(int index) const { return segments_[static_cast<size_t>(index)]; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  settings::SettingBinding<ModifierSet> selection_;
  ModifierSet disabled_;
  bool enabled_ = true;
  std::array<QPushButton*, 5> segments_{};
};

}  // namespace corvane::ui
