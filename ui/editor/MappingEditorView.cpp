#include "ui/editor/MappingEditorView.h"

#include "app/editor/MappingEditorFooterLayout.h"
#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "core/vocabulary/StoredSettingKeys.h"
#include "ui/editor/MappingEditorSidebar.h"
#include "ui/common/LocalizedText.h"
#include "ui/editor/SequenceRecordingShortcutGuard.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/controls/SystemZoomPrerequisiteViews.h"
#include "ui/controls/WindowSurfaces.h"
#include "ui/pages/ThumbWheelQuickPresetsView.h"

#include <algorithm>
#include <map>
#include <set>

#include <QApplication>
#include <QLayout>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>

namespace corvane::ui {

namespace mapping_editor_view {

// The footer: a one-point divider along its top edge.
class Footer : public QWidget {
 public:
  explicit Footer(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor c = palette().color(QPalette::WindowText);
    c.setAlphaF(0.1f);
    painter.fillRect(QRect(0, 0, width(), 1), c);
  }
};

// The footer's buttons, 28 points high: centred in the 64-point footer, or lower while the
// warning line stands above them.
constexpr int kFooterPadding = 16;
constexpr int kButtonHeight = 28;
constexpr int kCentredButtonY = 18;
constexpr int kWarningButtonY = 26;
constexpr int kButtonWidth = 88;  // Cancel, Done and the loop page's Add
constexpr int kLibraryWidth = 112;

int naturalButtonWidth(QPushButton* button, const QString& title) {
  const QString shown = button->text();
  button->setText(title);
  const int width = button->sizeHint().width();
  button->setText(shown);
  return width;
}

}  // namespace mapping_editor_view

MappingEditorView::MappingEditorView(std::unique_ptr<editor::MappingEditorModel> model, MappingEditorServices services,
                                     MappingEditorPanelRegistry panels, std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      panels_(std::move(panels)),
      context_{*model_, services, [this] { refresh(); }},
      close_(std::move(close)) {
  setFixedSize(kWidth, kHeight);
  new UnderWindowMaterialBackdrop(this);  // behind everything else, as the sheet's surface
  sidebar_ = new MappingEditorSidebar(*model_, [this] { refresh(); }, this);
  sidebar_->move(0, 0);

  pane_ = new QWidget(this);
  pane_->setGeometry(MappingEditorSidebar::kWidth, 0, MappingEditorPanel::kWidth, kHeight);
  title_ = new QLabel(pane_);
  title_->setObjectName("mappingEditor.title");
  QFont titleFont = title_->font();
  titleFont.setPixelSize(15);
  titleFont.setWeight(QFont::Medium);
  title_->setFont(titleFont);
  title_->setGeometry(24, 0, MappingEditorPanel::kWidth - 48, 48);

  panelArea_ = new QWidget(pane_);
  panelArea_->setGeometry(0, 48, MappingEditorPanel::kWidth, MappingEditorPanel::kHeight);

  footer_ = new mapping_editor_view::Footer(pane_);
  footer_->setGeometry(0, 48 + MappingEditorPanel::kHeight, MappingEditorPanel::kWidth, 64);
  warning_ = new QLabel(footer_);
  warning_->setObjectName("mappingEditor.warning");
  QFont warningFont = warning_->font();
  warningFont.setPixelSize(11);
  warning_->setFont(warningFont);
  QPalette warningPalette = warning_->palette();
  warningPalette.setColor(QPalette::WindowText, QColor(255, 149, 0));
  warning_->setPalette(warningPalette);
  warning_->setGeometry(mapping_editor_view::kFooterPadding, 6,
                        MappingEditorPanel::kWidth - 2 * mapping_editor_view::kFooterPadding, 16);

  restore_ = new QPushButton(footer_);
  restore_->setObjectName("mappingEditor.restoreDefaults");
  QObject::connect(restore_, &QPushButton::clicked, this, [this] {
    model_->restoreDefaults();
    refresh();
  });
  cancel_ = new QPushButton(footer_);
  // With the host, Done and the loop's add button read the system Zoom shortcut before a
  // screen-zoom action is kept, and warn while it is off or unknown (refresh() says when).
  if (platform::Host* host = context_.services.host) {
    zoomAwareDone_ = new SystemZoomAwareSaveButton(*host, QString(), false,
                                                   [this] { commit(); }, footer_);
    zoomAwareAdd_ = new SystemZoomAwareSaveButton(*host, QString(), false,
                                                  [this] { addLoopAction(); }, footer_);
    zoomAwareAdd_->setDefault(false);
    done_ = zoomAwareDone_;
    add_ = zoomAwareAdd_;
  } else {
    done_ = new QPushButton(footer_);
    add_ = new QPushButton(footer_);
    QObject::connect(done_, &QPushButton::clicked, this, [this] { commit(); });
    QObject::connect(add_, &QPushButton::clicked, this, [this] { addLoopAction(); });
  }
  for (auto* b : {cancel_, done_, add_}) {
    b->setFixedSize(mapping_editor_view::kButtonWidth, mapping_editor_view::kButtonHeight);
  }
  done_->setDefault(true);
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { cancel(false); });
  library_ = new QPushButton(footer_);
  library_->setObjectName("mappingEditor.saveToLibrary");
  library_->setFixedSize(mapping_editor_view::kLibraryWidth, mapping_editor_view::kButtonHeight);
  library_->hide();
  QObject::connect(library_, &QPushButton::clicked, this, [this] {
    if (libraryButton_.press) libraryButton_.press();
    refresh();
  });
  // While a recording captures, keys are steps: Escape, Return and shortcuts are held back.
  new SequenceRecordingShortcutGuard(*model_, this);
  if (platform::Host* host = context_.services.host) {
    // Whoever changes the interface language, an open editor shows every text in the new one:
    // the panels and the presets view are made anew (their fixed texts are read as they are
    // made), the pop-ups list their entries in it (the model keeps each list per language
    // setting), and the refresh retitles the rest.
    languageObserver_ = host->defaults().standard().observe(
        StoredSettingKeys::kLanguage, [this](const std::optional<platform::DefaultsValue>&) {
          QMetaObject::invokeMethod(this, [this] { relocalize(); }, Qt::QueuedConnection);
        });
  }
  refresh();
}

void MappingEditorView::cancel(bool fromShortcut) {
  if (!model_->cancelEdits(fromShortcut)) return;
  if (close_) close_();
}

void MappingEditorView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cancel(true);
    return;
  }
  QWidget::keyPressEvent(event);
}

void MappingEditorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitHostWindow();
  if (window() != this && !windowGuard_) windowGuard_ = new SequenceRecordingShortcutGuard(*model_, window());
}

bool MappingEditorView::event(QEvent* event) {
  // Polished with its window, before the window is shown: the window's layout then keeps it to
  // the editor's fixed size, limits and all (again on show, for an editor added later).
  if (event->type() == QEvent::Polish) fitHostWindow();
  return QWidget::event(event);
}

void MappingEditorView::fitHostWindow() {
  QWidget* host = window();
  QLayout* layout = host != this ? host->layout() : nullptr;
  if (layout && layout->indexOf(this) >= 0 && layout->sizeConstraint() != QLayout::SetFixedSize) {
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
}

void MappingEditorView::setLibraryButton(LibraryButton button) {
  libraryButton_ = std::move(button);
  refresh();
}

MappingEditorView::~MappingEditorView() {
  // The window's guard reads this view's model.
  delete windowGuard_.data();
  // Panels hold the context and the registry's state; they go first, with any replaced panel
  // still waiting for its deferred deletion.
  delete panel_;
  panel_ = nullptr;
  delete panelArea_;
  presetsView_ = nullptr;
  quickPresets_ = nullptr;
}

void MappingEditorView::relocalize() {
  // A window shown modal over the editor (a sheet a panel opened, a message) may hold what the
  // user is typing and answers the panel that opened it: the panel is made anew once it goes.
  // The sheet itself shows its texts in the new language at once, keeping what is typed in it.
  if (QWidget* sheet = modalWindowOverEditor()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->isModal() && w->parentWidget() && w->parentWidget()->window() == window()) {
        relocalizeFollowers(*w);
      }
    }
    relocalizeAfter_ = sheet;
    sheet->installEventFilter(this);
    return;
  }
  // A recorder listening for a shortcut goes on listening in the panel made anew: the recorders
  // are found again by name and order.
  auto recorders = [this] {
    std::map<std::pair<QString, int>, SystemShortcutRecorderView*> found;
    std::map<QString, int> seen;
    for (auto* recorder : findChildren<SystemShortcutRecorderView*>()) {
      found[{recorder->objectName(), seen[recorder->objectName()]++}] = recorder;
    }
    return found;
  };
  std::set<std::pair<QString, int>> listening;
  for (const auto& [place, recorder] : recorders()) {
    if (recorder->recorder().isRecording()) listening.insert(place);
  }
  // Queued, so neither runs a call of its own here.
  delete panel_;
  panel_ = nullptr;
  shownPanel_.reset();
  if (presetsView_) {
    delete presetsView_;
    presetsView_ = nullptr;
    quickPresets_ = nullptr;
  }
  refresh();
  for (const auto& [place, recorder] : recorders()) {
    if (listening.count(place) && !recorder->recorder().isRecording()) recorder->startRecording();
  }
}

QWidget* MappingEditorView::modalWindowOverEditor() const {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    const QWidget* owner = w->parentWidget();
    if (owner && owner->window() == window()) return w;
  }
  return nullptr;
}

bool MappingEditorView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && relocalizeAfter_ && watched == relocalizeAfter_.data()) {
    watched->removeEventFilter(this);
    relocalizeAfter_ = nullptr;
    // Queued: the sheet's own answer reaches the panel first.
    QMetaObject::invokeMethod(this, [this] { relocalize(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void MappingEditorView::refresh() {
  const auto& m = *model_;
  const bool child = m.layout() == editor::MappingEditorLayout::actionLoopChild;
  const std::pair key{m.layout(), m.kindPanel()};
  // The presets replace the kind's panel while their entry is chosen.
  const bool presets = presets_ && presets_->showsPresetsPanel();
  if (presets && !presetsView_) {
    // The wheel page's own presets view, placed as the panels place their cards.
    const QRect card(16, 0, int(pages::ThumbWheelQuickPresetsPanel::kWidth),
                     int(pages::ThumbWheelQuickPresetsPanel::kHeight));
    if (context_.services.host) {
      quickPresets_ = new ThumbWheelQuickPresetsView(*context_.services.host, presetsInputs(), panelArea_);
      presetsView_ = quickPresets_;
    } else {
      presetsView_ = new QWidget(panelArea_);
    }
    presetsView_->setObjectName("thumbWheel.presets");
    presetsView_->setGeometry(card);
  } else if (presets && quickPresets_) {
    quickPresets_->update(presetsInputs());
  } else if (!presets && presetsView_) {
    presetsView_->hide();
    presetsView_->deleteLater();
    presetsView_ = nullptr;
    quickPresets_ = nullptr;
  }
  if (presetsView_) presetsView_->show();
  if (!panel_ || shownPanel_ != key) {
    if (panel_) {
      // The old panel may be running the click that changed the kind.
      panel_->hide();
      panel_->deleteLater();
    }
    panel_ = panels_.make(key.second, context_, panelArea_);
    panel_->move(0, 0);
    shownPanel_ = key;
  } else {
    panel_->refresh();
  }
  panel_->setVisible(!presets);
  if (presetsView_) presetsView_->raise();
  sidebar_->refresh();

  const QString title = child ? mappingEditorText("actionLoop.addTitle")
                              : QString::fromStdString(editor::mappingEditorTitle(m));
  title_->setText(title_->fontMetrics().elidedText(title, Qt::ElideRight, title_->width()));
  title_->setAccessibleName(title);
  QPalette titlePalette = title_->palette();
  QColor titleColor = palette().color(QPalette::WindowText);
  titleColor.setAlphaF(child || presets ? 0.85f : 0.55f);
  titlePalette.setColor(QPalette::WindowText, titleColor);
  title_->setPalette(titlePalette);

  const auto warning = editor::mappingEditorWarningLine(m);
  const QString warningText = warning ? QString::fromStdString(*warning) : QString();
  warning_->setText(warning_->fontMetrics().elidedText(warningText, Qt::ElideRight, warning_->width()));
  warning_->setToolTip(warningText);
  warning_->setVisible(warning.has_value());

  // The footer's titles, in the interface language as it is now.
  cancel_->setText(mappingEditorText("common.cancel"));
  done_->setText(mappingEditorText("common.done"));
  add_->setText(mappingEditorText("common.add"));
  restore_->setVisible(!child);
  cancel_->setVisible(!child);
  done_->setVisible(!child);
  done_->setEnabled(m.isDoneEnabled());
  add_->setVisible(child);
  add_->setEnabled(child && m.canAddLoopAction());
  if (zoomAwareDone_) zoomAwareDone_->setRequiresSystemZoomShortcut(m.isScreenZoomSelected());
  if (zoomAwareAdd_) zoomAwareAdd_->setRequiresSystemZoomShortcut(child && m.isScreenZoomSelected());
  const bool library = !child && !presets && m.kindPanel() == editor::KindPanel::sequence && libraryButton_.press;
  library_->setVisible(library);
  if (library) {
    library_->setText(mappingEditorText(libraryButton_.titleKey ? libraryButton_.titleKey() : "macro.saveToLibrary"));
    library_->setEnabled(!libraryButton_.enabled || libraryButton_.enabled());
  }
  layOutFooter(library, warning.has_value());
  showSaveConflictIfNeeded();
}

void MappingEditorView::layOutFooter(bool library, bool warning) {
  namespace v = mapping_editor_view;
  const QString full = mappingEditorText(model_->restoreDefaultsTitleKey(false));
  const QString compact = mappingEditorText(model_->restoreDefaultsTitleKey(true));
  editor::MappingEditorFooterWidths widths;
  widths.restore = v::naturalButtonWidth(restore_, full);
  widths.compactRestore = v::naturalButtonWidth(restore_, compact);
  widths.cancel = cancel_->width();
  if (library) widths.library = library_->width();
  widths.done = done_->width();
  const auto row = editor::mappingEditorFooterRow(widths, MappingEditorPanel::kWidth - 2 * v::kFooterPadding);
  compactFooter_ = row.compact;
  const QString title = row.compact ? compact : full;
  // When not even the compact row fits (a translation's compact title too long beside the
  // library button), the restore button takes the room left of Cancel and shortens its title;
  // the whole title is its tip.
  const int room = std::max(0, row.cancelX - editor::kMappingEditorFooterSpacing - row.restoreX);
  int restoreWidth = row.restoreWidth;
  QString shown = title;
  if (restoreWidth > room) {
    const QFontMetrics metrics = restore_->fontMetrics();
    const int chrome = row.restoreWidth - metrics.horizontalAdvance(title);
    restoreWidth = room;
    shown = metrics.elidedText(title, Qt::ElideRight, std::max(0, room - chrome));
  }
  restore_->setText(shown);
  restore_->setToolTip(shown == title ? QString() : title);
  const int y = warning ? v::kWarningButtonY : v::kCentredButtonY;
  restore_->setGeometry(v::kFooterPadding + row.restoreX, y, restoreWidth, v::kButtonHeight);
  cancel_->move(v::kFooterPadding + row.cancelX, y);
  if (row.libraryX) library_->move(v::kFooterPadding + *row.libraryX, y);
  done_->move(v::kFooterPadding + row.doneX, y);
  // The loop's add page has only its add button, where Done stands.
  add_->move(done_->pos());
}

pages::ThumbWheelQuickPresetsPanel::Inputs MappingEditorView::presetsInputs() {
  pages::ThumbWheelQuickPresetsPanel::Inputs in;
  in.draft = *presets_->draft();
  in.isActionSupported = model_->inputs().isActionSupported;
  // The presets view is inside the call that reports the choice: the editor redraws it after.
  const auto refreshLater = [this] { QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection); };
  in.select = [this, refreshLater](ThumbWheelQuickPreset preset) {
    presets_->applyPreset(preset);
    refreshLater();
  };
  in.setShortcut = [this, refreshLater](const std::optional<ShortcutSpec>& shortcut, WheelInputDirection direction) {
    presets_->setShortcut(shortcut, direction);
    refreshLater();
  };
  in.shortcutAutofocusRequestID = presets_->shortcutAutofocusRequestID();
  return in;
}

void MappingEditorView::setThumbWheelPresets(std::unique_ptr<editor::ThumbWheelPresetsEntry> entry) {
  // The old entry's view goes first; it holds closures over the entry.
  if (presetsView_) {
    delete presetsView_;
    presetsView_ = nullptr;
    quickPresets_ = nullptr;
  }
  presets_ = std::move(entry);
  sidebar_->setThumbWheelPresets(presets_.get());
  refresh();
}

void MappingEditorView::setWindowLayoutSettings(std::shared_ptr<std::optional<WindowLayoutSettings>> settings) {
  context_.windowLayoutSettings = std::move(settings);
  // The panels made so far read the old draft; make them anew.
  shownPanel_.reset();
  refresh();
}

void MappingEditorView::commit() {
  if (model_->commit()) {
    if (close_) close_();
    return;
  }
  refresh();
}

void MappingEditorView::addLoopAction() {
  model_->commitLoopAction();
  refresh();
}

namespace mapping_editor_view {
// The save conflict's alert: titled by the reason, with its one OK, in the language in force.
class SaveConflictAlert final : public QMessageBox, public FollowsInterfaceLanguage {
 public:
  SaveConflictAlert(std::string titleKey, QWidget* parent)
      : QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, parent), titleKey_(std::move(titleKey)) {
    relocalize();
  }
  void relocalize() override {
    setWindowTitle(mappingEditorText(titleKey_));
    button(QMessageBox::Ok)->setText(mappingEditorText("common.ok"));
  }

 private:
  std::string titleKey_;
};
}  // namespace mapping_editor_view

void MappingEditorView::showSaveConflictIfNeeded() {
  if (!model_->showsSaveConflict() || conflictShown_) return;
  conflictShown_ = true;
  auto* box = new mapping_editor_view::SaveConflictAlert(std::string(model_->saveConflictTitleKey()), this);
  box->setObjectName("mappingEditor.saveConflict");
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, this, [this] {
    conflictShown_ = false;
    model_->dismissSaveConflict();
  });
  box->open();
}

}  // namespace corvane::ui
