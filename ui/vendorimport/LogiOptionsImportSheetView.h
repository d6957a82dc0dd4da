#pragma once
// The vendor import sheet: title, source bar (read the default source or choose a file), the
// results area (progress, message, review list or "no data") and the footer (backup note,
// replace checkbox, Cancel, Apply). It draws the Qt-free LogiOptionsImportSheet and forwards.

#include <functional>
#include <optional>
#include <string>

#include "app/vendorimport/LogiOptionsImportSheet.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane::ui {

class LogiOptionsImportSheetView final : public QWidget {
  Q_OBJECT
 public:
  explicit LogiOptionsImportSheetView(LogiOptionsImportSheet& model, QWidget* parent = nullptr);
  ~LogiOptionsImportSheetView() override;

  // The open panel; by default a non-blocking file dialog for JSON files and settings databases.
  // It answers through the callback: a file URL, or none when cancelled.
  using FileChooser = std::function<void(QWidget* parent, std::function<void(std::optional<std::string>)>)>;
  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  void refresh();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  // The sheet's parts, built once in this order by the constructor.
  QWidget* buildSourcePanel(QPalette& accentPalette);
  QWidget* buildResultsPanel();
  QWidget* buildFooter(const QPalette& accentPalette);
  QWidget* buildResults();

  LogiOptionsImportSheet& model_;
  FileChooser chooser_;
  QWidget* pinned_ = nullptr;
  QVBoxLayout* pinnedLayout_ = nullptr;
  QScrollArea* results_ = nullptr;
  QWidget* resultsContent_ = nullptr;
  QCheckBox* replace_ = nullptr;
  QPushButton* apply_ = nullptr;
  QWidget* backupNote_ = nullptr;
};

}  // namespace corvane::ui
