#pragma once
// The shortcut recorder field and the read-only shortcut display. The recorder forwards its
// clicks, focus and window changes to the app's SystemShortcutRecorder (which listens to the
// host's local event monitor and tap) and draws what it says: text, the fn globe, or a special
// key's modifiers and symbol. The display shows a stored shortcut in the same forms, with
// settings::systemShortcutDisplayTitle as its accessibility label.

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QWidget>

#include "app/settingscontrols/SystemShortcutRecorder.h"

namespace corvane::ui {

class SystemShortcutRecorderView : public QWidget {
  Q_OBJECT

 public:
  SystemShortcutRecorderView(platform::EventSystem& events, const platform::SymbolicHotKeys& hotKeys,
                             platform::DispatchQueue& mainQueue, QWidget* parent = nullptr);
  ~SystemShortcutRecorderView() override;

  // The owner's binding: the recorded value is written through `record`.
  void update(const std::optional<ShortcutSpec>& shortcut, const std::optional<Uuid>& autofocusRequestID,
              std::function<void(const ShortcutSpec&)> record);
  const settings::SystemShortcutRecorder& recorder() const { return *recorder_; }
  // Listens for a shortcut, as a click on the field does.
  void startRecording() { recorder_->startRecording(); }
  // The text shown, for tests and accessibility (the glyphs are drawn).
  QString shownText() const;
  // What the field draws now: the keys' names where they fit, else the glyphs with the names as tip.
  settings::SystemShortcutRecorderLabel label() const;
  QSize sizeHint() const override { return QSize(168, 22); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::shared_ptr<settings::SystemShortcutRecorder> recorder_;
};

class SystemShortcutDisplayView : public QWidget {
  Q_OBJECT

 public:
  // The system's symbolic hot keys are read once, as the view is made.
  SystemShortcutDisplayView(const ShortcutSpec& shortcut, const platform::SymbolicHotKeys& hotKeys,
                            QWidget* parent = nullptr);
};

}  // namespace corvane::ui
