#pragma once
// The window-layout settings block: labelled rows of 32 points (style, grid labels, size,
// scope, live layouts, transition duration or preview border width, window gap, screen edges)
// from app/panels' rows; every control writes its field back through the settings binding.
// The view keeps no state: `update` shows the current value and adds or removes rows.

#include <functional>
#include <map>
#include <optional>

#include <QWidget>

#include "app/panels/WindowLayoutSettingsContent.h"
#include "app/settingscontrols/SettingBinding.h"
#include "core/windows/WindowLayoutSettings.h"

class QVBoxLayout;

namespace corvane::ui {

class WindowLayoutSettingsView : public QWidget {
  Q_OBJECT

 public:
  WindowLayoutSettingsView(settings::SettingBinding<WindowLayoutSettings> settings,
                           std::optional<std::function<void()>> customizeRadial, QWidget* parent = nullptr);
  ~WindowLayoutSettingsView() override;
  // Re-reads the binding: values, and which rows show.
  void update();
  // The width the block needs, from the current texts in the 13-point system font.
  static double styleSegmentSize();

  // The row of an id, none when hidden (tests and owners).
  QWidget* row(panels::WindowLayoutSettingsRowID id) const;

 private:
  struct Row;
  void write(panels::WindowLayoutSettingsRowID id, double value);
  Row& makeRow(const panels::WindowLayoutSettingsRow& model);
  void refreshRow(Row& row, const panels::WindowLayoutSettingsRow& model);

  settings::SettingBinding<WindowLayoutSettings> settings_;
  std::optional<std::function<void()>> customizeRadial_;
  QVBoxLayout* column_;
  std::map<panels::WindowLayoutSettingsRowID, std::unique_ptr<Row>> rows_;
  bool refreshing_ = false;
};

}  // namespace corvane::ui
