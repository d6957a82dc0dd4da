#include "ui/editor/SequenceMacroTitleView.h"

#include "core/foundation/Localization.h"

#include <QLabel>
#include <QResizeEvent>
#include <QStackedLayout>

#include <algorithm>

namespace corvane::ui {

SequenceMacroTitleView::SequenceMacroTitleView(editor::MacroLibraryEditor& library, std::function<void()> changed,
                                               QWidget* parent)
    : QWidget(parent), library_(library), changed_(std::move(changed)) {
  setFixedHeight(24);
  auto* stack = new QStackedLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  QFont font;
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  title_ = new QLabel(this);
  title_->setFont(font);
  title_->setTextFormat(Qt::PlainText);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  field_ = new SequenceInlineMacroNameField(this);
  field_->setPlaceholderText(QString::fromStdString(localizedString("macro.nameSheet.placeholder")));
  field_->setAccessibleName(field_->placeholderText());
  stack->addWidget(title_);
  stack->addWidget(field_);
  field_->onEdited = [this](const QString& text) { library_.setNameEditingDraft(text.toStdString()); };
  field_->onCommit = [this] { finish(true); };
  field_->onCancel = [this] { finish(false); };
  refresh();
}

void SequenceMacroTitleView::refresh() {
  auto* stack = static_cast<QStackedLayout*>(layout());
  if (library_.isEditingName()) {
    if (stack->currentWidget() != field_) {
      // A fresh edit each time naming begins: the proposed name, all selected.
      stack->setCurrentWidget(field_);
      field_->begin(QString::fromStdString(library_.nameEditingDraft()));
    }
    return;
  }
  fullTitle_ = QString::fromStdString(library_.selectedMacroDisplayTitle());
  // One line, truncated at its end.
  title_->setText(title_->fontMetrics().elidedText(fullTitle_, Qt::ElideRight, std::max(width(), 1)));
  title_->setToolTip(fullTitle_);
  stack->setCurrentWidget(title_);
}

void SequenceMacroTitleView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!library_.isEditingName()) refresh();
}

void SequenceMacroTitleView::mouseDoubleClickEvent(QMouseEvent*) {
  if (library_.isEditingName()) return;
  library_.beginNaming(false);
  refresh();
  if (changed_) changed_();
}

void SequenceMacroTitleView::finish(bool commit) {
  if (!library_.isEditingName()) return;  // only the first ending counts
  library_.setNameEditingDraft(field_->text().toStdString());
  if (commit) {
    library_.commitNaming();
  } else {
    library_.cancelNaming();
  }
  refresh();
  if (changed_) changed_();
}

}  // namespace corvane::ui
