#pragma once
// Shows a small label next to a control once the pointer has rested on it (app/settingscontrols/
// HoverHint decides when): centred on the control, 30 points below its bottom edge or above its
// top edge, in the label look of the settings pages. Clicks pass through the label.

#include <functional>

#include "app/settingscontrols/HoverHint.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace corvane::ui {

class HoverHint final : public QObject {
 public:
  // `showsLabel` false only reports the visibility (the caller draws its own hint).
  HoverHint(QWidget* control, platform::DispatchQueue& mainQueue, QString text, HoverHintPlacement placement,
            bool showsLabel = true);
  ~HoverHint() override;

  HoverHintState& state() { return state_; }
  // The label while the hint shows it (it lives in the control's window); a label that leaves
  // fades out on its own, no longer this one.
  QWidget* label() const { return label_; }
  std::function<void(bool)> onVisibilityChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showLabel(bool visible);

  QPointer<QWidget> control_;
  QString text_;
  HoverHintPlacement placement_;
  bool showsLabel_;
  HoverHintState state_;
  QPointer<QWidget> label_;
};

}  // namespace corvane::ui
