#include "ui/panels/WindowLayoutSettingsText.h"

#include <cmath>

#include "core/foundation/Localization.h"

#include <QFontMetricsF>

namespace corvane::ui {

double windowLayoutSettingsLabelWidth(std::string_view key, const QFont& font) {
  return std::ceil(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(localizedString(key))));
}

}  // namespace corvane::ui
