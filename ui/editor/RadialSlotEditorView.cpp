#include "ui/editor/RadialSlotEditorView.h"

#include "app/editor/MappingEditorFrame.h"
#include "core/foundation/Localization.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/editor/SummaryIcon.h"
#include "ui/editor/SystemOperationPanelView.h"
#include "ui/titles/SymbolImages.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::ui {


RadialSlotEditorView::RadialSlotEditorView(editor::MappingEditorModel& model, MappingEditorServices services,
                                           editor::RadialDraftReporter::Report report, QWidget* parent)
    : QWidget(parent),
      model_(model),
      context_{model, services, [this] { refresh(); }},
      reporter_(model, std::move(report)),
      trailing_(std::make_unique<SystemOperationTrailing>(context_)) {
  setFixedSize(kWidth, kHeight);
  // As in the full editor, everything inside is in the system font at 13 points.
  setFont(editorFont(13, QFont::Normal));
  auto* typeLabel = new QLabel(mappingEditorText("radial.actionType") + ":", this);
  QPalette secondary = typeLabel->palette();
  secondary.setColor(QPalette::WindowText, mappingEditorLabelColor(palette(), 0.55));
  typeLabel->setPalette(secondary);
  typeLabel->adjustSize();
  typeLabel->setGeometry(7, 8, typeLabel->width(), 24);
  typePicker_ = std::make_unique<RightAccessoryPicker<editor::ActionKind>>(this);
  typePicker_->widget()->setObjectName("radial.editor.actionType");
  typePickerX_ = typeLabel->geometry().right() + 9;

  panelArea_ = new QWidget(this);
  panelArea_->setGeometry(7, 38, kPanelWidth, kPanelHeight);

  summary_ = new MappingEditorCard(this, 10);
  summary_->setObjectName("radial.editor.summary");
  summary_->setGeometry(7, 232, kPanelWidth, 42);
  auto* execute = new QLabel(mappingEditorText("radial.execute") + ":", summary_);
  QFont medium = execute->font();
  medium.setPixelSize(13);
  medium.setWeight(QFont::Medium);
  execute->setFont(medium);
  QPalette accent = execute->palette();
  accent.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
  execute->setPalette(accent);
  execute->adjustSize();
  execute->setGeometry(10, 0, execute->width(), 42);
  summaryIcon_ = new SummaryIcon(summary_);
  summaryIcon_->move(execute->geometry().right() + 1 + 6, (42 - SummaryIcon::kSide) / 2);
  summaryTitle_ = new QLabel(summary_);
  summaryTitle_->setFont(medium);
  summaryTitle_->setPalette(accent);
  summaryTitle_->setGeometry(summaryIcon_->geometry().right() + 1 + 6, 0, kPanelWidth - summaryIcon_->geometry().right() - 17, 42);
  refresh();
}

RadialSlotEditorView::~RadialSlotEditorView() {
  // Panels hold the context and what the registry's makers keep; they go first, with any
  // replaced panel still waiting for its deferred deletion.
  delete panelArea_;
  panel_ = nullptr;
  categories_ = nullptr;
}

void RadialSlotEditorView::setPanels(MappingEditorPanelRegistry panels) {
  panels_ = std::move(panels);
  panelKind_.reset();
  refresh();
}

void RadialSlotEditorView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
  painter.setPen(QPen(mappingEditorLabelColor(palette(), 0.1), 0.5));
  painter.drawPath(path);
}

void RadialSlotEditorView::refresh() {
  settings::NativeRightAccessoryPicker<editor::ActionKind>::Inputs types;
  types.selection = {[this] { return model_.draft().kind; }, [this](const editor::ActionKind& kind) {
                       editor::selectRadialActionKind(model_, kind);
                       refresh();
                     }};
  for (auto kind : editor::kRadialActionKinds) {
    types.options.push_back(settings::NativeRightAccessoryOption<editor::ActionKind>::item(
        kind, localizedString(editor::actionKindTitleKey(kind))));
  }
  types.accessibilityLabel = localizedString("radial.actionType", "radial.actionType");
  typePicker_->update(std::move(types));
  // Its natural width, at least the row's 136 points, so the title never wraps.
  const QSize natural = typePicker_->widget()->sizeHint();
  typePicker_->widget()->setGeometry(typePickerX_, 8 + (24 - natural.height()) / 2, std::max(136, natural.width()),
                                     natural.height());
  if (panelKind_ != model_.draft().kind) rebuildPanel();
  if (categories_) categories_->refresh();
  if (auto* made = dynamic_cast<MappingEditorPanel*>(panel_)) made->refresh();
  refreshSummary();
  reporter_.update();
}

void RadialSlotEditorView::rebuildPanel() {
  if (panel_) {
    panel_->hide();
    panel_->deleteLater();
  }
  panel_ = nullptr;
  categories_ = nullptr;
  panelKind_ = model_.draft().kind;
  switch (*panelKind_) {
    case editor::ActionKind::systemControl:
      categories_ = new SystemOperationCategoryCard(context_, QSize(325, 36), 12, panelArea_);
      categories_->setGeometry(0, 0, kPanelWidth, kPanelHeight);
      panel_ = categories_;
      break;
    case editor::ActionKind::noAction: panel_ = makeNoActionBox(panelArea_, QSize(kPanelWidth, kPanelHeight)); break;
    default:
      // The other radial kinds bring their own panels; a kind the slot does not offer (a click
      // the slot was stored with) leaves the area empty: the summary still describes it.
      if (panels_ && editor::isRadialActionKind(*panelKind_) && panels_->contains(model_.kindPanel())) {
        auto* made = panels_->make(model_.kindPanel(), context_, panelArea_);
        made->move(0, 0);
        panel_ = made;
      }
      break;
  }
  if (panel_) panel_->show();
}

void RadialSlotEditorView::refreshSummary() {
  const auto summary = model_.currentActionSummary();
  const QColor accent = palette().color(QPalette::Highlight);
  summaryIcon_->setSummary(summary, context_.services.appActions, accent);
  summary_->setToolTip(QString::fromStdString(summary.title));
  const bool recorder = editor::radialSummaryEnding(model_.draft()) == editor::RadialSummaryEnding::shortcutRecorder;
  summaryTitle_->setVisible(!recorder);
  int titleRight = kPanelWidth - 10;
  if (trailing_->sync(SystemOperationTrailing::kindFor(recorder, editor::radialSummaryOptionControl(model_)))) {
    if (shownTrailing_) shownTrailing_->deleteLater();
    shownTrailing_ = trailing_->widget();
    if (shownTrailing_) {
      shownTrailing_->setParent(summary_);
      shownTrailing_->show();
    }
  }
  trailing_->refresh();
  if (shownTrailing_) {
    const QSize size = shownTrailing_->sizeHint().boundedTo(QSize(180, 42));
    shownTrailing_->setGeometry(titleRight - size.width(), (42 - size.height()) / 2, size.width(), size.height());
    titleRight -= size.width() + 6;
  }
  const int titleLeft = summaryIcon_->geometry().right() + 1 + 6;
  summaryTitle_->setGeometry(titleLeft, 0, std::max(0, titleRight - titleLeft), 42);
  const QString title = QString::fromStdString(summary.title);
  summaryTitle_->setText(summaryTitle_->fontMetrics().elidedText(title, Qt::ElideRight, summaryTitle_->width()));
}

RadialSlotEditorPage::RadialSlotEditorPage(std::unique_ptr<editor::MappingEditorModel> model,
                                           MappingEditorServices services, MappingEditorPanelRegistry panels,
                                           editor::RadialDraftReporter::Report report, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  setFixedSize(RadialSlotEditorView::kWidth, RadialSlotEditorView::kHeight);
  view_ = new RadialSlotEditorView(*model_, services, std::move(report), this);
  view_->setPanels(std::move(panels));
}

RadialSlotEditorPage::~RadialSlotEditorPage() {
  delete view_;  // its panels and the registry's makers before the model they edit
}

}  // namespace corvane::ui
