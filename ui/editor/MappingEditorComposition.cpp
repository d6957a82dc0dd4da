#include "ui/editor/MappingEditorComposition.h"
#include "app/editor/MappingEditorFrame.h"
#include "app/profile/ApplicationIcons.h"
#include "platform/Bookmarks.h"
#include "platform/Host.h"
#include "ui/common/FileDialogs.h"
#include "ui/editor/AppActionsPanelView.h"
#include "ui/editor/MacroLibraryPopoverView.h"
#include "ui/editor/OpenTargetViews.h"
#include "ui/editor/RadialSlotEditorView.h"
#include "ui/editor/SequencePanelView.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane::ui {

namespace mapping_editor_composition {

// The kind panels fill the editor's option area, or the radial-slot editor's smaller one.
QSize kindPanelSize(const editor::MappingEditorModel& model) {
  if (model.inputs().editsRadialSlot) return QSize(RadialSlotEditorView::kPanelWidth, RadialSlotEditorView::kPanelHeight);
  return QSize(MappingEditorPanel::kWidth, MappingEditorPanel::kHeight);
}

// The sequence kind: the sequence box over the composition's library and popover.
class SequenceKindPanel final : public MappingEditorPanel {
 public:
  SequenceKindPanel(MappingEditorPanelContext& context, MappingEditorComposition& composition, QWidget* parent)
      : MappingEditorPanel(context, parent) {
    setFixedSize(kindPanelSize(model()));
    view_ = new SequencePanelView(model(), &composition, [this] { edited(); }, this);
    view_->setMacroTitle(composition.library());
    view_->move((width() - view_->width()) / 2, 0);
    // The newest panel answers; a replaced one waiting for its deletion no longer does.
    composition.changed = [this, alive = QPointer<QWidget>(this)] {
      if (alive) edited();
    };
  }
  void refresh() override { view_->refresh(); }
  SequencePanelView* view() const { return view_; }

 private:
  SequencePanelView* view_;
};

// The box of the target list: the rows at its top, scrolling when they outgrow it, on the
// label colour at 3.5 % (345 × 158 in a radial slot, 408 × 190 in the full editor).
MappingEditorCard* makeOpenTargetListBox(OpenTargetsListView* list, QSize size, QWidget* parent) {
  auto* box = new MappingEditorCard(parent, 16, 0.035);
  box->setObjectName("open.targetList");
  box->resize(size);
  auto* scroll = new QScrollArea(box);
  scroll->setGeometry(box->rect());
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // The rows draw on the box in the label colour, as outside a scroll view.
  scroll->viewport()->setBackgroundRole(QPalette::Window);
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(10, 0, 10, 0);
  rows->setSpacing(0);
  rows->addWidget(list);
  rows->addStretch(1);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  // The scroll area fills what it holds; the box's own background has to show through.
  content->setAutoFillBackground(false);
  return box;
}

// The open kind: what adds a target over the list of targets. In a radial slot the segmented
// control (24 high) and the list's box (158 high) fill the slot's 188-point panel; in the full
// editor the chooser row (24 high) and the box (190 high) stand 8 apart in the upper column,
// and the execute row closes the area.
class OpenKindPanel final : public MappingEditorPanel {
 public:
  OpenKindPanel(MappingEditorPanelContext& context, const editor::OpenTargetChoosers& choosers, QWidget* parent)
      : MappingEditorPanel(context, parent) {
    setFixedSize(kindPanelSize(model()));
    chooser_ = new OpenTargetChooser(model(), choosers, [this] { edited(); }, this);
    list_ = new OpenTargetsListView(model(), [this] { edited(); });
    list_->setLookups(choosers);
    if (model().inputs().editsRadialSlot) {
      chooser_->move((width() - chooser_->width()) / 2, 0);
      const int top = chooser_->height() + 6;
      makeOpenTargetListBox(list_, QSize(width(), height() - top), this)->move(0, top);
      return;
    }
    chooser_->setGeometry(16, 0, 408, 24);
    makeOpenTargetListBox(list_, QSize(408, 190), this)->move(16, 24 + 8);
    execute_ = new ExecuteRowView(18, services().appActions, this);
    execute_->setGeometry(mappingEditorExecuteRowRect());
    refresh();
  }
  void refresh() override {
    chooser_->refresh();
    list_->refresh();
    if (execute_)
      execute_->show(model().currentActionSummary(), editor::executeToolTip(model()),
                     editor::isDraftActionUnset(model().draft()), true);
  }

 private:
  OpenTargetChooser* chooser_;
  OpenTargetsListView* list_;
  ExecuteRowView* execute_ = nullptr;
};

// The application-actions kind; leaving it cancels the panel's scans.
class AppActionsKindPanel final : public MappingEditorPanel {
 public:
  AppActionsKindPanel(MappingEditorPanelContext& context, editor::AppActionsPanelModel& panel,
                      AppActionsPanelView::Choosers choosers, QWidget* parent)
      : MappingEditorPanel(context, parent), panel_(panel) {
    setFixedSize(kindPanelSize(model()));
    view_ = new AppActionsPanelView(panel, std::move(choosers), [this] { edited(); }, this);
    // Hints go below the buttons in the radial slot's compact layout, above them otherwise.
    if (services().mainQueue)
      view_->useHoverHints(*services().mainQueue, model().inputs().editsRadialSlot ? HoverHintPlacement::below
                                                                                   : HoverHintPlacement::above);
    view_->move((width() - panel.panelWidth()) / 2, 0);
  }
  ~AppActionsKindPanel() override { panel_.panelDisappeared(); }
  void refresh() override { view_->refresh(); }

 private:
  editor::AppActionsPanelModel& panel_;
  AppActionsPanelView* view_;
};

}  // namespace mapping_editor_composition

struct MappingEditorComposition::PopoverWindow {
  QPointer<MacroLibraryPopoverView> view;
};

MappingEditorComposition::MappingEditorComposition(editor::MappingEditorModel& model,
                                                   std::vector<MacroLibraryGroup> groups,
                                                   std::vector<MacroLibraryItem> items,
                                                   editor::MacroLibraryEditor::SaveMacroLibrary save,
                                                   std::optional<editor::AppActionLibraryPort> appActions,
                                                   editor::OpenTargetChoosers openChoosers)
    : model_(model),
      library_(model, std::move(groups), std::move(items), std::move(save),
               {[&model] {
                 const auto& d = model.draft();
                 if (d.isSequenceRecording || d.isSequenceRecordingPaused) model.stopSequenceRecording(true);
               }, [&model] { model.resetSequenceStepEditing(); }}),
      openChoosers_(std::move(openChoosers)),
      window_(std::make_unique<PopoverWindow>()) {
  if (appActions) appActions_ = std::make_unique<editor::AppActionsPanelModel>(model, std::move(*appActions));
  // Clearing the steps or restoring the defaults ends naming; restoring also forgets the
  // macro the draft came from.
  model.setSequenceResetObserver([this](bool restoredDefaults) {
    library_.cancelNaming();
    if (restoredDefaults) library_.detachFromLibrary();
  });
  library_.connectPopover(popover_, [this] {
    if (window_->view) window_->view->reloadOutline();
    if (changed) changed();
  });
  popover_.callbacks.onDismiss = [this] { closePopover(); };
}

MappingEditorComposition::~MappingEditorComposition() {
  model_.setSequenceResetObserver(nullptr);
  if (window_->view) delete window_->view.data();
}

MacroLibraryPopoverView* MappingEditorComposition::popoverView() const { return window_->view.data(); }

void MappingEditorComposition::closePopover() {
  if (!window_->view) return;
  window_->view->hide();
  window_->view->deleteLater();
  window_->view = nullptr;
}

void MappingEditorComposition::toggle(QWidget* anchor) {
  if (window_->view && window_->view->isVisible()) {
    closePopover();
    return;
  }
  closePopover();
  library_.refreshPopover(popover_);
  auto* view = new MacroLibraryPopoverView(popover_, anchor);
  view->setWindowFlags(Qt::Popup);
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->reloadOutline();
  if (hoverHintQueue) view->useHoverHints(*hoverHintQueue);
  window_->view = view;
  view->move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
  view->show();
  view->resignSearchFocus();
}

void MappingEditorComposition::chooseCompactMenuItem(const editor::MacroLibraryMenuItem& item) {
  library_.chooseCompactMenuItem(item);
  library_.refreshPopover(popover_);
}

void MappingEditorComposition::addPanels(MappingEditorPanelRegistry& registry,
                                         std::shared_ptr<MappingEditorComposition> composition) {
  using namespace mapping_editor_composition;
  registry.add(editor::KindPanel::sequence, [composition](MappingEditorPanelContext& context, QWidget* parent) {
    return new SequenceKindPanel(context, *composition, parent);
  });
  registry.add(editor::KindPanel::open, [composition](MappingEditorPanelContext& context, QWidget* parent) {
    return new OpenKindPanel(context, composition->openChoosers(), parent);
  });
  if (!composition->appActions()) return;
  registry.add(editor::KindPanel::appActions, [composition](MappingEditorPanelContext& context, QWidget* parent) {
    AppActionsPanelView::Choosers choosers;
    choosers.chooseApplications = [parent] {
      std::vector<std::filesystem::path> chosen;
      for (const auto& file : chooseOpenFiles(parent->window()))
        chosen.emplace_back(file.toStdString());
      return chosen;
    };
    // The running applications as the settings window lists them (on X11: the owners of the
    // live window list that were launched from a desktop entry).
    if (platform::Host* host = context.services.host)
      choosers.runningApplications = [host] { return runningApplicationEntries(host->workspace()); };
    // Applications are chosen among the installed ones, as open targets are.
    choosers.installedApplications = composition->openChoosers().installedApplications;
    choosers.icon = composition->openChoosers().icon;
    return new AppActionsKindPanel(context, *composition->appActions(), std::move(choosers), parent);
  });
}

editor::OpenTargetChoosers openTargetDialogChoosers(const MappingEditorServices& services) {
  editor::OpenTargetChoosers choosers;
  choosers.chooseApplication = []() -> std::optional<std::filesystem::path> {
    const QString file = chooseOpenFile(nullptr);
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
  };
  choosers.chooseFile = []() -> std::optional<std::filesystem::path> {
    const QString file = chooseOpenFile(nullptr);
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
  };
  choosers.bundleIdentifier = services.bundleIdentifier;
  if (services.host) {
    platform::Host* host = services.host;
    choosers.makeBookmark = [host](const std::filesystem::path& path) -> std::optional<Data> {
      auto made = host->bookmarks().create(path);
      if (auto* data = std::get_if<Data>(&made)) return std::move(*data);
      return std::nullopt;
    };
    choosers.resolveBookmark = [host](const Data& bookmark) -> std::optional<std::filesystem::path> {
      const auto resolved = host->bookmarks().resolve(bookmark);
      const auto* found = std::get_if<platform::ResolvedBookmark>(&resolved);
      // A stale bookmark names another file by now: its icon would mislead.
      if (!found || found->isStale) return std::nullopt;
      return found->path;
    };
    choosers.installedApplications = [host] { return host->workspace().installedApplications(); };
    choosers.icon = [host](const std::filesystem::path& path) { return host->workspace().iconForFile(path); };
  }
  return choosers;
}

}  // namespace corvane::ui
