#pragma once
// A text with the information or warning symbol in front of it, read together: the warning sign
// is a character of the text, the information symbol is the catalogued "info.circle" drawing
// (no installed font draws U+24D8), set before the text's first line in the text's colour. The
// text wraps; later lines start under the text.

#include <QWidget>

#include <optional>
#include <string_view>

class QLabel;

namespace corvane::ui {

enum class InlineSymbol { information, warning };

// The decoration a symbol name stands for: information for "info.circle" and
// "info.circle.fill", warning for "exclamationmark.triangle" and "exclamationmark.triangle.fill",
// none for any other name.
std::optional<InlineSymbol> inlineSymbolKind(std::string_view systemImage);

class SystemSymbolText final : public QWidget {
  Q_OBJECT
 public:
  explicit SystemSymbolText(QWidget* parent = nullptr);

  // The text alone when there is no decoration.
  void setText(const QString& text, std::optional<InlineSymbol> decoration);

  // The shown text (with the warning sign in front for a warning).
  QLabel* textLabel() const { return text_; }
  // The information symbol; hidden for any other decoration.
  QLabel* symbolLabel() const { return symbol_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void drawSymbol();
  QLabel* symbol_;
  QLabel* text_;
  std::optional<InlineSymbol> decoration_;
};

}  // namespace corvane::ui
