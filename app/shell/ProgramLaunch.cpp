#include "app/shell/ProgramLaunch.h"

#include "platform/UserDefaults.h"

namespace corvane {

void importLegacyDefaults(platform::UserDefaultsService& service, platform::UserDefaults& target,
                          const std::string& formerDomain) {
  if (target.boolean(kLegacyDefaultsImportedKey).value_or(false)) return;
  if (auto former = service.persistentDomain(formerDomain)) {
    for (const auto& [key, value] : *former) {
      if (!target.contains(key)) target.set(key, value);
    }
  }
  target.set(kLegacyDefaultsImportedKey, platform::DefaultsValue(true));
}

}  // namespace corvane
