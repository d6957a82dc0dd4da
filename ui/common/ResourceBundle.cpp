#include "ui/common/ResourceBundle.h"

#include <QCoreApplication>
#include <system_error>

namespace corvane::ui {

std::filesystem::path resolveResourceBundle(const std::filesystem::path& resourcesFolder,
                                            const std::filesystem::path& applicationFolder) {
  std::error_code error;
  if (!resourcesFolder.empty()) {
    const auto inResources = resourcesFolder / kResourceBundleName;
    if (std::filesystem::is_directory(inResources, error)) return inResources;
  }
  const auto beside = applicationFolder / kResourceBundleName;
  if (!applicationFolder.empty() && std::filesystem::is_directory(beside, error)) return beside;
  return {};
}

const std::filesystem::path& resourceBundle() {
  static const std::filesystem::path bundle = [] {
    const std::filesystem::path app = QCoreApplication::applicationDirPath().toStdString();
    return resolveResourceBundle(app.empty() ? app : app.parent_path() / "Resources", app);
  }();
  return bundle;
}

std::filesystem::path inputDeviceRuleFile() {
  const auto& bundle = resourceBundle();
  return bundle.empty() ? std::filesystem::path(kInputDeviceRuleName) : bundle / kInputDeviceRuleName;
}

}  // namespace corvane::ui
