#include "ui/controls/SystemSymbolText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <cmath>

#include "app/settingscontrols/SystemWindowVisuals.h"
#include "ui/titles/SymbolImages.h"

namespace corvane::ui {

std::optional<InlineSymbol> inlineSymbolKind(std::string_view systemImage) {
  switch (settings::SystemSymbolText::inlineStyle(systemImage)) {
    case settings::SystemSymbolText::InlineStyle::information: return InlineSymbol::information;
    case settings::SystemSymbolText::InlineStyle::warning: return InlineSymbol::warning;
    case settings::SystemSymbolText::InlineStyle::separateSymbol: return std::nullopt;
  }
  return std::nullopt;
}

SystemSymbolText::SystemSymbolText(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  symbol_ = new QLabel(this);
  symbol_->hide();
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  row->addWidget(symbol_, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
}

void SystemSymbolText::setText(const QString& text, std::optional<InlineSymbol> decoration) {
  decoration_ = decoration;
  // The warning sign is a character the fonts have: one text, as written.
  text_->setText(decoration == InlineSymbol::warning
                     ? QString::fromStdString(settings::SystemSymbolText::warningText(text.toStdString()))
                     : text);
  drawSymbol();
  // The layouts around it size for the new text at once (a window sized right after, too).
  updateGeometry();
}

void SystemSymbolText::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) drawSymbol();
}

void SystemSymbolText::drawSymbol() {
  const bool shown = decoration_ == InlineSymbol::information;
  symbol_->setVisible(shown);
  if (!shown) return;
  // As high as the text's letters, centred on its first line, a space before the text; the
  // outline symbol for the filled name too.
  const QFontMetrics metrics(text_->font());
  const int side = std::max(1, int(std::lround(metrics.height() * 0.85)));
  const int space = metrics.horizontalAdvance(QLatin1Char(' '));
  const int top = std::max(0, (metrics.height() - side) / 2);
  symbol_->setContentsMargins(0, top, space, 0);
  const QColor tint = text_->palette().color(text_->foregroundRole());
  if (auto image = tintedSymbolImage("info.circle", QSize(side * 2, side * 2), tint)) {
    image->setDevicePixelRatio(2);
    symbol_->setPixmap(QPixmap::fromImage(*image));
  } else {
    symbol_->clear();
  }
}

}  // namespace corvane::ui
