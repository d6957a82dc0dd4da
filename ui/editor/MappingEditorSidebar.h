#pragma once
// The mapping editor's left column: the action kinds in groups, the chosen one highlighted.
// Every decision is the model's; this widget draws it and reports clicks back.

#include <functional>
#include <optional>
#include <vector>

#include "app/editor/MappingEditorModel.h"
#include "app/editor/ThumbWheelPresetsEntry.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <map>

class QFontMetricsF;

namespace corvane::ui {

// A one-line title that shrinks down to `minimumScale` of its size to fit `width`; a title still
// too wide at that scale is cut short there.
struct ShrunkTitle {
  double scale = 1;
  QString text;
};
ShrunkTitle shrunkTitle(const QString& title, const QFontMetricsF& metrics, double width, double minimumScale);

// The thumb-wheel presets entry above the groups: a button of its own (accessibility
// identifier "thumbWheel.presets.sidebar") with the geometry of a kind row, whose title shrinks
// to 85 % before it is cut. Its click opens the presets; the pointer over it is the entry's hover.
class ThumbWheelPresetsSidebarButton final : public QAbstractButton {
 public:
  static constexpr double kMinimumTitleScale = 0.85;
  explicit ThumbWheelPresetsSidebarButton(QWidget* parent);
  void setEntry(editor::ThumbWheelPresetsEntry* entry);
  // The title as drawn at the button's width.
  ShrunkTitle shownTitle() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QFont titleFont() const;
  QRectF pillRect() const;
  QRectF titleRect() const;
  void setHovered(bool hovered);

  editor::ThumbWheelPresetsEntry* entry_ = nullptr;
};

// The sidebar's pictures of the action kinds: each kind's resource image
// (editor::actionKindSidebarImageName) as a template image, in the kinds' order, leaving out a
// kind without one or whose file is missing or unreadable. makeActionKindSidebarImages reads
// the resources as they are now; actionKindSidebarImages is made by it once per process, on
// first use, and kept, so drawing the sidebar never reads a file.
std::map<editor::ActionKind, QIcon> makeActionKindSidebarImages();
const std::map<editor::ActionKind, QIcon>& actionKindSidebarImages();
// A kind row's icon at `pixelSize` in `tint`: its picture from `images` when it has one, else
// the kind's symbol (editor::actionKindSymbolName); none when neither can be drawn. Both
// drawings are square and fill the size.
std::optional<QImage> actionKindIconImage(editor::ActionKind kind, QSize pixelSize, const QColor& tint,
                                          const std::map<editor::ActionKind, QIcon>& images);

class HoverFade;

class MappingEditorSidebar : public QWidget {
 public:
  static constexpr int kWidth = 188;
  static constexpr int kHeight = 398;
  static constexpr int kRowHeight = 30;
  static constexpr int kGroupSpacing = 18;
  static constexpr int kBackHeight = 48;
  static constexpr int kChildBottomSpacer = 48;  // the child form's clear space under its list

  // The model must outlive the sidebar. `changed` runs after a click changed the kind.
  MappingEditorSidebar(editor::MappingEditorModel& model, std::function<void()> changed, QWidget* parent = nullptr);

  // A thumb-wheel direction's editor shows the presets entry above the groups; the entry must
  // outlive the sidebar. Kind rows then go through the entry, which records what the presets
  // left behind.
  void setThumbWheelPresets(editor::ThumbWheelPresetsEntry* entry);
  QRect thumbWheelPresetsRect() const;
  // The presets entry's button; hidden while there is no entry.
  ThumbWheelPresetsSidebarButton* thumbWheelPresetsButton() const { return presetsButton_; }
  // Follows the model: places the presets entry and redraws.
  void refresh();

  // The row geometry, for hit tests and the views' checks.
  QRect rowRect(editor::ActionKind kind) const;
  // The back button of the child form (adding an action to a loop); empty in the standard form.
  QRect backRect() const;
  // The 0.12 s ease-out of a kind row's hover tint, made on first use.
  HoverFade* kindHoverFade(editor::ActionKind kind);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    editor::ActionKind kind;
    QRect rect;
  };
  bool isChildSidebar() const;
  std::vector<Row> layoutRows() const;
  std::optional<Row> rowAt(const QPoint& point) const;
  // No kind row is hovered any more.
  void leaveKindRows();

  editor::MappingEditorModel& model_;
  std::function<void()> changed_;
  editor::ThumbWheelPresetsEntry* presets_ = nullptr;
  ThumbWheelPresetsSidebarButton* presetsButton_ = nullptr;
  std::map<editor::ActionKind, HoverFade*> hoverFades_;  // children of the sidebar
};

}  // namespace corvane::ui
