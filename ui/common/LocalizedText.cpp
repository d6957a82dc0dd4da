#include "ui/common/LocalizedText.h"

#include <QLocale>
#include <QWidget>

#include "core/foundation/Localization.h"

namespace corvane::ui {

QString localizedQt(std::string_view key) { return QString::fromStdString(localizedString(key)); }

void applyLocaleIdentifier(QWidget& view, const std::optional<std::string>& identifier) {
  if (identifier) {
    view.setLocale(QLocale(QString::fromStdString(*identifier)));
  } else {
    view.unsetLocale();
  }
}

}  // namespace corvane::ui
