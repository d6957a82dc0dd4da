#pragma once
// How the settings window turns its plain decisions into Qt: palette colours from the
// appearance in force, fonts sized in points (one point is one device-independent pixel), the
// stored appearance applied to the whole application, and the shared controls as the window's
// pages make them.

#include "app/settings/SettingsPalette.h"
#include "ui/common/LocalizedText.h"
#include "ui/controls/ControlStyle.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <string_view>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QApplication;
class QWidget;

namespace corvane {
// Named here only: the top bar's status colours (app/settings/MainSettingsModel.h) and a
// segmented control's choices (app/settings/GeneralSettingsModel.h).
enum class DeviceStatusColour;
struct GeneralSettingsChoice;
}  // namespace corvane

namespace corvane::ui {

QColor toQColor(const SettingsColour& colour);
// The settings palette of the appearance a palette shows (dark when its window is dark).
SettingsPalette settingsPalette(const QPalette& palette);
SettingsPalette settingsPalette(const QWidget& widget);
QColor deviceStatusColour(DeviceStatusColour colour);
// The warning colour of the status bar's notices.
QColor statusBarWarningColour();

// The stored "appearance.mode" for the whole application: "dark" and "light" get the fixed
// palettes (`controlPalette`), anything else follows the system (the style's own palette).
void applyAppearanceMode(std::string_view mode);

// The role that secondary texts and symbols draw with: the palettes of the window set it to the
// palette's secondary text colour, so it follows the appearance like any other role.
inline constexpr QPalette::ColorRole kSecondaryTextRole = QPalette::PlaceholderText;

// A catalogued symbol drawn centred in a palette role's colour, so it follows the appearance.
class SettingsSymbolView final : public QWidget {
 public:
  SettingsSymbolView(const char* symbol, int side, QPalette::ColorRole role, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const char* symbol_;
  int side_;
  QPalette::ColorRole role_;
};

// The shared switch control (36 by 16).
QAbstractButton* makeSettingsSwitch(QWidget* parent);
// A segmented control of the shared segments: an exclusive group of checkable segments, 250
// points wide, added to `into` (react to `idClicked`).
QButtonGroup* makeSettingsSegmentedControl(QWidget* parent, const std::vector<GeneralSettingsChoice>& choices,
                                           QHBoxLayout* into);

}  // namespace corvane::ui
