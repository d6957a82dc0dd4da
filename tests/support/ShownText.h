#pragma once
// Whether a text is shown whole: a label that does not wrap is as wide as its text, one that
// wraps is as high as its lines at its width, a button is as wide as its title needs; and
// whether every character of it has a glyph in the fonts the tests pin (a character no font
// has is drawn as a box). Each answers with what is wrong, for a test's message, or nothing.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QString>

#include <optional>
#include <string>

namespace corvane::test_support {

inline std::optional<std::string> cutLabelText(const QLabel& label) {
  const QString text = label.text();
  const QRect room = label.contentsRect();
  if (label.wordWrap()) {
    const int needed = label.heightForWidth(label.width());
    if (needed <= label.height()) return std::nullopt;
    return "\"" + text.toStdString() + "\" needs " + std::to_string(needed) + " of height, its label is " +
           std::to_string(label.height()) + " high at " + std::to_string(label.width()) + " wide";
  }
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
  const int lines = int(text.count('\n')) + 1;
  const int high = lines * label.fontMetrics().lineSpacing() - label.fontMetrics().leading();
  if (widest <= room.width() + 1 && high <= room.height() + 1) return std::nullopt;
  return "\"" + text.toStdString() + "\" needs " + std::to_string(widest) + " x " + std::to_string(high) +
         ", its label shows " + std::to_string(room.width()) + " x " + std::to_string(room.height());
}

inline std::optional<std::string> cutButtonTitle(const QAbstractButton& button) {
  const int needed = button.sizeHint().width();
  if (needed <= button.width()) return std::nullopt;
  return "\"" + button.text().toStdString() + "\" needs " + std::to_string(needed) + " of width, its button is " +
         std::to_string(button.width()) + " wide";
}

inline std::optional<std::string> missingGlyph(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  for (char32_t c : text.toUcs4()) {
    if (c == '\n' || metrics.inFontUcs4(c)) continue;
    return "no font draws U+" + QString::number(uint(c), 16).toUpper().rightJustified(4, '0').toStdString() +
           " of \"" + text.toStdString() + "\"";
  }
  return std::nullopt;
}

}  // namespace corvane::test_support
