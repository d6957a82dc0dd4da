#pragma once
// The icon of an action summary, as the execute rows and the radial slot editor's summary row
// show it: the picture the summary names (an application's icon in its own colours, or a
// navigation glyph, a template that takes the tint), else the summary's symbol in the tint.

#include <optional>
#include <string>

#include "app/editor/MappingEditorModel.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QWidget>

namespace corvane {
class AppActionProvider;
}

namespace corvane::ui {

struct SummaryPicture {
  QImage image;
  bool isTemplate = false;
};

// The picture that replaces the summary's symbol: the application's icon as the application
// actions' provider gives it (none without a provider or an icon), the template image of the
// resources the summary names (loaded once per process), or the navigation glyph of the
// summary's action at 24 points; none when the summary names none of them (or its image is
// missing, and the symbol shows).
std::optional<SummaryPicture> summaryPicture(const editor::ActionSummary& summary, AppActionProvider* applicationIcons);

class SummaryIcon : public QWidget {
 public:
  static constexpr int kSide = 24;

  explicit SummaryIcon(QWidget* parent = nullptr);
  // The symbol (18 points, in `tint`) shows only without a picture.
  void setContent(std::string symbolName, std::optional<SummaryPicture> picture, const QColor& tint);
  // Shows the summary's picture, else its symbol.
  void setSummary(const editor::ActionSummary& summary, AppActionProvider* applicationIcons, const QColor& tint);
  bool showsPicture() const { return picture_.has_value(); }
  const std::string& symbolName() const { return symbolName_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbolName_;
  std::optional<SummaryPicture> picture_;
  QColor tint_;
};

}  // namespace corvane::ui
