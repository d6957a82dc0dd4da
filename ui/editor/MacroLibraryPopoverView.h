#pragma once
// The macro library popover: a header with the new-macro and new-group buttons and the search
// field, then the outline of groups and macros. Each row is a MacroLibraryRowView. Every
// decision is editor::MacroLibraryPopoverModel's; these widgets draw it and forward the user's
// gestures to it.

#include <functional>
#include <optional>
#include <vector>

#include "app/editor/MacroLibraryPopoverModel.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class QMenu;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace corvane::platform {
class DispatchQueue;
}

namespace corvane::ui {

class MacroLibraryRowView : public QWidget {
 public:
  static constexpr int kHeight = 24;

  struct Actions {
    std::function<void()> choose;           // a single press on the row
    std::function<void()> requestRename;    // double click on the title, or the more menu
    std::function<void(const std::string&)> rename;
    std::function<void()> copy;
    std::function<void()> remove;
    std::function<void()> toggleDisclosure;  // group rows
    std::function<void()> startDrag;         // macro rows
    std::function<void(const QPoint& global)> contextMenu;
  };

  MacroLibraryRowView(editor::MacroLibraryRowState state, bool isExpanded, Actions actions, QWidget* parent = nullptr);

  const editor::MacroLibraryRowState& state() const { return state_; }
  void setSelected(bool selected);
  void setHovered(bool hovered);
  bool beginRename();
  void endRename(bool commit, bool resignFocus);
  QLineEdit* titleEditor() const { return editor_; }
  QToolButton* copyButton() const { return copy_; }
  QToolButton* moreButton() const { return more_; }
  // The more menu's entries as the row would show them.
  std::vector<editor::MacroLibraryRowState::MoreItem> moreMenu() const { return state_.moreMenu(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateAppearance();
  void showMoreMenu();

  editor::MacroLibraryRowState state_;
  bool isExpanded_;
  Actions actions_;
  QLabel* title_;
  QLineEdit* editor_;
  QToolButton* copy_;
  QToolButton* more_;
  QPoint pressPoint_;
  bool pressed_ = false;
};

class MacroLibraryPopoverView : public QFrame {
 public:
  static constexpr int kWidth = 218;
  static constexpr int kHeight = 243;

  // The model must outlive the view.
  explicit MacroLibraryPopoverView(editor::MacroLibraryPopoverModel& model, QWidget* parent = nullptr);

  void setHeaderText(const QString& text);
  QLabel* headerLabel() const { return header_; }
  // Rebuilds every row from the model (after configure, a search edit or an expansion change).
  void reloadOutline();
  // Highlights the model's loaded macro in the rows as they are (after a configure that left
  // the outline as it was).
  void refreshRowSelection();
  QLineEdit* searchField() const { return search_; }
  QToolButton* newMacroButton() const { return newMacro_; }
  QToolButton* newGroupButton() const { return newGroup_; }
  MacroLibraryRowView* rowView(const editor::MacroLibraryNode& node) const;
  // Starts renaming a row, committing a rename running in any other row first.
  void startInlineRename(const editor::MacroLibraryNode& node);
  // The context menu of a row (empty for the default group); the caller pops it up.
  QMenu* makeContextMenu(const std::optional<editor::MacroLibraryNode>& node);
  // After the popover is shown: the search field does not keep the keyboard focus.
  void resignSearchFocus();
  // The header's new-macro and new-group buttons show hover hints (below them) instead of tooltips.
  void useHoverHints(platform::DispatchQueue& mainQueue);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Up and Down move the outline's selection; a macro reached this way is picked as by a click.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void chooseRow(const editor::MacroLibraryNode& node);
  std::optional<editor::MacroLibraryNode> nodeAt(const QPoint& point) const;
  bool isOwnDrag(const QObject* source) const;

  editor::MacroLibraryPopoverModel& model_;
  QLabel* header_;
  QLineEdit* search_;
  QToolButton* newMacro_;
  QToolButton* newGroup_;
  QWidget* box_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  std::vector<std::pair<editor::MacroLibraryNode, MacroLibraryRowView*>> rows_;
  std::optional<editor::MacroLibraryNode> selectedRow_;  // the outline's selected row
};

}  // namespace corvane::ui
