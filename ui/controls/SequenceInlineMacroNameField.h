#pragma once
// The inline one-line name field: the mapping editor's macro title turns into it, and the device
// center renames devices in it. 13-point medium text, left-aligned. Each `begin` starts an edit:
// the field takes the keyboard focus and selects its whole text once. Return commits and Escape
// cancels (both keys stay with the field, never reaching a sheet's buttons); losing the focus
// while shown, a click elsewhere in the window and, when asked, the window losing its activation
// commit too. Only the first ending of an edit is reported.

#include <functional>

#include <QLineEdit>
#include <QString>

namespace corvane::ui {

class SequenceInlineMacroNameField : public QLineEdit {
 public:
  explicit SequenceInlineMacroNameField(QWidget* parent = nullptr);
  ~SequenceInlineMacroNameField() override;

  void begin(const QString& text);
  void setCommitsOnWindowResignKey(bool commits) { commitsOnWindowResignKey_ = commits; }
  // The edit has ended (or none has begun): nothing more is reported until the next `begin`.
  bool hasFinished() const { return finished_; }

  // Every change of the text the user makes.
  std::function<void(const QString&)> onEdited;
  std::function<void()> onCommit;
  std::function<void()> onCancel;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finish(bool commit);
  void takeFocus();

  bool finished_ = true;
  bool commitsOnWindowResignKey_ = false;
  bool focusPending_ = false;
  bool watching_ = false;
};

}  // namespace corvane::ui
