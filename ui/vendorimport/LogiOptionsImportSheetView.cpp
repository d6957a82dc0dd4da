#include "ui/vendorimport/LogiOptionsImportSheetView.h"

#include "app/vendorimport/LogiOptionsImportReview.h"
#include "core/foundation/Localization.h"
#include "core/vendorimport/LogiOptionsSources.h"
#include "ui/common/Appearance.h"
#include "ui/common/FileDialogs.h"
#include "ui/controls/ControlStyle.h"
#include "ui/settings/SettingsStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace corvane::ui {

namespace logi_import_view {

// A rounded panel filled and outlined in colours derived from the palette.
class RoundedPanel final : public QWidget {
 public:
  RoundedPanel(double radius, bool accent, QWidget* parent) : QWidget(parent), radius_(radius), accent_(accent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance look = appearance(*this);
    QColor fill = accent_ ? look.accent : look.label;
    fill.setAlphaF(accent_ ? 0.05f : 0.03f);
    QPainterPath path;
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    path.addRoundedRect(r, radius_, radius_);
    painter.fillPath(path, fill);
    if (accent_) {
      QColor line = look.accent;
      line.setAlphaF(0.5f);
      painter.setPen(QPen(line, 0.5));
      painter.drawPath(path);
    }
  }

 private:
  double radius_;
  bool accent_;
};

// A row with a one-point line along its bottom edge.
class RuledRow final : public QWidget {
 public:
  explicit RuledRow(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor line = appearance(*this).label;
    line.setAlphaF(0.1f);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), line);
  }
};

QLabel* label(const std::string& text, double points, QWidget* parent, QFont::Weight weight = QFont::Normal) {
  auto* l = new QLabel(qtText(text), parent);
  l->setFont(controlFont(points, weight));
  return l;
}

QColor toneColour(const Appearance& look, LogiOptionsImportReview::Tone tone) {
  switch (tone) {
    case LogiOptionsImportReview::Tone::accent: return look.accent;
    case LogiOptionsImportReview::Tone::warning: return QColor(look.dark ? 0xFF9F0A : 0xC93400);
    case LogiOptionsImportReview::Tone::secondary: break;
  }
  return look.secondaryLabel;
}

void setTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

QWidget* headerRow(LogiOptionsImportSheet& model, const LogiOptionsImportReview::ProfileHeader& header,
                   bool withPicker, const std::string& sourceTooltip, QWidget* parent) {
  auto* row = new RuledRow(parent);
  row->setFixedHeight(32);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* box = new QCheckBox(qtText(header.name), row);
  box->setObjectName(qtText(header.accessibilityIdentifier));
  box->setFont(controlFont(13, QFont::Medium));
  box->setChecked(header.checked);
  box->setEnabled(header.checkable);
  const std::string id = header.profileID;
  QObject::connect(box, &QCheckBox::toggled, row, [&model, id](bool on) { model.setProfileSelected(id, on); });
  layout->addWidget(box);
  if (header.showsDisabledNote) {
    auto* note = label(localizedString("logi.import.disabledProfile"), 11, row);
    note->setForegroundRole(kSecondaryTextRole);
    layout->addWidget(note);
  }
  layout->addStretch(1);
  if (withPicker) {
    auto* picker = new QWidget(row);
    picker->setToolTip(qtText(sourceTooltip));
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(18);
    pickerLayout->addWidget(label(localizedString("logi.import.device"), 13, picker));
    auto* combo = new QComboBox(picker);
    combo->setObjectName("logi.import.device");
    combo->setFixedWidth(128);
    const auto choices = model.deviceChoices();
    for (const auto& choice : choices) {
      combo->addItem(qtText(choice.name), qtText(choice.id));
      if (choice.id == model.selectedDevice()) combo->setCurrentIndex(combo->count() - 1);
    }
    QObject::connect(combo, &QComboBox::activated, picker, [&model, combo](int index) {
      model.setSelectedDevice(combo->itemData(index).toString().toStdString());
    });
    pickerLayout->addWidget(combo);
    layout->addWidget(picker);
  }
  return row;
}

QWidget* planRow(const LogiOptionsImportReview::PlanRow& row, QWidget* parent) {
  auto* w = new RuledRow(parent);
  w->setObjectName(qtText("logi.import.row." + row.id));
  w->setFixedHeight(28);
  if (!row.tooltip.empty()) w->setToolTip(qtText(row.tooltip));
  auto* layout = new QHBoxLayout(w);
  layout->setContentsMargins(18, 0, 18, 0);
  layout->setSpacing(0);
  const Appearance look = appearance(*parent);
  auto dim = [&](QColor c) {
    if (row.opacity < 1) c.setAlphaF(c.alphaF() * static_cast<float>(row.opacity));
    return c;
  };
  auto* trigger = label(row.triggerTitle, 13, w, QFont::Medium);
  trigger->setFixedWidth(248);
  trigger->setToolTip(qtText(row.triggerTitle));
  setTextColour(trigger, dim(look.label));
  auto* action = label(row.actionTitle, 13, w, QFont::Medium);
  action->setToolTip(qtText(row.actionTitle));
  action->setMinimumWidth(1);
  setTextColour(action, dim(look.label));
  auto* state = label(row.stateText, 13, w, QFont::Medium);
  state->setMinimumWidth(72);
  state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTextColour(state, dim(toneColour(look, row.tone)));
  layout->addWidget(trigger);
  layout->addWidget(action, 1);
  layout->addWidget(state);
  return w;
}

}  // namespace logi_import_view

LogiOptionsImportSheetView::LogiOptionsImportSheetView(LogiOptionsImportSheet& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  using namespace logi_import_view;
  setObjectName("logi.import.sheet");
  setAutoFillBackground(true);
  setFont(controlFont(13));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);

  auto* title = label(localizedString("logi.import.title"), 15, this, QFont::Bold);
  title->setAlignment(Qt::AlignCenter);
  title->setFixedHeight(52);
  column->addWidget(title);

  auto* middle = new QVBoxLayout();
  middle->setSpacing(8);
  middle->setContentsMargins(0, 0, 0, 0);
  QPalette accentPalette;
  middle->addWidget(buildSourcePanel(accentPalette));
  middle->addWidget(buildResultsPanel(), 1);
  column->addLayout(middle, 1);
  column->addWidget(buildFooter(accentPalette));

  model_.setOnChange([this] { refresh(); });
  refresh();
}

// The source row: the two steps, reading the local settings and choosing a file. The read
// button's accent colours come back in `accentPalette` for the apply button.
QWidget* LogiOptionsImportSheetView::buildSourcePanel(QPalette& accentPalette) {
  using namespace logi_import_view;
  auto* source = new RoundedPanel(8, true, this);
  source->setFixedHeight(36);
  auto* sourceLayout = new QHBoxLayout(source);
  sourceLayout->setContentsMargins(10, 0, 10, 0);
  sourceLayout->setSpacing(20);
  auto* steps = new QBoxLayout(QBoxLayout::LeftToRight);
  steps->setSpacing(10);
  auto* stepOpen = label(localizedString("logi.import.step.open"), 13, source, QFont::Medium);
  auto* stepRead = label(localizedString("logi.import.step.read"), 13, source, QFont::Medium);
  steps->addWidget(stepOpen);
  steps->addWidget(stepRead);
  steps->addStretch(1);
  sourceLayout->addLayout(steps, 1);
  auto* reload = new QPushButton(qtText(localizedString("logi.import.reload")), source);
  reload->setObjectName("logi.import.readLocal");
  reload->setDefault(false);
  reload->setAutoDefault(false);
  accentPalette = reload->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    accentPalette.setColor(group, QPalette::Button, appearance(*this).accent);
    accentPalette.setColor(group, QPalette::ButtonText, Qt::white);
  }
  reload->setPalette(accentPalette);
  connect(reload, &QPushButton::clicked, this, [this] { model_.readLocalSource(); });
  auto* choose = new QPushButton(qtText(localizedString("logi.import.chooseFile")), source);
  choose->setObjectName("logi.import.chooseFile");
  choose->setAutoDefault(false);
  connect(choose, &QPushButton::clicked, this, [this] {
    auto answer = [this](std::optional<std::string> url) { model_.fileChosen(url); };
    if (chooser_) {
      chooser_(this, answer);
      return;
    }
    auto* dialog = makeFileDialog(this, QString());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({"JSON (*.json)", "Settings database (*.db)"});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [answer](const QString& file) {
      answer(LogiOptionsSources::fileURL(file.toStdString()));
    });
    dialog->open();
  });
  sourceLayout->addWidget(reload);
  sourceLayout->addWidget(choose);
  // Side by side when both steps fit beside the buttons at their natural width, else stacked.
  const int room = 592 - 2 * 10 - 2 * 20 - reload->sizeHint().width() - choose->sizeHint().width();
  if (stepOpen->sizeHint().width() + 10 + stepRead->sizeHint().width() > room) {
    steps->setDirection(QBoxLayout::TopToBottom);
    steps->setSpacing(0);
  }
  return source;
}

QWidget* LogiOptionsImportSheetView::buildResultsPanel() {
  using namespace logi_import_view;
  auto* resultsPanel = new RoundedPanel(12, false, this);
  resultsPanel->setObjectName("logi.import.results");
  auto* resultsLayout = new QVBoxLayout(resultsPanel);
  resultsLayout->setContentsMargins(10, 0, 10, 0);
  resultsLayout->setSpacing(0);
  pinned_ = new QWidget(resultsPanel);
  pinnedLayout_ = new QVBoxLayout(pinned_);
  pinnedLayout_->setContentsMargins(0, 0, 0, 0);
  resultsLayout->addWidget(pinned_);
  results_ = new QScrollArea(resultsPanel);
  results_->setFrameShape(QFrame::NoFrame);
  results_->setWidgetResizable(true);
  results_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_->viewport()->setAutoFillBackground(false);
  resultsLayout->addWidget(results_);
  return resultsPanel;
}

// The footer: the backup note, the replace choice, cancel and apply.
QWidget* LogiOptionsImportSheetView::buildFooter(const QPalette& accentPalette) {
  using namespace logi_import_view;
  auto* footer = new QWidget(this);
  footer->setFixedHeight(64);
  backupNote_ = new QWidget(footer);
  auto* noteLayout = new QHBoxLayout(backupNote_);
  noteLayout->setContentsMargins(0, 0, 0, 0);
  noteLayout->setSpacing(4);
  auto* note = label(localizedString("logi.import.backup"), 11, backupNote_);
  note->setForegroundRole(kSecondaryTextRole);
  auto* showBackups = new QPushButton(qtText(localizedString("logi.import.showBackups")), backupNote_);
  showBackups->setObjectName("logi.import.showBackups");
  showBackups->setFlat(true);
  showBackups->setFont(controlFont(11));
  showBackups->setCursor(Qt::PointingHandCursor);
  QPalette linkPalette = showBackups->palette();
  linkPalette.setColor(QPalette::ButtonText, appearance(*this).accent);
  showBackups->setPalette(linkPalette);
  connect(showBackups, &QPushButton::clicked, this, [this] { model_.openBackupsFolder(); });
  noteLayout->addWidget(note);
  noteLayout->addWidget(showBackups);
  noteLayout->addStretch(1);
  backupNote_->setToolTip(QString::fromStdString(model_.backupsFolderPath().string()));
  replace_ = new QCheckBox(qtText(localizedString("logi.import.replace")), footer);
  replace_->setObjectName("logi.import.replace");
  replace_->setToolTip(qtText(localizedString("logi.import.keepExisting")));
  connect(replace_, &QCheckBox::toggled, this, [this](bool on) { model_.setReplacing(on); });
  auto* cancel = new QPushButton(qtText(localizedString("common.cancel")), footer);
  cancel->setObjectName("logi.import.cancel");
  cancel->setShortcut(QKeySequence(Qt::Key_Escape));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, [this] { model_.cancel(); });
  apply_ = new QPushButton(qtText(localizedString("logi.import.apply")), footer);
  apply_->setObjectName("logi.import.apply");
  apply_->setDefault(true);
  apply_->setPalette(accentPalette);
  connect(apply_, &QPushButton::clicked, this, [this] { model_.apply(); });
  // The wide row when everything fits at its natural width; else the note above the controls.
  constexpr int kFooterWidth = 596 - 10 - 16;
  const int wide = backupNote_->sizeHint().width() + replace_->sizeHint().width() + cancel->sizeHint().width() +
                   apply_->sizeHint().width() + 8 * 3 + 8;
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  if (wide <= kFooterWidth) {
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(10, 0, 16, 0);
    footerLayout->setSpacing(8);
    footerLayout->addWidget(backupNote_);
    footerLayout->addWidget(replace_);
    footerLayout->addStretch(1);
    footerLayout->addWidget(cancel);
    footerLayout->addWidget(apply_);
  } else {
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(10, 4, 16, 4);
    footerLayout->setSpacing(5);
    note->setWordWrap(backupNote_->sizeHint().width() > kFooterWidth);
    footerLayout->addWidget(backupNote_);
    buttons->addWidget(replace_, 1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply_);
    footerLayout->addLayout(buttons);
  }
  return footer;
}

LogiOptionsImportSheetView::~LogiOptionsImportSheetView() { model_.setOnChange({}); }

void LogiOptionsImportSheetView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) model_.cancelLoad();
}

QWidget* LogiOptionsImportSheetView::buildResults() {
  using namespace logi_import_view;
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto padded = [&](QWidget* w) {
    auto* box = new QWidget(content);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 8, 0, 8);
    l->addWidget(w);
    layout->addWidget(box);
  };
  if (model_.loading()) {
    auto* progress = new QWidget(content);
    progress->setObjectName("logi.import.loading");
    auto* l = new QHBoxLayout(progress);
    l->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QProgressBar(progress);
    bar->setRange(0, 0);
    bar->setFixedSize(16, 16);
    bar->setTextVisible(false);
    l->addWidget(bar);
    l->addWidget(label(localizedString("logi.import.loading"), 13, progress));
    l->addStretch(1);
    padded(progress);
  }
  if (model_.errorKey()) {
    auto* error = label(localizedString(*model_.errorKey()), 13, content);
    error->setObjectName("logi.import.error");
    error->setWordWrap(true);
    error->setForegroundRole(kSecondaryTextRole);
    padded(error);
  }
  if (model_.hasListContent()) {
    const auto list = LogiOptionsImportReview::build(model_);
    for (const auto& entry : list.entries) {
      using Kind = LogiOptionsImportReview::Entry::Kind;
      switch (entry.kind) {
        case Kind::header: layout->addWidget(headerRow(model_, *entry.header, false, {}, content)); break;
        case Kind::row: layout->addWidget(planRow(*entry.row, content)); break;
        case Kind::issuesTitle: {
          auto* title = label(localizedString("logi.import.issues"), 13, content, QFont::Medium);
          title->setContentsMargins(0, 10, 0, 0);
          layout->addWidget(title);
          break;
        }
        case Kind::issue: {
          auto* line = label(entry.issue->text, 12, content);
          line->setForegroundRole(kSecondaryTextRole);
          line->setToolTip(qtText(entry.issue->tooltip));
          line->setContentsMargins(0, 3, 0, 3);
          layout->addWidget(line);
          break;
        }
      }
    }
  } else if (model_.showsNoData()) {
    auto* none = label(localizedString("logi.import.noData"), 13, content);
    none->setWordWrap(true);
    none->setForegroundRole(kSecondaryTextRole);
    padded(none);
  }
  layout->addStretch(1);
  return content;
}

void LogiOptionsImportSheetView::refresh() {
  const int scroll = results_->verticalScrollBar()->value();
  QWidget* old = results_->takeWidget();
  if (old) old->deleteLater();  // a checkbox may be reporting from inside it
  while (QLayoutItem* item = pinnedLayout_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  if (model_.hasListContent()) {
    const auto list = LogiOptionsImportReview::build(model_);
    if (list.pinnedHeader) {
      pinnedLayout_->addWidget(logi_import_view::headerRow(model_, *list.pinnedHeader, true, list.sourceTooltip, pinned_));
    }
  }
  pinned_->setVisible(pinnedLayout_->count() > 0);
  resultsContent_ = buildResults();
  resultsContent_->setAutoFillBackground(false);
  results_->setWidget(resultsContent_);
  results_->verticalScrollBar()->setValue(scroll);
  {
    const QSignalBlocker blocker(replace_);
    replace_->setChecked(model_.replacing());
  }
  replace_->setEnabled(model_.isReplaceEnabled());
  apply_->setEnabled(model_.isApplyEnabled());
  apply_->setToolTip(qtText(model_.summaryText()));
  setFixedSize(static_cast<int>(LogiOptionsImportSheet::kWidth), static_cast<int>(model_.contentHeight()));
}

}  // namespace corvane::ui
