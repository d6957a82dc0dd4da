#include "ui/controls/ApplicationChooserDialog.h"

#include "core/foundation/Localization.h"
#include "ui/titles/SymbolImages.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace corvane::ui {

namespace application_chooser_dialog {

// The application's font at a pixel size and weight, as the editor sets its texts.
QFont chooserFont(int pixels, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

std::optional<QImage> chooserImage(const std::optional<platform::Image>& image) {
  if (!image || !image->isValid()) return std::nullopt;
  const QImage picture(image->rgba.data(), image->width, image->height, image->width * 4, QImage::Format_RGBA8888);
  return picture.copy();
}

}  // namespace application_chooser_dialog

ApplicationChooserDialog::ApplicationChooserDialog(std::vector<platform::InstalledApplication> applications,
                                                   IconLookup icon,
                                                   std::function<void(const platform::InstalledApplication&)> onChoose,
                                                   QWidget* parent)
    : QDialog(parent), picker_(std::move(applications)), icon_(std::move(icon)), onChoose_(std::move(onChoose)) {
  using Picker = editor::OpenTargetApplicationPicker;
  using application_chooser_dialog::chooserFont;
  setWindowModality(Qt::WindowModal);
  setFixedSize(Picker::kWidth, Picker::kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  title_ = new QLabel(this);
  title_->setFont(chooserFont(13, QFont::Medium));
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);
  search_ = new QLineEdit(this);
  search_->setFont(chooserFont(13, QFont::Normal));
  search_->setClearButtonEnabled(true);
  column->addWidget(search_);
  list_ = new QListWidget(this);
  list_->setFont(chooserFont(13, QFont::Normal));
  list_->setIconSize(QSize(18, 18));
  list_->setUniformItemSizes(true);
  empty_ = new QLabel(list_);
  empty_->setTextFormat(Qt::PlainText);
  empty_->setFont(chooserFont(12, QFont::Normal));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  column->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  cancel_ = new QPushButton(this);
  add_ = new QPushButton(this);
  for (auto* b : {cancel_, add_}) {
    b->setFont(chooserFont(13, QFont::Medium));
    buttons->addWidget(b);
  }
  add_->setDefault(true);
  column->addLayout(buttons);
  setTexts();

  QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    picker_.setSearchText(typed.toStdString());
    refill();
  });
  QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    picker_.select(row < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(row)));
    add_->setEnabled(picker_.canChoose());
  });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
  QObject::connect(add_, &QPushButton::clicked, this, [this] { choose(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  refill();
  search_->setFocus(Qt::OtherFocusReason);
}

ApplicationChooserDialog* ApplicationChooserDialog::present(
    const platform::Workspace& workspace, std::function<void(const platform::InstalledApplication&)> onChoose,
    QWidget* parent) {
  const platform::Workspace* lookup = &workspace;
  auto* dialog = new ApplicationChooserDialog(
      workspace.installedApplications(), [lookup](const std::filesystem::path& path) { return lookup->iconForFile(path); },
      std::move(onChoose), parent ? parent->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

void ApplicationChooserDialog::setTexts() {
  setWindowTitle(QString::fromStdString(localizedString("action.chooseApplicationTitle")));
  title_->setText(windowTitle());
  search_->setPlaceholderText(QString::fromStdString(localizedString("action.searchApplications")));
  search_->setAccessibleName(search_->placeholderText());
  list_->setAccessibleName(windowTitle());
  cancel_->setText(QString::fromStdString(localizedString("common.cancel")));
  add_->setText(QString::fromStdString(localizedString("common.add")));
}

void ApplicationChooserDialog::relocalize() {
  setTexts();
  refill();  // the empty list's line
}

void ApplicationChooserDialog::refill() {
  const QSignalBlocker blocker(list_);
  list_->clear();
  const QColor accent = palette().color(QPalette::Highlight);
  for (const auto& application : picker_.rows()) {
    auto* item = new QListWidgetItem(QString::fromStdString(application.name), list_);
    item->setToolTip(QString::fromStdString(application.path.string()));
    std::optional<QImage> picture = icon_ ? application_chooser_dialog::chooserImage(icon_(application.path)) : std::nullopt;
    if (!picture) picture = tintedSymbolImage("app", QSize(36, 36), accent);
    if (picture) item->setIcon(QIcon(QPixmap::fromImage(*picture)));
  }
  if (const auto row = picker_.selectedRow()) list_->setCurrentRow(static_cast<int>(*row));
  const auto empty = picker_.emptyText();
  empty_->setText(empty ? QString::fromStdString(*empty) : QString());
  empty_->setGeometry(list_->viewport()->geometry().adjusted(8, 0, -8, 0));
  empty_->setVisible(empty.has_value());
  add_->setEnabled(picker_.canChoose());
}

void ApplicationChooserDialog::choose() {
  const auto chosen = picker_.chosen();
  if (!chosen) return;
  // Copied first: the dialog may be deleted once it has closed.
  auto onChoose = onChoose_;
  accept();
  // Handed over once the dialog has closed, as the address sheet does.
  if (onChoose) onChoose(*chosen);
}

}  // namespace corvane::ui
