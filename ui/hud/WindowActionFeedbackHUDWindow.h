#pragma once
// Draws the window engine's result panel (`WindowActionFeedbackController::panel()`): a dark
// rounded panel with the message, 40 points below the top of the visible frame of the screen
// the model names, centred. The warning form puts a warning sign before the message and wraps
// it within 360 points; the compact form is the plain message on one line.

// The model before Qt (its `slots` macro).
#include "app/windows/WindowActionFeedback.h"
#include "platform/Displays.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace corvane::ui {

class WindowActionFeedbackHUDWindow final : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kInset = 14;
  static constexpr double kCornerRadius = 16;
  static constexpr double kFontSize = 13;

  // `displays` must outlive the window.
  WindowActionFeedbackHUDWindow(Published<std::optional<windowengine::WindowActionFeedbackModel>>& model,
                                const platform::Displays& displays);

  // The text as drawn (with the warning sign in the warning form).
  const QString& displayedText() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply(const std::optional<windowengine::WindowActionFeedbackModel>& model);

  const platform::Displays& displays_;
  QString text_;
  bool compact_ = false;
  Subscription subscription_;
};

}  // namespace corvane::ui
