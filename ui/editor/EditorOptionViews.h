#pragma once
// The mapping editor's small option controls: the option tile, the switch row, the summary
// icon, the zoom restore-policy row, the media tile grid, the cursor-snapping options and the
// no-action panel, plus the styling of the editor's own window. Colours and sizes come from
// app/editor's EditorOptionRows.

#include <functional>
#include <optional>
#include <string>

#include "app/editor/EditorOptionRows.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

namespace corvane::settings {
class NativeSheetSizeSync;
}

namespace corvane::ui {

// A selectable tile: check box, icon and title (at most two lines).
class OptionTile : public QAbstractButton {
 public:
  OptionTile(std::string symbolName, std::optional<QImage> image, const QString& title, bool compact,
             QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::string symbolName_;
  std::optional<QImage> image_;
  bool compact_;
  bool selected_ = false;
  bool hovered_ = false;
};

// A switch row: a check box and a text; a click anywhere on the row toggles it.
class ToggleLine : public QAbstractButton {
 public:
  ToggleLine(const QString& text, bool compact, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool compact_;
  bool hovered_ = false;
};

// The icon of an action summary: an image (a template image takes the tint), else the symbol.
class SummaryIcon : public QWidget {
 public:
  SummaryIcon(std::string symbolName, std::optional<QImage> image, bool imageIsTemplate, QColor tint,
              QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbolName_;
  std::optional<QImage> image_;
  bool template_;
  QColor tint_;
};

// The zoom restore-policy row: title and hint, then one button per policy.
QWidget* makeZoomRestorePolicyRow(editor::MappingEditorModel& model, std::function<void()> changed,
                                  QWidget* parent = nullptr);
// The seven media tiles, in a grid of the given number of columns.
QWidget* makeMediaOptionGrid(editor::MappingEditorModel& model, int columns, std::function<void()> changed,
                             QWidget* parent = nullptr);
// The cursor-snapping target pop-up and its three switches.
QWidget* makeCursorSnappingOptions(editor::MappingEditorModel& model, std::function<void()> changed,
                                   QWidget* parent = nullptr);
QWidget* makeNoActionPanel(QWidget* parent = nullptr);

// Styles the editor's window for the appearance and, with a fixed content size, pins it. With a
// size sync the resize waits for the main queue, so a burst of configurations resizes once.
void configureMappingEditorWindow(QWidget& window, std::optional<QSize> fixedContentSize,
                                  settings::NativeSheetSizeSync* sizeSync = nullptr);

}  // namespace corvane::ui
