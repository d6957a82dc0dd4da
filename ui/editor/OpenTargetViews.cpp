#include "ui/editor/OpenTargetViews.h"

#include "core/foundation/Localization.h"
#include "ui/editor/EditorViewSupport.h"
#include "ui/editor/MappingEditorPanel.h"
#include "ui/common/Appearance.h"
#include "ui/titles/SymbolImages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace corvane::ui {

namespace open_target_views {

QLabel* symbolLabel(std::string_view symbol, const QColor& tint, int frame, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(frame, frame);
  label->setAlignment(Qt::AlignCenter);
  if (auto image = tintedSymbolImage(symbol, QSize(36, 36), tint)) {
    label->setPixmap(QPixmap::fromImage(image->scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  return label;
}

// A chooser button: its title on one line filling the button, on the accent colour when its
// kind is the last chosen, on a faint tint while hovered, else on nothing.
class ChooserButton final : public QPushButton {
 public:
  ChooserButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setCheckable(true);
    // DejaVu Sans has no medium weight; its bold would not fit the longest title.
    setFont(editorFont(12, QFont::Normal));
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = palette().color(QPalette::WindowText);
    QColor fill = Qt::transparent;
    if (isChecked()) {
      fill = palette().color(QPalette::Highlight);
    } else if (underMouse()) {
      fill = label;
      fill.setAlphaF(0.08f);
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
    painter.setPen(isChecked() ? QColor(Qt::white) : label);
    painter.setFont(font());
    const QRect area = rect().adjusted(3, 0, -3, 0);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignCenter, shown);
  }
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    // A title that does not fit (the narrow radial-slot layout) is shown whole on hover.
    const bool fits = fontMetrics().horizontalAdvance(text()) <= width() - 6;
    setToolTip(fits ? QString() : text());
  }
  void enterEvent(QEnterEvent* event) override {
    QPushButton::enterEvent(event);
    update();
  }
  void leaveEvent(QEvent* event) override {
    QPushButton::leaveEvent(event);
    update();
  }
};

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

QLabel* OpenTargetsListView::iconLabel(size_t row) const { return row < icons_.size() ? icons_[row] : nullptr; }

void OpenTargetsListView::setLookups(editor::OpenTargetChoosers lookups) {
  lookups_ = std::move(lookups);
  refresh();
}

QLabel* OpenTargetsListView::makeIcon(const editor::OpenTargetRow& row, QWidget* parent) const {
  // An application's own icon, or the icon of the file a bookmark names now; else the symbol.
  std::optional<QImage> picture;
  if (row.iconPath) {
    const std::filesystem::path path(*row.iconPath);
    if (row.symbolName == "app") {
      if (lookups_.icon) picture = editorImage(lookups_.icon(path));
    } else {
      const QIcon icon = QFileIconProvider().icon(QFileInfo(QString::fromStdString(path.string())));
      if (!icon.isNull()) picture = icon.pixmap(QSize(36, 36)).toImage();
    }
  }
  if (!picture || picture->isNull())
    return open_target_views::symbolLabel(row.symbolName, palette().color(QPalette::Highlight), 24, parent);
  auto* label = new QLabel(parent);
  label->setObjectName("openTargetIcon");
  label->setFixedSize(24, 24);
  label->setAlignment(Qt::AlignCenter);
  label->setPixmap(QPixmap::fromImage(picture->scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  return label;
}

void OpenTargetsListView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) refresh();
}

void OpenTargetsListView::refresh() {
  removeRebuiltRows(*rows_);
  deleteButtons_.clear();
  icons_.clear();
  const QColor text = palette().color(QPalette::WindowText);
  const auto rows = editor::openTargetRows(model_.draft().openTargets, lookups_);
  for (size_t index = 0; index < rows.size(); ++index) {
    const auto& r = rows[index];
    auto* row = new DividedRow(this);
    row->setFixedHeight(30);
    row->setObjectName("openTargetRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(6);
    icons_.push_back(makeIcon(r, row));
    layout->addWidget(icons_.back());
    auto* title = new QLabel(QString::fromStdString(r.title), row);
    // Names come from files and desktop entries: shown as they are, never as markup.
    title->setTextFormat(Qt::PlainText);
    title->setFont(editorFont(13, QFont::Medium));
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

namespace open_target_views {

// The three kinds of target in their order, with the titles of their chooser.
constexpr std::pair<editor::OpenMode, const char*> kOpenModes[] = {
    {editor::OpenMode::application, "action.openChooseApplication"},
    {editor::OpenMode::file, "action.openChooseFile"},
    {editor::OpenMode::url, "action.openChooseURL"}};

std::vector<std::string> openModeTitles() {
  std::vector<std::string> titles;
  for (const auto& [mode, key] : kOpenModes) titles.push_back(localizedString(key));
  return titles;
}

}  // namespace open_target_views

OpenTargetChooser::OpenTargetChooser(editor::MappingEditorModel& model, editor::OpenTargetChoosers choosers,
                                     std::function<void()> changed, QWidget* parent)
    : QWidget(parent), model_(model), choosers_(std::move(choosers)), changed_(std::move(changed)) {
  if (model_.inputs().editsRadialSlot) {
    segments_ = new RadialOpenModeSegments(open_target_views::openModeTitles(), this);
    setFixedSize(segments_->size());
    refresh();
    return;
  }
  // Three equal buttons side by side on the row's background.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (const auto& [mode, key] : open_target_views::kOpenModes) {
    auto* button = new open_target_views::ChooserButton(QString::fromStdString(localizedString(key)), this);
    button->setAccessibleName(button->text());
    row->addWidget(button);
    buttons_.emplace_back(mode, button);
    QObject::connect(button, &QPushButton::clicked, this, [this, m = mode] {
      model_.chooseOpenMode(m);
      refresh();
      chooseOpenTarget();
    });
  }
  refresh();
}

RadialOpenModeControl<editor::OpenMode> OpenTargetChooser::modeControl() {
  RadialOpenModeControl<editor::OpenMode> control;
  control.selection = [this] { return model_.draft().openMode; };
  control.setSelection = [this](const editor::OpenMode& mode) {
    model_.chooseOpenMode(mode);
    refresh();
  };
  control.titles = open_target_views::openModeTitles();
  for (const auto& [mode, key] : open_target_views::kOpenModes) control.values.push_back(mode);
  control.choose = [this] { chooseOpenTarget(); };
  return control;
}

void OpenTargetChooser::chooseOpenTarget() {
  switch (model_.draft().openMode) {
    case editor::OpenMode::application:
      if (choosers_.installedApplications) {
        chooseApplication();
        return;
      }
      editor::chooseApplicationTarget(model_, choosers_);
      break;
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
}

QPushButton* OpenTargetChooser::button(editor::OpenMode mode) const {
  for (const auto& [m, b] : buttons_) {
    if (m == mode) return b;
  }
  return nullptr;
}

void OpenTargetChooser::chooseApplication() {
  if (applications_) return;  // one list at a time
  applications_ = new OpenTargetApplicationDialog(
      choosers_.installedApplications(), choosers_.icon,
      [this](const platform::InstalledApplication& application) {
        editor::addInstalledApplicationTarget(model_, application);
        if (changed_) changed_();
      },
      window());
  QObject::connect(applications_, &QDialog::finished, this, [this] {
    applications_->deleteLater();
    applications_ = nullptr;
  });
  applications_->open();
}

void OpenTargetChooser::paintEvent(QPaintEvent*) {
  // The row of buttons sits on a faint rounded background; the segments draw their own.
  if (segments_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = palette().color(QPalette::WindowText);
  fill.setAlphaF(0.05f);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(path, fill);
}

void OpenTargetChooser::refresh() {
  for (const auto& [mode, button] : buttons_) button->setChecked(model_.draft().openMode == mode);
  if (segments_) segments_->refresh(modeControl());
}

URLInputSheet::URLInputSheet(std::string initialText, std::function<void(const std::string&)> onSave, QWidget* parent)
    : QDialog(parent), model_(std::move(initialText), std::move(onSave)) {
  setWindowModality(Qt::WindowModal);
  title_ = new QLabel(this);
  title_->setFont(editorFont(13, QFont::Medium));
  title_->setAlignment(Qt::AlignCenter);
  card_ = new QFrame(this);
  card_->setObjectName("urlCard");
  QColor cardColor = palette().color(QPalette::WindowText);
  cardColor.setAlphaF(0.03f);
  card_->setStyleSheet(QString("#urlCard { background: %1; border-radius: 6px; }").arg(cardColor.name(QColor::HexArgb)));
  input_ = new QLineEdit(QString::fromStdString(model_.initialText()), card_);
  input_->setFont(editorFont(13, QFont::Normal));
  error_ = new QLabel(card_);
  error_->setFont(editorFont(11, QFont::Normal));
  QPalette errorPalette = error_->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(255, 141, 41));
  error_->setPalette(errorPalette);
  error_->hide();
  cancel_ = new QPushButton(this);
  save_ = new QPushButton(this);
  for (auto* b : {cancel_, save_}) b->setFont(editorFont(13, QFont::Medium));
  setTexts();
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

void URLInputSheet::setTexts() {
  setWindowTitle(QString::fromStdString(localizedString("action.openURLTitle")));
  title_->setText(windowTitle());
  error_->setText(QString::fromStdString(localizedString("action.openURLValidationError")));
  cancel_->setText(QString::fromStdString(localizedString("common.cancel")));
  save_->setText(QString::fromStdString(localizedString("common.save")));
  for (auto* b : {cancel_, save_}) b->adjustSize();
}

void URLInputSheet::relocalize() {
  setTexts();
  layoutContent();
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
