#pragma once
// The mapping editor's thumb-wheel preset panel (408 × 278): the two groups of presets with
// radio buttons, and the two shortcut recorders while the keyboard-shortcut preset is chosen.
// Decisions are app/pages' ThumbWheelQuickPresetsPanel.

#include <map>
#include <memory>

#include <QWidget>

#include "app/pages/ThumbWheelQuickPresetsPanel.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/SystemShortcutViews.h"

namespace corvane::platform {
class Host;
}

namespace corvane::ui {

class ThumbWheelQuickPresetsView : public QWidget {
  Q_OBJECT

 public:
  ThumbWheelQuickPresetsView(platform::Host& host, pages::ThumbWheelQuickPresetsPanel::Inputs inputs,
                             QWidget* parent = nullptr);
  // The editor's next render.
  void update(pages::ThumbWheelQuickPresetsPanel::Inputs inputs);
  MacRadioButton* radio(ThumbWheelQuickPreset preset) const;
  QWidget* item(ThumbWheelQuickPreset preset) const;
  SystemShortcutRecorderView* recorder(WheelInputDirection direction) const;
  QWidget* shortcutLine() const { return shortcutLine_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  pages::ThumbWheelQuickPresetsPanel model_;
  std::map<ThumbWheelQuickPreset, QWidget*> items_;
  std::map<ThumbWheelQuickPreset, MacRadioButton*> radios_;
  std::map<WheelInputDirection, SystemShortcutRecorderView*> recorders_;
  QWidget* shortcutLine_;
};

}  // namespace corvane::ui
