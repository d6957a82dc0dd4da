#pragma once
// Two small pieces the settings window's application-profile list uses: the miniature on/off
// switch of a profile row, and the fixed layout of the panel that shows the list (a rounded
// scrolling list, a plus/minus toolbar under it, a Done button).

#include <functional>

#include <QAbstractButton>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace corvane::ui {

class ProfileConfigurationSwitch final : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ProfileConfigurationSwitch(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {36, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ProfileConfigurationPanelLayout final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 388;
  static constexpr int kHeight = 334;
  // `addLabel` and `removeLabel` are keys of the buttons' help and accessibility labels.
  ProfileConfigurationPanelLayout(const std::string& addLabel, const std::string& removeLabel, QWidget* parent = nullptr);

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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* rows_ = nullptr;
  QToolButton* add_ = nullptr;
  QToolButton* remove_ = nullptr;
  QPushButton* done_ = nullptr;
  QWidget* panel_ = nullptr;
};

}  // namespace corvane::ui
