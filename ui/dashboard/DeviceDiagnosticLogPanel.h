#pragma once
// The HID monitor's diagnostic log in a floating panel of 640 by 420: the log as selectable
// monospaced text that follows the monitor while open, a button that copies it and "Done".
// The controller builds the panel on demand and forgets it when it closes.

#include <string>
#include <vector>

#include "core/foundation/Published.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace corvane::platform {
class Pasteboard;
}

namespace corvane::ui {

class DeviceDiagnosticLogContent final : public QWidget {
 public:
  DeviceDiagnosticLogContent(Published<std::vector<std::string>>& log, platform::Pasteboard& pasteboard,
                             std::function<void()> close, QWidget* parent = nullptr);
  QPlainTextEdit* textView() const { return text_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* doneButton() const { return done_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Published<std::vector<std::string>>& log_;
  QPlainTextEdit* text_;
  QPushButton* copy_;
  QPushButton* done_;
  Subscription subscription_;
};

class DeviceDiagnosticLogPanelController final {
 public:
  DeviceDiagnosticLogPanelController(Published<std::vector<std::string>>& log, platform::Pasteboard& pasteboard)
      : log_(log), pasteboard_(pasteboard) {}
  ~DeviceDiagnosticLogPanelController();
  DeviceDiagnosticLogPanelController(const DeviceDiagnosticLogPanelController&) = delete;
  DeviceDiagnosticLogPanelController& operator=(const DeviceDiagnosticLogPanelController&) = delete;

  void open();
  QWidget* panel() const { return panel_; }
  DeviceDiagnosticLogContent* content() const;

 private:
  Published<std::vector<std::string>>& log_;
  platform::Pasteboard& pasteboard_;
  QPointer<QWidget> panel_;
};

}  // namespace corvane::ui
