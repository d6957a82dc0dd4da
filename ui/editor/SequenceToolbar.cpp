#include "ui/editor/SequenceToolbar.h"

#include "core/foundation/Localization.h"
#include "ui/controls/HoverFade.h"
#include "ui/editor/SequenceGlyphs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>
#include <QWindow>

namespace corvane::ui {

namespace sequence_toolbar {

QString text(const std::string& s) { return QString::fromStdString(s); }

// The toolbar's 11-pixel text: the library and execution-count controls in the regular weight
// of the pop-up buttons, the recording control in medium.
QFont controlFont(const QFont& base, QFont::Weight weight) {
  QFont font = base;
  font.setPixelSize(11);
  font.setWeight(weight);
  return font;
}

// An item of the library or execution-count menu: its title in the controls' 11-pixel regular
// font.
QAction* addMenuItem(QMenu* menu, const QString& title) {
  QAction* action = menu->addAction(title);
  action->setFont(controlFont(menu->font(), QFont::Normal));
  return action;
}

// Keeps the custom count's field to what the count may become; anything else beeps.
class RepeatCountValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (editor::sequence_repeat_menu::isValidPartialCount(input.toStdString())) return Acceptable;
    QApplication::beep();
    return Invalid;
  }
};

}  // namespace sequence_toolbar

namespace toolbar = sequence_toolbar;

SequenceToolbarControlButton::SequenceToolbarControlButton(editor::MappingEditorModel& model,
                                                           std::optional<editor::SequenceToolbarControl> control,
                                                           std::function<void()> hoverChanged, QWidget* parent)
    : QToolButton(parent), model_(model), control_(control), hoverChanged_(std::move(hoverChanged)) {
  setAutoRaise(true);
  setFixedHeight(24);
  setFont(toolbar::controlFont(font(), control == editor::SequenceToolbarControl::recording ? QFont::Medium
                                                                                           : QFont::Normal));
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  if (control_) {
    fade_ = new HoverFade(this);
    // A control that is hovered when the toolbar is built shows its hover at once.
    if (model_.draft().hoveredSequenceToolbarControl == control_) {
      fade_->setHovered(true);
      fade_->animation()->setCurrentTime(fade_->animation()->duration());
    }
  }
}

void SequenceToolbarControlButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor label = palette().color(QPalette::WindowText);
  if (control_) {
    // The hover background eases between its resting and hovered strengths.
    fade_->setHovered(model_.draft().hoveredSequenceToolbarControl == control_);
    QColor fill = label;
    fill.setAlphaF(kRestingFill + (kHoveredFill - kRestingFill) * fade_->value());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, fill);
  }
  painter.setOpacity(isEnabled() ? 1.0 : 0.35);
  const QSize iconSize = icon().isNull() ? QSize() : this->iconSize();
  const QString caption = text();
  const int textWidth = caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption);
  const int spacing = (iconSize.isValid() && textWidth > 0) ? 2 : 0;
  const int total = (iconSize.isValid() ? iconSize.width() : 0) + spacing + textWidth;
  int x = (width() - total) / 2;
  if (iconSize.isValid()) {
    painter.drawPixmap(QRect(QPoint(x, (height() - iconSize.height()) / 2), iconSize), icon().pixmap(iconSize));
    x += iconSize.width() + spacing;
  }
  if (textWidth > 0) {
    painter.setPen(label);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(caption, Qt::ElideRight, width() - x));
  }
}

void SequenceToolbarControlButton::enterEvent(QEnterEvent* event) {
  QToolButton::enterEvent(event);
  if (!control_) return;
  model_.updateHoveredSequenceToolbarControl(true, *control_);
  if (hoverChanged_) hoverChanged_();
}

void SequenceToolbarControlButton::keyPressEvent(QKeyEvent* event) {
  // Return presses the library control as Space and a click do.
  const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (returnKey && control_ == editor::SequenceToolbarControl::macroLibrary && event->modifiers() == Qt::NoModifier) {
    if (isEnabled()) click();
    event->accept();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void SequenceToolbarControlButton::leaveEvent(QEvent* event) {
  QToolButton::leaveEvent(event);
  if (!control_) return;
  model_.updateHoveredSequenceToolbarControl(false, *control_);
  if (hoverChanged_) hoverChanged_();
}

SequenceRecordingButton::SequenceRecordingButton(editor::MappingEditorModel& model, std::function<void()> hoverChanged,
                                                 QWidget* parent)
    : SequenceToolbarControlButton(model, editor::SequenceToolbarControl::recording, std::move(hoverChanged), parent),
      recorder_(model.inputs().macroRecorder) {}

SequenceRecordingButton::~SequenceRecordingButton() { clearExclusion(); }

void SequenceRecordingButton::updateExclusion() {
  if (!recorder_) return;
  QWidget* top = window();
  if (!isVisible() || !top || !top->windowHandle()) {
    clearExclusion();
    return;
  }
  const QPoint origin = mapTo(top, QPoint(0, 0));
  MacroRecordingExclusionArea area{static_cast<uint64_t>(top->windowHandle()->winId()),
                                   Rect{{static_cast<double>(origin.x()), static_cast<double>(origin.y())},
                                        {static_cast<double>(width()), static_cast<double>(height())}}};
  recorder_->setRecordingControlExclusion(area);
  registered_ = area;
}

void SequenceRecordingButton::clearExclusion() {
  // Only the view that registered last clears the recorder's area.
  if (recorder_ && registered_ && recorder_->recordingControlExclusion() == registered_) {
    recorder_->setRecordingControlExclusion(std::nullopt);
  }
  registered_.reset();
}

void SequenceRecordingButton::moveEvent(QMoveEvent* event) {
  SequenceToolbarControlButton::moveEvent(event);
  updateExclusion();
}
void SequenceRecordingButton::resizeEvent(QResizeEvent* event) {
  SequenceToolbarControlButton::resizeEvent(event);
  updateExclusion();
}
void SequenceRecordingButton::showEvent(QShowEvent* event) {
  SequenceToolbarControlButton::showEvent(event);
  updateExclusion();
}
void SequenceRecordingButton::hideEvent(QHideEvent* event) {
  SequenceToolbarControlButton::hideEvent(event);
  clearExclusion();
}

SequenceRepeatCountDialog::SequenceRepeatCountDialog(const QString& text, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(text, this)), title_(new QLabel(this)), message_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  layout->addWidget(title_);
  layout->addWidget(message_);
  field_->setAlignment(Qt::AlignCenter);
  field_->setFixedSize(220, 24);
  field_->setValidator(new toolbar::RepeatCountValidator(field_));
  layout->addWidget(field_, 0, Qt::AlignHCenter);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  relocalize();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // At least the alert's own size, and never resized: its content stays as laid out.
  setFixedSize(sizeHint().expandedTo(QSize(320, 216)));
  field_->setFocus();
}

void SequenceRepeatCountDialog::relocalize() {
  setWindowTitle(toolbar::text(localizedString("sequence.customRepeatTitle")));
  title_->setText(windowTitle());
  message_->setText(toolbar::text(localizedString("sequence.customRepeatMessage") + "\n" +
                                  localizedString("sequence.customRepeatEscHint")));
  ok_->setText(toolbar::text(localizedString("common.ok")));
  cancel_->setText(toolbar::text(localizedString("common.cancel")));
  // As large as the texts now need, never smaller than the alert's own size.
  if (isVisible()) setFixedSize(sizeHint().expandedTo(QSize(320, 216)));
}

SequenceToolbar::SequenceToolbar(editor::MappingEditorModel& model, MacroLibraryPopoverPresenter* library,
                                 std::function<void()> changed, QWidget* parent)
    : QWidget(parent), model_(model), libraryPresenter_(library), changed_(std::move(changed)) {
  auto repaint = [this] { update(); for (auto* child : findChildren<QToolButton*>()) child->update(); };
  const bool compact = model.inputs().editsRadialSlot;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  library_ = new SequenceToolbarControlButton(
      model, compact ? std::nullopt : std::optional(editor::SequenceToolbarControl::macroLibrary), repaint, this);
  library_->setText(toolbar::text(localizedString("macro.library")));
  library_->setAccessibleName(library_->text());
  library_->setFixedWidth(compact ? 70 : 64);
  // The library control of the popover form and the execution count each stand 6 points in from
  // the control before them, beside the row's 4-point spacing.
  if (compact) {
    // A plain menu: a new macro or one of the stored macros, nothing else.
    library_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(library_);
    menu->setObjectName("sequence.libraryMenu");
    library_->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { rebuildLibraryMenu(); });
  } else {
    connect(library_, &QToolButton::clicked, this, [this] {
      if (libraryPresenter_) libraryPresenter_->toggle(library_);
    });
  }
  if (!compact) layout->addSpacing(SequenceToolbarControlButton::kLeadingPadding);
  layout->addWidget(library_);

  recording_ = new SequenceRecordingButton(model, repaint, this);
  recording_->setIconSize(QSize(14, 14));
  connect(recording_, &QToolButton::clicked, this, [this] {
    // Where the control is now, whatever moved around it since it was shown.
    recording_->updateExclusion();
    model_.toggleSequenceRecording();
    notify();
  });
  layout->addWidget(recording_);

  count_ = new SequenceToolbarControlButton(model, editor::SequenceToolbarControl::executionCount, repaint, this);
  count_->setFixedWidth(compact ? 62 : 64);
  layout->addSpacing(SequenceToolbarControlButton::kLeadingPadding);
  count_->setPopupMode(QToolButton::InstantPopup);
  count_->setAccessibleName(toolbar::text(localizedString("sequence.executionMode.title")));
  count_->setMenu(new QMenu(count_));
  layout->addWidget(count_);

  clear_ = new QToolButton(this);
  clear_->setAutoRaise(true);
  clear_->setFixedSize(16, 24);
  clear_->setIconSize(QSize(16, 16));
  clear_->setAccessibleName(toolbar::text(localizedString("common.clear")));
  connect(clear_, &QToolButton::clicked, this, [this] {
    model_.clearSequenceSteps();
    notify();
  });
  layout->addWidget(clear_);
  refresh();
}

void SequenceToolbar::notify() {
  refresh();
  if (changed_) changed_();
}

QMenu* SequenceToolbar::libraryMenu() const { return library_->menu(); }

void SequenceToolbar::rebuildLibraryMenu() {
  QMenu* menu = library_->menu();
  if (!menu) return;
  menu->clear();
  if (!libraryPresenter_) return;
  for (const auto& item : libraryPresenter_->compactMenuItems()) {
    QAction* action = toolbar::addMenuItem(menu, toolbar::text(item.title));
    connect(action, &QAction::triggered, this, [this, item] {
      libraryPresenter_->chooseCompactMenuItem(item);
      notify();
    });
  }
}

void SequenceToolbar::rebuildCountMenu() {
  QMenu* menu = count_->menu();
  menu->clear();
  // The current choice carries a check mark: its count, the custom item for a count the menu
  // does not list, or the persistent mode.
  const auto& draft = model_.draft();
  std::string current;
  switch (draft.sequenceExecutionMode) {
    case ActionSequenceExecutionMode::count:
      current = draft.sequenceRepeatCount >= 1 && draft.sequenceRepeatCount <= 5
                    ? "count:" + std::to_string(draft.sequenceRepeatCount)
                    : "custom";
      break;
    case ActionSequenceExecutionMode::whileHeld: current = "whileHeld"; break;
    case ActionSequenceExecutionMode::toggle: current = "toggle"; break;
  }
  for (const auto& item : model_.sequenceRepeatMenuItems()) {
    if (!item.representedObject) {
      menu->addSeparator();
      continue;
    }
    QAction* action = toolbar::addMenuItem(menu, toolbar::text(item.title));
    action->setData(toolbar::text(*item.representedObject));
    action->setCheckable(true);
    action->setChecked(*item.representedObject == current);
    connect(action, &QAction::triggered, this, [this, object = *item.representedObject] {
      const bool asksCount = model_.chooseSequenceRepeatItem(object);
      notify();
      // The menu closes before the dialog runs.
      if (asksCount) QTimer::singleShot(0, this, [this] { runCustomCount(); });
    });
  }
}

void SequenceToolbar::runCustomCount() {
  SequenceRepeatCountDialog dialog(toolbar::text(model_.customSequenceRepeatFieldText()), this);
  std::optional<std::string> answer;
  if (answerCustomCount) {
    answer = answerCustomCount(dialog);
  } else if (dialog.exec() == QDialog::Accepted) {
    answer = dialog.field()->text().toStdString();
  }
  model_.finishCustomSequenceRepeatCount(answer);
  notify();
}

void SequenceToolbar::refresh() {
  const QColor label = palette().color(QPalette::WindowText);
  const QColor accent = palette().color(QPalette::Highlight);
  SequenceGlyph glyph = SequenceGlyph::record;
  QColor tint = accent;
  std::string key = "sequence.record";
  switch (model_.sequenceRecordingState()) {
    case editor::SequenceRecordingState::idle: break;
    case editor::SequenceRecordingState::recording:
      glyph = SequenceGlyph::recordFilled;
      tint = QColor(255, 59, 48);
      key = "sequence.recording";
      break;
    case editor::SequenceRecordingState::paused:
      glyph = SequenceGlyph::pause;
      key = "sequence.recordingPaused";
      break;
  }
  recording_->setIcon(QIcon(QPixmap::fromImage(sequenceGlyphImage(glyph, QSize(28, 28), tint, 1))));
  recording_->setText(toolbar::text(localizedString(key)));
  recording_->setAccessibleName(recording_->text());
  recording_->setFixedWidth(14 + 2 + recording_->fontMetrics().horizontalAdvance(recording_->text()) + 16);

  count_->setText(toolbar::text(model_.sequenceRepeatTitle()));
  rebuildCountMenu();

  const bool hasSteps = !model_.draft().sequenceSteps.empty();
  QColor clearTint = label;
  clearTint.setAlphaF(0.7);
  const auto clearImage = sequenceListClearImage(QSize(32, 32), clearTint, hasSteps ? 1.0 : 0.35);
  clear_->setIcon(clearImage ? QIcon(QPixmap::fromImage(*clearImage)) : QIcon());
  clear_->setEnabled(hasSteps);
  update();
}

}  // namespace corvane::ui
