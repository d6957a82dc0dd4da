#include "ui/common/Appearance.h"

#include <QWidget>

namespace corvane::ui {

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

Appearance appearance(const QPalette& palette) {
  Appearance a;
  a.dark = palette.color(QPalette::Window).lightness() < 128;
  a.accent = palette.color(QPalette::Highlight);
  a.label = palette.color(QPalette::WindowText);
  a.secondaryLabel = withAlpha(a.label, 0.55);
  a.separator = withAlpha(a.dark ? QColor(Qt::white) : QColor(Qt::black), a.dark ? 0.15 : 0.1);
  a.textBackground = palette.color(QPalette::Base);
  a.windowBackground = palette.color(QPalette::Window);
  a.controlBackground = palette.color(QPalette::Base);
  a.unemphasizedSelection = a.dark ? QColor(70, 70, 70) : QColor(220, 220, 220);
  a.systemBlue = a.dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
  return a;
}

Appearance appearance(const QWidget& widget) { return appearance(widget.palette()); }

QColor secondaryLabelAt(const QPalette& palette, double opacity) {
  const QColor secondary = appearance(palette).secondaryLabel;
  return withAlpha(secondary, secondary.alphaF() * opacity);
}

QPalette standardPalette(bool dark) {
  QPalette palette;
  if (dark) {
    palette.setColor(QPalette::Window, QColor(50, 50, 52));
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 217));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(255, 255, 255, 217));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
  } else {
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0, 217));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(0, 0, 0, 217));
    palette.setColor(QPalette::Highlight, QColor(0, 122, 255));
  }
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

QLinearGradient accentGradient(const QColor& accent, const QRectF& rect) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, accent.lighter(112));
  gradient.setColorAt(1, accent.darker(108));
  return gradient;
}

}  // namespace corvane::ui
