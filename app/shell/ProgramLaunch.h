#pragma once
// The launch work that comes before the application model: the one-time copy of the former
// edition's user defaults into the program's own. The program runs it first, before the crash
// reporter reads its consent and before the model reads its keys at construction.

#include <string>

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

}  // namespace corvane
