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

void relocalizeFollowers(QWidget& root) {
  if (auto* follower = dynamic_cast<FollowsInterfaceLanguage*>(&root)) follower->relocalize();
  for (QWidget* child : root.findChildren<QWidget*>()) {
    if (auto* follower = dynamic_cast<FollowsInterfaceLanguage*>(child)) follower->relocalize();
  }
}

}  // namespace corvane::ui
