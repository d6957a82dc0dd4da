#pragma once
// The pieces the wheel and cursor pages share: labels in the designed fonts, a row's dimming,
// the typed-number field, and the two numeric rows of the cursor page over their models.

#include <functional>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/pages/TuningRows.h"
#include "app/settings/NativeRightAccessoryPicker.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/SettingsSliders.h"

namespace corvane::ui {

using PageWeight = settings::NativeRightAccessoryMetrics::Weight;

// A looked-up text, and plain text, as Qt strings.
QString pageText(const char* key);
inline QString pageString(const std::string& s) { return QString::fromStdString(s); }
QLabel* pageLabel(const QString& text, double points, PageWeight weight, QWidget* parent);
// The widget's texts in the label colour at `opacity` (secondary when `secondary`); kept when
// the appearance changes for views that called `followPageAppearance` on their root.
void setPageTextOpacity(QWidget* widget, double opacity, bool secondary = false);
void followPageAppearance(QWidget* root);
// Draws the whole widget at `opacity` (none at 1).
void setPageOpacity(QWidget* widget, double opacity);

// A faint rounded highlight (radius 6, the label colour at 6 %) over a button while the
// pointer rests on it; it never takes pointer input.
class SystemButtonHoverEmphasis : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kOpacity = 0.06;
  explicit SystemButtonHoverEmphasis(QWidget* button);
  bool isHovered() const { return hovered_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool hovered_ = false;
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
  HardwareDPITuningRowView(CursorPageModelPort& model, HardwareDPIState state, double width, QWidget* parent = nullptr);
  void update(HardwareDPIState state);
  PageNumberField* field() const { return field_; }
  TrackingSlider* slider() const { return slider_; }
  LabeledCheckbox* checkbox() const { return checkbox_; }
  QLabel* helpIcon() const { return help_; }
  const pages::HardwareDPITuningRow& model() const { return model_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  settings::NativeTrackingSlider::Inputs sliderInputs();
  pages::HardwareDPITuningRow model_;
  LabeledCheckbox* checkbox_;
  QLabel* help_;
  PageNumberField* field_;
  TrackingSlider* slider_;
  QLabel* low_;
  QLabel* high_;
};

}  // namespace corvane::ui
