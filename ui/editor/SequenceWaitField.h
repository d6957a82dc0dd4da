#pragma once
// The inline wait editor of a sequence row: a number field with its unit beside it. The field
// keeps only numerals (the model's filter), takes focus with its text selected when shown, and
// reports exactly once: commit (Return, Enter, leaving the field, a click elsewhere in the
// window) or cancel (Escape).

#include <functional>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace corvane::ui {

class SequenceWaitField : public QWidget {
 public:
  struct Callbacks {
    std::function<std::string(const std::string& typed)> filter;  // what the draft keeps
    std::function<void(const std::string& draft)> draftChanged;
    std::function<void()> commit;
    std::function<void()> cancel;
  };

  SequenceWaitField(const QString& draft, const QString& unit, Callbacks callbacks, QWidget* parent = nullptr);
  ~SequenceWaitField() override;

  QLineEdit* field() const { return field_; }
  bool hasFinished() const { return didFinish_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finish(bool commit);
  void filterText();

  QLineEdit* field_;
  QLabel* unitLabel_;
  Callbacks callbacks_;
  bool didFinish_ = false;
};

}  // namespace corvane::ui
