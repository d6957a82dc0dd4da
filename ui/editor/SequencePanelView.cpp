#include "ui/editor/SequencePanelView.h"

#include "core/foundation/Localization.h"
#include "ui/controls/ContentListDivider.h"
#include "ui/editor/SequenceMacroTitleView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane::ui {

SequencePanelView::SequencePanelView(editor::MappingEditorModel& model, MacroLibraryPopoverPresenter* library,
                                     std::function<void()> changed, QWidget* parent)
    : QWidget(parent), model_(model), changed_(std::move(changed)) {
  const bool compact = model.inputs().editsRadialSlot;
  const int width = compact ? 323 : 386;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(this);
  header->setFixedSize(width, 36);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(0);
  title_ = new QLabel(header);
  QFont font = title_->font();
  font.setPixelSize(13);
  font.setWeight(QFont::DemiBold);
  title_->setFont(font);
  row->addWidget(title_, 1);
  row->addSpacing(4);
  toolbar_ = new SequenceToolbar(model, library, [this] { notify(); }, header);
  row->addWidget(toolbar_);
  column->addWidget(header);

  list_ = new SequenceStepListView(model, [this] { notify(); }, this);
  column->addWidget(list_);
  setFixedSize(width, 36 + list_->height());
  model.setSequenceRecordingObserver([this] { refresh(); });
  refresh();
}

SequencePanelView::~SequencePanelView() { model_.setSequenceRecordingObserver(nullptr); }

void SequencePanelView::notify() {
  refresh();
  if (changed_) changed_();
}

void SequencePanelView::setMacroTitle(editor::MacroLibraryEditor& library) {
  macroTitle_ = new SequenceMacroTitleView(library, [this] { notify(); }, title_->parentWidget());
  delete title_->parentWidget()->layout()->replaceWidget(title_, macroTitle_);
  title_->hide();
  refresh();
}

void SequencePanelView::refresh() {
  if (macroTitle_) {
    macroTitle_->refresh();
  } else {
    // The macro's name when one is loaded.
    const auto& name = model_.draft().sequenceMacroName;
    title_->setText(QString::fromStdString(name.value_or("")));
  }
  toolbar_->refresh();
  list_->refresh();
  update();
}

void SequencePanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(0, 35, width(), 1), contentListDividerColor(palette()));
}

}  // namespace corvane::ui
