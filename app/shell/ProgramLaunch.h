#pragma once
// The launch work that comes before the application model: the one-time copy of the former
// edition's user defaults into the program's own. It runs before the model is built, because
// the model reads some of the same keys at construction.

#include <memory>
#include <string>

#include "app/shell/AppModel.h"

namespace corvane::platform {
class UserDefaults;
class UserDefaultsService;
}  // namespace corvane::platform

namespace corvane {

inline constexpr const char* kLegacyDefaultsImportedKey = "migration.corVane.didImportLegacyDefaults";
// The former edition's defaults domain.
inline constexpr const char* kFormerEditionIdentifier = "app.dunmere.Dunmere";

// Copies every key of the former domain that `target` lacks, values unchanged; a key `target`
// already holds keeps its value. Runs once: the flag is written even without a former domain.
void importLegacyDefaults(platform::UserDefaultsService& service, platform::UserDefaults& target,
                          const std::string& formerDomain = kFormerEditionIdentifier);

// The legacy import on the standard defaults, then the model.
std::unique_ptr<AppModel> launchApplicationModel(platform::Host& host, AppModel::Options options,
                                                 const std::string& formerDomain = kFormerEditionIdentifier);

}  // namespace corvane
