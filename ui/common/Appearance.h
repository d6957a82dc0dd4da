#pragma once
// The few system colours the panels and glyphs use, read from a palette: whether it is a dark
// appearance, the accent, the label colours, separators and backgrounds, and the accent
// gradient that marks a selection. Tests pass fixed palettes so drawings are reproducible.

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

class QWidget;

namespace corvane::ui {

struct Appearance {
  bool dark = false;
  QColor accent;
  QColor label;
  QColor secondaryLabel;
  QColor separator;
  QColor textBackground;
  QColor windowBackground;
  QColor controlBackground;
  // The unemphasised selected content background of a dark appearance.
  QColor unemphasizedSelection;
  QColor systemBlue;
  // A name that tells appearances apart in caches.
  const char* name() const { return dark ? "dark" : "light"; }
};

Appearance appearance(const QPalette& palette);
Appearance appearance(const QWidget& widget);
// Fixed palettes of a light and a dark appearance (accent blue), for drawings that must not
// depend on the desktop's theme.
QPalette standardPalette(bool dark);
// The accent's gradient from top to bottom of `rect`.
QLinearGradient accentGradient(const QColor& accent, const QRectF& rect);
// A colour at another opacity.
QColor withAlpha(QColor colour, double alpha);
// The secondary label colour at `opacity`: the colour's own alpha times it, as the secondary
// style is drawn at an opacity.
QColor secondaryLabelAt(const QPalette& palette, double opacity);

}  // namespace corvane::ui
