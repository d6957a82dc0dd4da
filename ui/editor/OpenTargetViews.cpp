#include "ui/editor/OpenTargetViews.h"

#include "core/foundation/Localization.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/common/Appearance.h"
#include "ui/titles/SymbolImages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane::ui {

namespace open_target_views {

QFont sizedFont(int pixels, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

QLabel* symbolLabel(std::string_view symbol, const QColor& tint, int frame, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(frame, frame);
  label->setAlignment(Qt::AlignCenter);
  if (auto image = tintedSymbolImage(symbol, QSize(36, 36), tint)) {
    label->setPixmap(QPixmap::fromImage(image->scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  return label;
}

}  // namespace open_target_views

OpenTargetsListView::OpenTargetsListView(editor::MappingEditorModel& model, std::function<void()> changed,
                                         QWidget* parent)
    : QWidget(parent), model_(model), changed_(std::move(changed)) {
  setFixedWidth(model_.inputs().editsRadialSlot ? 325 : 388);
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  refresh();
}

QPushButton* OpenTargetsListView::deleteButton(size_t row) const {
  return row < deleteButtons_.size() ? deleteButtons_[row] : nullptr;
}

void OpenTargetsListView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refresh();
}

void OpenTargetsListView::refresh() {
  removeRebuiltRows(*rows_);
  deleteButtons_.clear();
  const QColor accent = palette().color(QPalette::Highlight);
  const QColor text = palette().color(QPalette::WindowText);
  const auto rows = editor::openTargetRows(model_.draft().openTargets);
  for (size_t index = 0; index < rows.size(); ++index) {
    const auto& r = rows[index];
    auto* row = new QFrame(this);
    row->setFixedHeight(30);
    row->setFrameShape(QFrame::NoFrame);
    row->setObjectName("openTargetRow");
    QColor divider = text;
    divider.setAlphaF(0.08f);
    row->setStyleSheet(QString("#openTargetRow { border-bottom: 1px solid %1; }").arg(divider.name(QColor::HexArgb)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(6);
    if (!r.symbolName.empty()) layout->addWidget(open_target_views::symbolLabel(r.symbolName, accent, 24, row));
    auto* title = new QLabel(QString::fromStdString(r.title), row);
    title->setFont(open_target_views::sizedFont(13, QFont::Medium));
    title->setToolTip(title->text());
    layout->addWidget(title, 1);
    if (r.hasDeleteButton) {
      auto* remove = new QPushButton(row);
      remove->setFlat(true);
      remove->setFixedSize(20, 30);
      QColor faded = text;
      faded.setAlphaF(0.5f);
      if (auto image = tintedSymbolImage("xmark", QSize(24, 24), faded)) {
        remove->setIcon(QIcon(QPixmap::fromImage(*image)));
        remove->setIconSize(QSize(12, 12));
      }
      const QString label = QString::fromStdString(localizedString("applicationControls.delete"));
      remove->setToolTip(label);
      remove->setAccessibleName(label);
      QObject::connect(remove, &QPushButton::clicked, this, [this, index] {
        model_.removeOpenTarget(index);
        refresh();
        if (changed_) changed_();
      });
      layout->addWidget(remove);
      deleteButtons_.push_back(remove);
    }
    rows_->addWidget(row);
  }
}

OpenTargetChooser::OpenTargetChooser(editor::MappingEditorModel& model, editor::OpenTargetChoosers choosers,
                                     std::function<void()> changed, QWidget* parent)
    : QWidget(parent), model_(model), choosers_(std::move(choosers)), changed_(std::move(changed)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  const std::tuple<editor::OpenMode, const char*, const char*> kinds[] = {
      {editor::OpenMode::application, "action.openChooseApplication", "app"},
      {editor::OpenMode::file, "action.openChooseFile", "folder"},
      {editor::OpenMode::url, "action.openChooseURL", "link"}};
  for (const auto& [mode, key, symbol] : kinds) {
    auto* button = new QPushButton(QString::fromStdString(localizedString(key)), this);
    button->setCheckable(true);
    button->setFont(open_target_views::sizedFont(12, QFont::Medium));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (auto image = tintedSymbolImage(symbol, QSize(28, 28), palette().color(QPalette::Highlight))) {
      button->setIcon(QIcon(QPixmap::fromImage(*image)));
      button->setIconSize(QSize(14, 14));
    }
    row->addWidget(button);
    buttons_.emplace_back(mode, button);
    QObject::connect(button, &QPushButton::clicked, this, [this, m = mode] {
      model_.chooseOpenMode(m);
      refresh();
      switch (m) {
        case editor::OpenMode::application: editor::chooseApplicationTarget(model_, choosers_); break;
        case editor::OpenMode::file: editor::chooseFileTarget(model_, choosers_); break;
        case editor::OpenMode::url: {
          if (sheet_) return;  // one sheet at a time
          sheet_ = new URLInputSheet(model_.draft().urlValue, [this](const std::string& address) {
            model_.addURLTarget(address);
            if (changed_) changed_();
          }, window());
          QObject::connect(sheet_, &QDialog::finished, this, [this] {
            sheet_->deleteLater();
            sheet_ = nullptr;
          });
          sheet_->open();
          return;
        }
      }
      if (changed_) changed_();
    });
  }
  refresh();
}

QPushButton* OpenTargetChooser::button(editor::OpenMode mode) const {
  for (const auto& [m, b] : buttons_) {
    if (m == mode) return b;
  }
  return nullptr;
}

void OpenTargetChooser::refresh() {
  for (const auto& [mode, button] : buttons_) button->setChecked(model_.draft().openMode == mode);
}

URLInputSheet::URLInputSheet(std::string initialText, std::function<void(const std::string&)> onSave, QWidget* parent)
    : QDialog(parent), model_(std::move(initialText), std::move(onSave)) {
  setWindowTitle(QString::fromStdString(localizedString("action.openURLTitle")));
  setWindowModality(Qt::WindowModal);
  title_ = new QLabel(windowTitle(), this);
  title_->setFont(open_target_views::sizedFont(13, QFont::Medium));
  title_->setAlignment(Qt::AlignCenter);
  card_ = new QFrame(this);
  card_->setObjectName("urlCard");
  QColor cardColor = palette().color(QPalette::WindowText);
  cardColor.setAlphaF(0.03f);
  card_->setStyleSheet(QString("#urlCard { background: %1; border-radius: 6px; }").arg(cardColor.name(QColor::HexArgb)));
  input_ = new QLineEdit(QString::fromStdString(model_.initialText()), card_);
  input_->setFont(open_target_views::sizedFont(13, QFont::Normal));
  error_ = new QLabel(QString::fromStdString(localizedString("action.openURLValidationError")), card_);
  error_->setFont(open_target_views::sizedFont(11, QFont::Normal));
  QPalette errorPalette = error_->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(255, 141, 41));
  error_->setPalette(errorPalette);
  error_->hide();
  cancel_ = new QPushButton(QString::fromStdString(localizedString("common.cancel")), this);
  save_ = new QPushButton(QString::fromStdString(localizedString("common.save")), this);
  for (auto* b : {cancel_, save_}) {
    b->setFont(open_target_views::sizedFont(13, QFont::Medium));
    b->adjustSize();
  }
  save_->setDefault(true);
  QObject::connect(input_, &QLineEdit::textEdited, this, [this] {
    if (!model_.isErrorVisible()) return;
    model_.textChanged();
    layoutContent();
  });
  QObject::connect(save_, &QPushButton::clicked, this, [this] {
    if (model_.save(input_->text().toStdString())) {
      end(true);
    } else {
      layoutContent();
    }
  });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] {
    if (model_.cancel()) end(false);
  });
  layoutContent();
  input_->setFocus(Qt::OtherFocusReason);
  input_->end(false);  // the caret after "https://", nothing selected
}

void URLInputSheet::layoutContent() {
  const int width = editor::URLInputSheetModel::kWidth;
  const int height = model_.contentHeight();
  setFixedSize(width, height);
  const int titleHeight = title_->sizeHint().height();
  title_->setGeometry(0, (52 - titleHeight) / 2, width, titleHeight);
  // Bottom-left origins of the design turned into top-left ones.
  const int cardHeight = model_.cardHeight();
  card_->setGeometry(20, height - 64 - cardHeight, width - 40, cardHeight);
  const int fieldTop = cardHeight - model_.inputFieldY() - 26;
  input_->setGeometry(12, fieldTop, card_->width() - 24, 26);
  error_->setGeometry(12, cardHeight - 8 - 16, card_->width() - 24, 16);
  error_->setVisible(model_.isErrorVisible());
  const int buttonY = height - 64 + (64 - save_->height()) / 2;
  save_->move(368 - save_->width(), buttonY);
  cancel_->move(save_->x() - 8 - cancel_->width(), buttonY);
}

void URLInputSheet::end(bool accepted) {
  done(accepted ? QDialog::Accepted : QDialog::Rejected);
  model_.sheetDidEnd();
}

void URLInputSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  input_->setFocus(Qt::OtherFocusReason);
  // On the next turn, once the window has taken the focus: the caret after the text, nothing
  // selected, so that typing continues after "https://".
  QTimer::singleShot(0, this, [this] {
    input_->deselect();
    input_->end(false);
  });
}

void URLInputSheet::closeEvent(QCloseEvent* event) {
  // The close box ends the sheet as Cancel does.
  event->ignore();
  if (model_.cancel()) end(false);
}

void URLInputSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (model_.cancel()) end(false);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace corvane::ui
