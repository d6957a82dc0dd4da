#pragma once
// Where the program's file dialogs open: in the folder of the last file (or folder) chosen in
// one of them, else in the user's home folder; never in the process's working folder, which is
// wherever the program happened to be started. Every dialog of the program is made here, so
// each remembers what is chosen in it. Main thread only.

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace corvane::ui {

// The remembered folder: one for the process, replaced for a test's lifetime by a scoped one.
class FileDialogFolders {
 public:
  explicit FileDialogFolders(QString home);
  // The last chosen folder while it still exists, else the home folder.
  QString startFolder() const;
  // Remembers where `chosen` (a file, or a folder) lies; an empty choice (a cancelled dialog)
  // changes nothing.
  void remember(const QString& chosen);

  static FileDialogFolders& current();

 private:
  QString home_;
  QString last_;
};

// Replaces the process's folders for its lifetime (tests).
class ScopedFileDialogFolders {
 public:
  explicit ScopedFileDialogFolders(QString home);
  ~ScopedFileDialogFolders();
  ScopedFileDialogFolders(const ScopedFileDialogFolders&) = delete;
  ScopedFileDialogFolders& operator=(const ScopedFileDialogFolders&) = delete;
  FileDialogFolders& folders() { return folders_; }

 private:
  FileDialogFolders folders_;
  FileDialogFolders* previous_;
};

// A window-modal dialog the caller opens with `open()`: it starts in the start folder and
// remembers the file or files chosen.
QFileDialog* makeFileDialog(QWidget* parent, const QString& caption);

// The modal dialogs, starting there and remembering the choice; empty when cancelled.
QString chooseOpenFile(QWidget* parent, const QString& filter = QString());
QStringList chooseOpenFiles(QWidget* parent);
// `suggestedName` is a file name, offered in the start folder.
QString chooseSaveFile(QWidget* parent, const QString& suggestedName, const QString& filter);

}  // namespace corvane::ui
