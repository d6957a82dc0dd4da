#include "ui/common/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace corvane::ui {

namespace file_dialogs {

FileDialogFolders*& installed() {
  static FileDialogFolders* folders = nullptr;
  return folders;
}

}  // namespace file_dialogs

FileDialogFolders::FileDialogFolders(QString home) : home_(std::move(home)) {}

QString FileDialogFolders::startFolder() const {
  if (!last_.isEmpty() && QFileInfo(last_).isDir()) return last_;
  return home_;
}

void FileDialogFolders::remember(const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  last_ = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

FileDialogFolders& FileDialogFolders::current() {
  if (FileDialogFolders* scoped = file_dialogs::installed()) return *scoped;
  static FileDialogFolders process(QDir::homePath());
  return process;
}

ScopedFileDialogFolders::ScopedFileDialogFolders(QString home)
    : folders_(std::move(home)), previous_(file_dialogs::installed()) {
  file_dialogs::installed() = &folders_;
}

ScopedFileDialogFolders::~ScopedFileDialogFolders() { file_dialogs::installed() = previous_; }

QFileDialog* makeFileDialog(QWidget* parent, const QString& caption) {
  auto* dialog = new QFileDialog(parent, caption);
  // After construction: Qt's dialog restores its own last folder (kept in its settings, or the
  // working folder) over the one given to its constructor.
  dialog->setDirectory(FileDialogFolders::current().startFolder());
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [](const QStringList& files) {
    if (!files.isEmpty()) FileDialogFolders::current().remember(files.front());
  });
  return dialog;
}

namespace file_dialogs {

// Runs a modal dialog made by makeFileDialog; the chosen files, none when cancelled.
QStringList chosenFiles(QWidget* parent, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                        const QString& filter, const QString& suggestedName) {
  std::unique_ptr<QFileDialog> dialog(makeFileDialog(parent, QString()));
  dialog->setFileMode(mode);
  dialog->setAcceptMode(accept);
  if (!filter.isEmpty()) dialog->setNameFilter(filter);
  if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
  if (dialog->exec() != QDialog::Accepted) return {};
  return dialog->selectedFiles();
}

}  // namespace file_dialogs

QString chooseOpenFile(QWidget* parent, const QString& filter) {
  return file_dialogs::chosenFiles(parent, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, filter, QString())
      .value(0);
}

QStringList chooseOpenFiles(QWidget* parent) {
  return file_dialogs::chosenFiles(parent, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, QString(), QString());
}

QString chooseSaveFile(QWidget* parent, const QString& suggestedName, const QString& filter) {
  return file_dialogs::chosenFiles(parent, QFileDialog::AnyFile, QFileDialog::AcceptSave, filter, suggestedName)
      .value(0);
}

}  // namespace corvane::ui
