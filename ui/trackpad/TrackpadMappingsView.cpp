#include "ui/trackpad/TrackpadMappingsView.h"

#include "app/trackpadpages/TrackpadMappingRow.h"
#include "core/foundation/Localization.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/MappingBulkActionsMenu.h"
#include "ui/titles/SymbolImages.h"
#include "ui/trackpad/TrackpadGestureOptionsView.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/trackpad/TrackpadPageWidgets.h"
#include "ui/trackpad/TrackpadTriggerSheetDialog.h"
#include "core/vocabulary/StoredSettingKeys.h"

#include <QApplication>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane::ui {

namespace trackpad_mappings_view {

using Weight = settings::NativeRightAccessoryMetrics::Weight;

class TableDivider final : public QWidget {
 public:
  explicit TableDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), primaryColor(palette(), 0.1));
  }
};

QLabel* headerLabel(std::string_view key, int width, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new QLabel(localizedQt(key), parent);
  label->setFont(controlFont(13, Weight::medium));
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setProperty("textKey", QString::fromUtf8(key.data(), int(key.size())));
  if (width > 0) label->setFixedWidth(width);
  return label;
}

// A sheet holding an editor's content; the content closes it through `close`.
QDialog* editorSheet(QWidget* parent, const std::function<QWidget*(std::function<void()>, QWidget*)>& make) {
  auto* dialog = new QDialog(parent);
  dialog->setModal(true);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  QPointer<QDialog> guarded = dialog;
  QWidget* content = make(
      [guarded] {
        if (guarded) guarded->accept();
      },
      dialog);
  if (content) layout->addWidget(content);
  return dialog;
}

// What a sheet shows while its editor is not wired: one line and a close button.
QWidget* placeholderEditor(std::string_view key, std::function<void()> close, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 20, 20, 20);
  column->addWidget(new QLabel(localizedQt(key), page));
  auto* done = new QPushButton(localizedQt("common.cancel"), page);
  QObject::connect(done, &QPushButton::clicked, page, [close] { close(); });
  column->addWidget(done, 0, Qt::AlignRight);
  return page;
}

}  // namespace trackpad_mappings_view

TrackpadMappingsView::TrackpadMappingsView(platform::Host& host, ConfigStore& store, TrackpadFeatureInputs inputs,
                                           MappingEditorMaker mappingEditors, RadialEditorMaker radialEditors,
                                           QWidget* parent)
    : QWidget(parent), host_(host), store_(store), mappingEditors_(std::move(mappingEditors)),
      radialEditors_(std::move(radialEditors)), self_(std::make_shared<TrackpadMappingsView*>(this)) {
  setMinimumWidth(kMinimumWidth);
  const auto profile = TrackpadMappingsPage::globalProfileID(store.configuration());
  if (!profile) return;
  page_ = std::make_unique<TrackpadMappingsPage>(store, host.dispatch().mainQueue(), *profile, std::move(inputs));
  build();
  page_->onStateChange = [this] {
    refreshHeader();
    rebuildRows();
    syncSheets();
  };
  std::weak_ptr<TrackpadMappingsView*> weak = self_;
  // Another interface language: every text is looked up again.
  language_ = host.defaults().standard().observe(
      StoredSettingKeys::kLanguage, [this, weak](const std::optional<platform::DefaultsValue>&) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        // The defaults may change on another thread: the relabelling runs on the view's own.
        QMetaObject::invokeMethod(this, [this] { relabel(); }, Qt::QueuedConnection);
      });
  configuration_ = store.publishedConfiguration().subscribe([this, weak](const CorvaneConfiguration&) {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    // Rebuilt on the next turn: a row may be handling the click that changed the store.
    QMetaObject::invokeMethod(this, [this] {
      refreshHeader();
      rebuildRows();
      if (optionsContent_) {
        auto* view = static_cast<TrackpadGestureOptionsView*>(optionsContent_.data());
        auto inputs = view->model().inputs();
        inputs.options = page_->options();
        inputs.existingConflicts = page_->optionsHaveConflicts();
        inputs.ignoredApplications = page_->ignoredApplications();
        view->update(std::move(inputs));
      }
    }, Qt::QueuedConnection);
  });
}

TrackpadMappingsView::~TrackpadMappingsView() {
  *self_ = nullptr;
  configuration_.cancel();
  language_.cancel();
  for (QWidget* w : {static_cast<QWidget*>(triggerSheet_.data()), static_cast<QWidget*>(actionEditor_.data()),
                     static_cast<QWidget*>(radialEditor_.data()), static_cast<QWidget*>(alert_.data()),
                     static_cast<QWidget*>(resetDialog_.data()), static_cast<QWidget*>(more_ ? more_->confirmation() : nullptr)}) {
    if (w) {
      w->disconnect(this);
      delete w;
    }
  }
}

void TrackpadMappingsView::build() {
  namespace v = trackpad_mappings_view;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The table's outline: a clear rounded panel stroked with a hairline.
  panel_ = new TrackpadRoundedPanel(12, 0, 0.12, this);
  outer->addWidget(panel_);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new QWidget(panel_);
  header_->setFixedHeight(38);
  auto* h = new QHBoxLayout(header_);
  h->setContentsMargins(18, 0, 18, 0);
  h->setSpacing(8);
  h->addWidget(v::headerLabel("chords.columnIndex", 30, header_, Qt::AlignHCenter));
  h->addWidget(v::headerLabel("trackpad.gesture.label", 208, header_));
  h->addWidget(v::headerLabel("mapping.modifiers", 68, header_));
  h->addWidget(v::headerLabel("trackpad.region.label", int(TrackpadMappingRow::kRegionWidth), header_));
  h->addWidget(v::headerLabel("chords.columnFunction", 0, header_), 1);

  options_ = new TrackpadOptionsPopoverButton(std::nullopt, "trackpad.options", false, true, [this](QWidget* parent) {
    TrackpadGestureOptionsModel::Inputs inputs;
    inputs.options = page_->options();
    inputs.save = [this](const TrackpadGestureOptions& o) { return static_cast<bool>(page_->saveOptions(o)); };
    inputs.existingConflicts = page_->optionsHaveConflicts();
    inputs.ignoredApplications = page_->ignoredApplications();
    inputs.setIgnored = [this](const std::string& id, bool on) { page_->setApplicationIgnored(id, on); };
    inputs.customizeRadial = [this] {
      QMetaObject::invokeMethod(this, [this] { page_->customizeRadial(); }, Qt::QueuedConnection);
    };
    auto* view = new TrackpadGestureOptionsView(std::move(inputs), &host_.workspace(), parent);
    optionsContent_ = view;
    return view;
  }, host_.dispatch().mainQueue(), header_);
  options_->setFixedSize(20, 24);
  options_->onPresentationChange = [this](bool shown) {
    QMetaObject::invokeMethod(this, [this, shown] {
      if (page_ && options_->isShown() == shown) page_->setShowsOptions(shown);
    }, Qt::QueuedConnection);
  };
  h->addWidget(options_);

  add_ = makeTrackpadSymbolButton("plus", localizedQt("trackpad.add"), header_);
  add_->setObjectName("trackpad.add");
  QObject::connect(add_, &QToolButton::clicked, this, [this] { page_->beginAddingMapping(); });
  h->addWidget(add_);

  more_ = new MappingBulkActionsMenu(MappingBulkActions::Scope::trackpad, header_);
  more_->setObjectName("trackpad.more");
  more_->setFixedSize(20, 20);
  more_->setFocusPolicy(Qt::NoFocus);
  more_->setToolTip(localizedQt("trackpad.more"));
  more_->setAccessibleName(more_->toolTip());
  // The symbol in the colour of its surroundings, drawn again when they change.
  more_->setLabel([](QToolButton& button) { setTrackpadSymbolIcon(button, "ellipsis", 14); });
  more_->actions().restore = [this] {
    options_->setPresented(false);
    page_->requestRestore();
  };
  more_->actions().clear = [this] { return page_->clearAll().stored; };
  h->addWidget(more_);

  if (page_->showsFeatureControls()) {
    featureControls_ = new TrackpadFeatureControls(header_);
    h->addWidget(featureControls_);
  }
  column->addWidget(header_);
  column->addWidget(new v::TableDivider(panel_));

  scroll_ = new QScrollArea(panel_);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);

  overlay_ = new TrackpadStatusOverlay(panel_);
  overlay_->hide();
  refreshHeader();
  rebuildRows();
}

void TrackpadMappingsView::relabel() {
  if (!page_) return;
  for (auto* label : header_->findChildren<QLabel*>()) {
    const QString key = label->property("textKey").toString();
    if (!key.isEmpty()) label->setText(localizedQt(key.toStdString()));
  }
  add_->setToolTip(localizedQt("trackpad.add"));
  add_->setAccessibleName(add_->toolTip());
  more_->setToolTip(localizedQt("trackpad.more"));
  more_->setAccessibleName(more_->toolTip());
  // The options come back in the new language the next time they open.
  options_->setPresented(false);
  refreshHeader();
  rebuildRows();
}

void TrackpadMappingsView::setInputs(TrackpadFeatureInputs inputs) {
  if (page_) page_->setInputs(std::move(inputs));
}

std::vector<TrackpadMappingRowView*> TrackpadMappingsView::rows() const {
  if (!list_) return {};
  const auto found = list_->findChildren<TrackpadMappingRowView*>(Qt::FindDirectChildrenOnly);
  return std::vector<TrackpadMappingRowView*>(found.begin(), found.end());
}

void TrackpadMappingsView::refreshHeader() {
  if (!page_) return;
  const bool held = page_->isHeld();
  add_->setEnabled(!held);
  more_->setEnabled(!held);
  more_->actions().count = int64_t(page_->currentMappings().size());
  if (featureControls_) {
    featureControls_->update(page_->inputEnabled(), page_->featureControlsStatusKey(), [this](bool on) {
      QMetaObject::invokeMethod(this, [this, on] { page_->setInputEnabled(on); }, Qt::QueuedConnection);
    });
  }
  const auto status = page_->effectiveStatusKey();
  overlay_->setVisible(status.has_value());
  if (status) {
    std::function<void()> resume;
    if (page_->offersResume()) resume = [this] { page_->resume(); };
    overlay_->update(*status, std::move(resume));
    overlay_->raise();
  }
  scroll_->setEnabled(!held);
  if (held) {
    auto* blur = new QGraphicsBlurEffect(scroll_);
    blur->setBlurRadius(4.4);
    scroll_->setGraphicsEffect(blur);
  } else {
    scroll_->setGraphicsEffect(nullptr);
  }
  layoutOverlay();
}

void TrackpadMappingsView::rebuildRows() {
  if (!page_) return;
  auto* list = new QWidget;
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const auto mappings = page_->currentMappings();
  const double now = host_.clock().uptime();
  rowViews_.clear();
  for (size_t i = 0; i < mappings.size(); ++i) {
    const TrackpadMapping m = mappings[i];
    const bool selected = page_->selected() == m.id;
    const bool hovered = hovered_ == m.id;
    InlineDeleteArming& arming = deleteButtons_[m.id];
    arming.configure(m.id, hovered, selected, !page_->isHeld());
    arming.expire(now);
    TrackpadMappingRowView::Actions actions;
    actions.select = [this, m] { page_->select(m.id); };
    actions.editTrigger = [this, m] { page_->editTrigger(m); };
    actions.editAction = [this, m] { page_->editAction(m); };
    actions.toggleEnabled = [this, m] {
      QMetaObject::invokeMethod(this, [this, m] { page_->toggleMapping(m); }, Qt::QueuedConnection);
    };
    actions.remove = [this, m] { QMetaObject::invokeMethod(this, [this, m] { pressDelete(m); }, Qt::QueuedConnection); };
    actions.hovered = [this, id = m.id](bool on) { hoverChanged(id, on); };
    auto look = TrackpadMappingRow::look(m, int(i), selected, hovered);
    auto* rowView = new TrackpadMappingRowView(m, look, arming.isArmed(), std::move(actions), list);
    rowViews_[m.id] = rowView;
    layout->addWidget(rowView);
  }
  emptyState_ = nullptr;
  if (mappings.empty()) {
    // The whole rectangle is the button: the symbol "plus" at 18 points over the hint, 8 apart,
    // both in the secondary colour.
    emptyState_ = new QPushButton(list);
    emptyState_->setObjectName("trackpad.addHint");
    emptyState_->setFlat(true);
    emptyState_->setMinimumHeight(180);
    emptyState_->setAccessibleName(localizedQt("trackpad.addHint"));
    const QColor secondary = primaryColor(palette(), 0.5);
    auto* stack = new QVBoxLayout(emptyState_);
    stack->setSpacing(8);
    stack->addStretch(1);
    auto* plus = new QLabel(emptyState_);
    plus->setObjectName("trackpad.addHint.symbol");
    plus->setAlignment(Qt::AlignCenter);
    if (auto image = tintedSymbolImage("plus", QSize(36, 36), secondary)) {
      image->setDevicePixelRatio(2);
      plus->setPixmap(QPixmap::fromImage(*image));
    }
    auto* hint = new QLabel(localizedQt("trackpad.addHint"), emptyState_);
    hint->setFont(controlFont(13));
    hint->setAlignment(Qt::AlignCenter);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, secondary);
    hint->setPalette(p);
    // Inside the button a label would draw in the button's text colour.
    hint->setForegroundRole(QPalette::WindowText);
    for (QLabel* part : {plus, hint}) {
      part->setAttribute(Qt::WA_TransparentForMouseEvents);
      stack->addWidget(part);
    }
    stack->addStretch(1);
    QObject::connect(emptyState_, &QPushButton::clicked, this, [this] { page_->beginAddingMapping(); });
    layout->addWidget(emptyState_);
  }
  layout->addStretch(1);
  if (page_->isHeld()) {
    auto* dim = new QGraphicsOpacityEffect(list);
    dim->setOpacity(0.72);
    list->setGraphicsEffect(dim);
  }
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(list);
  list_ = list;
  if (old) old->deleteLater();
}

void TrackpadMappingsView::hoverChanged(const Uuid& id, bool hovered) {
  if (hovered) {
    hovered_ = id;
  } else if (hovered_ == id) {
    hovered_.reset();
  }
  const auto mappings = page_->currentMappings();
  for (size_t i = 0; i < mappings.size(); ++i) {
    if (mappings[i].id != id) continue;
    const bool selected = page_->selected() == id;
    InlineDeleteArming& arming = deleteButtons_[id];
    const bool wasArmed = arming.isArmed();
    arming.configure(id, hovered, selected, !page_->isHeld());
    auto row = rowViews_.find(id);
    if (wasArmed != arming.isArmed() || row == rowViews_.end() || !row->second) {
      // The delete button's picture changes: the rows are drawn again.
      QMetaObject::invokeMethod(this, [this] { rebuildRows(); }, Qt::QueuedConnection);
    } else {
      row->second->setLook(TrackpadMappingRow::look(mappings[i], int(i), selected, hovered));
    }
  }
}

void TrackpadMappingsView::pressDelete(const TrackpadMapping& mapping) {
  InlineDeleteArming& button = deleteButtons_[mapping.id];
  const double now = host_.clock().uptime();
  const auto result = button.activate(now, QApplication::doubleClickInterval() / 1000.0, !page_->isHeld(), false);
  if (result == InlineDeleteArming::Activation::armed) {
    for (auto& [id, other] : deleteButtons_) {
      if (id != mapping.id) other.disarm();  // one armed delete button at a time
    }
    std::weak_ptr<TrackpadMappingsView*> weak = self_;
    host_.dispatch().mainQueue().asyncAfter(InlineDeleteArming::kConfirmWindow, [weak] {
      auto strong = weak.lock();
      if (strong && *strong) (*strong)->rebuildRows();
    });
    rebuildRows();
  } else if (result == InlineDeleteArming::Activation::confirmed) {
    page_->deleteMapping(mapping);
  }
}

void TrackpadMappingsView::syncSheets() {
  namespace v = trackpad_mappings_view;
  if (!page_ || syncing_) return;
  syncing_ = true;

  // The trigger sheet follows `triggerEditor`.
  if (page_->triggerEditor() && !triggerSheet_) {
    TrackpadTriggerSheet sheet(*page_->triggerEditor(), page_->triggerSheetExisting(),
                               [this](const TrackpadMapping& m) { return page_->saveTrigger(m); });
    triggerSheet_ = new TrackpadTriggerSheetDialog(std::move(sheet), this);
    triggerSheet_->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(triggerSheet_, &QDialog::finished, this, [this] {
      QMetaObject::invokeMethod(this, [this] { page_->triggerSheetDismissed(); }, Qt::QueuedConnection);
    });
    triggerSheet_->open();
  } else if (!page_->triggerEditor() && triggerSheet_) {
    triggerSheet_->disconnect(this);
    triggerSheet_->close();
  }

  // The mapping editor follows `actionEditor`.
  if (page_->actionEditor() && !actionEditor_) {
    MappingEditorRequest request = page_->actionEditorRequest();
    actionEditor_ = v::editorSheet(this, [this, request](std::function<void()> close, QWidget* parent) {
      if (mappingEditors_) return mappingEditors_(request, std::move(close), parent);
      return v::placeholderEditor("mapping.editAction", std::move(close), parent);
    });
    QObject::connect(actionEditor_, &QDialog::finished, this, [this] {
      QMetaObject::invokeMethod(this, [this] { page_->actionEditorDismissed(); }, Qt::QueuedConnection);
    });
    actionEditor_->open();
  } else if (!page_->actionEditor() && actionEditor_) {
    actionEditor_->disconnect(this);
    actionEditor_->close();
  }

  if (page_->showsRadialEditor() && !radialEditor_) {
    TrackpadRadialEditorRequest request = page_->radialEditorRequest();
    radialEditor_ = v::editorSheet(this, [this, request](std::function<void()> close, QWidget* parent) {
      if (radialEditors_) return radialEditors_(request, std::move(close), parent);
      return v::placeholderEditor("trackpad.radialEditor.unavailable", std::move(close), parent);
    });
    QObject::connect(radialEditor_, &QDialog::finished, this, [this] {
      QMetaObject::invokeMethod(this, [this] { page_->radialEditorDismissed(); }, Qt::QueuedConnection);
    });
    radialEditor_->open();
  }

  if (!page_->showsOptions()) options_->setPresented(false);

  // The refusal alert.
  if (page_->alertTitleKey() && !alert_) {
    // The alert's title is its text: the reason the store refused the edit.
    const QString title = localizedQt(*page_->alertTitleKey());
    alert_ = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, this);
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    alert_->button(QMessageBox::Ok)->setText(localizedQt("common.ok"));
    QObject::connect(alert_, &QMessageBox::finished, this, [this] {
      QMetaObject::invokeMethod(this, [this] { page_->dismissAlert(); }, Qt::QueuedConnection);
    });
    alert_->open();
  } else if (!page_->alertTitleKey() && alert_) {
    alert_->disconnect(this);
    alert_->close();
  }

  // The reset confirmation.
  if (page_->confirmsReset() && !resetDialog_) {
    const QString title = localizedQt("trackpad.options.reset");
    resetDialog_ = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Cancel, this);
    resetDialog_->setInformativeText(QString::fromStdString(TrackpadMappingsPage::resetMessage()));
    resetDialog_->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* reset = resetDialog_->addButton(localizedQt("trackpad.options.reset"), QMessageBox::DestructiveRole);
    resetDialog_->button(QMessageBox::Cancel)->setText(localizedQt("common.cancel"));
    QMessageBox* box = resetDialog_;
    QObject::connect(resetDialog_, &QMessageBox::finished, this, [this, box, reset] {
      const bool confirmed = box->clickedButton() == reset;
      QMetaObject::invokeMethod(this, [this, confirmed] {
        if (confirmed) {
          page_->confirmReset();
        } else {
          page_->cancelReset();
        }
      }, Qt::QueuedConnection);
    });
    resetDialog_->open();
  } else if (!page_->confirmsReset() && resetDialog_) {
    resetDialog_->disconnect(this);
    resetDialog_->close();
  }
  syncing_ = false;
}

void TrackpadMappingsView::layoutOverlay() {
  if (!overlay_ || !scroll_) return;
  const QRect table = scroll_->geometry();
  const int width = std::min(TrackpadStatusOverlay::kMaximumContentWidth + 48, table.width() - 40);
  const int height = std::min(table.height() - 40, 180);
  overlay_->setGeometry(QRect(table.center().x() - width / 2 + 1, table.center().y() - height / 2 + 1, width, height));
}

void TrackpadMappingsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (layout()) layout()->activate();
  layoutOverlay();
}

void TrackpadMappingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (page_) page_->appeared();
}

}  // namespace corvane::ui
