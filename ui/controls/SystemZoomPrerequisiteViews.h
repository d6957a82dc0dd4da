#pragma once
// The mapping editor's checks of the system Zoom keyboard shortcuts: a status strip that says
// whether they are on (re-read whenever it is shown and whenever the program becomes active)
// and links to the Zoom settings, and a save button that warns before a screen-zoom mapping is
// saved while they are off or unknown.

#include <QFrame>
#include <QPushButton>
#include <functional>

#include "app/system/SystemZoomShortcutStatus.h"

class QLabel;

namespace corvane::ui {

class SystemSymbolText;

// A text in which no line break parts a key combination ("Super+Alt+−"): a word joiner follows
// each "+" between two keys (line breaking may otherwise end a line after a "+" before "−").
QString keepKeyCombinationsTogether(const QString& text);

class SystemZoomPrerequisiteView final : public QFrame {
  Q_OBJECT
 public:
  explicit SystemZoomPrerequisiteView(platform::Host& host, QWidget* parent = nullptr);

  SystemZoomKeyboardShortcutStatus status() const { return status_; }
  void refresh();
  // The colour of a state: green, orange, or the secondary grey.
  static QColor statusColor(SystemZoomKeyboardShortcutStatus status);

  SystemSymbolText* title() const { return title_; }
  QLabel* titleLabel() const;
  QLabel* detailLabel() const { return detail_; }
  QLabel* symbolLabel() const { return symbol_; }
  QPushButton* openSettingsButton() const { return openSettings_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  platform::Host& host_;
  SystemZoomKeyboardShortcutStatus status_ = SystemZoomKeyboardShortcutStatus::unknown;
  QLabel* symbol_;
  SystemSymbolText* title_;
  QLabel* detail_;
  QPushButton* openSettings_;
};

class SystemZoomAwareSaveButton final : public QPushButton {
  Q_OBJECT
 public:
  using AlertPresenter = std::function<SystemZoomAwareSave::AlertChoice(const QString& title, const QString& message)>;

  SystemZoomAwareSaveButton(platform::Host& host, const QString& title, bool requiresSystemZoomShortcut,
                            std::function<void()> save, QWidget* parent = nullptr);

  // The editor's Done follows its draft: only a screen-zoom mapping checks the shortcut.
  void setRequiresSystemZoomShortcut(bool required) { model_.setRequiresSystemZoomShortcut(required); }
  bool requiresSystemZoomShortcut() const { return model_.requiresSystemZoomShortcut(); }

  // Tests replace the modal alert.
  void setAlertPresenter(AlertPresenter presenter) { presenter_ = std::move(presenter); }

 private:
  SystemZoomAwareSave model_;
  AlertPresenter presenter_;
};

}  // namespace corvane::ui
