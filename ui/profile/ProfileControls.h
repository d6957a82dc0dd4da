#pragma once
// The small buttons of the profile page: a menu button (a borderless QToolButton that pops up a
// QMenu built at each click) and a symbol button, plus the page's texts and colours. Pop-up
// pickers are the shared RightAccessoryPicker of ui/controls.

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

#include "ui/common/Appearance.h"  // withAlpha, which the page's drawings use

class QMenu;
class QToolButton;
class QWidget;

namespace corvane::ui {

// A looked-up text as a QString.
QString profileText(const std::string& key);

struct MenuEntry {
  QString title;
  bool isEnabled = true;
  std::function<void()> action;
  // Shown beside the title when present.
  std::optional<QIcon> icon = std::nullopt;
};
// A borderless button showing `label` that pops up a menu built by `entries` at each click.
QToolButton* makeMenuButton(QWidget* parent, const QString& label, std::function<std::vector<MenuEntry>()> entries);

// A borderless button with a catalogued symbol (or `fallback` text when it has none), its help
// text also its accessibility label. The symbol is drawn in `tint`, or the page's icon colour.
QToolButton* makeSymbolButton(const char* symbol, const QString& fallback, const QString& help, QSize size,
                              QWidget* parent, std::optional<QColor> tint = std::nullopt);

// A template image of the program's resources ("AdvancedButtonSettings", "FigmaChordMore")
// drawn `points` square in `tint`, at twice the resolution; none when it cannot be read.
std::optional<QIcon> tintedBundleIcon(std::string_view resourceName, int points, const QColor& tint);

// The settings palette's colours the page uses: its hairline, its icon colour and its text
// colour (titles, the chord table's texts and its row actions).
QColor profileHairline(bool dark);
QColor profileIconColor(bool dark);
QColor profileTextColor(bool dark);

}  // namespace corvane::ui
