#pragma once
// The mapping editor's small option controls: the option tile, the switch row, the zoom
// restore-policy row, the media tile grid and the cursor-snapping options, plus the styling of
// the editor's own window. Colours, sizes and choices come from app/editor's EditorOptionRows.
// The summary icon is SummaryIcon.h.

#include <functional>
#include <optional>
#include <string>

#include "app/editor/EditorOptionRows.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QWidget>

class QPainter;

namespace corvane::settings {
class NativeSheetSizeSync;
}

namespace corvane::ui {

class HoverFade;

// A selectable tile: check box, icon (an image, else the symbol) and title of at most two lines.
class OptionTile : public QAbstractButton {
 public:
  // A template image takes the tile's content colour; any other image keeps its own colours.
  OptionTile(std::string symbolName, std::optional<QImage> image, bool imageIsTemplate, const QString& title,
             bool compact, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }
  // The hover's ease-out fade (0.12 s) the colours follow; tests jump it to its end.
  HoverFade* hoverFade() const { return hover_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // The title as drawn: at most two lines, the second cut with an ellipsis.
  QStringList titleLines(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int titleWidth(int width) const;

  std::string symbolName_;
  std::optional<QImage> image_;
  bool imageIsTemplate_;
  bool compact_;
  bool selected_ = false;
  bool hovered_ = false;
  HoverFade* hover_ = nullptr;
};

// A switch row: a check box and a text; a click anywhere on the row toggles it.
class ToggleLine : public QAbstractButton {
 public:
  ToggleLine(const QString& text, bool compact, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool isHovered() const { return hovered_; }
  // The hover's ease-out fade (0.12 s) the row's fill follows; tests jump it to its end.
  HoverFade* hoverFade() const { return hover_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool compact_;
  bool hovered_ = false;
  HoverFade* hover_ = nullptr;
};

// Text at a size between whole pixels (10.5): Qt matches fonts at whole pixel sizes only (a
// point size is rounded to them too), so it is drawn at twice the size and scaled by half.
class HalfStepText {
 public:
  HalfStepText(double pixels, QFont::Weight weight);
  double pixels() const { return doubled_.pixelSize() / 2.0; }
  double width(const QString& text) const;
  double height() const;
  QString elided(const QString& text, double width) const;
  // The height of `text` wrapped at word boundaries within `width`.
  double wrappedHeight(const QString& text, double width) const;
  void draw(QPainter& painter, const QRectF& rect, int flags, const QString& text) const;

 private:
  QFont doubled_;
};

// A one-line text in a `HalfStepText` size, at its natural width.
class HalfStepLabel : public QWidget {
 public:
  HalfStepLabel(const QString& text, double pixels, QFont::Weight weight, QWidget* parent = nullptr);
  QString text() const { return text_; }
  const HalfStepText& style() const { return style_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  HalfStepText style_;
};

// A text in a `HalfStepText` size wrapped at word boundaries to its width, centred, its height
// following the width; drawn in the palette's window-text colour. Its size hint is the text
// wrapped within `wrapWidth`, the width its owner lays it out in.
class HalfStepParagraph : public QWidget {
 public:
  HalfStepParagraph(const QString& text, double pixels, QFont::Weight weight, int wrapWidth,
                    QWidget* parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString& text);
  const HalfStepText& style() const { return style_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  HalfStepText style_;
  int wrapWidth_;
};

// The zoom restore-policy row: title and hint, then one button per policy. `changed` runs
// after a button changed the draft.
QWidget* makeZoomRestorePolicyRow(editor::MappingEditorModel& model, std::function<void()> changed,
                                  QWidget* parent = nullptr);
// The seven media tiles, in a grid of the given number of columns.
QWidget* makeMediaOptionGrid(editor::MappingEditorModel& model, int columns, std::function<void()> changed,
                             QWidget* parent = nullptr);
// The cursor-snapping target pop-up and its three switches.
QWidget* makeCursorSnappingOptions(editor::MappingEditorModel& model, std::function<void()> changed,
                                   QWidget* parent = nullptr);

// Styles the editor's window for the appearance and, with a fixed content size, pins it. With a
// size sync the resize waits for the main queue, so a burst of configurations resizes once.
void configureMappingEditorWindow(QWidget& window, std::optional<QSize> fixedContentSize,
                                  settings::NativeSheetSizeSync* sizeSync = nullptr);

}  // namespace corvane::ui
