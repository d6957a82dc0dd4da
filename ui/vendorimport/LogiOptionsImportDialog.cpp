#include "ui/vendorimport/LogiOptionsImportDialog.h"

#include "core/foundation/Localization.h"
#include "ui/vendorimport/LogiOptionsImportSheetView.h"

#include <QVBoxLayout>

namespace corvane::ui {

LogiOptionsImportDialog::LogiOptionsImportDialog(platform::Host& host, ConfigStore& store,
                                                 std::function<void(int64_t)> onImported, QWidget* parent,
                                                 LogiOptionsImportSheet::Environment environment)
    : QDialog(parent) {
  setWindowTitle(QString::fromStdString(localizedString("logi.import.title")));
  setWindowModality(Qt::WindowModal);
  environment.onImported = std::move(onImported);
  environment.dismiss = [this] { accept(); };
  sheet_ = std::make_unique<LogiOptionsImportSheet>(host, store, LogiOptionsImportSheet::defaultSourceURL(host),
                                                    std::move(environment));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the sheet's height follows the report
  view_ = new LogiOptionsImportSheetView(*sheet_, this);
  layout->addWidget(view_);
}

LogiOptionsImportDialog::~LogiOptionsImportDialog() {
  delete view_;  // before the model it draws
  view_ = nullptr;
}

}  // namespace corvane::ui
