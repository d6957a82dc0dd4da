#pragma once
// The sequence panel's step list: one row per folded group of steps (grip, position, icon,
// title, value or wait button, expand button, row menu), the detail rows of expanded groups,
// the inline wait editor, and reordering by drag. The model decides everything; this view
// draws its rows and forwards presses, menu choices and drags. While a drag passes over another
// row, the rows move live and slide to their new places (a row with its detail rows and
// controls, kept by its id); every other change places them at once. The dragged row moves once
// for each row the pointer enters (a row with its detail rows is one): moving within a row, or a
// row sliding under a pointer at rest, moves nothing; a row left and entered again counts again.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "ui/editor/ListReorderSlide.h"

#include <QScrollArea>
#include <QWidget>

class QToolButton;
class QMimeData;
class QPushButton;
class QVariantAnimation;

namespace corvane::ui {

class SequenceStepListContent;

class SequenceStepListView : public QScrollArea {
 public:
  // The drag payload's type: only drags of this list carry it.
  static constexpr const char* kDragMimeType = "application/x-corvane-sequence-step";
  static constexpr int kRowHeight = 30;
  static constexpr int kDetailRowHeight = 21;

  // The model must outlive the view; `changed` runs after the view changed the draft.
  SequenceStepListView(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent = nullptr);

  // Rebuilds the rows from the model.
  void refresh();

  // For tests and the panel: the wait button or editor of a row or step, the row menus.
  QPushButton* waitButton(const Uuid& id) const;
  QWidget* waitEditor() const;
  QToolButton* rowMenuButton(size_t row) const;
  QToolButton* expandButton(size_t row) const;
  SequenceStepListContent* content() const { return content_; }

 private:
  editor::MappingEditorModel& model_;
  SequenceStepListContent* content_;
};

// The list's inner widget (public for drag and drop tests).
class SequenceStepListContent : public QWidget {
 public:
  SequenceStepListContent(editor::MappingEditorModel& model, std::function<void()> changed, bool compact,
                          QWidget* parent);
  void rebuild(ListRowPlacement placement = ListRowPlacement::keepSlides);

  struct Line {
    QRect rect;
    bool isDetail = false;
    std::optional<size_t> rowIndex;  // a display row
    std::optional<size_t> stepIndex;  // a detail row's step
    Uuid id;                          // the row's or the step's id
    // The value drawn after the title: the keys' names where they fit, else their glyphs with
    // the names as the tip of that place (a value cut short even so has its whole text as the
    // tip; empty: the list's own tip).
    QRect valueRect;
    QString valueText;
    QString valueToolTip;
  };
  const std::vector<Line>& lines() const { return lines_; }
  std::optional<size_t> rowAt(QPoint point) const;
  // Where a row is drawn now (its top; its place once it is there), and its last slide there
  // (none while it was placed at once). Presses and drops go by the rows' places.
  std::optional<int> drawnTop(const Uuid& rowID) const;
  QVariantAnimation* slide(const Uuid& rowID) const;

  // Runs a drag this list started and returns when it ended; by default the platform's drag.
  // The offscreen platform of the tests has no drag loop, so they script the events instead.
  std::function<void(QMimeData*)> dragRunner;

  std::map<Uuid, QPushButton*> waitButtons;
  QWidget* waitEditor = nullptr;
  std::vector<QToolButton*> menuButtons;
  std::vector<QToolButton*> expandButtons;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::optional<Uuid> rowIDAt(QPoint point) const;
  void notify(ListRowPlacement placement = ListRowPlacement::keepSlides);
  // Draws a row, its detail rows and its controls with their top at `top`.
  void drawRowAt(const Uuid& rowID, int top);
  int rowOffset(size_t rowIndex) const;
  // Fills a line's value in `rect`, drawn in `font`, from its texts with names and with glyphs.
  void setLineValue(Line& line, QRect rect, const QFont& font, const std::string& named, const std::string& glyphs) const;
  QWidget* makeValueWidget(const Uuid& id, double seconds, QRect frame, bool detail);
  int columnWidth(int normal, int compact) const { return compact_ ? compact : normal; }
  // The rows' height, and their width: the list's, less the vertical scroll bar when they need it.
  int contentHeight() const;
  int rowWidth() const;

  editor::MappingEditorModel& model_;
  std::function<void()> changed_;
  bool compact_;
  std::vector<editor::SequenceDisplayStep> rows_;
  std::vector<Line> lines_;
  struct Child {
    QWidget* widget;
    size_t rowIndex;
    QPoint place;  // where it stands while its row is in place
  };
  std::vector<Child> children_;
  struct Placed {
    int top = 0;  // the row's place
    int drawnTop = 0;
    QVariantAnimation* slide = nullptr;  // a child of the list
  };
  std::map<Uuid, Placed> placed_;
  std::optional<QPoint> pressPoint_;
  std::optional<size_t> pressRow_;
  bool dragging_ = false;  // a drag of this list under way
  // The row under the pointer during a drag, by the rows' places: one it entered, or the one
  // that took its place under it when the rows moved (none over no row).
  std::optional<Uuid> dropRow_;
};

}  // namespace corvane::ui
