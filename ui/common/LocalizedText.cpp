#include "ui/common/LocalizedText.h"

#include "core/foundation/Localization.h"

namespace corvane::ui {

QString localizedQt(std::string_view key) { return QString::fromStdString(localizedString(key)); }

}  // namespace corvane::ui
