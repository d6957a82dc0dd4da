#pragma once
// The pieces the wheel and cursor pages share: labels in the designed fonts, a row's dimming,
// the typed-number field, and the two numeric rows of the cursor page over their models.

#include <functional>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "app/pages/TuningRows.h"
#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/SettingsSliders.h"

namespace corvane::platform {
class DispatchQueue;
}

namespace corvane::ui {

using PageWeight = settings::NativeRightAccessoryMetrics::Weight;

QLabel* pageLabel(const QString& text, double points, PageWeight weight, QWidget* parent);
// Shows `text` on one line `width` wide in the page font of `points`: too wide, the font shrinks
// a pixel at a time down to `minimumScale` of its size, and what still does not fit is cut short
// with an ellipsis.
void fitPageLabel(QLabel* label, const QString& text, double points, PageWeight weight, int width,
                  double minimumScale);
// The widget's texts in the label colour at `opacity` (secondary when `secondary`); kept when
// the appearance changes for views that called `followPageAppearance` on their root.
void setPageTextOpacity(QWidget* widget, double opacity, bool secondary = false);
void followPageAppearance(QWidget* root);
// Draws the whole widget at `opacity` (none at 1).
void setPageOpacity(QWidget* widget, double opacity);

class HoverFade;

// A faint rounded highlight (radius 6, the label colour at 6 %) over a button while the
// pointer rests on it; it never takes pointer input.
class SystemButtonHoverEmphasis : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kOpacity = 0.06;
  explicit SystemButtonHoverEmphasis(QWidget* button);
  bool isHovered() const;
  // The highlight eases in and out over 0.12 s.
  HoverFade& fade() { return *fade_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  HoverFade* fade_;
};

class HoverHint;

// The hint bubble of the wheel and cursor pages: 11-point text on a light rounded panel (radius
// 8) with a faint outline and a soft shadow, 10 points of inner space left and right and 8 above
// and below. It lives in the window of the control it explains, over everything, and never takes
// the pointer; it fades in and out while growing from 0.96 at its bottom edge (0.12 s, easing out).
class PageHintBubble : public QWidget {
 public:
  // `wrapWidth` 0 keeps the text on one line.
  PageHintBubble(QWidget* window, QString text, double wrapWidth);
  // The panel's size for the text (the widget adds room for the shadow around it).
  QSize panelSize() const;
  // Places the panel (in window coordinates) and shows or hides it.
  void present(const QRect& panel, bool shown);
  bool isShown() const;
  HoverFade& fade() { return *fade_; }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  double wrapWidth_;
  HoverFade* fade_;
};

// A 58 × 22 centred number field: Return and the loss of focus are reported once each.
class PageNumberField : public QLineEdit {
  Q_OBJECT

 public:
  explicit PageNumberField(QWidget* parent = nullptr);
  std::function<void()> onReturn;
  std::function<void(bool)> onFocusChange;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class TuningSliderRowView : public QWidget {
  Q_OBJECT

 public:
  TuningSliderRowView(pages::TuningSliderRow::Inputs inputs, double width, QWidget* parent = nullptr);
  void update(pages::TuningSliderRow::Inputs inputs);
  PageNumberField* field() const { return field_; }
  TrackingSlider* slider() const { return slider_; }
  const pages::TuningSliderRow& model() const { return model_; }

 private:
  void refresh();
  settings::NativeTrackingSlider::Inputs sliderInputs();
  pages::TuningSliderRow model_;
  QLabel* title_;
  PageNumberField* field_;
  TrackingSlider* slider_;
  QLabel* low_;
  QLabel* high_;
};

class HardwareDPITuningRowView : public QWidget {
  Q_OBJECT

 public:
  void update(HardwareDPIState state);
  PageNumberField* field() const { return field_; }
  TrackingSlider* slider() const { return slider_; }
  LabeledCheckbox* checkbox() const { return checkbox_; }
  QLabel* helpIcon() const { return help_; }
  // The help bubble once it has been shown.
  PageHintBubble* helpBubble() const { return helpBubble_; }
  const pages::HardwareDPITuningRow& model() const { return model_; }

  // `hintQueue` is the main queue the help icon's hover hint waits on.
  HardwareDPITuningRowView(CursorPageModelPort& model, HardwareDPIState state, double width,
                           platform::DispatchQueue& hintQueue, QWidget* parent = nullptr);
  ~HardwareDPITuningRowView() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  void refreshHelpBubble();
  settings::NativeTrackingSlider::Inputs sliderInputs();
  pages::HardwareDPITuningRow model_;
  LabeledCheckbox* checkbox_;
  QLabel* help_;
  HoverHint* helpHint_ = nullptr;
  QPointer<PageHintBubble> helpBubble_;
  PageNumberField* field_;
  TrackingSlider* slider_;
  QLabel* low_;
  QLabel* high_;
};

}  // namespace corvane::ui
