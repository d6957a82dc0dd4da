#pragma once
// Two small pieces for a settings list of application profiles: the miniature on/off switch of
// a profile row, bound to the profile's enabled flag, and the fixed layout of the panel that
// shows such a list (a rounded scrolling list, a plus/minus toolbar under it, a Done button).
// The list supplies the rows and the closures; the layout owns nothing else. No window of the
// program shows such a list: application profiles live in the profile page's strip.

#include <functional>
#include <string>

#include <QWidget>

#include "app/settingscontrols/SettingBinding.h"
#include "ui/controls/ChoiceControls.h"

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace corvane::ui {

// The settings switch over a binding: it shows the bound value and writes the user's flip; the
// caller frames it (36 × 16) and gives it its help.
class ProfileConfigurationSwitch final : public SwitchControl {
  Q_OBJECT

 public:
  explicit ProfileConfigurationSwitch(QWidget* parent = nullptr);
  void update(settings::SettingBinding<bool> isOn);

 private:
  settings::SettingBinding<bool> isOn_;
};

class ProfileConfigurationPanelLayout final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 388;
  static constexpr int kHeight = 334;
  // `addLabelKey` and `removeLabelKey` are the keys of the buttons' help and accessibility labels.
  ProfileConfigurationPanelLayout(const std::string& addLabelKey, const std::string& removeLabelKey,
                                  QWidget* parent = nullptr);

  // The list's rows go here, top to bottom.
  QVBoxLayout* rows() const { return rows_; }
  void setCanRemove(bool canRemove);
  std::function<void()> onAdd;
  std::function<void()> onRemove;
  std::function<void()> close;

  QToolButton* addButton() const { return add_; }
  QToolButton* removeButton() const { return remove_; }
  QPushButton* doneButton() const { return done_; }
  QWidget* listPanel() const { return panel_; }
  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* toolbar() const { return toolbar_; }
  QWidget* separator() const { return separator_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* rows_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* toolbar_ = nullptr;
  QWidget* separator_ = nullptr;
  QToolButton* add_ = nullptr;
  QToolButton* remove_ = nullptr;
  QPushButton* done_ = nullptr;
  QWidget* panel_ = nullptr;
};

}  // namespace corvane::ui
