#pragma once
// Stand-ins for the settings window's shared controls while they are being built: a pop-up
// picker is a plain QComboBox and a menu button a QToolButton with a QMenu. Each page builds
// them only through these functions, so the shared controls can replace them in one place.

#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QSize>
#include <QString>

class QComboBox;
class QMenu;
class QToolButton;
class QWidget;

namespace corvane::ui {

// A looked-up text as a QString.
QString profileText(const std::string& key);

struct PopUpEntry {
  QString title;  // empty: a separator
  bool isEnabled = true;
};
// A pop-up picker of titled entries; `chosen` hears the index the user picked.
QComboBox* makePopUpPicker(QWidget* parent, const std::vector<PopUpEntry>& entries, int selected,
                           std::function<void(int)> chosen);

struct MenuEntry {
  QString title;
  bool isEnabled = true;
  std::function<void()> action;
};
// A borderless button showing `label` that pops up a menu built by `entries` at each click.
QToolButton* makeMenuButton(QWidget* parent, const QString& label, std::function<std::vector<MenuEntry>()> entries);

// A borderless button with a catalogued symbol (or `fallback` text when it has none), its help
// text also its accessibility label.
QToolButton* makeSymbolButton(const char* symbol, const QString& fallback, const QString& help, QSize size,
                              QWidget* parent);

// A colour at another opacity.
QColor withAlpha(QColor colour, double alpha);

// The settings palette's colours the page uses.
QColor profileHairline(bool dark);
QColor profileIconColor(bool dark);

}  // namespace corvane::ui
