#pragma once
// The diagnostics tools block (two styles: the profile page's detailed one with explanation,
// privacy button and status line, the device center's plain grid) and the privacy button with
// its notice popover. They draw DiagnosticsToolsModel and DiagnosticsPrivacyNotice and forward.

#include <memory>

#include "app/diagnostics/DiagnosticsPrivacyNotice.h"
#include "app/diagnostics/DiagnosticsToolsModel.h"

#include <QAbstractButton>
#include <QFrame>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMessageBox;
class QPushButton;

namespace corvane::ui {

// The popover's content: heading and a scrolling, selectable message, 340 wide.
class DiagnosticsPrivacyNoticeView final : public QFrame {
  Q_OBJECT
 public:
  explicit DiagnosticsPrivacyNoticeView(QWidget* parent = nullptr);
};

class DiagnosticsPrivacyInfoButton final : public QAbstractButton {
  Q_OBJECT
 public:
  explicit DiagnosticsPrivacyInfoButton(QWidget* parent = nullptr);
  ~DiagnosticsPrivacyInfoButton() override;
  const DiagnosticsPrivacyNotice& notice() const { return notice_; }
  QWidget* popover() const { return popover_; }
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPopover();
  DiagnosticsPrivacyNotice notice_;
  QWidget* popover_ = nullptr;
};

// `ports.chooseExportPlace` may be left empty: the view then asks with the modal file dialog.
class DiagnosticsToolsView final : public QWidget {
  Q_OBJECT
 public:
  DiagnosticsToolsView(DiagnosticStore& store, DiagnosticsToolsModel::Style style, DiagnosticsToolsModel::Ports ports,
                       QWidget* parent = nullptr);
  ~DiagnosticsToolsView() override;

  DiagnosticsToolsModel& model() { return model_; }
  void refresh();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  DiagnosticsToolsModel model_;
  std::vector<QPushButton*> buttons_;
  QLabel* statusSymbol_ = nullptr;
  QLabel* status_ = nullptr;
  QMessageBox* confirmation_ = nullptr;
};

}  // namespace corvane::ui
