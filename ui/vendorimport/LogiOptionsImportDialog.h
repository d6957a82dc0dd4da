#pragma once
// The vendor import sheet as a window of its own: it owns the sheet's model and view, reads the
// default source on request, and closes after a successful import or Cancel.

#include <functional>
#include <memory>

#include "app/vendorimport/LogiOptionsImportSheet.h"

#include <QDialog>

namespace corvane::ui {

class LogiOptionsImportSheetView;

class LogiOptionsImportDialog final : public QDialog {
  Q_OBJECT
 public:
  LogiOptionsImportDialog(platform::Host& host, ConfigStore& store, std::function<void(int64_t)> onImported,
                          QWidget* parent = nullptr, LogiOptionsImportSheet::Environment environment = {});
  ~LogiOptionsImportDialog() override;

  LogiOptionsImportSheet& sheet() { return *sheet_; }
  LogiOptionsImportSheetView& view() { return *view_; }

 private:
  std::unique_ptr<LogiOptionsImportSheet> sheet_;
  LogiOptionsImportSheetView* view_ = nullptr;
};

}  // namespace corvane::ui
