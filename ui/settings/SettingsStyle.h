#pragma once
// How the settings window turns its plain decisions into Qt: palette colours from the
// appearance in force, fonts sized in points (one point is one device-independent pixel), the
// stored appearance applied to the whole application, and the few stand-in controls that the
// shared controls will replace.

#include "app/settings/GeneralSettingsModel.h"
#include "app/settings/MainSettingsModel.h"
#include "app/settings/SettingsPalette.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <string_view>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QApplication;
class QWidget;

namespace corvane::ui {

QColor toQColor(const SettingsColour& colour);
// The settings palette of the appearance a palette shows (dark when its window is dark).
SettingsPalette settingsPalette(const QPalette& palette);
SettingsPalette settingsPalette(const QWidget& widget);
QColor deviceStatusColour(DeviceStatusColour colour);
// The warning colour of the status bar's notices.
QColor statusBarWarningColour();

// A font of the application's family at `points` with the given weight.
QFont settingsFont(double points, QFont::Weight weight = QFont::Normal);

// The fixed palette of a light or dark appearance with the control roles the window's buttons,
// check boxes and menus draw with (the shared fixed palettes set only what drawings use).
QPalette settingsWindowPalette(bool dark);

// The stored "appearance.mode" for the whole application: "dark" and "light" get the fixed
// palettes, anything else follows the system (the style's own palette).
void applyAppearanceMode(std::string_view mode);
inline constexpr const char* kAppearanceModeKey = GeneralSettingsModel::kAppearanceModeKey;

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

// A Qt string from a looked-up text.
inline QString qtText(const std::string& text) { return QString::fromStdString(text); }
QString localizedQt(std::string_view key);

// Stand-in for the shared switch control until it exists: a checkable button the size the top
// bar gives it. Swap this one function when the shared control lands.
QAbstractButton* makeSettingsSwitch(QWidget* parent);
// Stand-ins for the shared segmented control (an exclusive group of checkable buttons, 250
// points wide, added to `into`) and pop-up picker (a combo box); swap these when they land.
QButtonGroup* makeSettingsSegmentedControl(QWidget* parent, const std::vector<GeneralSettingsChoice>& choices,
                                           QHBoxLayout* into);
QComboBox* makeSettingsPicker(QWidget* parent, const std::vector<GeneralSettingsChoice>& choices);

}  // namespace corvane::ui
